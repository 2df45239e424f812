#!/usr/bin/env bash
# Fails when a C++ file changed by the last commit (or uncommitted) is not clang-format clean.
set -euo pipefail
cd "$(dirname "$0")/.."

files=$( { git diff --name-only HEAD~1 HEAD 2>/dev/null || true; git diff --name-only HEAD 2>/dev/null || true; } \
  | sort -u | grep -E '\.(cpp|h|hpp)$' || true)
bad=0
for f in $files; do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "[format] not clang-format clean: $f (run: clang-format -i $f)"
    bad=1
  fi
done
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "[format] ok"
