#!/usr/bin/env bash
# Prints the virtual-function tables of MM::Device, MM::Camera and MM::Core as
# an MSVC-built core sees them (clang, target x86_64-pc-windows-msvc), or with
# --check FILE fails unless they are exactly the slots FILE lists: the real
# core calls by slot, so a reordered or missing member must not pass.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mm="$here/.."
clang="${CLANG:-clang++}"

dump() {
  "$clang" --target=x86_64-pc-windows-msvc -std=c++20 -fno-rtti -ffreestanding -nostdinc++ \
    -I "$mm" -I "$mm/boundary" -Xclang -fdump-vtable-layouts -c "$1" -o /dev/null 2>&1 |
    awk '
      /^VFTable for / {
        title = $0; sub(/^VFTable for /, "", title); sub(/ \([0-9]+ entries\)\.$/, "", title); gsub(/\047/, "", title)
        keep = (title == "MM::Device" || title == "MM::Device in MM::Camera" || title == "MM::Core")
        if (keep) print "VFTable " title
        next
      }
      /^$/ { keep = 0 }
      keep && /^ *[0-9]+ \| / { sub(/ \[pure\]$/, ""); print }
    '
}

out="$( { dump "$mm/boundary/DeviceFace.cpp"; dump "$mm/boundary/CoreFace.cpp"; } )"
[ -n "$out" ] || { echo "check_layout: no tables dumped" >&2; exit 1; }
if [ "${1:-}" = "--check" ]; then
  diff -u "$2" <(echo "$out")
else
  echo "$out"
fi
