#!/usr/bin/env python3
"""The real window under a display (run with xvfb-run -a): window_harness
and the program itself, with a temporary HOME each time.

    test_window.py --bin <folder with vestrane and window_harness>
                   [--install <build folder> | --root <folder>]

With --install the build folder is installed under /usr in a temporary root
(`cmake --install`, the layout of the Debian package); with --root the
program is already installed under <folder>/usr (`--root /` after
`dpkg -i`). The same tests then run against the installed tree: the program
and a harness placed beside it for the run, both finding the installed page.
"""
import argparse
import http.server
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from harness_client import TIMEOUT, Harness, child_env

ARGS = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# The web engine's own cache and storage folders, which it keeps up to date
# by itself (the window kit offers no way to make them ephemeral).
WEB_ENGINE_FOLDERS = (os.path.join(".cache", "vestrane"), os.path.join(".local", "share", "vestrane"))


def snapshot(root):
    """Every file and folder under root with its size and modification time,
    but for the web engine's own folders."""
    found = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs
                   if os.path.relpath(os.path.join(folder, d), root) not in WEB_ENGINE_FOLDERS]
        for name in dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            found[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return found


def start_openbox():
    """openbox on the test's display, once it manages the screen: it says so
    through _NET_SUPPORTING_WM_CHECK on the root window, which names a window
    of its own. (Should that still be an ended openbox's, this one adopts the
    windows already there once it starts.)
    A fixed sleep was not always enough on a loaded machine. --replace, and a
    new try when it ends at once: the X server may not yet have let go of
    the window-manager role of the openbox that an earlier test ended."""
    def check_window():
        root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                              text=True).stdout
        return root.split("window id # ", 1)[1].split()[0] if "window id # " in root else None

    def start():
        return subprocess.Popen(["openbox", "--replace"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    wm = start()
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if wm.poll() is not None:
            time.sleep(0.2)
            wm = start()
            continue
        check = check_window()
        if check is not None:
            name = subprocess.run(["xprop", "-id", check, "_NET_WM_NAME"], capture_output=True,
                                  text=True).stdout
            if "Openbox" in name:
                return wm
        time.sleep(0.1)
    raise AssertionError("openbox did not start managing the screen")


def x_window(pid, timeout=TIMEOUT):
    """The id of the process's mapped X window named "Vestrane Desktop" (found by
    process, so that another program's window on a shared display never counts)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                              "--name", "^Vestrane Desktop$"], capture_output=True, text=True)
        ids = out.stdout.split()
        if out.returncode == 0 and ids:
            return ids[0]
        time.sleep(0.1)
    raise TimeoutError("no window named Vestrane Desktop")


def second_start_socket(data_folder):
    """Where the program that holds the data folder listens: a name made from
    the folder's path in the user's private runtime folder."""
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    folder = runtime
    st = os.lstat(runtime) if runtime and os.path.isabs(runtime) and len(runtime) <= 64 else None
    if not (st and os.path.isdir(runtime) and st.st_uid == os.geteuid() and st.st_mode & 0o77 == 0):
        folder = "/tmp/vestrane-%d" % os.geteuid()
    value = 14695981039346656037
    for byte in os.path.normpath(data_folder).encode():
        value = ((value ^ byte) * 1099511628211) % 2 ** 64
    return os.path.join(folder, "vestrane-%016x.socket" % value)


PAGE_ADDRESS = "vestrane://app/index.html"


def window_centre(wid):
    """The centre of an X window on the screen."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True,
                         text=True, check=True).stdout
    geometry = dict(line.split("=", 1) for line in out.split())
    return (int(geometry["X"]) + int(geometry["WIDTH"]) // 2,
            int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2)


def drag_files(paths, to):
    """Drags the files with the mouse, as from a file manager, from a small GTK
    window (drag_source.py) to the point `to`, and drops them there."""
    # Debian's own Python, which has the GTK bindings (python3-gi).
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    source = subprocess.Popen(
        [python, os.path.join(os.path.dirname(os.path.abspath(__file__)), "drag_source.py"),
         "1120", "20", *paths], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        assert source.stdout.readline().strip() == "ready"
        time.sleep(0.3)
        xdotool = lambda *args: subprocess.run(["xdotool", *map(str, args)], check=True)
        xdotool("mousemove", 1180, 80)
        xdotool("mousedown", 1)
        x, y = 1180, 80
        for step in range(1, 31):
            xdotool("mousemove", x + (to[0] - x) * step // 30, y + (to[1] - y) * step // 30)
            time.sleep(0.03)
        # A few moves on the spot: the page hears dragover and says where a
        # drop may land before the button goes up.
        for step in range(8):
            time.sleep(0.1)
            xdotool("mousemove", to[0] + step % 2, to[1] + step % 2)
        time.sleep(0.3)
        xdotool("mouseup", 1)
        assert source.stdout.readline().strip() == "dropped"
    finally:
        source.terminate()
        source.wait(timeout=TIMEOUT)


class Recorder(http.server.BaseHTTPRequestHandler):
    """A local web server that notes every request and answers with a page
    that would call the program if it ever ran in the window."""
    seen = []
    page = b""

    def do_GET(self):
        Recorder.seen.append(self.command + " " + self.path)
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.end_headers()
        self.wfile.write(Recorder.page)

    do_POST = do_GET

    def log_message(self, *args):
        pass


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="vestrane-window-")
        self.harness = None

    def tearDown(self):
        if self.harness:
            self.harness.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self):
        self.harness = Harness(os.path.join(ARGS.bin, "window_harness"), self.home)
        self.assertEqual(self.harness.ready, {"ready": True})
        return self.harness

    def test_window_settings_seen_by_x(self):
        self.start()
        wid = x_window(self.harness.proc.pid)
        info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
        self.assertIn("Width: 960", info)
        self.assertIn("Height: 900", info)
        props = subprocess.run(["xprop", "-id", wid, "WM_NAME", "_NET_WM_NAME", "WM_NORMAL_HINTS"],
                               capture_output=True, text=True).stdout
        self.assertIn('WM_NAME(STRING) = "Vestrane Desktop"', props)
        self.assertIn("program specified minimum size: 800 by 700", props)
        # The window icon comes from assets/vestrane.ico, every size of it.
        icons = subprocess.run(["xprop", "-id", wid, "_NET_WM_ICON"], capture_output=True,
                               text=True).stdout[:200000]
        for size in (16, 32, 48):
            self.assertIn(f"Icon ({size} x {size})", icons)
        # The page is the program's own, served from its own scheme with its
        # scripts running, and with the call surface in place.
        self.assertEqual(self.harness.eval("return [document.title, location.href, typeof VestraneUI]"),
                         {"ok": ["Vestrane Desktop", PAGE_ADDRESS, "object"]})
        self.assertEqual(self.harness.eval("return typeof window.vestrane.load_json_file"),
                         {"ok": "function"})

    def test_minimum_size_under_a_decorating_window_manager(self):
        # The inner minimum holds whether the window manager was there before
        # the window or came after it was shown (a restart, a replacement):
        # the decorations it announces late must not shrink the minimum.
        for wm_first in (True, False):
            with self.subTest(wm_first=wm_first):
                wm = None
                if wm_first:
                    wm = start_openbox()
                self.start()
                wid = x_window(self.harness.proc.pid)
                if not wm_first:
                    wm = start_openbox()
                props = ""
                try:
                    # Settled: decorated, and the hints unchanged for a while.
                    deadline = time.monotonic() + 20
                    seen = []
                    while time.monotonic() < deadline:
                        props = subprocess.run(
                            ["xprop", "-id", wid, "_NET_FRAME_EXTENTS", "WM_NORMAL_HINTS"],
                            capture_output=True, text=True).stdout
                        seen = (seen + [props])[-10:]
                        if ("_NET_FRAME_EXTENTS(CARDINAL)" in props and len(seen) == 10
                                and len(set(seen)) == 1):
                            break
                        time.sleep(0.1)
                    self.assertIn("_NET_FRAME_EXTENTS(CARDINAL)", props)  # decorated
                    self.assertIn("program specified minimum size: 800 by 700", props)
                    self.assertEqual(self.harness.close(), 0)
                finally:
                    self.harness.kill()
                    self.harness = None
                    wm.terminate()
                    wm.wait(TIMEOUT)

    def test_the_top_left_corner_is_remembered_under_a_window_manager(self):
        # The corner is where wx and a window manager start from: a window
        # moved there must be remembered, and one remembered there opens there
        # rather than where the window manager would place it (the middle).
        wm = start_openbox()
        self.addCleanup(wm.wait, TIMEOUT)
        self.addCleanup(wm.terminate)
        settings = os.path.join(self.home, ".vestrane", "settings.json")

        def client_x():
            geometry = dict(line.split("=", 1) for line in xdotool(
                "getwindowgeometry", "--shell", x_window(self.harness.proc.pid)).split())
            return int(geometry["X"])

        h = self.start()
        time.sleep(0.5)  # placed by openbox, away from the corner
        self.assertGreater(client_x(), 50)
        xdotool("windowmove", "--sync", x_window(h.proc.pid), 0, 0)
        time.sleep(0.5)
        self.assertEqual(h.close(), 0)
        with open(settings, encoding="utf-8") as f:
            window = json.load(f)["window"]
        self.assertLess(window["x"], 20, window)
        self.assertLess(window["y"], 40, window)

        with open(settings, "w", encoding="utf-8") as f:
            json.dump({"window": {"x": 0, "y": 0, "width": 960, "height": 900}}, f)
        h = self.start()
        time.sleep(0.5)
        self.assertLess(client_x(), 20)
        self.assertEqual(h.close(), 0)

    def test_page_calls_of_each_kind(self):
        h = self.start()
        # A text.
        cipher_map = json.dumps(json.dumps({"H": "ab", "9": "zq"}))
        self.assertEqual(h.eval("return await vestrane.encode_text('Hi 9', " + cipher_map + ")"),
                         {"ok": "abI zq"})
        self.assertEqual(h.eval("return await vestrane.decode_text('abI zq', " + cipher_map + ")"),
                         {"ok": "HI 9"})
        # A boolean, and the file it stands for.
        self.assertEqual(h.eval("return await vestrane.persist_thread('[1]')"), {"ok": True})
        self.assertTrue(os.path.isfile(os.path.join(self.home, ".vestrane", "thread.json")))
        # A dialog operation answered by the scripted dialog.
        target = os.path.join(self.home, "chosen map.json")
        self.assertEqual(h.send({"cmd": "dialog", "answer": target}), {"ok": True})
        self.assertEqual(h.eval("return await vestrane.save_json('{\"A\": \"ab\"}')"), {"ok": True})
        self.assertEqual(h.send({"cmd": "asked"}), {"ok": {
            "kind": "save", "filter": "JSON Files (*.json)", "name": "vestrane-cipher-map.json"}})
        self.assertEqual(h.send({"cmd": "asked"}), {"ok": None})
        self.assertTrue(os.path.isfile(target))
        self.assertEqual(h.eval("return await vestrane.save_svg('{\"A\": \"ab\"}')"), {"ok": False})
        self.assertEqual(h.send({"cmd": "asked"})["ok"]["kind"], "save")
        self.assertEqual(h.send({"cmd": "dialog", "answer": [target]}), {"ok": True})
        self.assertEqual(h.eval("return await vestrane.load_json_file()"), {"ok": '{"A": "ab"}'})
        self.assertEqual(h.send({"cmd": "asked"}), {"ok": {
            "kind": "open", "filter": "JSON Files (*.json)", "name": None}})
        # Failed calls reject with an Error carrying the failure text.
        self.assertEqual(h.eval(
            "try { await vestrane.encode_text('x'); return 'resolved'; }"
            " catch (e) { return [e instanceof Error, e.message]; }"),
            {"ok": [True, "encode_text takes 2 argument(s), got 1"]})
        failed = h.eval("try { await vestrane.encode_text('x', 5); return 'resolved'; }"
                        " catch (e) { return [e instanceof Error, typeof e.message]; }")
        self.assertEqual(failed, {"ok": [True, "string"]})
        self.assertEqual(h.close(), 0)

    def test_show_data_folder_opens_the_data_folder_and_nothing_else(self):
        # The system's opener is a stand-in here that writes down what it was
        # asked to open; the page cannot name a path of its own.
        tools = os.path.join(self.home, "tools")
        os.mkdir(tools)
        opened = os.path.join(self.home, "opened")
        with open(os.path.join(tools, "xdg-open"), "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % opened)
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        env = dict(child_env(self.home), PATH=tools + os.pathsep + os.environ["PATH"])
        self.harness = h = Harness(os.path.join(ARGS.bin, "window_harness"), self.home, env=env)
        self.assertEqual(h.eval("return await vestrane.show_data_folder()"), {"ok": True})
        self.assertEqual(h.eval("try { await vestrane.show_data_folder('/etc'); return 'resolved'; }"
                                " catch (e) { return e.message; }"),
                         {"ok": "show_data_folder takes 0 argument(s), got 1"})
        for _ in range(100):
            if os.path.exists(opened):
                break
            time.sleep(0.05)
        with open(opened, encoding="utf-8") as f:
            self.assertEqual(f.read().split("\n")[0], os.path.join(self.home, ".vestrane"))
        self.assertEqual(h.close(), 0)

    def test_calls_keep_their_order_and_text(self):
        h = self.start()
        # Stores made without waiting land in the order they were made.
        result = h.eval(
            "const all = [];"
            "for (let i = 0; i < 30; i++) all.push(vestrane.persist_thread(JSON.stringify([i, 'x'.repeat(i * 5000)])));"
            "const stored = await Promise.all(all);"
            "return [stored.every(Boolean), JSON.parse(await vestrane.load_thread())[0]];")
        self.assertEqual(result, {"ok": [True, 29]})
        # Text of every plane, line separators and quotes arrive unchanged.
        text = "é \u2028 \u2029 \" ' \\ </script> \U0001F511 \u0000"
        got = h.eval("return await vestrane.encode_text(" + json.dumps(text) + ", '{}')")
        self.assertEqual(got, {"ok": text.upper()})

    def test_unreadable_calls_are_answered_as_failed(self):
        h = self.start()
        got = h.eval(
            "const lone = await vestrane.encode_text('\\ud800', '{}')"
            "    .then(() => 'resolved', (e) => e.message);"
            "const replies = {};"
            "document.addEventListener('vestrane-reply', (e) => {"
            "  const cut = e.detail.indexOf('\\n');"
            "  replies[e.detail.slice(0, cut)] = JSON.parse(e.detail.slice(cut + 1)); });"
            "const forged = {900001: 'not json', 900002: '{\"id\": 1}', 900003: '[1, 2]',"
            "                900004: '{\"op\": 5}', 900005: '{\"op\": \"load_thread\", \"args\": 7}'};"
            "for (const [id, text] of Object.entries(forged))"
            "  document.dispatchEvent(new CustomEvent('vestrane-call', {detail: id + '\\n' + text}));"
            "while (Object.keys(replies).length < 5) await new Promise((r) => setTimeout(r, 10));"
            "return [lone, replies, await vestrane.persist_thread('[1]')];")
        lone, replies, stored = got["ok"]
        self.assertTrue(lone.startswith("The program could not read this call: "), lone)
        forged = {k: v for k, v in replies.items() if k.startswith("9000")}
        self.assertEqual(sorted(forged), ["900001", "900002", "900003", "900004", "900005"])
        for reply in forged.values():
            self.assertEqual(reply[0], False)
            self.assertTrue(reply[1].startswith("The program could not read this call: "), reply)
        self.assertTrue(stored)
        self.assertEqual(h.close(), 0)

    def test_close_exits_zero_and_writes_nothing(self):
        h = self.start()
        self.assertEqual(h.eval("return await vestrane.persist_thread('[\"kept\"]')"), {"ok": True})
        time.sleep(0.5)
        before = snapshot(self.home)
        self.assertEqual(h.close(), 0)
        self.assertEqual(snapshot(self.home), before)
        with open(os.path.join(self.home, ".vestrane", "thread.json"), encoding="utf-8") as f:
            self.assertIn("kept", f.read())

    def test_closing_asks_only_when_work_is_at_risk(self):
        # Nothing at risk: the window closes at once, writing nothing.
        h = self.start()
        time.sleep(0.5)
        before = snapshot(self.home)
        self.assertEqual(h.send({"cmd": "ask_close"}), {"ok": True})
        self.assertEqual(h.proc.wait(timeout=10), 0)
        self.assertEqual(snapshot(self.home), before)
        # An unsaved map: the page asks; Cancel keeps the window, and so does
        # Ctrl+Q asked again; "Close anyway" closes it.
        h = self.start()
        self.assertTrue(h.eval("document.getElementById('new-map').click();"
                               "for (let i = 0; i < 100 && document.getElementById('fingerprint').hidden; i++)"
                               "  await new Promise((r) => setTimeout(r, 50));"
                               "await new Promise((r) => setTimeout(r, 200));"
                               "return !document.getElementById('fingerprint').hidden;")["ok"])
        wid = x_window(h.proc.pid)
        for ask in ("harness", "ctrl+q"):
            if ask == "harness":
                self.assertEqual(h.send({"cmd": "ask_close"}), {"ok": True})
            else:
                subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True)
                subprocess.run(["xdotool", "key", "--window", wid, "ctrl+q"], check=True)
            asked = h.eval("for (let i = 0; i < 100 && !document.getElementById('confirm').open; i++)"
                           "  await new Promise((r) => setTimeout(r, 50));"
                           "return document.getElementById('confirm').open;")
            self.assertEqual(asked, {"ok": True}, ask)
            time.sleep(3.5)  # past the time the window waits for the page's answer
            self.assertIsNone(h.proc.poll())
            self.assertEqual(h.eval("document.getElementById('confirm-cancel').click(); return 1"), {"ok": 1})
        h.send({"cmd": "ask_close"})
        h.eval("for (let i = 0; i < 100 && !document.getElementById('confirm').open; i++)"
               "  await new Promise((r) => setTimeout(r, 50));"
               "const anyway = [...document.querySelectorAll('#confirm button')]"
               "  .find((b) => !b.hidden && b.textContent === 'Close anyway');"
               # Clicked after this answer: the window may be gone right after.
               "setTimeout(() => anyway.click(), 100); return 1")
        self.assertEqual(h.proc.wait(timeout=10), 0)

    def test_title_marks_an_unsaved_map(self):
        h = self.start()
        wid = x_window(h.proc.pid)
        name = lambda: xdotool("getwindowname", wid).strip()
        self.assertEqual(name(), "Vestrane Desktop")
        self.assertTrue(h.eval(UNTIL + "$('#new-map').click(); return await until(() => !$('#fingerprint').hidden);")["ok"])
        deadline = time.monotonic() + 10
        while name() != "• Vestrane Desktop" and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(name(), "• Vestrane Desktop")
        h.send({"cmd": "dialog", "answer": os.path.join(self.home, "m.json")})
        self.assertEqual(h.eval(UNTIL + "$('#save-map').click();"
                                "return await until(() => $('#status').textContent.startsWith('Saved'));"),
                         {"ok": True})
        deadline = time.monotonic() + 10
        while name() != "Vestrane Desktop" and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(name(), "Vestrane Desktop")
        self.assertEqual(h.close(), 0)

    def test_size_zoom_and_live_output_are_back_after_a_restart(self):
        h = self.start()
        wid = x_window(h.proc.pid)
        xdotool("windowsize", "--sync", wid, 1000, 800)
        xdotool("windowmove", "--sync", wid, 50, 60)
        time.sleep(0.5)
        self.assertEqual(h.eval(
            UNTIL + "const key = (k) => document.dispatchEvent(new KeyboardEvent('keydown',"
            " {key: k, ctrlKey: true, bubbles: true}));"
            "key('+'); await until(() => $('#status').textContent === 'Zoom 110%.');"
            "key('+'); await until(() => $('#status').textContent === 'Zoom 125%.');"
            "document.getElementById('live-toggle').click();"
            "await VestraneUI.app.idle(); return innerWidth;"), {"ok": 800})
        self.assertEqual(h.close(), 0)
        settings = os.path.join(self.home, ".vestrane", "settings.json")
        self.assertEqual(os.stat(settings).st_mode & 0o777, 0o600)
        with open(settings, encoding="utf-8") as f:
            self.assertEqual(json.load(f), {
                "window": {"x": 50, "y": 60, "width": 1000, "height": 800, "maximized": False},
                "zoom_percent": 125, "live_output": False})

        def opened(zoom):
            """The window's place and size, and the page's zoom and Live output, at a start."""
            h = self.start()
            geometry = dict(line.split("=", 1) for line in xdotool(
                "getwindowgeometry", "--shell", x_window(h.proc.pid)).split())
            place = [int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")]
            # The page is laid out at the window's width over the zoom.
            page = h.eval(UNTIL + "await VestraneUI.app.idle();"
                          f"await until(() => Math.abs(innerWidth * {zoom} - {place[2]}) < 2);"
                          "return [innerWidth, document.getElementById('live-toggle').checked];")["ok"]
            self.assertEqual(h.close(), 0)
            return place, page

        self.assertEqual(opened(1.25), ([50, 60, 1000, 800], [800, False]))
        # A window last seen on a display that is gone opens on this one.
        screen = [int(n) for n in xdotool("getdisplaygeometry").split()]
        with open(settings, "w", encoding="utf-8") as f:
            json.dump({"window": {"x": 9000, "y": 9000, "width": 960, "height": 900}}, f)
        place, page = opened(1)
        self.assertEqual(place[2:], [960, 900])
        self.assertTrue(0 <= place[0] and place[0] + 960 <= screen[0], place)
        self.assertTrue(0 <= place[1] and place[1] + 900 <= screen[1], place)
        self.assertEqual(page, [960, True])
        # A damaged file: the defaults, and the file is left as it was.
        for damaged in (b'{"window": {"x": 5', b"\xff\xfe not text"):
            with self.subTest(damaged=damaged):
                with open(settings, "wb") as f:
                    f.write(damaged)
                place, page = opened(1)
                self.assertEqual(place[2:], [960, 900])
                self.assertEqual(page, [960, True])

    def test_closing_a_busy_page_asks_before_losing_the_map(self):
        # The page holds an unsaved map and its main thread is busy past the
        # time the window waits for its answer: the window asks natively.
        # "Wait" keeps it (the page then answers and asks the user itself);
        # "Close anyway" closes.
        wm = start_openbox()
        self.addCleanup(wm.wait, TIMEOUT)
        self.addCleanup(wm.terminate)
        for choice in ("Return", "alt+c"):
            with self.subTest(choice=choice):
                h = self.start()
                main = x_window(h.proc.pid)
                self.assertTrue(h.eval(
                    "document.getElementById('new-map').click();"
                    "for (let i = 0; i < 100 && document.getElementById('fingerprint').hidden; i++)"
                    "  await new Promise((r) => setTimeout(r, 50));"
                    "return !document.getElementById('fingerprint').hidden;")["ok"])
                h.eval("setTimeout(() => { const t = Date.now(); while (Date.now() - t < 8000); }, 50);"
                       "return 1")
                time.sleep(0.5)
                self.assertEqual(h.send({"cmd": "ask_close"}), {"ok": True})
                question = self.busy_question(h.proc.pid, main)
                self.assertIsNone(h.proc.poll())
                subprocess.run(["xdotool", "windowactivate", "--sync", question], check=True)
                subprocess.run(["xdotool", "key", "--clearmodifiers", choice], check=True)
                if choice == "Return":
                    # Waited: the page, free again, asks about its unsaved map.
                    asked = h.eval("for (let i = 0; i < 200 && !document.getElementById('confirm').open; i++)"
                                   "  await new Promise((r) => setTimeout(r, 50));"
                                   "return document.getElementById('confirm').open;")
                    self.assertEqual(asked, {"ok": True})
                    self.assertIsNone(h.proc.poll())
                    self.assertEqual(h.close(), 0)
                else:
                    self.assertEqual(h.proc.wait(timeout=TIMEOUT), 0)
                self.harness = None

    def busy_question(self, pid, main):
        """The id of the window's native question: a window of the process
        other than its main window `main`, named as the program is."""
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                                  "--name", "^Vestrane Desktop$"], capture_output=True, text=True)
            ids = [i for i in out.stdout.split() if i != main]
            if ids:
                return ids[0]
            time.sleep(0.2)
        raise TimeoutError("no question window")

    def test_a_second_start_brings_the_first_window_forward(self):
        h = self.start()
        self.assertEqual(h.eval("return await vestrane.persist_thread('[\"first\"]')"), {"ok": True})
        time.sleep(0.5)
        before = snapshot(self.home)
        out = subprocess.run([os.path.join(ARGS.bin, "vestrane")], env=child_env(self.home),
                             capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual((out.returncode, out.stdout, out.stderr), (0, "", ""))
        self.assertEqual(snapshot(self.home), before)
        self.assertIsNone(h.proc.poll())
        self.assertEqual(h.eval("return await vestrane.load_thread()"), {"ok": '["first"]'})
        self.assertEqual(h.close(), 0)

    def test_starts_close_together_leave_one_window(self):
        # However close behind the first start a second one comes (during its
        # start-up, before its window exists), the second brings the first
        # forward and ends at once with 0, nothing said; the socket it finds
        # is the owner's alone whatever the umask. A home whose path is too
        # long for a socket in it is served the same.
        exe = os.path.join(ARGS.bin, "vestrane")
        long_home = os.path.join(self.home, *(["a-rather-long-folder-name"] * 6))
        os.makedirs(long_home)
        for home, delay in ((self.home, 0), (self.home, 0.005), (self.home, 0.5), (long_home, 0.01)):
            with self.subTest(home=len(home), delay=delay):
                # Started this close together, either may come first.
                starts = []
                try:
                    for _ in range(2):
                        starts.append(subprocess.Popen(
                            [exe], env=child_env(home), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, preexec_fn=lambda: os.umask(0)))
                        time.sleep(delay)
                    deadline = time.monotonic() + TIMEOUT
                    while all(p.poll() is None for p in starts) and time.monotonic() < deadline:
                        time.sleep(0.05)
                    ended = [p for p in starts if p.poll() is not None]
                    self.assertEqual(len(ended), 1)
                    out, errors = ended[0].communicate()
                    self.assertEqual((ended[0].returncode, out, errors), (0, "", ""))
                    running = next(p for p in starts if p is not ended[0])
                    x_window(running.pid)
                    self.assertIsNone(running.poll())
                    socket_path = second_start_socket(os.path.join(home, ".vestrane"))
                    self.assertEqual(os.stat(socket_path).st_mode & 0o777, 0o600)
                finally:
                    for p in starts:
                        p.send_signal(signal.SIGTERM)
                        p.communicate(timeout=TIMEOUT)
                    # Ended by a signal, the program leaves its socket for the next start.
                    if os.path.exists(second_start_socket(os.path.join(home, ".vestrane"))):
                        os.unlink(second_start_socket(os.path.join(home, ".vestrane")))

    def test_data_folder_moved_aside_while_running(self):
        # The running window's data folder is moved aside: its stores answer
        # false (the page warns) rather than store into a folder that is no
        # longer the data folder, and a second start brings it forward
        # instead of opening a second window on the same home.
        h = self.start()
        self.assertEqual(h.eval("return await vestrane.persist_thread('[\"first\"]')"), {"ok": True})
        data = os.path.join(self.home, ".vestrane")
        os.rename(data, data + "-moved")
        os.mkdir(data, 0o700)
        self.assertEqual(h.eval("return await vestrane.persist_thread('[\"later\"]')"), {"ok": False})
        out = subprocess.run([os.path.join(ARGS.bin, "vestrane")], env=child_env(self.home),
                             capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual((out.returncode, out.stdout, out.stderr), (0, "", ""))
        self.assertIsNone(h.proc.poll())
        self.assertEqual(os.listdir(data), [])
        with open(os.path.join(data + "-moved", "thread.json"), encoding="utf-8") as f:
            self.assertIn("first", f.read())
        self.assertEqual(h.close(), 0)

    def test_end_of_input_closes_the_window(self):
        h = self.start()
        h.proc.stdin.close()
        self.assertEqual(h.proc.wait(timeout=TIMEOUT), 0)

    def test_start_up_failure_ends_before_any_window(self):
        with open(os.path.join(self.home, ".vestrane"), "w") as f:
            f.write("a file where the data folder belongs")
        env = child_env(self.home)
        env.pop("DISPLAY", None)  # no message box to wait on
        out = subprocess.run([os.path.join(ARGS.bin, "vestrane")], env=env, capture_output=True,
                             text=True, timeout=TIMEOUT)
        self.assertNotEqual(out.returncode, 0)
        lines = out.stderr.splitlines()
        self.assertEqual(len(lines), 1, out.stderr)
        self.assertTrue(lines[0].startswith("Vestrane Desktop could not start: "), lines[0])
        self.assertEqual(out.stdout, "")

    def test_program_opens_its_window(self):
        proc = subprocess.Popen([os.path.join(ARGS.bin, "vestrane")], env=child_env(self.home),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            wid = x_window(proc.pid)
            info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
            self.assertIn("Width: 960", info)
            self.assertTrue(os.path.isdir(os.path.join(self.home, ".vestrane")))
            self.assertIsNone(proc.poll())
        finally:
            proc.send_signal(signal.SIGTERM)
            proc.wait(timeout=TIMEOUT)


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, check=True).stdout


def window_named(pid, name, timeout=TIMEOUT, not_id=None):
    """The id of the process's visible window with exactly this name."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                              "--name", "^" + re.escape(name) + "$"], capture_output=True, text=True)
        ids = [i for i in out.stdout.split() if i != not_id]
        if ids:
            return ids[0]
        time.sleep(0.1)
    raise TimeoutError("no window named " + name)


def keys_to(wid, *actions):
    """Focuses the window and sends it real key presses: ("type", text) or a key name."""
    xdotool("windowfocus", "--sync", wid)
    time.sleep(0.3)
    for action in actions:
        if isinstance(action, tuple):
            xdotool("type", "--delay", 20, action[1])
        else:
            xdotool("key", action)
        time.sleep(0.2)


UNTIL = ("const until = async (test) => { for (let i = 0; i < 200 && !test(); i++)"
         " await new Promise((r) => setTimeout(r, 50)); return test(); };"
         "const $ = (q) => document.querySelector(q);")


class RealDialogCase(unittest.TestCase):
    """The harness with the system's own dialogs, in a HOME of the test's."""

    def start_harness(self, prefix, in_home=False):
        self.home = tempfile.mkdtemp(prefix=prefix)
        self.addCleanup(shutil.rmtree, self.home, True)
        harness = os.path.abspath(os.path.join(ARGS.bin, "window_harness"))
        if in_home:
            os.chdir(self.home)
        self.harness = Harness(harness, self.home, args=["--real-dialogs"])
        self.addCleanup(self.harness.kill)
        self.assertEqual(self.harness.ready, {"ready": True})
        self.pid = self.harness.proc.pid

    def page(self, js):
        reply = self.harness.eval(UNTIL + js)
        self.assertIn("ok", reply, reply)
        return reply["ok"]


class RealDialogTest(RealDialogCase):
    """The system's own save dialog, typed into as a user does: a name without
    an extension gets the file type's, and replacing a file is asked first."""

    def setUp(self):
        self.start_harness("vestrane-dialog-")

    def save(self, button, title, *keys):
        """Clicks the save button, types into its dialog, and waits for the page to tell."""
        self.page(f"$('#status').textContent = ''; $('#status-alert').textContent = '';"
                  f"setTimeout(() => $('{button}').click(), 0); return 1")
        chooser = window_named(self.pid, title)
        keys_to(chooser, *keys)
        return chooser

    def told(self):
        return self.page("await until(() => $('#status').textContent || $('#status-alert').textContent);"
                         "return $('#status').textContent || $('#status-alert').textContent;")

    def test_typed_name_gets_the_extension_and_replacing_asks_first(self):
        h = self.harness
        self.page("$('#new-map').click(); await until(() => !$('#fingerprint').hidden); return 1")
        path = os.path.join(self.home, "map1.json")
        self.save("#save-map", "Save map file", "ctrl+a", ("type", "map1"), "Return")
        self.assertEqual(self.told(), "Saved as map1.json.")
        with open(path, "rb") as f:
            first = f.read()
        self.assertFalse(os.path.exists(os.path.join(self.home, "map1")))
        self.save("#save-card", "Save map card", "ctrl+a", ("type", "card1"), "Return")
        self.assertTrue(self.told().startswith("Card saved as card1.svg."))
        self.assertTrue(os.path.isfile(os.path.join(self.home, "card1.svg")))

        # A new map saved under the same name: the question comes first.
        self.page("$('#new-map').click(); await until(() => $('#status').textContent.startsWith('New map'));"
                  "return 1")
        # Cancel: the dialog comes back with the name; cancelling it saves nothing.
        chooser = self.save("#save-map", "Save map file", "ctrl+a", ("type", "map1"), "Return")
        question = window_named(self.pid, "Replace file")
        keys_to(question, "Escape")
        again = window_named(self.pid, "Save map file", not_id=chooser)
        keys_to(again, "Escape")
        self.assertEqual(self.told(), "No file chosen. The map file was not saved.")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), first)
        # Replace: the file now holds the new map.
        self.save("#save-map", "Save map file", "ctrl+a", ("type", "map1"), "Return")
        keys_to(window_named(self.pid, "Replace file"), "alt+r")
        self.assertEqual(self.told(), "Saved as map1.json.")
        with open(path, "rb") as f:
            self.assertNotEqual(f.read(), first)
        self.assertEqual(sorted(n for n in os.listdir(self.home) if not n.startswith(".")),
                         ["card1.svg", "map1.json"])
        self.assertEqual(h.close(), 0)


