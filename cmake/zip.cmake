# SPDX-License-Identifier: MIT
# Zips the folder nebulark/ of the working folder into ZIP, its files in
# name order and dated by SOURCE_DATE_EPOCH (the epoch without it).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} 315619200)  # 1980-01-02, just after the first date a zip can hold
endif()
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S UTC" UTC)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CMAKE_CURRENT_BINARY_DIR}" nebulark/*)
list(SORT files)
file(REMOVE "${ZIP}.new")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP}.new" --format=zip "--mtime=${date}" -- ${files}
                COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${ZIP}.new" "${ZIP}")
