# Every target takes its sources the same way: the files of its folder that match the pattern
# (all .cpp files unless another is given), so that adding a file needs no list to change. What
# differs per operating system lives in <concept>_posix.cpp / <concept>_windows.cpp pairs, and
# the HTTP transport in its libcurl files (curl_*.cpp, *_curl.cpp) and its WinHTTP files
# (*_winhttp.cpp); a build takes the portable files of a folder and the variants of its target.
function(zelk_target_sources out dir)
  set(pattern "*.cpp")
  if(ARGC GREATER 2)
    set(pattern ${ARGV2})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/${pattern})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "(_posix|_curl)(_test)?\\.cpp$|/curl_[^/]*\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "(_windows|_winhttp)(_test)?\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
