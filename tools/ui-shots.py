#!/usr/bin/env python3
"""Screenshots that a change of the program's inside must leave as they were: the sample model's home
view, a section made from the ribbon, and a centre explosion dragged in the view, each made as a user
makes it (ribbon buttons pressed through the accessibility bus, real mouse and keys).

    /usr/bin/python3 tools/ui-shots.py shoot <Nerio3d> <model.dazo> <folder>
    /usr/bin/python3 tools/ui-shots.py compare <folder A> <folder B>
    /usr/bin/python3 tools/ui-shots.py look <Nerio3d> <model.dazo> <folder>
    /usr/bin/python3 tools/ui-shots.py merge <Nerio3d> <model.dazo> <folder>

compare prints, per picture, how many pixels differ and by how much at most, and exits 1 when any does.
look takes the pictures a user checks the view's state by, and prints what they show: a bookmark
applied after the model was turned (against the view it was taken at), "Parallel projection" clicked
and toggled by a screen reader (the check beside the projection drawn, with the pointer kept off the
view so no input draws a frame for it), and the property panel of a hidden part. Exits 1 when one is off.
merge presses merge all on the ribbon and confirms it: the view must look as it did before (parts too
small on the screen stay culled once merged; the generated models of bench/ have thousands of them).
Prints the pixels that differ and exits 1 when more than a few do. A merge leaves product annotations
out, so a model that has them (the bundled sample) differs by those.
Needs the packages of ../shared/tools/atspi_ui.py (or its copy beside this file) and imagemagick.
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
for where in (HERE, os.path.join(HERE, "..", "..", "shared", "tools")):
    if os.path.exists(os.path.join(where, "atspi_ui.py")):
        sys.path.insert(0, where)
        break
import atspi_ui  # noqa: E402

SHOTS = ("home", "section", "explosion")


def settle(session, path, timeout=20.0):
    """Screenshots until two in a row are the same: the view has stopped drawing (fades, loading)."""
    previous = None
    for _ in range(int(timeout / 0.5)):
        session.screenshot(path)
        with open(path, "rb") as f:
            data = f.read()
        if data == previous:
            return
        previous = data
        time.sleep(0.5)
    raise RuntimeError("the screen never settled for " + path)


def prepare(model, folder):
    """The output folder made, the program's settings in a folder of their own: its environment and
    the model's name as the structure tree shows it."""
    os.makedirs(folder, exist_ok=True)
    settings = tempfile.mkdtemp(prefix="nerio-shots-")
    env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LP_NUM_THREADS": "1",
           "XDG_CONFIG_HOME": settings, "HOME": settings}
    return env, os.path.splitext(os.path.basename(model))[0]


def shoot(program, model, folder):
    env, name = prepare(model, folder)
    with atspi_ui.Desktop() as desktop:
        # Home view, then a section made from the ribbon.
        with desktop.launch(program, [model], env) as s:
            view = opened(s, name)
            settle(s, os.path.join(folder, "home.png"))
            s.press(s.find_one(role="page tab", name="剖切", timeout=10))
            s.click(s.find_one(name="创建剖面", timeout=10))
            # The key goes to the GL widget inside the view.
            atspi_ui.focus(view.children()[0])
            atspi_ui.key("Return")
            settle(s, os.path.join(folder, "section.png"))

        # A centre explosion, in a program started anew.
        with desktop.launch(program, [model], env) as s:
            opened(s, name)
            s.press(s.find_one(role="page tab", name="变换", timeout=10))
            s.click(s.find_one(name="中心爆炸", timeout=10))
            # The explosion's dragger is the only green on the screen: grab its green arrow.
            cx, cy = green_spot(s, os.path.join(folder, "dragger.png"))
            drag(cx, cy, 40, -40)
            settle(s, os.path.join(folder, "explosion.png"))


