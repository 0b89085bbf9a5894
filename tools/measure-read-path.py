#!/usr/bin/env python3
"""Whole-process timings of quorvane-cli's read path against md5sum.

Runs `quorvane-cli extract IMAGE` and `md5sum IMAGE` in turn, pair by
pair, on a 5,000,004-byte image holding about 2,000 field records and on a
6-byte image, and prints the median times and the median of the per-pair
ratios. Pairing keeps the ratio meaningful while other work shares the CPU.
The export goes to standard output (thrown away), as md5sum's line does:
with -o the file is synced to disk, which measures the disk, not the read.

Usage: tools/measure-read-path.py [--cli PATH] [--runs N]
Everything it makes lives in one temporary folder that is removed at the end.
"""
import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

IMAGE_SIZE = 5_000_004
RECORDS = 2000


def make_image(path):
    rnd = random.Random(20240611)
    data = bytearray(rnd.getrandbits(8) for _ in range(IMAGE_SIZE))
    # No stray markers: every record found is one planted here.
    data = bytearray(b if b != 0x40 else 0x41 for b in data)
    ids = rnd.sample(range(1, 16384), RECORDS)
    stride = IMAGE_SIZE // RECORDS
    for slot, field in enumerate(ids):
        at = slot * stride + rnd.randrange(stride - 260)
        word = (field * 4) & 0xFFFF
        data[at:at + 4] = struct.pack("<HBB", word, 0x40, rnd.getrandbits(8))
    with open(path, "wb") as f:
        f.write(data)


def timed(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def measure(label, a, b, runs):
    for _ in range(2):  # warm the page cache and the loader
        timed(a)
        timed(b)
    ta, tb, ratios = [], [], []
    for _ in range(runs):
        x, y = timed(a), timed(b)
        ta.append(x)
        tb.append(y)
        ratios.append(x / y)
    print(f"{label:<28} cli {statistics.median(ta):.4f} s   md5sum {statistics.median(tb):.4f} s   "
          f"ratio {statistics.median(ratios):.2f} (min {min(ratios):.2f}, max {max(ratios):.2f})")


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--cli", default=os.path.join(here, "..", "build", "quorvane-cli"))
    parser.add_argument("--runs", type=int, default=31)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quorvane-measure-")
    try:
        big = os.path.join(work, "big.bin")
        tiny = os.path.join(work, "tiny.bin")
        make_image(big)
        with open(tiny, "wb") as f:
            f.write(bytes([0x04, 0x00, 0x40, 0x00, 0x01, 0x02]))
        for label, image in (("extract, 5,000,004 bytes", big), ("extract, 6 bytes", tiny)):
            measure(label, [args.cli, "extract", image], ["md5sum", image], args.runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
