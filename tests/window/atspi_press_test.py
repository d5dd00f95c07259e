#!/usr/bin/python3
"""A screen reader's presses, through AT-SPI, on the real program with its port open on a
pseudo-terminal: "DISPLEJ ZAP" pressed a second into "VYPNOUT LED" waits until the
sequence's last pause is over, and no byte of it lands between the sequence's bytes.
Run by accessibility_test.sh inside a D-Bus session on a display of its own."""

import os
import select
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibility_test import find_app  # noqa: E402


def find(node, role, name):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role_name() == role and child.get_name() == name:
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def press(app, caption):
    button = find(app, "push button", caption)
    assert button is not None, f"no button {caption}"
    Atspi.Action.do_action(button, 0)


def read_wire(master, seconds, until=None):
    """Every byte that arrives within the time (or until that many have come), with when
    it came."""
    arrivals = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and (until is None or len(arrivals) < until):
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            now = time.monotonic()
            arrivals += [(b, now) for b in os.read(master, 256)]
    return arrivals


def main(program):
    master, slave = os.openpty()
    device = os.ttyname(slave)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program], env=env)
    try:
        app = find_app("led-matrix-terminal")
        if app is None:
            print("the program never appeared in the accessibility tree")
            return 1
        settings = None
        deadline = time.monotonic() + 10
        while settings is None and time.monotonic() < deadline:
            settings = find(app, "text", "NAVOLENÝ SÉRIOVÝ PORT")
            time.sleep(0.2)
        Atspi.EditableText.set_text_contents(settings, f"{device}:2400,N,8,1")
        press(app, "OTEVŘÍT COM")
        status = find(app, "text", "sériový port")
        deadline = time.monotonic() + 5
        while not Atspi.Text.get_text(status, 0, -1).endswith(" : OTEVŘEN") and time.monotonic() < deadline:
            time.sleep(0.1)
        print("status:", Atspi.Text.get_text(status, 0, -1))

        press(app, "VYPNOUT LED")
        arrivals = read_wire(master, 10.0, until=3)  # an address waits for its data
        press(app, "DISPLEJ ZAP")
        arrivals += read_wire(master, 10.0, until=18)
        arrivals += read_wire(master, 1.0)  # and nothing more

        got = [b for b, _ in arrivals]
        expected = [b for digit in range(1, 9) for b in (digit, 0)] + [12, 1]
        print("wire:", got)
        if got != expected:
            print("expected:", expected)
            return 1
        gap = arrivals[16][1] - arrivals[15][1]
        if gap < 0.39:
            print(f"DISPLEJ ZAP's first byte came {gap * 1000:.0f} ms after the sequence's last")
            return 1
        print("the press waited its turn")
        return 0
    finally:
        proc.terminate()
        proc.wait(10)
        os.close(master)
        os.close(slave)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
