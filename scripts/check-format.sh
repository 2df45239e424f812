#!/usr/bin/env bash
# Fails when a C++ file is not clang-format clean. Checks the files changed since BASE (default: the
# parent commit) and those changed but not committed; when BASE does not exist (a depth-1 clone, the
# first commit) every tracked C++ file is checked. A git failure stops the script: nothing checked
# is never reported as clean.
#   bash scripts/check-format.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-HEAD~1}
git rev-parse --verify --quiet HEAD >/dev/null || { echo "[format] not a git checkout with a commit" >&2; exit 2; }
cpp='\.(cpp|h|hpp)$'
if git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  changed=$(git diff --name-only "$base" HEAD)
  uncommitted=$(git diff --name-only HEAD)
  files=$(printf '%s\n%s\n' "$changed" "$uncommitted" | grep -E "$cpp" | sort -u || true)
  scope="changed since $base"
else
  files=$(git ls-files | grep -E "$cpp" || true)
  scope="every tracked file ($base does not exist here)"
fi
checked=0
bad=0
for f in $files; do
  [ -f "$f" ] || continue  # deleted by the change
  checked=$((checked + 1))
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "[format] not clang-format clean: $f (run: clang-format -i $f)"
    bad=1
  fi
done
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "[format] ok: $checked C++ files, $scope"
