#!/usr/bin/env python3
"""The page's main journeys, end to end in the real window.

Each journey starts window_harness (the program's own window, page and
Bridge, with file dialogs answered from here) with a temporary HOME, drives
the page as a user would (clicks, typing, keys) through the harness's eval
command and reads the page and the files on disk back. Run under a display:
    xvfb-run -a python3 journeys.py --harness build/window_harness --driver build/bridge_driver
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import harness_client  # noqa: E402

HARNESS = None
DRIVER = None
TIMEOUT = harness_client.TIMEOUT

# Helpers put in front of every script: find, wait, type, press, click.
PRELUDE = r"""
const $ = (sel) => document.querySelector(sel);
const $$ = (sel) => Array.from(document.querySelectorAll(sel));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(test, what, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + (what || test.toString()));
    await sleep(20);
  }
}
const idle = () => VestraneUI.app.idle();
function type(text) {
  const input = $('#message-input');
  input.focus();
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}
function press(key, mods = {}) {
  document.activeElement.dispatchEvent(new KeyboardEvent('keydown',
    Object.assign({ key, bubbles: true, cancelable: true }, mods)));
}
async function click(sel) {
  const b = $(sel);
  if (!b) throw new Error('no ' + sel);
  if (b.disabled) throw new Error(sel + ' is disabled');
  b.click();
  await sleep(0);
  await idle();
}
const status = () => $('#status').textContent;
const alarm = () => $('#status-alert').textContent;
const cells = () => $$('#map-grid .cell').map((c) => [c.querySelector('.cell-key').textContent, c.querySelector('.cell-code').textContent]);
const fingerprint = () => $('#fingerprint-value').textContent;
// Chooses in About's list ('' follows the system); resolves once the page speaks `lang`.
async function choose_language(tag, lang) {
  const c = $('#language-choice');
  c.value = tag;
  c.dispatchEvent(new Event('change'));
  await until(() => document.documentElement.lang === lang);
}
"""


# Texts on screen left in English under the pseudo-locale: every shown text
# node and accessible name without an accented letter, except the user's own
# text and the program's data (codes, fingerprints, file names, keys).
PSEUDO_LEFT = r"""
const PSEUDO_LETTER = /[áƀçďéƒğĥíĵķĺḿñöṕʠŕšţüṽŵẋýžÁƁÇĎÉƑĞĤÍĴĶĹḾÑÖṔǪŔŠŢÜṼŴẊÝŽ]/;
const DATA = '.cell-key, .cell-code, #fingerprint-value, .entry-map, #output, #message-input, .entry-text, ' +
  'kbd, code, .licence-text, #language-choice, #about-version, #about-folder, time';
const data_text = (text) => /^[0-9A-F]{4}(-[0-9A-F]{4})+$/.test(text) || /^[\w.-]+\.[a-z]+$/.test(text) ||
  !/[A-Za-z]/.test(text);
function english_left(scope) {
  const out = [];
  const walker = document.createTreeWalker(scope, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const text = n.textContent.trim();
    const p = n.parentElement;
    if (!text || PSEUDO_LETTER.test(text) || data_text(text) || p.closest(DATA)) continue;
    if (!p.getClientRects().length) continue;
    out.push(text);
  }
  for (const e of scope.querySelectorAll('[aria-label], [title], [placeholder]')) {
    if (!e.getClientRects().length || e.closest(DATA)) continue;
    for (const name of ['aria-label', 'title', 'placeholder']) {
      const v = e.getAttribute(name);
      if (v && !PSEUDO_LETTER.test(v) && !data_text(v)) out.push(name + ': ' + v);
    }
  }
  return out;
}
"""

# Answers the page's close question with "Close anyway".
CLOSE_ANYWAY = """
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
for (let i = 0; i < 200 && !document.getElementById('confirm').open; i++) await sleep(10);
const button = Array.from(document.querySelectorAll('#confirm button')).find((b) => b.textContent === 'Close anyway');
if (button) button.click();
return !!button;
"""


class Harness:
    """One run of window_harness (through the window tests' client), with the
    page helpers in front of every script."""

    def __init__(self, home, extra_env=None):
        env = dict(harness_client.child_env(home), **(extra_env or {}))
        self.client = harness_client.Harness(HARNESS, home, env=env, stderr=subprocess.DEVNULL)
        self.proc = self.client.proc
        if self.client.ready != {"ready": True}:
            raise RuntimeError("window_harness did not start: %r" % (self.client.ready,))
        # The page loads its thread at start; let that settle.
        self.eval("await idle(); return true")

    def eval(self, body):
        reply = self.client.eval(PRELUDE + body)
        if "error" in reply:
            raise AssertionError("page script failed: " + reply["error"])
        return reply["ok"]

    def dialog(self, answer, then=None):
        """The answer to the next file dialog; `then` the answers to the
        dialogs after it, in turn (an open dialog, then a save dialog)."""
        request = {"cmd": "dialog", "answer": answer}
        if then is not None:
            request["then"] = then
        assert self.client.send(request) == {"ok": True}

    def asked(self):
        return self.client.send({"cmd": "asked"})["ok"]

    def close(self):
        """Closes the window as the user would; when the page asks first
        (unsaved map, thread not stored), answers "Close anyway"."""
        if self.proc.poll() is None:
            try:
                # Asked first, as the window asks on close: false means the
                # page now shows its question, whose "Close anyway" closes the
                # window (the script's own answer never comes).
                if self.client.eval("return VestraneUI.request_close();") == {"ok": False}:
                    self.proc.stdin.write((json.dumps({"cmd": "eval", "js": CLOSE_ANYWAY}) + "\n").encode())
                    self.proc.stdin.flush()
                else:
                    self.client.send({"cmd": "close"})
            except (EOFError, TimeoutError, BrokenPipeError):
                pass
            try:
                self.proc.stdin.close()
            except BrokenPipeError:
                pass
        return self.proc.wait(timeout=TIMEOUT)


def driver(requests, home):
    """Runs bridge_driver with the requests; returns its replies."""
    lines = "".join(json.dumps(r) + "\n" for r in requests)
    out = subprocess.run([DRIVER], input=lines, capture_output=True, text=True, encoding="utf-8",
                         env=dict(os.environ, HOME=home), timeout=TIMEOUT, check=True).stdout
    return [json.loads(line) for line in out.splitlines()]


def compact_map(pairs):
    """The compact reply form of a map of plain ASCII keys and codes."""
    return "{" + ", ".join(json.dumps(k) + ": " + json.dumps(v) for k, v in pairs) + "}"


KEYS = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [str(d) for d in range(10)]

# Drawing through the GPU's compositing path, as on a user's desktop (the
# harness turns it off by default).
COMPOSITING = {"WEBKIT_DISABLE_COMPOSITING_MODE": "0"}


def window_id():
    return subprocess.run(["xdotool", "search", "--name", "^Vestrane Desktop$"], capture_output=True,
                          text=True, check=True).stdout.split()[0]


def resize_window(app, size):
    """Sizes the harness's window (found by its process: its title follows
    the page's language) and waits for the page to have that size."""
    for wid in subprocess.run(["xdotool", "search", "--pid", str(app.proc.pid)], capture_output=True,
                              text=True).stdout.split():
        subprocess.run(["xdotool", "windowsize", "--sync", wid, str(size[0]), str(size[1])])
    app.eval("await until(() => innerWidth === %d && innerHeight === %d, 'the size'); return true;" % size)


def window_origin(wid):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True,
                         text=True, check=True).stdout
    geometry = dict(line.split("=", 1) for line in out.split())
    return int(geometry["X"]), int(geometry["Y"])


def real_click(app, selector):
    """Clicks the middle of the element with the mouse, through the X server."""
    where = app.eval("const b = $(%s).getBoundingClientRect();"
                     "return [Math.round(b.x + b.width / 2), Math.round(b.y + b.height / 2)];" % json.dumps(selector))
    subprocess.run(["xdotool", "mousemove", "--window", window_id(), str(where[0]), str(where[1]), "click", "1"],
                   check=True)
    app.eval("await sleep(50); await idle(); return true;")


def real_keys(app, *keys, delay=100):
    """Presses the keys on the keyboard, through the X server."""
    subprocess.run(["xdotool", "key", "--delay", str(delay), *keys], check=True)
    app.eval("await sleep(50); await idle(); return true;")


def colours(rects):
    """How many colours each screen rectangle [x, y, width, height] shows."""
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    args = [str(n) for r in rects for n in r]
    out = subprocess.run([python, os.path.join(os.path.dirname(os.path.abspath(__file__)), "pixels.py"), *args],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def a11y_tree(pid, bus):
    """The program's accessibility tree as AT-SPI gives it ({"role", "name", "children"})."""
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    out = subprocess.run([python, os.path.join(os.path.dirname(os.path.abspath(__file__)), "a11y_tree.py"), str(pid)],
                         capture_output=True, text=True, check=True, timeout=TIMEOUT,
                         env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus)).stdout
    return json.loads(out)


def nodes(node, role):
    """Every node of the role in the tree, depth first."""
    found = [node] if node["role"] == role else []
    for child in node["children"]:
        found += nodes(child, role)
    return found


# The entries' texts that the thread list shows now, each as the part of it
# inside the list's visible box: [text, x, y, width, height] in the page.
SHOWN_TEXTS = """
const list = $('#thread-list').getBoundingClientRect();
return $$('#thread-list .entry .entry-text').map((p) => {
  const b = p.getBoundingClientRect();
  const top = Math.max(b.top, list.top), bottom = Math.min(b.bottom, list.bottom);
  return [p.textContent, Math.ceil(b.left), Math.ceil(top), Math.floor(b.width), Math.floor(bottom - top)];
}).filter((r) => r[4] > 4);
"""


