#!/usr/bin/env bash
# Makes the costly small inputs and runs each under /usr/bin/time -v; prints one table of input,
# its size, the wall time and the peak memory. A step still running after the limit is stopped and
# shown as such.
#   bench/costly_inputs.sh [--bin build/release/bench/bench_costly_inputs] [--dir /tmp/costly] [--limit 300]
#                          [--only TEXT]   (only the rows whose input names TEXT)
#                          [--memory MB]   (a step whose resident memory passes it is stopped; default 4096)
#                          [--fields]      (instead: the worst input of every field, bench/costly_fields.cpp)
#                          [--as BYTES]    (every step under that address-space limit, prlimit --as)
#                          [--runs]        (only the texts made one long run, which take seconds to make)
set -euo pipefail
BIN=build/release/bench/bench_costly_inputs
DIR=/tmp/costly-inputs
LIMIT=300
ONLY=
MEMORY=4096
FIELDS=
AS_LIMIT=
RUNS=
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) BIN=$2; shift 2 ;;
    --dir) DIR=$2; shift 2 ;;
    --limit) LIMIT=$2; shift 2 ;;
    --only) ONLY=$2; shift 2 ;;
    --memory) MEMORY=$2; shift 2 ;;
    --fields) FIELDS=1; shift ;;
    --as) AS_LIMIT=$2; shift 2 ;;
    --runs) RUNS=1; shift ;;
    *) echo "usage: $0 [--bin FILE] [--dir DIR] [--limit SECONDS] [--only TEXT] [--memory MB] [--fields] [--as BYTES] [--runs]" >&2; exit 2 ;;
  esac
done
mkdir -p "$DIR"
if [ -n "$FIELDS" ]; then
  [ -f "$DIR/fields/fields.tsv" ] || "$BIN" fields "$DIR/fields"
elif [ ! -f "$DIR/instance-zeros-1400m.dazo" ]; then
  "$BIN" runs "$DIR"
fi
[ -n "$FIELDS$RUNS" ] || { [ -f "$DIR/bom.json" ] && [ -f "$DIR/views60-1bit.dazo" ] && [ -f "$DIR/picture-size.bmk" ] && [ -f "$DIR/alias3000.dazo" ] &&
  [ -f "$DIR/host30-bmp.json" ] && [ -f "$DIR/property-1g.dazo" ] && [ -f "$DIR/note-250m.dazo" ] &&
  [ -f "$DIR/documents-5x256m.dazo" ] && [ -f "$DIR/views100-surplus.dazo" ] && [ -f "$DIR/bmk-bound.bmk" ] &&
  [ -f "$DIR/bmk-entities.bmk" ] && [ -f "$DIR/host-notes-128m.json" ] || "$BIN" make "$DIR"; }
# The steps stop themselves at the limits, so that their peak is still reported; the timeout is a backstop.
export NERIO_BENCH_RSS_LIMIT_MB=$MEMORY NERIO_BENCH_TIME_LIMIT_S=$LIMIT

# The server picks a free display itself (-displayfd): a number picked here could be another run's.
FIFO=$(mktemp -u /tmp/costly-xvfb-XXXXXX)
mkfifo "$FIFO"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$FIFO" >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true; rm -f "$FIFO"' EXIT
read -r -t 30 DISPLAY_NUMBER <"$FIFO"
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb DISPLAY=":$DISPLAY_NUMBER"

