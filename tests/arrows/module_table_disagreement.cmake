# Runs the module table check on a copy of the architecture page and of the folders under src/
# with one disagreement made in it, so that the test shows the check refusing what it must:
#   CASE=page_lacks_module   the page's row of the module MODULE removed
#   CASE=page_reordered      the page's rows of MODULE and the module below it swapped
#   CASE=stray_folder        a folder under src/ that is no module
# Run as cmake -DPAGE=<architecture.md> -DSOURCE_DIR=<src> -DWORK_DIR=<dir> -DCASE=<case>
#   -DMODULE=<module> -P module_table_disagreement.cmake

cmake_minimum_required(VERSION 3.25)

foreach(input PAGE SOURCE_DIR WORK_DIR)
  get_filename_component(${input} "${${input}}" ABSOLUTE)
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/src")
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SOURCE_DIR}/${entry}")
    file(MAKE_DIRECTORY "${WORK_DIR}/src/${entry}")
  endif()
endforeach()

file(READ "${PAGE}" page)
string(REGEX MATCH "\n\\| `${MODULE}` \\|[^\n]*" row "${page}")
if(NOT row)
  message(FATAL_ERROR "module table disagreement: the page has no row for ${MODULE}")
endif()
if(CASE STREQUAL "page_lacks_module")
  string(REPLACE "${row}" "" page "${page}")
elseif(CASE STREQUAL "page_reordered")
  string(FIND "${page}" "${row}" at)
  string(LENGTH "${row}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${page}" ${after} -1 rest)
  string(REGEX MATCH "^\n\\| `[^`]+` \\|[^\n]*" below "${rest}")
  string(REPLACE "${row}${below}" "${below}${row}" page "${page}")
elseif(CASE STREQUAL "stray_folder")
  file(MAKE_DIRECTORY "${WORK_DIR}/src/stray")
else()
  message(FATAL_ERROR "module table disagreement: unknown CASE '${CASE}'")
endif()
file(WRITE "${WORK_DIR}/architecture.md" "${page}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -DPAGE=${WORK_DIR}/architecture.md -DSOURCE_DIR=${WORK_DIR}/src -P
          ${CMAKE_CURRENT_LIST_DIR}/module_table.cmake
  RESULT_VARIABLE status ERROR_VARIABLE report)
message("${report}")
if(status EQUAL 0)
  message(FATAL_ERROR "module table disagreement: the check accepted the case ${CASE}")
endif()