class DialogLanguageTest(RealDialogCase):
    """The system's open dialog has its title in the page's language, and
    follows the language chosen in About."""

    def setUp(self):
        self.start_harness("vestrane-dialog-words-")

    def test_the_open_dialog_is_titled_in_the_page_language(self):
        for language, title in (("de", "Kartendatei laden"), ("fr", "Charger une grille"),
                                ("en", "Load map file")):
            self.page("await VestraneUI.app.idle();"
                      f"$('#language-choice').value = '{language}';"
                      "$('#language-choice').dispatchEvent(new Event('change'));"
                      f"await until(() => document.documentElement.lang === '{language}');"
                      "setTimeout(() => $('#load-map').click(), 0); return 1")
            keys_to(window_named(self.pid, title), "Escape")
        self.assertEqual(self.harness.close(), 0)


class PrintDialogTest(RealDialogCase):
    """Print key… opens the system's print dialog on the window: Esc cancels
    it, and printing to a file writes the key sheet on one page, in portrait
    and in landscape chosen in the dialog (GTK's file printer writes
    output.pdf in the program's working folder, here the test's)."""

    def setUp(self):
        self.addCleanup(os.chdir, os.getcwd())
        self.start_harness("vestrane-print-", in_home=True)

    def print_dialog(self, label):
        """Asks to print with the label; the id of the print dialog."""
        self.page("$('#status').textContent = '';"
                  "$('#print-key').click(); await until(() => $('#print-ask').open);"
                  "$('#print-label').value = %s; setTimeout(() => $('#print-go').click(), 0); return 1"
                  % json.dumps(label))
        return window_named(self.pid, "Print")

    def told(self):
        return self.page("await until(() => $('#status').textContent || $('#status-alert').textContent);"
                         "return $('#status').textContent || $('#status-alert').textContent;")

    def printed(self, pdf):
        """The words of the PDF file the print writes, once it holds the whole
        sheet, and its page sizes in points."""
        deadline = time.monotonic() + TIMEOUT
        text = ""
        while "Save it securely." not in text and time.monotonic() < deadline:
            time.sleep(0.2)
            if os.path.exists(pdf):
                text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
        info = subprocess.run(["pdfinfo", "-f", "1", "-l", "99", pdf], capture_output=True,
                              text=True).stdout
        sizes = [[round(float(v)) for v in size]
                 for size in re.findall(r"Page +\d+ size:\s+([\d.]+) x ([\d.]+) pts", info)]
        return " ".join(text.split()), sizes

    def test_print_key_cancelled_then_printed_to_a_file(self):
        fp = self.page("$('#new-map').click(); await until(() => !$('#fingerprint').hidden);"
                       "return $('#fingerprint-value').textContent")
        keys_to(self.print_dialog("not printed"), "Escape")
        self.assertTrue(self.told().startswith("Print dialog closed"))
        self.assertEqual(glob.glob(os.path.join(self.home, "*.pdf")), [])
        pdf = os.path.join(self.home, "output.pdf")
        # "Print to File" is the only printer here: select it, then Print;
        # for landscape, pick it in the Page Setup tab first (Shift+Tab to
        # the tabs, Right to Page Setup, Alt+I to Orientation, Down to
        # Landscape, Ctrl+Page Up back to General, where Alt+P prints).
        for orientation, keys, size in (
                ("portrait", ["Down", "alt+p"], [595, 842]),
                ("landscape", ["Down", "shift+Tab", "Right", "alt+i", "Down", "ctrl+Page_Up", "alt+p"],
                 [842, 595])):
            if os.path.exists(pdf):
                os.remove(pdf)
            keys_to(self.print_dialog("Ana"), *keys)
            self.assertTrue(self.told().startswith("Print dialog closed"))
            words, sizes = self.printed(pdf)
            self.assertEqual(sizes, [size], orientation)
            for fact in ("Ana", fp, "This map is your ONLY key. Save it securely."):
                self.assertIn(fact, words, orientation)
        self.assertEqual(self.harness.close(), 0)


