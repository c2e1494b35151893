#!/usr/bin/env bash
# Fails when a C++ source of the repository (tracked, or new and not ignored) differs from
# what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' |
    while IFS= read -r -d '' file; do [ -f "$file" ] && printf '%s\0' "$file"; done |
    xargs -0 clang-format --dry-run --Werror
echo "Formatting: every source matches .clang-format"