def opened(s, name):
    """The window on the whole screen (there is no window manager to do it) with the model loaded (with
    no name: once the structure tree has a row)."""
    xenv = dict(os.environ, DISPLAY=s.display)
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(s.proc.pid)],
                            env=xenv, capture_output=True, text=True, timeout=30).stdout.split()[0]
    subprocess.run(["xdotool", "windowmove", window, "0", "0"], env=xenv, timeout=30)
    subprocess.run(["xdotool", "windowsize", window, "1600", "1000"], env=xenv, timeout=30)
    view = s.find_one(role="filler", name_re="^(3D view|三维视图)$", timeout=30)
    if name is None:
        tree = s.find_one(role="tree", name="结构树", timeout=30)
        atspi_ui.wait_for(lambda: s.find(role="table cell", root=tree), timeout=120, what="the model in the tree")
    else:
        atspi_ui.wait_for(lambda: s.find(role="table cell", name=name), timeout=60, what="the model in the tree")
    return view


def green_spot(session, path):
    settle(session, path)
    out = subprocess.run(["convert", path, "-fx", "g>0.6 && r<0.3 && b<0.3 ? 1 : 0", "-format", "%@", "info:"],
                         capture_output=True, text=True, check=True).stdout
    # %@ is the bounding box of the marked pixels: WxH+X+Y.
    size, x, y = out.split("+")[0], int(out.split("+")[1]), int(out.split("+")[2])
    w, h = (int(v) for v in size.split("x"))
    return x + w // 2, y + h // 2


def view_crop(session, view, path, timeout=20.0):
    """The 3D view's part of a settled screenshot, in a file of its own beside it."""
    settle(session, path, timeout)
    x, y, w, h = view.extents()
    crop = path[:-4] + "-view.png"
    subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", crop], check=True)
    return crop


def differing(a, b, fuzz="2%"):
    out = subprocess.run(["compare", "-metric", "AE", "-fuzz", fuzz, a, b, "null:"], capture_output=True, text=True)
    try:
        return int(float(out.stderr.split()[0]))
    except (ValueError, IndexError):
        return -1


