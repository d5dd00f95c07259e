#!/usr/bin/python3
"""The virtual module's window as a screen reader hears it, from the real program opened on
VIRTUAL: the LEDs' description says what the picture shows, at power-on and after a cell
checked through AT-SPI, F6 and F5 pressed as real keys. Run by accessibility_test.sh."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibility_test import find_app  # noqa: E402
from atspi_press_test import find  # noqa: E402


def wait_for(what, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = what()
        if value:
            return value
        time.sleep(0.1)
    return what()


def description_becomes(leds, text, timeout=15):
    got = wait_for(lambda: leds.get_description() == text, timeout)
    if not got:
        print(f"the LEDs say '{leds.get_description()}', not '{text}'")
    return got


def main(program):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program, "--port", "VIRTUAL:2400,N,8,1", "--open"], env=env)
    try:
        app = find_app("led-matrix-terminal")
        if app is None:
            print("the program never appeared in the accessibility tree")
            return 1
        # Qt 6.4 gives its top-level windows the role "filler": found by their title.
        window = wait_for(lambda: next((app.get_child_at_index(i) for i in range(app.get_child_count())
                                        if app.get_child_at_index(i).get_name() == "Virtuální modul"), None))
        if window is None:
            print("no window 'Virtuální modul' among", [(app.get_child_at_index(i).get_role_name(), app.get_child_at_index(i).get_name()) for i in range(app.get_child_count())])
            return 1
        leds = wait_for(lambda: find(window, "image", "Matice LED"))
        if leds is None:
            from accessibility_test import walk
            found = []
            walk(window, found)
            print("no 'Matice LED' in the module's window:", found)
            return 1
        if not description_becomes(leds, "Svítí 0 z 64 LED, displej je vypnutý."):
            return 1
        cell = find(app, "check box", "sloupec 2, řádek 3")
        Atspi.Action.do_action(cell, 0)
        subprocess.run(["xdotool", "search", "--sync", "--name", "ovládání LED matice", "windowfocus", "--sync"], check=True)
        subprocess.run(["xdotool", "key", "F6", "sleep", "0.3", "key", "F5"], check=True)
        if not description_becomes(leds, "Svítí 1 z 64 LED. řádek 3: sloupec 2.", 30):
            return 1
        print("the module's LEDs are heard as they are lit")
        return 0
    finally:
        proc.terminate()
        proc.wait(10)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
