# What differs per operating system lives in <concept>_posix.cpp / <concept>_windows.cpp pairs,
# and the HTTP transport in its libcurl files (curl_*.cpp, *_curl.cpp) and its WinHTTP files
# (*_winhttp.cpp); a build takes the portable files of a folder and the variants of its target.
function(zelk_target_sources out dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "(_posix|_curl)\\.cpp$|/curl_[^/]*\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "(_windows|_winhttp)\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
