#!/usr/bin/env bash
# Lays out every C++ source of the tree (tools/format_files.py lists them)
# in place with clang-format and the tree's .clang-format.
#   tools/format.sh            every file
#   tools/format.sh FILE...    only these
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
command -v clang-format >/dev/null || { echo "format.sh: clang-format is missing (scripts/install-deps)" >&2; exit 2; }
if [ $# -gt 0 ]; then
  clang-format -i --style=file "$@"
else
  python3 tools/format_files.py "$here" | xargs -d '\n' -P "$(nproc)" -n 20 clang-format -i --style=file
fi
