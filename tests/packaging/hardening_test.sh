#!/usr/bin/env bash
# The programs and the PDF module of an optimised build carry Debian's
# hardening: position-independent, full RELRO with immediate binding, stack
# protector and fortified libc calls, read from the ELF files with readelf.
# Usage: hardening_test.sh FILE...
set -uo pipefail
fail() {
  echo "hardening_test: FAIL: $*"
  exit 1
}
[ $# -gt 0 ] || fail "usage: hardening_test.sh FILE..."
for f in "$@"; do
  [ -f "$f" ] || fail "no $f"
  name=$(basename "$f")
  header=$(readelf -h "$f") || fail "readelf -h $f"
  grep -q 'Type:.*DYN' <<<"$header" || fail "$name is not position-independent"
  dynamic=$(readelf -d "$f")
  case "$name" in
    *.so) ;;
    *) grep -q 'Flags:.*PIE' <<<"$dynamic" || fail "$name is not a PIE program" ;;
  esac
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "$name lacks -z now"
  readelf -lW "$f" | grep -q GNU_RELRO || fail "$name lacks RELRO"
  symbols=$(readelf --dyn-syms -W "$f")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protector"
  grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || fail "$name calls no fortified libc function"
done
echo "hardening_test: PASS ($# files)"
