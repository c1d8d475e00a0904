# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model).
# The programs load the GCC runtime as DLLs (libstdc++, libgcc_s,
# winpthread), as the Qt DLLs do: one runtime for the whole process. The
# build copies them beside the programs (cmake/Windows.cmake), and the tests
# run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNWICK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNWICK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNWICK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNWICK_MINGW}-windres)

# Libraries and headers come from the mingw-w64 sysroot (and the Qt built for
# Windows, which CrossDeps.cmake adds), never from the host: its zlib, for
# one, is an ELF library.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TARNWICK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# libz.a, not the import library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
