# SPDX-License-Identifier: MIT
# The Windows build, cross-built with mingw-w64 (scripts/windows.sh gives the
# toolchain file and the prefix of the cross-built SDL2 and libpng):
# nebulark.exe with the window and the headless runner in one file, linked
# statically, and `nebulark_zip`, the portable zip.
#
# The platform's POSIX pieces have Windows forms in src/platform/windows/,
# each in place of one file of the POSIX build: the safe picture folders
# (native/png.cpp), the opening of output folders and files
# (run/safe_open.cpp), the system's calls of core/os.h (core/os.cpp), the window's
# dealings with the process (backends/sdl/system.cpp), and the window code,
# which is part of the executable (native/window_module.cpp); --record, which
# starts ffmpeg, is refused (native/clip.cpp).

# ---- The font and icon generators, built for this machine ------------------------
include(cmake/host_tools.cmake)
include(cmake/fonts.cmake)

# Static libraries only, zlib's too: the executable needs no DLL but the
# system's.
find_package(SDL2 REQUIRED CONFIG)
find_library(NEBULARK_ZLIB NAMES libz.a REQUIRED)
find_path(NEBULARK_ZLIB_INCLUDE zlib.h REQUIRED)
set(ZLIB_LIBRARY "${NEBULARK_ZLIB}" CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR "${NEBULARK_ZLIB_INCLUDE}" CACHE PATH "" FORCE)
find_package(ZLIB REQUIRED)
set(PNG_NAMES libpng16.a)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Windows 7 and later, its wide-character calls, files beyond 2 GiB.
add_compile_definitions(_WIN32_WINNT=0x0601 UNICODE _UNICODE NOMINMAX _FILE_OFFSET_BITS=64 SDL_MAIN_HANDLED)
add_link_options(-static)

