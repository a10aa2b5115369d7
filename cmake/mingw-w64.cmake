# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Everything is linked statically, so an .exe needs no DLL beyond Windows' own.
# CTest runs the Windows programs under Wine (scripts/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TESTER_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TESTER_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESTER_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TESTER_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESTER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
