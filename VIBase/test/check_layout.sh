#!/usr/bin/env bash
# Prints the virtual-function tables of the driver interface (as VInput has
# it, with its destructor) and of the host's callback interface as an
# MSVC-built host sees them (clang, target x86_64-pc-windows-msvc), or with
# --check FILE fails unless they are exactly the slots FILE lists: the host
# calls the driver, and the driver the host, by slot.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
vibase="$here/.."
b="$vibase/boundary"
clang="${CLANG:-clang++}"

dump() {
  "$clang" --target=x86_64-pc-windows-msvc -std=c++20 -fno-rtti -ffreestanding -nostdinc++ \
    -I "$b/include" -I "$vibase" -I "$vibase/../platform/cytoscribe" -I "$b" \
    -Xclang -fdump-vtable-layouts -c "$1" -o /dev/null 2>&1 |
    awk '
      /^VFTable for / {
        title = $0; sub(/^VFTable for /, "", title); sub(/ \([0-9]+ entries\)\.$/, "", title); gsub(/\047/, "", title)
        keep = (title == "Quilab::Camera::IVInput in Quilab::Camera::VInput" || title == "Quilab::Camera::IVICallback")
        if (keep) print "VFTable " title
        next
      }
      /^$/ { keep = 0 }
      keep && /^ *[0-9]+ \| / { sub(/ \[pure\]$/, ""); print }
    '
}

out="$( { dump "$b/VInputMsvc.cpp"; dump "$b/VICallbackFace.cpp"; } )"
[ -n "$out" ] || { echo "check_layout: no tables dumped" >&2; exit 1; }
if [ "${1:-}" = "--check" ]; then
  diff -u "$2" <(echo "$out")
else
  echo "$out"
fi
