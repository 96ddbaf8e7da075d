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
  for the program itself (vestrane) and for window_harness;
- big calls (--only calls, and in a full run): a persist_thread of a 2.3 MB
  thread (10,000 entries) and an encode_text of a 4 MiB message, each from
  the page's call to its settled promise, medians of --runs calls; beside
  them the page's own share of a call (the message's JSON.stringify and the
  reply's JSON.parse, which the call surface does) and, with --cpu-of-host,
  the program's CPU time per call (the channel's host side and the worker).
  --bin may be given several times, NAME=folder, to compare builds in one run.
- the page (--page, or --only page): with 20, 1,000 and 10,000 stored thread
  entries, one Add to thread and one Delete, each from the click to the
  first frame drawn after it; process start to the first frame with the
  stored thread drawn, with 0 and 10,000 entries; and one real keystroke in
  the message box (typed through the X server) to the end of the frame that
  shows it, at 960 x 900; a search in a 10,000-entry thread, from the
  typed text to the end of the frame that shows the entries it keeps (the
  first search, which folds every entry once, and later ones), and the loop
  over the folded texts alone.
"""
import argparse
import json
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



def write_thread(home, count):
    """A stored thread of `count` entries of everyday size."""
    folder = os.path.join(home, ".vestrane")
    os.makedirs(folder, exist_ok=True)
    entries = [{"time": "2026-01-%02dT%02d:%02d:00.000Z" % (1 + i % 28, i % 24, i % 60),
                "action": "encode" if i % 2 else "decode",
                "input": "Meet me at the north gate at %d, bring the second map." % i,
                "output": "q1zx8kq0 ab7 3zzq %d" % i * 3, "map": "7F3A-91C2-0B4E-55D1"} for i in range(count)]
    with open(os.path.join(folder, "thread.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f)


def close_page(h):
    """Closes the window; when the page asks first (an unsaved map), answers
    "Close anyway"."""
    if h.eval("return VestraneUI.request_close();") == {"ok": False}:
        js = ("for (let i = 0; i < 200 && !document.getElementById('confirm').open; i++)"
              " await new Promise((r) => setTimeout(r, 10));"
              "Array.from(document.querySelectorAll('#confirm button'))"
              ".find((b) => b.textContent === 'Close anyway').click(); return true;")
        h.proc.stdin.write((json.dumps({"cmd": "eval", "js": js}) + "\n").encode())
        h.proc.stdin.flush()
        return h.proc.wait(timeout=TIMEOUT)
    return h.close()


def start_page(harness_exe, home, size=(960, 900)):
    """window_harness on `home`, sized, with its page settled; returns
    (harness, seconds from process start to the first frame with the thread)."""
    wall = time.time()
    h = Harness(harness_exe, home, stderr=subprocess.DEVNULL)
    shown = h.eval("""
      while (!document.documentElement.dataset.threadShown) await new Promise((r) => setTimeout(r, 5));
      await VestraneUI.app.idle();
      return performance.timeOrigin + Number(document.documentElement.dataset.threadShown);
    """)["ok"]
    wid = subprocess.run(["xdotool", "search", "--pid", str(h.proc.pid), "--name", "^Vestrane Desktop$"],
                         capture_output=True, text=True).stdout.split()
    if wid:
        subprocess.run(["xdotool", "windowsize", "--sync", wid[0], str(size[0]), str(size[1])], check=False)
    return h, shown / 1000 - wall, wid[0] if wid else None


# Times one click from the click to the end of the next frame, `runs` times.
# The frame is awaited from before the click, so that its end is seen before
# work that the click leaves for after the frame (the thread's store).
CLICK_JS = """
const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
const times = [];
for (let i = 0; i < RUNS; i++) {
  PREPARE
  await VestraneUI.app.idle(); await frame();
  const start = performance.now();
  const drawn = frame();
  CLICK
  await drawn;
  times.push(performance.now() - start);
  await VestraneUI.app.idle();
}
times.sort((a, b) => a - b);
return {median: times[times.length >> 1], min: times[0], max: times[times.length - 1]};
"""


def click_times(h, prepare, click, runs=9):
    js = CLICK_JS.replace("RUNS", str(runs)).replace("PREPARE", prepare).replace("CLICK", click)
    reply = h.eval(js)
    if "error" in reply:
        raise RuntimeError(reply["error"])
    return reply["ok"]


def fmt(r):
    return f"median {r['median']:.1f} ms (min {r['min']:.1f}, max {r['max']:.1f})"


def page_bench(harness_exe, home, runs):
    prepare_add = ("const box = document.getElementById('message-input'); box.value = 'Message ' + i;"
                   "box.dispatchEvent(new Event('input')); await VestraneUI.app.panels.message.run(null, false);")
    for count in (20, 1000, 10000):
        run_home = tempfile.mkdtemp(dir=home)
        write_thread(run_home, count)
        h, _, _ = start_page(harness_exe, run_home)
        h.eval("document.getElementById('new-map').click(); await VestraneUI.app.idle();"
               "document.getElementById('live-toggle').click(); return true;")
        add = click_times(h, prepare_add, "document.getElementById('add-to-thread').click();")
        # Deletes half a second apart: a Delete sooner after another is ignored.
        delete = click_times(h, "await new Promise((r) => setTimeout(r, 550));", "Array.from(document.querySelectorAll('#thread-list .entry-delete')).pop().click();")
        print(f"thread of {count:>6,} entries: add {fmt(add)}; delete {fmt(delete)}")
        close_page(h)
        time.sleep(1)

    for count in (0, 10000):
        starts = []
        for _ in range(runs):
            run_home = tempfile.mkdtemp(dir=home)
            write_thread(run_home, count)
            h, shown, _ = start_page(harness_exe, run_home)
            starts.append(shown)
            close_page(h)
            time.sleep(1)
        print(f"start to the thread shown, {count:,} entries ({runs} runs): median "
              f"{statistics.median(starts) * 1000:.0f} ms (runs: {', '.join(f'{s * 1000:.0f}' for s in starts)})")

    search_bench(harness_exe, home)

    # A real keystroke in the message box, and for comparison in a bare text
    # box laid over the page, in the same window under the same load.
    h, _, wid = start_page(harness_exe, tempfile.mkdtemp(dir=home))
    h.eval("document.getElementById('new-map').click(); await VestraneUI.app.idle(); return true;")
    for title, setup in (
            ("the message box", "const box = document.getElementById('message-input');"),
            ("a bare text box over the page (baseline)",
             "const box = document.createElement('textarea'); box.id = 'bare';"
             "box.style.position = 'fixed'; box.style.left = '20px'; box.style.top = '20px';"
             "box.style.width = '400px'; box.style.height = '80px'; box.style.zIndex = '20';"
             "document.body.append(box);")):
        h.eval(setup + "box.focus(); window.__keys = [];"
               "box.addEventListener('keydown', () => { const t = performance.now();"
               "  requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - t), 0)); });"
               "return true;")
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "type", "--delay", "120", "Meet me at the north gate at seven tonight"], check=True)
        keys = h.eval("await new Promise((r) => setTimeout(r, 500)); return window.__keys;")["ok"]
        keys.sort()
        print(f"keystroke to the end of its frame in {title}, 960 x 900 ({len(keys)} keys): median "
              f"{keys[len(keys) >> 1]:.1f} ms, 90th percentile {keys[int(len(keys) * 0.9)]:.1f} ms, max {keys[-1]:.1f} ms")
    close_page(h)


# The search box takes a text: the time to the end of the next frame.
SEARCH_JS = """
const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
const box = document.getElementById('search-box');
async function search(text) {
  await VestraneUI.app.idle(); await frame();
  const start = performance.now();
  const drawn = frame();
  box.value = text;
  box.dispatchEvent(new Event('input'));
  scripts.push(performance.now() - start);
  await drawn;
  return performance.now() - start;
}
const scripts = [];
const first = await search('north gate');
const first_script = scripts.pop();
const queries = ['gate at 5', 'q1zx', 'nothing like this', '7f3a', 'MEET', 'bring the second'];
const times = [];
for (let i = 0; i < RUNS; i++) times.push(await search(queries[i % queries.length]));
const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
// The loop alone, over the folded texts made by then, 20 times a query.
const items = VestraneUI.app.panels.thread.state.items;
const loops = [];
for (let i = 0; i < RUNS; i++) {
  const q = VestraneUI.search.fold_query(queries[i % queries.length]);
  const start = performance.now();
  for (let k = 0; k < 20; k++) VestraneUI.search.filter(items, q, null);
  loops.push((performance.now() - start) / 20);
}
return {first, first_script, median: median(times), min: times[0], max: times[times.length - 1],
        script: median(scripts), loop: median(loops), count: items.length};
