#!/usr/bin/env bash
# `cpack -G DEB` makes orvi_VERSION_amd64.deb: dependencies computed from the
# binary, the installed files under /usr, and no lintian error.
# Usage: deb_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$(cd "${1:?usage: deb_test.sh BUILD_DIR VERSION}" && pwd)
version=${2:?usage: deb_test.sh BUILD_DIR VERSION}
scratch=$(mktemp -d -t orvi-deb-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "deb_test: FAIL: $*"
  exit 1
}
(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) ||
  fail "cpack: $(cat "$scratch/cpack.log")"
deb="$scratch/orvi_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch")"

depends=$(dpkg-deb -f "$deb" Depends)
# The PDF printer module and the export and import program count too.
for lib in libc6 libsdl2-2.0-0 libsodium23 libpng16-16 libpango-1.0-0 libcairo2 libxlsxwriter4 \
  libzip4 libxml2; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/orvi ./usr/share/orvi/bgi/cp865-8x8.psf ./usr/share/applications/orvi.desktop \
  ./usr/share/icons/hicolor/scalable/apps/orvi.svg ./usr/share/icons/hicolor/48x48/apps/orvi.png \
  ./usr/share/man/man1/orvi.1.gz ./usr/share/man/es/man1/orvi.1.gz \
  ./usr/share/locale/es/LC_MESSAGES/orvi.mo ./usr/share/doc/orvi/copyright ./usr/share/doc/orvi/changelog.gz \
  ./usr/libexec/orvi/orvi-pdf.so ./usr/libexec/orvi/orvi-exchange; do
  grep -qx -- "$f" <<<"$files" || fail "the package lacks $f"
done
grep -q '^./usr/share/metainfo/.*\.metainfo\.xml$' <<<"$files" || fail "the package lacks its metainfo"

# lintian keeps caches in TMPDIR: the scratch directory, which goes.
TMPDIR=$scratch lintian --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
rc=$?
out=$(grep -v 'running with root privileges' "$scratch/lintian.log")
grep -q '^E:' <<<"$out" && fail "lintian: $out"
# Built with the distribution's hardening flags: no note of any kind on it.
grep -q 'hardening-' <<<"$out" && fail "lintian on hardening: $(grep 'hardening-' <<<"$out")"
[ "$rc" -eq 0 ] || fail "lintian ended with $rc: $out"
echo "deb_test: PASS${out:+ (lintian: $(grep -c . <<<"$out") warnings)}"
