# SPDX-License-Identifier: MIT
# Installing the presentation as a desktop program.
#
# `cmake --install` puts the program, its window module, its desktop entry,
# its icons, its AppStream metainfo, its manual page and its copyright file
# under the prefix; the Debian package (debian/) is made of that install. The
# icons are drawn at build time by the platform itself (tools/icongen.cpp),
# and the same picture becomes the window's icon. Every generated file is the
# same from one build to the next (no dates, no paths).
include(GNUInstallDirs)
# The folders an install makes are open to all to read, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(NEBULARK_SCREENSHOT_URL "" CACHE STRING
    "Where the metainfo's screenshot is published (the build makes it as share/screenshots/main-menu.png); without one the metainfo names no screenshot")
set(share_dir "${CMAKE_BINARY_DIR}/share")
set(icon_sizes 16 24 32 48 64 128 256)

# ---- Icons and the window's icon ----------------------------------------------
add_executable(nebulark_icongen tools/icongen.cpp)
target_link_libraries(nebulark_icongen PRIVATE nebulark_platform_internals)
set(icon_pngs "")
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_pngs "${share_dir}/icons/${size}.png")
endforeach()
# Every command makes the folders of its outputs itself: Ninja would make them,
# but Unix Makefiles (the default generator, and Debian's) do not.
add_custom_command(
  OUTPUT ${icon_pngs} "${CMAKE_BINARY_DIR}/generated/window_icon.cpp"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${share_dir}/icons" "${CMAKE_BINARY_DIR}/generated"
  COMMAND nebulark_icongen "${share_dir}/icons" "${CMAKE_BINARY_DIR}/generated/window_icon.cpp"
  DEPENDS nebulark_icongen
  COMMENT "Drawing the icons"
  VERBATIM)
target_sources(nebulark PRIVATE "${CMAKE_BINARY_DIR}/generated/window_icon.cpp")

# ---- Manual page, metainfo, screenshot ------------------------------------------
# The manual page names the window module where it is installed.
set(NEBULARK_MODULE_PATH "${CMAKE_INSTALL_PREFIX}/${NEBULARK_MODULE_DIR}")
configure_file(doc/nebulark.1 "${share_dir}/man/nebulark.1" @ONLY)
add_custom_command(
  OUTPUT "${share_dir}/man/nebulark.1.gz"
  COMMAND gzip -9nf -k "${share_dir}/man/nebulark.1"
  DEPENDS "${share_dir}/man/nebulark.1"
  VERBATIM)
# AppStream takes a screenshot only from a web address: a build without one
# leaves the screenshot out of the metainfo.
set(metainfo_in "${PROJECT_SOURCE_DIR}/data/${NEBULARK_APP_ID}.metainfo.xml.in")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${metainfo_in}")
file(READ "${metainfo_in}" metainfo)
if(NEBULARK_SCREENSHOT_URL)
  set(SCREENSHOT_URL "${NEBULARK_SCREENSHOT_URL}")
else()
  string(REGEX REPLACE "  <screenshots>.*</screenshots>\n" "" metainfo "${metainfo}")
endif()
file(CONFIGURE OUTPUT "${share_dir}/${NEBULARK_APP_ID}.metainfo.xml" CONTENT "${metainfo}" @ONLY)
add_custom_command(
  OUTPUT "${share_dir}/screenshots/main-menu.png"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${share_dir}/screenshots"
  COMMAND ${CMAKE_COMMAND} -DNEBULARK=$<TARGET_FILE:nebulark> -DOUT=${share_dir}/screenshots/main-menu.png
          -DWORK=${CMAKE_BINARY_DIR}/screenshot-run -P ${PROJECT_SOURCE_DIR}/cmake/screenshot.cmake
  DEPENDS nebulark "${PROJECT_SOURCE_DIR}/cmake/screenshot.cmake"
  COMMENT "Taking the main menu's screenshot"
  VERBATIM)
add_custom_target(nebulark_share ALL DEPENDS ${icon_pngs} "${share_dir}/man/nebulark.1.gz"
                  "${share_dir}/screenshots/main-menu.png")

# ---- Install --------------------------------------------------------------------
install(TARGETS nebulark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS nebulark_window LIBRARY DESTINATION ${NEBULARK_MODULE_DIR})
install(FILES data/${NEBULARK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS icon_sizes)
  install(FILES "${share_dir}/icons/${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${NEBULARK_APP_ID}.png)
endforeach()
install(FILES "${share_dir}/${NEBULARK_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${share_dir}/man/nebulark.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The copyright file is the Debian package's, which also gives the terms of
# the fonts built into the program. The upstream tarball, which has no debian/
# folder, installs the licence in its place (README.md gives the fonts'
# acknowledgements).
if(EXISTS "${PROJECT_SOURCE_DIR}/debian/copyright")
  install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

# A stripped install (the package) also drops the compiler's version notes from
# the installed binaries, as Debian's own packages do.
set(binaries "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:nebulark>"
             "${NEBULARK_MODULE_DIR}/$<TARGET_FILE_NAME:nebulark_window>")
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(binary IN ITEMS ${binaries})
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
