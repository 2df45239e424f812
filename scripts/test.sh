#!/usr/bin/env bash
# Builds everything and runs every test: the full suite in a release build with warnings as errors,
# then the unit tests again under address and undefined-behaviour sanitizers, then the physics tests
# built with other compilers, optimisation levels and for AArch64 (the same bits everywhere), then
# every fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh cross

echo "[test] starting PostgreSQL for the storage and backend suites"
BRIMVALE_TEST_PG_URL=$(bash scripts/start-postgres.sh | tail -n1)
export BRIMVALE_TEST_PG_URL

jobs=$(nproc)
echo "[test] checking formatting of the files the last commit changed"
bash scripts/check-format.sh

echo "[test] release build (warnings are errors)"
cmake --preset ci-release >/dev/null
cmake --build --preset ci-release -j "$jobs"
echo "[test] running the release suite"
ctest --preset ci-release -j "$jobs"

echo "[test] sanitizer build of the unit tests"
cmake --preset ci-asan >/dev/null
cmake --build --preset ci-asan -j "$jobs"
echo "[test] running the unit tests under sanitizers"
ctest --preset ci-asan -j "$jobs" -L unit

echo "[test] the physics on other compilers and on AArch64"
bash scripts/physics-everywhere.sh build/everywhere

echo "[test] fuzz targets, ${FUZZ_SECONDS:-15} s each on their checked-in corpora, two at a time"
FUZZ_JOBS=2 FUZZ_BUILD_JOBS="$jobs" bash scripts/fuzz.sh all "${FUZZ_SECONDS:-15}"
echo "[test] all suites passed"
