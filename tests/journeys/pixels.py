#!/usr/bin/env python3
"""Reads rectangles of the screen as the X server shows them and prints, for
each, how many different colours it holds (one JSON list). A rectangle of one
colour is blank: nothing was drawn in it.

    pixels.py X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...]

Runs with Debian's own Python, which has the GTK bindings (python3-gi)."""
import json
import sys

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402


def colours(root, x, y, width, height):
    shot = Gdk.pixbuf_get_from_window(root, x, y, width, height)
    if shot is None:
        return 0
    data, stride, step = shot.get_pixels(), shot.get_rowstride(), shot.get_n_channels()
    seen = set()
    for row in range(shot.get_height()):
        line = data[row * stride:row * stride + shot.get_width() * step]
        seen.update(line[i:i + 3] for i in range(0, len(line), step))
    return len(seen)


def main():
    numbers = [int(a) for a in sys.argv[1:]]
    root = Gdk.get_default_root_window()
    print(json.dumps([colours(root, *numbers[i:i + 4]) for i in range(0, len(numbers), 4)]))


if __name__ == "__main__":
    main()
