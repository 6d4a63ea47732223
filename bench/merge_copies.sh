#!/usr/bin/env bash
# Merge all of models made of many copies of one part, in the real main window under a private Xvfb:
# 2,000 and 10,000 copies of a part of 4,096 points side by side and 249,999 copies of a part of 256
# points (made by bench_merge_copies into --dir when missing). One process a model; one markdown table:
# the time until the window had the merged model or refused it, the rise of the peak resident size,
# and what came of it.
#   bench/merge_copies.sh [--bin BENCH_BINARY] [--dir DIR] [--limit SECONDS] [--memory MB]
# --bin points at another build's bench_merge_copies (an earlier commit's, say); a step past --limit
# seconds (600) or --memory MB of resident memory (8192) is stopped and shown as such.
set -uo pipefail
cd "$(dirname "$0")/.."
BIN=build/release/bench/bench_merge_copies
DIR=build/release/bench-data/copies
LIMIT=600
MEMORY=8192
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) BIN="$2"; shift 2 ;;
    --dir) DIR="$2"; shift 2 ;;
    --limit) LIMIT="$2"; shift 2 ;;
    --memory) MEMORY="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$BIN" ] || { echo "no bench binary at $BIN (build bench_merge_copies)" >&2; exit 2; }
mkdir -p "$DIR"
[ -f "$DIR/copies_249999.dazo" ] || "$BIN" make "$DIR" >/dev/null || exit 1

export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb NERIO_CRASH_NO_MESSAGE=1 LP_NUM_THREADS=1
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/nerio-runtime-XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
FIFO=$(mktemp -u /tmp/nerio-xvfb-XXXXXX)
mkfifo "$FIFO"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$FIFO" >/dev/null 2>&1 &
XVFB_PID=$!
OUT=$(mktemp /tmp/nerio-merge-copies-XXXXXX)
trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -f "$FIFO" "$OUT"' EXIT
read -r -t 30 DISPLAY_NUMBER <"$FIFO"
export DISPLAY=":$DISPLAY_NUMBER"

echo "| model | file | copies | merge all: time (s) | peak rise (MB) | outcome |"
echo "|---|---|---|---|---|---|"
for FILE in "$DIR"/copies_2000.dazo "$DIR"/copies_10000.dazo "$DIR"/copies_249999.dazo; do
  NAME=$(basename "$FILE" .dazo)
  SIZE=$(( $(stat -c %s "$FILE") / 1024 ))
  "$BIN" run "$FILE" >"$OUT" 2>/dev/null &
  PID=$!
  START=$SECONDS
  STOPPED=""
  PEAK=0
  while kill -0 "$PID" 2>/dev/null; do
    RSS=$(awk '/^VmRSS:/{print int($2/1024)}' "/proc/$PID/status" 2>/dev/null || echo 0)
    [ "${RSS:-0}" -gt "$PEAK" ] && PEAK=$RSS
    if [ "${RSS:-0}" -gt "$MEMORY" ]; then STOPPED="stopped past $MEMORY MB resident"; kill "$PID"; break; fi
    if [ $((SECONDS - START)) -gt "$LIMIT" ]; then STOPPED="stopped after $LIMIT s"; kill "$PID"; break; fi
    sleep 0.2
  done
  wait "$PID" 2>/dev/null
  if [ -n "$STOPPED" ]; then
    echo "| $NAME | $SIZE kB | | > $((SECONDS - START)) | > $PEAK | $STOPPED |"
  elif read -r COPIES TIME RISE OUTCOME <"$OUT"; then
    echo "| $NAME | $SIZE kB | $COPIES | $TIME | $((RISE / 1024)) | $OUTCOME |"
  else
    echo "| $NAME | $SIZE kB | | | | failed |"
  fi
done