"""


def search_bench(harness_exe, home, runs=12):
    run_home = tempfile.mkdtemp(dir=home)
    write_thread(run_home, 10000)
    h, _, _ = start_page(harness_exe, run_home)
    reply = h.eval(SEARCH_JS.replace("RUNS", str(runs)))
    if "error" in reply:
        raise RuntimeError(reply["error"])
    r = reply["ok"]
    print(f"search in a thread of {r['count']:,} entries, typed text to the end of its frame: first search "
          f"(folds every entry) {r['first']:.1f} ms, of which script {r['first_script']:.1f} ms; later ones "
          f"{fmt(r)}, of which script median {r['script']:.1f} ms ({runs} runs); "
          f"the loop over the folded texts alone: median {r['loop']:.2f} ms")
    close_page(h)
    time.sleep(1)


BIG_CALLS_SETUP_JS = """
const entries = [];
for (let i = 0; i < 10000; i++) {
  entries.push({time: '2026-01-01T00:00:00.000Z', action: i % 2 ? 'encode' : 'decode',
                input: 'Meet me at the north gate at ' + i + ', bring the second map.',
                output: 'q1zx8kq0 ab7 3zzq ' + i + ' q1zx8kq0 ab7 3zzq ' + i + ' q1zx8kq0 ab7 3zzq',
                map: '7F3A-91C2-0B4E-55D1'});
}
const thread = JSON.stringify(entries);
const message = 'Meet me at the old bridge at 9, bring the second map. '.repeat(80000).slice(0, 4 << 20);
const map = await vestrane.generate_map();
window.bigCalls = {
  persist_thread: () => vestrane.persist_thread(thread),
  encode_text: () => vestrane.encode_text(message, map),
};
const median = (work) => {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now();
    work();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[times.length >> 1];
};
// The page's own share of each call: the call surface's JSON.stringify of the
// message and JSON.parse of the reply.
const encoded = JSON.stringify([true, await window.bigCalls.encode_text()]);
return {
  thread_bytes: thread.length, message_bytes: message.length,
  persist_thread: median(() => JSON.stringify({id: 1, op: 'persist_thread', args: [thread]})) +
      median(() => JSON.parse('[true, true]')),
  encode_text: median(() => JSON.stringify({id: 1, op: 'encode_text', args: [message, map]})) +
      median(() => JSON.parse(encoded)),
};
"""

BIG_CALL_JS = """
const call = window.bigCalls.OP;
await call();
const times = [];
for (let i = 0; i < RUNS; i++) {
  const start = performance.now();
  await call();
  times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
return times[times.length >> 1];
"""


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def eval_ok(h, js):
    reply = h.eval(js)
    if "ok" not in reply:
        raise RuntimeError(reply.get("error"))
    return reply["ok"]


def big_calls(builds, home, runs):
    """The big calls in each build's window, the builds taking turns."""
    ops = ("persist_thread", "encode_text")
    rounds = {name: [] for name, _ in builds}
    for _ in range(3):
        for name, folder in builds:
            h = Harness(os.path.join(folder, "window_harness"), tempfile.mkdtemp(dir=home),
                        stderr=subprocess.DEVNULL)
            result = {"page": eval_ok(h, BIG_CALLS_SETUP_JS.replace("RUNS", str(runs)))}
            for op in ops:
                cpu = cpu_seconds(h.proc.pid)
                result[op] = eval_ok(h, BIG_CALL_JS.replace("OP", op).replace("RUNS", str(runs)))
                result[op + " cpu"] = (cpu_seconds(h.proc.pid) - cpu) / (runs + 1) * 1000
            rounds[name].append(result)
            h.close()
            time.sleep(1)
    page = rounds[builds[0][0]][0]["page"]
    print(f"big calls, the page's call to its settled promise (medians of {runs} calls, best of "
          f"3 windows; thread {page['thread_bytes']:,} bytes, message {page['message_bytes']:,} "
          "bytes); the program's CPU time per call; the page's own JSON work per call:")
    for name, _ in builds:
        for op in ops:
            best = min(r[op] for r in rounds[name])
            cpu = min(r[op + " cpu"] for r in rounds[name])
            own = min(r["page"][op] for r in rounds[name])
            print(f"  {name:<8} {op:<15} {best:6.1f} ms   program CPU {cpu:6.1f} ms   "
                  f"page's JSON {own:5.1f} ms")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, action="append",
                        help="[NAME=]build folder; repeat to compare builds (big calls only)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", choices=["page", "search", "calls"],
                        help="run only the page's figures, only the search, or only the big calls")
    args = parser.parse_args()
    builds = []
    for i, given in enumerate(args.bin):
        name, _, folder = given.rpartition("=")
        builds.append((name or f"build {i + 1}", folder))
    harness_exe = os.path.join(builds[0][1], "window_harness")
    program_exe = os.path.join(builds[0][1], "vestrane")
    home = tempfile.mkdtemp(prefix="vestrane-bench-")
    try:
        if args.only == "search":
            search_bench(harness_exe, home)
            return
        if args.only in (None, "calls"):
            big_calls(builds, home, args.runs)
        if args.only == "calls":
            return
        page_bench(harness_exe, home, args.runs)
        if args.only == "page":
            return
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
