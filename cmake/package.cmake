# SPDX-License-Identifier: MIT
# Installing the presentation as a desktop program, and its Debian package.
#
# `cmake --install` puts the program, its desktop entry, its icons, its
# AppStream metainfo, its manual page and its copyright file under the prefix;
# `cpack -G DEB` in the build folder makes the .deb. The icons are drawn at
# build time by the platform itself (tools/icongen.cpp), and the same picture
# becomes the window's icon. Every generated file is the same from one build
# to the next (no dates, no paths), and cpack dates the package's files by
# SOURCE_DATE_EPOCH (package_date.cmake.in), so two builds of one commit make
# the same .deb.
include(GNUInstallDirs)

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
configure_file(data/changelog "${share_dir}/doc/changelog" COPYONLY)
add_custom_command(
  OUTPUT "${share_dir}/doc/changelog.gz"
  COMMAND gzip -9nf -k "${share_dir}/doc/changelog"
  DEPENDS "${share_dir}/doc/changelog"
  VERBATIM)
add_custom_command(
  OUTPUT "${share_dir}/screenshots/main-menu.png"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${share_dir}/screenshots"
  COMMAND ${CMAKE_COMMAND} -DNEBULARK=$<TARGET_FILE:nebulark> -DOUT=${share_dir}/screenshots/main-menu.png
          -DWORK=${CMAKE_BINARY_DIR}/screenshot-run -P ${PROJECT_SOURCE_DIR}/cmake/screenshot.cmake
  DEPENDS nebulark "${PROJECT_SOURCE_DIR}/cmake/screenshot.cmake"
  COMMENT "Taking the main menu's screenshot"
  VERBATIM)
add_custom_target(nebulark_share ALL DEPENDS ${icon_pngs} "${share_dir}/man/nebulark.1.gz"
                  "${share_dir}/doc/changelog.gz" "${share_dir}/screenshots/main-menu.png")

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
install(FILES "${share_dir}/doc/changelog.gz" README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME nebulark)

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

# ---- The Debian package -----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nebulark)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive astronomy presentation for pupils")
set(CPACK_PACKAGE_DESCRIPTION "The Nebulark is an interactive astronomy presentation for pupils aged 15 to
18, shown at 640 by 480 in 16 colours and driven from the keyboard one key at
a time: a title animation, menus, topic pages with drawn diagrams and small
animations about the universe, the stars, the solar system, the galaxy and
the Earth, a science fiction story film, a quiz and a farewell.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Nebulark developers <developers@nebulark.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://nebulark.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
configure_file(cmake/package_date.cmake.in "${CMAKE_BINARY_DIR}/package_date.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/package_date.cmake")
include(CPack)
