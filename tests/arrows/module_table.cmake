# Fails when the module table of the architecture page, the module order of the include arrows
# and the folders under src/ tell different stories: a module added, removed or reordered in one
# of them and not in the others. Run as
#   cmake -DPAGE=<architecture.md> -DSOURCE_DIR=<src> -P module_table.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/module_order.cmake)

foreach(input PAGE SOURCE_DIR)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "module table: ${input} '${${input}}' does not exist")
  endif()
  get_filename_component(${input} "${${input}}" ABSOLUTE)
endforeach()

# The page lists the modules top to bottom, the arrows bottom to top.
set(topDown ${modules})
list(REVERSE topDown)

# The rows of the table under "## Modules": the first cell is the module's name in backticks.
file(STRINGS "${PAGE}" lines)
set(inTable FALSE)
set(pageModules)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    set(inTable FALSE)
    if(line STREQUAL "## Modules")
      set(inTable TRUE)
    endif()
  elseif(inTable AND line MATCHES "^\\| `([^`]+)` \\|")
    list(APPEND pageModules "${CMAKE_MATCH_1}")
  endif()
endforeach()

file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(folders)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SOURCE_DIR}/${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()

set(problems)
foreach(module IN LISTS modules)
  if(NOT module IN_LIST pageModules)
    list(APPEND problems "the page's module table lacks ${module}")
  endif()
  if(NOT module IN_LIST folders)
    list(APPEND problems "src/ has no folder for the module ${module}")
  endif()
endforeach()
foreach(module IN LISTS pageModules)
  if(NOT module IN_LIST modules)
    list(APPEND problems "the page's module table names ${module}, which the arrows do not")
  endif()
endforeach()
foreach(folder IN LISTS folders)
  if(NOT folder IN_LIST modules)
    list(APPEND problems "src/${folder} is not a module of the arrows")
  endif()
endforeach()
if(NOT problems AND NOT pageModules STREQUAL topDown)
  list(APPEND problems "the page's module table lists the modules in another order than the arrows")
endif()

if(problems)
  string(JOIN ", " page ${pageModules})
  string(JOIN ", " order ${topDown})
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "module table: ${PAGE} and the include arrows disagree:\n  ${problems}\n"
                      "page, top to bottom: ${page}\narrows, top to bottom: ${order}")
endif()