WRAP=()
[ -n "$AS_LIMIT" ] && WRAP=(prlimit --as="$AS_LIMIT" --)
[ -n "$FIELDS" ] || printf '| %-34s | %9s | %9s | %10s | %s\n' input bytes "wall (s)" "peak (MB)" result
run() {
  local label=$1 input=$2; shift 2
  [[ "$label" == *"$ONLY"* ]] || return 0
  local log; log=$(mktemp)
  local out status=0
  out=$(timeout $((LIMIT + 30)) /usr/bin/time -v "${WRAP[@]}" "$@" 2>"$log.all") || status=$?
  # The figures of time -v close the log; what the step logged before them may be hundreds of MB.
  tail -n 40 "$log.all" >"$log"
  rm -f "$log.all"
  local wall peak
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log" | awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
  peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$log")
  [ $status -eq 124 ] && { out="stopped after ${LIMIT} s"; wall=">$LIMIT"; peak="${peak:-?}"; }
  [[ "$out" == *"stopped after"* ]] && wall=">$LIMIT"
  [[ "$out" == *"stopped at the memory limit"* ]] && peak=">$MEMORY"
  local signal; signal=$(awk '/Command terminated by signal/ {print $NF}' "$log")
  [ -n "$signal" ] && out="crashed: signal $signal"
  printf '| %-34s | %9s | %9s | %10s | %s\n' "$label" "$(du -cb $input | tail -1 | cut -f1)" "${wall:-?}" "${peak:-?}" \
    "$(echo "$out" | tail -1 | sed "s|$DIR/||g")"
  rm -f "$log"
}
if [ -n "$FIELDS" ]; then
  # One row a field: the field, its worst input, then as above.
  printf '| %-60s | %-40s | %9s | %9s | %10s | %s\n' field "worst input" bytes "wall (s)" "peak (MB)" result
  while IFS=$'\t' read -r field worst input mode args; do
    IFS=$'\t' read -r -a rest <<<"$args"
    line=$(run "$field" "$input" "$BIN" "$mode" "${rest[@]}" </dev/null) || true
    [ -n "$line" ] && printf '| %-60s | %-40s | %s\n' "$field" "$worst" "${line#| * | }"
  done <"$DIR/fields/fields.tsv"
  echo
  echo "Fields not run (nothing in them can grow):"
  sed 's/^/- /' "$DIR/fields/fields-not-run.txt"
  exit 0
