# What differs per operating system lives in <concept>_posix.cpp / <concept>_windows.cpp pairs;
# a build takes the portable files of a folder and the variant of each pair for its target.
function(zelk_target_sources out dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
