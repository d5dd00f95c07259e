#!/usr/bin/python3
"""Qt's file dialog as a screen reader reads it, opened by the grid's Ctrl+Shift+O in the
real program: the folder and the file it lists are described in Czech, their sizes, types
and dates as a Czech reader writes them, whatever the system's locale.
Run by accessibility_test.sh inside a D-Bus session on a display of its own."""

import datetime
import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibility_test import find_app, walk  # noqa: E402


def find_dialog(app, title, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for i in range(app.get_child_count()):
            child = app.get_child_at_index(i)
            if child is not None and child.get_name() == title:
                return child
        time.sleep(0.2)
    return None


def main(program):
    folder = tempfile.mkdtemp()
    os.mkdir(os.path.join(folder, "obrazce"))
    with open(os.path.join(folder, "srdce.txt"), "w") as f:
        f.write("12 30 60 120 120 60 30 12\n")  # 26 bytes
    when = datetime.datetime(2026, 12, 26, 10, 30).timestamp()
    for name in ("obrazce", "srdce.txt"):
        os.utime(os.path.join(folder, name), (when, when))
    # The system's locale is English: the dialog must not follow it.
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", LANG="en_US.UTF-8",
               LC_ALL="en_US.UTF-8")
    proc = subprocess.Popen([program], env=env, cwd=folder)
    try:
        app = find_app("led-matrix-terminal")
        if app is None:
            print("the program never appeared in the accessibility tree")
            return 1
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "LED matice", "windowfocus", "--sync"],
                       check=True, timeout=30)
        subprocess.run(["xdotool", "key", "ctrl+shift+o"], check=True)
        dialog = find_dialog(app, "Otevřít obrazec")
        if dialog is None:
            print("Ctrl+Shift+O opened no dialog 'Otevřít obrazec'")
            return 1
        texts = []
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            found = []
            walk(dialog, found)
            texts = [name for _, name in found if name]
            if "srdce.txt" in texts and "obrazce" in texts:
                break
            time.sleep(0.3)
        print("the dialog reads:", texts)
        failures = []
        for english in ("Folder", "Dec", "bytes", "Date Modified", "File name", "Cancel"):
            if any(english in t for t in texts):
                failures.append(f"English '{english}' in the dialog")
        for czech in ("Složka", "26.12.26 10:30", "26 bajtů", "prostý textový dokument", "Datum změny", "Zrušit"):
            if czech not in texts:
                failures.append(f"no '{czech}' in the dialog")
        for failure in failures:
            print(failure)
        return 1 if failures else 0
    finally:
        proc.terminate()
        proc.wait(10)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