fi
run "a view's Center of 30M commas" "$DIR/view-center-30m.dazo" "$BIN" window "$DIR/view-center-30m.dazo"
run "a view's Center of 120M commas" "$DIR/view-center-120m.dazo" "$BIN" window "$DIR/view-center-120m.dazo"
run "host view, Center of 30M commas" "$DIR/host-view-center-30m.json" "$BIN" window "$DIR/sample.dazo" "$DIR/host-view-center-30m.json"
run "a plane's normal of 30M blanks" "$DIR/geometry-normal-30m.dazo" "$BIN" window "$DIR/geometry-normal-30m.dazo"
run "a plane's normal of 250M blanks" "$DIR/geometry-normal-250m.dazo" "$BIN" window "$DIR/geometry-normal-250m.dazo"
run "a defPlane of 30M blanks" "$DIR/pmi-defplane-30m.dazo" "$BIN" window "$DIR/pmi-defplane-30m.dazo"
run "a defPlane of 250M blanks" "$DIR/pmi-defplane-250m.dazo" "$BIN" window "$DIR/pmi-defplane-250m.dazo"
run "instance member of 1.4 GB zeros" "$DIR/instance-zeros-1400m.dazo" "$BIN" window "$DIR/instance-zeros-1400m.dazo"
[ -z "$RUNS" ] || exit 0
run "sub-assemblies 30 wide, 4 deep" "$DIR/fanout/*.dazo" "$BIN" read "$DIR/fanout/l0.dazo"
run "bill of materials, 20,000 uses" "$DIR/bom.json $DIR/part.dazo" "$BIN" bom "$DIR/bom.json"
run "60 views, pictures claim 4096^2" "$DIR/views60-claims.dazo" "$BIN" window "$DIR/views60-claims.dazo"
run "60 views, 4096^2 16-bit pictures" "$DIR/views60-16bit.dazo" "$BIN" window "$DIR/views60-16bit.dazo"
run "60 views, 724^2 16-bit pictures" "$DIR/views60-16bit-724.dazo" "$BIN" window "$DIR/views60-16bit-724.dazo"
run "60 views, 4096^2 1-bit pictures" "$DIR/views60-1bit.dazo" "$BIN" window "$DIR/views60-1bit.dazo"
run "1,000 views" "$DIR/views1000.dazo" "$BIN" window "$DIR/views1000.dazo"
run "4,000 views" "$DIR/views4000.dazo" "$BIN" window "$DIR/views4000.dazo"
run "500 notes from a host" "$DIR/notes500.json" "$BIN" window "$DIR/part.dazo" "$DIR/notes500.json"
run "2,000 notes from a host" "$DIR/notes2000.json" "$BIN" window "$DIR/part.dazo" "$DIR/notes2000.json"
run "bookmark \"30000 30000 1 1x\"" "$DIR/picture-size.bmk" "$BIN" bookmarks "$DIR/picture-size.bmk"
# A one-part model with a bookmark file beside it, opened in the window (its floor: the row "1 part, no views").
run "bookmarks: 50 with thumbnails" "$DIR/bmk-50.bmk" "$BIN" window "$DIR/bmk-50.dazo"
run "bookmarks: 1,000 with thumbnails" "$DIR/bmk-bound.bmk" "$BIN" window "$DIR/bmk-bound.dazo"
run "bookmarks: a million" "$DIR/bmk-million.bmk" "$BIN" window "$DIR/bmk-million.dazo"
run "bookmarks: a name of 40 MiB" "$DIR/bmk-name-40m.bmk" "$BIN" window "$DIR/bmk-name-40m.dazo"
run "bookmarks: a thumbnail of 40 MB" "$DIR/bmk-thumbnail-40m.bmk" "$BIN" window "$DIR/bmk-thumbnail-40m.dazo"
run "bookmarks: 200,000 levels deep" "$DIR/bmk-nested.bmk" "$BIN" window "$DIR/bmk-nested.dazo"
run "bookmarks: a million attributes" "$DIR/bmk-attributes.bmk" "$BIN" window "$DIR/bmk-attributes.dazo"
run "bookmarks: a million entity refs" "$DIR/bmk-entities.bmk" "$BIN" window "$DIR/bmk-entities.dazo"
run "1 MiB member named 1,000 times" "$DIR/alias1000.dazo" "$BIN" window "$DIR/alias1000.dazo"
run "1 MiB member named 3,000 times" "$DIR/alias3000.dazo" "$BIN" window "$DIR/alias3000.dazo"
run "named 300 times, saved and closed" "$DIR/alias300.dazo" "$BIN" keep "$DIR/alias300.dazo" "$DIR/alias300-saved.dazo"
run "1 part, no views (the window's floor)" "$DIR/part.dazo" "$BIN" window "$DIR/part.dazo"
run "60 views, 16384^2 top-down BMPs" "$DIR/views60-topdown-bmp.dazo" "$BIN" window "$DIR/views60-topdown-bmp.dazo"
run "60 views, icons around 4096^2 PNGs" "$DIR/views60-icon-png.dazo" "$BIN" window "$DIR/views60-icon-png.dazo"
run "1 view, gzip SVG of 600 MB comment" "$DIR/views1-gzip-svg.dazo" "$BIN" window "$DIR/views1-gzip-svg.dazo"
run "60 views, progressive JPEGs" "$DIR/views60-jpeg.dazo" "$BIN" window "$DIR/views60-jpeg.dazo"
run "30 top-down BMPs from a host" "$DIR/host30-bmp.json" "$BIN" window "$DIR/part.dazo" "$DIR/host30-bmp.json"
run "note of 1 GiB of spaces" "$DIR/note-1g.dazo" "$BIN" window "$DIR/note-1g.dazo"
run "note of 400 MiB of spaces" "$DIR/note-400m.dazo" "$BIN" window "$DIR/note-400m.dazo"
run "note of 250 MiB of spaces" "$DIR/note-250m.dazo" "$BIN" window "$DIR/note-250m.dazo"
run "property of 1 GiB of spaces" "$DIR/property-1g.dazo" "$BIN" window "$DIR/property-1g.dazo"
run "1 view, PNG of 100 zTXt of 7.9 MB" "$DIR/views1-ztxt.dazo" "$BIN" window "$DIR/views1-ztxt.dazo"
run "1 view, PNG of 100 iTXt of 7.9 MB" "$DIR/views1-itxt.dazo" "$BIN" window "$DIR/views1-itxt.dazo"
run "3 zTXt PNG views from a host" "$DIR/host3-ztxt.json" "$BIN" window "$DIR/part.dazo" "$DIR/host3-ztxt.json"
run "100 views, PNG data inflating 256 MiB" "$DIR/views100-surplus.dazo" "$BIN" window "$DIR/views100-surplus.dazo"
run "view list of 1,000,000 {}" "$DIR/views-1m-empty.dazo" "$BIN" window "$DIR/views-1m-empty.dazo"
run "view list of 10,000,000 {}" "$DIR/views-10m-empty.dazo" "$BIN" window "$DIR/views-10m-empty.dazo"
run "20,000 views with thumbnails" "$DIR/views20000.dazo" "$BIN" window "$DIR/views20000.dazo"
run "10,000,000 empty notes" "$DIR/notes-10m-empty.dazo" "$BIN" window "$DIR/notes-10m-empty.dazo"
run "10,000,000 empty measures" "$DIR/measures-10m-empty.dazo" "$BIN" window "$DIR/measures-10m-empty.dazo"
run "10,000,000 empty sections" "$DIR/sections-10m-empty.dazo" "$BIN" window "$DIR/sections-10m-empty.dazo"
run "10,000,000 empty animations" "$DIR/animations-10m-empty.dazo" "$BIN" window "$DIR/animations-10m-empty.dazo"
run "10,000,000 visibility keys" "$DIR/keys-10m.dazo" "$BIN" window "$DIR/keys-10m.dazo"
run "100,000 empty views from a host" "$DIR/host-views-100k-empty.json" "$BIN" window "$DIR/part.dazo" "$DIR/host-views-100k-empty.json"
run "1,000,000 empty notes from a host" "$DIR/host-notes-1m-empty.json" "$BIN" window "$DIR/part.dazo" "$DIR/host-notes-1m-empty.json"
run "note document of 255M [" "$DIR/note-nest-255m.dazo" "$BIN" window "$DIR/note-nest-255m.dazo"
run "view list of 128M zeros" "$DIR/view-zeros-128m.dazo" "$BIN" window "$DIR/view-zeros-128m.dazo"
run "measure document of 53M {\"a\":" "$DIR/measure-keys-53m.dazo" "$BIN" window "$DIR/measure-keys-53m.dazo"
run "one note of 8 MiB of text" "$DIR/note-text-8m.dazo" "$BIN" window "$DIR/note-text-8m.dazo"
run "one note of 64 MiB of text" "$DIR/note-text-64m.dazo" "$BIN" window "$DIR/note-text-64m.dazo"
run "one view of 250,000 models" "$DIR/view-250k-models.dazo" "$BIN" window "$DIR/view-250k-models.dazo"
run "128 MiB of empty views from a host" "$DIR/host-views-128m.json" "$BIN" window "$DIR/part.dazo" "$DIR/host-views-128m.json"
run "128 MiB of empty notes from a host" "$DIR/host-notes-128m.json" "$BIN" window "$DIR/part.dazo" "$DIR/host-notes-128m.json"
run "five documents of 256 MiB" "$DIR/documents-5x256m.dazo" "$BIN" window "$DIR/documents-5x256m.dazo"
# Under an address-space limit of 4 GB: running out of memory must refuse a document, never end the program.
AS="prlimit --as=4000000000 --"
run "128M zeros, 4 GB address space" "$DIR/view-zeros-128m.dazo" $AS "$BIN" window "$DIR/view-zeros-128m.dazo"
run "255M [, 4 GB address space" "$DIR/note-nest-255m.dazo" $AS "$BIN" window "$DIR/note-nest-255m.dazo"
run "10M empty notes, 4 GB address space" "$DIR/notes-10m-empty.dazo" $AS "$BIN" window "$DIR/notes-10m-empty.dazo"

