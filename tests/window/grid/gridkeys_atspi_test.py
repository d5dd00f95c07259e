#!/usr/bin/python3
"""The grid from the keyboard as a screen reader follows it, through AT-SPI: real keys by
xdotool move the focus cell to cell, and the cell that has it is the one named for its place;
Space changes its checked state, which the reader is told. Run by accessibility_test.sh inside
a D-Bus session on a display of its own."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_app(name, timeout=45):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.2)
    return None


def cells(node, found):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role_name() == "check box" and child.get_name().startswith("sloupec "):
            found[child.get_name()] = child
        cells(child, found)


def focused(found):
    return [name for name, cell in found.items() if cell.get_state_set().contains(Atspi.StateType.FOCUSED)]


def wait_for(what, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if what():
            return True
        time.sleep(0.1)
    return False


def main(program):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program], env=env)
    try:
        app = find_app("led-matrix-terminal")
        if app is None:
            print("the program never appeared in the accessibility tree")
            return 1
        found = {}
        wait_for(lambda: (cells(app, found), len(found) == 64)[1])
        if len(found) != 64:
            print(f"found {len(found)} cells, not 64")
            return 1
        # With no window manager the window takes the keyboard when told to, as a click would give it.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "led-matrix-terminal",
                        "windowfocus", "--sync"], check=True)
        start = found["sloupec 4, řádek 6"]
        Atspi.Component.grab_focus(start)
        if not wait_for(lambda: focused(found) == ["sloupec 4, řádek 6"]):
            print("the cell did not take the focus:", focused(found))
            return 1
        steps = [("Right", "sloupec 5, řádek 6"), ("Up", "sloupec 5, řádek 5"), ("End", "sloupec 8, řádek 5"),
                 ("Right", "sloupec 8, řádek 5"), ("Next", "sloupec 8, řádek 8"), ("Home", "sloupec 1, řádek 8")]
        for keys, name in steps:
            subprocess.run(["xdotool", "key", keys], check=True)
            if not wait_for(lambda: focused(found) == [name]):
                print(f"after {keys}: the focus is on {focused(found)}, not {name}")
                return 1
        cell = found["sloupec 1, řádek 8"]
        was = cell.get_state_set().contains(Atspi.StateType.CHECKED)
        # The place and state come first; the tool tip's hint stays after them.
        words = lambda lit: "řádek 8, sloupec 1, " + ("svítí" if lit else "nesvítí")
        told = lambda: cell.get_description().split("\n")[0]
        if told() != words(was) or "Pravé tlačítko" not in cell.get_description():
            print(f"the cell's description is {cell.get_description()!r}, not {words(was)!r} and the hint")
            return 1
        subprocess.run(["xdotool", "key", "space"], check=True)
        if not wait_for(lambda: cell.get_state_set().contains(Atspi.StateType.CHECKED) != was):
            print("Space did not change the cell's checked state as AT-SPI tells it")
            return 1
        if not wait_for(lambda: told() == words(not was)):
            print(f"after Space the description is {cell.get_description()!r}, not {words(not was)!r}")
            return 1
        print("the focus followed the keys cell by cell, and Space's change was told")
        return 0
    finally:
        proc.terminate()
        proc.wait(10)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
