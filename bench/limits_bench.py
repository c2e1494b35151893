#!/usr/bin/env python3
"""The store at its limits, timed from outside as whole processes:

  list    orvmail-cli list of a 32,766-message folder against cat of its index
          (median of the per-pair ratios, cpu and wall; goal: at most 3x)
  import  orvmail-cli import of 32,766 small message files, 4,000 files per call
          (messages per second, median of the runs; goal: at least 10,000)

  bench/limits_bench.py [--build DIR] [--runs N] [list] [import]

Prints one line per figure: NAME<TAB>VALUE<TAB>GOAL.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FULL_FOLDER = 32766
FILES_PER_CALL = 4000


def timed(argv, env=None):
    """Runs argv with its output read through a pipe; returns (wall, cpu) seconds."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    while proc.stdout.read(1 << 16):
        pass
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"limits_bench: {argv[0]} failed with {proc.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def bench_env(home):
    env = dict(os.environ)
    env["ORVAN_MAIL_HOME"] = home
    return env


def list_figures(build, runs, work):
    home = os.path.join(work, "list")
    os.makedirs(home, mode=0o700)
    env = bench_env(home)
    subprocess.run([f"{build}/bench/bench_fill", "folder", "Inbox", str(FULL_FOLDER)],
                   env=env, check=True)
    cli = [f"{build}/src/cli/orvmail-cli", "list", "Inbox"]
    cat = ["cat", os.path.join(home, "Inbox.idx")]
    timed(cli, env)
    timed(cat)
    cpu, wall = [], []
    for _ in range(runs):
        a_wall, a_cpu = timed(cli, env)
        b_wall, b_cpu = timed(cat)
        cpu.append(a_cpu / max(b_cpu, 1e-3))
        wall.append(a_wall / b_wall)
    return [("list 32,766 messages / cat index (cpu)", f"{statistics.median(cpu):.2f}x", "<= 3x"),
            ("list 32,766 messages / cat index (wall)", f"{statistics.median(wall):.2f}x",
             "<= 3x")]


def import_figures(build, runs, work):
    files = os.path.join(work, "files")
    os.makedirs(files)
    subprocess.run([f"{build}/bench/bench_fill", "files", files, str(FULL_FOLDER)], check=True)
    names = [os.path.join(files, f"{i + 1}.eml") for i in range(FULL_FOLDER)]
    rates = []
    for run in range(runs):
        home = os.path.join(work, f"import{run}")
        os.makedirs(home, mode=0o700)
        env = bench_env(home)
        total = 0.0
        for first in range(0, FULL_FOLDER, FILES_PER_CALL):
            call = names[first:first + FILES_PER_CALL]
            wall, _ = timed([f"{build}/src/cli/orvmail-cli", "import", "Inbox"] + call, env)
            total += wall
        rates.append(FULL_FOLDER / total)
        shutil.rmtree(home)
    return [("import 32,766 small messages", f"{statistics.median(rates):,.0f} msg/s",
             ">= 10,000 msg/s")]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("what", nargs="*", default=["list", "import"])
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="orvbench-")
    try:
        for what in args.what:
            rows = {"list": list_figures, "import": import_figures}[what](build, args.runs, work)
            for name, value, goal in rows:
                print(f"{name}\t{value}\t{goal}", flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
