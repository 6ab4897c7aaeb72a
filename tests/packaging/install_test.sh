#!/usr/bin/env bash
# `cmake --install` into a scratch prefix gives a program that runs from any
# directory with its installed fonts, a valid desktop entry, AppStream
# metadata and man page, and the icon in every size.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d -t orvi-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "install_test: FAIL: $*"
  exit 1
}
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
orvi="$prefix/bin/orvi"
[ -x "$orvi" ] || fail "no $orvi"
share="$prefix/share"

# A headless run from a directory with no bgi in it: the fonts come from
# $prefix/share/orvi/bgi (without them graphics would not start, exit 1).
mkdir -p "$scratch/elsewhere/data" "$scratch/elsewhere/shots"
cd "$scratch/elsewhere" || fail "cd"
printf 'clave1\nclave1\n' | "$orvi" --set-password --data-dir data >/dev/null 2>&1 ||
  fail "--set-password failed"
printf 'clave1{Enter}{shot menu}{Esc}' >keys
"$orvi" --headless --keys keys --data-dir data --shots shots 2>err ||
  fail "the installed orvi's headless run failed: $(cat err)"
[ -s shots/menu.png ] || fail "no screenshot"
for f in "$share"/orvi/bgi/cp865-8x8.psf "$share"/orvi/bgi/rowmant.jhf; do
  [ -s "$f" ] || fail "no $f"
done

# The parts loaded only when used come from $prefix/libexec/orvi: the PDF printer
# module at the first PDF printout, the export and import program for
# `orvi export` and `orvi import`. A tutor added, printed, then exported.
libexec="$prefix/libexec/orvi"
[ -f "$libexec/orvi-pdf.so" ] || fail "no $libexec/orvi-pdf.so"
[ -x "$libexec/orvi-exchange" ] || fail "no $libexec/orvi-exchange"
printf 'printer = pdf\n' >>data/orvi.conf
printf 'clave1{Enter}{Enter}{Enter}{Enter}pera750615kl3{Enter}Eva{Up}{Enter}{Enter}{Esc}{Esc}' >add.keys
"$orvi" --headless --keys add.keys --data-dir data 2>err || fail "adding a tutor failed: $(cat err)"
# A PDF printout shows its file's path (one Enter), then "Archivo en impresion".
printf 'clave1{Enter}{Enter}{Enter}{Down}{Down}{Down}{Down}{Enter}{Right}{Enter}{Enter}{Enter}{Esc}{Esc}' \
  >print.keys
"$orvi" --headless --keys print.keys --data-dir data 2>err || fail "the PDF printout failed: $(cat err)"
ls data/impresiones/tutores-*.pdf >/dev/null 2>&1 || fail "no PDF printout: $(cat err)"
out=$("$orvi" export tutores --data-dir data 2>err) || fail "orvi export failed: $(cat err)"
grep -q '^PERA750615KL3,' <<<"$out" || fail "orvi export wrote no tutor: $out"
# The Spanish messages come from $prefix/share/locale, for orvi (from bin)
# and for orvi-exchange (from libexec/orvi).
[ -s "$share/locale/es/LC_MESSAGES/orvi.mo" ] || fail "no $share/locale/es/LC_MESSAGES/orvi.mo"
es=$(LC_ALL= LANG=C.UTF-8 LANGUAGE=es "$orvi" --headless 2>&1)
grep -q 'necesita --keys' <<<"$es" || fail "orvi in Spanish: $es"
es=$(LC_ALL= LANG=C.UTF-8 LANGUAGE=es "$orvi" export tutores --data-dir "$scratch/none" 2>&1)
grep -q 'no existe' <<<"$es" || fail "orvi-exchange in Spanish: $es"
# Without them, a PDF printout fails as a printer does, and export says why.
mv "$libexec" "$scratch/away"
rm -r data/impresiones
"$orvi" --headless --keys print.keys --data-dir data 2>err
rc=$?
[ "$rc" -eq 2 ] && grep -q 'the PDF printer cannot be loaded: orvi-pdf.so is not installed' err &&
  grep -q '^Runtime error 2 at printer\.$' err || fail "without the module: exit $rc, $(cat err)"
[ -z "$(ls -A data/impresiones 2>/dev/null)" ] || fail "a PDF without the module"
"$orvi" export tutores --data-dir data >out 2>err
rc=$?
[ "$rc" -eq 2 ] && [ ! -s out ] && grep -q 'orvi-exchange, which is not installed' err ||
  fail "export without orvi-exchange: exit $rc, $(cat err)"
mv "$scratch/away" "$libexec"

desktop="$share/applications/orvi.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
grep -qiE "error|warning" <<<"$out" && fail "desktop-file-validate: $out"
for key in Name Name\\[es\\] Comment Comment\\[es\\] "Categories=Office;Education;" \
  Terminal=false "Exec=orvi --user-data" Icon=orvi; do
  grep -q "^$key" "$desktop" || fail "orvi.desktop has no $key"
done

out=$(appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml 2>&1) ||
  fail "appstreamcli validate: $out"

out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/orvi.1.gz" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man --warnings: $out"

[ -s "$share/icons/hicolor/scalable/apps/orvi.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/orvi.png"
  got=$(identify -format '%wx%h' "$png" 2>/dev/null) || fail "no $png"
  [ "$got" = "${size}x${size}" ] || fail "$png is $got"
done
echo "install_test: PASS"
