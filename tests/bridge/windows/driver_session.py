#!/usr/bin/env python3
"""One bridge_driver session on Linux and the same under wine on Windows.

Runs the same requests through build/bridge_driver (HOME) and
build-windows/bridge_driver.exe (USERPROFILE, set through cmd as Windows sets
it), each in a fresh home folder whose name is not ASCII, and checks that
- every reply is the same on both systems;
- the thread file lies in %USERPROFILE%\\.vestrane and the saved files where
  they were asked for, under names that are not ASCII;
- Windows files hold CR LF where Linux files hold LF, and nothing else differs;
- saves and stores over existing files replace them whole, and leave no
  temporary file;
- an unreadable thread is kept aside on both.

Usage: driver_session.py <linux bridge_driver> <bridge_driver.exe>
(wine must be on PATH; WINEPREFIX and WINEDEBUG are taken from the caller.)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

MAP = '{"A": "xy", "\\u00c9": "z9"}'
OTHER_MAP = '{"B": "q1"}'
USER = "\u00c9mile \u00dcn\u00efcode"  # the user's folder
MAP_FILE = "cl\u00e9 \u6771.json"
EXPORT = "\u00e9t\u00e9.txt"

RUNS = [
    # A first start: nothing stored yet; stores, saves over existing files.
    [
        {"op": "load_thread", "args": []},
        {"op": "last_thread_load", "args": []},
        {"op": "persist_thread", "args": ['["caf\u00e9", {"n": 1}]']},
        {"op": "persist_thread", "args": ['["second", "line\\nbreak"]']},
        {"op": "save_json", "args": [OTHER_MAP], "dialog": "{dir}/" + MAP_FILE},
        {"op": "save_json", "args": [MAP], "dialog": "{dir}/" + MAP_FILE},
        {"op": "load_json_file", "args": [], "dialog": "{dir}/" + MAP_FILE},
        {"op": "load_dropped_file", "args": [], "dialog": "{dir}/" + MAP_FILE},
        {"op": "load_dropped_file", "args": []},
        {"op": "save_svg", "args": [MAP], "dialog": "{dir}/card.svg"},
        {"op": "save_thread", "args": ["first\nexport"], "dialog": "{dir}/" + EXPORT},
        {"op": "save_thread", "args": ["a\nb\r\nc"], "dialog": ["{dir}/" + EXPORT]},
        {"op": "save_thread", "args": ["x"]},
        {"op": "load_json_file", "args": [], "dialog": "{dir}/folder"},
        {"op": "load_json_file", "args": [], "dialog": "{dir}/missing.json"},
        {"op": "load_json_file", "args": [], "dialog": "{dir}/card.svg"},
        {"op": "load_json_file", "args": [], "dialog": "{dir}/crlf.json"},
        {"op": "encode_text", "args": ["A\u00c9 a", MAP]},
        {"op": "decode_text", "args": ["xyz9", MAP]},
        {"op": "no_such_op", "args": []},
    ],
    # The next start finds the thread.
    [
        {"op": "load_thread", "args": []},
        {"op": "last_thread_load", "args": []},
    ],
    # A start after the thread file was cut short: kept aside, a new thread.
    [
        {"op": "load_thread", "args": []},
        {"op": "last_thread_load", "args": []},
        {"op": "persist_thread", "args": ["[2]"]},
        {"op": "load_thread", "args": []},
    ],
]


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def with_dir(value, folder):
    if isinstance(value, str):
        return value.replace("{dir}", folder)
    if isinstance(value, list):
        return [with_dir(v, folder) for v in value]
    return value


class Side:
    def __init__(self, name, root, to_system_path, command):
        self.name = name
        self.root = root
        self.home = os.path.join(root, USER)
        self.files = os.path.join(root, "files")
        os.makedirs(self.home)
        os.makedirs(os.path.join(self.files, "folder"))
        with open(os.path.join(self.files, "crlf.json"), "wb") as out:
            out.write(b'{\r\n  "C": "crlf"\r\n}\r\n')
        self.to_system_path = to_system_path
        self.command = command

    def run(self, requests):
        folder = self.to_system_path(self.files)
        lines = []
        for request in requests:
            request = dict(request)
            if "dialog" in request:
                request["dialog"] = with_dir(request["dialog"], folder)
            lines.append(json.dumps(request, ensure_ascii=False))
        result = subprocess.run(self.command(self.to_system_path(self.home)),
                                input=("\n".join(lines) + "\n").encode("utf-8"),
                                capture_output=True, timeout=120, check=True)
        replies = result.stdout.decode("ascii").splitlines()
        # Paths in replies, in the form of the other system, to compare.
        return [r.replace(json.dumps(folder)[1:-1], "{dir}") for r in replies]

    def data(self, name):
        return os.path.join(self.home, ".vestrane", name)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()


def main():
    linux_driver, windows_driver = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    root = tempfile.mkdtemp(prefix="vestrane-session-")
    try:
        linux = Side("linux", os.path.join(root, "linux"), lambda p: p,
                     lambda home: [linux_driver])
        linux_env = dict(os.environ, HOME=linux.home)
        linux.command = lambda home: ["env", "HOME=" + home, linux_driver]

        # Windows takes USERPROFILE from its own profile; cmd sets it for the
        # driver as a user's environment would.
        windows = Side("windows", os.path.join(root, "windows"), windows_path,
                       lambda home: ["wine", "cmd", "/c",
                                     "set USERPROFILE=" + home + "&& " +
                                     windows_path(windows_driver)])
        del linux_env

        for number, requests in enumerate(RUNS):
            if number == 2:
                for side in (linux, windows):
                    with open(side.data("thread.json"), "wb") as out:
                        out.write(b'["cut sh')
            got = {side.name: side.run(requests) for side in (linux, windows)}
            check(len(got["linux"]) == len(requests), f"run {number}: linux answered every request")
            for i, (a, b) in enumerate(zip(got["linux"], got["windows"])):
                # The kept copy's path is the system's own.
                a_norm = re.sub(r'kept_as\\": \\"[^\\]*(\\\\[^\\]+)*[^"]*\\"', "kept_as", a)
                b_norm = re.sub(r'kept_as\\": \\"[^\\]*(\\\\[^\\]+)*[^"]*\\"', "kept_as", b)
                check(a_norm == b_norm, f"run {number} request {i}: linux {a} windows {b}")
            print(f"run {number}: {len(got['windows'])} replies compared")
            if os.environ.get("SESSION_VERBOSE"):
                print("\n".join(got["windows"]))
            if number == 2:
                for side in (linux, windows):
                    kept = [n for n in os.listdir(os.path.join(side.home, ".vestrane"))
                            if n.startswith("thread.unreadable-")]
                    check(len(kept) == 1 and side.read(side.data(kept[0])) == b'["cut sh',
                          f"{side.name}: the cut thread is kept aside ({kept})")
                    last = json.loads(json.loads(got[side.name][1])["ok"])
                    check(last["state"] == "unreadable" and last["kept_as"].endswith(kept[0] if kept else "?"),
                          f"{side.name}: last_thread_load names the copy: {last}")

        def crlf(data):
            return data.replace(b"\n", b"\r\n")

        for name in ("thread.json",):
            a, b = linux.read(linux.data(name)), windows.read(windows.data(name))
            check(b == crlf(a), f"{name}: windows {b!r} is linux {a!r} with CR LF")
        for name in (MAP_FILE, "card.svg", EXPORT):
            a = linux.read(os.path.join(linux.files, name))
            b = windows.read(os.path.join(windows.files, name))
            check(b == crlf(a), f"{name}: windows {b[:80]!r} is linux {a[:80]!r} with CR LF")
        check(windows.read(os.path.join(windows.files, EXPORT)) == b"a\r\nb\r\r\nc",
              "the export's line feeds became CR LF, its CR LF CR CR LF")
        check(windows.read(windows.data("thread.json")) == b"[\r\n  2\r\n]",
              "the thread file, stored over twice and kept aside once, holds the last store")
        for side in (linux, windows):
            leftovers = [os.path.join(d, n) for d, _, names in os.walk(side.root) for n in names
                         if n.endswith(".tmp")]
            check(not leftovers, f"{side.name}: no temporary file is left: {leftovers}")
    finally:
        shutil.rmtree(root, ignore_errors=True)

    for failure in failures:
        print("FAILED:", failure)
    print("driver session:", "FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
