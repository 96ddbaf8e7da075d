#!/usr/bin/env python3
"""Prints the accessibility tree of one running program, as assistive
technology reads it over AT-SPI, as JSON: {"role", "name", "children"}.

    a11y_tree.py PID

Needs the session bus that the program uses (DBUS_SESSION_BUS_ADDRESS) and
Debian's own Python with the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0)."""
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def tree(node, depth=0):
    children = []
    if depth < 60:
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                children.append(tree(child, depth + 1))
    return {"role": node.get_role_name(), "name": node.get_name() or "", "children": children}


def main():
    pid = int(sys.argv[1])
    # The program's page joins the tree a moment after its window.
    for _ in range(50):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                found = tree(app)
                if "document web" in json.dumps(found):
                    print(json.dumps(found))
                    return
        time.sleep(0.2)
    print("null")


if __name__ == "__main__":
    main()
