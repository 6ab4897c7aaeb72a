#!/usr/bin/env bash
# The command line speaks the locale's language: LANG=es_MX.UTF-8 gives the
# Spanish messages, LANG=C the English ones, and LANGUAGE=es under C.UTF-8
# Spanish again. Where the system lacks es_MX.UTF-8 the test compiles it
# into a folder of its own (localedef, LOCPATH), so a clean machine runs it.
# Usage: locale_test.sh PATH/TO/orvi
set -uo pipefail
orvi=${1:?usage: locale_test.sh PATH/TO/orvi}
fail() {
  echo "locale_test: FAIL: $*"
  exit 1
}
tmp=$(mktemp -d) || fail "mktemp"
trap 'rm -rf "$tmp"' EXIT
if ! locale -a 2>/dev/null | grep -qiE '^es_MX\.utf-?8$'; then
  mkdir -p "$tmp/locales"
  localedef -i es_MX -f UTF-8 "$tmp/locales/es_MX.UTF-8" >"$tmp/localedef" 2>&1 ||
    fail "localedef es_MX.UTF-8: $(cat "$tmp/localedef")"
  export LOCPATH=$tmp/locales
fi
unset LC_ALL LC_MESSAGES LANGUAGE

# run ENV... -- ARGS...: orvi's standard error and output, together.
run() {
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" "$orvi" "$@" 2>&1
}
expect() {
  local what=$1 text=$2 out=$3
  grep -qF -- "$text" <<<"$out" || fail "$what: expected \"$text\" in: $out"
}

# One message of orvi's own, one of orvi-exchange's, and --help.
es=$(run LANG=es_MX.UTF-8 -- --headless)
expect "LANG=es_MX.UTF-8" "--headless necesita --keys ARCHIVO" "$es"
en=$(run LANG=C -- --headless)
expect "LANG=C" "--headless needs --keys FILE" "$en"
es=$(run LANG=C.UTF-8 LANGUAGE=es -- --headless)
expect "LANGUAGE=es" "--headless necesita --keys ARCHIVO" "$es"

es=$(run LANG=es_MX.UTF-8 -- export alumnos --data-dir "$tmp/none")
expect "export, LANG=es_MX.UTF-8" "no existe" "$es"
en=$(run LANG=C -- export alumnos --data-dir "$tmp/none")
expect "export, LANG=C" "does not exist" "$en"

es=$(run LANG=es_MX.UTF-8 -- export --help)
expect "export --help, LANG=es_MX.UTF-8" "muestra esta ayuda y termina" "$es"
en=$(run LANG=C -- export --help)
expect "export --help, LANG=C" "show this help and leave" "$en"
echo "locale_test: PASS"
