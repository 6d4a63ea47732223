#!/usr/bin/env bash
# The table of a part of 3 cm at the origin and at eastings of 5.2e6, 1e7 and 3.95e7: a scripted mouse
# sequence (home, orbit, zoom in close, eight close orbits, a pan, fit) with the share of the view
# unlike the origin's picture at each step, the click selection, the points picked and measured close up
# against the origin's plus the placement, a section through the part, and the interference marks of
# two overlapping parts. It runs the test test_far_placement under a private Xvfb and prints what it
# wrote; the test's own verdicts follow the table.
#   bench/far_placement.sh [--bin TEST_BINARY] [--shots DIR] [--merge]
# --bin points at another build's test_far_placement (a worktree of an earlier commit with this test
# copied in, say); --shots keeps every picture there. --merge gives instead the table of a bolt of
# 3.1 cm and an assembly merged in the main window (all, or two far parts), saved and opened again
# (test_merge_window, FarMerge): the saved points, read as the format says, and those shown after the
# open, against the source's worked out in doubles.
set -uo pipefail
cd "$(dirname "$0")/.."
BIN=""
SHOTS=""
MERGE=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) BIN="$2"; shift 2 ;;
    --shots) SHOTS="$2"; shift 2 ;;
    --merge) MERGE=1; shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$BIN" ]; then
  if [ -n "$MERGE" ]; then BIN=build/release/tests/test_merge_window; else BIN=build/release/tests/test_far_placement; fi
fi
[ -x "$BIN" ] || { echo "no test binary at $BIN (build $(basename "$BIN"))" >&2; exit 2; }

export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb NERIO_CRASH_NO_MESSAGE=1 LP_NUM_THREADS=1
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/nerio-runtime-XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
FIFO=$(mktemp -u /tmp/nerio-xvfb-XXXXXX)
mkfifo "$FIFO"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$FIFO" >/dev/null 2>&1 &
XVFB_PID=$!
TABLE=$(mktemp /tmp/nerio-far-table-XXXXXX)
trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -f "$FIFO" "$TABLE"' EXIT
read -r -t 30 DISPLAY_NUMBER <"$FIFO"
export DISPLAY=":$DISPLAY_NUMBER"
[ -n "$SHOTS" ] && mkdir -p "$SHOTS" && export NERIO_KEEP_SHOTS="$SHOTS"

if [ -n "$MERGE" ]; then
  NERIO_FAR_TABLE="$TABLE" "$BIN" --gtest_brief=1 --gtest_filter='FarMerge.*' >/tmp/nerio-far-run.log 2>&1
  STATUS=$?
  cat "$TABLE"
  echo
  grep -E '^\[  (FAILED|PASSED) |Failure|Expected|Which is|off the|unlike' /tmp/nerio-far-run.log | head -60
  exit $STATUS
fi
NERIO_FAR_TABLE="$TABLE" "$BIN" --gtest_brief=1 >/tmp/nerio-far-run.log 2>&1
STATUS=$?
echo "| placement | step | figure |"
echo "|---|---|---|"
grep -v '^| step' "$TABLE"
echo
grep -E '^\[  (FAILED|PASSED) |Failure|Expected|Which is|unlike|off the|selected|took' /tmp/nerio-far-run.log | head -60
exit $STATUS