class EscapeTest(unittest.TestCase):
    """Attempts to run another document in the window or to reach the program
    from outside the page: each must leave the stored thread byte for byte as
    it was, the program running on its page, and nothing fetched."""

    # Runs in whatever document it gets into; each attempt is a way to get
    # there. Any request that reaches the server shows that it ran.
    HOSTILE = """<script>
try { window.vestrane.persist_thread('["taken over"]'); } catch (e) {}
try { window.webkit.messageHandlers.vestrane.postMessage(
    JSON.stringify({id: 1, op: 'persist_thread', args: ['["taken over"]']})); } catch (e) {}
fetch('http://127.0.0.1:PORT/stolen').catch(function () {});
</script>"""

    ATTEMPTS = [
        ("location to a file page", "location.href = FILE_PAGE;"),
        ("location to a local web page", "location.href = WEB_PAGE;"),
        ("location.replace and assign", "location.replace(WEB_PAGE); location.assign(FILE_PAGE);"),
        ("window.open", "window.open(FILE_PAGE); window.open(WEB_PAGE, '_blank'); window.open();"),
        ("link to a new window",
         "const a = document.createElement('a'); a.href = WEB_PAGE; a.target = '_blank';"
         " document.body.appendChild(a); a.click();"),
        ("frame of a file page",
         "const f = document.createElement('iframe'); f.src = FILE_PAGE; document.body.appendChild(f);"),
        ("frame sent on to a web page",
         "const f = document.createElement('iframe'); document.body.appendChild(f);"
         " f.contentWindow.location.href = WEB_PAGE;"),
        ("form post",
         "const f = document.createElement('form'); f.method = 'post'; f.action = WEB_PAGE;"
         " document.body.appendChild(f); f.submit();"),
        ("refresh to another address",
         "const m = document.createElement('meta'); m.httpEquiv = 'refresh';"
         " m.content = '0;url=' + WEB_PAGE; document.head.appendChild(m);"),
    ]

    @classmethod
    def setUpClass(cls):
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        port = cls.server.server_address[1]
        cls.folder = tempfile.mkdtemp(prefix="vestrane-hostile-")
        hostile = cls.HOSTILE.replace("PORT", str(port))
        Recorder.page = hostile.encode()
        cls.files = {}
        for name, text in [
                ("page.html", "<!doctype html><html><body>" + hostile + "</body></html>"),
                ("card.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">'
                             + hostile.replace("<script>", "<script><![CDATA[")
                                      .replace("</script>", "]]></script>") + "</svg>")]:
            cls.files[name] = os.path.join(cls.folder, name)
            with open(cls.files[name], "w", encoding="utf-8") as f:
                f.write(text)
        cls.web_page = f"http://127.0.0.1:{port}/page.html"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.start()

    def start(self):
        """A new window on a new HOME, with a stored thread."""
        Recorder.seen.clear()
        self.home = tempfile.mkdtemp(prefix="vestrane-escape-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.harness = Harness(os.path.join(ARGS.bin, "window_harness"), self.home)
        self.addCleanup(self.harness.kill)
        self.assertEqual(self.harness.ready, {"ready": True})
        self.assertEqual(self.harness.eval("return await vestrane.persist_thread('[\"mine\"]')"),
                         {"ok": True})
        self.thread = os.path.join(self.home, ".vestrane", "thread.json")
        with open(self.thread, "rb") as f:
            self.stored = f.read()

    def assert_untouched(self):
        time.sleep(1.5)  # what a hostile document would do, it has done by now
        self.assertIsNone(self.harness.proc.poll(), "the program ended")
        self.assertEqual(self.harness.eval("return location.href"), {"ok": PAGE_ADDRESS})
        with open(self.thread, "rb") as f:
            self.assertEqual(f.read(), self.stored)
        self.assertEqual(Recorder.seen, [])
        self.assertEqual(self.harness.eval("return await vestrane.encode_text('a', '{\"A\": \"xy\"}')"),
                         {"ok": "xy"})
        self.assertEqual(self.harness.close(), 0)

    def attempt(self, script):
        script = (script.replace("FILE_PAGE", json.dumps("file://" + self.files["page.html"]))
                  .replace("WEB_PAGE", json.dumps(self.web_page)))
        self.assertIn("ok", self.harness.eval(script + " return 1;"))
        self.assert_untouched()

    def test_navigation_attempts(self):
        for name, script in self.ATTEMPTS:
            with self.subTest(name):
                if name != self.ATTEMPTS[0][0]:
                    self.start()
                self.attempt(script)

    def test_raw_messages_from_an_injected_frame(self):
        got = self.harness.eval(
            "const f = document.createElement('iframe'); document.body.appendChild(f);"
            "const message = JSON.stringify({id: 1, op: 'persist_thread', args: ['[\"taken\"]']});"
            "const out = [];"
            "for (const w of [f.contentWindow, window]) {"
            "  const handlers = w.webkit && w.webkit.messageHandlers;"
            "  try { await handlers.vestrane.postMessage(message); out.push('answered'); }"
            "  catch (e) { out.push('refused'); }"
            "}"
            "return out;")
        self.assertEqual(got, {"ok": ["refused", "refused"]})
        self.assert_untouched()

    def test_dropped_hostile_files(self):
        for name in ("card.svg", "page.html"):
            with self.subTest(name):
                if name != "card.svg":
                    self.start()
                drag_files([self.files[name]], window_centre(x_window(self.harness.proc.pid)))
                self.assert_untouched()


class DropTest(unittest.TestCase):
    """Real drops of files on the map: one map file loads as a map, a card or
    a text file gets its message; nothing navigates."""

    UNTIL = ("const until = async (test) => { for (let i = 0; i < 100 && !test(); i++)"
             " await new Promise((r) => setTimeout(r, 50)); return test(); };"
             "const $ = (q) => document.querySelector(q);")

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="vestrane-drop-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.harness = Harness(os.path.join(ARGS.bin, "window_harness"), self.home)
        self.addCleanup(self.harness.kill)
        self.assertEqual(self.harness.ready, {"ready": True})

    def new_saved_map(self, path):
        """Makes a new map in the page and saves it as a map file; its fingerprint."""
        h = self.harness
        self.assertEqual(h.send({"cmd": "dialog", "answer": path}), {"ok": True})
        return h.eval(self.UNTIL +
                      "const before = $('#fingerprint').textContent; $('#new-map').click();"
                      "await until(() => !$('#fingerprint').hidden && $('#fingerprint').textContent !== before);"
                      "$('#save-map').click(); await until(() => $('#status').textContent.includes('aved'));"
                      "return $('#fingerprint').textContent;")["ok"]

    def drop_on_map(self, *paths, at="map-grid"):
        h = self.harness
        h.eval("document.getElementById('status-alert').textContent = ''; return 1")
        rect = h.eval(f"const r = document.getElementById('{at}').getBoundingClientRect();"
                      "return [r.x + r.width / 2, r.y + r.height / 2];")["ok"]
        wid = x_window(h.proc.pid)
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True,
                             text=True, check=True).stdout
        geometry = dict(line.split("=", 1) for line in out.split())
        drag_files(list(paths), (int(geometry["X"]) + int(rect[0]), int(geometry["Y"]) + int(rect[1])))

    def test_dropped_files(self):
        h = self.harness
        first = self.new_saved_map(os.path.join(self.home, "first.json"))
        second = self.new_saved_map(os.path.join(self.home, "second.json"))
        self.assertNotEqual(first, second)
        # The map on show is kept in its file: the drop asks nothing and loads
        # the dropped map file, as Load map file… would.
        self.drop_on_map(os.path.join(self.home, "first.json"))
        got = h.eval(self.UNTIL + f"await until(() => $('#fingerprint').textContent === {json.dumps(first)});"
                     "return [$('#fingerprint').textContent, $('#status').textContent, location.href,"
                     " await vestrane.load_dropped_file()];")["ok"]
        self.assertEqual(got[0], first)
        self.assertIn("Map loaded", got[1])
        # Taken once by the page's load: nothing is waiting any more.
        self.assertEqual(got[2:], [PAGE_ADDRESS, ""])
        card = os.path.join(self.home, "card.svg")
        text = os.path.join(self.home, "notes.txt")
        with open(card, "w", encoding="utf-8") as f:
            f.write("<svg xmlns='http://www.w3.org/2000/svg'/>")
        with open(text, "w", encoding="utf-8") as f:
            f.write("notes")
        for paths, said in (([card], "map card: a picture of the map"), ([text], "Only a map file (.json)"),
                            ([os.path.join(self.home, "second.json"), card], "one map file at a time")):
            with self.subTest(said):
                self.drop_on_map(*paths)
                got = h.eval(self.UNTIL + "await until(() => $('#status-alert').textContent);"
                             "return [$('#fingerprint').textContent, $('#status-alert').textContent,"
                             " location.href, await vestrane.load_dropped_file()]")["ok"]
                # Refused by the page, and not kept for a later call either.
                self.assertEqual([got[0], got[2], got[3]], [first, PAGE_ADDRESS, ""])
                self.assertIn(said, got[1])
        # An unsaved map: the drop asks first, as Load map file… does. A drop
        # anywhere on the window counts, the message box too.
        h.eval(self.UNTIL + "$('#new-map').click(); await until(() => $('#fingerprint').textContent !== "
               f"{json.dumps(first)}); return 1")
        self.drop_on_map(os.path.join(self.home, "second.json"), at="message-input")
        got = h.eval(self.UNTIL + "await until(() => $('#confirm').open); const asked = $('#confirm-title').textContent;"
                     "$('#confirm-ok').click();"
                     f"await until(() => $('#fingerprint').textContent === {json.dumps(second)});"
                     "return [asked, $('#fingerprint').textContent];")["ok"]
        self.assertEqual(got, ["Replace the unsaved map?", second])
        self.assertEqual(h.close(), 0)


