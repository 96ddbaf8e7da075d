#!/usr/bin/env python3
"""Window benchmarks: the real program's window under a display (run it with
xvfb-run -a, or through the build's window_bench target).

    window_bench.py --bin <build folder> [--runs N]

- start: process start to the moment the window sends the reply to the page's
  first load_thread call (window_harness, a fresh HOME each run);
- round trip: page -> host -> page for encode_text with a 100-character
  message, timed in the page in batches of sequential calls; beside it a call
  that fails in the dispatcher at once (wrong argument count), the floor of
  the transport itself;
- memory: PSS and RSS of the process tree (the program and the web view's
  processes) a few seconds after start, read from /proc/<pid>/smaps_rollup,
  for the program itself (vestrane) and for window_harness.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "window"))
from harness_client import TIMEOUT, Harness, child_env  # noqa: E402


def first_reply(harness, op, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for reply in harness.send({"cmd": "replies"})["ok"]:
            if reply["op"] == op:
                return reply["at"]
        time.sleep(0.02)
    raise TimeoutError("the page made no " + op + " call")


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def memory(pid):
    """[(name, pss_kib, rss_kib)] for the process and its descendants."""
    rows = []
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/comm") as f:
                name = f.read().strip()
            values = {}
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    parts = line.split()
                    if parts[0] in ("Rss:", "Pss:"):
                        values[parts[0]] = int(parts[1])
            rows.append((name, values.get("Pss:", 0), values.get("Rss:", 0)))
        except OSError:
            pass
    return rows


def print_memory(title, rows):
    print(f"  {title}:")
    for name, pss, rss in rows:
        print(f"    {name:<22} PSS {pss / 1024:7.1f} MB   RSS {rss / 1024:7.1f} MB")
    print(f"    {'total':<22} PSS {sum(r[1] for r in rows) / 1024:7.1f} MB   "
          f"RSS {sum(r[2] for r in rows) / 1024:7.1f} MB")


ROUND_TRIP_JS = """
const message = 'The quick brown fox jumps over the lazy dog 0123456789. '.repeat(2).slice(0, 100);
const map = await vestrane.generate_map();
async function timed(call, batches, per_batch) {
  for (let i = 0; i < 50; i++) await call();
  const samples = [];
  for (let b = 0; b < batches; b++) {
    const start = performance.now();
    for (let i = 0; i < per_batch; i++) await call();
    samples.push((performance.now() - start) / per_batch);
  }
  samples.sort((x, y) => x - y);
  return {median: samples[samples.length >> 1], best: samples[0],
          mean: samples.reduce((x, y) => x + y, 0) / samples.length};
}
const encode = await timed(() => vestrane.encode_text(message, map), BATCHES, PER_BATCH);
const floor = await timed(() => vestrane.encode_text().catch(() => null), BATCHES, PER_BATCH);
return {encode, floor, length: message.length};
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    harness_exe = os.path.join(args.bin, "window_harness")
    program_exe = os.path.join(args.bin, "vestrane")
    home = tempfile.mkdtemp(prefix="vestrane-bench-")
    try:
        starts = []
        for _ in range(args.runs):
            run_home = tempfile.mkdtemp(dir=home)
            h = Harness(harness_exe, run_home, stderr=subprocess.DEVNULL)
            starts.append(first_reply(h, "load_thread") - h.started)
            h.close()
            time.sleep(1)  # the previous run's web processes have ended
        print("start to the page's first load_thread reply "
              f"({args.runs} runs): median {statistics.median(starts) * 1000:.0f} ms, "
              f"min {min(starts) * 1000:.0f} ms, max {max(starts) * 1000:.0f} ms "
              f"(runs: {', '.join(f'{s * 1000:.0f}' for s in starts)})")

        h = Harness(harness_exe, tempfile.mkdtemp(dir=home), stderr=subprocess.DEVNULL)
        script = ROUND_TRIP_JS.replace("BATCHES", "100").replace("PER_BATCH", "20")
        result = h.send({"cmd": "eval", "js": script})["ok"]
        for name, title in (("encode", f"encode_text ({result['length']} characters)"),
                            ("floor", "a call failed in the dispatcher")):
            r = result[name]
            print(f"round trip, {title}: median {r['median'] * 1000:.0f} us, "
                  f"best {r['best'] * 1000:.0f} us, mean {r['mean'] * 1000:.0f} us "
                  "(100 batches of 20 sequential calls)")
        time.sleep(3)
        print("memory after start:")
        print_memory("window_harness, after the round trips", memory(h.proc.pid))
        h.close()

        proc = subprocess.Popen([program_exe], env=child_env(tempfile.mkdtemp(dir=home)),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(5)
        print_memory("vestrane, 5 s after start", memory(proc.pid))
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=TIMEOUT)
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
