# Cross-builds zelk for Windows x86-64 with Debian's MinGW-w64 (the POSIX-threads flavour, for
# std::thread) into a static executable that needs no MinGW DLL, and runs its tests under wine.
# ZELK_WINDOWS_DEPS names the prefix of the libraries built for Windows by scripts/setup-windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZELK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELK_MINGW_TRIPLE}-windres)

# try_compile projects read this file again without the cache, so the prefix travels with them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELK_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${ZELK_MINGW_TRIPLE} ${ZELK_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must see the Windows libraries' .pc files only, never the host's.
if(ZELK_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${ZELK_WINDOWS_DEPS}/lib/pkgconfig:${ZELK_WINDOWS_DEPS}/share/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# MinGW's zlib comes with an import library too; the static one keeps zelk.exe free of its DLL.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
