#!/usr/bin/python3
"""Screenshots of Tester's windows, taken and compared pixel for pixel.

    windows_look.py take    --tester BUILD/app/Tester --dir DIR
    windows_look.py compare --tester BUILD/app/Tester --dir DIR

`take` stores reference pictures in DIR; `compare` takes the same pictures
afresh and compares each with its reference using ImageMagick's
`compare -metric AE` (the number of differing pixels, which must be 0). The
exit status of `compare` is 1 when a picture differs.

Pictures, each of the window with its frame (the frame holds the icon):
  start-window      the start window as it opens
  test-window-task  task 1, with the second option chosen
  test-window-end   the end state: "XX" on red, "ЗАВЕРШИТЬ"
  information-box   the score, after a test answered right throughout
and icon.txt, the icon the windows hand to the window manager (_NET_WM_ICON).

The question texts and the places of the answers are drawn at random by the
program, so two runs use banks that make the pictures repeatable: for the
first, every question and every answer reads the same; for the second, the
right answer is the only visible text, so the harness can choose it every
time and the score is always full. A blinking text cursor gives a window
two looks: `take` keeps every look it sees, `compare` accepts any of them.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "gui"))
from xsession import XSession, missing_tools, stop_process, wait_until  # noqa: E402
from test_realwindows import (  # noqa: E402
    BOX_TITLE, FINISH_BUTTON, RADIO_X, RADIO_Y, SAVE_BUTTON, START_BUTTON, START_TITLE, TASKS,
    TEST_TITLE, COUNTER, OPTION_ROWS, OPTION_X, bank_bytes, is_ink)

WAIT = 10.0
LOOKS_WINDOW = 1.3  # seconds of watching for a second look (the cursor blinks once a second)


def same_text_bank():
    lines = []
    for _ in range(TASKS):
        lines += ["Какой документ оформляется при отправке груза?"] + ["Транспортная накладная"] * 4
    return bank_bytes(lines)


def right_answer_bank():
    lines = []
    for _ in range(TASKS):
        lines += ["Вопрос", "Правильный ответ", " ", " ", " "]
    return bank_bytes(lines)


class Run:
    """One Tester on its own display, in its own folder."""

    def __init__(self, tester, scratch, bank, name):
        self.folder = os.path.join(scratch, name)
        os.makedirs(os.path.join(self.folder, "session"))
        with open(os.path.join(self.folder, "rainbow.bmp"), "wb") as out:
            out.write(bank)
        open(os.path.join(self.folder, "temp.txt"), "wb").close()
        self.session = XSession(os.path.join(self.folder, "session"))
        self.session.start()
        runtime = os.path.join(self.folder, "session", "runtime")
        os.makedirs(runtime, mode=0o700)
        self.tester = subprocess.Popen([tester], cwd=self.folder, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       env=self.session.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime))

    def stop(self):
        stop_process(self.tester)
        self.session.stop()

    def window(self, title):
        def found():
            if self.tester.poll() is not None:
                raise RuntimeError(f"Tester exited with status {self.tester.returncode}")
            windows = self.session.search("^" + title + "$", pid=self.tester.pid)
            return windows[0] if len(windows) == 1 else None
        return wait_until(found, WAIT, f"the window {title!r}")

    def wait_active(self, window):
        wait_until(lambda: self.session.active_window() == window, WAIT, f"window {window} to be active")

    def settled(self, window, differs_from=None):
        """A capture of the client once two in a row agree (and, with
        `differs_from`, its counter differs from that one's)."""
        state = {"last": None}

        def ready():
            image = self.session.capture(window)
            if differs_from is not None and image.region(*COUNTER) == differs_from.region(*COUNTER):
                return None
            last, state["last"] = state["last"], image
            return image if last is not None and last.pixels == image.pixels else None
        return wait_until(ready, WAIT, "the window to settle")

    def frame_shots(self, window):
        """Every look of the window's frame seen within LOOKS_WINDOW, as PPM bytes."""
        frame = self.session.wininfo(window)["parent"]
        looks = []
        deadline = time.monotonic() + LOOKS_WINDOW
        while time.monotonic() < deadline:
            data = self.session.run(["import", "-window", str(frame), "-depth", "8", "ppm:-"], binary=True)
            if data not in looks:
                looks.append(data)
            time.sleep(0.1)
        return looks

    def icon(self, window):
        return self.session.run(["xprop", "-id", str(window), "_NET_WM_ICON"])


def take_all(tester, scratch):
    """{name: [PPM bytes, ...]} and the icon text."""
    shots = {}
    run = Run(tester, scratch, same_text_bank(), "same-text")
    try:
        start = run.window(START_TITLE)
        run.wait_active(start)
        run.settled(start)
        shots["start-window"] = run.frame_shots(start)
        icon = run.icon(start)
        run.session.click(start, *START_BUTTON)
        test = run.window(TEST_TITLE)
        run.wait_active(test)
        first = run.settled(test)
        run.session.click(test, RADIO_X, RADIO_Y[1])
        run.settled(test)
        shots["test-window-task"] = run.frame_shots(test)
        icon += run.icon(test)
        image = first
        for _ in range(TASKS):
            run.session.click(test, *SAVE_BUTTON)
            image = run.settled(test, differs_from=image)
        shots["test-window-end"] = run.frame_shots(test)
    finally:
        run.stop()

    run = Run(tester, scratch, right_answer_bank(), "right-answers")
    try:
        start = run.window(START_TITLE)
        run.wait_active(start)
        run.session.click(start, *START_BUTTON)
        test = run.window(TEST_TITLE)
        run.wait_active(test)
        image = run.settled(test)
        for _ in range(TASKS):
            x0, x1 = OPTION_X[0] + 6, OPTION_X[1] - 6
            ink = [image.count(x0, top + 5, x1, bottom - 5, is_ink) for top, bottom in OPTION_ROWS]
            right = ink.index(max(ink))
            run.session.click(test, RADIO_X, RADIO_Y[right])
            run.session.click(test, *SAVE_BUTTON)
            image = run.settled(test, differs_from=image)
        run.session.click(test, *FINISH_BUTTON)
        box = run.window(BOX_TITLE)
        run.wait_active(box)
        time.sleep(0.3)
        shots["information-box"] = run.frame_shots(box)
        run.session.key("Return")
    finally:
        run.stop()
    return shots, icon


def to_png(ppm, path):
    subprocess.run(["convert", "ppm:-", path], input=ppm, check=True)


def absolute_error(a, b):
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    text = result.stderr.strip()
    try:
        return int(float(text.split()[0]))
    except (ValueError, IndexError):
        return text or f"compare exited {result.returncode}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=("take", "compare"))
    parser.add_argument("--tester", required=True)
    parser.add_argument("--dir", required=True)
    options = parser.parse_args()
    missing = missing_tools(("compare", "convert"))
    if missing:
        sys.exit(f"missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
    tester = os.path.abspath(options.tester)
    scratch = tempfile.mkdtemp(prefix="windows-look-")
    try:
        shots, icon = take_all(tester, scratch)
        if options.mode == "take":
            os.makedirs(options.dir, exist_ok=True)
            for old in glob.glob(os.path.join(options.dir, "*.png")):
                os.remove(old)
            for name, looks in shots.items():
                for number, ppm in enumerate(looks, start=1):
                    to_png(ppm, os.path.join(options.dir, f"{name}.{number}.png"))
                print(f"{name}: {len(looks)} look(s)")
            with open(os.path.join(options.dir, "icon.txt"), "w") as out:
                out.write(icon)
            print(f"reference pictures in {options.dir}")
            return 0
        failed = False
        for name, looks in shots.items():
            references = sorted(glob.glob(os.path.join(options.dir, f"{name}.*.png")))
            if not references:
                print(f"{name}: no reference in {options.dir}")
                failed = True
                continue
            results = []
            for number, ppm in enumerate(looks, start=1):
                fresh = os.path.join(scratch, f"{name}.new{number}.png")
                to_png(ppm, fresh)
                errors = [absolute_error(reference, fresh) for reference in references]
                results.append(min((e for e in errors if isinstance(e, int)), default=errors[0]))
            ok = all(result == 0 for result in results)
            failed |= not ok
            print(f"{name}: compare -metric AE against {len(references)} reference look(s): "
                  f"{', '.join(str(r) for r in results)} -> {'same' if ok else 'DIFFERENT'}")
        with open(os.path.join(options.dir, "icon.txt")) as reference:
            same_icon = reference.read() == icon
        failed |= not same_icon
        print(f"icon (_NET_WM_ICON of both windows): {'same' if same_icon else 'DIFFERENT'}")
        return 1 if failed else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
