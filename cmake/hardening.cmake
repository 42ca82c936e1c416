# SPDX-License-Identifier: MIT
# Compiler and linker flags of the optimised builds (Release, RelWithDebInfo,
# the default, and MinSizeRel): ./run.sh's, and a `cmake --install`.
#
# Hardening, as Debian's own packages are built: stack protector, fortified
# libc calls, control-flow protection, a position-independent executable and
# a read-only relocation table bound at start. Not in Debug builds (the
# fortified calls need an optimising build), and not in the sanitizer or fuzz
# builds, whose run-time checks replace them and clash with the fortified calls.
# The browser build does not include this file. Nor does the Debian package
# take these flags: debhelper configures it with the build type None, and its
# hardening flags, the distribution's, come from dpkg-buildflags alone
# (debian/rules); the package check finds each of them once on every compiler
# line.
#
# Reproducible: the source and build folders are written into the debug
# information (and so into the build id the stripped program keeps) as "."
# and "build", so that two builds of one commit in two folders give the same
# bytes. (dpkg-buildflags maps the source folder to "." for the package.)
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(shipped_config "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

# The build folder last: a compiler tries the map given last first, and the
# build folder may lie inside the source folder.
add_compile_options(
  "$<${shipped_config}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
  "$<${shipped_config}:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")

option(NEBULARK_HARDEN "Harden the optimised builds (not with the sanitizers or the fuzzers)" ON)
if(NOT NEBULARK_HARDEN OR NEBULARK_SANITIZE OR NEBULARK_FUZZ)
  return()
endif()

set(hardening_flags -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
check_cxx_compiler_flag(-fcf-protection NEBULARK_HAS_CF_PROTECTION)
if(NEBULARK_HAS_CF_PROTECTION)
  list(APPEND hardening_flags -fcf-protection)
endif()
foreach(flag IN LISTS hardening_flags)
  add_compile_options("$<${shipped_config}:${flag}>")
endforeach()
# Replaces a _FORTIFY_SOURCE the toolchain may set by default, rather than
# redefining it.
add_compile_options("$<${shipped_config}:-U_FORTIFY_SOURCE>" "$<${shipped_config}:-D_FORTIFY_SOURCE=2>")
add_link_options("$<${shipped_config}:LINKER:-z,relro,-z,now>")

check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
