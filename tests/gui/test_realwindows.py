#!/usr/bin/python3
"""Real-window tests of Tester: the built program runs on its own Xvfb display
under openbox and is driven from outside with xdotool, as a student would.

Activations of the windows are counted from the program's own log on stderr
(QT_LOGGING_RULES="tester.activation.debug=true"), which prints one line
"tester.activation: activate Form2" each time the test window's activation
event fires.

Run one scenario:
    test_realwindows.py --tester build/app/Tester RealWindowTests.test_b_start_button
Run them all:
    test_realwindows.py --tester build/app/Tester
"""

import argparse
import functools
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import WaitTimeout, XSession, missing_tools, stop_process, wait_until  # noqa: E402

OPTIONS = argparse.Namespace(tester=None, bank=None, work_root=None, keep=False)

START_TITLE = "Тестирование по ТИС"
TEST_TITLE = "Тестирование по Транспортным ИС"
BOX_TITLE = "Tester"  # the application title, from the executable's name

START_FRAME = (25, 31, 728, 478)
TEST_FRAME = (31, 28, 1140, 496)

# Client coordinates in the start window.
NAME_BOX = (147, 202)
GROUP_BOX = (341, 202)
START_BUTTON = (356, 283)
EXIT_BUTTON = (357, 346)
# A point of the start window that the open test window leaves uncovered.
START_WINDOW_STRIP = (2, 150)

# Client coordinates in the test window.
RADIO_X = 16
RADIO_Y = (179, 212, 244, 277)
OPTION_ROWS = ((163, 192), (198, 227), (231, 260), (265, 294))
OPTION_X = (34, 1114)
COUNTER = (8, 304, 89, 345)           # x0, y0, x1, y1 inclusive
SAVE_BUTTON = (612, 419)
SAVE_AREA = (112, 383, 1112, 454)
FINISH_BUTTON = (612, 341)
FINISH_AREA = (112, 305, 1112, 376)
# A point of the test window that the raised start window leaves uncovered.
TEST_WINDOW_FREE_SPOT = (900, 100)

TASKS = 34
STUDENT_NAME = "Петров-Водкин К.С."
STUDENT_GROUP = "ТС-2"
ACTIVATE_FORM2 = "tester.activation: activate Form2"
ACTIVATE_FORM1 = "tester.activation: activate Form1"

# How long a condition may take before the scenario fails, and how long the
# program must stay still before an exact count is taken.
WAIT = 10.0
QUIET = 0.6


def bank_bytes(lines):
    """A question file: 1078 header bytes, then an 8600-byte window of the
    given lines, each ended by CR LF, padded with bytes that end no line."""
    header = bytes((i * 7 + 3) % 256 for i in range(1078))
    window = b"".join(line.encode("cp1251") + b"\r\n" for line in lines)
    if len(window) > 8600:
        raise ValueError("the lines do not fit the 8600-byte window")
    window += b"#" * (8600 - len(window))
    return header + window


def marked_bank():
    """34 questions whose right answer is a visible text and whose three other
    answers show (almost) nothing: a blank, a full stop, a blank. A screenshot
    then shows which box holds the right answer."""
    lines = []
    for question in range(1, TASKS + 1):
        lines += [f"Вопрос номер {question}", f"Правильный ответ на вопрос {question}", " ", ".", " "]
    return bank_bytes(lines)


def type_student(session, start, name, group):
    """Replaces the name and the group number in the start window by typing."""
    for box, text in ((NAME_BOX, name), (GROUP_BOX, group)):
        session.click(start, *box)
        session.key("ctrl+a")
        session.xdotool("type", text)


def is_ink(rgb):
    return sum(rgb) < 384


def counts_as_red(rgb):
    return rgb[0] > 200 and rgb[1] < 60 and rgb[2] < 60


def counts_as_green(rgb):
    return abs(rgb[0] - 192) < 12 and abs(rgb[1] - 220) < 12 and abs(rgb[2] - 192) < 12


def counts_as_white(rgb):
    return min(rgb) > 245