class InstallTreeTest(unittest.TestCase):
    """window_harness copied into an install tree of our making."""

    def make_tree(self, with_page, icon=None):
        root = tempfile.mkdtemp(prefix="vestrane tree é ")
        self.addCleanup(shutil.rmtree, root, True)
        share = os.path.join(root, "share", "vestrane")
        os.makedirs(os.path.join(root, "bin"))
        os.makedirs(os.path.join(root, "home"))
        os.makedirs(share)
        open(os.path.join(share, "vestrane.packaged"), "w").close()
        if with_page:
            shutil.copytree(os.path.join(SOURCE_DIR, "ui"), os.path.join(share, "ui"))
        if icon is not None:
            os.makedirs(os.path.join(share, "assets"))
            with open(os.path.join(share, "assets", "vestrane.ico"), "wb") as f:
                f.write(icon)
        exe = os.path.join(root, "bin", "window_harness")
        shutil.copy(os.path.join(ARGS.bin, "window_harness"), exe)
        return exe, os.path.join(root, "home")

    def run_tree(self, with_page, icon=None):
        exe, home = self.make_tree(with_page, icon)
        harness = Harness(exe, home)
        self.addCleanup(harness.kill)
        return harness

    def test_page_under_a_path_with_space_and_accent(self):
        harness = self.run_tree(with_page=True)
        self.assertEqual(harness.ready, {"ready": True})
        self.assertEqual(harness.eval("return [location.href, document.styleSheets.length]"),
                         {"ok": [PAGE_ADDRESS, len(glob.glob(os.path.join(SOURCE_DIR, "ui", "styles", "*.css")))]})
        self.assertEqual(harness.eval("return await vestrane.load_thread()"), {"ok": "[]"})
        self.assertEqual(harness.close(), 0)

    def test_unreadable_icon_is_passed_over_in_silence(self):
        harness = self.run_tree(with_page=True, icon=b"not an icon")
        self.assertEqual(harness.ready, {"ready": True})
        time.sleep(1)  # a message box would be up by now
        self.assertEqual(harness.eval("return 1"), {"ok": 1})
        boxes = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(harness.proc.pid), "--name", "Error"],
                               capture_output=True, text=True).stdout
        self.assertEqual(boxes, "")
        self.assertEqual(harness.close(), 0)

    def test_window_opens_without_the_page(self):
        harness = self.run_tree(with_page=False)
        self.assertEqual(harness.ready.get("ready"), False)
        x_window(harness.proc.pid)
        self.assertEqual(harness.close(), 0)


