# Fails when a file under SOURCE_DIR includes a header of a module above its own, so an upward
# dependency fails the build even when it is only a header and would link. Run as
#   cmake -DSOURCE_DIR=<src> -P include_arrows.cmake
# Files directly in SOURCE_DIR (main.cpp) wire the whole tree and may include anything.

# The modules, bottom to top.
include(${CMAKE_CURRENT_LIST_DIR}/module_order.cmake)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "include arrows: SOURCE_DIR '${SOURCE_DIR}' is not a directory")
endif()

set(includePattern "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/[^\"]*\"")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.hpp")
list(SORT files)
set(violations 0)
foreach(file IN LISTS files)
  if(NOT file MATCHES "^([^/]+)/")
    continue()
  endif()
  set(module "${CMAKE_MATCH_1}")
  list(FIND modules "${module}" rank)
  if(rank EQUAL -1)
    message(NOTICE "${file}: '${module}' is not a module of the include arrows")
    math(EXPR violations "${violations} + 1")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "${includePattern}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${includePattern}" included "${line}")
    set(target "${CMAKE_MATCH_1}")
    list(FIND modules "${target}" targetRank)
    if(targetRank EQUAL -1 OR targetRank GREATER rank)
      string(STRIP "${line}" line)
      message(NOTICE "${file}: ${line} points up from ${module} to ${target}")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0)
  string(JOIN " < " order ${modules})
  message(FATAL_ERROR "include arrows: ${violations} include(s) against the module order ${order}")
endif()
