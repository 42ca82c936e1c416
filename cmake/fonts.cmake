# SPDX-License-Identifier: MIT
# Font tables generated from the system's font packages.
#
# The host tool fontgen (tools/fontgen.cpp) converts every Hershey face of
# hershey-fonts-data into stroke tables, and two console fonts of
# console-setup-linux into the 8x8 bitmap font of outtextxy and the 8x16 font
# of the console grid. NEBULARK_FONT_SOURCES lists the generated .cpp files;
# the platform library compiles them.

set(NEBULARK_HERSHEY_DIR "/usr/share/hershey-fonts" CACHE PATH "Directory of the Hershey .jhf fonts")
set(NEBULARK_CONSOLEFONT_DIR "/usr/share/consolefonts" CACHE PATH "Directory of the PSF console fonts")
set(NEBULARK_FONT8X8 "Lat15-VGA8.psf.gz" CACHE STRING "Console font for the 8x8 bitmap text font")
set(NEBULARK_FONT8X16 "Lat15-VGA16.psf.gz" CACHE STRING "Console font for the 8x16 console grid")

file(GLOB NEBULARK_HERSHEY_FILES "${NEBULARK_HERSHEY_DIR}/*.jhf")
if(NOT NEBULARK_HERSHEY_FILES)
  message(FATAL_ERROR "No Hershey fonts in ${NEBULARK_HERSHEY_DIR}: install the package hershey-fonts-data")
endif()
list(SORT NEBULARK_HERSHEY_FILES)
foreach(font IN ITEMS ${NEBULARK_FONT8X8} ${NEBULARK_FONT8X16})
  if(NOT EXISTS "${NEBULARK_CONSOLEFONT_DIR}/${font}")
    message(FATAL_ERROR "No console font ${NEBULARK_CONSOLEFONT_DIR}/${font}: install the package console-setup-linux")
  endif()
endforeach()

# A cross build cannot run a tool it builds: it takes a fontgen built for the
# build machine instead: given on the command line, or built by the including
# project (the browser build) before it includes this file.
if(CMAKE_CROSSCOMPILING)
  if(NOT DEFINED NEBULARK_FONTGEN)
    set(NEBULARK_FONTGEN "" CACHE FILEPATH "fontgen built for the build machine")
  endif()
  if(NOT NEBULARK_FONTGEN)
    message(FATAL_ERROR "Cross-compiling: set NEBULARK_FONTGEN to a fontgen built for this machine")
  endif()
  set(fontgen_command "${NEBULARK_FONTGEN}")
  set(fontgen_depends "${NEBULARK_FONTGEN}")
else()
  find_package(ZLIB REQUIRED)
  add_executable(nebulark_fontgen tools/fontgen.cpp)
  target_link_libraries(nebulark_fontgen PRIVATE ZLIB::ZLIB)
  set(fontgen_command nebulark_fontgen)
  set(fontgen_depends nebulark_fontgen)
endif()

set(font_dir "${CMAKE_BINARY_DIR}/generated/fonts")
file(MAKE_DIRECTORY "${font_dir}")

add_custom_command(
  OUTPUT "${font_dir}/stroke_faces.cpp"
  COMMAND ${fontgen_command} hershey "${font_dir}/stroke_faces.cpp" ${NEBULARK_HERSHEY_FILES}
  DEPENDS ${fontgen_depends} ${NEBULARK_HERSHEY_FILES}
  COMMENT "Generating stroked fonts from ${NEBULARK_HERSHEY_DIR}"
  VERBATIM)

add_custom_command(
  OUTPUT "${font_dir}/bitmap_fonts.cpp"
  COMMAND ${fontgen_command} psf "${font_dir}/bitmap_fonts.cpp"
          "kFont8x8=${NEBULARK_CONSOLEFONT_DIR}/${NEBULARK_FONT8X8}"
          "kFont8x16=${NEBULARK_CONSOLEFONT_DIR}/${NEBULARK_FONT8X16}"
  DEPENDS ${fontgen_depends} "${NEBULARK_CONSOLEFONT_DIR}/${NEBULARK_FONT8X8}"
          "${NEBULARK_CONSOLEFONT_DIR}/${NEBULARK_FONT8X16}"
  COMMENT "Generating bitmap fonts from ${NEBULARK_CONSOLEFONT_DIR}"
  VERBATIM)

set(NEBULARK_FONT_SOURCES "${font_dir}/stroke_faces.cpp" "${font_dir}/bitmap_fonts.cpp")
