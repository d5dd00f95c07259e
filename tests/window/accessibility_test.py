#!/usr/bin/python3
"""The window as a screen reader sees it, through the AT-SPI accessibility tree: every
control is there with a meaningful name, and the captions stay as the layout gives them.
Run by accessibility_test.sh inside a D-Bus session on a display of its own."""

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


def walk(node, found):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        found.append((child.get_role_name(), child.get_name()))
        walk(child, found)


def expected():
    names = []
    names += [("push button", c) for c in (
        "OTEVŘÍT COM", "ZAVŘÍT COM", "UKONČENÍ PROGRAMU", "ZMĚNA COM", "VYMAZAT SLOUPCE",
        "DISPLEJ ZAP", "DISPLEJ VYP", "VYPNOUT LED")]
    names += [("text", "NAVOLENÝ SÉRIOVÝ PORT"), ("text", "sériový port"),
              ("text", "ZADÁNÍ HODNOTY PAK <ENTER>"), ("text", "ČTENÍ Z PICAXE")]
    names += [("text", f"sloupec {c}") for c in range(1, 9)]
    names += [("check box", f"sloupec {c}, řádek {r}") for c in range(1, 9) for r in range(1, 9)]
    names += [("label", 'NAVOLENÝ SÉRIOVÝ PORT " COM "'), ("label", "ČTENÍ Z PICAXE"),
              ("label", "ZADÁNÍ HODNOTY   PAK <ENTER>"), ("label", "sloupec 3")]
    return names


def main(program):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program], env=env)
    try:
        app = find_app("led-matrix-terminal")
        if app is None:
            print("the program never appeared in the accessibility tree")
            return 1
        found = []
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            found = []
            walk(app, found)
            if len(found) >= 100:
                break
            time.sleep(0.2)
        missing = [e for e in expected() if e not in found]
        unnamed = [role for role, name in found if not name and role not in ("filler", "panel", "scroll bar")]
        for role, name in missing:
            print(f"missing: {role} '{name}'")
        for role in unnamed:
            print(f"without a name: {role}")
        if missing or unnamed:
            print("found:", found)
            return 1
        print(f"{len(found)} accessible objects, all named as expected")
        return 0
    finally:
        proc.terminate()
        proc.wait(10)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
