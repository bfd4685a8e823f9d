# The compiler's warnings are a property of each target built from this project's sources, not
# of the directories: zelk_warnings gives them to every target defined in a folder and the
# folders below it, so a library built in the tree from someone else's sources is never held
# to them.

# Designated initializers that leave fields at their defaults are the norm for records here.
set(ZELK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                  -Wno-missing-field-initializers)
if(ZELK_WERROR)
  list(APPEND ZELK_WARNINGS -Werror)
endif()
# GCC 12 at -O3 reports std::string concatenation as overlapping copies (a known false
# positive of its -Wrestrict), which would fail optimised builds with warnings as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ZELK_WARNINGS -Wno-restrict)
endif()
# GCC's flow analysis misreads the instrumented code: with AddressSanitizer, GCC 12 reports
# the moved-from states inside <regex> as maybe used uninitialised, which would fail every
# build with warnings as errors. The plain build still checks that warning.
if(ZELK_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZELK_WARNINGS -Wno-maybe-uninitialized)
endif()

function(zelk_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS ${ZELK_WARNINGS})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    zelk_warnings(${folder})
  endforeach()
endfunction()
