#!/usr/bin/env python3
"""What the page says reaches assistive technology: with an AT-SPI listener
on the accessibility bus, as a screen reader listens, each polite status
message and each alert is heard as a child added to its live region, and
the same message said twice is heard twice. Run inside a session bus:
    xvfb-run -a dbus-run-session -- python3 announcements.py \
        --harness build/window_harness --driver build/bridge_driver
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "journeys"))
import journeys  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class Announcements(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], stderr=subprocess.DEVNULL)
        time.sleep(1)

    @classmethod
    def tearDownClass(cls):
        cls.bus.terminate()
        cls.bus.wait()

    def test_status_messages_and_alerts_are_heard(self):
        with tempfile.TemporaryDirectory() as home:
            app = journeys.Harness(home)
            listener = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "listener.py"), "20"],
                                        stdout=subprocess.PIPE, text=True)
            try:
                self.assertEqual(json.loads(listener.stdout.readline()), {"listening": True})
                app.eval("await click('#new-map'); return true;")
                app.eval("type('hello world'); await click('#encode'); return true;")
                app.eval("VestraneUI.app.panels.status.alarm('Something failed.'); await sleep(200);"
                         "VestraneUI.app.panels.status.alarm('Something failed.'); await sleep(200); return true;")
                said = app.eval("type('and a different message'); await click('#encode'); return status();")
                # What the listener heard until a moment after the last message.
                time.sleep(1.5)
                listener.terminate()
                heard = [json.loads(line) for line in listener.stdout.read().splitlines()]
                texts = [(h["role"], h["text"]) for h in heard]
                self.assertIn(("status bar", said), texts)
                # The alert, twice (its sign comes first in its text).
                self.assertEqual(sum(1 for role, t in texts if t.endswith("Something failed.") and role != "status bar"),
                                 2, texts)
            finally:
                listener.kill()
                listener.wait()
                app.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--harness", required=True)
    parser.add_argument("--driver", required=True)
    args, rest = parser.parse_known_args()
    journeys.HARNESS, journeys.DRIVER = os.path.abspath(args.harness), os.path.abspath(args.driver)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
