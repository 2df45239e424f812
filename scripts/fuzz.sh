#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (fuzz/README.md): builds the `fuzz` preset (Clang, sanitizers),
# then runs one target, or every one, for SECONDS each on its checked-in corpus.
# Usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options...]
#   FUZZ_JOBS=N        targets run at the same time with `all` (default 1)
#   FUZZ_BUILD_JOBS=N  build jobs (default: the number of cores); FUZZ_NO_BUILD=1 skips the build
#   FUZZ_TIMEOUT=N     seconds one input may take before it counts as a hang (default 30: generous, since
#                      a loaded machine can stall a process for seconds)
# New inputs go to build/fuzz/findings/TARGET/ and crashes to build/fuzz/artifacts/TARGET/, never into
# fuzz/corpus/; a log per target is kept in build/fuzz/logs/. Exits non-zero when a target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options...]" >&2
  exit 2
fi
what=$1
seconds=$2
shift 2

build=build/fuzz
targets=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  targets+=("$name")
done
if [ "$what" != all ] && [ ! -f "fuzz/${what}_fuzz.cpp" ]; then
  echo "[fuzz] no target '$what'; targets: ${targets[*]}" >&2
  exit 2
fi

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  echo "[fuzz] building the fuzz preset"
  [ -f "$build/build.ninja" ] || cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}"
fi

dictionary() {
  case "$1" in
    backend_api) echo fuzz/dict/backend_api.dict ;;
    sim_json) echo fuzz/dict/json.dict ;;
    house_ad_answer) echo fuzz/dict/house_ad_answer.dict ;;
    scenario | client_config | server_config) echo fuzz/dict/toml.dict ;;
    invitation) echo fuzz/dict/invitation.dict ;;
  esac
}

# run_one TARGET: one libFuzzer run; prints the closing figures and returns its status.
run_one() {
  local name=$1
  shift
  local findings=$build/findings/$name artifacts=$build/artifacts/$name log=$build/logs/$name.log
  # The targets that read files write them to a scratch folder: memory-backed where there is one, since
  # the preferences are synced to disk on every save.
  local scratch=$PWD/$build/tmp
  [ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
  mkdir -p "$findings" "$artifacts/" "$build/logs" "$scratch"
  local options=(-max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-30}" -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$artifacts/")
  local dict
  dict=$(dictionary "$name")
  [ -n "$dict" ] && options+=(-dict="$dict")
  local status=0
  # Scratch folder first: libFuzzer writes what it finds into the first corpus folder.
  TMPDIR=$scratch "$build/fuzz/${name}_fuzz" "${options[@]}" "$@" "$findings" "fuzz/corpus/$name" \
    >"$log" 2>&1 || status=$?
  local execs rate cov
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)
  if [ "$status" -eq 0 ]; then
    echo "[fuzz] $name: ok, ${execs:-?} executions, ${rate:-?}/s, coverage ${cov:-?}"
  else
    echo "[fuzz] $name: FAILED (status $status), see $log"
    grep -m3 -E 'ERROR|contract broken|runtime error' "$log" || true
  fi
  return "$status"
}

if [ "$what" != all ]; then
  run_one "$what" "$@"
  exit
fi

export -f run_one dictionary
export build seconds
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_JOBS:-1}" -I{} bash -c 'run_one "$@"' _ {} "$@" || failed=1
if [ "$failed" -ne 0 ]; then
  echo "[fuzz] some targets failed"
  exit 1
fi
echo "[fuzz] all ${#targets[@]} targets ran clean"
