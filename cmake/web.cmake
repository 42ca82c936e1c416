# SPDX-License-Identifier: MIT
# The browser build: the screens and the portable platform compiled to
# WebAssembly with emscripten, on the canvas backend (src/platform/backends/web/).
#
# Out come nebulark.js and nebulark.wasm beside the page index.html, its web
# app manifest, its icons and its service worker (sw.js); `cmake --install`
# puts them, and nothing else, into the prefix. No emscripten ports: the web
# build needs neither SDL nor libpng. The program's
# blocking waits (delay, getch) stay blocking calls through Asyncify, whose
# stack holds the suspended call tree: the screens nest deep, so it is set far
# above emscripten's default of 4 KiB.

set(NEBULARK_ASYNCIFY_STACK_SIZE 262144 CACHE STRING "Bytes Asyncify may use to save a suspended call tree")

# ---- The font and icon generators, built for this machine ------------------------
# The fonts and the icons are generated at build time as in the native build,
# by tools built with the host's compiler (they cannot run as WebAssembly here).
include(cmake/host_tools.cmake)
include(cmake/fonts.cmake)

# C++ exceptions end a run from wherever the program is; emscripten leaves them
# out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# ---- The platform layer, without the window, PNG files and command line --------
# The shared core, the drawing and running layers and the headless backend as
# in the native build, and the browser's start (web/) and backend in place of
# native/ and backends/sdl/, with what the backends share.
set(PLATFORM_SOURCES)
foreach(folder core draw run web backends/headless backends/common backends/web)
  file(GLOB folder_sources CONFIGURE_DEPENDS src/platform/${folder}/*.cpp)
  list(APPEND PLATFORM_SOURCES ${folder_sources})
endforeach()
set(web_dir "${PROJECT_SOURCE_DIR}/src/platform/backends/web")
add_library(nebulark_platform STATIC ${PLATFORM_SOURCES} ${NEBULARK_FONT_SOURCES})
include(cmake/platform.cmake)

# ---- The screens, the program and the page ------------------------------------------
include(cmake/screens.cmake)
set_target_properties(nebulark PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web_dir}/canvas.js")
target_link_options(nebulark PRIVATE
  -sENVIRONMENT=web
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=${NEBULARK_ASYNCIFY_STACK_SIZE}
  "-sASYNCIFY_IMPORTS=['nebulark_js_sleep','nebulark_js_wait_key']"
  -sALLOW_MEMORY_GROWTH
  -sFILESYSTEM=0
  --js-library "${web_dir}/canvas.js")

configure_file("${web_dir}/index.html" "${CMAKE_BINARY_DIR}/index.html" COPYONLY)

# ---- Installable and offline ---------------------------------------------------------
# The manifest names the app as the desktop entry does; its icons and the
# favicon are drawn by icongen as the desktop icons are.
configure_file("${web_dir}/manifest.webmanifest" "${CMAKE_BINARY_DIR}/manifest.webmanifest" @ONLY)
set(web_icons 32.png 192.png 512.png maskable-512.png)
list(TRANSFORM web_icons PREPEND "${CMAKE_BINARY_DIR}/icons/")
add_custom_command(
  OUTPUT ${web_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons"
  COMMAND "${NEBULARK_ICONGEN}" --size 32 --size 192 --size 512 "${CMAKE_BINARY_DIR}/icons"
  COMMAND "${NEBULARK_ICONGEN}" --maskable --size 512 "${CMAKE_BINARY_DIR}/icons"
  DEPENDS "${NEBULARK_ICONGEN}"
  COMMENT "Drawing the page's icons"
  VERBATIM)

# The service worker caches every file of the page under a name made from
# their contents, so that each build that changes one replaces the cache.
set(web_files index.html nebulark.js nebulark.wasm manifest.webmanifest
              icons/32.png icons/192.png icons/512.png icons/maskable-512.png)
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/sw.js"
  COMMAND ${CMAKE_COMMAND} "-DTEMPLATE=${web_dir}/sw.js" "-DDIR=${CMAKE_BINARY_DIR}" "-DFILES=${web_files}"
          -P "${PROJECT_SOURCE_DIR}/cmake/web_cache.cmake"
  DEPENDS nebulark "${web_dir}/sw.js" "${PROJECT_SOURCE_DIR}/cmake/web_cache.cmake"
          "${CMAKE_BINARY_DIR}/index.html" "${CMAKE_BINARY_DIR}/manifest.webmanifest" ${web_icons}
  COMMENT "Naming the page's cache after its files"
  VERBATIM)
add_custom_target(nebulark_page ALL DEPENDS "${CMAKE_BINARY_DIR}/sw.js")

install(FILES "${CMAKE_BINARY_DIR}/index.html" "$<TARGET_FILE:nebulark>"
              "$<TARGET_FILE_DIR:nebulark>/nebulark.wasm"
              "${CMAKE_BINARY_DIR}/manifest.webmanifest" "${CMAKE_BINARY_DIR}/sw.js"
        DESTINATION .)
install(FILES ${web_icons} DESTINATION icons)
