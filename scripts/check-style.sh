#!/usr/bin/env bash
# Checks what the compiler does not: every C++ file is formatted as
# .clang-format says, and every project include is a path from the source
# root ("lib/...", never "../" or a bare sibling name).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
status=0
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-style: run clang-format -i on the files above" >&2
  status=1
fi
if bad=$(grep -nE '^\s*#\s*include\s+"' "${files[@]}" |
         grep -vE '#\s*include\s+"(lib|core|mes|graphics|platform|dialogs|app|tests|bench|fuzz)/'); then
  echo "$bad" >&2
  echo "check-style: include project headers by their path from the source root" >&2
  status=1
fi
exit $status
