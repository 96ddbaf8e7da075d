#!/usr/bin/env bash
# Makes the application icons from vestrane.svg: vestrane.ico (16 to 256
# pixels, for Windows and the window icon elsewhere), vestrane.icns (macOS)
# and the PNG icons that the Linux package installs (png/<size>.png).
# Needs librsvg2-bin, icoutils and icnsutils. The results are kept in the
# repository, so building the program does not run this script.
set -euo pipefail
cd "$(dirname "$0")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" --format png vestrane.svg >"$work/$size.png"
done

icotool --create --output vestrane.ico \
  "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png" \
  "$work/64.png" "$work/128.png" "$work/256.png"

png2icns vestrane.icns "$work/16.png" "$work/32.png" "$work/48.png" \
  "$work/128.png" "$work/256.png" "$work/512.png" >/dev/null

mkdir -p png
for size in 16 24 32 48 64 128 256 512; do
  cp "$work/$size.png" "png/$size.png"
done
