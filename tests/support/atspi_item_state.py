#!/usr/bin/python3
"""Walks an open menu of a running program with real Down keys (xdotool) until a screen reader
is told, through AT-SPI, that the item of the name given has the focus, and prints what it
hears of that item: "checked" or "unchecked"; "never heard" when the item never had the
focus. Arguments: the program's process id and the item's name."""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


class Heard:
    """The items the focus went to in the program, as the events tell them."""

    def __init__(self, pid):
        self.pid = pid
        self.focused = []
        self.listener = Atspi.EventListener.new(self.on_event)
        self.listener.register("object:state-changed:focused")

    def on_event(self, event):
        try:
            source = event.source
            if event.detail1 == 1 and source.get_process_id() == self.pid:
                self.focused.append(source)
        except GLib.Error:
            pass  # gone meanwhile

    def wait(self, seconds):
        deadline = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.02)


def main(pid, name):
    heard = Heard(pid)
    heard.wait(0.5)
    for _ in range(40):
        subprocess.run(["xdotool", "key", "Down"], check=True)
        heard.wait(0.3)
        for item in heard.focused:
            try:
                if item.get_name() == name:
                    states = item.get_state_set()
                    print("checked" if states.contains(Atspi.StateType.CHECKED) else "unchecked")
                    return 0
            except GLib.Error:
                pass
        heard.focused.clear()
    print("never heard")
    return 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]), sys.argv[2]))