def drag(x, y, dx, dy):
    """A user's drag: over the point, press, move in steps the view draws one by one, release."""
    move = atspi_ui.Atspi.generate_mouse_event
    move(x, y, "abs")
    time.sleep(0.5)
    move(x, y, "b1p")
    time.sleep(0.3)
    for step in range(1, 11):
        move(x + dx * step // 10, y + dy * step // 10, "abs")
        time.sleep(0.1)
    move(x + dx, y + dy, "b1r")


def look(program, model, folder):
    env, name = prepare(model, folder)
    shot = lambda s, view, n: view_crop(s, view, os.path.join(folder, n + ".png"))
    park = lambda: atspi_ui.Atspi.generate_mouse_event(5, 995, "abs")  # off the view: no input draws a frame
    faults = []
    with atspi_ui.Desktop() as desktop:
        with desktop.launch(program, [model], env) as s:
            view = opened(s, name)
            x, y, w, h = view.extents()
            park()
            home = shot(s, view, "bookmark-taken")
            s.press(s.find_one(role="push button", name="以当前视图添加新书签", timeout=10))
            s.press(s.find_one(role="push button", name="确定", timeout=10))
            # The bookmarks are on the docks' "视图" tab, behind the structure tree.
            s.press(s.find_one(role="page tab", name="视图", root=s.find_one(role="page tab list", name="结构树")))
            drag(x + w // 2 - 150, y + h // 2, 300, 120)
            park()
            turned = shot(s, view, "bookmark-turned")
            items = s.find(role="list item", root=s.find_one(role="list", name="书签"))
            s.click(items[0], double=True)
            park()
            applied = shot(s, view, "bookmark-applied")
            print("bookmark: turned differs in %d pixels, applied after turning in %d" %
                  (differing(home, turned), differing(home, applied)))
            if differing(home, applied) != 0:
                faults.append("the bookmark applied after turning is not the view it was taken at")

            box = s.find_one(role="check box", name="平行投影")
            perspective = shot(s, view, "projection-perspective")
            for how in ("click", "screen reader"):
                for n in (1, 2):
                    if how == "click":
                        s.click(box)
                    else:
                        s.press(box, action="Toggle")
                    park()
                    picture = shot(s, view, "projection-%s-%d" % (how.replace(" ", "-"), n))
                    checked = "checked" in s.states(box)
                    drawn_parallel = differing(picture, perspective) > 1000
                    print("projection, %s %d: checked %s, drawn %s" %
                          (how, n, checked, "parallel" if drawn_parallel else "perspective"))
                    if checked != drawn_parallel or checked != (n == 1):
                        faults.append("projection after %s %d" % (how, n))

            s.press(s.find_one(role="page tab", name="结构树", root=s.find_one(role="page tab list", name="视图")))
            tree = s.find_one(role="tree", name="结构树")
            part = s.find(role="table cell", name="BasePlate", root=tree)[0]
            s.click(part)
            time.sleep(0.5)
            s.press(s.find(role="push button", name="隐藏")[0])
            window = s.find_one(role="push button", name="窗口")
            s.click(window)
            time.sleep(1)
            # The docks' menu: "属性" is its sixth entry (the menu is not on the accessibility bus).
            for _ in range(6):
                atspi_ui.key("Down")
                time.sleep(0.1)
            atspi_ui.key("Return")
            time.sleep(1)
            s.click(part)
            settle(s, os.path.join(folder, "property-hidden-part.png"))
            panel = s.find_one(role="tree", name="属性", root=s.find_one(role="frame", name="属性", timeout=10))
            cells = [c.name for c in s.find(role="table cell", root=panel)]
            values = dict(zip(cells[0::2], cells[1::2]))
            shown = {k: values.get(k) for k in ("名称", "高度", "宽度", "长度", "X", "Y", "Z")}
            print("property panel of the hidden part:", shown)
            if any(values.get(k) in (None, "0.00") for k in ("高度", "宽度", "长度")):
                faults.append("the hidden part's size")
    for fault in faults:
        print("off:", fault)
    return 1 if faults else 0


def merge(program, model, folder):
    env, _ = prepare(model, folder)
    env["LP_NUM_THREADS"] = "4"  # a large model's frames, and its pivot sign's fade, in reasonable time
    with atspi_ui.Desktop() as desktop:
        with desktop.launch(program, [model], env) as s:
            view = opened(s, None)
            tree = s.find_one(role="tree", name="结构树")
            rows = lambda: len(s.find(role="table cell", root=tree))
            before_rows = rows()
            before = view_crop(s, view, os.path.join(folder, "merge-before.png"), timeout=120)
            s.press(s.find_one(role="push button", name="全部合并", timeout=10))
            s.press(s.find_one(role="push button", name_re="^是", timeout=10))
            atspi_ui.wait_for(lambda: rows() < before_rows, timeout=300, what="the merged model in the tree")
            after_rows = rows()
            after = view_crop(s, view, os.path.join(folder, "merge-after.png"), timeout=120)
    changed = differing(before, after)
    print("merge all: %d tree cells before, %d after; the view differs in %d pixels" % (before_rows, after_rows, changed))
    return 0 if 0 <= changed <= 10 else 1


def compare(a, b):
    worst = 0
    for name in SHOTS:
        pa, pb = os.path.join(a, name + ".png"), os.path.join(b, name + ".png")
        out = subprocess.run(["compare", "-metric", "AE", pa, pb, "null:"],
                             capture_output=True, text=True)
        differing = out.stderr.strip()
        peak = subprocess.run(["compare", "-metric", "PAE", pa, pb, "null:"],
                              capture_output=True, text=True).stderr.strip()
        print("%-10s pixels differing: %s, largest difference: %s" % (name, differing, peak))
        try:
            worst = max(worst, float(differing.split()[0]))
        except ValueError:
            worst = max(worst, 1)
    return 1 if worst else 0


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "shoot":
        shoot(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "look":
        sys.exit(look(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), sys.argv[4]))
    elif len(sys.argv) == 5 and sys.argv[1] == "merge":
        sys.exit(merge(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), sys.argv[4]))
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
