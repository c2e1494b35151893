#!/usr/bin/python3
"""The newcomer's journey through ORVAN Mail: the real program on a virtual X display, driven
only by real pointer and key events at screen positions (a covered button cannot be clicked),
against the demo's mail servers on 127.0.0.1. What happened is read from the store
(orvmail-cli), the settings file and the servers' logs.

Each step reports on its own; a failed step is named with the fault a user would meet, and the
journey goes on where it can. The last line reads "journey: N passed, N failed"."""
import argparse
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

# The journey's modules lie beside it; no compiled copies are left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from journey_steps import NewcomerJourney, StepFailed  # noqa: E402
from program import Build, run_as  # noqa: E402
from screen import Timeout  # noqa: E402

NON_ROOT_USER = "nobody"


def arguments():
    ap = argparse.ArgumentParser()
    ap.add_argument("--orvmail", required=True)
    ap.add_argument("--cli", required=True)
    ap.add_argument("--demo-fill", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--keep", action="store_true",
                    help="keep the temporary folder, with a screenshot of each failed step")
    ap.add_argument("--only", action="append", default=[], metavar="TEXT",
                    help="run only the steps whose names contain TEXT (repeatable)")
    return ap.parse_args()


def missing_tools():
    return [tool for tool in ("Xvfb", "xdotool", "setpriv") if shutil.which(tool) is None]


def reachable_for(user, paths):
    """Whether the user may run the programs: every folder on the way must be searchable."""
    return all(subprocess.run(run_as(user) + ["test", "-x", path]).returncode == 0
               for path in paths)


class Results:
    def __init__(self):
        self.passed = []
        self.failed = []
        self.skipped = []

    def run(self, journey, name, step):
        started = time.monotonic()
        try:
            journey.run_step(step)
        except (StepFailed, Timeout, AssertionError, RuntimeError) as error:
            self.failed.append(name)
            print("FAIL %s: %s" % (name, error), flush=True)
            journey.after_failure(name)
            return False
        except Exception:
            self.failed.append(name)
            print("FAIL %s: the journey itself broke:\n%s" % (name, traceback.format_exc()),
                  flush=True)
            journey.after_failure(name)
            return False
        self.passed.append(name)
        print("ok   %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
        return True

    def skip(self, name, reason):
        self.skipped.append(name)
        print("skip %s: %s" % (name, reason), flush=True)


def main():
    args = arguments()
    missing = missing_tools()
    if missing:
        print("journey: cannot run without %s" % ", ".join(missing))
        return 1
    build = Build(args.orvmail, args.cli, args.demo_fill)
    root = tempfile.mkdtemp(prefix="orv-journey.")
    os.chmod(root, 0o755)
    results = Results()
    try:
        journey = NewcomerJourney(root, build, args.source, screenshots=args.keep)
        try:
            journey.start()
            for name, step in journey.steps():
                if not args.only or any(text in name for text in args.only):
                    results.run(journey, name, step)
        finally:
            journey.stop()

        if args.only:
            pass
        elif os.geteuid() != 0:
            results.skip("non-root reading", "the journey above already ran as a user other "
                         "than root")
        else:
            run_as_other_user(root, build, args, results)
    finally:
        if args.keep:
            print("journey: files kept in %s" % root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    print("journey: %d passed, %d failed" % (len(results.passed), len(results.failed)) +
          (", %d skipped" % len(results.skipped) if results.skipped else ""))
    return 1 if results.failed else 0


def run_as_other_user(root, build, args, results):
    """Reading plain and HTML mail once more as an ordinary user, where the web engine keeps
    its sandbox."""
    name = "non-root reading"
    try:
        pwd.getpwnam(NON_ROOT_USER)
    except KeyError:
        results.skip(name, "no user %r on this machine" % NON_ROOT_USER)
        return
    if not reachable_for(NON_ROOT_USER, [build.orvmail, build.demo_fill]):
        results.skip(name, "user %r cannot reach the build folder" % NON_ROOT_USER)
        return
    other_root = os.path.join(root, "as-" + NON_ROOT_USER)
    journey = NewcomerJourney(other_root, build, args.source, user=NON_ROOT_USER,
                              screenshots=args.keep)
    try:
        journey.start_reading_only()
        for step_name, step in journey.reading_steps():
            results.run(journey, "%s: %s" % (name, step_name), step)
    finally:
        journey.stop()


if __name__ == "__main__":
    sys.exit(main())
