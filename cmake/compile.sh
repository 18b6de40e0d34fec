#!/bin/sh
# The compiler launcher of every tree: cmake/compile.sh SOURCE_DIR CCACHE|- COMPILER ARGS...
#
# Runs one compile (through ccache unless "-") and keeps what the compiler said beside the object,
# in OBJECT.diag (no file when it said nothing). Warnings are never errors on the command line, so
# a tree builds the same in and out of CI and switching between the two rebuilds nothing; CI fails
# on any object's diagnostics afterwards (kova_check_warnings in scripts/deps.sh).
#
# ccache: paths relative to the source folder, so a fresh clone elsewhere hits the same entries;
# the sloppiness precompiled headers need; the compiler's dependency file instead of a second
# preprocessor run on a miss (depend mode). A precompiled header gets a checksum file beside it
# (HEADER.gch.sum), which ccache hashes instead of the header: hashing the 100 MB header took about
# a second of every hit.
source_dir="$1"
ccache="$2"
shift 2
if [ "$ccache" != "-" ]; then
  export CCACHE_BASEDIR="$source_dir"
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_DEPEND=true
  export CCACHE_PCH_EXTSUM=true
  set -- "$ccache" "$@"
fi
obj=
prev=
for a in "$@"; do
  if [ "$prev" = "-o" ]; then obj="$a"; fi
  prev="$a"
done
if [ -z "$obj" ]; then exec "$@"; fi
diag="$obj.diag"
case "$obj" in *.gch) rm -f "$obj.sum" ;; esac
"$@" 2>"$diag.tmp"
rc=$?
case "$obj" in
  *.gch) if [ $rc -eq 0 ]; then sha256sum <"$obj" >"$obj.sum.tmp" && mv -f "$obj.sum.tmp" "$obj.sum"; fi ;;
esac
if [ -s "$diag.tmp" ]; then
  cat "$diag.tmp" >&2
  mv -f "$diag.tmp" "$diag"
else
  rm -f "$diag.tmp" "$diag"
fi
exit $rc