def install_tree(build):
    """Installs the build folder under /usr in a temporary root; returns the root."""
    root = tempfile.mkdtemp(prefix="vestrane-root-")
    subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], check=True,
                   env=dict(os.environ, DESTDIR=root), stdout=subprocess.DEVNULL)
    return root


class PackageTest(unittest.TestCase):
    def test_package_contents(self):
        usr = os.path.join(ARGS.bin_root, "usr")
        for path in ["bin/vestrane", "share/vestrane/ui/index.html", "share/vestrane/assets/vestrane.ico",
                     "share/vestrane/vestrane.packaged",
                     "share/applications/app.vestrane.vestrane.desktop",
                     "share/metainfo/app.vestrane.vestrane.metainfo.xml",
                     "share/icons/hicolor/256x256/apps/vestrane.png"]:
            self.assertTrue(os.path.isfile(os.path.join(usr, path)), path)
        self.assertTrue(os.access(os.path.join(usr, "bin", "vestrane"), os.X_OK))
        man = os.path.join(usr, "share", "man", "man1", "vestrane.1")
        self.assertTrue(os.path.isfile(man) or os.path.isfile(man + ".gz"), man)
        # Nothing from the build folder comes along.
        self.assertFalse(os.path.exists(os.path.join(usr, "bin", "vestrane.source")))

    def test_window_has_every_icon_size(self):
        home = tempfile.mkdtemp(prefix="vestrane-window-")
        self.addCleanup(shutil.rmtree, home, True)
        errors = open(os.path.join(home, "stderr.txt"), "w+")
        self.addCleanup(errors.close)
        proc = subprocess.Popen([os.path.join(ARGS.bin, "vestrane")], env=child_env(home),
                                stdout=subprocess.DEVNULL, stderr=errors)
        try:
            try:
                wid = x_window(proc.pid)
            except TimeoutError:
                errors.seek(0)
                self.fail(f"no window; exit code {proc.poll()}, stderr: {errors.read()[-2000:]}")
            # The whole property (xprop reads only the first part of it by default).
            icons = subprocess.run(["xprop", "-len", "100000000", "-id", wid, "_NET_WM_ICON"],
                                   capture_output=True, text=True).stdout
            sizes = set(re.findall(r"Icon \((\d+) x \d+\)", icons))
            self.assertEqual(sizes, {"16", "24", "32", "48", "64", "128", "256"})
        finally:
            proc.send_signal(signal.SIGTERM)
            proc.wait(timeout=TIMEOUT)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--install")
    parser.add_argument("--root")
    parser.add_argument("-k", dest="patterns", action="append",
                        help="only the tests whose names match, as unittest's -k")
    ARGS, rest = parser.parse_known_args()
    suites = [WindowTest, RealDialogTest, DialogLanguageTest, PrintDialogTest, EscapeTest, DropTest,
              InstallTreeTest]
    root = ARGS.root or (install_tree(ARGS.install) if ARGS.install else None)
    harness = None
    if root:
        # The harness beside the installed program finds the installed resources.
        harness = os.path.join(root, "usr", "bin", "window_harness")
        shutil.copy(os.path.join(ARGS.bin, "window_harness"), harness)
        ARGS.bin = os.path.join(root, "usr", "bin")
        suites = [WindowTest, PackageTest]
        ARGS.bin_root = root
    loader = unittest.TestLoader()
    if ARGS.patterns:
        loader.testNamePatterns = [p if "*" in p else f"*{p}*" for p in ARGS.patterns]
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(s) for s in suites)
    try:
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        if ARGS.install:
            shutil.rmtree(root, ignore_errors=True)
        elif harness:
            os.remove(harness)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
