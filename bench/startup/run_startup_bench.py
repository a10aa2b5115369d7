#!/usr/bin/python3
"""Start-up benchmark: Tester against a minimal Qt Widgets program.

Under one Xvfb display with openbox, launches the two programs alternately,
N times each, with startup_launcher, which reports for every launch the time
from fork until the program's window is mapped and the program's peak memory
(ru_maxrss from wait4, and VmHWM read just before the program is ended).
Prints the medians, the ratios Tester/minimal and whether they stay within
the goals (1.15 in time, 1.10 in memory). The goals are reported, not
enforced: the exit status is 0 whenever every launch worked.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "gui"))
from xsession import XSession, missing_tools  # noqa: E402

TIME_GOAL = 1.15
MEMORY_GOAL = 1.10


def write_working_folder(folder):
    """What Tester finds in its folder in real use: a question file and an
    existing results log. Start-up opens neither."""
    header = bytes(1078)
    lines = []
    for question in range(1, 35):
        lines += [f"Вопрос {question}", f"Ответ {question}", "Другой 1", "Другой 2", "Другой 3"]
    window = b"".join(line.encode("cp1251") + b"\r\n" for line in lines)
    with open(os.path.join(folder, "rainbow.bmp"), "wb") as bank:
        bank.write(header + window + b" " * (8600 - len(window)))
    open(os.path.join(folder, "temp.txt"), "wb").close()


def launch(session, launcher, program, folder, runtime):
    result = subprocess.run(
        [launcher, "--cwd", folder, "--", program],
        env=session.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime),
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if result.returncode != 0:
        raise RuntimeError(f"{os.path.basename(program)}: {result.stderr.strip()}")
    figures = dict(field.split("=") for field in result.stdout.split())
    return float(figures["map_ms"]), int(figures["maxrss_kib"]), int(figures["vmhwm_kib"])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tester", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--runs", type=int, default=20, help="launches of each program (default 20)")
    parser.add_argument("--warmup", type=int, default=1,
                        help="launches of each before measuring, not counted (default 1)")
    options = parser.parse_args()
    if options.runs < 1:
        parser.error("--runs must be at least 1")
    # Ended from outside: still stop the X server and the window manager.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(f"stopped by signal {number}"))
    missing = missing_tools()
    if missing:
        sys.exit(f"missing {', '.join(missing)} (scripts/install-deps.sh installs them)")

    programs = {"Tester": os.path.abspath(options.tester), "minimal": os.path.abspath(options.minimal)}
    scratch = tempfile.mkdtemp(prefix="bench-startup-")
    folder = os.path.join(scratch, "work")
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(folder)
    os.makedirs(runtime, mode=0o700)
    write_working_folder(folder)
    session = XSession(scratch)
    results = {name: [] for name in programs}
    try:
        session.start()
        for round_number in range(options.warmup + options.runs):
            for name, program in programs.items():
                figures = launch(session, options.launcher, program, folder, runtime)
                if round_number >= options.warmup:
                    results[name].append(figures)
    finally:
        session.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"Start-up: {options.runs} launches of each program, alternately "
          f"(after {options.warmup} unmeasured), under Xvfb {session.display} + openbox")
    print(f"{'':10}{'time to map (ms)':>28}{'peak memory, ru_maxrss (MiB)':>34}{'VmHWM (MiB)':>14}")
    print(f"{'':10}{'median':>10}{'min':>9}{'max':>9}{'median':>14}{'min':>10}{'max':>10}{'median':>14}")
    medians = {}
    for name, rows in results.items():
        times = [row[0] for row in rows]
        rss = [row[1] / 1024 for row in rows]
        hwm = [row[2] / 1024 for row in rows]
        medians[name] = (statistics.median(times), statistics.median(rss))
        print(f"{name:10}{medians[name][0]:10.1f}{min(times):9.1f}{max(times):9.1f}"
              f"{medians[name][1]:14.1f}{min(rss):10.1f}{max(rss):10.1f}{statistics.median(hwm):14.1f}")
    time_ratio = medians["Tester"][0] / medians["minimal"][0]
    memory_ratio = medians["Tester"][1] / medians["minimal"][1]
    print(f"ratio Tester/minimal: time {time_ratio:.2f} (goal <= {TIME_GOAL:.2f}: "
          f"{'met' if time_ratio <= TIME_GOAL else 'missed'}), "
          f"memory {memory_ratio:.2f} (goal <= {MEMORY_GOAL:.2f}: "
          f"{'met' if memory_ratio <= MEMORY_GOAL else 'missed'})")


if __name__ == "__main__":
    main()
