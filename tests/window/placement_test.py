#!/usr/bin/python3
"""Where the real program's windows land under a window manager (openbox) on a 1024x768
screen, reached as a person reaches them (real X keys and clicks): in --demo the main
window and the emulator's stand side by side; each second window (the session log, the
animation window, the help, the module orientation wizard) opens inside the screen and over
neither of them (a screen this small has no room to keep them off each other); a window moved and closed opens again where
it was left, also in the next run; a remembered place over the emulator is not used in
--demo; the main window offers no maximize. Run by placement_test.sh on a display of its own."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SCREEN = (0, 0, 1024, 768)
MAIN = "PICAXE a MAX7219"
EMULATOR = "Emulátor LED matice"
LOG = "Záznam komunikace"
ANIMATION = "Animace"
HELP = "Nápověda: nabídky a klávesy"
WIZARD = "Natočení modulu"


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


def window(title, seconds=15):
    """The client window whose title starts with title, once it is shown."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title)],
                               capture_output=True, text=True).stdout.split()
        for wid in found:
            if frame(wid) is not None:
                return wid
        time.sleep(0.1)
    raise AssertionError(f"no window '{title}' within {seconds} s")


def frame(wid):
    """The window's frame on the screen (x, y, width, height), its decoration counted;
    None while the window manager has not framed it."""
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
    values = {}
    for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"), ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                         ("w", r"Width:\s+(\d+)"), ("h", r"Height:\s+(\d+)"), ("state", r"Map State:\s+(\w+)")):
        match = re.search(pattern, info)
        if not match:
            return None
        values[key] = match.group(1)
    if values["state"] != "IsViewable":
        return None
    extents = subprocess.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], capture_output=True, text=True).stdout
    numbers = [int(n) for n in re.findall(r"\d+", extents.split("=", 1)[-1])] if "=" in extents else []
    if len(numbers) != 4:
        return None
    left, right, top, bottom = numbers
    x, y, w, h = (int(values[k]) for k in ("x", "y", "w", "h"))
    return (x - left, y - top, w + left + right, h + top + bottom)


def overlap(a, b):
    return max(0, min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])) * max(0, min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1]))


def inside(a, b):
    return a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]


def key_on(wid, *keys):
    run("xdotool", "windowactivate", "--sync", wid)
    time.sleep(0.3)
    run("xdotool", "key", "--clearmodifiers", *keys)


def click(x, y, button=1):
    run("xdotool", "mousemove", "--sync", str(x), str(y))
    run("xdotool", "click", str(button))


def settle(wid, seconds=3):
    """The frame once it has stopped changing: the window manager frames and moves a new
    window in steps."""
    last = None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        now = frame(wid)
        if now is not None and now == last:
            return now
        last = now
        time.sleep(0.3)
    return last


class Program:
    def __init__(self, program, config):
        self.proc = subprocess.Popen([program, "--demo"], env=dict(os.environ, XDG_CONFIG_HOME=config),
                                     stdout=subprocess.DEVNULL)
        self.main = window(MAIN)
        self.emulator = window(EMULATOR)

    def open(self, keys, title):
        key_on(self.main, *keys)
        wid = window(title)
        return wid, settle(wid)

    def end(self):
        self.proc.terminate()  # a signal closes it as the window's close would
        self.proc.wait(15)
        time.sleep(0.5)


def main(program):
    if shutil.which("openbox") is None or shutil.which("xprop") is None:
        print("openbox or xprop missing")
        return 77
    openbox = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    config = tempfile.mkdtemp()
    failures = []

    def check(ok, what):
        print(("ok: " if ok else "FAILED: ") + what)
        if not ok:
            failures.append(what)

    try:
        time.sleep(1)
        app = Program(program, config)
        main_frame, emulator_frame = settle(app.main), settle(app.emulator)
        print("main", main_frame, "emulator", emulator_frame)
        # Too small a screen for its designed place (137, 122): the main window at the top left.
        check(main_frame[:2] == (0, 0), "the main window at the screen's top left the first time")
        check(overlap(main_frame, emulator_frame) == 0, "the main window and the emulator's side by side")
        check(inside(main_frame, SCREEN) and inside(emulator_frame, SCREEN), "both inside the screen")
        # The main window, of a fixed size, asks for no maximize button (openbox draws one all
        # the same, and it does nothing; other window managers leave it out).
        hints = run("xprop", "-id", app.main, "_MOTIF_WM_HINTS").split("=", 1)[1]
        flags, functions, decorations = (int(n, 16) for n in hints.replace(" ", "").split(",")[:3])
        actions = run("xprop", "-id", app.main, "_NET_WM_ALLOWED_ACTIONS")
        check(flags & 3 == 3 and not functions & 0x10 and not decorations & 0x40 and functions & 0x08
              and "MAXIMIZE" not in actions, f"the main window cannot be maximized ({hints.strip()})")

        opened = {}
        steps = [(["ctrl+l"], LOG), (["ctrl+shift+a"], ANIMATION), (["F1"], HELP)]
        for keys, title in steps:
            wid, place = app.open(keys, title)
            opened[title] = (wid, place)
        # The wizard from the grid's menu: a right click on a cell, its last entry but one.
        main_now = frame(app.main)
        click(main_now[0] + 30, main_now[1] + 230, 3)
        time.sleep(0.5)
        run("xdotool", "key", "Up", "Up", "Return")  # the entry above "Animace…"
        wid = window(WIZARD)
        opened[WIZARD] = (wid, settle(wid))

        for title, (wid, place) in opened.items():
            print(title, place)
            check(inside(place, SCREEN), f"{title}: inside the screen")
            check(overlap(place, main_frame) == 0, f"{title}: not over the main window")
            check(overlap(place, emulator_frame) == 0, f"{title}: not over the emulator")

        # Moved by the user, closed by its frame's button, opened again: where it was left.
        log = opened[LOG][0]
        run("xdotool", "windowactivate", "--sync", log)
        run("xdotool", "windowmove", "--sync", log, "20", "415")
        moved = settle(log)
        print("log moved to", moved)
        time.sleep(1)  # remembered a moment after the move ends
        click(moved[0] + moved[2] - 10, moved[1] + 10)  # openbox's close button
        deadline = time.monotonic() + 5
        while frame(log) is not None and time.monotonic() < deadline:
            time.sleep(0.1)
        check(frame(log) is None, "the log closed by its frame's close button")
        _, again = app.open(["ctrl+l"], LOG)
        check(again == moved, f"the log opens again where it was left ({again}, left at {moved})")
        app.end()

        # The next run: the same place.
        app = Program(program, config)
        _, next_run = app.open(["ctrl+l"], LOG)
        check(next_run == moved, f"the next run opens the log where it was left ({next_run})")

        # Left over the emulator, it is not put there again in --demo.
        log = window(LOG)
        run("xdotool", "windowmove", "--sync", log, "600", "100")
        over = settle(log)
        time.sleep(1)
        app.end()
        app = Program(program, config)
        emulator_frame = settle(app.emulator)
        _, placed = app.open(["ctrl+l"], LOG)
        print("left at", over, "opened at", placed)
        check(overlap(over, emulator_frame) > 0 and overlap(placed, emulator_frame) == 0,
              "a remembered place over the emulator is not used in --demo")
        check(overlap(placed, frame(app.main)) == 0, "nor is the log then put over the main window")
        app.end()
    finally:
        openbox.terminate()
        openbox.wait(5)
        shutil.rmtree(config, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
