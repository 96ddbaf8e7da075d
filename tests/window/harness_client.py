"""A client for window_harness over its stdin/stdout protocol (one JSON line
each way; see the top of window_harness.cpp), shared by the window tests and
the window benchmark."""

import json
import os
import select
import subprocess
import time

TIMEOUT = 60


def child_env(home):
    """The environment for the program under test: a HOME of its own, no XDG
    folders from the caller's session, and the page in English whatever the
    caller's language (a test that wants another language sets it)."""
    env = dict(os.environ, HOME=home, WEBKIT_DISABLE_COMPOSITING_MODE="1", LANG="C.UTF-8")
    for name in ("XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(name, None)
    return env


class Harness:
    """window_harness started on a HOME; `ready` is its first line, `started`
    the moment the process was started."""

    def __init__(self, exe, home, env=None, stderr=subprocess.PIPE, args=()):
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            [exe, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr,
            env=env or child_env(home))
        self.buffer = b""
        self.ready = self.read()

    def read(self, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no reply from window_harness")
            readable, _, _ = select.select([self.proc.stdout], [], [], left)
            if readable:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    errors = self.proc.stderr.read().decode() if self.proc.stderr else ""
                    raise EOFError("window_harness ended: " + errors)
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def send(self, request):
        self.proc.stdin.write((json.dumps(request) + "\n").encode())
        self.proc.stdin.flush()
        return self.read()

    def eval(self, js):
        return self.send({"cmd": "eval", "js": js})

    def close(self):
        assert self.send({"cmd": "close"}) == {"ok": True}
        return self.proc.wait(timeout=TIMEOUT)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
