#!/usr/bin/python3
"""Start-up of the question editor against the student's program's, under
one Xvfb display with openbox: each launched N times in turn by
startup_launcher, which times from fork until the window is mapped and
until it shows its text (XDamage and XGetImage): Tester's instruction text
in its start window, the editor's list of 34 questions on the shipped bank.
Prints the medians and the editor / Tester ratio against the goal (1.5).
Figures only."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "gui"))
from xsession import XSession, missing_tools  # noqa: E402

GOAL = 1.5
# Client coordinates of the text that means "painted", and its dark pixels.
TESTER_TEXT = ("20,20,660,140", 6000)
EDITOR_LIST = ("12,48,320,400", 6000)


def launch(session, launcher, argv, region, folder, runtime):
    done = subprocess.run(
        [launcher, "--cwd", folder, "--settle", "200", "--region", region[0], "--min-ink", str(region[1]), "--",
         *argv],
        env=session.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime, LANG="ru_RU.UTF-8"),
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if done.returncode != 0:
        raise RuntimeError(f"{argv[0]}: {done.stderr.strip()}")
    figures = dict(field.split("=") for field in done.stdout.split())
    return float(figures["map_ms"]), float(figures["paint_ms"])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tester", required=True)
    parser.add_argument("--editor", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--bank", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--warmup", type=int, default=2)
    options = parser.parse_args()
    missing = missing_tools()
    if missing:
        sys.exit(f"missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
    scratch = tempfile.mkdtemp(prefix="bench-editor-")
    folder = os.path.join(scratch, "work")
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(folder)
    os.makedirs(runtime, mode=0o700)
    shutil.copyfile(options.bank, os.path.join(folder, "rainbow.bmp"))
    open(os.path.join(folder, "temp.txt"), "wb").close()
    programs = {"Tester": ([os.path.abspath(options.tester)], TESTER_TEXT),
                "tester-editor": ([os.path.abspath(options.editor), os.path.join(folder, "rainbow.bmp")],
                                  EDITOR_LIST)}
    results = {name: [] for name in programs}
    session = XSession(scratch)
    try:
        session.start()
        for round_number in range(options.warmup + options.runs):
            for name, (argv, region) in programs.items():
                figures = launch(session, options.launcher, argv, region, folder, runtime)
                if round_number >= options.warmup:
                    results[name].append(figures)
    finally:
        session.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"Start-up, {options.runs} launches each (after {options.warmup} unmeasured), Xvfb + openbox:")
    medians = {}
    for name, figures in results.items():
        maps = [m for m, _ in figures]
        paints = [p for _, p in figures]
        medians[name] = statistics.median(paints)
        print(f"  {name:14} map {statistics.median(maps):7.1f} ms   painted {medians[name]:7.1f} ms "
              f"({min(paints):.0f}-{max(paints):.0f})")
    ratio = medians["tester-editor"] / medians["Tester"]
    print(f"  editor / Tester, painted: {ratio:.2f}   goal <= {GOAL}: {'met' if ratio <= GOAL else 'missed'}")


if __name__ == "__main__":
    main()
