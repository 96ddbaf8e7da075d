#!/usr/bin/env python3
"""Whole texts in the real window: a 1 MiB paste and a 1 MiB file encode (run
it with xvfb-run -a, or through the build's files_window_bench target).

    files_window_bench.py --bin <build folder> [--runs N] [--engine-paste] [--xclip]

- paste: 1 MiB of text on the clipboard, pasted into the empty message box
  with a real Ctrl+V (through the X server); from the key sent to the paste
  event, and from the paste event to the end of the first frame that shows
  the pasted text with its count (the page's model then holds the whole
  text). The clipboard is filled by a Ctrl+C in the box itself, or with
  --xclip also by another X client (`xclip -selection clipboard`), as when
  the text is copied from another program. --engine-paste also times one
  paste that the page leaves to the web engine, for comparison (it takes
  long).
- file encode: Encode file… on a 1 MiB text file, the open and save dialogs
  answered by the harness; from the click to the end of the frame that
  shows the summary, and the written file checked.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "window"))
from harness_client import Harness  # noqa: E402

MIB = 1 << 20
# 1 MiB of everyday text, with line breaks.
LINE = "Meet me at the north gate at 7, bring the second map.\n"
TEXT = (LINE * (MIB // len(LINE) + 1))[:MIB]


def eval_ok(h, js):
    reply = h.eval(js)
    if "ok" not in reply:
        raise RuntimeError(reply.get("error"))
    return reply["ok"]


def start(harness_exe, home):
    h = Harness(harness_exe, home, stderr=subprocess.DEVNULL)
    eval_ok(h, "await VestraneUI.app.idle(); document.getElementById('new-map').click();"
               "await VestraneUI.app.idle(); return true;")
    wid = subprocess.run(["xdotool", "search", "--pid", str(h.proc.pid), "--name", "^Vestrane Desktop$"],
                         capture_output=True, text=True).stdout.split()
    return h, wid[0]


# Puts the text on the clipboard through the box itself (select all, a real
# Ctrl+C), then empties the box and waits for a paste.
ARM_JS = """
const box = document.getElementById('message-input');
box.value = TEXT; box.focus(); box.select();
return true;
"""

WAIT_JS = """
const box = document.getElementById('message-input');
box.value = ''; box.dispatchEvent(new Event('input', { bubbles: true })); box.focus();
window.__paste = null;
window.addEventListener('paste', () => { window.__paste = performance.now(); }, { capture: true, once: true });
ENGINE
return true;
"""

# Leaves the paste to the engine: stops the event before the page's handler
# (after the listener above, which notes its time).
ENGINE_JS = """
window.addEventListener('paste', (e) => e.stopImmediatePropagation(), { capture: true, once: true });
"""

SHOWN_JS = """
const box = document.getElementById('message-input');
const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
const model = VestraneUI.app.panels.message.model;
const end = Date.now() + LIMIT;
while (model.text.length !== LENGTH || box.value.length === 0) {
  if (Date.now() > end) return null;
  await new Promise((r) => setTimeout(r, 1));
}
await frame();
const shown = performance.now();
return {paste: shown - window.__paste, wall: (performance.timeOrigin + shown) / 1000,
        event: (performance.timeOrigin + window.__paste) / 1000,
        count: document.getElementById('input-count').textContent};
"""


def paste_once(h, wid, engine, limit_ms, xclip=False):
    owner = None
    if xclip:
        # Another X client owns the clipboard and serves the text when asked.
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(TEXT.encode())
        owner.stdin.close()
        time.sleep(0.5)
    else:
        eval_ok(h, ARM_JS.replace("TEXT", json.dumps(TEXT)))
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "key", "ctrl+c"], check=True)
        time.sleep(0.3)
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False, stderr=subprocess.DEVNULL)
    eval_ok(h, WAIT_JS.replace("ENGINE", ENGINE_JS if engine else ""))
    sent = time.time()
    subprocess.run(["xdotool", "key", "ctrl+v"], check=True)
    try:
        shown = eval_ok(h, SHOWN_JS.replace("LIMIT", str(limit_ms)).replace("LENGTH", str(len(TEXT))))
    finally:
        if owner:
            owner.kill()
            owner.wait()
    if shown is None:
        return None
    eval_ok(h, "await VestraneUI.app.idle(); return true;")
    # From the paste event to the frame, from the key sent to the frame, from the key to the event.
    return shown["paste"], (shown["wall"] - sent) * 1000, (shown["event"] - sent) * 1000


ENCODE_JS = """
const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
const status = document.getElementById('status');
status.textContent = '';
await frame();
const start = performance.now();
document.getElementById('encode-file').click();
while (!status.textContent.startsWith('Encoded ')) await new Promise((r) => setTimeout(r, 1));
await frame();
const time = performance.now() - start;
await VestraneUI.app.idle();
return {time, said: status.textContent};
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the build folder")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--engine-paste", action="store_true")
    parser.add_argument("--xclip", action="store_true", help="also paste a text owned by xclip")
    args = parser.parse_args()
    harness_exe = os.path.join(args.bin, "window_harness")
    home = tempfile.mkdtemp(prefix="vestrane-bench-")
    try:
        h, wid = start(harness_exe, os.path.join(home, "home"))
        print("load average before:", " ".join(f"{x:.2f}" for x in os.getloadavg()))
        for source, xclip in [("a Ctrl+C in the box", False)] + ([("xclip", True)] if args.xclip else []):
            pastes = [paste_once(h, wid, False, 30000, xclip) for _ in range(args.runs)]
            if None in pastes:
                print(f"paste from {source}: the whole text was not taken within 30 s")
                continue
            event = sorted(p[0] for p in pastes)
            key = sorted(p[1] for p in pastes)
            wait = sorted(p[2] for p in pastes)
            print(f"1 MiB paste from {source} ({len(TEXT):,} characters, {args.runs} runs), medians (max): "
                  f"key to paste event {statistics.median(wait):.0f} ms ({wait[-1]:.0f}); "
                  f"paste event to the frame that shows it {statistics.median(event):.0f} ms ({event[-1]:.0f}); "
                  f"key to that frame {statistics.median(key):.0f} ms ({key[-1]:.0f})")
        if args.engine_paste:
            engine = paste_once(h, wid, True, 120000)
            print("the same paste left to the web engine: " +
                  ("not shown within 120 s" if engine is None else
                   f"{engine[0]:.0f} ms from the paste event, {engine[1]:.0f} ms from the key sent"))

        source = os.path.join(home, "notes.txt")
        with open(source, "w", encoding="utf-8", newline="") as f:
            f.write(TEXT)
        times = []
        for i in range(args.runs):
            target = os.path.join(home, f"notes-{i}.vestrane.txt")
            assert h.send({"cmd": "dialog", "answer": source, "then": [target]}) == {"ok": True}
            result = eval_ok(h, ENCODE_JS)
            if not os.path.getsize(target) > MIB:
                raise RuntimeError("the encoded file is too short: " + target)
            times.append(result["time"])
        times.sort()
        print(f"1 MiB file encode (Encode file…, dialogs answered at once, {args.runs} runs), from the "
              f"click to the frame that shows the summary: median {statistics.median(times):.0f} ms "
              f"(min {times[0]:.0f}, max {times[-1]:.0f}); it said: {result['said']}")
        print("load average after:", " ".join(f"{x:.2f}" for x in os.getloadavg()))
        h.close()
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
