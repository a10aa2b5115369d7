#!/usr/bin/python3
"""Start-up benchmark: Tester against two floors.

Under one Xvfb display with openbox (run it inside a D-Bus session, as on a
desktop: scripts/bench-startup.sh does), launches three programs in turn,
N times each:
  Tester  the program;
  label   a Qt Widgets window with one label in a layout showing the start
          window's instruction text in the same font (the floor for a Qt
          window with text);
  empty   an empty Qt Widgets window of the same size.
startup_launcher reports for every launch, measured from outside from fork:
  map     until the window is mapped (viewable);
  paint   until the window shows the instruction text (the empty window: until
          its background is painted), seen through XDamage and XGetImage;
  CPU     the CPU time the program's threads have used when it has painted
          (from /proc schedstat: less disturbed by a busy machine than paint);
  memory  the peak resident memory (VmHWM) after the program has run for a
          while past painting (--settle), so that work deferred until after
          the first paint counts too; VmHWM at the paint is printed as well.
Prints medians with the spread, the ratios of Tester to both floors and the
goals. Figures only: the exit status is 0 whenever every launch worked.

With --runner, every program is started through that command: the Windows
program and a Win32 label floor under Wine (scripts/bench-startup-wine.sh),
where there is no empty floor.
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

PAINT_GOAL = 1.10   # paint time, Tester / label floor
MEMORY_GOAL = 1.05  # peak memory, Tester / label floor (--memory-goal)

# Where the instruction text is, in client coordinates of the start window
# and of the label floor, and how many dark pixels mean "the text is there"
# (the whole text has about 8000 to 9000 there; a window flush shows it at once).
TEXT_REGION = "20,20,660,140"
TEXT_INK = 6000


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


def launch(session, options, name, program, folder, runtime):
    ink = "0" if name == "empty" else str(TEXT_INK)
    runner = [options.runner] if options.runner else []
    result = subprocess.run(
        [options.launcher, "--cwd", folder, "--settle", str(options.settle), "--region", TEXT_REGION,
         "--min-ink", ink, "--", *runner, program],
        env=session.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime),
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if result.returncode != 0:
        raise RuntimeError(f"{name}: {result.stderr.strip()}")
    figures = dict(field.split("=") for field in result.stdout.split())
    return {"map": float(figures["map_ms"]), "paint": float(figures["paint_ms"]),
            "CPU until paint": float(figures["cpu_paint_ms"]),
            "memory": int(figures["hwm_kib"]) / 1024, "memory at paint": int(figures["hwm_paint_kib"]) / 1024}


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tester", required=True)
    parser.add_argument("--empty", help="the empty-window floor")
    parser.add_argument("--label", required=True, help="the label floor")
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--runner", help="a command that starts each program (wine64)")
    parser.add_argument("--memory-goal", type=float, default=MEMORY_GOAL,
                        help=f"the peak memory's goal, Tester / label floor (default {MEMORY_GOAL})")
    parser.add_argument("--runs", type=int, default=20, help="launches of each program (default 20)")
    parser.add_argument("--warmup", type=int, default=2,
                        help="launches of each before measuring, not counted (default 2)")
    parser.add_argument("--settle", type=int, default=1000,
                        help="ms a program runs on after painting before its peak memory is read (default 1000)")
    options = parser.parse_args()
    if options.runs < 1:
        parser.error("--runs must be at least 1")
    # Ended from outside: still stop the X server and the window manager.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(f"stopped by signal {number}"))
    missing = missing_tools()
    if missing:
        sys.exit(f"missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
    bus = os.environ.get("DBUS_SESSION_BUS_ADDRESS")

    programs = {"Tester": os.path.abspath(options.tester), "label": os.path.abspath(options.label)}
    if options.empty:
        programs["empty"] = os.path.abspath(options.empty)
    floors = [name for name in programs if name != "Tester"]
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
        if options.runner:
            # Wine's server and services for the whole run, as on a desktop
            # where they are up already: each launch pays for the program only.
            subprocess.run([os.path.join(os.path.dirname(options.runner), "wineserver"), "-p"],
                           env=session.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run([options.runner, "wineboot"], env=session.env(), stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        for round_number in range(options.warmup + options.runs):
            for name, program in programs.items():
                figures = launch(session, options, name, program, folder, runtime)
                if round_number >= options.warmup:
                    results[name].append(figures)
    finally:
        if options.runner:
            subprocess.run([os.path.join(os.path.dirname(options.runner), "wineserver"), "-k"],
                           env=session.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        session.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"Start-up: {options.runs} launches of each program in turn (after {options.warmup} unmeasured), "
          f"under Xvfb {session.display} + openbox{', through ' + options.runner if options.runner else ''}, "
          f"{'in a D-Bus session' if bus else 'WITHOUT a D-Bus session bus'}; "
          f"memory read {options.settle} ms after painting")
    print(f"{'':24}" + "".join(f"{name:>30}" for name in programs))
    print(f"{'':24}" + "".join(f"{'median [q1-q3] (min-max)':>30}" for _ in programs))
    medians = {}
    for measure, unit in (("map", "ms"), ("paint", "ms"), ("CPU until paint", "ms"), ("memory", "MiB"),
                          ("memory at paint", "MiB")):
        row = f"{measure + ' (' + unit + ')':24}"
        for name in programs:
            values = [figures[measure] for figures in results[name]]
            median = statistics.median(values)
            medians[(name, measure)] = median
            low, high = quartiles(values)
            row += f"{median:8.1f} [{low:.1f}-{high:.1f}] ({min(values):.0f}-{max(values):.0f})".rjust(30)
        print(row)
    print("ratios of the medians, Tester / floor:")
    for measure in ("map", "paint", "CPU until paint", "memory", "memory at paint"):
        ratios = {floor: medians[("Tester", measure)] / medians[(floor, measure)] for floor in floors}
        goal = {"paint": PAINT_GOAL, "memory": options.memory_goal}.get(measure)
        note = ""
        if goal:
            note = f"   goal: label <= {goal:.2f}, {'met' if ratios['label'] <= goal else 'missed'}"
        print(f"  {measure:16} " + "   ".join(f"{floor} {ratios[floor]:.3f}" for floor in floors) + note)


if __name__ == "__main__":
    main()
