#!/usr/bin/env bash
# The resident size of the program while one action is repeated 1,000 times on the 4,000-part generated
# model, each action in a process of its own under a private Xvfb; one markdown table (bench_history).
# Makes the model first when it is missing.
#   bench/history_memory.sh [--bin FILE] [--runs N] [<model.dazo>] [-- action...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/release
BIN=$BUILD/bench/bench_history
RUNS=1000
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) BIN=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "usage: $0 [--bin FILE] [--runs N] [<model.dazo>] [-- action...]" >&2; exit 2 ;;
    *) MODEL=$1; shift ;;
  esac
done
if [ -z "${MODEL:-}" ]; then
  MODEL=$BUILD/bench-data/Parts4000.dazo
  [ -f "$MODEL" ] || { mkdir -p "$BUILD/bench-data"; "$BUILD/tools/dazo_make_samples" --large "$MODEL" --parts 4000; }
fi
ACTIONS=("$@")
[ ${#ACTIONS[@]} -gt 0 ] || ACTIONS=(transparency colour part-colour visibility notes view direction select move explode)

export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb NERIO_CRASH_NO_MESSAGE=1
echo "| action | RSS MB after 1 | 100 | 400 | $RUNS | undo steps kept |"
echo "|---|---|---|---|---|---|"
for action in "${ACTIONS[@]}"; do
  out=$(xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$BIN" "$MODEL" "$action" "$RUNS" 2>/dev/null) || true
  row="| $action"
  steps="-"
  for n in 1 100 400 "$RUNS"; do
    line=$(printf '%s\n' "$out" | awk -v n="$n" '$1 == n')
    if [ -n "$line" ]; then
      row="$row | $(printf '%s\n' "$line" | awk '{printf "%.0f", $2 / 1024}')"
      steps=$(printf '%s\n' "$line" | awk '{print $4}')
    else
      row="$row | failed"
    fi
  done
  echo "$row | $steps |"
done
