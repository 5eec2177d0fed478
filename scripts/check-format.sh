#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted with the tree's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format not installed, skipped"
  exit 0
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' 2>/dev/null)
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run -Werror "${files[@]}"
echo "check-format: ${#files[@]} files formatted"
