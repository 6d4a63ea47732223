#!/usr/bin/env bash
# The whole-model actions at two sizes under a private Xvfb, one markdown table (bench_whole_model).
# Makes the generated models first when they are missing (1,000 and 4,000 parts by default).
#   bench/whole_model.sh [--bin FILE] [--limit SECONDS] [<model.dazo> <model four times larger.dazo>]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/release
BIN=$BUILD/bench/bench_whole_model
LIMIT=3600
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) BIN=$2; shift 2 ;;
    --limit) LIMIT=$2; shift 2 ;;
    -*) echo "usage: $0 [--bin FILE] [--limit SECONDS] [<model.dazo> <model four times larger.dazo>]" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -eq 2 ]; then
  SMALL=$1 LARGE=$2
else
  SMALL=$BUILD/bench-data/Parts1000.dazo LARGE=$BUILD/bench-data/Parts4000.dazo
  for parts in 1000 4000; do
    model=$BUILD/bench-data/Parts$parts.dazo
    [ -f "$model" ] || { mkdir -p "$BUILD/bench-data"; "$BUILD/tools/dazo_make_samples" --large "$model" --parts $parts; }
  done
fi

export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb NERIO_CRASH_NO_MESSAGE=1
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$BIN" table --limit "$LIMIT" "$SMALL" "$LARGE"
