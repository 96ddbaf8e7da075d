"""Listens to the accessibility bus as a screen reader does and prints, one
JSON line each, the children added to live regions (status bars, alerts and
notifications) with the added child's text. Runs with Debian's python3,
which has pyatspi. Stops after the given number of seconds."""
import json
import sys
import time

import pyatspi
from gi.repository import GLib

LIVE_ROLES = {"status bar", "alert", "notification", "log"}


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:  # no text of its own
        return node.name or ""


def heard(event):
    try:
        role = event.source.getRoleName()
        if role not in LIVE_ROLES:
            return
        child = event.any_data
        print(json.dumps({"role": role, "text": text_of(child) if child is not None else ""}), flush=True)
    except Exception:  # an object gone meanwhile: nothing to hear
        pass


def walk(node):
    """Visits every object once, as a screen reader does when a window
    opens: the web engine makes its accessible objects on first request and
    reports changes only of objects it has made."""
    try:
        for child in node:
            if child is not None:
                walk(child)
    except Exception:  # an object gone meanwhile
        pass


def main():
    # The page's objects are made in the web engine's own process, in the
    # background after the first request: walk again once they are there.
    walk(pyatspi.Registry.getDesktop(0))
    time.sleep(2)
    walk(pyatspi.Registry.getDesktop(0))
    pyatspi.Registry.registerEventListener(heard, "object:children-changed:add")
    print(json.dumps({"listening": True}), flush=True)
    GLib.timeout_add(int(float(sys.argv[1]) * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
