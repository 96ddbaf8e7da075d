#!/usr/bin/env python3
"""Makes the screenshots in docs/ by hand (not part of the test run).

    xvfb-run -a -s "-screen 0 1920x1200x24" python3 tests/journeys/screenshots.py \
        --harness build/window_harness --driver build/bridge_driver --out docs

Shows the real window with a map, an encoded message (one code pointed at)
and a short thread, in the light and the dark theme, at the window's opening
size (960 x 900) and at its minimum size (800 x 700); then Help (light) and
About (dark) at the opening size; a thread that keeps only the encoded text
(light) and the Thread privacy dialog (dark); then the printed key, printed
to PDF in A4 portrait and made a PNG. Needs scrot, xdotool and pdftoppm.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journeys  # noqa: E402

SCENE = r"""
$('#live-toggle').click();
await click('#new-map');
type('Meet me at the north gate at 7'); await click('#encode'); await click('#add-to-thread');
await click('#use-output'); await click('#decode'); await click('#add-to-thread');
$('#live-toggle').click();
type('Hello, World 1'); await click('#encode');
$('#output').focus(); press('ArrowRight'); press('ArrowRight'); press('ArrowRight');
return true;
"""

# Thread privacy: one entry kept whole, then "Encoded text only" for two more.
PRIVATE_SCENE = r"""
$('#live-toggle').click();
await click('#new-map');
type('Meet me at the north gate at 7'); await click('#encode'); await click('#add-to-thread');
await click('#privacy-button'); $('#keeps-encoded').click(); await idle(); $('#privacy-close').click();
type('Bring the blue folder'); await click('#encode'); await click('#add-to-thread');
type('Not before noon'); await click('#encode'); await click('#add-to-thread');
return true;
"""


def window_id():
    out = subprocess.run(["xdotool", "search", "--name", "Vestrane Desktop$"], capture_output=True, text=True)
    return out.stdout.split()[0]


def shoot(path, size=None):
    wid = window_id()
    if size:
        subprocess.run(["xdotool", "windowsize", "--sync", wid, str(size[0]), str(size[1])], check=True)
    time.sleep(1)  # let the web view draw
    geometry = dict(line.split("=") for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True, check=True).stdout.split())
    area = ",".join(geometry[k] for k in ("X", "Y", "WIDTH", "HEIGHT"))
    if os.path.exists(path):
        os.remove(path)
    subprocess.run(["scrot", "--overwrite", "--autoselect", area, path], check=True)
    print("wrote", path)


def printed_key(out):
    """The key sheet as it comes out of the printer, A4 portrait, 72 dpi."""
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
        pdf = os.path.join(home, "key.pdf")
        app = journeys.Harness(home, {"VESTRANE_HARNESS_PRINTS": "a4 portrait " + pdf})
        app.eval("await click('#new-map'); $('#print-key').click(); await until(() => $('#print-ask').open);"
                 "$('#print-label').value = 'Ana and Bo'; $('#print-go').click(); await idle(); return true;")
        app.close()
        subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", pdf,
                        os.path.join(out, "printed-key-a4")], check=True)
        print("wrote", os.path.join(out, "printed-key-a4.png"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--harness", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    journeys.HARNESS = os.path.abspath(args.harness)
    journeys.DRIVER = os.path.abspath(args.driver)
    for theme, extra in [("light", {"GTK_THEME": "Adwaita"}), ("dark", {"GTK_THEME": "Adwaita:dark"})]:
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
            app = journeys.Harness(home, extra)
            app.eval(SCENE)
            app.eval("await sleep(300); return true;")
            shoot(os.path.join(args.out, "screenshot-%s-960x900.png" % theme))
            shoot(os.path.join(args.out, "screenshot-%s-800x700.png" % theme), (800, 700))
            app.close()
        # Help and About at the opening size, each in one theme.
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
            app = journeys.Harness(home, extra)
            app.eval("await click('#new-map'); $('#message-input').focus(); press('F1'); return true;")
            if theme == "light":
                shoot(os.path.join(args.out, "screenshot-help-light-960x900.png"))
            else:
                app.eval("await click('#help-about'); await until(() => $('#about-version').textContent !== '—');"
                         "return true;")
                shoot(os.path.join(args.out, "screenshot-about-dark-960x900.png"))
            app.close()
    # A thread that keeps only the encoded text (light; one entry decoded
    # for the moment), and the Thread privacy dialog (dark).
    for theme, extra in [("light", {"GTK_THEME": "Adwaita"}), ("dark", {"GTK_THEME": "Adwaita:dark"})]:
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
            app = journeys.Harness(home, extra)
            app.eval(PRIVATE_SCENE)
            if theme == "light":
                app.eval("$$('#thread-list .entry-decode').filter((b) => !b.hidden).pop().click();"
                         "await sleep(300); await idle(); return true;")
                shoot(os.path.join(args.out, "screenshot-private-thread-light-960x900.png"))
            else:
                app.eval("await click('#privacy-button'); return true;")
                shoot(os.path.join(args.out, "screenshot-privacy-dark-960x900.png"))
            app.close()
    printed_key(args.out)


if __name__ == "__main__":
    main()
