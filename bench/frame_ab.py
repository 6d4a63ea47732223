#!/usr/bin/env python3
"""The still frame of two builds of the viewer on the large model, side by side, under a private Xvfb.

Each round runs build A and build B (and osgviewer drawing the same geometry with back faces culled,
with --osgviewer), one after the other, the order mirrored from round to round (A B osg, osg B A, ...)
so that a change of the machine's load hits both builds alike. Every program draws frame after frame
(NERIO_FRAME_STATS=continuous for the viewer) and its frame is the median time between frames once
the model shows, beside the processor time of all its threads a frame over the same frames (which
moves less with the machine's load). The table gives each program's medians over the rounds, the
median and range of the per-round ratios, and in how many rounds B took longer than A.

  bench/frame_ab.py --a OLD/bin/Nerio3d --b NEW/bin/Nerio3d [--build build/release] [--rounds 15]
      [--frames 15] [--cpus 4-7] [--raster-threads 4] [--osgviewer] [--model FILE]

--cpus pins every process (Xvfb included) to those cores (taskset), --raster-threads gives every
program the software rasteriser's LP_NUM_THREADS. The viewer's first camera, field of view and view
size are taken from build A's first run, as bench/viewer_vs_osgviewer.py does for osgviewer.
"""
import argparse
import importlib.util
import os
import selectors
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("viewer_vs_osgviewer", os.path.join(HERE, "viewer_vs_osgviewer.py"))
vvo = importlib.util.module_from_spec(spec)
spec.loader.exec_module(vvo)


