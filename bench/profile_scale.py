#!/usr/bin/env python3
"""What a read and a write of WIN.INI cost as it grows.

For 100, 10,000 and 100,000 associations (each suffix in [Extensions] and
in [forkopen] with two programs, in a shuffled order, the key asked for on
the last line): `winini get forkopen doc`, `winini set forkopen doc ...` on
a fresh copy of the profile, and bench_profile_get's first GetProfileString
in a fresh process.  Wall time of the process, and in a second run its peak
memory as GNU time reports it (a child of Python's would count Python's
own pages, which the fork copied); with a base folder, its programs take
turns with these, run by run.  Prints a markdown table.

    bench/profile_scale.py BUILD [BASE_BUILD]   BENCH_RUNS runs (10)
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = (100, 10000, 100000)
DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"


def profile(path, n):
    keys = []
    for i in range(n):
        k = "".join(DIGITS[(i // 36 ** p) % 36] for p in (3, 2, 1, 0))
        keys.append("zzzz" if k == "0doc" else k)
    random.Random(n).shuffle(keys)
    with open(path, "w") as f:
        f.write("[Extensions]\n")
        f.writelines(f"{k}=forkopen.exe ^.{k}\n" for k in keys)
        f.write("[forkopen]\nDisplayPath=no\nDisplaySuffix=no\n")
        f.writelines(f"{k}=alpha beta\n" for k in keys)
        f.write("doc=alpha beta\n")


def run(argv, env):
    """One run: (wall ms, peak kB, stdout)."""
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    wall = (time.perf_counter() - start) * 1000
    return wall, done.stdout.decode()


def peak(argv, env, peak_file):
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file] + argv, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(peak_file) as f:
        return int(f.read().split()[-1])


def main():
    build = sys.argv[1]
    base = sys.argv[2] if len(sys.argv) > 2 else None
    runs = int(os.environ.get("BENCH_RUNS", "10"))
    builds = [("", build)] + ([("before", base)] if base else [])
    tmp = tempfile.mkdtemp()
    home = os.path.join(tmp, "home")
    peak_file = os.path.join(tmp, "peak")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share")
    # No desktop sync: set is of [forkopen].
    rows = []
    try:
        for n in SIZES:
            source = os.path.join(tmp, f"win{n}.ini")
            profile(source, n)
            work = os.path.join(tmp, "work.ini")
            env["WININI"] = work
            figures = {}
            for turn in range(runs + 1):
                for label, folder in builds:
                    measures = {
                        "get": [os.path.join(folder, "winini"), "get", "forkopen", "doc"],
                        "lookup": [os.path.join(folder, "bench_profile_get"), "forkopen", "doc", "0"],
                        "set": [os.path.join(folder, "winini"), "set", "forkopen", "doc", f"alpha{turn} beta"],
                    }
                    for name, argv in measures.items():
                        shutil.copyfile(source, work)
                        wall, out = run(argv, env)
                        shutil.copyfile(source, work)
                        most = peak(argv, env, peak_file)
                        if turn == 0:
                            continue  # the warm-up
                        if name == "lookup":
                            wall = float(out.split()[0]) / 1000
                        figures.setdefault((label, name), []).append((wall, most))
            rows.append((n, os.path.getsize(source), figures))
    finally:
        shutil.rmtree(tmp)

    def med(values, i):
        return statistics.median(v[i] for v in values)

    head = "| associations | KB | measure | ms | peak RSS, MB |"
    line = "|---|---|---|---|---|"
    if base:
        head += " before: ms | before: peak RSS, MB |"
        line += "---|---|"
    print(head)
    print(line)
    names = {"get": "winini get", "set": "winini set", "lookup": "GetProfileString, first call"}
    for n, size, figures in rows:
        for name in ("get", "set", "lookup"):
            now = figures[("", name)]
            cells = [str(n), str(size // 1024), names[name], f"{med(now, 0):.2f}", f"{med(now, 1) / 1024:.2f}"]
            if base:
                was = figures[("before", name)]
                cells += [f"{med(was, 0):.2f}", f"{med(was, 1) / 1024:.2f}"]
            print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
