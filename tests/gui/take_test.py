#!/usr/bin/python3
"""Takes one whole test through the program's real windows on a private Xvfb
display under openbox, as a student would: types a name and a group, answers
the 34 tasks, finishes, closes the score box. Saves four pictures (the start
window, a task, the end state, the score box) and prints the block that the
test appended to the results log, converted to UTF-8.

The run command's demonstration (scripts/run.sh without a display) and the
package's tests use it; the window positions come from the real-window tests.

    take_test.py --program build/app/Tester --bank data/rainbow.bmp --shots DIR
    take_test.py --program ROOT/usr/bin/tester-lab --folder DIR --shots DIR \\
                 --env TESTER_LAB_CONFIG=FILE
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, missing_tools, stop_process, wait_until  # noqa: E402
from test_realwindows import (  # noqa: E402
    type_student,
    BOX_TITLE, COUNTER, FINISH_BUTTON, RADIO_X, RADIO_Y, SAVE_BUTTON,
    START_BUTTON, START_TITLE, TASKS, TEST_TITLE)

WAIT = 15.0
SHOTS = ("1-start-window.png", "2-task.png", "3-end-state.png", "4-information-box.png")


class TakeTestError(RuntimeError):
    pass


class WholeTest:
    """One run of the program on `session`; `folder` holds its results log."""

    def __init__(self, session, program, folder, shots, cwd=None, env=None):
        self.session = session
        self.program = program
        self.folder = folder
        self.shots = shots
        self.cwd = cwd or folder
        self.extra_env = dict(env or {})
        self.process = None
        self.stderr_path = os.path.join(session.logdir, "program-stderr.log")

    def start(self):
        """Starts the program; returns its start window once it is active."""
        runtime = os.path.join(self.session.logdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        with open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(
                [self.program], cwd=self.cwd, stdin=subprocess.DEVNULL, stdout=err, stderr=err,
                env=self.session.env(XDG_RUNTIME_DIR=runtime, **self.extra_env))
        start = self.window(START_TITLE, "the start window")
        wait_until(lambda: self.session.active_window() == start, WAIT, "the start window to become active")
        return start

    def stop(self):
        stop_process(self.process)

    def output(self, lines=40):
        """The program's output for a failure message: its last lines, since
        the session's folder may be gone when someone looks."""
        try:
            with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
                tail = err.read().splitlines()[-lines:]
        except OSError as error:
            return f"its output could not be read: {error}"
        if not tail:
            return f"it printed nothing ({self.stderr_path})"
        return f"its output ({self.stderr_path}):\n" + "\n".join("    " + line for line in tail)

    def window(self, title, what):
        def found():
            if self.process.poll() is not None:
                raise TakeTestError(f"the program exited with status {self.process.returncode} "
                                    f"while waiting for {what}; {self.output()}")
            windows = self.session.search("^" + title + "$", pid=self.process.pid)
            return windows[0] if len(windows) == 1 else None

        return wait_until(found, WAIT, what)

    def shoot(self, window, name):
        """Saves the window with its frame, as it appears on the screen."""
        frame = self.session.wininfo(window)["parent"]
        path = os.path.join(self.shots, name)
        self.session.run(["import", "-window", str(frame), path])
        return path

    def settled(self, window, what, old_counter=None):
        """The window's picture once painting is over (two captures agree); with
        `old_counter`, also once the task counter shows something else."""
        state = {"last": None}

        def ready():
            image = self.session.capture(window)
            if old_counter is not None and image.region(*COUNTER) == old_counter:
                return None
            last, state["last"] = state["last"], image
            return image if last is not None and last.pixels == image.pixels else None

        return wait_until(ready, WAIT, what)

    def results_log(self):
        with open(os.path.join(self.folder, "temp.txt"), "rb") as log:
            return log.read()

    def run(self, name, group, seed=1):
        """Takes the whole test; returns the bytes appended to the results log."""
        before = self.results_log()
        start = self.start()
        self.shoot(start, SHOTS[0])

        type_student(self.session, start, name, group)
        self.session.click(start, *START_BUTTON)
        test = self.window(TEST_TITLE, "the test window")
        wait_until(lambda: self.session.active_window() == test, WAIT, "the test window to become active")

        choices = random.Random(seed)
        image = self.settled(test, "task 1 to be painted")
        for task in range(1, TASKS + 1):
            self.session.click(test, RADIO_X, RADIO_Y[choices.randrange(4)])
            if task == 1:
                self.settled(test, "the chosen option to be painted")
                self.shoot(test, SHOTS[1])
            self.session.click(test, *SAVE_BUTTON)
            image = self.settled(test, f"the counter to move on after task {task}",
                                 old_counter=image.region(*COUNTER))
        self.shoot(test, SHOTS[2])

        self.session.click(test, *FINISH_BUTTON)
        box = self.window(BOX_TITLE, "the information box")
        wait_until(lambda: self.session.active_window() == box, WAIT, "the information box to take the focus")
        self.settled(box, "the information box to be painted")
        self.shoot(box, SHOTS[3])
        self.session.key("Return")
        try:
            status = self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise TakeTestError("the program did not end after the information box closed") from None
        if status != 0:
            raise TakeTestError(f"the program ended with status {status}; {self.output()}")

        after = self.results_log()
        if not after.startswith(before):
            raise TakeTestError("the results log changed before its end")
        return after[len(before):]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="what to start: Tester, or the lab launcher")
    parser.add_argument("--shots", required=True, help="folder for the four pictures")
    parser.add_argument("--folder", help="the working folder (rainbow.bmp, temp.txt); "
                                         "default: a new scratch folder with a copy of --bank")
    parser.add_argument("--bank", help="question bank for the scratch folder")
    parser.add_argument("--cwd", help="where to start the program (default: the working folder)")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="set in the program's environment")
    parser.add_argument("--name", default="Иванов И.И.")
    parser.add_argument("--group", default="ТС-1")
    parser.add_argument("--seed", type=int, default=1, help="picks the answers")
    parser.add_argument("--output", help="write the block here (UTF-8) instead of to standard output")
    options = parser.parse_args()

    missing = missing_tools()
    if missing:
        sys.exit(f"take_test.py: missing {', '.join(missing)}")
    if options.folder is None and options.bank is None:
        sys.exit("take_test.py: give --folder or --bank")
    os.makedirs(options.shots, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="tester-demo-")
    folder = options.folder
    if folder is None:
        folder = os.path.join(scratch, "work")
        os.makedirs(folder)
        shutil.copyfile(options.bank, os.path.join(folder, "rainbow.bmp"))
        open(os.path.join(folder, "temp.txt"), "wb").close()
    sessiondir = os.path.join(scratch, "session")
    os.makedirs(sessiondir)
    env = dict(item.split("=", 1) for item in options.env)

    session = XSession(sessiondir)
    run = None
    failed = True
    try:
        session.start(typeable=options.name + options.group)
        run = WholeTest(session, os.path.abspath(options.program), folder, options.shots,
                        cwd=options.cwd, env=env)
        block = run.run(options.name, options.group, options.seed)
        text = block.decode("cp1251").replace("\r\n", "\n")
        if options.output:
            with open(options.output, "w", encoding="utf-8") as out:
                out.write(text)
        else:
            sys.stdout.write(text)
        failed = False
    except Exception as error:
        shot = os.path.join(scratch, "failure-root.png")
        session.screenshot_root(shot)
        sys.exit(f"take_test.py: {error}\n  kept for a look: {scratch} (screen: {shot})")
    finally:
        if run is not None:
            run.stop()
        session.stop()
        if not failed:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
