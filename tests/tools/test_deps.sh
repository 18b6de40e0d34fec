#!/usr/bin/env bash
# The package check under the scripts' own strict mode: a package the machine has never heard of
# is reported missing (dpkg-query fails on it), installed ones are not, and the check itself
# never ends the script (it runs here as ./test runs it, not inside a command substitution,
# where bash would not stop on a failure).
set -euo pipefail
source "$1/scripts/deps.sh"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
fail=0
check() {
  local want="$1"; shift
  kova_missing_packages "$@" >"$out"
  local got
  got="$(tr '\n' ' ' <"$out")"
  if [ "$got" != "$want" ]; then
    echo "kova_missing_packages $*: got '$got', want '$want'"
    fail=1
  fi
}
check "" bash dpkg
check "kova-no-such-package " bash kova-no-such-package dpkg
check "kova-no-such-package kova-nor-this " kova-no-such-package kova-nor-this
exit "$fail"