def scenario(title, typeable="", screen=None):
    """Runs a test method as a scenario: its own display, window manager,
    working folder and program; on failure a root screenshot and the logs are
    kept in the working folder and named in the message. `typeable`: the
    text that the scenario types; `screen`: another size of the display
    ("WIDTHxHEIGHTxDEPTH")."""

    def decorate(method):
        @functools.wraps(method)
        def run(self):
            self.scenario = f"{method.__name__[5:]} ({title})"
            try:
                self.set_up_scenario(typeable, screen)
                method(self)
            except Exception as error:
                self.failed = True
                report = self.failure_report()
                raise AssertionError(f"scenario {self.scenario}: {error}\n{report}") from error
        return run

    return decorate


class RealWindowTests(unittest.TestCase):
    # The frames the window manager puts around the windows: x, y, width, height.
    start_frame = START_FRAME
    test_frame = TEST_FRAME

    # --- set-up and tear-down ---------------------------------------------------

    def setUp(self):
        self.failed = False
        self.tester = None
        self.others = []
        self.workdir = None
        self.session = None

    def set_up_scenario(self, typeable, screen=None):
        root = OPTIONS.work_root or tempfile.gettempdir()
        os.makedirs(root, exist_ok=True)
        self.workdir = tempfile.mkdtemp(prefix=f"{self._testMethodName[5:]}-", dir=root)
        self.addCleanup(self.remove_workdir)
        self.sessiondir = os.path.join(self.workdir, "session")
        os.makedirs(self.sessiondir)
        self.session = XSession(self.sessiondir, screen=screen)
        self.addCleanup(self.session.stop)
        self.addCleanup(self.stop_programs)
        self.session.start(typeable=typeable)

    def stop_programs(self):
        for process in [self.tester, *self.others]:
            stop_process(process)

    def remove_workdir(self):
        if self.failed or OPTIONS.keep:
            sys.stderr.write(f"work folder kept: {self.workdir}\n")
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def failure_report(self):
        lines = [f"  work folder: {self.workdir}"]
        if self.session is None or self.session.xvfb is None:
            return "\n".join(lines)
        shot = os.path.join(self.workdir, "failure-root.png")
        try:
            self.session.screenshot_root(shot)
            lines.append(f"  screenshot: {shot}")
        except Exception as error:
            lines.append(f"  no screenshot: {error}")
        try:
            windows = []
            for window in self.session.search(".", visible=True):
                windows.append(f"{window} {self.session.window_name(window)!r}")
            lines.append(f"  visible windows: {', '.join(windows) or 'none'}; "
                         f"active: {self.session.active_window()}")
            tree = os.path.join(self.workdir, "window-tree.txt")
            with open(tree, "w") as out:
                out.write(self.session.run(["xwininfo", "-root", "-tree"], check=False))
            lines.append(f"  all windows: {tree}")
        except Exception as error:
            lines.append(f"  no window list: {error}")
        if self.tester is not None:
            state = "running" if self.tester.poll() is None else f"exited {self.tester.returncode}"
            lines.append(f"  Tester {state}; activation log: {self.activation_lines()}")
            if self.tester.poll() is None:
                lines.append(self.where_tester_is())
        return "\n".join(lines)

    def where_tester_is(self):
        """For a program that seems stuck: its state and, where gdb is
        installed, the stacks of its threads (saved in the working folder)."""
        pid = self.tester.pid
        try:
            with open(f"/proc/{pid}/status") as status:
                state = next((line.split(":", 1)[1].strip() for line in status
                              if line.startswith("State:")), "?")
            with open(f"/proc/{pid}/wchan") as wchan:
                state += f", waiting in {wchan.read().strip() or '-'}"
        except OSError as error:
            state = str(error)
        text = f"  Tester process state: {state}"
        if shutil.which("gdb"):
            path = os.path.join(self.workdir, "tester-stacks.txt")
            try:
                with open(path, "wb") as out:
                    subprocess.run(["gdb", "-batch", "-p", str(pid), "-ex", "thread apply all bt"],
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                   timeout=60)
                text += f"; stacks: {path}"
            except (OSError, subprocess.TimeoutExpired) as error:
                text += f"; no stacks: {error}"
        return text

    # --- the program under test -----------------------------------------------------

    def prepare_folder(self, bank=None, with_bank=True):
        """rainbow.bmp and an empty temp.txt in the working folder."""
        if with_bank:
            target = os.path.join(self.workdir, "rainbow.bmp")
            if bank is not None:
                with open(target, "wb") as out:
                    out.write(bank)
            elif OPTIONS.bank and os.path.isfile(OPTIONS.bank):
                shutil.copyfile(OPTIONS.bank, target)
            else:
                with open(target, "wb") as out:
                    out.write(marked_bank())
        open(os.path.join(self.workdir, "temp.txt"), "wb").close()

    def launch(self, program=None, **folder):
        """Starts Tester (or `program`, a link to it) in the working folder;
        returns the start window."""
        self.prepare_folder(**folder)
        runtime = os.path.join(self.workdir, "session", "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.stderr_path = os.path.join(self.workdir, "session", "tester-stderr.log")
        with open(self.stderr_path, "wb") as err, \
                open(os.path.join(self.workdir, "session", "tester-stdout.log"), "wb") as out:
            self.tester = subprocess.Popen(
                [program or OPTIONS.tester], cwd=self.workdir, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                env=self.session.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                                     QT_LOGGING_RULES="tester.activation.debug=true"))
        start = self.window(START_TITLE, "the start window to be mapped")
        self.wait(lambda: self.session.active_window() == start, "the start window to become active")
        self.wait(lambda: self.count(ACTIVATE_FORM1) >= 1, "the start window's first activation")
        return start

    def activation_lines(self):
        try:
            with open(self.stderr_path, encoding="utf-8", errors="replace") as log:
                return [line.strip() for line in log if line.startswith("tester.activation:")]
        except (OSError, AttributeError):
            return []

    def count(self, line):
        return self.activation_lines().count(line)

    def results_log(self):
        with open(os.path.join(self.workdir, "temp.txt"), "rb") as log:
            return log.read()

    # --- waiting ------------------------------------------------------------------------------

    def wait(self, predicate, what, timeout=WAIT, describe=None):
        return wait_until(predicate, timeout, what, describe=describe)

    def program_windows(self, title):
        """The program's visible windows with exactly this title."""
        return self.session.search("^" + title + "$", pid=self.tester.pid)

    def window(self, title, what, timeout=WAIT):
        """The program's one visible window with exactly this title."""

        def found():
            windows = self.program_windows(title)
            if self.tester.poll() is not None:
                raise AssertionError(f"Tester exited with status {self.tester.returncode} "
                                     f"while waiting for {what}")
            return windows[0] if len(windows) == 1 else None

        return self.wait(found, what, timeout)

    def visible(self, title):
        return self.program_windows(title)

    def wait_gone(self, title, what):
        self.wait(lambda: not self.visible(title), what)

    def wait_active(self, window, what):
        self.wait(lambda: self.session.active_window() == window, what,
                  describe=lambda: f"active window {self.session.active_window()}")

    def enter_student(self, start):
        """Types the student's name and group into the start window; returns them."""
        type_student(self.session, start, STUDENT_NAME, STUDENT_GROUP)
        return STUDENT_NAME, STUDENT_GROUP

    def wait_program_active(self, window, what):
        """The program itself activates `window` (shows it, or gives it the
        focus back): it is the active window of the X server too."""
        self.wait_active(window, what)

    def wait_quiet(self):
        """Waits until the activation log and the active window have not
        changed for a short while, so that a count taken next is final."""
        state = {"last": None, "since": time.monotonic()}

        def still():
            now = (len(self.activation_lines()), self.session.active_window())
            if now != state["last"]:
                state["last"], state["since"] = now, time.monotonic()
                return False
            return time.monotonic() - state["since"] >= QUIET

        self.wait(still, "the program to settle")

    def assert_activations(self, expected, what):
        self.wait_quiet()
        self.assertEqual(self.count(ACTIVATE_FORM2), expected,
                         f"test window activations {what}: {self.activation_lines()}")

    def wait_exit(self, what):
        try:
            return self.tester.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(f"timed out after {WAIT:g} s waiting for Tester to end {what}") from None

    def start_test(self, start):
        """Presses "Начать тестирование"; returns the test window."""
        self.session.click(start, *START_BUTTON)
        test = self.window(TEST_TITLE, "the test window to be mapped")
        self.wait_program_active(test, "the test window to become active")
        return test

    # --- screen contents of the test window ---------------------------------------------

    def option_ink(self, image):
        """Dark pixels inside each of the four option boxes, borders left out."""
        x0, x1 = OPTION_X[0] + 6, OPTION_X[1] - 6
        return [image.count(x0, top + 5, x1, bottom - 5, is_ink) for top, bottom in OPTION_ROWS]

    def settled_capture(self, test, what, not_counter=None):
        """A capture of the test window taken once painting is over: two
        captures in a row agree. With `not_counter`, the counter must also
        differ from that earlier picture of it (the task has moved on)."""
        state = {"last": None}

        def ready():
            image = self.session.capture(test)
            if not_counter is not None and image.region(*COUNTER) == not_counter:
                state["last"] = None
                return None
            last, state["last"] = state["last"], image
            return image if last is not None and last.pixels == image.pixels else None

        return self.wait(ready, what)

    def right_box(self, image, task):
        ink = self.option_ink(image)
        written = [box for box, dots in enumerate(ink, start=1) if dots > 60]
        self.assertEqual(len(written), 1, f"task {task}: text in option boxes {written}, ink {ink}")
        self.assertTrue(all(dots < 30 for box, dots in enumerate(ink, start=1) if box not in written),
                        f"task {task}: the other boxes are not blank or a full stop: ink {ink}")
        return written[0]

    def assert_centred(self, window, what):
        """The window manager's frame around `window` stands in the centre of
        the 1280 x 1024 screen, within 2 pixels, once it has settled."""
        def off_centre():
            x, y, width, height = self.centred_geometry(window)
            return (x + width / 2 - 640, y + height / 2 - 512)

        self.wait_quiet()
        self.wait(lambda: max(map(abs, off_centre())) <= 2, f"{what} to stand in the centre of the screen",
                  timeout=3, describe=lambda: f"frame centre off by {off_centre()}, "
                                              f"frame {self.session.frame_geometry(window)}")

    def centred_geometry(self, window):
        """What is centred on the screen: the window manager's frame."""
        return self.session.frame_geometry(window)

    def start_clock(self):
        """Another program: xclock, which takes the focus when told to, away from both windows."""
        clock = subprocess.Popen(["xclock", "-geometry", "120x120+1100+800", "-xrm", "xclock.input: true"],
                                 env=self.session.env(), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.others.append(clock)
        return self.wait(lambda: (self.session.search("^xclock$") or [None])[0], "xclock to be mapped")

    def share(self, image, area, test):
        x0, y0, x1, y1 = area
        return image.count(x0, y0, x1, y1, test) / ((x1 - x0 + 1) * (y1 - y0 + 1))

    # --- scenarios --------------------------------------------------------------------------

    @scenario("start window appears, test window hidden")
    def test_a_start_window(self):
        start = self.launch()
        self.assertEqual(self.session.window_name(start), START_TITLE)
        self.assertEqual(self.session.frame_geometry(start), self.start_frame,
                         "start window frame (x, y, width, height)")
        self.wait_quiet()
        self.assertEqual(self.visible(TEST_TITLE), [], "the test window is mapped at start-up")
        self.assertEqual(self.count(ACTIVATE_FORM2), 0, self.activation_lines())
        self.assertEqual(self.session.active_window(), start)

    @scenario("'Начать тестирование' shows the test window and activates it once")
    def test_b_start_button(self):
        start = self.launch()
        test = self.start_test(start)
        self.assertEqual(self.session.window_name(test), TEST_TITLE)
        self.assertEqual(self.session.frame_geometry(test), self.test_frame,
                         "test window frame (x, y, width, height)")
        self.assert_activations(1, "after the first press")
        self.assertEqual(self.session.frame_geometry(start), self.start_frame,
                         "the start window stays where it was")

    @scenario("'Начать тестирование' with the test window open activates it once more")
    def test_b2_start_button_with_test_open(self):
        start = self.launch()
        test = self.start_test(start)
        self.assert_activations(1, "after the first press")
        # The test window covers the button: bring the start window to the front first.
        self.session.activate(start)
        self.wait_active(start, "the start window to become active")
        self.assert_activations(1, "after activating the start window")
        self.session.click(start, *START_BUTTON)
        self.wait_program_active(test, "the open test window to become active again")
        self.assertEqual(self.visible(TEST_TITLE), [test], "the same test window is shown")
        self.assert_activations(2, "after the second press")

    @scenario("going from the start window back to the test window activates it again")
    def test_c_back_from_start_window(self):
        start = self.launch()
        test = self.start_test(start)
        self.assert_activations(1, "after the first press")

        # By a click into the strip of the start window that stays uncovered,
        # then a click into the part of the test window that the raised start
        # window leaves free.
        self.session.click(start, *START_WINDOW_STRIP)
        self.wait_active(start, "the start window to become active after a click into it")
        self.assert_activations(1, "after a click into the start window")
        self.session.click(test, *TEST_WINDOW_FREE_SPOT)
        self.wait_active(test, "the test window to become active after a click into it")
        self.assert_activations(2, "after clicking back into the test window")

        # As a task switcher does.
        self.session.activate(start)
        self.wait_active(start, "the start window to become active by the window manager")
        self.assert_activations(2, "after activating the start window")
        self.session.activate(test)
        self.wait_active(test, "the test window to become active by the window manager")
        self.assert_activations(3, "after activating the test window again")

    @scenario("a return from another program does not activate the test window")
    def test_d_other_program(self):
        start = self.launch()
        test = self.start_test(start)
        self.assert_activations(1, "after the first press")

        clock_window = self.start_clock()

        self.session.activate(clock_window)
        self.wait_active(clock_window, "xclock to become active")
        self.session.activate(test)
        self.wait_active(test, "the test window to become active again by the window manager")
        self.assert_activations(1, "after returning from xclock by the window manager")

        self.session.click(clock_window, 60, 60)
        self.wait_active(clock_window, "xclock to become active after a click into it")
        self.session.click(test, *TEST_WINDOW_FREE_SPOT)
        self.wait_active(test, "the test window to become active after a click into it")
        self.assert_activations(1, "after returning from xclock by a click")

    @scenario("closing the test window hides it; a new press activates it once")
    def test_e_close_test_window(self):
        start = self.launch()
        test = self.start_test(start)
        self.assert_activations(1, "after the first press")

        self.session.key("alt+F4")
        self.wait_gone(TEST_TITLE, "the test window to disappear after Alt+F4")
        self.wait_program_active(start, "the start window to become active after the test window closed")
        self.assert_activations(1, "after closing the test window")
        self.assertIsNone(self.tester.poll(), "closing the test window ended the program")

        test = self.start_test(start)
        self.assert_activations(2, "after pressing 'Начать тестирование' again")
        self.assertEqual(self.session.frame_geometry(test), self.test_frame, "test window frame when shown again")

    @scenario("'ВЫХОД' ends the program")
    def test_f1_exit_button(self):
        start = self.launch()
        self.session.click(start, *EXIT_BUTTON)
        self.assertEqual(self.wait_exit("after 'ВЫХОД'"), 0, "exit status")
        self.assertEqual(self.results_log(), b"", "temp.txt")

    @scenario("'ВЫХОД' ends the program while the test window is open")
    def test_f2_exit_button_with_test_open(self):
        start = self.launch()
        self.start_test(start)
        self.wait_quiet()
        # The test window covers the button: bring the start window to the front first.
        self.session.activate(start)
        self.wait_active(start, "the start window to become active")
        self.session.click(start, *EXIT_BUTTON)
        self.assertEqual(self.wait_exit("after 'ВЫХОД' with the test window open"), 0, "exit status")
        self.assertEqual(self.results_log(), b"", "temp.txt")

    @scenario("Alt+F4 on the start window ends the program")
    def test_f3_alt_f4_on_start_window(self):
        self.launch()  # returns once the start window is the active one
        self.session.key("alt+F4")
        self.assertEqual(self.wait_exit("after Alt+F4 on the start window"), 0, "exit status")
        self.assertEqual(self.results_log(), b"", "temp.txt")

    @scenario("a whole test: 30 right answers of 34, the result block in temp.txt",
              typeable=STUDENT_NAME + STUDENT_GROUP)
    def test_g_whole_test(self):
        wrong_tasks = {1, 12, 25, 34}
        start = self.launch(bank=marked_bank())
        name, group = self.enter_student(start)

        test = self.start_test(start)
        self.wait(lambda: self.count(ACTIVATE_FORM2) == 1, "the test window's activation")
        image = self.settled_capture(test, "task 1 to be painted")
        self.assertGreater(self.share(image, COUNTER, counts_as_green), 0.5,
                           "the counter is green during the test")

        for task in range(1, TASKS + 1):
            right = self.right_box(image, task)
            choice = right % 4 + 1 if task in wrong_tasks else right
            self.session.click(test, RADIO_X, RADIO_Y[choice - 1])
            self.session.click(test, *SAVE_BUTTON)
            image = self.settled_capture(test, f"the counter to move on after saving task {task}",
                                         not_counter=image.region(*COUNTER))

        self.assertGreater(self.share(image, COUNTER, counts_as_red), 0.5, "the counter turns red at the end")
        self.assertEqual([dots for dots in self.option_ink(image) if dots >= 30], [],
                         "the option boxes are empty at the end")
        self.assertGreater(self.share(image, SAVE_AREA, counts_as_white), 0.99,
                           "'Сохранить' is hidden at the end")
        self.assertGreater(self.share(image, FINISH_AREA, is_ink), 0.01,
                           "'ЗАВЕРШИТЬ' is shown at the end")
        self.assert_activations(1, "during the whole test")

        self.session.click(test, *FINISH_BUTTON)
        box = self.window(BOX_TITLE, "the information box")
        self.wait_program_active(box, "the information box to take the focus")
        self.assertEqual(self.results_log()[-8:], b"******\r\n", "the block is written before the box shows")
        self.assert_centred(box, "the information box")
        self.session.key("Return")

        self.assertEqual(self.wait_exit("after the information box closed"), 0, "exit status")
        expected = "".join(line + "\r\n" for line in (
            f"Студент {name}",
            f"группа {group}",
            "Номер билета - 0",
            "число правильных ответов = 30",
            "процент правильных ответов = 88",
            "******")).encode("cp1251")
        written = self.results_log()
        self.assertEqual(written.decode("cp1251", errors="replace"), expected.decode("cp1251"), "temp.txt")
        self.assertEqual(written, expected, "temp.txt, byte for byte")
        self.assertEqual(self.count(ACTIVATE_FORM2), 1, self.activation_lines())

    @scenario("a missing rainbow.bmp: error box, and no second activation when it closes")
    def test_h_missing_bank(self):
        start = self.launch(with_bank=False)
        self.session.click(start, *START_BUTTON)
        box = self.window(BOX_TITLE, "the error box")
        self.wait(lambda: self.count(ACTIVATE_FORM2) == 1, "the test window's activation")
        test = self.window(TEST_TITLE, "the test window to stay shown under the error box")
        self.wait_program_active(box, "the error box to take the focus")
        self.assert_centred(box, "the error box")
        self.session.key("Return")
        self.wait_gone(BOX_TITLE, "the error box to close after Return")
        self.wait_program_active(test, "the focus to come back to the test window")
        self.assert_activations(1, "after the error box closed")
        self.assertIsNone(self.tester.poll(), "the error ended the program")
        self.assertEqual(self.results_log(), b"", "temp.txt")

    @scenario("closing the test window while another program has the focus takes no focus")
    def test_i_close_inactive_test_window(self):
        start = self.launch()
        test = self.start_test(start)
        clock = self.start_clock()
        self.session.activate(clock)
        self.wait_active(clock, "xclock to become active")
        # The toolkit hears of the lost focus a moment after the X server
        # moved it: a window list is not used quicker than that.
        self.wait_quiet()

        self.session.close(test)
        self.wait_gone(TEST_TITLE, "the test window to disappear when closed from outside")
        self.wait_quiet()
        self.assertEqual(self.session.active_window(), clock, "xclock keeps the focus")
        self.assertEqual(self.count(ACTIVATE_FORM1), 1, self.activation_lines())
        self.assert_activations(1, "after closing the test window")

        # Back in the start window, a new press starts a test as ever.
        self.session.activate(start)
        self.wait_active(start, "the start window to become active by the window manager")
        self.start_test(start)
        self.assert_activations(2, "after pressing 'Начать тестирование' again")

    @scenario("Enter presses the focused button; Enter in an edit box does nothing")
    def test_j_enter_on_focused_button(self):
        start = self.launch()
        self.session.click(start, *NAME_BOX)
        self.session.key("Return")
        self.wait_quiet()
        self.assertEqual(self.visible(TEST_TITLE), [], "Enter in the name box opened the test window")

        # From the name box: group-number box, "ВЫХОД", "Начать тестирование".
        self.session.key("Tab", "Tab", "Tab")
        self.session.key("Return")
        test = self.window(TEST_TITLE, "the test window after Enter on 'Начать тестирование'")
        self.wait_program_active(test, "the test window to become active")
        self.assert_activations(1, "after Enter on 'Начать тестирование'")

        # A click gives "Сохранить" the focus (and saves task 1); keypad Enter saves task 2.
        image = self.settled_capture(test, "task 1 to be painted")
        self.session.click(test, *SAVE_BUTTON)
        image = self.settled_capture(test, "task 2 after a click on 'Сохранить'",
                                     not_counter=image.region(*COUNTER))
        self.session.key("KP_Enter")
        self.settled_capture(test, "task 3 after keypad Enter on 'Сохранить'",
                             not_counter=image.region(*COUNTER))
        self.assert_activations(1, "while saving by keys")

    @scenario("started through a link named LABTEST, the program is called Labtest")
    def test_k_started_through_link(self):
        links = os.path.join(self.workdir, "links")
        os.makedirs(links)
        link = os.path.join(links, "LABTEST")
        os.symlink(OPTIONS.tester, link)
        start = self.launch(program=link, with_bank=False)
        self.session.click(start, *START_BUTTON)
        box = self.window("Labtest", "the error box captioned with the name the program was started by")
        self.wait_program_active(box, "the error box to take the focus")
        self.assertEqual(self.visible(BOX_TITLE), [], "a box still named after the executable file")


def stop_on_signal(number, frame):
    raise SystemExit(f"stopped by signal {number}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tester", required=True, help="the built Tester executable")
    parser.add_argument("--bank", help="question file to use where any will do "
                                       "(a generated one when absent)")
    parser.add_argument("--work-root", help="where the scenarios' working folders go")
    parser.add_argument("--keep", action="store_true", help="keep working folders of passed scenarios")
    options, rest = parser.parse_known_args()
    OPTIONS.__dict__.update(vars(options))
    OPTIONS.tester = os.path.abspath(OPTIONS.tester)
    if not os.access(OPTIONS.tester, os.X_OK):
        sys.exit(f"not an executable: {OPTIONS.tester}")
    # A time-out of ctest ends us with SIGTERM: let the clean-ups stop the
    # program, the window manager and the X server on the way out.
    signal.signal(signal.SIGTERM, stop_on_signal)
    missing = missing_tools(extra=("wmctrl",))
    if missing:
        print(f"skipped: missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
        sys.exit(77)
    unittest.main(module=__name__, argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
