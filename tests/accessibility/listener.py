"""Listens to the accessibility bus as a screen reader does and prints, one
JSON line each, the children added to live regions (status bars, alerts and
notifications) with the added child's text. Runs with Debian's python3,
which has pyatspi. Stops after the given number of seconds."""
import json
import sys

import pyatspi
from gi.repository import GLib

LIVE_ROLES = {"status bar", "alert", "notification", "log"}


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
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


def main():
    pyatspi.Registry.registerEventListener(heard, "object:children-changed:add")
    print(json.dumps({"listening": True}), flush=True)
    GLib.timeout_add(int(float(sys.argv[1]) * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
