# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads, which
# std::thread and std::mutex need in this GCC). Qt's own cross-build uses it too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LEDTERM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LEDTERM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LEDTERM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LEDTERM_MINGW_TRIPLE}-windres)

# Libraries and packages come from the MinGW sysroot and from the prefixes the caller
# names (the cross-built Qt); programs that run during the build from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${LEDTERM_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
