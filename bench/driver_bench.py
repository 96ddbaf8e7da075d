#!/usr/bin/env python3
"""End to end through bridge_driver against plain Python, in one run.

    driver_bench.py --driver [NAME=]<bridge_driver> [--driver ...] [--runs N] [--mib N]

A 4 MiB encode_text and a 4 MiB decode_text go through each driver (JSON
request in, the operation, JSON reply out, the pipes both ways), timed from
the first byte of the request written to the last byte of the reply read.
Beside them, the same work in plain Python on the same text: encode as
`str.translate` of the upper-cased message (the upper-casing done beforehand,
so the ratio is against translate alone; `upper().translate()`, the driver's
whole work, is shown too); decode as one regular expression of the map's
codes, longest first, whose matches `re.sub` replaces by their keys. Every
driver's reply is checked against Python's result.

The process (and the drivers it starts) runs on one core (CPU 1, as
`taskset -c 1` would; --cpu picks another). Each figure is the median of
--runs rounds; within a round the contenders run one after another, so that
a busy moment of the machine falls on all of them alike. The ratios are
Python's median time over each driver's.
"""
import argparse
import json
import os
import random
import re
import statistics
import subprocess
import tempfile
import time

MIB = 1 << 20
PIECES = ["Meet me at the old bridge at 9, ", "bring the second map. ",
          "The parcel is at platform 4; ", "all clear until 23:15. ", "Code word: ORCHID-7. ",
          "see you tomorrow!\n"]
KEYS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
CODE_CHARS = "abcdefghijklmnopqrstuvwxyz0123456789"


def fixed_map():
    """A map like a generated one (prefix-free codes of 2 to 4 characters),
    the same in every run, so that runs compare alike."""
    rng = random.Random(7)
    codes = {}
    for key in KEYS:
        while True:
            code = "".join(rng.choice(CODE_CHARS) for _ in range(rng.randint(2, 4)))
            if not any(code.startswith(c) or c.startswith(code) for c in codes.values()):
                codes[key] = code
                break
    return codes


def message_text(size):
    """Deterministic ASCII message of exactly `size` bytes."""
    rng = random.Random(42)
    parts, total = [], 0
    while total < size:
        piece = rng.choice(PIECES)
        parts.append(piece)
        total += len(piece)
    return "".join(parts)[:size]


class Driver:
    """One bridge_driver process, kept for every call of the run."""

    def __init__(self, name, exe, home):
        self.name = name
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     env=dict(os.environ, HOME=home), bufsize=0)

    def call(self, request_bytes):
        """Sends one request line; returns (seconds, reply bytes without the newline)."""
        out, inp = self.proc.stdin.fileno(), self.proc.stdout.fileno()
        chunks = []
        start = time.perf_counter()
        view = memoryview(request_bytes)
        while view:
            written = os.write(out, view)
            view = view[written:]
        while True:
            chunk = os.read(inp, 1 << 20)
            if not chunk:
                raise RuntimeError(self.name + ": the driver ended")
            chunks.append(chunk)
            if chunk.endswith(b"\n"):
                break
        elapsed = time.perf_counter() - start
        return elapsed, b"".join(chunks)[:-1]

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def python_encode(message, table):
    return message.upper().translate(table)


def python_decoder(codes):
    """The plain-Python decoder for a map: codes longest first, so that the
    alternation takes the longest code at each position."""
    by_code = {code: key for key, code in codes.items()}
    pattern = re.compile("|".join(re.escape(c) for c in sorted(by_code, key=len, reverse=True)))
    return lambda text: pattern.sub(lambda m: by_code[m.group()], text)


def timed(function, *args):
    start = time.perf_counter()
    result = function(*args)
    return time.perf_counter() - start, result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", action="append", required=True,
                        help="[NAME=]path of a bridge_driver; repeat to compare builds")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--mib", type=int, default=4)
    parser.add_argument("--cpu", type=int, default=1)
    args = parser.parse_args()
    os.sched_setaffinity(0, {args.cpu})

    home = tempfile.mkdtemp(prefix="vestrane-driver-bench-")
    drivers = []
    for i, given in enumerate(args.driver):
        name, _, exe = given.rpartition("=")
        drivers.append(Driver(name or f"driver {i + 1}", exe, home))
    try:
        size = args.mib * MIB
        codes = fixed_map()
        map_text = json.dumps(codes)
        message = message_text(size)
        table = str.maketrans(codes)
        expected_cipher = python_encode(message, table)
        cipher_text = expected_cipher[:size]  # ASCII: one byte a character
        decode = python_decoder(codes)
        expected_plain = decode(cipher_text)
        requests = {
            "encode": (json.dumps({"op": "encode_text", "args": [message, map_text]}) + "\n").encode(),
            "decode": (json.dumps({"op": "decode_text", "args": [cipher_text, map_text]}) + "\n").encode(),
        }
        expected = {"encode": expected_cipher, "decode": expected_plain}
        upper = message.upper()
        python = {"encode": lambda: upper.translate(table), "decode": lambda: decode(cipher_text)}

        times = {(op, who): [] for op in requests for who in ["python"] + [d.name for d in drivers]}
        times[("encode", "upper+translate")] = []
        for op in requests:  # one call of each, unmeasured, that also checks the result
            for d in drivers:
                _, reply = d.call(requests[op])
                if json.loads(reply) != {"ok": expected[op], "asked": None}:
                    raise RuntimeError(f"{d.name}: the {op} reply differs from Python's result")
        for _ in range(args.runs):
            for op in requests:
                times[(op, "python")].append(timed(python[op])[0])
                if op == "encode":
                    times[(op, "upper+translate")].append(
                        timed(python_encode, message, table)[0])
                for d in drivers:
                    times[(op, d.name)].append(d.call(requests[op])[0])

        print(f"{args.mib} MiB through bridge_driver against plain Python, CPU {args.cpu}, "
              f"medians of {args.runs} runs")
        print(f"  message {len(message):,} bytes, cipher text {len(cipher_text):,} bytes "
              f"(reply {len(expected_cipher):,} and {len(expected_plain):,} characters)")
        for op in requests:
            base = statistics.median(times[(op, "python")])
            print(f"  {op}: python {base * 1000:8.1f} ms"
                  + ("  (str.translate; upper().translate(): "
                     f"{statistics.median(times[(op, 'upper+translate')]) * 1000:.1f} ms)"
                     if op == "encode" else "  (re.sub)"))
            for d in drivers:
                median = statistics.median(times[(op, d.name)])
                print(f"  {op}: {d.name:<6} {median * 1000:8.1f} ms  "
                      f"{size / median / 1e6:7.0f} MB/s of input  {base / median:5.1f}x python")
    finally:
        for d in drivers:
            d.close()


if __name__ == "__main__":
    main()
