# SPDX-License-Identifier: MIT
# The font and icon generators, built with this machine's compiler, for a
# cross build whose own executables cannot run here (WebAssembly, Windows).
# Either may be given ready-made with -DNEBULARK_FONTGEN= and -DNEBULARK_ICONGEN=.
if(NOT NEBULARK_FONTGEN OR NOT NEBULARK_ICONGEN)
  include(ExternalProject)
  find_program(NEBULARK_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
  set(host_dir "${CMAKE_BINARY_DIR}/host")
  ExternalProject_Add(nebulark_host_tools
    SOURCE_DIR "${PROJECT_SOURCE_DIR}/cmake/host"
    BINARY_DIR "${host_dir}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${NEBULARK_HOST_CXX}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${host_dir}/nebulark_fontgen" "${host_dir}/nebulark_icongen")
  set(NEBULARK_FONTGEN "${host_dir}/nebulark_fontgen")
  set(NEBULARK_ICONGEN "${host_dir}/nebulark_icongen")
endif()
