# SPDX-License-Identifier: MIT
# Makes the picture the AppStream metainfo shows: the main menu, as the
# headless runner draws it.
#   cmake -DNEBULARK=<program> -DOUT=<png> -DWORK=<dir> -P screenshot.cmake
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND "${NEBULARK}" --headless --draw-rate 0 --keys "Space Space" --snap "${WORK}"
  RESULT_VARIABLE status)
# Status 3: the keys ran out while the main menu waited, as they should.
if(NOT status EQUAL 3)
  message(FATAL_ERROR "the headless run for the screenshot ended with status ${status}")
endif()
file(GLOB snaps "${WORK}/*.png")
list(SORT snaps)
list(POP_BACK snaps last)
if(NOT last)
  message(FATAL_ERROR "the headless run for the screenshot wrote no snapshot")
endif()
file(COPY_FILE "${last}" "${OUT}")
