#!/bin/bash
# The installer in a fresh Wine prefix: /S installs silently into Program
# Files with the Start-menu entry and the uninstaller registered; the
# installed orvi.exe runs a headless scenario whose screenshots are the
# Linux program's, keeping its data in %APPDATA%\ORVI with --user-data; the
# silent uninstall removes the program and keeps the data.
# Usage: installer_test.sh SETUP.EXE LINUX_ORVI SOURCE_DIR
set -euo pipefail
setup=$1 linux=$2 src=$3
tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wineboot -i >/dev/null 2>&1
wineserver -w

wine "$setup" /S
wineserver -w
dir="$WINEPREFIX/drive_c/Program Files/ORVI"
for f in orvi.exe orvi-exchange.exe orvi-pdf.dll orvi.ico desinstalar.exe bgi/rowmant.jhf bgi/cp865-8x8.psf; do
  [ -f "$dir/$f" ] || fail "not installed: $f"
done
entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ORVI.lnk"
[ -f "$entry" ] || fail "no Start-menu entry"
tr -d '\000' <"$entry" | grep -qa -- "--user-data" || fail "the entry does not start orvi.exe --user-data"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVI' /v UninstallString \
  2>/dev/null | grep -q 'desinstalar.exe' || fail "uninstaller not registered"

# The installed program on the desktop's data, against the Linux program.
mkdir -p "$tmp/linux/data" "$tmp/linux/shots" "$tmp/shots"
printf 'clave1\nclave1\n' | "$linux" --set-password --data-dir "$tmp/linux/data" >/dev/null
"$linux" --headless --data-dir "$tmp/linux/data" --keys "$src/docs/screens.keys" \
  --shots "$tmp/linux/shots" --today 2002-03-05
printf 'clave1\nclave1\n' | wine "C:\\Program Files\\ORVI\\orvi.exe" --user-data --set-password >/dev/null
wine "C:\\Program Files\\ORVI\\orvi.exe" --headless --user-data --keys "$src/docs/screens.keys" \
  --shots "$tmp/shots" --today 2002-03-05
data=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/ORVI)
for f in alumnos.dat mentor.dat tutor.dat asesor.dat orvi.conf impresora.txt; do
  [ -f "$data/$f" ] || fail "%APPDATA%\\ORVI has no $f"
done
for f in title.png menu.png; do
  cmp "$tmp/linux/shots/$f" "$tmp/shots/$f" || fail "$f differs from the Linux program's"
done

wine "C:\\Program Files\\ORVI\\desinstalar.exe" /S
wineserver -w
# The uninstaller runs from a copy of itself: give it the moment it takes.
for _ in $(seq 50); do [ -e "$dir" ] || break; sleep 0.2; done
[ ! -e "$dir" ] || fail "the program's folder is still there: $(ls -R "$dir")"
[ ! -e "$entry" ] || fail "the Start-menu entry is still there"
[ -f "$data/alumnos.dat" ] && [ -f "$data/orvi.conf" ] || fail "the uninstaller took the data"
echo "installer: installed, ran, uninstalled; data kept"