def run_frames(cmd, env, timeout, frames):
    """Runs one program until `frames` frames after its first model frame (the first two skipped: they
    compile its GL objects). Returns the median wall time between frames, the processor time of all its
    threads per frame over the same frames (it moves less with the machine's load), and what the viewer
    tells of its view (size, camera, field of view)."""
    launched = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, bufsize=1)
    sel = selectors.DefaultSelector()
    sel.register(proc.stderr, selectors.EVENT_READ)
    out = {"frame": None, "cpu": None, "size": None, "camera": None, "fovy": None}
    dts = []
    seen_after = 0
    cpu_from = None
    model = False
    while time.monotonic() < launched + timeout:
        if not sel.select(timeout=0.5):
            if proc.poll() is not None:
                break
            continue
        line = proc.stderr.readline()
        if not line:
            break
        if not line.startswith(vvo.PREFIX):
            continue
        words = line[len(vvo.PREFIX):].split()
        if words[0] == "first-model-frame":
            model = True
            if "size" in words:
                out["size"] = tuple(int(v) for v in words[words.index("size") + 1].split("x"))
        elif words[0] == "camera":
            out["camera"] = [float(v) for v in words[2:5] + words[6:10]]
            if "fovy" in words:
                out["fovy"] = float(words[words.index("fovy") + 1])
        elif words[0] == "frame" and model:
            seen_after += 1
            if seen_after == 2:
                cpu_from = vvo.cpu_seconds(proc.pid)
            elif seen_after > 2:
                dts.append(float(words[5]))
                if len(dts) >= frames:
                    out["cpu"] = 1000.0 * (vvo.cpu_seconds(proc.pid) - cpu_from) / len(dts)
                    break
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    proc.stderr.close()
    out["frame"] = statistics.median(dts) if dts else None
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--a", required=True, metavar="NERIO3D", help="build A (the reference)")
    ap.add_argument("--b", required=True, metavar="NERIO3D", help="build B")
    ap.add_argument("--build", default="build/release", help="where bench-data, dazo_to_osgb and the swap probe are")
    ap.add_argument("--model", help="the large model (default: bench-data/LargeAssembly.dazo)")
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--frames", type=int, default=15)
    ap.add_argument("--cpus", help="cores for every process, as taskset -c takes them")
    ap.add_argument("--raster-threads", type=int, metavar="N")
    ap.add_argument("--osgviewer", action="store_true", help="also osgviewer culling back faces, in the same rounds")
    ap.add_argument("--nerio-env", action="append", default=[], metavar="NAME=VALUE")
    ap.add_argument("--timeout", type=float, default=180.0)
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    large = os.path.abspath(args.model or os.path.join(build, "bench-data", "LargeAssembly.dazo"))
    if not os.path.exists(large):
        sys.exit(f"{large} is missing: cmake --build {args.build} --target dazo_large_sample")
    osgb = vvo.osgb_for(build, large) if args.osgviewer else None
    pin = ["taskset", "-c", args.cpus] if args.cpus else []

    xvfb, display = vvo.start_xvfb(pin)
    home = tempfile.mkdtemp(prefix="nerio-frame-ab-")
    base = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    base.pop("WAYLAND_DISPLAY", None)
    if args.raster_threads:
        base["LP_NUM_THREADS"] = str(args.raster_threads)
    nerio_env = dict(base, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                     NERIO_FRAME_STATS="continuous", QT_QPA_PLATFORM="xcb")
    for item in args.nerio_env:
        name, _, value = item.partition("=")
        nerio_env[name] = value
    osg_env = dict(base, LD_PRELOAD=os.path.join(build, "bench", "nerio_swap_probe.so"),
                   GLIBC_TUNABLES=vvo.SAME_ALLOCATOR, NERIO_PROBE_HEAP="1")
    geometry = ["-qwindowgeometry", f"{vvo.SCREEN[0]}x{vvo.SCREEN[1]}+0+0"]
    programs = {"A": os.path.abspath(args.a), "B": os.path.abspath(args.b)}
    names = ["A", "B"] + (["osgviewer"] if args.osgviewer else [])
    frames = {n: [] for n in names}  # per round, None where a run gave no frame
    cpus = {n: [] for n in names}
    seen = {}

    def run(name):
        if name != "osgviewer":
            return run_frames(pin + [programs[name]] + geometry + [large], nerio_env, args.timeout, args.frames)
        w, h = seen.get("size") or vvo.SCREEN
        cmd = pin + ["osgviewer", "--window", "0", "0", str(w), str(h)]
        env = dict(osg_env)
        if seen.get("camera"):
            path = os.path.join(home, "large.path")
            vvo.write_still_path(path, seen["camera"])
            cmd += ["-p", path]
        if seen.get("fovy"):
            env["OSG_SCREEN_DISTANCE"] = "0.5"
            env["OSG_SCREEN_HEIGHT"] = repr(2 * 0.5 * vvo.math.tan(vvo.math.radians(seen["fovy"]) / 2))
        return run_frames(cmd + [osgb], env, args.timeout, args.frames)

    try:
        for r in range(args.rounds):
            order = names if r % 2 == 0 else list(reversed(names))
            if r == 0 and order[0] != "A":
                order = names
            line = []
            for name in order:
                res = run(name)
                if name == "A" and res["camera"] and "camera" not in seen:
                    seen.update(size=res["size"], camera=res["camera"], fovy=res["fovy"])
                frames[name].append(res["frame"])
                cpus[name].append(res["cpu"])
                line.append(f"{name} {res['frame']:.1f} ms (CPU {res['cpu']:.0f} ms)" if res["frame"] and res["cpu"]
                            else f"{name} -")
            print(f"round {r + 1:2d}: " + ", ".join(line), flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()

    def ratios(table, top, bottom):
        return [t / b for t, b in zip(table[top], table[bottom]) if t and b]

    print()
    print(f"model {large}" + (f", 3D view {seen['size'][0]}x{seen['size'][1]}" if seen.get("size") else ""))
    print(f"A {programs['A']}\nB {programs['B']}")
    print(f"cores {args.cpus or 'all'}, raster threads {base.get('LP_NUM_THREADS', 'the driver default')}, "
          f"{args.rounds} rounds, {args.frames} frames each, order mirrored round to round")
    pairs = [("B", "A")] + ([("A", "osgviewer"), ("B", "osgviewer")] if args.osgviewer else [])
    for what, table in (("frame", frames), ("CPU a frame", cpus)):
        for n in names:
            vals = [v for v in table[n] if v]
            if vals:
                print(f"{what:11s} {n:10s} median {statistics.median(vals):7.1f} ms  (min {min(vals):.1f}, "
                      f"max {max(vals):.1f})")
        for top, bottom in pairs:
            rs = ratios(table, top, bottom)
            if rs:
                above = sum(1 for x in rs if x > 1.0)
                print(f"{what:11s} {top + '/' + bottom:12s} per-round ratio median {statistics.median(rs):.3f}  "
                      f"(range {min(rs):.3f}-{max(rs):.3f}, above 1 in {above} of {len(rs)})")


if __name__ == "__main__":
    main()