# Long names the window shows and pictures it decodes (made by "make-shown").
[ -f "$DIR/part-name-200m.dazo" ] && [ -f "$DIR/views5000-1024.dazo" ] || "$BIN" make-shown "$DIR" >/dev/null
run "a part named with 64M characters" "$DIR/part-name-64m.dazo" "$BIN" window "$DIR/part-name-64m.dazo"
run "a part named with 200M characters" "$DIR/part-name-200m.dazo" "$BIN" window "$DIR/part-name-200m.dazo"
run "a saved view named with 100M chars" "$DIR/view-name-100m.dazo" "$BIN" window "$DIR/view-name-100m.dazo"
run "a note named with 100M characters" "$DIR/note-name-100m.dazo" "$BIN" window "$DIR/note-name-100m.dazo"
run "2,000 views, 4 kB 1024^2 PNGs" "$DIR/views2000-1024.dazo" "$BIN" window "$DIR/views2000-1024.dazo"
run "5,000 views, 4 kB 1024^2 PNGs" "$DIR/views5000-1024.dazo" "$BIN" window "$DIR/views5000-1024.dazo"
run "200M-character part, 4 GB address space" "$DIR/part-name-200m.dazo" $AS "$BIN" window "$DIR/part-name-200m.dazo"
run "100M-character view, 4 GB address space" "$DIR/view-name-100m.dazo" $AS "$BIN" window "$DIR/view-name-100m.dazo"
run "100M-character note, 4 GB address space" "$DIR/note-name-100m.dazo" $AS "$BIN" window "$DIR/note-name-100m.dazo"
run "5,000 1024^2 PNGs, 4 GB address space" "$DIR/views5000-1024.dazo" $AS "$BIN" window "$DIR/views5000-1024.dazo"
