# Sourced by the build scripts: VELMORA_CMAKE_ARGS, extra arguments for every
# CMake configure step (for example -DVELMORA_WERROR=ON), split at white
# space into the array velmora_cmake_args, with no file-name expansion.
read -r -a velmora_cmake_args <<< "${VELMORA_CMAKE_ARGS:-}"
