#!/usr/bin/env bash
# Writes the export lines of a class's members under their Microsoft-decorated
# names (the names the imaging host binds): VInput's, or those of a driver's
# own class. The members are compiled for the MSVC ABI (boundary/VInputMsvc.cpp,
# a driver's boundary/<Class>Msvc.cpp), so each name is the symbol itself.
# clang reads the class's header for the Microsoft x64 target and prints the
# decorated name of every member; llvm-undname reads every name back as a
# check.
#
#   gen_vinput_def.sh [--class NAME HEADER]               print the lines
#   gen_vinput_def.sh [--class NAME HEADER] --check FILE  fail unless FILE
#                                                         holds exactly these
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
vibase="$here/.."
host="$vibase/../platform/cytoscribe"
clang="${CLANG:-clang}"
undname="${UNDNAME:-llvm-undname}"

class=VInput
header="$vibase/VInput.h"
if [ "${1:-}" = "--class" ]; then
  class=$2
  header=$3
  shift 3
fi
# VInput has its whole interface; a driver's class at least its constructor.
least=1
[ "$class" = VInput ] && least=50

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
echo "#include \"$header\"" >"$tmp/tu.cpp"

# name<TAB>function type<TAB>mangled name<TAB>kind, for each member of the
# class.
dump() {
  "$clang" -x c++ -std=c++20 -fsyntax-only "$@" -I "$vibase" -I "$vibase/boundary" -I "$host" \
    -Xclang -ast-dump=json -Xclang -ast-dump-filter="Camera::$class" "$tmp/tu.cpp" |
    awk '
      /^ *"kind": "/ { sub(/^ *"kind": "/, ""); sub(/",?$/, ""); kind = $0 }
      /^ *"name": "/ { sub(/^ *"name": "/, ""); sub(/",?$/, ""); name = $0 }
      /^ *"mangledName": "/ { sub(/^ *"mangledName": "/, ""); sub(/",?$/, ""); mangled = $0; of = kind; want = 1; next }
      want && /^ *"qualType": "/ { sub(/^ *"qualType": "/, ""); sub(/",?$/, ""); print name "\t" $0 "\t" mangled "\t" of; want = 0 }
    ' | sort -u
}

dump --target=x86_64-pc-windows-msvc -nostdinc++ -I "$tmp/msvc-include" >"$tmp/msvc.tsv"

n_msvc=$(wc -l <"$tmp/msvc.tsv")
if [ "$n_msvc" -lt "$least" ]; then
  echo "gen_vinput_def: only $n_msvc members" >&2
  exit 1
fi

ctor_msvc=$(awk -F'\t' -v c="$class" '$1 == c && $2 == "void ()" { print $3 }' "$tmp/msvc.tsv")
scope=${ctor_msvc#??0}
scope=${scope%%@@*}                       # VInput@Camera@Quilab
if [ -z "$scope" ]; then
  echo "gen_vinput_def: $class has no default constructor" >&2
  exit 1
fi

{
  while IFS=$'\t' read -r name type msvc kind; do
    # clang names the destructor by its vbase-destructor form; the host binds
    # the virtual destructor proper.
    if [[ $name == "~$class" ]]; then
      msvc="??1${scope}@@UEAA@XZ"
    fi
    if [[ $kind == VarDecl ]]; then
      printf '"%s" DATA\n' "$msvc"
    else
      printf '"%s"\n' "$msvc"
    fi
  done <"$tmp/msvc.tsv"
  printf '"%s" DATA\n' "??_7${scope}@@6B@"
} | LC_ALL=C sort -u >"$tmp/exports.def"

# Read every decorated name back: each must name a member of the class or its
# table of virtual operations. One llvm-undname reads them all, since its
# start-up is most of its cost; it answers each name with the name, its
# reading (none if it cannot read it) and a blank line.
names=()
while IFS= read -r line; do
  name=${line#\"}
  names+=("${name%%\"*}")
done <"$tmp/exports.def"
"$undname" "${names[@]}" >"$tmp/readable.txt" || true
awk -v want="${#names[@]}" -v scope="Quilab::Camera::$class::" 'BEGIN { RS = ""; FS = "\n" }
  index($2, scope) == 0 { print "gen_vinput_def: " $1 " reads back as \047" $2 "\047" > "/dev/stderr"; bad = 1 }
  END { if (NR != want) { print "gen_vinput_def: read back " NR " of " want " names" > "/dev/stderr"; bad = 1 }
        exit bad }' "$tmp/readable.txt"
grep -q "~$class" <("$undname" "??1${scope}@@UEAA@XZ")
grep -q 'vftable' <("$undname" "??_7${scope}@@6B@")

if [ "${1:-}" = "--check" ]; then
  diff -u "$2" "$tmp/exports.def"
else
  cat "$tmp/exports.def"
fi
