# Cross-compilation to 64-bit Windows with Debian's mingw-w64 (POSIX threads flavour).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Debian's mingw-w64 libraries (zlib among them), and the libraries that
# scripts/dependencias-windows builds from Debian's sources into a prefix of the build folder.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(MANIFIESTO_DEPENDENCIAS_WINDOWS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${MANIFIESTO_DEPENDENCIAS_WINDOWS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
