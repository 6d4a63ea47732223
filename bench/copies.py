#!/usr/bin/env python3
"""Models of many copies of one small part, stacked (all at one spot) and spread (side by side), opened in
the real main window under a private Xvfb, with every part then selected (bench_whole_model run FILE copies).

  bench/copies.py [--build build/release] [--bin BENCH] [--before OTHER_BENCH] [--counts 5000,20000,249999]
                  [--box] [--jitter MM] [--limit SECONDS] [--memory MB]

The models are made by `dazo_make_samples --copies` into the build's bench-data/ when missing: a pin of
252 triangles over 258 points (with --box a box of 12 triangles over 24 points) placed N times (249,999 and the top assembly make the 250,000 models a read
may hold), 50 mm apart on a square grid or all at the origin (with --jitter, each stacked copy moved by a
pseudo-random amount of up to MM along each axis: near, not exactly, at one spot). Each model
runs in a process of its own per build (--before runs a second build's bench_whole_model, an earlier commit
built in a worktree of its own, say, in the same rounds). One row a model and build: the read (until the
window holds the model), the first frame, select every part and one frame after it, each with its time,
the longest the window's thread left its 50 ms ping unanswered, and the rise of the peak resident memory;
then the process's peak resident memory (wait4). A step still running past --limit seconds (120 by
default), or whose resident memory passes --memory MB (3072 by default), is stopped and shown as such.
"""
import argparse
import importlib.util
import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("viewer_vs_osgviewer", os.path.join(HERE, "viewer_vs_osgviewer.py"))
vvo = importlib.util.module_from_spec(spec)
spec.loader.exec_module(vvo)

STEPS = ["read", "first frame", "select every part", "one frame, all selected"]


def resident_mb(pid):
    try:
        for line in open(f"/proc/{pid}/status"):
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0


def run_one(bench, model, display, limit, memory_mb):
    env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8", QT_QPA_PLATFORM="xcb",
               NERIO_CRASH_NO_MESSAGE="1")
    started = time.monotonic()
    proc = subprocess.Popen([bench, "run", model, "copies"], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out = {"rows": {}, "stopped": None, "refused": False, "said": []}
    lines = []

    def read_stdout():
        for line in proc.stdout:
            lines.append(line)

    def read_stderr():
        for line in proc.stderr:
            if line.startswith(("critical:", "warning:", "information:")):
                out["said"].append(line.strip()[:200])

    readers = [threading.Thread(target=read_stdout, daemon=True), threading.Thread(target=read_stderr, daemon=True)]
    for t in readers:
        t.start()
    peak_seen = 0
    while True:
        # wait4, not poll: the process's peak resident memory comes with its end.
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        time.sleep(0.2)
        peak_seen = max(peak_seen, resident_mb(proc.pid))
        if time.monotonic() - started > limit:
            out["stopped"] = f"> {limit} s"
        elif peak_seen > memory_mb:
            out["stopped"] = f"> {memory_mb} MB"
        if out["stopped"]:
            proc.kill()
            _, status, usage = os.wait4(proc.pid, 0)
            break
    proc.returncode = status
    for t in readers:
        t.join(timeout=5)
    out["elapsed"] = time.monotonic() - started
    out["maxrss"] = usage.ru_maxrss / 1024
    for line in lines:
        f = line.rstrip("\n").split("\t")
        if len(f) == 6 and f[0] == "row":
            out["rows"][f[1]] = (float(f[2]), int(f[3]) / 1024, float(f[5]))
        elif f[0] == "refused":
            out["refused"] = True
    return out


def cell(rows, step):
    if step not in rows:
        return "-"
    seconds, peak, freeze = rows[step]
    return f"{seconds:.2f} s, {freeze:.2f} s, {peak:.0f} MB"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "release"))
    parser.add_argument("--bin", help="bench_whole_model to run (the build's by default)")
    parser.add_argument("--before", help="a second build's bench_whole_model, run in the same rounds")
    parser.add_argument("--counts", default="5000,20000,249999")
    parser.add_argument("--box", action="store_true", help="copies of a box of 12 triangles over 24 points instead")
    parser.add_argument("--jitter", type=float, default=0.0,
                        help="stacked copies each moved by up to this many mm along each axis")
    parser.add_argument("--limit", type=int, default=120)
    parser.add_argument("--memory", type=int, default=3072)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    benches = []
    if args.before:
        benches.append(("before", os.path.abspath(args.before)))
    benches.append(("after" if args.before else "this", os.path.abspath(args.bin or os.path.join(build, "bench", "bench_whole_model"))))

    data = os.path.join(build, "bench-data")
    os.makedirs(data, exist_ok=True)
    models = []
    for count in [int(c) for c in args.counts.split(",")]:
        for kind in ("stacked", "spread"):
            near = kind == "stacked" and args.jitter > 0
            name = f"{'Boxes' if args.box else 'Copies'}{count}-{kind}" + (f"-jitter{args.jitter:g}" if near else "")
            path = os.path.join(data, name + ".dazo")
            if near:
                kind = f"stacked, ±{args.jitter:g} mm"
            if not os.path.exists(path):
                cmd = [os.path.join(build, "tools", "dazo_make_samples"), "--copies", path, "--count", str(count)]
                cmd += ["--stacked"] if kind.startswith("stacked") else []
                cmd += ["--jitter", f"{args.jitter:g}"] if near else []
                subprocess.run(cmd + (["--box"] if args.box else []), check=True)
            models.append((count, kind, path))

    xvfb, display = vvo.start_xvfb()
    try:
        print("| copies | placed | file (kB) | build | read (time, longest freeze, peak rise) | first frame | "
              "select every part | one frame, all selected | process peak (MB) | said |")
        print("|---:|---|---:|---|---|---|---|---|---:|---|")
        for count, kind, path in models:
            for name, bench in benches:
                r = run_one(bench, path, display, args.limit, args.memory)
                note = r["stopped"] or ("refused" if r["refused"] else "")
                said = "; ".join(r["said"])[:160]
                print(f"| {count:,} | {kind} | {os.path.getsize(path) / 1024:.0f} | {name} | {cell(r['rows'], 'read')} | "
                      f"{cell(r['rows'], 'first frame')} | {cell(r['rows'], 'select every part')} | "
                      f"{cell(r['rows'], 'one frame, all selected')} | {r['maxrss']:.0f} | {note} {said} |", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
    load = os.getloadavg()[0]
    print(f"\nLoad average now {load:.1f} on {os.cpu_count()} cores.")


if __name__ == "__main__":
    sys.exit(main())
