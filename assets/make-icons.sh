#!/usr/bin/env bash
# Makes the application icons from vestrane.svg, the one way they are made:
# - vestrane.ico (Windows, and the window icon elsewhere): 16 to 128 pixels
#   as BMP entries, 256 as a PNG entry;
# - vestrane.icns (macOS): 16, 32, 128, 256 and 512 pixels and the @2x
#   entry of each (up to 1024), every one PNG-encoded;
# - png/<size>.png, 16 to 512 pixels, which the Linux package installs.
# Needs librsvg2-bin, icoutils and python3. The results are kept in the
# repository, so building the program does not run this script.
set -euo pipefail
cd "$(dirname "$0")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in 16 24 32 48 64 128 256 512 1024; do
  rsvg-convert --width "$size" --height "$size" --format png vestrane.svg >"$work/$size.png"
done

icotool --create --output vestrane.ico \
  "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png" \
  "$work/64.png" "$work/128.png" --raw="$work/256.png"

# An .icns file is a big-endian chunk list: "icns" and the file's length,
# then for each entry its four-letter type, its length (header included) and
# the PNG itself; a table of contents ("TOC ") lists the entries first.
python3 - "$work" vestrane.icns <<'PY'
import struct
import sys

work, out = sys.argv[1], sys.argv[2]
# type: size of the PNG (the @2x types hold the doubled size)
TYPES = [("icp4", 16), ("ic11", 32), ("icp5", 32), ("ic12", 64), ("ic07", 128),
         ("ic13", 256), ("ic08", 256), ("ic14", 512), ("ic09", 512), ("ic10", 1024)]
entries = []
for kind, size in TYPES:
    with open(f"{work}/{size}.png", "rb") as f:
        entries.append((kind.encode(), f.read()))
toc = b"".join(kind + struct.pack(">I", 8 + len(data)) for kind, data in entries)
body = b"TOC " + struct.pack(">I", 8 + len(toc)) + toc
body += b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in entries)
with open(out, "wb") as f:
    f.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
PY

mkdir -p png
for size in 16 24 32 48 64 128 256 512; do
  cp "$work/$size.png" "png/$size.png"
done
