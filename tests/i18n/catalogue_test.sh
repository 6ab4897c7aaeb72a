#!/usr/bin/env bash
# Every message the command line translates (each literal given to tr() or
# trn() in src/) has a non-empty Spanish translation, every plural form
# included, in the merged catalogue the build installs; and that catalogue
# compiles without a format mismatch (msgfmt --check).
# Usage: catalogue_test.sh SOURCE_DIR MERGED_PO
set -uo pipefail
src=${1:?usage: catalogue_test.sh SOURCE_DIR MERGED_PO}
po=${2:?usage: catalogue_test.sh SOURCE_DIR MERGED_PO}
fail() {
  echo "catalogue_test: FAIL: $*"
  exit 1
}
tmp=$(mktemp -d) || fail "mktemp"
trap 'rm -rf "$tmp"' EXIT
[ -s "$po" ] || fail "no merged catalogue at $po"
msgfmt --check -o /dev/null "$po" 2>"$tmp/msgfmt" || fail "msgfmt --check: $(cat "$tmp/msgfmt")"

(cd "$src" && find src -name '*.cc' -o -name '*.h' | LC_ALL=C sort) >"$tmp/files"
(cd "$src" && xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=tr \
  --keyword=trn:1,2 --no-location --omit-header -o "$tmp/src.pot" -f "$tmp/files") ||
  fail "xgettext"
[ -s "$tmp/src.pot" ] || fail "xgettext found no tr() or trn() message in src/"
count=$(grep -c '^msgid "' "$tmp/src.pot")

# The source's messages the catalogue lacks or leaves untranslated (msgcmp
# counts an empty or fuzzy translation as missing).
if ! msgcmp "$po" "$tmp/src.pot" 2>"$tmp/msgcmp"; then
  cat "$tmp/msgcmp"
  fail "messages of src/ without a Spanish translation (above)"
fi
# msgcmp takes a plural entry with one empty form as translated: every
# msgstr and msgstr[N] of the catalogue (the header aside) holds text.
empty=$(python3 - "$po" <<'PY'
import re, sys
entries, cur, key = [], None, None
for line in open(sys.argv[1], encoding="utf-8"):
    line = line.strip()
    m = re.match(r'^(msgid|msgid_plural|msgstr(?:\[\d+\])?) "(.*)"$', line)
    if m:
        if m.group(1) == "msgid":
            cur = {}
            entries.append(cur)
        key = m.group(1)
        cur[key] = m.group(2)
    elif line.startswith('"') and cur is not None:
        cur[key] += line[1:-1]
    elif not line.startswith("#~"):
        key = key if line.startswith('"') else None
for e in entries:
    if e.get("msgid") == "":
        continue
    for k, v in e.items():
        if k.startswith("msgstr") and v == "":
            print(e["msgid"])
            break
PY
)
[ -z "$empty" ] || fail "messages with an empty translation: $empty"
echo "catalogue_test: PASS ($count messages of src/, all translated)"
