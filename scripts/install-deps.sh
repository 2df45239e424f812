#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, by name.
# Idempotent: packages already installed are skipped, and apt runs only when something is missing.
# Usage: scripts/install-deps.sh [build|test|cross]   (test adds the packages the test suites and the
# fuzz targets use, cross also the compilers and emulator of scripts/physics-everywhere.sh)
set -euo pipefail

build_packages=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libspdlog-dev libfmt-dev nlohmann-json3-dev libcli11-dev libtomlplusplus-dev
  libboost-dev libssl-dev libsodium-dev libsqlite3-dev libpq-dev
  libprotobuf-dev protobuf-compiler
  libsdl2-dev libfreetype-dev libpng-dev libgles-dev libegl-dev libgl-dev fonts-dejavu-core
  libsecret-1-dev
)
test_packages=(
  clang-format postgresql xvfb xauth libbullet-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  clang libclang-rt-14-dev
  python3  # the soak's judge (scripts/soak_check.py)
)
# Building the physics with other compilers and for 64-bit ARM (scripts/physics-everywhere.sh); Clang
# comes with the test packages (the fuzz targets need it too).
cross_packages=(
  g++-aarch64-linux-gnu qemu-user
)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  test) wanted+=("${test_packages[@]}") ;;
  cross) wanted+=("${test_packages[@]}" "${cross_packages[@]}") ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "[deps] all ${#wanted[@]} packages already installed"
  exit 0
fi

echo "[deps] installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "[deps] done"
