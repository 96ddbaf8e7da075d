# Cross-building for 64-bit Windows with Debian's mingw-w64, posix-threads
# flavour (std::thread and std::mutex need it). Used by scripts/build-windows:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VESTRANE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VESTRANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VESTRANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VESTRANE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VESTRANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that carry their C++ and thread runtimes, so that they run as they
# are (under wine here) without DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run through wine (ctest, and the build itself where it runs a program).
find_program(VESTRANE_WINE NAMES wine wine64)
if(VESTRANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VESTRANE_WINE})
endif()
