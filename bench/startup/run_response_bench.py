#!/usr/bin/python3
"""Response benchmark: the two actions a student repeats, in the real window.

Under one Xvfb display with openbox (inside a D-Bus session: the script
scripts/bench-response.sh runs it so), Tester runs with a question file and
the test window open. response_probe clicks with XTEST and waits, through
XDamage and XGetImage, until the task counter shows the result:
  save        a click on "Сохранить" -> the next task painted (the counter
              differs from before the click);
  activation  with the start window in front, a click into the test window ->
              the test starts afresh, question file loaded, task 1 painted
              (the counter shows "1" again).
Each cycle makes a few saves, brings the start window to the front through the
window manager, and activates the test window with a click. Prints the median,
the 99th percentile and the maximum of each against one frame at 60 Hz.
Figures only: the exit status is 0 whenever every measurement worked.
"""

import argparse
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "gui"))
from xsession import XSession, missing_tools, stop_process, wait_until  # noqa: E402
from test_realwindows import (  # noqa: E402
    COUNTER, SAVE_BUTTON, START_BUTTON, START_TITLE, TEST_TITLE, TEST_WINDOW_FREE_SPOT)

FRAME_MS = 1000 / 60
WAIT = 10.0


def percentile(values, share):
    """The nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tester", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--bank", required=True, help="the question file")
    parser.add_argument("--cycles", type=int, default=100, help="activations measured (default 100)")
    parser.add_argument("--saves", type=int, default=5, help="saves measured per cycle (default 5)")
    parser.add_argument("--keep-misses", metavar="DIR", help="a screenshot of the screen for each miss, in DIR")
    options = parser.parse_args()
    if options.cycles < 1 or not 1 <= options.saves <= 30:
        parser.error("--cycles must be at least 1 and --saves between 1 and 30")
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(f"stopped by signal {number}"))
    missing = missing_tools()
    if missing:
        sys.exit(f"missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
    bus = os.environ.get("DBUS_SESSION_BUS_ADDRESS")

    scratch = tempfile.mkdtemp(prefix="bench-response-")
    folder = os.path.join(scratch, "work")
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(folder)
    os.makedirs(runtime, mode=0o700)
    shutil.copyfile(options.bank, os.path.join(folder, "rainbow.bmp"))
    open(os.path.join(folder, "temp.txt"), "wb").close()
    session = XSession(scratch)
    tester = None
    saves, activations = [], []
    counter = ",".join(str(v) for v in (COUNTER[0], COUNTER[1], COUNTER[2] - COUNTER[0] + 1,
                                        COUNTER[3] - COUNTER[1] + 1))
    task_one = os.path.join(scratch, "counter-1.raw")

    misses = []

    def probe(samples, what, *args):
        """One measurement into `samples`; one that times out is counted as a miss."""
        try:
            out = session.run([options.probe, *[str(a) for a in args]])
            samples.append(float(out.split("=")[1]))
        except RuntimeError as error:
            misses.append(f"{what}: {str(error).splitlines()[-1].split(': ')[-1]}")
            if options.keep_misses:
                shot = os.path.join(options.keep_misses, f"miss-{len(misses)}.png")
                session.screenshot_root(shot)

    def window(title):
        return wait_until(lambda: (session.search("^" + title + "$", pid=tester.pid) or [None])[0], WAIT,
                          f"the window {title!r}")

    def wait_active(win):
        wait_until(lambda: session.active_window() == win, WAIT, f"window {win} to be active")

    try:
        session.start()
        tester = subprocess.Popen([os.path.abspath(options.tester)], cwd=folder, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  env=session.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime))
        start = window(START_TITLE)
        wait_active(start)
        session.click(start, *START_BUTTON)
        test = window(TEST_TITLE)
        wait_active(test)
        time.sleep(0.5)
        session.run([options.probe, "--window", str(test), "--region", counter, "--save", task_one])
        for cycle in range(1, options.cycles + 1):
            for save in range(1, options.saves + 1):
                probe(saves, f"cycle {cycle}, save {save}", "--click-window", test, "--click", ",".join(map(str, SAVE_BUTTON)),
                                   "--window", test, "--region", counter, "--until-differs")
                time.sleep(0.05)
            session.activate(start)
            wait_active(start)
            time.sleep(0.1)
            probe(activations, f"cycle {cycle}, activation", "--click-window", test, "--click", ",".join(map(str, TEST_WINDOW_FREE_SPOT)),
                                     "--window", test, "--region", counter, "--until-equals", task_one)
            wait_active(test)
            time.sleep(0.1)
    finally:
        stop_process(tester)
        session.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"Response: {len(saves)} saves and {len(activations)} activations, under Xvfb + openbox, "
          f"{'in a D-Bus session' if bus else 'WITHOUT a D-Bus session bus'}; "
          f"from the click to the damage that shows the result")
    print(f"{'':14}{'median':>10}{'99th pct':>10}{'max':>10}   one frame at 60 Hz: {FRAME_MS:.1f} ms")
    for name, values in (("save", saves), ("activation", activations)):
        p99 = percentile(values, 0.99)
        print(f"{name + ' (ms)':14}{statistics.median(values):10.2f}{p99:10.2f}{max(values):10.2f}"
              f"   99th percentile within one frame: {'yes' if p99 <= FRAME_MS else 'no'}")
    if misses:
        print(f"{len(misses)} measurement(s) missed, not counted above: {'; '.join(misses)}")


if __name__ == "__main__":
    main()
