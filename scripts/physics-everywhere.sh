#!/usr/bin/env bash
# Builds the physics library and its tests (the golden break hash among them) with GCC and Clang at -O0
# and -O3 on this machine, and with Debian's aarch64 cross compiler run under qemu-user, and runs each.
# Every build must pass the same tests with the same committed hashes: the physics gives the same bits
# on every build and processor the game ships for.
# Usage: [JOBS=N] scripts/physics-everywhere.sh [BUILD_ROOT]   (default build/everywhere)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh cross
out=${1:-build/everywhere}
jobs=${JOBS:-$(nproc)}  # JOBS caps the parallel compiles on a shared machine

run() {
  local name=$1; shift
  echo "[everywhere] $name"
  cmake -S cross -B "$out/$name" -G Ninja "$@" >/dev/null
  cmake --build "$out/$name" -j "$jobs" >/dev/null
  # Through ctest so a cross build runs under its emulator.
  ctest --test-dir "$out/$name" --output-on-failure
}

run gcc-O0 -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
run gcc-O3 -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O3
run clang-O0 -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
run clang-O3 -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O3
run aarch64-O3 -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE=-O3
echo "[everywhere] the same bits on all five builds"
