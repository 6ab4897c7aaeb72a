#!/usr/bin/env bash
# `orvi --help` and the man page say the same: every option (and every
# subcommand with its own options) that --help lists is in orvi(1), and
# every option orvi(1) names is one the program takes. With "es", the
# Spanish --help against the Spanish page.
# Usage: help_man_test.sh PATH/TO/orvi PATH/TO/orvi.1 [es]
set -uo pipefail
orvi=${1:?usage: help_man_test.sh PATH/TO/orvi PATH/TO/orvi.1}
page=${2:?usage: help_man_test.sh PATH/TO/orvi PATH/TO/orvi.1}
lang=${3:-en}
if [ "$lang" = es ]; then
  unset LC_ALL LC_MESSAGES
  export LANG=C.UTF-8 LANGUAGE=es
else
  export LC_ALL=C
  unset LANGUAGE
fi
fail() {
  echo "help_man_test: FAIL: $*"
  exit 1
}
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b) || fail "man -l $page"
help=$("$orvi" --help) || fail "orvi --help failed"
if [ "$lang" = es ]; then
  grep -q "muestra esta ayuda y termina" <<<"$help" || fail "--help is not in Spanish: $help"
fi
options() { grep -oE -- '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' | grep -oE -- '--?[[:alpha:]][[:alnum:]-]*' | sort -u; }

# Subcommands, as a "Subcommands:" block of --help lists them.
subcommands=$(awk '/^(Subcommands|Órdenes):/ {on = 1; next} on && /^[[:space:]]+[[:alnum:]]/ {print $1; next} on {on = 0}' <<<"$help")
all_help=$help
for sub in $subcommands; do
  grep -qw -- "$sub" <<<"$man_text" || fail "subcommand $sub is not in the man page"
  sub_help=$("$orvi" "$sub" --help) || fail "orvi $sub --help failed"
  all_help+=$'\n'$sub_help
  for opt in $(options <<<"$sub_help"); do
    grep -q -- "$opt\b" <<<"$man_text" || fail "$sub's option $opt is not in the man page"
  done
done

for opt in $(options <<<"$help"); do
  grep -qE -- "(^|[^[:alnum:]-])$opt([^[:alnum:]-]|$)" <<<"$man_text" || fail "option $opt is not in the man page"
done
help_opts=$(options <<<"$all_help")
for opt in $(options <<<"$man_text" | grep -- '^--'); do
  grep -qx -- "$opt" <<<"$help_opts" || fail "the man page names $opt, which --help does not list"
done
echo "help_man_test: PASS ($(wc -w <<<"$help_opts") options, subcommands: ${subcommands:-none})"
