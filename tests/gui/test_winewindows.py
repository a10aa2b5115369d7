#!/usr/bin/python3
"""The real-window scenarios of test_realwindows.py, run against the Windows
program (Tester.exe) under Wine on the same kind of display.

The Windows program says each activation of a window with OutputDebugString
("tester.activation: activate Form2"), which Wine prints on stderr with
WINEDEBUG=warn+debugstr; Wine's trace of message boxes gives the error box's
text. Each scenario starts with a Wine server of its own on its display.

    test_winewindows.py --tester build-win/winapp/Tester.exe --prefix build-win/wineprefix \
        [--helper build-win/tests/core/log_append_helper.exe] [--probe build-win/tests/gui/window_probe.exe]
        [--hook build-win/tests/gui/dpi_change_hook.dll]
        [WineWindowTests.test_g_whole_test]
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_realwindows as real  # noqa: E402
from test_realwindows import (  # noqa: E402
    ACTIVATE_FORM1, ACTIVATE_FORM2, BOX_TITLE, FINISH_BUTTON, OPTIONS, SAVE_BUTTON, START_BUTTON, TASKS, marked_bank,
    scenario, stop_on_signal)
from xsession import missing_tools  # noqa: E402

WINE_OPTIONS = argparse.Namespace(wine=None, wineserver=None, prefix=None, helper=None, probe=None, hook=None,
                                  caption=None)
DEBUG_LINE = re.compile(r'OutputDebugStringA "(tester\.activation: [^"\\]*)')
BOX_LINE = re.compile(r'trace:msgbox:MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"')
# Wine keeps no accessibility annotations, but says each one it is given.
NAME_LINE = re.compile(r'AccPropServices_SetHwndPropStr \([0-9A-Fa-f]+ \d+ 0 \{608d3df8[^}]*\} L"((?:[^"\\]|\\.)*)"')
DESCRIPTION_LINE = re.compile(
    r'AccPropServices_SetHwndPropStr \([0-9A-Fa-f]+ \d+ 0 \{4d48dfe4[^}]*\} L"((?:[^"\\]|\\.)*)"')


# The layouts' background colours.
money_green, sky_blue, yellow, olive, white = (192, 220, 192), (166, 202, 240), (255, 255, 0), (128, 128, 0), \
    (255, 255, 255)


def colour(rgb):
    """A test of a pixel: near `rgb`."""
    return lambda pixel: all(abs(a - b) <= 8 for a, b in zip(pixel, rgb))


def scaled(figures, dpi):
    """Client coordinates at 96 dpi (a point, an area) as the program lays them out at `dpi`."""
    return tuple(round(v * dpi / 96) for v in figures)


def wine_text(escaped):
    """A string as Wine's debug output prints it: \\XXXX for a character beyond ASCII."""
    return re.sub(r"\\([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), escaped)


class WineWindowTests(real.RealWindowTests):
    # Wine puts each window's client area where Windows puts it, and lets the
    # window manager draw its own frame around it: openbox's is thinner than
    # the one Windows draws, so the frames are smaller than the outer sizes.
    # The client area is what the outer size leaves below the caption, whose
    # height is Wine's (SM_CYCAPTION: 19 px in Wine 8, 26 in Wine 10, as in
    # Windows 10); the frames here are Wine 8's, and a taller caption moves
    # the frame's top down by the difference.
    WINE8_CAPTION = 19

    # (Not "def test_...": that names a scenario.)
    start_frame = property(lambda self: self.below_caption((28, 34, 722, 476)))
    test_frame = property(lambda self: self.below_caption((34, 31, 1134, 494)))

    def caption_lower(self):
        """How much taller this Wine's caption is than Wine 8's, in pixels."""
        if WINE_OPTIONS.caption is None:
            WINE_OPTIONS.caption = int(self.probe("caption").split()[-1])
        return WINE_OPTIONS.caption - self.WINE8_CAPTION

    def below_caption(self, frame):
        x, y, width, height = frame
        lower = self.caption_lower()
        return (x, y + lower, width, height - lower)

    def centred_geometry(self, window):
        # Wine centres a box's Windows outer size, caption and all.
        x, y, width, height = self.session.frame_geometry(window)
        lower = self.caption_lower()
        return (x, y - lower, width, height + lower)

    def wine_env(self):
        return self.session.env(WINEPREFIX=WINE_OPTIONS.prefix,
                                WINEDEBUG="-all,warn+debugstr,trace+msgbox,fixme+oleacc")

    def stop_wine(self):
        """Ends the prefix's Wine server and every Windows program in it."""
        subprocess.run([WINE_OPTIONS.wineserver, "-k"], env=dict(os.environ, WINEPREFIX=WINE_OPTIONS.prefix),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def launch(self, program=None, **folder):
        self.prepare_folder(**folder)
        # A server started elsewhere (the core's tests) has no display.
        self.stop_wine()
        self.addCleanup(self.stop_wine)
        self.stderr_path = os.path.join(self.workdir, "session", "tester-stderr.log")
        with open(self.stderr_path, "wb") as err, \
                open(os.path.join(self.workdir, "session", "tester-stdout.log"), "wb") as out:
            self.tester = subprocess.Popen([WINE_OPTIONS.wine, program or OPTIONS.tester], cwd=self.workdir,
                                           stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=self.wine_env())
        start = self.window(real.START_TITLE, "the start window to be mapped", timeout=30)
        self.wait_program_active(start, "the start window to become active")
        self.wait(lambda: self.count(ACTIVATE_FORM1) >= 1, "the start window's first activation")
        return start

    def wait_program_active(self, window, what):
        """Wine 8 cannot ask the window manager for the focus (it sends no
        _NET_ACTIVE_WINDOW), and openbox does not give it to a window that a
        program maps after a click. So a window the program activates is its
        active window but not the X server's: the harness hands it the focus
        through the window manager, as a newer Wine asks for it itself."""
        self.session.activate(window)
        self.wait_active(window, what)

    def enter_student(self, start):
        # Wine's keyboard takes no Unicode keysyms, which is how the harness
        # types Cyrillic: the boxes keep their default texts, Cyrillic too.
        return "Тестов Т.Т.", "2004"

    def program_windows(self, title):
        # The application window, which bears the task-bar entry, is mapped by
        # Wine as a window of one pixel: it is none of the windows looked for.
        return [w for w in super().program_windows(title) if self.session.wininfo(w).get("width", 0) > 1]

    def wine_log(self):
        try:
            with open(self.stderr_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except (OSError, AttributeError):
            return ""

    def activation_lines(self):
        return DEBUG_LINE.findall(self.wine_log())

    def box_texts(self):
        return BOX_LINE.findall(self.wine_log())

    def accessible_names(self):
        return [wine_text(name) for name in NAME_LINE.findall(self.wine_log())]

    def accessible_descriptions(self):
        return [wine_text(text) for text in DESCRIPTION_LINE.findall(self.wine_log())]

    # --- what the Windows program adds ------------------------------------------

    @scenario("both windows' colours stand where the layout puts the controls")
    def test_w0_layout_colours(self):
        self.check_layout_colours(96)

    @scenario("at 120, 144 and 192 dpi both windows are laid out at that scale, their texts whole",
              screen="2400x1100x24")
    def test_w8_layout_scales_with_dpi(self):
        self.addCleanup(self.set_dpi, 96)  # after Wine has stopped
        for dpi in (120, 144, 192):
            self.set_dpi(dpi)
            self.check_layout_colours(dpi)
            self.stop_programs()

    @scenario("the start window moved to a monitor of 144 dpi is laid out anew at that scale")
    def test_w9_layout_follows_a_change_of_dpi(self):
        start = self.launch(bank=marked_bank())
        self.check_start_layout(start, 96)
        self.probe("dpi", WINE_OPTIONS.hook)
        self.wait(lambda: self.session.wininfo(start)["width"] > 1000, "the start window to grow")
        self.check_start_layout(start, 144)
        # A test started at the new resolution: the test window is made at it.
        self.session.click(start, *scaled(real.START_BUTTON, 144))
        self.window(real.TEST_TITLE, "the test window to be mapped")

    def probe(self, *args):
        """Runs window_probe.exe with `args` in the program's Wine server."""
        probe = subprocess.run([WINE_OPTIONS.wine, WINE_OPTIONS.probe, *args], cwd=self.workdir,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True, env=self.wine_env(),
                               timeout=60)
        self.assertEqual(probe.returncode, 0, probe.stdout + probe.stderr)
        return probe.stdout

    def check_layout_colours(self, dpi):
        """Both windows at `dpi`: each control's background stands where the
        layout, scaled from 96 dpi, puts it; the start window's labels, sized
        to their texts, show them whole."""
        start = self.launch(bank=marked_bank())
        self.check_start_layout(start, dpi)
        self.check_test_layout(start, dpi)

    def check_start_layout(self, start, dpi):
        def at(area):
            return scaled(area, dpi)

        # Areas in client coordinates at 96 dpi (x0, y0, x1, y1), inside each
        # control's border; each is mostly its background colour, the text aside.
        expected_start = {"Memo1": ((16, 16, 700, 165), money_green, 0.8),
                          "Label1": ((91, 226, 210, 244), sky_blue, 0.5),
                          "Label2": ((288, 226, 406, 244), sky_blue, 0.5),
                          "background": ((420, 186, 700, 240), white, 0.99)}
        image = self.session.capture(start)
        for name, (area, rgb, share) in expected_start.items():
            self.assertGreater(self.share(image, at(area), colour(rgb)), share,
                               f"start window at {dpi} dpi, {name} in {at(area)}")
        # A label sized to its text: its sky blue goes on past the text's last
        # ink (a glyph's soft edge aside), where a cut text meets the window's white.
        for name, (area, _, _) in expected_start.items():
            if name.startswith("Label"):
                x0, y0, x1, y1 = at(area)
                ink = [x for x in range(x0, x1 + 1) if image.count(x, y0, x, y1, real.is_ink)]
                self.assertTrue(ink, f"start window at {dpi} dpi: {name} shows no text")
                after = range(ink[-1] + 1, ink[-1] + 4)
                self.assertTrue(any(image.count(x, y0, x, y1, colour(sky_blue)) for x in after),
                                f"start window at {dpi} dpi: {name}'s text runs to its edge at x {ink[-1]}")

    def check_test_layout(self, start, dpi):
        def at(area):
            return scaled(area, dpi)

        # "Начать тестирование", where the scaled layout puts it.
        self.session.click(start, *at(real.START_BUTTON))
        test = self.window(real.TEST_TITLE, f"the test window at {dpi} dpi to be mapped")
        self.wait_program_active(test, "the test window to become active")
        image = self.settled_capture(test, "task 1 to be painted")
        expected_test = {"Memo1": ((34, 11, 1108, 150), sky_blue, 0.8),
                         "Edit1": ((37, 166, 1110, 189), money_green, 0.7),
                         "Edit2": ((37, 201, 1110, 224), yellow, 0.7),
                         "Edit3": ((37, 234, 1110, 257), money_green, 0.7),
                         "Edit4": ((37, 268, 1110, 291), yellow, 0.7),
                         "GroupBox1": ((6, 158, 29, 291), olive, 0.4),
                         "Label1": ((8, 304, 88, 344), money_green, 0.7),
                         "background": ((8, 350, 100, 450), white, 0.99)}
        for name, (area, rgb, share) in expected_test.items():
            self.assertGreater(self.share(image, at(area), colour(rgb)), share,
                               f"test window at {dpi} dpi, {name} in {at(area)}")

    @scenario("controls without a caption get names, and answer boxes their text as descriptions, for the screen reader")
    def test_w4_screen_reader_names(self):
        start = self.launch(bank=marked_bank())
        self.start_test(start)
        # The names wait for a screen reader: none is set until one asks.
        self.assertEqual(self.accessible_names(), [])
        self.probe("ask")
        self.wait(lambda: "Задание 1 из 34" in self.accessible_names(), "the counter's name")
        self.wait(lambda: len(self.accessible_descriptions()) == 4, "the answer boxes' descriptions")
        names = self.accessible_names()
        for name in ("Фамилия И.О.", "Номер группы", "Вопрос", "Ответ 1", "Ответ 2", "Ответ 3", "Ответ 4",
                     "Выбор ответа"):
            self.assertIn(name, names)
        # Each button names the answer it chooses: on this bank one of them the right one.
        chosen = [name for name in names if name.startswith("Ответ ") and ": " in name]
        self.assertEqual(len(chosen), 4, names)
        self.assertEqual(sum("Правильный ответ на вопрос" in name for name in chosen), 1, chosen)
        # Each answer box's description is its whole answer, as its tooltip is.
        descriptions = self.accessible_descriptions()
        self.assertEqual(len(descriptions), 4, descriptions)
        self.assertEqual([text for text in descriptions if "Правильный ответ на вопрос" in text],
                         [name.split(": ", 1)[1] for name in chosen if "Правильный ответ на вопрос" in name])

    @scenario("the focused control shows a dotted focus rectangle from the start, a radio button without a caption too")
    def test_w6_focus_cues(self):
        start = self.launch(bank=marked_bank())
        test = self.start_test(start)
        self.settled_capture(test, "task 1 to be painted")

        def black(rgb):
            return max(rgb) < 64

        def ring(image, option):
            """Black on the outline of a radio button's 16 x 16 square (its panel is olive)."""
            x0, y0 = real.RADIO_X - 8, real.RADIO_Y[option - 1] - 8
            return sum(image.count(x0, y, x0 + 15, y, black) for y in (y0, y0 + 15)) + \
                sum(image.count(x, y0 + 1, x, y0 + 14, black) for x in (x0, x0 + 15))

        def save_band(image):
            """Black along the inside of "Сохранить"'s top edge, where its focus rectangle runs."""
            x0, y0, x1, _ = real.SAVE_AREA
            return image.count(x0 + 10, y0 + 2, x1 - 10, y0 + 6, black)

        # Mouse clicks only: no key has been pressed in the program.
        self.session.click(test, real.RADIO_X, real.RADIO_Y[1])
        image = self.settled_capture(test, "the second radio button focused")
        self.assertGreater(ring(image, 2), 12, "no focus rectangle on the focused radio button")
        self.assertEqual(ring(image, 3), 0, "a focus rectangle on a radio button without the focus")
        radio_focused = save_band(image)

        self.session.click(test, *SAVE_BUTTON)
        image = self.settled_capture(test, "'Сохранить' focused", not_counter=image.region(*real.COUNTER))
        self.assertGreater(save_band(image) - radio_focused, 200, "no focus rectangle on the focused button")
        self.assertEqual(ring(image, 2), 0, "the radio button keeps its focus rectangle without the focus")

    @scenario("the error box says the message with its full stop")
    def test_w1_error_box_text(self):
        start = self.launch(with_bank=False)
        self.session.click(start, *START_BUTTON)
        self.window(BOX_TITLE, "the error box")
        self.wait(lambda: self.box_texts(), "the error box's text")
        self.assertEqual(self.box_texts(), ["File not found."])

    def set_dpi(self, dpi):
        """The prefix's screen resolution (HKCU\\Control Panel\\Desktop LogPixels),
        which a program reads as it starts; the registry is written when the
        Wine server has ended."""
        self.stop_wine()
        env = dict(os.environ, WINEPREFIX=WINE_OPTIONS.prefix, WINEDEBUG="-all")
        # The ended server may still be going: wait for it, and once more for
        # a "reg add" that met it going.
        subprocess.run([WINE_OPTIONS.wineserver, "-w"], env=env, check=True)
        for attempt in (1, 2):
            added = subprocess.run([WINE_OPTIONS.wine, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                                    "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            subprocess.run([WINE_OPTIONS.wineserver, "-w"], env=env, check=True)
            if added.returncode == 0:
                return
        raise AssertionError(f"LogPixels {dpi} not set: {added.stderr.strip()}")

    def assert_text_whole(self, box, what):
        """The box's text stands clear of its label's right edge. A box keeps
        the label's right edge at least as far from its right side as its
        first ink (the text's, or the icon's) stands from its left side, so
        ink that reaches that far is cut or touches the edge."""
        image = self.settled_capture(box, f"{what} to be painted")
        columns = [x for x in range(image.width)
                   if image.count(x, 0, x, image.height - 1, real.is_ink)]
        self.assertTrue(columns, f"{what}: no text")
        left_gap, right_gap = columns[0], image.width - 1 - columns[-1]
        self.assertGreater(right_gap, left_gap,
                           f"{what}: the text's last ink column {columns[-1]} reaches the label's right edge "
                           f"(box {image.width} wide, its first ink at {left_gap})")

    @scenario("the error box and the information box show their whole text at 96, 120, 144 and 192 dpi")
    def test_w5_boxes_show_whole_text(self):
        self.addCleanup(self.set_dpi, 96)  # after Wine has stopped
        bank_path = os.path.join(self.workdir, "rainbow.bmp")
        for dpi in (96, 120, 144, 192):
            self.set_dpi(dpi)
            if os.path.exists(bank_path):
                os.remove(bank_path)
            start = self.launch(with_bank=False)
            self.session.click(start, *scaled(START_BUTTON, dpi))
            box = self.window(BOX_TITLE, f"the error box at {dpi} dpi")
            self.assert_text_whole(box, f"the error box at {dpi} dpi")
            self.wait_program_active(box, "the error box to take the focus")
            self.session.key("Return")
            self.wait_gone(BOX_TITLE, "the error box to close")

            with open(bank_path, "wb") as bank:
                bank.write(marked_bank())
            # A click into the test window first: for a moment after a box
            # closes, the program keeps the window manager from handing the
            # focus to the start window, unless the user has acted since.
            test = self.window(real.TEST_TITLE, "the test window")
            self.session.click(test, *scaled(real.TEST_WINDOW_FREE_SPOT, dpi))
            self.session.activate(start)
            self.wait_active(start, "the start window to become active")
            self.session.click(start, *scaled(START_BUTTON, dpi))
            test = self.window(real.TEST_TITLE, "the test window to be mapped")
            self.wait_program_active(test, "the test window to become active")
            # All tasks saved by keys: a click gives "Сохранить" the focus, Enter saves the rest.
            self.session.click(test, *scaled(SAVE_BUTTON, dpi))
            self.session.xdotool("key", "--delay", "20", *["Return"] * (TASKS - 1))
            self.wait(lambda: self.share(self.session.capture(test), scaled(real.FINISH_AREA, dpi), real.is_ink) > 0.01,
                      "'ЗАВЕРШИТЬ' after the last save")
            self.session.click(test, *scaled(FINISH_BUTTON, dpi))
            box = self.window(BOX_TITLE, f"the information box at {dpi} dpi")
            self.assert_text_whole(box, f"the information box at {dpi} dpi")
            self.wait_program_active(box, "the information box to take the focus")
            self.session.key("Return")
            self.assertEqual(self.wait_exit("after the information box closed"), 0, "exit status")

    @scenario("an answer box's tooltip shows the whole answer, its last letter clear of the edge")
    def test_w7_tooltip_shows_whole_answer(self):
        start = self.launch()  # the shipped bank: real answers, most shorter than their boxes
        test = self.start_test(start)
        self.settled_capture(test, "task 1 to be painted")
        for row, (top, bottom) in enumerate(real.OPTION_ROWS, start=1):
            # The pointer comes to rest on the box: the tooltip follows.
            self.session.xdotool("mousemove", "--window", test, 500, top + 10)
            self.session.xdotool("mousemove", "--window", test, 502, (top + bottom) // 2)
            tip = self.wait(self.shown_tooltip, f"answer {row}'s tooltip")
            self.assert_text_whole(tip, f"answer {row}'s tooltip")
            self.session.xdotool("mousemove", "--window", test, *real.TEST_WINDOW_FREE_SPOT)
            self.wait(lambda: self.shown_tooltip() is None, f"answer {row}'s tooltip to go")

    def shown_tooltip(self):
        """The program's mapped window without a name and not a pixel in size:
        a tooltip (Wine maps it as an X window of its own)."""
        tree = self.session.run(["xwininfo", "-root", "-tree"], check=False)
        for match in re.finditer(r'^\s*(0x[0-9a-f]+) \(has no name\): \("tester\.exe" "tester\.exe"\)\s+(\d+)x(\d+)',
                                 tree, re.M):
            window = int(match.group(1), 16)
            if int(match.group(2)) > 1 and self.session.wininfo(window)["map_state"] == "IsViewable":
                return window
        return None

    def reach_end_state(self):
        """A test saved 34 times; returns the test window in its end state."""
        start = self.launch(bank=marked_bank())
        test = self.start_test(start)
        image = self.settled_capture(test, "task 1 to be painted")
        for task in range(1, TASKS + 1):
            self.session.click(test, *SAVE_BUTTON)
            image = self.settled_capture(test, f"task {task + 1}", not_counter=image.region(*real.COUNTER))
        return test

    def finish_refused(self, test, message):
        """Presses "ЗАВЕРШИТЬ", expects the error box with `message`, closes
        it with Enter; the test window gets the focus back and no activation."""
        self.session.click(test, *FINISH_BUTTON)
        box = self.window(BOX_TITLE, "the error box", timeout=15)
        self.wait(lambda: self.box_texts(), "the error box's text")
        self.assertEqual(self.box_texts(), [message])
        self.wait_program_active(box, "the error box to take the focus")
        self.session.key("Return")
        self.wait_gone(BOX_TITLE, "the error box to close")
        self.wait_active(test, "the focus to come back to the test window")
        self.assert_activations(1, "after the error box closed")

    def finish(self, test):
        self.session.click(test, *FINISH_BUTTON)
        box = self.window(BOX_TITLE, "the information box")
        self.wait_program_active(box, "the information box to take the focus")
        self.session.key("Return")
        self.assertEqual(self.wait_exit("after the information box closed"), 0, "exit status")

    @scenario("a results log held by another program: I/O error 32, then the finish succeeds")
    def test_w2_log_held_by_another_program(self):
        test = self.reach_end_state()
        with open(os.path.join(self.workdir, "temp.txt"), "wb") as log:
            log.write(b"earlier\r\n")
        holder = subprocess.Popen([WINE_OPTIONS.wine, WINE_OPTIONS.helper, "--hold", "temp.txt"],
                                  cwd=self.workdir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, env=self.wine_env())
        self.others.append(holder)
        self.assertEqual(holder.stdout.readline().strip(), b"locked")
        self.finish_refused(test, "I/O error 32.")
        self.assertEqual(self.results_log(), b"earlier\r\n", "temp.txt while held")
        holder.stdin.close()
        holder.wait(timeout=10)

        self.finish(test)
        written = self.results_log()
        self.assertTrue(written.startswith(b"earlier\r\n" + "Студент ".encode("cp1251")), written)
        self.assertTrue(written.endswith(b"******\r\n"), written)

    @scenario("no results log at the finish: File not found, nothing created, then the finish succeeds")
    def test_w3_missing_log_at_finish(self):
        test = self.reach_end_state()
        log = os.path.join(self.workdir, "temp.txt")
        os.remove(log)
        self.finish_refused(test, "File not found.")
        self.assertFalse(os.path.exists(log), "temp.txt was created")
        open(log, "wb").close()
        self.finish(test)
        self.assertTrue(self.results_log().endswith(b"******\r\n"))

    # --- scenarios of the Linux program that differ here -----------------------------

    @scenario("a missing rainbow.bmp: one error box; the test window gets the focus back without an activation, "
              "takes a save, and with the bank back a new press starts the test")
    def test_h_missing_bank(self):
        start = self.launch(with_bank=False)
        self.session.click(start, *START_BUTTON)
        box = self.window(BOX_TITLE, "the error box")
        self.wait(lambda: self.count(ACTIVATE_FORM2) == 1, "the test window's activation")
        test = self.window(real.TEST_TITLE, "the test window to stay shown under the error box")
        self.wait_program_active(box, "the error box to take the focus")
        self.assert_centred(box, "the error box")
        self.session.key("Return")
        self.wait_gone(BOX_TITLE, "the error box to close after Return")
        # Whichever window the window manager hands the focus to as the box
        # goes, the program gives it back to the test window, unasked.
        self.wait_active(test, "the focus to come back to the test window")
        self.assert_activations(1, "after the error box closed")
        self.assertEqual(self.box_texts(), ["File not found."], "error boxes")

        # The empty test window is usable: a save shows no box.
        image = self.settled_capture(test, "the empty test window")
        self.session.click(test, *SAVE_BUTTON)
        self.settled_capture(test, "the counter to move on after a save", not_counter=image.region(*real.COUNTER))
        self.assert_activations(1, "after a save in the empty test window")
        self.assertEqual(self.visible(BOX_TITLE), [], "a box after the save")
        self.assertEqual(self.box_texts(), ["File not found."], "error boxes")
        self.assertEqual(self.results_log(), b"", "temp.txt")

        # With the bank back, a new press starts the test.
        with open(os.path.join(self.workdir, "rainbow.bmp"), "wb") as bank:
            bank.write(marked_bank())
        self.session.activate(start)
        self.wait_active(start, "the start window to become active")
        test = self.start_test(start)
        self.assert_activations(2, "after the press with the bank back")
        self.right_box(self.settled_capture(test, "task 1 to be painted"), 1)
        self.assertEqual(self.box_texts(), ["File not found."], "error boxes")

    @scenario("started as LABTEST.EXE, the program is called Labtest")
    def test_k_started_through_link(self):
        copy = os.path.join(self.workdir, "LABTEST.EXE")
        shutil.copyfile(OPTIONS.tester, copy)
        start = self.launch(program=copy, with_bank=False)
        self.session.click(start, *START_BUTTON)
        box = self.window("Labtest", "the error box captioned with the program's file name")
        self.wait_active(box, "the error box to take the focus")
        self.assertEqual(self.visible(BOX_TITLE), [], "a box still named after another file")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tester", required=True, help="the built Tester.exe")
    parser.add_argument("--prefix", required=True, help="the Wine prefix to run it in")
    parser.add_argument("--helper", help="log_append_helper.exe, another program at the log")
    parser.add_argument("--probe", help="window_probe.exe, what other programs do to the windows")
    parser.add_argument("--hook", help="dpi_change_hook.dll, which window_probe runs in the program")
    parser.add_argument("--bank", help="question file to use where any will do")
    parser.add_argument("--work-root", help="where the scenarios' working folders go")
    parser.add_argument("--keep", action="store_true", help="keep working folders of passed scenarios")
    options, rest = parser.parse_known_args()
    OPTIONS.tester = os.path.abspath(options.tester)
    OPTIONS.bank = options.bank
    OPTIONS.work_root = options.work_root
    OPTIONS.keep = options.keep
    WINE_OPTIONS.prefix = os.path.abspath(options.prefix)
    WINE_OPTIONS.helper = options.helper and os.path.abspath(options.helper)
    WINE_OPTIONS.probe = options.probe and os.path.abspath(options.probe)
    WINE_OPTIONS.hook = options.hook and os.path.abspath(options.hook)
    WINE_OPTIONS.wine = next((p for p in ("/usr/lib/wine/wine64", shutil.which("wine64") or "",
                                          shutil.which("wine") or "") if p and os.access(p, os.X_OK)), None)
    WINE_OPTIONS.wineserver = next((p for p in ("/usr/lib/wine/wineserver", shutil.which("wineserver") or "")
                                    if p and os.access(p, os.X_OK)), None)
    signal.signal(signal.SIGTERM, stop_on_signal)
    missing = missing_tools(extra=("wmctrl",))
    if not WINE_OPTIONS.wine or not WINE_OPTIONS.wineserver:
        missing.append("wine64")
    if missing:
        print(f"skipped: missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
        sys.exit(77)
    # The scenarios of this class: the Linux program's, and the Windows program's own.
    program = unittest.main(module=__name__, defaultTest=rest or None, argv=[sys.argv[0], *rest], verbosity=2,
                            exit=False)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    # A scenario that does not hold under Wine reports as skipped, not as passed.
    sys.exit(77 if result.testsRun and len(result.skipped) == result.testsRun else 0)


if __name__ == "__main__":
    main()
