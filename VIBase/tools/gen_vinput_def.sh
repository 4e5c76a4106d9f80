#!/usr/bin/env bash
# Writes the export lines that give VInput's members their Microsoft-decorated
# names (the names the imaging host binds) and map each to the symbol our
# MinGW build defines. clang reads VInput.h twice, once for the Microsoft x64
# target and once for the MinGW target, and prints the mangled name of every
# member; members are paired by name and type. llvm-undname reads every
# decorated name back as a check.
#
#   gen_vinput_def.sh                 print the lines
#   gen_vinput_def.sh --check FILE    fail unless FILE holds exactly these lines
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
vibase="$here/.."
host="$vibase/../platform/cytoscribe"
clang="${CLANG:-clang}"
undname="${UNDNAME:-llvm-undname}"
mingw_cxx="${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The Microsoft target has no standard library here; the header needs only
# the declaration of std::string, whose decorated form is fixed.
mkdir -p "$tmp/msvc-include"
cat >"$tmp/msvc-include/string" <<'STUB'
#pragma once
namespace std {
template <class C> struct char_traits;
template <class T> class allocator;
template <class C, class T = char_traits<C>, class A = allocator<C>> class basic_string;
typedef basic_string<char> string;
}
STUB
echo '#include "VInput.h"' >"$tmp/tu.cpp"

# name<TAB>function type<TAB>mangled name, for each member of VInput.
dump() {
  "$clang" -x c++ -std=c++20 -fsyntax-only "$@" -I "$vibase" -I "$host" \
    -Xclang -ast-dump=json -Xclang -ast-dump-filter=Camera::VInput "$tmp/tu.cpp" |
    awk '
      /^ *"name": "/ { sub(/^ *"name": "/, ""); sub(/",?$/, ""); name = $0 }
      /^ *"mangledName": "/ { sub(/^ *"mangledName": "/, ""); sub(/",?$/, ""); mangled = $0; want = 1; next }
      want && /^ *"qualType": "/ { sub(/^ *"qualType": "/, ""); sub(/",?$/, ""); print name "\t" $0 "\t" mangled; want = 0 }
    ' | sort -u
}

dump --target=x86_64-pc-windows-msvc -nostdinc++ -I "$tmp/msvc-include" >"$tmp/msvc.tsv"

mingw_includes=()
while read -r dir; do mingw_includes+=(-isystem "$dir"); done < <(
  echo | "$mingw_cxx" -xc++ -E -Wp,-v - 2>&1 |
    sed -n '/#include <...> search starts here:/,/End of search list./p' | grep '^ ' | sed 's/^ //')
dump --target=x86_64-w64-mingw32 -nostdinc -nostdinc++ "${mingw_includes[@]}" >"$tmp/mingw.tsv"

join -t $'\t' -j1 \
  <(awk -F'\t' '{ print $1 "|" $2 "\t" $3 }' "$tmp/msvc.tsv" | sort) \
  <(awk -F'\t' '{ print $1 "|" $2 "\t" $3 }' "$tmp/mingw.tsv" | sort) >"$tmp/pairs.tsv"

n_msvc=$(wc -l <"$tmp/msvc.tsv")
n_pairs=$(wc -l <"$tmp/pairs.tsv")
if [ "$n_msvc" -ne "$n_pairs" ] || [ "$n_pairs" -lt 50 ]; then
  echo "gen_vinput_def: paired $n_pairs of $n_msvc members" >&2
  exit 1
fi

ctor_msvc=$(awk -F'\t' '$1 == "VInput|void ()" { print $2 }' "$tmp/pairs.tsv")
ctor_mingw=$(awk -F'\t' '$1 == "VInput|void ()" { print $3 }' "$tmp/pairs.tsv")
scope=${ctor_msvc#??0}
scope=${scope%%@@*}                       # VInput@Camera@Quilab
nested=${ctor_mingw#_Z}
nested=${nested%C1Ev}                     # N6Quilab6Camera6VInput

{
  while IFS=$'\t' read -r key msvc mingw; do
    # clang names the destructor by its vbase-destructor form; the host binds
    # the virtual destructor proper.
    if [[ $key == "~VInput|"* ]]; then
      msvc="??1${scope}@@UEAA@XZ"
    fi
    printf '"%s"=%s\n' "$msvc" "$mingw"
  done <"$tmp/pairs.tsv"
  printf '"%s"=%s DATA\n' "??_7${scope}@@6B@" "_ZTV${nested}E"
} | LC_ALL=C sort >"$tmp/exports.def"

# Read every decorated name back: each must name a member of VInput or its
# table of virtual operations.
while IFS= read -r line; do
  name=${line#\"}
  name=${name%%\"*}
  readable=$("$undname" "$name" | grep -v "^$" | tail -n 1)
  case "$readable" in
  *"Quilab::Camera::VInput::"*) ;;
  *) echo "gen_vinput_def: $name reads back as '$readable'" >&2; exit 1 ;;
  esac
done <"$tmp/exports.def"
grep -q '~VInput' <("$undname" "??1${scope}@@UEAA@XZ")
grep -q 'vftable' <("$undname" "??_7${scope}@@6B@")

if [ "${1:-}" = "--check" ]; then
  diff -u "$2" "$tmp/exports.def"
else
  cat "$tmp/exports.def"
fi