# ---- The platform layer, the window code included ------------------------------
set(PLATFORM_SOURCES)
foreach(folder core draw run native backends/headless backends/common backends/sdl windows)
  file(GLOB folder_sources CONFIGURE_DEPENDS src/platform/${folder}/*.cpp)
  list(APPEND PLATFORM_SOURCES ${folder_sources})
endforeach()
list(REMOVE_ITEM PLATFORM_SOURCES
  "${PROJECT_SOURCE_DIR}/src/platform/native/clip.cpp"
  "${PROJECT_SOURCE_DIR}/src/platform/native/png.cpp"
  "${PROJECT_SOURCE_DIR}/src/platform/native/window_module.cpp"
  "${PROJECT_SOURCE_DIR}/src/platform/core/os.cpp"
  "${PROJECT_SOURCE_DIR}/src/platform/run/safe_open.cpp"
  "${PROJECT_SOURCE_DIR}/src/platform/backends/sdl/system.cpp")
add_library(nebulark_platform STATIC ${PLATFORM_SOURCES} ${NEBULARK_FONT_SOURCES})
include(cmake/platform.cmake)
target_link_libraries(nebulark_platform PUBLIC PNG::PNG SDL2::SDL2-static Threads::Threads shell32 ole32)

# ---- The screens and the program ------------------------------------------------
include(cmake/screens.cmake)
# A program of the window subsystem: a double click opens no console window
# (windows/os.cpp finds the console of a command line that starts it).
set_target_properties(nebulark PROPERTIES WIN32_EXECUTABLE ON)

# The icon drawn by the platform, as the window's icon and the executable's.
set(icon_dir "${CMAKE_BINARY_DIR}/icons")
set(icon_pngs "")
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_pngs "${icon_dir}/${size}.png")
endforeach()
add_custom_command(
  OUTPUT ${icon_pngs} "${CMAKE_BINARY_DIR}/generated/window_icon.cpp"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${icon_dir}" "${CMAKE_BINARY_DIR}/generated"
  COMMAND "${NEBULARK_ICONGEN}" "${icon_dir}" "${CMAKE_BINARY_DIR}/generated/window_icon.cpp"
  DEPENDS "${NEBULARK_ICONGEN}"
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_command(
  OUTPUT "${icon_dir}/nebulark.ico"
  COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/tools/make_ico.py" "${icon_dir}/nebulark.ico" ${icon_pngs}
  DEPENDS ${icon_pngs} "${PROJECT_SOURCE_DIR}/tools/make_ico.py"
  VERBATIM)
set(ICON_FILE "${icon_dir}/nebulark.ico")
set(MANIFEST_FILE "${CMAKE_BINARY_DIR}/nebulark.manifest")
configure_file(src/platform/windows/nebulark.manifest.in "${MANIFEST_FILE}" @ONLY)
configure_file(src/platform/windows/nebulark.rc.in "${CMAKE_BINARY_DIR}/nebulark.rc" @ONLY)
set_source_files_properties("${CMAKE_BINARY_DIR}/nebulark.rc" PROPERTIES
  OBJECT_DEPENDS "${icon_dir}/nebulark.ico;${MANIFEST_FILE}")
target_sources(nebulark PRIVATE "${CMAKE_BINARY_DIR}/generated/window_icon.cpp" "${CMAKE_BINARY_DIR}/nebulark.rc")

# ---- The zip ---------------------------------------------------------------------
# The program, the README as text, the licence, the terms of the fonts and
# of the libraries linked in; every file dated by SOURCE_DATE_EPOCH (or the
# epoch), so that one commit makes one zip.
set(NEBULARK_WINDOWS_LICENSES "${NEBULARK_WINDOWS_DEPS}/share/licenses" CACHE PATH
    "Folder of the cross-built libraries' terms (SDL2.txt, libpng.txt, zlib.txt)")
set(zip_root "${CMAKE_BINARY_DIR}/zip")
set(zip_dir "${zip_root}/nebulark")
set(zip_file "${PROJECT_SOURCE_DIR}/dist/nebulark-windows-x86_64.zip")
add_custom_command(
  OUTPUT "${zip_file}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${zip_root}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${zip_dir}/licences" "${PROJECT_SOURCE_DIR}/dist"
  COMMAND ${CMAKE_STRIP} -o "${zip_dir}/nebulark.exe" "$<TARGET_FILE:nebulark>"
  COMMAND ${CMAKE_COMMAND} "-DIN=${PROJECT_SOURCE_DIR}/README.md" "-DOUT=${zip_dir}/README.txt" -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
  COMMAND ${CMAKE_COMMAND} "-DIN=${PROJECT_SOURCE_DIR}/LICENSE" "-DOUT=${zip_dir}/LICENSE.txt" -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
  COMMAND ${CMAKE_COMMAND} "-DIN=${PROJECT_SOURCE_DIR}/debian/copyright" "-DOUT=${zip_dir}/licences/nebulark-and-fonts.txt" -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
  COMMAND ${CMAKE_COMMAND} "-DIN=${NEBULARK_WINDOWS_LICENSES}/SDL2.txt" "-DOUT=${zip_dir}/licences/SDL2.txt" -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
  COMMAND ${CMAKE_COMMAND} "-DIN=${NEBULARK_WINDOWS_LICENSES}/libpng.txt" "-DOUT=${zip_dir}/licences/libpng.txt" -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
  COMMAND ${CMAKE_COMMAND} "-DIN=${NEBULARK_WINDOWS_LICENSES}/zlib.txt" "-DOUT=${zip_dir}/licences/zlib.txt" -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
  COMMAND ${CMAKE_COMMAND} -E chdir "${zip_root}" ${CMAKE_COMMAND} "-DZIP=${zip_file}" -P "${PROJECT_SOURCE_DIR}/cmake/zip.cmake"
  DEPENDS nebulark "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/debian/copyright"
          "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake" "${PROJECT_SOURCE_DIR}/cmake/zip.cmake"
  COMMENT "Packing ${zip_file}"
  VERBATIM)
add_custom_target(nebulark_zip DEPENDS "${zip_file}")
