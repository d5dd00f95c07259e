#!/usr/bin/python3
"""A notice as a screen reader meets it, through AT-SPI, on the real program: the main
window's notice (a window of its own under the main window) and an inner one (the animation
window's) are alerts named with the text the eyes read, and their appearance reaches the
screen reader as an event that carries that text. Keys are real X keys (xdotool).
Run by accessibility_test.sh inside a D-Bus session on a display of its own."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from accessibility_test import find_app  # noqa: E402
from atspi_press_test import find, press  # noqa: E402

REFUSAL = "Displej je vypnutý: nejdřív Připravit displej (F6)"
LAST_FRAME = "Poslední snímek smazat nelze: animace má vždy aspoň jeden."


class Heard:
    """What the accessibility events told: (event, role, name) of each source, as a screen
    reader hears them."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in ("object:state-changed:showing", "object:property-change:accessible-name"):
            self.listener.register(kind)

    def on_event(self, event):
        try:
            source = event.source
            self.events.append((event.type, event.detail1, source.get_role_name(), source.get_name()))
        except GLib.Error:
            pass  # gone meanwhile

    def wait_for(self, predicate, seconds):
        deadline = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            if any(predicate(e) for e in self.events):
                return True
            time.sleep(0.05)
        return False


def alerts(node, found):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role_name() == "alert":
            found.append((child, child.get_name()))
        alerts(child, found)
    return found


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def focus_window(title):
    ids = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                         capture_output=True, text=True, check=True).stdout.split()
    subprocess.run(["xdotool", "windowfocus", "--sync", ids[0]], check=True)


def check_notice(app, heard, text, failures):
    heard_it = heard.wait_for(lambda e: e[2] == "alert" and e[3] == text and
                              (e[0] == "object:property-change:accessible-name" or e[1] == 1), 10)
    if not heard_it:
        failures.append(f"no event told '{text}'; heard: {heard.events}")
    found = [name for node, name in alerts(app, []) if showing(node)]
    if text not in found:
        failures.append(f"no alert showing named '{text}'; alerts showing: {found}")
    else:
        print(f"heard and read: alert '{text}'")


def main(program):
    master, slave = os.openpty()
    device = os.ttyname(slave)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program, "--port", f"{device}:2400,N,8,1", "--open"], env=env)
    failures = []
    try:
        app = find_app("led-matrix-terminal")
        if app is None:
            print("the program never appeared in the accessibility tree")
            return 1
        status = None
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            status = find(app, "text", "sériový port")
            if status is not None and Atspi.Text.get_text(status, 0, -1).endswith(" : OTEVŘEN"):
                break
            time.sleep(0.1)
        heard = Heard()

        # The main window's notice: F5 before F6.
        focus_window("PICAXE a MAX7219")
        key("F5")
        check_notice(app, heard, REFUSAL, failures)

        # An inner notice: the animation window's, deleting its only frame.
        key("Escape")  # the refusal goes at the next key once its least time is over
        key("ctrl+shift+a")
        deadline = time.monotonic() + 10
        while find(app, "push button", "Smazat") is None and time.monotonic() < deadline:
            time.sleep(0.1)
        heard.events.clear()
        press(app, "Smazat")
        check_notice(app, heard, LAST_FRAME, failures)
    finally:
        proc.terminate()
        proc.wait(10)
        os.close(master)
        os.close(slave)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
