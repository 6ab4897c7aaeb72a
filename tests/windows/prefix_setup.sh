#!/bin/sh
# A fresh Wine prefix for the tests under Wine, made headless (no display
# needed), and a wine server that stays up between the tests' runs.
# Usage: prefix_setup.sh PREFIX
set -eu
prefix=$1
# A server left from an earlier run on this prefix goes first.
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p30 </dev/null >/dev/null 2>&1
