# SPDX-License-Identifier: MIT
# The screens and the program on top of nebulark_platform, the same in the
# native and the browser build: each defines its platform library first.
file(GLOB SCREEN_SOURCES CONFIGURE_DEPENDS
  src/kit/*.cpp src/menus/*.cpp src/topics/*.cpp src/story/*.cpp src/quiz/*.cpp src/farewell/*.cpp)
add_library(nebulark_screens STATIC ${SCREEN_SOURCES})
target_include_directories(nebulark_screens PUBLIC src)
target_link_libraries(nebulark_screens PUBLIC nebulark_platform)

add_executable(nebulark src/main.cpp)
# The program starts through the platform's launcher (run/options.h).
target_link_libraries(nebulark PRIVATE nebulark_screens nebulark_platform_internals)
# The window module calls back into the program (on Windows the window code is
# part of it).
if(NOT EMSCRIPTEN AND NOT WIN32)
  set_target_properties(nebulark PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(nebulark nebulark_window)
endif()