class Journey(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vestrane-journey-")
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home)
        self.files = os.path.join(self.dir, "files")
        os.mkdir(self.files)
        self.app = Harness(self.home)

    def tearDown(self):
        code = self.app.close()
        shutil.rmtree(self.dir, ignore_errors=True)
        self.assertEqual(code, 0)

    def restart(self, extra_env=None):
        self.assertEqual(self.app.close(), 0)
        self.app = Harness(self.home, extra_env)

    def restart_in(self, language, extra_env=None):
        """Restarts the window with `language` chosen in its settings file,
        written after the window has kept its own place there as it closed."""
        self.assertEqual(self.app.close(), 0)
        settings = os.path.join(self.home, ".vestrane", "settings.json")
        kept = {}
        if os.path.exists(settings):
            with open(settings, encoding="utf-8") as f:
                kept = json.load(f)
        os.makedirs(os.path.dirname(settings), exist_ok=True)
        with open(settings, "w", encoding="utf-8") as f:
            json.dump(dict(kept, language=language), f)
        self.app = Harness(self.home, extra_env)

    def assert_entries_drawn(self, expected, what):
        """Every entry's text that the list shows now is painted on the
        screen: its box has a size and holds more than one colour."""
        self.app.eval("await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
                      "await sleep(200); return true;")
        shown = self.app.eval(SHOWN_TEXTS)
        for text in expected:
            self.assertIn(text, [t for t, *_ in shown], (what, shown))
        x0, y0 = window_origin(window_id())
        painted = colours([[x0 + x, y0 + y, w, h] for _, x, y, w, h in shown])
        blank = [t for (t, *_), n in zip(shown, painted) if n < 2]
        self.assertEqual(blank, [], "%s: entries drawn blank" % what)

    def new_map(self):
        return self.app.eval("await click('#new-map'); await until(() => cells().length); return cells();")

    def file(self, name, content=None):
        path = os.path.join(self.files, name)
        if content is not None:
            with open(path, "w", encoding="utf-8") as f:
                f.write(content)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    # ---------------------------------------------------------------- map

    def test_new_map_fills_the_grid_in_map_order(self):
        before = self.app.eval("return [$('#encode').disabled, $('#save-card').disabled, $('#map-empty').hidden];")
        self.assertEqual(before, [True, True, False])
        grid = self.new_map()
        self.assertEqual([k for k, _ in grid], KEYS)
        for _, code in grid:
            self.assertRegex(code, r"^[a-z0-9]{2,4}$")
        state = self.app.eval("return [$('#encode').disabled, $('#save-card').disabled, fingerprint(), "
                              "$('#map-check').hidden, status()];")
        self.assertEqual(state[:2], [False, False])
        self.assertRegex(state[2], r"^[0-9A-F]{4}(-[0-9A-F]{4}){3}$")
        self.assertTrue(state[3], "a generated map raises no map check notes")
        self.assertIn(state[2], state[4])

    def test_replacing_an_unsaved_map_asks_first(self):
        first = self.new_map()
        # Cancel: the map stays.
        self.app.eval("$('#new-map').click(); await until(() => $('#confirm').open, 'the question');"
                      "$('#confirm-cancel').click(); await idle(); return true;")
        self.assertEqual(self.app.eval("return cells();"), first)
        # Escape closes the question too, without replacing.
        self.app.eval("$('#new-map').click(); await until(() => $('#confirm').open);"
                      "$('#confirm').dispatchEvent(new Event('cancel', {cancelable: true}));"
                      "await idle(); return !$('#confirm').open;")
        self.assertEqual(self.app.eval("return cells();"), first)
        # Save map file… in the question: a cancelled save keeps the map; a
        # saved one writes the map file, then the new map comes.
        self.app.dialog(None)
        kept = self.app.eval("$('#new-map').click(); await until(() => $('#confirm').open);"
                             "$('#confirm-other').click(); await idle(); return [$('#confirm-other').textContent, cells()];")
        self.assertEqual(kept, ["Save map file…", first])
        self.app.dialog(self.file("first.json"))
        second = self.app.eval("$('#new-map').click(); await until(() => $('#confirm').open);"
                               "$('#confirm-other').click(); await idle(); return cells();")
        self.assertNotEqual(second, first)
        with open(self.file("first.json"), encoding="utf-8") as f:
            self.assertEqual([[k, v] for k, v in json.load(f).items()], first)
        # Confirm: a new map.
        third = self.app.eval("$('#new-map').click(); await until(() => $('#confirm').open);"
                              "$('#confirm-ok').click(); await idle(); return cells();")
        self.assertNotEqual(third, second)
        # Once saved as a map file, a new map is made without asking.
        self.app.dialog(self.file("kept.json"))
        self.app.eval("await click('#save-map'); return true;")
        opened = self.app.eval("$('#new-map').click(); await sleep(50); const open = $('#confirm').open;"
                               "await idle(); return open;")
        self.assertFalse(opened)

    def test_saved_card_and_map_file_are_the_exact_files(self):
        grid = self.new_map()
        card, mapfile = self.file("card.svg"), self.file("map.json")
        self.app.dialog(card)
        said = self.app.eval("await click('#save-card'); return status();")
        self.assertTrue(said.startswith("Card saved as card.svg. A card is a picture of the map"), said)
        self.assertEqual(self.app.asked(), {"kind": "save", "filter": "SVG Files (*.svg)",
                                            "name": "vestrane-cipher-map.svg"})
        self.app.dialog(mapfile)
        said = self.app.eval("await click('#save-map'); return [status(), document.title];")
        self.assertEqual(said, ["Saved as map.json.", "Vestrane Desktop"])
        self.assertEqual(self.app.asked(), {"kind": "save", "filter": "JSON Files (*.json)",
                                            "name": "vestrane-cipher-map.json"})
        # The same map text through bridge_driver gives the same bytes: the page
        # passed the map text exactly, in its own order (A to Z, then 0 to 9).
        text = compact_map(grid)
        want_card, want_map = self.file("want.svg"), self.file("want.json")
        replies = driver([{"op": "save_svg", "args": [text], "dialog": want_card},
                          {"op": "save_json", "args": [text], "dialog": want_map}], self.home)
        self.assertEqual([r.get("ok") for r in replies], [True, True])
        self.assertEqual(self.read(card), self.read(want_card))
        self.assertEqual(self.read(mapfile), self.read(want_map))
        self.assertTrue(self.read(mapfile).startswith(b'{\n  "A": '))

    def test_cancelled_and_failed_saves_say_which(self):
        self.new_map()
        self.assertEqual(self.app.eval("return document.title;"), "• Vestrane Desktop")
        self.app.dialog(None)
        said = self.app.eval("await click('#save-card'); return [status(), $('#save-state').textContent];")
        self.assertEqual(said, ["No file chosen. The card was not saved.", "This map has not been saved yet."])
        self.app.dialog(None)
        said = self.app.eval("await click('#save-map'); return [status(), document.title];")
        self.assertEqual(said, ["No file chosen. The map file was not saved.", "• Vestrane Desktop"])
        # A folder that is not there: the write fails, and the page says why.
        self.app.dialog(os.path.join(self.files, "gone", "map1.json"))
        said = self.app.eval("await click('#save-map'); return [alarm(), document.title];")
        self.assertEqual(said, ["Map file not saved: no such file or directory.", "• Vestrane Desktop"])

    def test_loading_keeps_the_file_order_and_names_odd_entries(self):
        # Digits first: JSON.parse would move them anyway; the page must not.
        pairs = [(k, "z" + format(i, "02d")) for i, k in enumerate(reversed(KEYS))]
        self.app.dialog(self.file("reversed.json", json.dumps(dict(pairs), indent=1)))
        grid = self.app.eval("await click('#load-map'); return cells();")
        self.assertEqual(grid, [list(p) for p in pairs])
        self.assertEqual(self.app.asked(), {"kind": "open", "filter": "JSON Files (*.json)", "name": None})
        self.assertTrue(self.app.eval("return $('#map-check').hidden;"))
        # A map that is not generator-shaped loads, and the page says why it may decode differently.
        odd = '{"A": "ab", "B": "abc", "C": "ab", "D": 7, "ZZ": "q1"}'
        self.app.dialog(self.file("odd.json", odd))
        notes = self.app.eval("await click('#load-map'); return [cells(), $$('#map-check-list li').map((li) => li.textContent),"
                              " $$('#map-grid .cell.flagged').map((c) => c.dataset.key)];")
        self.assertEqual(notes[0], [["A", "ab"], ["B", "abc"], ["C", "ab"], ["D", "7"], ["ZZ", "q1"]])
        joined = "\n".join(notes[1])
        for phrase in ["“A” and “C” share the code “ab”", "begins the code of “B”", "“D” is a number",
                       "The key “ZZ”", "have no code"]:
            self.assertIn(phrase, joined)
        self.assertEqual(sorted(notes[2]), ["A", "B", "C", "D", "ZZ"])

    def test_a_file_that_holds_no_map_is_an_error_and_the_map_stays(self):
        grid = self.new_map()
        before = self.app.eval("return fingerprint();")
        self.app.dialog(self.file("empty-list.json", "[]"))
        after = self.app.eval("await click('#load-map'); await until(alarm, 'the error');"
                              "return [alarm(), cells(), fingerprint(), $('#confirm').open];")
        self.assertEqual(after[0], "The map file was not loaded. File does not contain a valid cipher map object. "
                                   "The current map is unchanged.")
        self.assertEqual(after[1:], [grid, before, False])
        # A file that is not JSON: the back end's own error, told as such.
        self.app.dialog(self.file("broken.json", "{not json"))
        said = self.app.eval("await click('#load-map'); await until(alarm); return alarm();")
        self.assertEqual(said, "The map file was not loaded: unexpected character 'n' at line 1, column 2. "
                               "The current map is unchanged.")
        # No file chosen: nothing changes, and the page says so politely.
        self.app.dialog(None)
        said = self.app.eval("await click('#load-map'); return [status(), alarm(), cells()];")
        self.assertEqual(said, ["No file chosen. The current map is unchanged.", "", grid])

    # ---------------------------------------------------------------- messages

    def test_encode_then_decode_gives_the_upper_cased_message(self):
        self.new_map()
        encoded = self.app.eval("$('#live-toggle').click(); type('Hello, World 1'); await click('#encode');"
                                "return [$('#output').textContent, status(), $('#input-count').textContent];")
        self.assertNotIn("Hello", encoded[0])
        self.assertTrue(encoded[1].startswith("Encoded 14 characters"), encoded[1])
        self.assertEqual(encoded[2], "14 characters")
        # Use the output as input and decode it with the keyboard shortcut.
        decoded = self.app.eval("await click('#use-output'); press('Enter', {ctrlKey: true, shiftKey: true});"
                                "await sleep(0); await idle(); return [$('#message-input').value, $('#output').textContent];")
        self.assertEqual(decoded, [encoded[0], "HELLO, WORLD 1"])

    def test_live_output_and_code_boundaries(self):
        grid = dict(self.new_map())
        out = self.app.eval("type('Hi 1'); await until(() => $$('#output .piece').length === 3, 'live output');"
                            "return [$('#output').textContent, $$('#output .piece').map((p) => p.textContent)];")
        self.assertEqual(out[0], grid["H"] + grid["I"] + " " + grid["1"])
        self.assertEqual(out[1], [grid["H"], grid["I"], grid["1"]])
        # Pointing at a code tells what it stands for; the arrow keys step through codes.
        told = self.app.eval("$$('#output .piece')[1].dispatchEvent(new MouseEvent('mouseover', {bubbles: true}));"
                             "const a = $('#inspector').textContent; $('#output').focus(); press('ArrowRight');"
                             "return [a, $('#inspector').textContent, $('#map-grid .cell.lit').dataset.key];")
        self.assertEqual(told[0], "“%s” stands for “I” (2 of 3)" % grid["I"])
        self.assertEqual(told[1], "“%s” stands for “1” (3 of 3)" % grid["1"])
        self.assertEqual(told[2], "1")
        # With live output off, typing leaves the output as it was, marked as earlier.
        stale = self.app.eval("$('#live-toggle').click(); type('Hi 12'); await sleep(400); await idle();"
                              "return [$('#output').textContent, $('#stale-note').hidden];")
        self.assertEqual(stale, [out[0], False])

    def test_copy_with_a_real_click_and_the_shortcut(self):
        # The clipboard needs a real user gesture, so these go through the X server.
        self.new_map()
        where = self.app.eval("type('abc'); await until(() => $$('#output .piece').length);"
                              "$('#status').textContent = ''; const b = $('#copy-output').getBoundingClientRect();"
                              "return [Math.round(b.x + b.width / 2), Math.round(b.y + b.height / 2)];")
        window = subprocess.run(["xdotool", "search", "--name", "^Vestrane Desktop$"], capture_output=True,
                                text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "mousemove", "--window", window, str(where[0]), str(where[1]), "click", "1"],
                       check=True)
        said = self.app.eval("await until(status, 'the status'); await idle(); return [status(), alarm()];")
        self.assertEqual(said, ["Output copied.", ""])
        self.app.eval("$('#message-input').focus(); $('#status').textContent = ''; return true;")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "ctrl+shift+c"], check=True)
        said = self.app.eval("await until(status, 'the status'); await idle(); return [status(), alarm()];")
        self.assertEqual(said, ["Output copied.", ""])

    def test_a_message_with_markup_stays_text(self):
        self.new_map()
        message = "<img src=x onerror=alert(1)>"
        shown = self.app.eval("const before = document.querySelectorAll('*').length;"
                              "type(%s); await click('#decode'); await click('#add-to-thread');"
                              "return [document.querySelectorAll('img').length, $('#message-input').value,"
                              " $('#thread-list .entry .entry-text').textContent,"
                              " $$('#output *').every((n) => n.matches('span.piece'))];" % json.dumps(message))
        self.assertEqual(shown[:3], [0, message, message])
        self.assertTrue(shown[3])

    def test_a_large_message_keeps_the_page_responsive(self):
        self.new_map()
        # 1 MB of text: live output waits for the button, and while the back end
        # encodes, the page goes on running (a timer keeps ticking).
        result = self.app.eval("""
          const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
          const text = 'Attack at dawn 42. '.repeat(55189);
          type(text);
          await frame(); await frame();
          const note = $('#live-note').textContent;
          const start = performance.now();
          $('#encode').click();
          let ticks = 0, longest = 0, last = performance.now();
          while (VestraneUI.app.pending() > 0) {
            await sleep(10);
            const now = performance.now(); longest = Math.max(longest, now - last); last = now; ticks++;
          }
          const output = VestraneUI.app.panels.message.model.result.output;
          await frame(); await frame();
          return [text.length, note, output.length, $('#output').textContent.length, ticks, longest,
                  performance.now() - start, $('#busy').hidden, $('#inspector').textContent];
        """)
        self.assertEqual(result[0], 1048591)
        self.assertIn("Live output waits", result[1])
        self.assertGreater(result[2], result[0])
        self.assertEqual(result[3], 20002)  # the preview and its ellipsis
        self.assertTrue(result[7])
        self.assertTrue(result[8].startswith("Showing the first 20,000 of "), result[8])
        print("\n  1 MB encode: %.0f ms to the drawn result, %d timer ticks meanwhile, longest gap %.0f ms"
              % (result[6], result[4], result[5]), file=sys.stderr)

    def test_a_file_encoded_then_decoded_gives_the_text_upper_cased(self):
        self.new_map()
        text = "Meet me at the north gate at 7.\nCaf\u00e9 \u00fcber alles, \u0394\u03b5\u03bb\u03c4\u03b1!\n" * 50
        notes, encoded, decoded = self.file("notes.txt", text), self.file("notes.vestrane.txt"), self.file("back.txt")
        self.app.dialog(notes, then=[encoded])
        said = self.app.eval("await click('#encode-file'); return [status(), alarm(), $('#message-input').value];")
        self.assertEqual(said, ["Encoded notes.txt (%s characters) and saved it as notes.vestrane.txt." % format(len(text), ","),
                                "", ""])
        self.assertEqual(self.app.asked(), {"kind": "save", "filter": "Text Files (*.txt)", "name": "notes.vestrane.txt"})
        self.app.dialog(encoded, then=[decoded])
        said = self.app.eval("await click('#decode-file'); return status();")
        self.assertTrue(said.startswith("Decoded notes.vestrane.txt ("), said)
        self.assertTrue(said.endswith(" and saved it as back.txt."), said)
        self.assertEqual(self.app.asked()["name"], "notes.txt")
        self.assertEqual(self.read(decoded).decode("utf-8"), text.upper())
        self.assertNotEqual(self.read(encoded).decode("utf-8"), text.upper())
        # A cancel at either dialog, a file that is not UTF-8, a failed write.
        self.app.dialog(None)
        self.assertEqual(self.app.eval("await click('#encode-file'); return status();"), "No file chosen. Nothing was saved.")
        self.app.dialog(notes, then=[None])
        self.assertEqual(self.app.eval("await click('#encode-file'); return status();"), "No file chosen. Nothing was saved.")
        with open(self.file("latin1.txt"), "wb") as f:
            f.write(b"caf\xe9")
        self.app.dialog(self.file("latin1.txt"), then=[self.file("never.txt")])
        said = self.app.eval("await click('#encode-file'); await until(alarm); return alarm();")
        self.assertEqual(said, "The file was not encoded. Failed to read file: The file is not UTF-8 text. Nothing was saved.")
        self.app.dialog(notes, then=[os.path.join(self.files, "gone", "x.txt")])
        said = self.app.eval("await click('#encode-file'); await until(alarm); return alarm();")
        self.assertEqual(said, "The file was not encoded. Failed to save file: No such file or directory. Nothing was saved.")
        self.assertFalse(os.path.exists(self.file("never.txt")))

    def test_a_1_mib_paste_lands_whole_once_and_shows_its_beginning(self):
        # The text goes on the clipboard through the box (select all, a real
        # Ctrl+C); the box is emptied and a real Ctrl+V pastes it back.
        self.new_map()
        line = "Meet me at the north gate at 7, bring the second map.\n"
        text = (line * ((1 << 20) // len(line) + 1))[:1 << 20]
        self.app.eval("const box = $('#message-input'); box.value = %s; box.focus(); box.select(); return true;"
                      % json.dumps(text))
        wid = window_id()
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True)
        subprocess.run(["xdotool", "key", "ctrl+c"], check=True)
        # The busy signs shown are noted. The page is held for 400 ms after
        # the first paste, as a loaded machine would, so that a second Ctrl+V
        # pressed at once arrives before the first paste shows.
        self.app.eval("const box = $('#message-input'); await sleep(300); box.value = 'Before: ';"
                      "box.dispatchEvent(new Event('input', { bubbles: true })); box.focus();"
                      "box.setSelectionRange(8, 8); window.__signs = [];"
                      "new MutationObserver(() => { if (!$('#busy').hidden) __signs.push($('#busy-text').textContent); })"
                      " .observe($('#busy'), { attributes: true });"
                      "addEventListener('paste', () => { const end = Date.now() + 400; while (Date.now() < end); },"
                      " { once: true }); return true;")
        subprocess.run(["xdotool", "key", "--delay", "100", "ctrl+v", "ctrl+v"], check=True)
        whole = "Before: " + text
        said = self.app.eval("""
          const box = $('#message-input');
          const model = VestraneUI.app.panels.message.model;
          await until(() => model.text.length === %d && box.value, 'the whole paste', 30000);
          await sleep(400); await idle();
          return [model.text === %s, box.value === model.text.slice(0, 20000), $('#input-count').textContent,
                  $('#held-note').hidden ? null : $('#held-note').textContent, box.getAttribute('aria-readonly'),
                  __signs, status().endsWith('A second paste, made before the first showed, was ignored.'),
                  $('#live-note').textContent];
        """ % (len(whole), json.dumps(whole)))
        self.assertEqual(said, [
            True, True, "1,048,584 characters",
            "This text has 1,048,584 characters; the box shows the first 20,000. Every action takes the whole text; "
            "Delete clears it.", "true", ["Pasting 1,048,576 characters…"],
            True,
            "Live output waits for texts this long: press Encode."])
        # Encode takes the whole text, and Use as input puts all of its
        # output in the box, held too; typing changes nothing; a later paste
        # adds to the end; Ctrl+A and Delete clear it all and the box edits again.
        said = self.app.eval("await click('#encode'); const model = VestraneUI.app.panels.message.model;"
                             "const r = model.result; await click('#use-output');"
                             "return [r.input.length, model.text === r.output, model.direction, $('#held-note').hidden,"
                             " $('#message-input').value === r.output.slice(0, 20000)];")
        self.assertEqual(said, [len(whole), True, "decode", False, True])
        subprocess.run(["xdotool", "type", "x"], check=True)
        subprocess.run(["xdotool", "key", "ctrl+v"], check=True)
        said = self.app.eval("const model = VestraneUI.app.panels.message.model; const r = model.result;"
                             "await until(() => model.text.length === r.output.length + %d, 'the paste', 30000);"
                             "await sleep(300); await idle(); return model.text === r.output + %s;"
                             % (len(text), json.dumps(text)))
        self.assertTrue(said)
        subprocess.run(["xdotool", "key", "ctrl+a", "Delete"], check=True)
        subprocess.run(["xdotool", "type", "hi"], check=True)
        said = self.app.eval("await until(() => $('#message-input').value === 'hi', 'typing'); await idle();"
                             "return [VestraneUI.app.panels.message.model.text, $('#held-note').hidden,"
                             " $('#message-input').hasAttribute('aria-readonly')];")
        self.assertEqual(said, ["hi", True, False])

    def test_an_emptied_message_leaves_its_old_output_dimmed_after_a_new_map(self):
        # A held text cleared with Delete, and a short text emptied by hand:
        # after a new map either old output stays dimmed, with the note that
        # there is no text, not shown as the output of the empty box.
        self.new_map()
        seen = self.app.eval("""
          const box = $('#message-input'), data = new DataTransfer();
          const look = () => [$('#output').classList.contains('stale'), $('#stale-note').hidden,
                              $('#stale-note').textContent, $('#input-count').textContent];
          const replace_map = async () => {
            $('#new-map').click(); await until(() => $('#confirm').open, 'the question');
            $('#confirm-ok').click(); await sleep(0); await idle();
          };
          data.setData('text/plain', 'word '.repeat(30000));
          box.focus();
          box.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
          await until(() => !$('#held-note').hidden, 'the text held'); await idle();
          await click('#encode');
          box.focus(); press('Delete'); await idle();
          await replace_map();
          const seen = [look()];
          type('Hello'); await sleep(300); await idle(); type(''); await idle();
          await replace_map();
          return seen.concat([look()]);""")
        emptied = [True, False, "Type or paste a text first.", "0 characters"]
        self.assertEqual(seen, [emptied, emptied])

    def test_an_error_reply_and_a_failed_call_are_told_apart(self):
        # A map whose code is a list: the decoder fails and answers with an error reply.
        self.app.dialog(self.file("list-code.json", '{"A": ["x"], "B": "bb"}'))
        said = self.app.eval("await click('#load-map'); $('#live-toggle').click(); type('bb');"
                             "await click('#decode'); await until(alarm); return [alarm(), $('#output').textContent];")
        self.assertEqual(said[0], 'The text was not decoded: the code of "A" is an array.')
        self.assertEqual(said[1], "The encoded or decoded text appears here.")
        # A decoded text that merely looks like an error reply of another kind is a result.
        self.app.dialog(self.file("plain.json", '{"A": "zz", "B": "yy"}'))
        look = '{"error": "Encoding failed: x"}'
        said = self.app.eval("await click('#load-map'); type(%s); await click('#decode');"
                             "return [$('#output').textContent, alarm()];" % json.dumps(look))
        self.assertEqual(said, [look, ""])
        # A failed call (the host rejects): export with a dialog that cannot be
        # asked; the program's last_save tells why in plain words.
        self.app.eval("await click('#add-to-thread'); return true;")
        self.app.dialog({"fail": "no window"})
        said = self.app.eval("await click('#export-thread'); await until(alarm); return alarm();")
        self.assertEqual(said, "Thread not exported: the save dialog could not be shown.")

    def test_copy_after_a_long_paste_copies_the_new_texts_output(self):
        # Live output encodes "hello"; a paste above the live limit waits for
        # the button. Copy, clicked at once, must copy the long text's output.
        self.new_map()
        self.app.eval("type('hello'); await until(() => $$('#output .piece').length === 5, 'live output');"
                      "type('Attack at dawn 42. '.repeat(1200)); return true;")
        window = subprocess.run(["xdotool", "search", "--name", "^Vestrane Desktop$"], capture_output=True,
                                text=True, check=True).stdout.split()[0]
        where = self.app.eval("const b = $('#copy-output').getBoundingClientRect();"
                              "return [Math.round(b.x + b.width / 2), Math.round(b.y + b.height / 2)];")
        subprocess.run(["xdotool", "mousemove", "--window", window, str(where[0]), str(where[1]), "click", "1"],
                       check=True)
        said = self.app.eval("await sleep(50); await idle(); await until(() => status() || alarm(), 'the status');"
                             "return [status(), alarm(), VestraneUI.app.panels.message.model.result.input.length];")
        self.assertEqual(said, ["Output copied.", "", 19 * 1200])
        # Paste the clipboard back into the box: it is the long text's output.
        self.app.eval("const i = $('#message-input'); i.value = ''; i.focus(); return true;")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "ctrl+v"], check=True)
        pasted = self.app.eval("await until(() => $('#message-input').value, 'the paste');"
                               "return [$('#message-input').value, VestraneUI.app.panels.message.model.result.output];")
        self.assertEqual(pasted[0], pasted[1])
        self.assertGreater(len(pasted[0]), 19 * 1200)

    def test_the_direction_is_shown_and_a_text_of_the_other_kind_is_offered_the_switch(self):
        grid = dict(self.new_map())
        cipher = grid["H"] + grid["I"]
        shown = self.app.eval("type(%s); await until(() => !$('#offer').hidden, 'the offer');"
                              "return [$('#output-label').textContent, $('#encode').getAttribute('aria-pressed'),"
                              " $('#offer-text').textContent, $('#offer-switch').textContent];" % json.dumps(cipher))
        self.assertEqual(shown, ["Encoded text", "true", "This looks like encoded text of this map.",
                                 "Decode it instead"])
        switched = self.app.eval("await click('#offer-switch'); await until(() => $('#output').textContent === 'HI');"
                                 "return [$('#output-label').textContent, $('#decode').getAttribute('aria-pressed'),"
                                 " $('#offer').hidden, $('#message-input').classList.contains('cipher')];")
        self.assertEqual(switched, ["Decoded message", "true", True, True])
        # A plain message while decoding: the offer goes the other way.
        offer = self.app.eval("type('Meet me at 7'); await sleep(0);"
                              "return [$('#offer-text').textContent, $('#offer-switch').textContent];")
        self.assertEqual(offer, ["This looks like a plain message.", "Encode it instead"])
        # The cipher text of a message with Greek and accented capitals, which
        # the encoder copies, is still cipher text after Use as input.
        used = self.app.eval("await click('#offer-switch'); type('Élan ΑΘΉΝΑ');"
                             "await until(() => $('#output').textContent.includes('ΑΘΉΝΑ'));"
                             "await click('#use-output'); await sleep(0); await idle();"
                             "return [$('#decode').getAttribute('aria-pressed'), $('#offer').hidden,"
                             " $('#output').textContent];")
        self.assertEqual(used, ["true", True, "ÉLAN ΑΘΉΝΑ"])
        # Cipher text with a capital, as a phone writes it: decoded exactly, with
        # a one-click way to decode it in lower case.
        keys = [k for k in KEYS if any(c.isalpha() for c in grid[k])][:2]
        cipher = grid[keys[0]] + grid[keys[1]]
        at = next(i for i, c in enumerate(cipher) if c.isalpha())
        capital = cipher[:at] + cipher[at].upper() + cipher[at + 1:]
        lowered = self.app.eval("type(%s); await until(() => !$('#offer').hidden, 'the offer');"
                                "const before = [$('#offer-text').textContent, $('#offer-switch').textContent];"
                                "await click('#offer-switch'); await until(() => $('#output').textContent === %s);"
                                "return [before, $('#message-input').value, $('#offer').hidden];"
                                % (json.dumps(capital), json.dumps("".join(keys))))
        self.assertEqual(lowered, [["This looks like encoded text with capitals.",
                                    "Decode as lower case"], cipher, True])

    def test_codes_beside_right_to_left_text_keep_their_place_and_marks_stand_apart(self):
        # Codes that begin with a digit, right after Arabic text: drawn in the
        # text's flow, such a digit would be pulled before the Arabic word.
        codes = {"P": "8pw", "W": "5qw", "D": "373", "0": "6b", "C": "0p", "7": "lo"}
        self.app.dialog(self.file("bidi.json", json.dumps(codes)))
        message = "مرحبا PW مرحبا D 0 c\u0301 שלום 7"
        # Where each code, each combining mark after a code and each word
        # between them is drawn, in the order of the text.
        shown = self.app.eval("""
          await click('#load-map'); type(%s);
          await until(() => $$('#output .piece').length === 6, 'live output');
          await new Promise((r) => requestAnimationFrame(() => r()));
          const boxes = (rects) => [...rects].map((r) => [r.left, r.right, r.top, r.bottom]);
          const units = [];
          const walker = document.createTreeWalker($('#output'), NodeFilter.SHOW_TEXT);
          for (let node; (node = walker.nextNode());) {
            const holder = node.parentElement.closest('.piece, .lone-mark');
            if (holder) {
              units.push([holder.matches('.piece') ? 'code' : 'mark', node.data, boxes(holder.getClientRects())]);
              continue;
            }
            for (const word of node.data.matchAll(/\\S+/g)) {
              const range = document.createRange();
              range.setStart(node, word.index);
              range.setEnd(node, word.index + word[0].length);
              units.push(['word', word[0], boxes(range.getClientRects())]);
            }
          }
          return [units, $('#output').textContent, VestraneUI.app.panels.message.model.result.output];
        """ % json.dumps(message))
        units, text, output = shown
        self.assertEqual(text, output, "the shown text is exactly the cipher text")
        self.assertEqual([t for _, t, _ in units], ["مرحبا", "8pw", "5qw", "مرحبا", "373", "6b", "0p", "\u0301",
                                                    "שלום", "lo"])
        # The accent after the code of C takes a place of its own (drawn on the
        # code's last letter, it would take none).
        kind, _, mark = units[7]
        self.assertEqual((kind, len(mark)), ("mark", 1), units[7])
        self.assertGreater(mark[0][1] - mark[0][0], 3)
        for kind, t, rects in units:
            self.assertEqual(len(rects), 1, "%s %r is drawn in one piece: %r" % (kind, t, rects))
        # Left to right in the order of the cipher text, on one line.
        for (_, t, (a,)), (_, next_t, (b,)) in zip(units, units[1:]):
            self.assertGreaterEqual(b[0], a[1] - 0.5, "%r comes after %r: %r" % (next_t, t, units))
            self.assertLess(max(a[2], b[2]), min(a[3], b[3]), "%r is on the line of %r" % (next_t, t))
        # Decoded, the message takes its own direction and the accent its letter.
        decoded = self.app.eval("await click('#use-output'); await until(() => $('#output').textContent === %s);"
                                "return [$('#output').getAttribute('dir'), $$('#output .piece').map((p) => p.textContent),"
                                " $('#message-input').getAttribute('dir')];" % json.dumps(message.upper()))
        self.assertEqual(decoded, ["auto", ["P", "W", "D", "0", "C\u0301", "7"], "auto"])

    def test_live_output_is_summed_up_once_when_typing_pauses(self):
        self.new_map()
        # Typed in bursts with short pauses: the output follows each pause, the
        # status line (read out politely) says one summary at the end, and the
        # inspector (also read out) is not rewritten by each redraw.
        said = self.app.eval("""
          const seen = { status: [], inspector: 0 };
          new MutationObserver(() => seen.status.push(status())).observe($('#status'), { childList: true, characterData: true, subtree: true });
          new MutationObserver(() => seen.inspector++).observe($('#inspector'), { childList: true, characterData: true, subtree: true });
          for (const text of ['Hello', 'Hello wo', 'Hello world']) {
            type(text);
            await until(() => $('#output').textContent.length && !$('#output').classList.contains('stale')
              && VestraneUI.app.panels.message.model.current(), 'live output');
            await sleep(150);
          }
          await idle();
          const output = $('#output');
          return [seen.status, seen.inspector, output.tabIndex, output.getAttribute('role'),
                  document.getElementById(output.getAttribute('aria-labelledby')).textContent,
                  output.getAttribute('aria-live'), VestraneUI.app.panels.message.model.result.output.length];
        """)
        self.assertEqual(said[0], ["Encoded 11 characters into %d characters." % said[6]])
        self.assertLessEqual(said[1], 1)
        self.assertEqual(said[2:6], [0, "textbox", "Encoded text", None])

    def test_delete_offers_undo_and_both_are_stored(self):
        self.new_map()
        self.app.eval("$('#live-toggle').click(); for (const t of ['one', 'two', 'three', 'four']) {"
                      " type(t); await click('#add-to-thread'); } return true;")
        stored = os.path.join(self.home, ".vestrane", "thread.json")
        inputs = lambda: [e["input"] for e in json.load(open(stored, encoding="utf-8"))]
        self.assertEqual(inputs(), ["one", "two", "three", "four"])
        texts = "$$('#thread-list .entry .entry-text').filter((p, i) => i % 2 === 0).map((p) => p.textContent)"
        # The focus goes to Undo, not to another entry's Delete.
        shown = self.app.eval("await click('#thread-list .entry:nth-child(2) .entry-delete');"
                              "return [$('#undo').hidden, $('#undo-text').textContent, document.activeElement.id];")
        self.assertEqual(shown, [False, "Entry deleted.", "undo-button"])
        self.assertEqual(inputs(), ["one", "three", "four"])
        # Every Delete while the bar shows adds to it; its Undo brings all of them back, each in its place.
        shown = self.app.eval("await sleep(600); await click('#thread-list .entry:nth-child(3) .entry-delete');"
                              "await sleep(600); await click('#thread-list .entry:nth-child(1) .entry-delete');"
                              "return [$('#undo-text').textContent, %s];" % texts)
        self.assertEqual(shown, ["3 entries deleted.", ["three"]])
        self.assertEqual(inputs(), ["three"])
        back = self.app.eval("await sleep(600); await click('#undo-button'); return [$('#undo').hidden, %s,"
                             " $$('#thread-list .entry-delete').map((b) => b.getAttribute('aria-label'))];" % texts)
        self.assertEqual(back[:2], [True, ["one", "two", "three", "four"]])
        self.assertEqual([label.split(",")[0] for label in back[2]], ["Delete entry %d" % n for n in (1, 2, 3, 4)])
        self.assertEqual(inputs(), ["one", "two", "three", "four"])
        # An added entry keeps the bar: Undo puts the deleted entry back in its place.
        shown = self.app.eval("await click('#thread-list .entry-delete'); const bar = !$('#undo').hidden;"
                              "type('five'); await click('#add-to-thread');"
                              "return [bar, $('#undo').hidden, VestraneUI.app.panels.thread.undo(), %s];" % texts)
        self.assertEqual(shown, [True, False, True, ["one", "two", "three", "four", "five"]])
        # Clearing asks in the danger style, puts the focus on Undo (where a stray Enter does no harm) and can be undone.
        cleared = self.app.eval("$('#clear-thread').focus(); $('#clear-thread').click(); await until(() => $('#confirm').open);"
                                "const danger = $('#confirm-ok').classList.contains('danger-solid');"
                                "$('#confirm-ok').click(); await idle();"
                                "return [danger, document.activeElement.id, $('#undo-text').textContent];")
        self.assertEqual(cleared, [True, "undo-button", "Thread cleared (5 entries)."])
        self.assertEqual(inputs(), [])
        # An entry added after the clear keeps its Undo: the cleared ones come back before it.
        self.app.eval("type('six'); await click('#add-to-thread'); await sleep(600); await click('#undo-button'); return true;")
        self.assertEqual(inputs(), ["one", "two", "three", "four", "five", "six"])

    def test_a_double_click_on_add_to_thread_adds_one_entry_until_something_changes(self):
        self.new_map()
        seen = self.app.eval("""
          const b = $('#add-to-thread'), n = () => $$('#thread-list .entry').length;
          const look = () => [n(), b.getAttribute('aria-disabled')];
          type('Hello'); b.click(); b.click(); await sleep(0); await idle();
          const seen = [look(), status()];
          b.click(); await idle(); seen.push(look());
          // Another text, then the first again: each is added.
          type('Hello!'); await click('#add-to-thread'); type('Hello'); await click('#add-to-thread');
          seen.push(look());
          // The other direction, or the newest entry deleted: it is added again.
          await click('#decode'); await click('#add-to-thread'); seen.push(look());
          $$('#thread-list .entry-delete').pop().click(); await idle();
          seen.push(look());
          await click('#add-to-thread'); seen.push(look());
          return seen;""")
        self.assertEqual(seen, [[1, "true"], "This output is already the newest entry of the thread.", [1, "true"],
                                [3, "true"], [4, "true"], [3, "false"], [4, "true"]])

    def test_a_double_enter_on_delete_deletes_one_entry_and_ctrl_z_brings_it_back(self):
        self.new_map()
        self.app.eval("$('#live-toggle').click(); for (const t of ['one', 'two', 'three']) {"
                      " type(t); await click('#add-to-thread'); } return true;")
        texts = "$$('#thread-list .entry .entry-text').filter((p, i) => i % 2 === 0).map((p) => p.textContent)"
        real_click(self.app, "#message-input")
        self.app.eval("$('#thread-list .entry:nth-child(2) .entry-delete').focus(); return true;")
        real_keys(self.app, "Return", "Return", delay=80)
        shown = self.app.eval("return [%s, $('#undo-text').textContent, $('#undo').hidden, document.activeElement.id];" % texts)
        self.assertEqual(shown, [["one", "three"], "Entry deleted.", False, "undo-button"])
        # Ctrl+Z in the message box is the text box's own; elsewhere it undoes the Delete.
        real_click(self.app, "#message-input")
        real_keys(self.app, "ctrl+z")
        self.assertEqual(self.app.eval("return %s;" % texts), ["one", "three"])
        self.app.eval("$('#export-thread').focus(); return true;")
        real_keys(self.app, "ctrl+z")
        self.assertEqual(self.app.eval("return [%s, $('#undo').hidden, document.activeElement.id];" % texts),
                         [["one", "two", "three"], True, "export-thread"])

    def test_a_double_enter_on_clears_question_clears_once_and_leaves_the_message(self):
        # Clear, Tab to the confirm button, Return Return with the real keyboard:
        # the thread is cleared, the focus is on the Undo bar and the second
        # Return changed nothing (neither the message nor the Clear).
        self.new_map()
        self.app.eval("$('#live-toggle').click(); for (const t of ['one', 'two']) {"
                      " type(t); await click('#add-to-thread'); } type('kept as typed'); return true;")
        # (the page is not idle while it asks: the keys go without waiting for it)
        real_click(self.app, "#message-input")
        self.app.eval("$('#clear-thread').focus(); return true;")
        subprocess.run(["xdotool", "key", "Return"], check=True)
        self.app.eval("await until(() => $('#confirm').open, 'the question'); return true;")
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        self.assertEqual(self.app.eval("await sleep(50); return document.activeElement.id;"), "confirm-ok")
        real_keys(self.app, "Return", "Return", delay=80)
        shown = self.app.eval("await sleep(100); return [$$('#thread-list .entry').length, $('#message-input').value,"
                              " $('#undo').hidden, document.activeElement.id, $('#confirm').open];")
        self.assertEqual(shown, [0, "kept as typed", False, "undo-button", False])

    def test_a_search_in_a_long_thread_finds_the_oldest_match(self):
        # 3,000 stored entries; every 100th from the 8th on names Zürich.
        entries = [{"time": "2026-01-%02dT%02d:%02d:00.000Z" % (1 + i % 28, i % 24, i % 60),
                    "action": "encode", "input": ("Café Zürich, note %d" if i % 100 == 7 else "note %d at the gate") % i,
                    "output": "q1zx 8kq0 %d" % i, "map": "7F3A-91C2-0B4E-55D1"} for i in range(3000)]
        stored = os.path.join(self.home, ".vestrane", "thread.json")
        with open(stored, "w", encoding="utf-8") as f:
            json.dump(entries, f)
        self.restart()
        state = """return [document.activeElement.id, $('#search-box').value, $('#search-count').textContent,
                           $('#undo').hidden];"""
        # Ctrl+F and typing with the real keyboard: folded, "zurich" finds "Zürich".
        real_click(self.app, "#message-input")
        real_keys(self.app, "ctrl+f")
        real_keys(self.app, *"ZURICH", delay=40)
        self.app.eval("await sleep(100); return true;")
        self.assertEqual(self.app.eval(state), ["search-box", "ZURICH", "30 of 3,000", True])
        # Oldest: the first match is drawn, focused, in sight and marked.
        real_click(self.app, "#jump-oldest")
        oldest = self.app.eval("""
          const li = document.activeElement, list = $('#thread-list').getBoundingClientRect();
          const b = li.getBoundingClientRect();
          return [li.getAttribute('aria-label').split(',')[0], li.querySelector('.entry-text').textContent,
                  $$('mark', li).length ? li.querySelector('mark').textContent : null,
                  b.top >= list.top - 1 && b.bottom <= list.bottom + 1];""".replace("$$('mark', li)", "Array.from(li.querySelectorAll('mark'))"))
        self.assertEqual(oldest, ["Entry 8", "Café Zürich, note 7", "Zürich", True])
        # A Delete in the search, then Undo: the entry is back in its place in
        # the thread, and the count follows.
        deleted = self.app.eval("document.activeElement.querySelector('.entry-delete').click(); await idle();"
                                "return [$('#search-count').textContent, $('#undo-text').textContent];")
        self.assertEqual(deleted, ["29 of 2,999", "Entry deleted."])
        self.app.eval("await until(() => $('#status').textContent.includes('Undo')); await sleep(600);"
                      "await click('#undo-button'); return true;")
        self.assertEqual(self.app.eval("return [$('#search-count').textContent, $$('#thread-list .entry')[0].getAttribute('aria-label').split(',')[0]];"),
                         ["30 of 3,000", "Entry 8"])
        self.app.eval("await until(() => !VestraneUI.app.pending()); await sleep(300); await idle(); return true;")
        with open(stored, encoding="utf-8") as f:
            self.assertEqual(json.load(f), entries)
        # Esc with the real keyboard: the search is cleared, the focus stays in
        # the box, and the newest entries are shown again.
        real_click(self.app, "#search-box")
        real_keys(self.app, "Escape")
        self.assertEqual(self.app.eval(state)[:3], ["search-box", "", ""])
        self.assertEqual(self.app.eval("return $$('#thread-list .entry-text').slice(-2)[0].textContent;"), "note 2999 at the gate")
        # Oldest and Newest over the whole thread: the oldest is drawn on
        # demand, and the entries after it as the list is scrolled down.
        jumped = self.app.eval("""
          const label = () => document.activeElement.getAttribute('aria-label').split(',')[0];
          await click('#jump-oldest'); const first = label();
          $('#thread-list').scrollTop = 1e6; await until(() => $$('#thread-list .entry').length > 40, 'later entries');
          await click('#jump-newest');
          return [first, label(), $('#thread-list .entry').getAttribute('aria-label').split(',')[0]];""")
        self.assertEqual(jumped, ["Entry 1", "Entry 3000", "Entry 2961"])
        # Only this map: off while there is no map; with one, only its entries.
        self.assertTrue(self.app.eval("return $('#only-map').disabled;"))
        self.new_map()
        self.app.eval("$('#live-toggle').click(); type('Café with the new map'); await click('#encode');"
                      "await click('#add-to-thread'); $('#only-map').click(); await idle(); return true;")
        self.assertEqual(self.app.eval("return [$('#search-count').textContent,"
                                       " $$('#thread-list .entry-text').map((p) => p.textContent)[0]];"),
                         ["1 of 3,001", "Café with the new map"])
        typed = self.app.eval("const box = $('#search-box'); box.value = 'cafe'; box.dispatchEvent(new Event('input'));"
                              "await sleep(0); const one = $('#search-count').textContent; $('#only-map').click();"
                              "return [one, $('#search-count').textContent];")
        self.assertEqual(typed, ["1 of 3,001", "31 of 3,001"])
        # At the minimum size the box still shows what is typed beside the
        # count, and the whole count is still what is read out.
        resize_window(self.app, (800, 700))
        narrow = self.app.eval("""
          const box = $('#search-box'), short = $('#search-count-short');
          return [box.clientWidth >= 50, short.textContent, $('#search-count').textContent];""")
        self.assertEqual(narrow, [True, "31", "31 of 3,001"])
        # With only this map's entries and a search that finds none of them,
        # the empty list says both are the cause.
        none = self.app.eval("const box = $('#search-box'); box.value = 'zurich'; box.dispatchEvent(new Event('input'));"
                             "$('#only-map').click(); await sleep(0); return $('#search-none').textContent;")
        self.assertEqual(none, "No entry of this map matches the search.")

    def test_the_skip_link_takes_the_keyboard_to_the_message_box(self):
        self.new_map()
        real_click(self.app, "#message-input")
        self.app.eval("$('#message-input').value = ''; $('.skip-link').focus(); return true;")
        real_keys(self.app, "Return")
        real_keys(self.app, "H", "i", delay=40)
        self.assertEqual(self.app.eval("return [document.activeElement.id, $('#message-input').value, location.hash];"),
                         ["message-input", "Hi", ""])

    def test_plain_sentences_for_maps_that_cannot_be_loaded_or_drawn(self):
        self.app.dialog(self.file("bom.json", "\ufeff" + json.dumps({"A": "xk"})))
        said = self.app.eval("await click('#load-map'); await until(alarm); return alarm();")
        self.assertIn("byte order mark (BOM)", said)
        self.assertTrue(said.startswith("The map file was not loaded. "), said)
        latin = self.file("latin.json")
        with open(latin, "wb") as f:
            f.write(b'{"A": "caf\xe9"}')
        self.app.dialog(latin)
        said = self.app.eval("await click('#load-map'); await until(alarm); return alarm();")
        # With no map yet, nothing at all was changed.
        self.assertEqual(said, "The map file was not loaded. The file is not UTF-8 text, so it cannot be a map file. "
                               "Nothing was changed.")
        # A map whose code is a number loads, but cannot be drawn as a card: no dialog, and why.
        self.app.dialog(self.file("number.json", '{"A": "xk", "B": 7}'))
        self.app.eval("await click('#load-map'); return true;")
        self.assertEqual(self.app.asked()["kind"], "open")
        said = self.app.eval("await click('#save-card'); await until(alarm); return alarm();")
        self.assertEqual(said, "This map cannot be drawn as a card: the code of “B” is not text. Save the map file instead.")
        self.assertIsNone(self.app.asked())

    def test_in_arabic_a_broken_map_file_is_told_in_arabic_and_an_unknown_reason_stays_an_english_island(self):
        self.restart_in("ar")
        # A JSON fault the page knows: said in Arabic, the character in Arabic quotes and an isolated island.
        self.app.dialog(self.file("broken.json", "{not json"))
        said = self.app.eval("await click('#load-map'); await until(alarm);"
                             "return [alarm(), $$('#status-alert bdi').map((b) => [b.textContent, b.dir, b.lang])];")
        self.assertEqual(said[0], "لم يُحمَّل ملف الخريطة: محرف غير متوقع «n» في السطر 1، العمود 2. لم يتغير شيء.")
        self.assertEqual(said[1], [["n", "", ""]])
        # A reason the page does not know (a socket cannot be opened as a file):
        # the system's English words as an element of their own, left to right
        # and marked English, standing to the left of the Arabic sentence that
        # leads to it and to the right of the one after it.
        import socket
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(sock.close)
        sock.bind(self.file("socket.json"))
        self.app.dialog(self.file("socket.json"))
        said = self.app.eval("""await click('#load-map'); await until(alarm);
            const line = $('#status-alert .status-text');
            const box = (node) => { const r = document.createRange(); r.selectNodeContents(node);
                                    const b = r.getBoundingClientRect(); return [b.left, b.right, b.top]; };
            return [alarm(), Array.from(line.childNodes).map((n) => [n.nodeName, n.textContent,
                    n.nodeType === 1 ? [n.dir, n.lang] : null, box(n)])];""")
        text, parts = said
        self.assertEqual(text, "لم يُحمَّل ملف الخريطة: No such device or address. لم يتغير شيء.")
        self.assertEqual([p[:3] for p in parts], [
            ["#text", "لم يُحمَّل ملف الخريطة: ", None],
            ["BDI", "No such device or address", ["ltr", "en"]],
            ["#text", ". لم يتغير شيء.", None]])
        lead, island, rest = (p[3] for p in parts)
        self.assertEqual(lead[2], island[2], "one line")
        self.assertLessEqual(island[1], lead[0] + 1, "the island stands left of the sentence before it")
        self.assertLessEqual(rest[1], island[0] + 1, "and right of the one after it")

    def test_the_shortcuts_popover_closes_with_escape_and_outside_clicks_and_zoom_keys_work(self):
        shown = self.app.eval("""
          const pop = $('#shortcuts');
          $('#shortcuts summary').click(); const opened = pop.open;
          press('Escape'); const after_escape = pop.open;
          $('#shortcuts summary').click();
          $('#map-empty').dispatchEvent(new PointerEvent('pointerdown', {bubbles: true}));
          const after_click = pop.open;
          $('#message-input').focus();
          const width = innerWidth;
          press('+', {ctrlKey: true}); press('+', {ctrlKey: true});
          await until(() => status() === 'Zoom 125%.', 'zoom 125');
          await until(() => Math.abs(innerWidth - width / 1.25) < 2, 'the zoomed size');
          const zoomed = status();
          press('0', {ctrlKey: true});
          await until(() => innerWidth === width, 'the size at 100%');
          return [opened, after_escape, after_click, zoomed, status(), document.documentElement.scrollHeight === innerHeight];
        """)
        self.assertEqual(shown, [True, False, False, "Zoom 125%.", "Zoom 100%.", True])

    # ---------------------------------------------------------------- drops and closing

    def test_dropped_files_that_are_not_one_map_file_change_nothing(self):
        grid = self.new_map()
        said = self.app.eval("""
          const drop = async (names, where) => {
            const data = new DataTransfer();
            for (const n of names) data.items.add(new File(['{}'], n));
            const target = $(where || '#map-grid');
            for (const type of ['dragenter', 'dragover']) {
              target.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: data}));
            }
            const shown = !$('#drop-zone').hidden;
            const event = new DragEvent('drop', {bubbles: true, cancelable: true, dataTransfer: data});
            target.dispatchEvent(event);
            await sleep(0); await idle(); await until(alarm, 'the message');
            const said = alarm(); $('#status-alert').textContent = '';
            return [shown, event.defaultPrevented, said, $('#drop-zone').hidden];
          };
          return [await drop(['card.svg']), await drop(['a.json', 'b.json']), await drop(['notes.txt']),
                  await drop(['notes.txt'], '#thread-list')];
        """)
        svg, several, other, elsewhere = said
        for one in said:
            self.assertEqual([one[0], one[1], one[3]], [True, True, True])
        self.assertIn("map card: a picture of the map", svg[2])
        self.assertIn("(.json)", svg[2])
        self.assertIn("one map file at a time", several[2])
        self.assertIn("Only a map file (.json)", other[2])
        # Anywhere on the window a drop is judged the same way.
        self.assertIn("Only a map file (.json)", elsewhere[2])
        self.assertEqual(self.app.eval("return [cells(), $('#confirm').open];"), [grid, False])

    def test_a_dropped_map_file_loads_after_the_unsaved_map_question(self):
        # The scripted window hands the dialog answer over as the dropped file.
        self.new_map()
        pairs = [(k, "z" + format(i, "02d")) for i, k in enumerate(KEYS)]
        drop = """
          const data = new DataTransfer(); data.items.add(new File(['{}'], 'Shared Map.JSON'));
          const event = new DragEvent('drop', {bubbles: true, cancelable: true, dataTransfer: data});
          $('#map-grid').dispatchEvent(event);
          await until(() => $('#confirm').open, 'the question');
          const asked = $('#confirm-title').textContent;
          $('#confirm-ANSWER').click(); await sleep(0); await idle();
          return [event.defaultPrevented, asked, cells(), status()];
        """
        self.app.dialog(self.file("kept.json", json.dumps(dict(pairs))))
        kept = self.app.eval(drop.replace("ANSWER", "cancel"))
        self.assertEqual(kept[:2], [True, "Replace the unsaved map?"])
        self.assertNotEqual(kept[2], [list(p) for p in pairs])
        self.assertEqual(kept[3], "The current map is kept.")
        self.app.dialog(self.file("shared.json", json.dumps(dict(pairs))))
        loaded = self.app.eval(drop.replace("ANSWER", "ok"))
        self.assertEqual(loaded[2], [list(p) for p in pairs])
        self.assertTrue(loaded[3].startswith("Map loaded, fingerprint "), loaded[3])
        self.assertIsNone(self.app.asked(), "a drop opens no dialog")
        # Loaded from a file, the map is kept: a later drop asks nothing. A file
        # that holds no map is the same error as through Load map file…
        self.app.dialog(self.file("list.json", "[]"))
        said = self.app.eval("""
          const data = new DataTransfer(); data.items.add(new File(['[]'], 'list.json'));
          $('#map-grid').dispatchEvent(new DragEvent('drop', {bubbles: true, cancelable: true, dataTransfer: data}));
          await sleep(0); await idle(); await until(alarm, 'the error');
          return [$('#confirm').open, alarm(), cells().length];
        """)
        self.assertEqual(said, [False, "The map file was not loaded. File does not contain a valid cipher map object. "
                                       "The current map is unchanged.", 36])

    def test_save_map_file_in_the_close_question_saves_then_closes(self):
        grid = self.new_map()
        path = self.file("on-close.json")
        self.app.dialog(path)
        self.assertIs(self.app.eval("return VestraneUI.request_close();"), False)
        self.app.proc.stdin.write((json.dumps({"cmd": "eval", "js": PRELUDE +
            "await until(() => $('#confirm').open); $('#confirm-ok').click(); await sleep(30000); return true;"})
            + "\n").encode())
        self.app.proc.stdin.flush()
        self.assertEqual(self.app.proc.wait(timeout=TIMEOUT), 0)
        with open(path, encoding="utf-8") as f:
            self.assertEqual([[k, v] for k, v in json.load(f).items()], grid)

    def test_an_unreadable_stored_thread_is_told_at_start(self):
        data = os.path.join(self.home, ".vestrane")
        with open(os.path.join(data, "thread.json"), "w", encoding="utf-8") as f:
            f.write('[{"time": "2026-01-01T00:00:00Z",\n  oops')
        self.restart()
        shown = self.app.eval("await until(() => !$('#thread-notice').hidden, 'the notice');"
                              "return [$('#thread-notice-text').textContent, JSON.parse(await vestrane.last_thread_load())];")
        text, found = shown
        self.assertEqual(found["state"], "unreadable")
        self.assertTrue(text.startswith("The stored thread could not be read. " + found["reason"]), text)
        if found["kept_as"]:
            # Named short, by the file's own name; Show in folder opens the folder.
            self.assertIn(" as " + os.path.basename(found["kept_as"]) + " in the program’s data folder. "
                          "New entries start a new thread.", text)
            self.assertNotIn(self.home, text)
            self.assertFalse(self.app.eval("return $('#thread-notice-show').hidden;"))
        else:
            self.assertIn("could not be kept aside", text)
        # Dismissed, it is gone and the focus is in the message box.
        self.assertEqual(self.app.eval("$('#thread-notice-close').click(); return [$('#thread-notice').hidden,"
                                       " document.activeElement.id];"), [True, "message-input"])
        # No thread file at all is not worth a word.
        os.remove(os.path.join(data, "thread.json"))
        self.restart()
        self.assertTrue(self.app.eval("await sleep(100); await idle(); return $('#thread-notice').hidden;"))

    def test_closing_asks_only_when_work_is_at_risk(self):
        self.assertIs(self.app.eval("return VestraneUI.request_close();"), True)
        self.new_map()
        asked = self.app.eval("const answer = VestraneUI.request_close();"
                              "await until(() => $('#confirm').open, 'the question');"
                              "return [answer, $$('#confirm button').filter((b) => !b.hidden).map((b) => b.textContent),"
                              " $('#confirm-text').textContent];")
        self.assertIs(asked[0], False)
        self.assertEqual(sorted(asked[1]), sorted(["Save map file…", "Close anyway", "Cancel"]))
        self.assertIn("not been saved as a map file", asked[2])
        # Cancel keeps the window; a second request asks again.
        self.assertTrue(self.app.eval("$('#confirm-cancel').click(); await idle(); return !$('#confirm').open;"))
        # Save map file… with the dialog cancelled: nothing saved, the window stays.
        self.app.dialog(None)
        kept = self.app.eval("VestraneUI.request_close(); await until(() => $('#confirm').open);"
                             "$('#confirm-ok').click(); await sleep(0); await idle();"
                             "return [$('#confirm').open, VestraneUI.request_close()];")
        self.assertEqual(kept, [False, False])
        self.app.eval("await until(() => $('#confirm').open); $('#confirm-cancel').click(); await idle(); return true;")
        # Once the map file is saved, nothing is at risk; a card alone does not count.
        self.app.dialog(self.file("card.svg"))
        self.app.eval("await click('#save-card'); return true;")
        self.assertIs(self.app.eval("const a = VestraneUI.request_close(); await sleep(50);"
                                    "if ($('#confirm').open) $('#confirm-cancel').click(); await idle(); return a;"), False)
        self.app.dialog(self.file("map.json"))
        self.app.eval("await click('#save-map'); return true;")
        self.assertIs(self.app.eval("return VestraneUI.request_close();"), True)

    # ---------------------------------------------------------------- thread

    def test_the_thread_is_back_after_a_restart(self):
        self.new_map()
        self.app.eval("$('#live-toggle').click(); type('Meet at 7'); await click('#encode');"
                      "await click('#add-to-thread'); type('second'); await click('#encode');"
                      "await click('#add-to-thread'); return true;")
        stored = os.path.join(self.home, ".vestrane", "thread.json")
        with open(stored, encoding="utf-8") as f:
            entries = json.load(f)
        self.assertEqual([(e["action"], e["input"]) for e in entries], [("encode", "Meet at 7"), ("encode", "second")])
        before = self.app.eval("return $$('#thread-list .entry').map((e) => e.textContent);")
        self.restart()
        after = self.app.eval("return [$$('#thread-list .entry').map((e) => e.textContent), $('#thread-count').textContent];")
        self.assertEqual(after, [before, "(2)"])
        # Delete one entry, then clear (which asks first); each change is stored.
        self.app.eval("await click('#thread-list .entry-delete'); return true;")
        with open(stored, encoding="utf-8") as f:
            self.assertEqual([e["input"] for e in json.load(f)], ["second"])
        self.app.eval("$('#clear-thread').click(); await until(() => $('#confirm').open);"
                      "$('#confirm-ok').click(); await idle(); return true;")
        with open(stored, encoding="utf-8") as f:
            self.assertEqual(f.read(), "[]")

    def test_with_encoded_text_only_the_thread_file_holds_no_message(self):
        stored = os.path.join(self.home, ".vestrane", "thread.json")

        def on_disk():
            with open(stored, encoding="utf-8") as f:
                return f.read()
        self.new_map()
        mine = self.app.eval("return fingerprint();")
        self.app.eval("$('#live-toggle').click(); await click('#privacy-button');"
                      "$('#keeps-encoded').click(); await idle(); $('#privacy-close').click();"
                      "type('Meet at the north gate'); await click('#encode'); await click('#add-to-thread');"
                      "await click('#use-output'); await click('#decode'); await click('#add-to-thread'); return true;")
        text = on_disk()
        self.assertNotRegex(text, "(?i)north|meet")
        entries = json.loads(text)
        self.assertEqual([sorted(e) for e in entries], [["action", "encoded", "map", "time"]] * 2)
        self.assertEqual(entries[0]["encoded"], entries[1]["encoded"])
        self.assertEqual({e["map"] for e in entries}, {mine})
        # With its map loaded an entry's Decode shows the message, which is not stored.
        shown = self.app.eval("""
          const first = $('#thread-list .entry');
          const note = first.querySelector('.entry-note').textContent;
          first.querySelector('.entry-decode').click(); await sleep(0); await idle();
          return [note, first.querySelector('.entry-revealed .entry-text').textContent,
                  first.querySelector('.entry-decode').textContent];""")
        self.assertEqual(shown, ["Only the encoded text is kept; Decode shows the message.",
                                 "MEET AT THE NORTH GATE", "Hide"])
        self.assertNotRegex(on_disk(), "(?i)north")
        # A search finds what is kept, not the message.
        found = self.app.eval("const box = $('#search-box');"
                              "for (const q of ['north', %s]) { box.value = q; box.dispatchEvent(new Event('input')); }"
                              "const n = $$('#thread-list .entry').length; box.value = 'north';"
                              "box.dispatchEvent(new Event('input')); const none = $$('#thread-list .entry').length;"
                              "box.value = ''; box.dispatchEvent(new Event('input')); return [n, none];"
                              % json.dumps(entries[0]["encoded"][:6]))
        self.assertEqual(found, [2, 0])

        # The setting is remembered; the other choice keeps the message again.
        self.restart()
        self.app.eval("await click('#privacy-button'); const on = $('#keeps-encoded').checked;"
                      "$('#keeps-all').click(); await idle(); $('#privacy-close').click();"
                      "if (!on) throw new Error('the setting was not remembered'); return true;")
        self.new_map()
        self.app.eval("$('#live-toggle').click(); for (const t of ['Second secret', 'Third secret']) {"
                      " type(t); await click('#encode'); await click('#add-to-thread'); }"
                      "await click('#thread-list .entry:last-child .entry-delete'); return true;")
        self.assertEqual([e.get("input") for e in json.loads(on_disk())], [None, None, "Second secret"])
        # An entry of another map names the map it needs and offers no Decode.
        other = self.app.eval("const e = $('#thread-list .entry');"
                              "return [e.querySelector('.entry-note').textContent, e.querySelector('.entry-decode').hidden];")
        self.assertEqual(other, ["Only the encoded text is kept; decoding needs the map %s." % mine, True])

        # Converting asks first, with the count, and leaves no message on disk,
        # nor in the entry that Undo brings back afterwards.
        asked = self.app.eval("await click('#privacy-button'); $('#convert-thread').click();"
                              "await until(() => $('#confirm').open); const q = $('#confirm-text').textContent;"
                              "$('#confirm-cancel').click(); await idle(); return q;")
        self.assertTrue(asked.startswith("1 entry will lose its plain message"), asked)
        self.assertIn("cannot be undone", asked)
        self.assertIn("Second secret", on_disk())
        done = self.app.eval("$('#convert-thread').click(); await until(() => $('#confirm').open);"
                             "$('#confirm-ok').click(); await sleep(0); await idle();"
                             "const left = [$('#privacy-count').textContent, $('#convert-thread').disabled];"
                             "$('#privacy-close').click(); await sleep(600); await click('#undo-button');"
                             "return left.concat([$$('#thread-list .entry.encoded-only').length]);")
        self.assertEqual(done, ["No entry in the thread keeps a message.", True, 4])
        text = on_disk()
        self.assertNotRegex(text, "(?i)secret|north")
        self.assertEqual(len(json.loads(text)), 4)

    def test_every_entry_on_screen_is_drawn(self):
        # Drawn through compositing and driven by the real mouse and
        # keyboard, as a user's window is: an entry given back by Undo was
        # once left as a blank card when the focus moved on.
        self.restart(COMPOSITING)
        self.new_map()
        add = "type(%s); await click('#encode'); await click('#add-to-thread'); return true;"
        self.app.eval("$('#live-toggle').click();" + add % '"first"')
        real_click(self.app, "#thread-list .entry-delete")
        real_click(self.app, "#undo-button")
        real_click(self.app, "#message-input")
        self.app.eval(add % '"second"')
        self.app.eval("$('#thread-list').scrollTop = 0; return true;")
        self.assert_entries_drawn(["first", "second"], "after delete, undo and add")
        # Clear, undo, add and scroll both ways.
        self.app.eval("$('#clear-thread').click(); await until(() => $('#confirm').open); return true;")
        real_click(self.app, "#confirm-ok")
        real_click(self.app, "#undo-button")
        real_click(self.app, "#message-input")
        self.app.eval(add % '"third"')
        self.app.eval("$('#thread-list').scrollTop = 0; return true;")
        self.assert_entries_drawn(["first", "second"], "after clear, undo and add, scrolled up")
        self.app.eval("$('#thread-list').scrollTop = 1e6; return true;")
        self.assert_entries_drawn(["third"], "scrolled down")


    def test_export_writes_the_composed_text(self):
        self.new_map()
        self.app.eval("$('#live-toggle').click(); type('Hello'); await click('#encode'); await click('#add-to-thread');"
                      "return true;")
        path = self.file("thread.txt")
        self.app.dialog(path)
        said = self.app.eval("await click('#export-thread'); return status();")
        self.assertEqual(said, "Thread exported as thread.txt.")
        self.assertEqual(self.app.asked(), {"kind": "save", "filter": "Text Files (*.txt)",
                                            "name": "vestrane-thread.txt"})
        text = self.read(path).decode("utf-8")
        self.assertTrue(text.startswith("Vestrane Desktop thread\nExported "), text)
        self.assertIn("1. Encoded (message and result) on ", text)
        self.assertIn("Message:\n    Hello\n", text)
        self.app.dialog(None)
        said = self.app.eval("await click('#export-thread'); return status();")
        self.assertEqual(said, "No file chosen. The thread was not exported.")
        self.app.dialog(self.files)  # a folder: the export fails, and says why
        said = self.app.eval("await click('#export-thread'); return alarm();")
        self.assertEqual(said, "Thread not exported: is a directory.")

    def test_a_failing_store_warns_and_loses_nothing(self):
        self.new_map()
        data = os.path.join(self.home, ".vestrane")
        stored = os.path.join(data, "thread.json")
        # A folder where the thread file belongs: every store fails (also as root).
        os.mkdir(stored)
        shown = self.app.eval("$('#live-toggle').click(); type('keep me'); await click('#encode');"
                              "await click('#add-to-thread'); return [$('#thread-warning').hidden,"
                              " $('#thread-warning-text').textContent, $$('#thread-list .entry').length];")
        self.assertEqual(shown[0], False)
        self.assertIn("Thread not saved", shown[1])
        self.assertEqual(shown[2], 1)
        # Another change while the store still fails: the warning stays, the entries stay.
        self.app.eval("type('and me'); await click('#encode'); await click('#add-to-thread'); return true;")
        self.assertEqual(self.app.eval("return [$('#thread-warning').hidden, $$('#thread-list .entry').length];"),
                         [False, 2])
        # Once the store can succeed again, "Try again" stores everything and the warning goes.
        os.rmdir(stored)
        shown = self.app.eval("await click('#retry-store'); return $('#thread-warning').hidden;")
        self.assertTrue(shown)
        with open(stored, encoding="utf-8") as f:
            self.assertEqual([e["input"] for e in json.load(f)], ["keep me", "and me"])

    def test_the_map_and_window_shortcuts(self):
        # Ctrl+N makes a map, Ctrl+S and Ctrl+Shift+S save it, Ctrl+O asks
        # for a map file, and Ctrl+W closes the window once nothing is at risk.
        keys = "$('#message-input').focus(); press(KEY, MODS); await sleep(0); await idle();"
        self.app.eval(keys.replace("KEY", "'n'").replace("MODS", "{ctrlKey: true}") + "return true;")
        self.assertTrue(self.app.eval("return status();").startswith("New map made"))
        self.app.dialog(self.file("keys.json"))
        self.app.eval(keys.replace("KEY", "'s'").replace("MODS", "{ctrlKey: true}") + "return true;")
        self.assertEqual(self.app.asked()["filter"], "JSON Files (*.json)")
        self.app.dialog(self.file("keys.svg"))
        self.app.eval(keys.replace("KEY", "'S'").replace("MODS", "{ctrlKey: true, shiftKey: true}") + "return true;")
        self.assertEqual(self.app.asked()["kind"], "save")
        self.assertTrue(os.path.exists(self.file("keys.json")) and os.path.exists(self.file("keys.svg")))
        self.app.dialog(None)
        self.app.eval(keys.replace("KEY", "'o'").replace("MODS", "{ctrlKey: true}") + "return true;")
        self.assertEqual(self.app.asked()["kind"], "open")
        self.app.proc.stdin.write((json.dumps({"cmd": "eval", "js": PRELUDE + keys.replace("KEY", "'w'").replace(
            "MODS", "{ctrlKey: true}")}) + "\n").encode())
        self.app.proc.stdin.flush()
        self.assertEqual(self.app.proc.wait(timeout=TIMEOUT), 0)

    def test_the_printed_key_is_one_page_of_codes_fingerprint_date_label_and_warning(self):
        # With no map, Ctrl+P says so and prints nothing.
        self.assertTrue(self.app.eval("return $('#print-key').disabled;"))
        self.app.eval("$('#message-input').focus(); press('p', {ctrlKey: true}); await sleep(0); await idle(); return true;")
        self.assertIn("no map to print", self.app.eval("return alarm();"))
        # Each paper in each orientation, in points.
        papers = {"a4-portrait": [595, 842], "letter-landscape": [792, 612],
                  "a4-landscape": [842, 595], "letter-portrait": [612, 792]}
        pdfs = {name: self.file(name + ".pdf") for name in papers}
        self.restart({"VESTRANE_HARNESS_PRINTS": "".join(
            "%s %s %s\n" % (*name.split("-"), pdfs[name]) for name in papers)})
        cells = self.new_map()
        fp = self.app.eval("return fingerprint();")
        label = "Key for Ana \u00d3lafsd\u00f3ttir"
        # Esc in the label dialog (its cancel event) prints nothing. The
        # page is not idle while the dialog asks, so no helper waits for it.
        self.app.eval("press('p', {ctrlKey: true}); await until(() => $('#print-ask').open); return true;")
        cancelled = self.app.eval("$('#print-ask').dispatchEvent(new Event('cancel', {cancelable: true}));"
                                  "await idle(); return [$('#print-ask').open, status()];")
        self.assertEqual(cancelled, [False, "Nothing was printed."])
        self.assertFalse(os.path.exists(pdfs["a4-portrait"]))
        for name in papers:
            shown = self.app.eval(
                "$('#print-key').click(); await until(() => $('#print-ask').open);"
                "const focused = document.activeElement.id;"
                "$('#print-label').value = LABEL; press('Enter'); await idle();"
                "return [focused, status(), alarm()];".replace("LABEL", json.dumps(label)))
            self.assertEqual(shown[0], "print-label")
            self.assertTrue(shown[1].startswith("Print dialog closed"), shown)
            pdf = pdfs[name]
            info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
            self.assertRegex(info, r"Pages:\s+1\n", name)
            size = [float(v) for v in re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info).groups()]
            self.assertEqual([round(v) for v in size], papers[name])
            text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                                  check=True).stdout
            words = " ".join(text.split())
            # Every key beside its code, row by row in map order.
            self.assertIn(" ".join(k + " " + c for k, c in cells), words, name)
            for fact in (fp, label, "This map is your ONLY key. Save it securely."):
                self.assertIn(fact, words, name)
            # Nothing of the window's page is printed.
            self.assertNotIn("Encoded text", text)
            if os.environ.get("VESTRANE_PRINT_PNGS"):
                subprocess.run(["pdftoppm", "-png", "-r", "60", pdf,
                                os.path.join(os.environ["VESTRANE_PRINT_PNGS"], name)], check=True)
        # One print more than the harness was given: the page says it could not print.
        self.app.eval("$('#print-key').click(); await until(() => $('#print-ask').open);"
                      "$('#print-go').click(); await idle(); return true;")
        self.assertIn("could not be printed", self.app.eval("return alarm();"))

    def test_the_thread_and_the_map_are_lists_to_assistive_technology(self):
        # A private session bus, on which the program offers its page over AT-SPI.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            address = bus.stdout.readline().strip()
            self.restart({"DBUS_SESSION_BUS_ADDRESS": address})
            self.new_map()
            self.app.eval("$('#live-toggle').click(); for (const t of ['one', 'two', 'three']) {"
                          " type(t); await click('#add-to-thread'); } return true;")
            found = a11y_tree(self.app.proc.pid, address)
            self.assertIsNotNone(found, "the page is not in the accessibility tree")
            lists = {n["name"]: n for n in nodes(found, "list")}
            self.assertIn("Thread entries, oldest first", lists)
            self.assertIn("Map entries, 36, character and code", lists)
            entries = lists["Thread entries, oldest first"]["children"]
            self.assertEqual([e["role"] for e in entries], ["list item"] * 3)
            cells = lists["Map entries, 36, character and code"]["children"]
            self.assertEqual([c["role"] for c in cells], ["list item"] * 36)
            # Each entry's buttons say which entry they act on, also for entries of the same minute.
            names = [b["name"] for e in entries for b in nodes(e, "push button")]
            self.assertEqual(len(names), 6)
            self.assertEqual(len(set(names)), 6, names)
            self.assertRegex(names[4], r"^Copy the output of entry 3, encoded at \d\d:\d\d$")
        finally:
            self.assertEqual(self.app.close(), 0)
            bus.terminate()
            bus.wait(timeout=TIMEOUT)

    def test_every_action_is_reachable_by_keyboard(self):
        # Every control can take the focus, has a name, and the page shows where the focus is.
        report = self.app.eval("""
          const controls = $$('button, input, textarea, [tabindex="0"], summary').filter((c) => !c.closest('dialog'));
          const unnamed = controls.filter((c) => {
            const name = (c.getAttribute('aria-label') || (c.labels && c.labels[0] && c.labels[0].textContent) ||
              (c.getAttribute('aria-labelledby') && document.getElementById(c.getAttribute('aria-labelledby')).textContent) ||
              c.textContent).trim();
            return !name;
          }).map((c) => c.id || c.outerHTML.slice(0, 60));
          const unfocusable = controls.filter((c) => c.tabIndex < 0).map((c) => c.id);
          return [controls.length, unnamed, unfocusable];
        """)
        self.assertGreater(report[0], 12)
        self.assertEqual(report[1], [])
        self.assertEqual(report[2], [])

    # ---------------------------------------------------------------- help and about

    def test_f1_opens_help_esc_closes_it_and_about_tells_what_the_program_reports(self):
        # The file manager is a stand-in that writes down what it was asked to open.
        tools = os.path.join(self.dir, "tools")
        os.mkdir(tools)
        opened = os.path.join(self.dir, "opened")
        with open(os.path.join(tools, "xdg-open"), "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % opened)
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        self.restart({"PATH": tools + os.pathsep + os.environ["PATH"]})
        state = ("return [$('#help').open, $('#about').open, document.activeElement.id,"
                 " $('#help').matches(':modal')];")
        # F1 on the real keyboard, from the message box: a modal Help, focus on Close.
        real_click(self.app, "#message-input")
        real_keys(self.app, "F1")
        self.assertEqual(self.app.eval(state), [True, False, "help-close", True])
        self.assertIn("Keys", self.app.eval("return $$('#help h3').map((h) => h.textContent);"))
        # The guide shows the shortcut list, F1 among them.
        self.assertIn("Help", self.app.eval("return $$('#help-keys-list dd').map((d) => d.textContent);"))
        # The page's own shortcuts rest while Help is open.
        real_keys(self.app, "ctrl+n")
        self.assertEqual(self.app.eval("return cells().length;"), 0)
        real_keys(self.app, "Escape")
        self.assertEqual(self.app.eval(state), [False, False, "message-input", False])

        # The Help button, then About: the version and folder that the program reports.
        real_click(self.app, "#help-button")
        real_click(self.app, "#help-about")
        self.assertEqual(self.app.eval(state)[:3], [True, True, "about-close"])
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt"),
                  encoding="utf-8") as f:
            version = next(line.split("VERSION ")[1].split()[0] for line in f if line.startswith("project("))
        facts = json.loads(self.app.eval("return await vestrane.about_facts();"))
        self.assertEqual(facts, {"version": version, "data_folder": os.path.join(self.home, ".vestrane")})
        shown = self.app.eval("await until(() => $('#about-version').textContent !== '—');"
                              "return [$('#about-version').textContent, $('#about-folder').textContent];")
        self.assertEqual(shown, [facts["version"], facts["data_folder"]])
        real_click(self.app, "#about-show-folder")
        self.app.eval("await until(() => status().includes('data folder')); return true;")
        with open(opened, encoding="utf-8") as f:
            self.assertEqual(f.read().splitlines(), [facts["data_folder"]])
        # Esc closes About, back on its button; Esc again closes Help, back on the Help button.
        real_keys(self.app, "Escape")
        self.assertEqual(self.app.eval(state)[:3], [True, False, "help-about"])
        real_keys(self.app, "Escape")
        self.assertEqual(self.app.eval(state)[:3], [False, False, "help-button"])

    def test_help_and_about_are_named_dialogs_with_headings_to_assistive_technology(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            address = bus.stdout.readline().strip()
            self.restart({"DBUS_SESSION_BUS_ADDRESS": address})
            self.app.eval("press('F1'); return true;")
            found = a11y_tree(self.app.proc.pid, address)
            self.assertIsNotNone(found, "the page is not in the accessibility tree")
            dialogs = {n["name"]: n for n in nodes(found, "dialog")}
            self.assertEqual(list(dialogs), ["Help"])
            self.assertEqual([h["name"] for h in nodes(dialogs["Help"], "heading")],
                             ["Help", "Make a map", "Share it", "Encode", "Decode", "The thread", "Keys",
                              "What the cipher protects, and what it does not"])
            # About, on top, is the one dialog the reader is given; Help waits under it.
            self.app.eval("await click('#help-about'); return true;")
            dialogs = {n["name"]: n for n in nodes(a11y_tree(self.app.proc.pid, address), "dialog")}
            self.assertEqual(list(dialogs), ["About Vestrane Desktop"])
            self.assertEqual([h["name"] for h in nodes(dialogs["About Vestrane Desktop"], "heading")],
                             ["About Vestrane Desktop", "Licence", "Credits"])
            self.assertIn("Show in folder", [b["name"] for b in nodes(dialogs["About Vestrane Desktop"], "push button")])
        finally:
            self.assertEqual(self.app.close(), 0)
            bus.terminate()
            bus.wait(timeout=TIMEOUT)



    def test_the_page_follows_the_system_language_and_the_chosen_one(self):
        """The window tells the page the environment's language; a language
        chosen in About wins over it and is kept for the next start; the
        pseudo-locale reaches the converted sentences and the static HTML."""
        settings = os.path.join(self.home, ".vestrane", "settings.json")
        self.restart({"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "LANG": "de_DE.UTF-8"})
        self.assertEqual(self.app.eval("return await vestrane.system_language();"), "de-DE")
        # German is offered: the page speaks it, set to follow the system,
        # and names the keys as German keyboards do.
        self.assertEqual(self.app.eval("return [document.documentElement.lang, document.documentElement.dir,"
                                       " $('#language-choice').value, $('#help-button').textContent,"
                                       " $$('#shortcut-list dt')[1].textContent];"),
                         ["de", "ltr", "", "Hilfe", "Strg+Umschalt+Eingabe"])

        self.restart_in("en-XA", {"LC_ALL": "C.UTF-8", "LANG": "C"})
        self.assertEqual(self.app.eval("return await vestrane.system_language();"), "")
        shown = self.app.eval("""
          press('=', { ctrlKey: true });
          await until(() => status().startsWith('⟦'), 'the zoom said in the pseudo-locale');
          // Back to 100 %, said before the drop, so that it never replaces the drop's alarm.
          press('0', { ctrlKey: true });
          await until(() => status().includes('100'), 'the zoom back to 100 % said');
          document.dispatchEvent(new CustomEvent('vestrane-drop', { detail: { names: ['card.svg'] } }));
          await until(() => alarm().startsWith('⟦'), 'the drop verdict in the pseudo-locale');
          return [document.documentElement.lang, $('label[for="language-choice"]').textContent,
                  $('#language-choice').value, alarm()];""")
        self.assertEqual(shown[:3], ["en-XA", "⟦Ĺáñğüáğé··⟧", "en-XA"])
        self.assertNotRegex(shown[3], "[A-Za-z]{3}", shown[3])

        # Back to "Same as the system": English at once, and kept.
        # The program answers calls in order: view_settings asked after the
        # choice was kept tells it.
        kept = self.app.eval("await choose_language('', 'en');"
                             "return JSON.parse(await vestrane.view_settings()).language;")
        self.assertEqual(kept, "")
        self.assertEqual(self.app.eval("return $('label[for=\\'language-choice\\']').textContent;"), "Language")
        with open(settings, encoding="utf-8") as f:
            self.assertEqual(json.load(f).get("language"), "")

    def test_the_language_chooser_names_each_language_in_itself(self):
        self.restart_in("de")
        shown = self.app.eval("""
          const options = () => Array.from($('#language-choice').options).map((o) => [o.textContent, o.lang, o.dir]);
          press('F1'); await until(() => $('#help').open, 'Help open');
          await click('#help-about'); await until(() => $('#about').open, 'About open');
          await until(() => !options().some(([name, lang]) => name === lang), 'every language named');
          const shown = [options()];
          await choose_language('ar', 'ar'); shown.push(options());
          await choose_language('', 'en');  // so that closing is answered in English
          return shown;""")
        named = [["English", "en", "ltr"], ["Deutsch", "de", "ltr"], ["Français", "fr", "ltr"],
                 ["Español", "es", "ltr"], ["Português", "pt", "ltr"], ["العربية", "ar", "rtl"]]
        self.assertEqual(shown, [[["Wie im System", "", ""]] + named, [["لغة النظام", "", ""]] + named])

    def test_after_a_change_of_language_no_note_stays_in_the_old_one(self):
        # The status line, the Undo bar and the warning that the thread is
        # not stored (a folder where its file belongs) all shown in German,
        # then Arabic chosen: none keeps a German sentence.
        os.mkdir(os.path.join(self.home, ".vestrane", "thread.json"))
        self.restart_in("de")
        shown = self.app.eval("""
          const notes = () => [status() + alarm(), $('#undo-text').textContent, $('#thread-warning-text').textContent];
          await click('#new-map'); await until(() => cells().length);
          for (const m of ['eins', 'zwei']) { type(m); await click('#add-to-thread'); }
          $$('#thread-list .entry-delete').pop().click(); await idle();
          await click('#add-to-thread'); await until(() => !$('#thread-warning').hidden, 'the warning');
          const shown = [notes()];
          await choose_language('ar', 'ar'); await idle(); shown.push(notes());
          await choose_language('', 'en');  // so that closing is answered in English
          return shown;""")
        self.assertEqual(shown[0][:2], ["Zum Verlauf hinzugefügt (2 Einträge).", "Eintrag gelöscht."])
        self.assertIn("Verlauf nicht gespeichert", shown[0][2])
        self.assertEqual(shown[1][0], "اللغة: العربية.")
        for text in shown[1]:
            self.assertRegex(text, "[\u0600-\u06ff]")
            self.assertNotRegex(text, "[A-Za-zäöüß]{3,}")

    def test_in_arabic_key_combinations_and_technical_names_read_left_to_right(self):
        # The shortcut list of the status bar and Help's copy of it, in the
        # mirrored page: each combination's first key is left of its last;
        # in About "C++" and the file names keep their order too.
        self.restart_in("ar")
        reversed_ = self.app.eval("""
          const first_left = (node, needle) => {
            const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
            for (let n = walker.nextNode(); n; n = walker.nextNode()) {
              const i = n.data.indexOf(needle);
              if (i < 0) continue;
              const x = (k) => { const r = document.createRange(); r.setStart(n, k); r.setEnd(n, k + 1); return r.getBoundingClientRect().left; };
              return x(i) < x(i + needle.length - 1);
            }
            return false;
          };
          const reversed = (list) => $$(list + ' dt').flatMap((dt) => {
            const groups = dt.querySelectorAll('.keys');
            return Array.from(groups.length ? groups : [dt]).filter((g) => {
              const k = g.querySelectorAll('kbd');
              return k.length > 1 && k[0].getBoundingClientRect().left >= k[k.length - 1].getBoundingClientRect().left;
            }).map((g) => g.textContent);
          });
          $('#shortcuts').open = true; await sleep(50);
          const found = reversed('#shortcut-list');
          $('#shortcuts').open = false;
          press('F1'); await until(() => $('#help').open, 'Help open'); await sleep(50);
          found.push(...reversed('#help-keys-list'));
          await click('#help-about'); await until(() => $('#about').open, 'About open');
          for (const [node, name] of [[$('[data-i18n="about.credits_text"]'), 'C++'],
              ...$$('#about code').map((c) => [c, c.textContent])]) {
            if (!first_left(node, name)) found.push(name);
          }
          $('#about').close();
          $('#help').close();
          await choose_language('', 'en');  // so that closing is answered in English
          return found;""")
        self.assertEqual(reversed_, [])

    def test_in_the_pseudo_locale_no_text_on_screen_is_left_in_english(self):
        """In the pseudo-locale every text the user sees or hears is accented:
        the main view with a map, an output and a thread entry, the shortcut
        list, Help, About, Thread privacy, the print label and the confirm
        panel. Codes, numbers, fingerprints, file names, the user's own text,
        keys on the keyboard and the licence (quoted in English) are not
        words of the page."""
        self.restart_in("en-XA")
        left = self.app.eval(PSEUDO_LEFT + """
          await click('#new-map');
          await until(() => /^[0-9A-F-]{8,}$/.test(fingerprint()), 'a map');
          type('Hello world 42');
          await click('#encode');
          await click('#add-to-thread');
          $('#shortcuts').open = true;
          await sleep(50);
          const found = { main: english_left(document.body) };
          $('#shortcuts').open = false;
          press('F1');
          await until(() => $('#help').open, 'Help open');
          found.help = english_left($('#help'));
          await click('#help-about');
          await until(() => $('#about').open, 'About open');
          await until(() => $('#about-version').textContent !== '—', 'the version shown');
          found.about = english_left($('#about'));
          $('#about').close();
          $('#help').close();
          await click('#privacy-button');
          found.privacy = english_left($('#privacy'));
          $('#privacy').close();
          $('#print-key').click();
          await until(() => $('#print-ask').open, 'the print label asked');
          found.print_label = english_left($('#print-ask'));
          $('#print-cancel').click();
          await idle();
          $('#clear-thread').click();
          await until(() => $('#confirm').open, 'the confirm panel open');
          found.confirm = english_left($('#confirm'));
          $('#confirm-cancel').click();
          await idle();
          found.title = PSEUDO_LETTER.test(document.title) ? [] : [document.title];
          return found;""")
        for part, texts in left.items():
            with self.subTest(part=part):
                self.assertEqual(texts, [], part)
        # Back to the system's language (English), so that closing is answered in it.
        self.app.eval("await choose_language('', 'en'); return true;")

    def test_an_entrys_decode_button_is_named_in_the_pages_language_as_it_toggles(self):
        # An entry that keeps only its encoded text, decoded and hidden again in German.
        self.restart_in("de")
        words = self.app.eval("""
          $('#live-toggle').click(); await click('#privacy-button'); $('#keeps-encoded').click(); await idle();
          $('#privacy-close').click(); await click('#new-map'); await until(() => cells().length);
          type('Treffen um 7'); await click('#encode'); await click('#add-to-thread');
          const b = $('#thread-list .entry-decode'), words = [b.textContent];
          b.click(); await until(() => $('#thread-list .entry-revealed'), 'the message shown'); await idle();
          words.push(b.textContent);
          b.click(); await sleep(0); words.push(b.textContent);
          await choose_language('', 'en');  // so that closing is answered in English
          return words;""")
        self.assertEqual(words, ["Entschlüsseln", "Ausblenden", "Entschlüsseln"])

    def test_a_long_threads_show_earlier_button_speaks_the_chosen_language(self):
        entries = [{"time": "2026-01-01T10:%02d:00.000Z" % i, "action": "encode", "input": "note %d" % i,
                    "output": "q1zx %d" % i, "map": "7F3A-91C2-0B4E-55D1"} for i in range(45)]
        with open(os.path.join(self.home, ".vestrane", "thread.json"), "w", encoding="utf-8") as f:
            json.dump(entries, f)
        self.restart_in("de")
        shown = self.app.eval("const first = () => $('#thread-list .thread-more button').textContent;"
                              "const words = [first()]; await choose_language('', 'en');"
                              "return words.concat([first()]);")
        self.assertEqual(shown, ["Frühere Einträge zeigen", "Show earlier entries"])

    def test_clear_after_a_delete_asks_and_tells_the_count_it_clears(self):
        # Three entries, one deleted (Undo still offers it), then Clear: the
        # question and the Undo bar both count the two that Clear takes.
        self.restart_in("de")
        said = self.app.eval("""
          await click('#new-map'); await until(() => cells().length);
          for (const m of ['eins', 'zwei', 'drei']) { type(m); await click('#add-to-thread'); }
          $$('#thread-list .entry-delete').pop().click(); await idle();
          $('#clear-thread').click(); await until(() => $('#confirm').open, 'the question');
          const asked = $('#confirm-text').textContent;
          $('#confirm-ok').click(); await idle();
          const told = $('#undo-text').textContent;
          await choose_language('', 'en');  // so that closing is answered in English
          return [asked, told];""")
        self.assertEqual(said, ["Beide Einträge werden gelöscht. Exportieren Sie den Verlauf vorher, "
                                "wenn Sie eine Kopie behalten möchten.", "Verlauf geleert (2 Einträge)."])

    def test_the_note_on_a_held_text_follows_a_change_of_language(self):
        notes = self.app.eval("""
          const box = $('#message-input'), data = new DataTransfer();
          data.setData('text/plain', 'word '.repeat(30000));
          box.focus();
          box.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
          await until(() => !$('#held-note').hidden, 'the text held'); await idle();
          const notes = [$('#held-note').textContent];
          await choose_language('de', 'de'); notes.push($('#held-note').textContent);
          await choose_language('', 'en'); notes.push($('#held-note').textContent);
          return notes;""")
        english = ("This text has 150,000 characters; the box shows the first 20,000. "
                   "Every action takes the whole text; Delete clears it.")
        self.assertEqual(notes, [english, "Dieser Text hat 150.000 Zeichen; das Feld zeigt die ersten 20.000. "
                                          "Jede Aktion nimmt den ganzen Text; Entf leert ihn.", english])



# The offered languages, as the system names them (None: the pseudo-locale,
# chosen in the settings), the page's tag for each, and its New map button.
LANGUAGES = [("C.UTF-8", "en", "New map"),
             ("de_DE.UTF-8", "de", "Neue Karte"), ("fr_FR.UTF-8", "fr", "Nouvelle grille"),
             ("es_ES.UTF-8", "es", "Mapa nuevo"), ("pt_BR.UTF-8", "pt", "Novo mapa"),
             ("ar_EG.UTF-8", "ar", "خريطة جديدة"),
             (None, "en-XA", "⟦Ñéŵ ḿáṕ·⟧")]
RIGHT_TO_LEFT = {"ar"}


def start_in(home, lang, tag, theme):
    """The window started under LANG=`lang` (the pseudo-locale `tag` chosen
    in the settings when `lang` is None) and the GTK theme."""
    if not lang:
        os.makedirs(os.path.join(home, ".vestrane"), exist_ok=True)
        with open(os.path.join(home, ".vestrane", "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"language": tag}, f)
    return Harness(home, {"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "LANG": lang or "C.UTF-8",
                          "GTK_THEME": theme})


# What does not fit the page as it is now, in words: a control that cannot
# be scrolled to or is covered where it shows; a button, a text cut short by
# an ellipsis or a box's placeholder that is cut; anything past its panel's
# sides, or under a panel's scroll bar; anything below a panel that does not
# scroll (also one that clips what overflows it), words taller than the
# box that holds them, or below the visible end
# of one that does, scrolled to its end; in a thread entry, anything past
# the entry's sides; the Undo bar (it shows for seconds) out of sight; a
# status line whose words need more room than the bar gives, with the words
# it has or with the language's longest status message; a document
# wider than the window, or taller in the two-column layout (where the
# panels stack, at a large zoom, the page scrolls).
FITS = r"""
async function fit_problems() {
  const problems = [];
  const name = (e) => e.id || (typeof e.className === 'string' && e.className) || e.tagName;
  const undo = $('#undo');
  if (undo.getClientRects().length) {
    const panel = undo.closest('.panel').getBoundingClientRect(), r = undo.getBoundingClientRect();
    if (r.top < panel.top - 0.5 || r.bottom > panel.bottom + 0.5) problems.push('the Undo bar is out of sight');
  }
  const controls = $$('button, textarea, summary, #output, .switch, input[type=search]')
    .filter((e) => e.getClientRects().length && !e.closest('[hidden], dialog, .thread-more'));
  for (const e of controls) {
    e.scrollIntoView({ block: 'center', inline: 'center' });
    const r = e.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (!hit || !(e.contains(hit) || hit.contains(e) && hit.tagName === 'LABEL')) {
      problems.push('not reachable: ' + (e.id || e.className || e.textContent));
    }
    if (e.tagName === 'BUTTON' && e.scrollWidth > e.clientWidth + 1) problems.push('cut: ' + (e.id || e.textContent));
  }
  // A box's placeholder, measured as the box's own text for a moment (no
  // event: the page does not see it).
  for (const input of $$('input[placeholder]').filter((e) => e.getClientRects().length && !e.value)) {
    input.value = input.placeholder;
    if (input.scrollWidth > input.clientWidth + 1) problems.push('placeholder cut: ' + input.placeholder); // 1: rounding
    input.value = '';
  }
  for (const panel of $$('.panel')) {
    const style = getComputedStyle(panel), box = panel.getBoundingClientRect();
    const scrolls = style.overflowY === 'auto' || style.overflowY === 'scroll';
    const kept = panel.scrollTop;
    if (scrolls) panel.scrollTop = panel.scrollHeight;
    // The inside of the panel's border and scroll bars (client sizes are
    // whole pixels: a difference under 2 is rounding at a fractional zoom).
    const [top, right, down, left] = ['Top', 'Right', 'Bottom', 'Left'].map((s) => parseFloat(style['border' + s + 'Width']));
    const across = panel.offsetWidth - panel.clientWidth - left - right, bar = across > 2 ? across : 0;
    const bar_left = panel.clientLeft - left > 2 ? bar : 0;
    const under = panel.offsetHeight - panel.clientHeight - top - down;
    const start = box.left + left + bar_left + parseFloat(style.paddingLeft);
    const end = box.right - right - (bar - bar_left) - parseFloat(style.paddingRight);
    const bottom = box.bottom - down - (scrolls && under > 2 ? under : 0);
    if (panel.scrollWidth > panel.clientWidth + 1) problems.push('scrolls sideways: ' + panel.id);
    for (const e of panel.querySelectorAll('*')) {
      const r = e.getBoundingClientRect();
      if (r.width > 1 && (r.right > end + 0.5 || r.left < start - 0.5)) problems.push('past the edge: ' + name(e));
      if (r.height > 1 && r.bottom > bottom + 0.5 && !e.closest('.thread-list')) problems.push('below its panel: ' + name(e));
      // A box squeezed below the height of its words (which then overflow it).
      if (e.clientHeight > 0 && e.scrollHeight > e.clientHeight + 1 && getComputedStyle(e).overflowY === 'visible') {
        problems.push('words taller than their box: ' + name(e));
      }
    }
    panel.scrollTop = kept;
  }
  for (const entry of $$('.thread-list .entry')) {
    const box = entry.getBoundingClientRect();
    for (const e of entry.querySelectorAll('*')) {
      const r = e.getBoundingClientRect();
      if (r.width > 1 && (r.right > box.right + 0.5 || r.left < box.left - 0.5)) problems.push('past its entry: ' + name(e));
    }
  }
  // A text cut short with an ellipsis.
  for (const e of $$('.panel *, .status-bar *')) {
    if (getComputedStyle(e).textOverflow === 'ellipsis' && e.scrollWidth > e.clientWidth + 1 &&
        e.getClientRects().length) problems.push('cut: ' + name(e));
  }
  for (const e of $$('.map-grid *, .fingerprint-value')) {
    if (e.getBoundingClientRect().width > 1 && e.scrollWidth > e.clientWidth + 1) problems.push('cut: ' + name(e)); // 1: rounding at fractional zoom
  }
  const status = $('#status');
  if (status.scrollHeight > status.clientHeight + 1) problems.push('the status is cut');
  // The longest status message of the page's language, in place of the
  // status's words for a moment (a fingerprint where it names one).
  const messages = (VestraneUI.i18n.catalogue(VestraneUI.i18n.language()) || {}).messages || {};
  const longest = Object.keys(messages).filter((k) => k.startsWith('app.'))
    .map((k) => VestraneUI.i18n.t(k, { fingerprint: '7F3A-91C2-0B4E-55D1' }))
    .reduce((a, b) => (b.length > a.length ? b : a), '');
  if (longest && !status.hidden) {
    const kept = [...status.childNodes];
    status.replaceChildren(Object.assign(document.createElement('div'), { className: 'status-text', textContent: longest }));
    if (status.scrollHeight > status.clientHeight + 1) problems.push('the status is cut: ' + longest);
    status.replaceChildren(...kept);
  }
  const bar = $('.status-bar').getBoundingClientRect();
  for (const e of $$('.status-bar *').filter((e) => e.getClientRects().length && !e.closest('.shortcut-list'))) {
    const r = e.getBoundingClientRect();
    if (r.width > 1 && (r.left < bar.left - 0.5 || r.right > bar.right + 0.5 || r.bottom > bar.bottom + 0.5)) {
      problems.push('outside the status bar: ' + name(e));
    }
  }
  const stacked = matchMedia('(max-width: 789px), (max-height: 689px)').matches;
  // (the client sizes, not innerWidth: at a fractional zoom both round the same way)
  const page = document.documentElement;
  if (!stacked && page.scrollHeight > page.clientHeight) problems.push('the document grew');
  if (page.scrollWidth > page.clientWidth) problems.push('the document grew sideways');
  return problems;
}
"""


# An entry of an earlier day (its head shows the date), put in the thread
# as a stored one.
OLDER_ENTRY = r"""
VestraneUI.app.panels.thread.loaded([VestraneUI.thread.make_item({ time: '2026-01-15T19:11:00.000Z', action: 'encode',
  input: 'Alt', output: 'q1zx 8kq0', map: 'D91B-6171-78C3-5B22' })]);
"""


# What a right-to-left page must show beyond fitting: the layout mirrored
# (the map panel, first on the start side, on the right; labels on the far
# side of their controls; the first button of a row on the right), while the
# codes, cipher text and fingerprint stay left-to-right islands and the map
# grid reads A-Z, 0-9 from left to right, row by row.
MIRRORED = r"""
function mirroring_problems() {
  const problems = [];
  const box = (e) => (typeof e === 'string' ? $(e) : e).getBoundingClientRect();
  const direction = (e) => getComputedStyle(typeof e === 'string' ? $(e) : e).direction;
  if (!(box('#map-panel').left > box('#message-panel').right - 1)) problems.push('the map panel is not on the right');
  if (!(box('#output-label').left >= box('#copy-output').right - 0.5)) problems.push('the output\'s label is not right of its buttons');
  if (!(box('#new-map').left >= box('#load-map').right - 0.5)) problems.push('the first map button is not on the right');
  const live = $('#live-toggle').closest('.switch');
  if (!(box(live.querySelector('.switch-text')).right <= box(live.querySelector('.switch-track')).left + 0.5)) {
    problems.push('the switch\'s words are not left of it');
  }
  const islands = ['#output', '#fingerprint-value', '#map-grid', ...$$('#output .code'), ...$$('#thread-list .entry-text.mono')];
  for (const e of islands) {
    if (direction(e) !== 'ltr') problems.push('not left to right: ' + ((typeof e === 'string' && e) || e.className));
  }
  const keys = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'];
  const seen = $$('#map-grid .cell').map((c) => [box(c), c.querySelector('.cell-key').textContent])
    .sort(([a], [b]) => (Math.abs(a.top - b.top) > 2 ? a.top - b.top : a.left - b.left)).map(([, key]) => key);
  if (seen.join('') !== keys.join('')) problems.push('the grid does not read A-Z, 0-9 left to right: ' + seen.join(''));
  return problems;
}
"""


class Layout(unittest.TestCase):
    """The page fits the window at every size from the minimum up: the
    document is exactly as tall as the window whatever the thread holds;
    only the thread list and the text areas scroll."""

    def test_the_document_never_grows_past_the_window(self):
        for theme in ("Adwaita", "Adwaita:dark"):
            for size in ((960, 900), (800, 700)):
                with self.subTest(theme=theme, size=size), tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
                    app = Harness(home, {"GTK_THEME": theme})
                    try:
                        resize_window(app, size)
                        app.eval("await click('#new-map'); $('#live-toggle').click(); return true;")
                        added = 0
                        for count in (1, 5, 20):
                            shown = app.eval("""
                              for (let i = %d; i < %d; i++) {
                                type('Entry ' + i + ' with a somewhat longer message that wraps in the list');
                                await click('#add-to-thread');
                              }
                              await sleep(50);
                              window.scrollTo(0, 10000);
                              const list = $('#thread-list');
                              return [document.documentElement.scrollHeight, document.body.scrollHeight, innerHeight,
                                      window.scrollY, $$('#thread-list .entry').length,
                                      list.scrollHeight > list.clientHeight || %d < 5,
                                      matchMedia('(prefers-color-scheme: dark)').matches];
                            """ % (added, count, count))
                            added = count
                            self.assertEqual(shown[:5], [size[1], size[1], size[1], 0, count], (count, shown))
                            self.assertTrue(shown[5], "with many entries the thread list scrolls")
                            self.assertEqual(shown[6], theme.endswith(":dark"))
                        # Nothing reaches past its panel's edge or has its text
                        # cut, also while the busy sign takes its place in a row.
                        cut = app.eval("""
                          const shown = (e) => e.getBoundingClientRect().width > 1;
                          const check = () => $$('.panel').flatMap((panel) => {
                            const style = getComputedStyle(panel), box = panel.getBoundingClientRect();
                            const edge = box.right - parseFloat(style.paddingRight) - parseFloat(style.borderRightWidth);
                            return [...panel.querySelectorAll('*')].filter(shown)
                              .filter((e) => e.getBoundingClientRect().right > edge + 0.5)
                              .map((e) => 'past the edge: ' + (e.id || e.className));
                          }).concat($$('.map-grid *').filter(shown)
                            .filter((e) => e.scrollWidth > e.clientWidth)
                            .map((e) => 'cut: ' + e.textContent));
                          const resting = check();
                          $('#busy').hidden = false;
                          const busy = check();
                          $('#busy').hidden = true;
                          return [resting, busy];
                        """)
                        self.assertEqual(cut, [[], []])
                    finally:
                        self.assertEqual(app.close(), 0)

    def test_nothing_moves_when_a_note_or_a_longer_message_appears(self):
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
            app = Harness(home)
            try:
                resize_window(app, (800, 700))
                tops = app.eval("""
                  const tops = () => ['#output-label', '#output', '#thread-panel', '#thread-list']
                    .map((s) => Math.round($(s).getBoundingClientRect().top));
                  await click('#new-map');
                  type('hello world'); await click('#encode');
                  const rows = [tops()];
                  $('#live-toggle').click(); await click('#decode'); await sleep(50);
                  rows.push(tops(), [$('#offer').hidden]);
                  type('Eu1y373 plus more words to make the offer row long enough to wrap'); await sleep(400);
                  rows.push(tops());
                  VestraneUI.app.panels.status.alarm('A longer message. '.repeat(12)); await sleep(50);
                  rows.push(tops());
                  return rows;
                """)
                self.assertEqual(tops[2], [False], "the offer shows")
                self.assertEqual([tops[0], tops[1], tops[3], tops[4]], [tops[0]] * 4)
            finally:
                self.assertEqual(app.close(), 0)

    def test_the_thread_shows_three_entries_at_the_opening_size(self):
        for theme in ("Adwaita", "Adwaita:dark"):
            with self.subTest(theme=theme), tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
                app = Harness(home, {"GTK_THEME": theme})
                try:
                    shown = app.eval("""
                      await until(() => innerWidth === 960 && innerHeight === 900, 'the opening size');
                      $('#live-toggle').click();
                      await click('#new-map');
                      // Short messages: each one's encoded text keeps to one line whatever
                      // codes the new map gives (four characters a letter at most).
                      for (const text of ['Meet at 7', 'Blue folder', 'Not at noon', 'All clear']) {
                        type(text); await click('#add-to-thread');
                      }
                      await sleep(100);
                      const list = $('#thread-list').getBoundingClientRect();
                      return $$('#thread-list .entry').filter((e) => {
                        const r = e.getBoundingClientRect();
                        return r.top >= list.top - 0.5 && r.bottom <= list.bottom + 0.5;
                      }).length;
                    """)
                    self.assertGreaterEqual(shown, 3)
                finally:
                    self.assertEqual(app.close(), 0)

    def test_in_each_offered_language_every_panel_fits_at_both_sizes(self):
        """Started under LANG=de_DE.UTF-8 (fr_FR, es_ES, pt_BR, ar_EG) the page speaks
        German (French, Spanish, Portuguese, Arabic, mirrored), and with the
        pseudo-locale chosen its accented English 40 % longer; at both sizes
        and in both themes, with their longer words, the page fits (see
        FITS): first with the notice about an unreadable stored thread over
        an empty thread, then with a map, entries and an output; Help, About
        and Thread privacy fit the window."""
        for lang, tag, new_map in LANGUAGES[1:]:
            for theme in ("Adwaita", "Adwaita:dark"):
                for size in ((960, 900), (800, 700)):
                    with self.subTest(lang=lang or tag, theme=theme, size=size), tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
                        os.mkdir(os.path.join(home, ".vestrane"))
                        with open(os.path.join(home, ".vestrane", "thread.json"), "w", encoding="utf-8") as f:
                            f.write('[{"time": "2026-01-01T00:00:00Z",\n  oops')
                        app = start_in(home, lang, tag, theme)
                        try:
                            self.assertEqual(app.eval("return [document.documentElement.lang, document.documentElement.dir,"
                                                      " $('#new-map').textContent];"),
                                             [tag, "rtl" if tag in RIGHT_TO_LEFT else "ltr", new_map])
                            resize_window(app, size)
                            found = app.eval(FITS + MIRRORED + """
                              await until(() => !$('#thread-notice').hidden, 'the notice');
                              const problems = (await fit_problems()).map((p) => 'with the notice: ' + p);
                              // The kept file's name is not broken across lines, and the
                              // notice's words have the row's width, not a column beside its buttons.
                              const name = $('#thread-notice-text .file-name');
                              if (!name || name.getClientRects().length !== 1) problems.push('the kept file\\'s name is broken');
                              const words = $('#thread-notice-text').getBoundingClientRect().width;
                              if (words < 0.6 * $('#thread-notice').clientWidth) problems.push('the notice\\'s words are squeezed: ' + words);
                              // Two entries cleared: the Undo bar shows below the notice.
                              await click('#new-map');
                              for (let i = 0; i < 2; i++) { type('Eintrag ' + i); await click('#add-to-thread'); }
                              $('#clear-thread').click(); await until(() => $('#confirm').open, 'the question');
                              $('#confirm-ok').click(); await idle();
                              $('#thread-panel').scrollTop = 0; // the bar in sight however the panel is scrolled
                              problems.push(...(await fit_problems()).map((p) => 'with the notice and Undo: ' + p));
                              $('#thread-notice-close').click();
                              """ + OLDER_ENTRY + """
                              for (let i = 0; i < 3; i++) { type('Eintrag ' + i); await click('#add-to-thread'); }
                              type('Hallo, Welt 1'); await click('#encode');
                              await sleep(100);
                              problems.push(...await fit_problems());
                              if (document.documentElement.dir === 'rtl') problems.push(...mirroring_problems());
                              for (const [open, dialog] of [[() => press('F1'), '#help'], [() => $('#help-about').click(), '#about'],
                                                            [() => { $('#about').close(); $('#help').close(); $('#privacy-button').click(); }, '#privacy']]) {
                                open();
                                await until(() => $(dialog).open, dialog + ' open');
                                const r = $(dialog).getBoundingClientRect();
                                if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) {
                                  problems.push(dialog + ' does not fit the window');
                                }
                                for (const b of $(dialog).querySelectorAll('button')) {
                                  if (b.scrollWidth > b.clientWidth + 1) problems.push('cut: ' + (b.id || b.textContent));
                                }
                              }
                              $('#privacy').close();
                              return problems;""")
                            self.maxDiff = None
                            self.assertEqual(found, [])
                        finally:
                            self.assertEqual(app.close(), 0)

    def test_every_zoom_step_keeps_every_control_reachable_and_inside_its_panel(self):
        """At each zoom step, at both sizes, the page fits (see FITS): in
        English at every step from 50 % to 200 % in both themes; in each
        other offered language and the pseudo-locale, whose longer words are
        what the largest zooms squeeze, at 100 %, 175 % and 200 % in the
        light theme (the dark one has the same sizes). Zoom factors that are
        not steps are refused."""
        every_step = [50, 67, 80, 90, 100, 110, 125, 150, 175, 200]
        runs = [(LANGUAGES[0], theme, every_step) for theme in ("Adwaita", "Adwaita:dark")]
        runs += [(language, "Adwaita", [100, 175, 200]) for language in LANGUAGES[1:]]
        for (lang, tag, _), theme, zooms in runs:
            for size in ((960, 900), (800, 700)):
                with self.subTest(lang=lang or tag, theme=theme, size=size), tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
                    app = start_in(home, lang, tag, theme)
                    try:
                        resize_window(app, size)
                        found = app.eval(FITS + OLDER_ENTRY + """
                          $('#live-toggle').click();
                          await click('#new-map');
                          for (let i = 0; i < 3; i++) { type('Entry ' + i); await click('#add-to-thread'); }
                          type('Hello, World 1'); await click('#encode');
                          const refused = [];
                          for (const bad of [7, 0.1, '1', null]) {
                            await window.vestrane.zoom_page(bad).then(() => refused.push('taken: ' + bad), () => {});
                          }
                          const problems = [];
                          const steps = %s, wanted = %s;
                          press('0', { ctrlKey: true });
                          for (let i = 0; i < steps.indexOf(100); i++) press('-', { ctrlKey: true });
                          for (let at = 0; at < steps.length; at++) {
                            if (at > 0) press('+', { ctrlKey: true });
                            const zoom = steps[at];
                            await until(() => Math.abs(innerWidth - %d * 100 / zoom) < 2, 'zoom ' + zoom);
                            if (!wanted.includes(zoom)) continue;
                            await sleep(100); // the new layout
                            problems.push(...(await fit_problems()).map((p) => zoom + ' ' + p));
                          }
                          return [refused, problems];
                        """ % (json.dumps(every_step), json.dumps(zooms), size[0]))
                        self.maxDiff = None
                        self.assertEqual(found, [[], []])
                    finally:
                        self.assertEqual(app.close(), 0)


def main():
    global HARNESS, DRIVER
    parser = argparse.ArgumentParser()
    parser.add_argument("--harness", required=True)
    parser.add_argument("--driver", required=True)
    args, rest = parser.parse_known_args()
    HARNESS, DRIVER = os.path.abspath(args.harness), os.path.abspath(args.driver)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
