# SPDX-License-Identifier: MIT
# What the native and the browser build set alike on nebulark_platform, once
# each has listed its sources.
#
# The screens see one header of the platform, platform.h (src/platform/include).
# Everything else in src/platform is the platform's own: its files include each
# other by their path below src/platform ("draw/state.h", "run/backend.h"), a
# folder the screens do not have, so a screen that includes one does not
# compile. The program's start, the tests, the benchmarks and the build tools
# reach inside through nebulark_platform_internals.
target_include_directories(nebulark_platform
  PUBLIC src/platform/include
  PRIVATE src/platform)
target_compile_definitions(nebulark_platform PRIVATE NEBULARK_VERSION="${PROJECT_VERSION}")

add_library(nebulark_platform_internals INTERFACE)
target_include_directories(nebulark_platform_internals INTERFACE src/platform)
target_link_libraries(nebulark_platform_internals INTERFACE nebulark_platform)
