# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (POSIX threads). Used for the Qt and
# libjpeg that scripts/windows-toolchain.sh builds, and for the program itself (the windows
# preset); MOSUAN_WINDOWS_PREFIX names where those libraries are installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT MOSUAN_WINDOWS_PREFIX AND DEFINED ENV{MOSUAN_WINDOWS_PREFIX})
    set(MOSUAN_WINDOWS_PREFIX "$ENV{MOSUAN_WINDOWS_PREFIX}")
endif()
# Passed on to try_compile() projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOSUAN_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${MOSUAN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
