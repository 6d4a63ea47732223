#!/usr/bin/env bash
# The save of models of 0, 1,000, 1,001, 5,000 and 5,001 saved views, and of 2,000 saved views of
# 1024 x 1024 pictures, each beside a bookmark file of 5 bookmarks no saved view stands for, in the real
# window under a private Xvfb (bench_bookmark_save): one markdown table, each row in a process of its
# own. Makes the models first when they are missing.
#   bench/bookmark_save.sh [--bin FILE] [--data DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=$ROOT/build/release/bench/bench_bookmark_save
DATA=/tmp/bookmark-save-inputs
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) BIN=$2; shift 2 ;;
    --data) DATA=$2; shift 2 ;;
    *) echo "usage: $0 [--bin FILE] [--data DIR]" >&2; exit 2 ;;
  esac
done
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb NERIO_CRASH_NO_MESSAGE=1
XVFB=(xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp")
[ -f "$DATA/views-5001.dazo" ] && [ -f "$DATA/pictures-2000.dazo" ] || "${XVFB[@]}" "$BIN" make "$DATA" >/dev/null
echo "| views | save s | longest s the window did not answer | save | .bmk size | .bmk read back | the 5 bookmarks kept | reopen lists |"
echo "|---:|---:|---:|---|---:|---|---|---|"
for n in 0 1000 1001 5000 5001 pictures-2000; do
  "${XVFB[@]}" "$BIN" run "$DATA" "$n" 2>/dev/null | grep '^|' || echo "| $n | failed |"
done
