# Cross-build for 64-bit Windows with Debian's MinGW-w64 (the posix-thread
# variant, which has std::thread). Use with -DVELMORA_WX_PREFIX=<folder> naming
# a static wxWidgets for MSW, as scripts/build-windows.sh builds it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_velmora_host x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_velmora_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_velmora_host}-g++-posix)
set(CMAKE_RC_COMPILER ${_velmora_host}-windres)

# Libraries and headers come from the cross prefix and wx's own prefix only,
# never from the host's /usr (its glibc headers would break the build).
set(CMAKE_FIND_ROOT_PATH /usr/${_velmora_host} ${VELMORA_WX_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: the C++ runtime and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Test programs run under Wine (the script adds a timeout and the prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/WindowsWineRun.sh)
