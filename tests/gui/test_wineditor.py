#!/usr/bin/python3
"""The Windows question editor (tester-editor.exe) under Wine, on its own Xvfb
display under openbox, driven by keys as the Linux editor's scenarios drive
that one (test_editorwindows.py), and the banks it saves read back by
tester-bank.exe print. The boxes' texts come from Wine's trace of message
boxes. Wine's keyboard takes no Unicode keysyms: what is typed is Latin, and
a character without a Windows-1251 byte comes in a file. Wine's
interface language follows the host's locales: the texts are checked in
English.

    test_wineditor.py --editor build-win/tools/tester-editor.exe --bank-tool build-win/tools/tester-bank.exe \\
        --bank data/rainbow.bmp --prefix build-win/wineprefix WineEditorTests.test_a_change_saved
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_editorwindows  # noqa: E402
import test_realwindows  # noqa: E402
import xsession  # noqa: E402
from test_editorwindows import EditorWindowTests  # noqa: E402
from test_realwindows import scenario  # noqa: E402
from test_winewindows import BOX_LINE, wine_text  # noqa: E402

OPTIONS = test_realwindows.OPTIONS
NEW_ANSWER = "Pyat sputnikov"
# Wine's interface language follows the host's locales, which have no
# Russian here: the editor speaks English.
TITLE = "Question editor"  # its boxes'; its window adds the file's name
test_editorwindows.TITLE = TITLE


class WineEditorTests(EditorWindowTests):
    def stop_wine(self):
        subprocess.run([OPTIONS.wineserver, "-k"], env=dict(os.environ, WINEPREFIX=OPTIONS.prefix),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wine_env(self, **extra):
        return self.session.env(**{"WINEPREFIX": OPTIONS.prefix, "WINEDEBUG": "-all,trace+msgbox",
                                   "LANG": "C.UTF-8", **extra})

    def open_editor(self, path, user=None, title=None):
        # A server started elsewhere has no display: one for this display.
        self.stop_wine()
        self.addCleanup(self.stop_wine)
        self.stderr_path = os.path.join(self.workdir, "session", "editor-stderr.log")
        with open(self.stderr_path, "wb") as err:
            # The file by its name in the folder the editor starts in, as a
            # shortcut gives it: Wine takes a Unix path for one on drive C:.
            self.tester = subprocess.Popen([OPTIONS.wine, OPTIONS.editor, os.path.basename(path)],
                                           cwd=os.path.dirname(path),
                                           stdin=subprocess.DEVNULL, stdout=err, stderr=err, env=self.wine_env())
        window = self.titled(title or f"{os.path.basename(path)} — {TITLE}", "the editor's window")
        self.wait_program_active(window, "the editor's window to take the focus")
        return window

    def wait_program_active(self, window, what):
        # Wine 8 does not ask the window manager for the focus (see test_winewindows.py).
        self.session.activate(window)
        self.wait_active(window, what)

    def program_windows(self, title):
        # Wine maps the editor's task-bar entry as a window of one pixel.
        return [w for w in super().program_windows(title) if self.session.wininfo(w).get("width", 0) > 1]

    def titled(self, title, what):
        def found():
            if self.tester.poll() is not None:
                raise AssertionError(f"the editor exited with status {self.tester.returncode} waiting for {what}")
            windows = self.program_windows(title)
            return windows[0] if len(windows) == 1 else None
        return self.wait(found, what)

    def print_bank(self, path):
        result = subprocess.run([OPTIONS.wine, OPTIONS.bank_tool, "print", os.path.basename(path)],
                                cwd=os.path.dirname(path), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=self.wine_env(WINEDEBUG="-all", LANG="C.UTF-8"),
                                check=True, timeout=120)
        return result.stdout.decode("utf-8").replace("\r\n", "\n").split("\n")[:-1]

    def box_texts(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as log:
            return [wine_text(text) for text in BOX_LINE.findall(log.read())]

    def refusal(self, what, says=None):
        super().refusal(what)
        if says is not None:
            said = self.box_texts()  # each launch has a log of its own
            self.assertTrue(said and says in said[-1], f"{what}: {said!r} says nothing of {says!r}")

    def write_source(self, name, lines):
        folder = os.path.join(self.workdir, "lab")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        return path

    def shipped_source(self):
        with open(os.path.join(os.path.dirname(OPTIONS.bank), "questions.txt"), encoding="utf-8") as f:
            return f.read().split("\n")[:170]

    # --- scenarios -----------------------------------------------------------------------------

    @scenario("question 5's right answer changed by keys and saved: only that line differs")
    def test_a_change_saved(self):
        bank = self.put_bank()
        before = self.print_bank(bank)
        window = self.open_editor(bank)
        # From question 1 in the list: four down, Tab to the question and Tab
        # to its right answer, whose text Tab selects, as in a dialog.
        self.session.key("Down", "Down", "Down", "Down", "Tab", "Tab")
        self.type_into(NEW_ANSWER)
        self.wait_title(window, f"rainbow.bmp* — {TITLE}", "the title to mark the change")
        self.session.key("ctrl+s")
        self.wait_title(window, f"rainbow.bmp — {TITLE}", "the title to show the bank saved")
        after = self.print_bank(bank)
        changed = [i + 1 for i, (a, b) in enumerate(zip(before, after)) if a != b]
        self.assertEqual(len(after), 170)
        self.assertEqual(changed, [22], "the lines that differ from the old bank")
        self.assertEqual(after[21], NEW_ANSWER)
        self.assertEqual(self.print_bank(bank + ".bak"), before, "the old bank kept beside it")

    def test_b_undo_restores(self):
        # The Linux editor's scenario as it is: the keys are the same here.
        super().test_b_undo_restores()

    @scenario("a file the program would not read as written: saving refused with the reason, nothing written")
    def test_c_save_refused(self):
        shipped = self.shipped_source()
        no_byte = list(shipped)
        no_byte[0] += " ✓"  # a character that has no Windows-1251 byte
        cases = [
            ("a character without a Windows-1251 byte", no_byte, "Questions to mend: 1."),
            # (Wine 10's edit control, shaping Tahoma's "длинного" in some
            # lines, reads past its glyphs and the program crashes; Windows's
            # own shaping does not.)
            ("a bank over the text window's 8,600 bytes",
             [f"Вопрос номер {i + 1}: " + "очень длинный текст " * 4 for i in range(170)], "8600-byte text window"),
        ]
        for what, lines, says in cases:
            with self.subTest(what):
                source = self.write_source("questions.txt", lines)
                folder = os.path.dirname(source)
                # Read from a text, it is no bank until saved as one.
                window = self.open_editor(source, title=f"questions.txt* — {TITLE}")
                self.session.key("ctrl+s")
                self.refusal(f"the box that says why ({what})", says)
                self.assertEqual(sorted(os.listdir(folder)), ["questions.txt"], "nothing written")
                self.assertIn("questions.txt*", self.title(window))
                self.stop_programs()
                self.stop_wine()
                shutil.rmtree(folder)

    @scenario("a read-only bank: the message names the teachers' group, and the edits are kept")
    def test_e_read_only_refused(self):
        # In a short folder: Wine's trace keeps a box's first 200 or so
        # characters, and the box names the bank's path before the group.
        self.reachable = tempfile.mkdtemp(prefix="ro-", dir="/tmp")
        self.addCleanup(shutil.rmtree, self.reachable, True)
        bank = self.put_bank()
        os.chmod(bank, 0o444)
        self.addCleanup(os.chmod, bank, 0o644)
        with open(bank, "rb") as file:
            original = file.read()
        window = self.open_editor(bank)
        self.session.key("Tab", "Tab")
        self.type_into(NEW_ANSWER)
        self.session.key("ctrl+s")
        # (Wine's trace keeps a box's first 200 or so characters: the
        # command that lets a teacher in, after them, is not seen here.)
        self.refusal("the box that says the bank cannot be replaced", "the members of the group «Преподаватели")
        self.assertEqual(self.title(window), f"rainbow.bmp* — {TITLE}", "the edit is still there, unsaved")
        with open(bank, "rb") as file:
            self.assertEqual(file.read(), original)
        self.assertFalse(os.path.exists(bank + ".bak"))

    @scenario("Alt+F4 with unsaved changes asks; Cancel keeps the window and the edit")
    def test_f_close_asks(self):
        window = self.open_editor(self.put_bank())
        self.session.key("Tab")
        self.type_into("x")
        self.wait_title(window, f"rainbow.bmp* — {TITLE}", "the title to mark the change")
        self.session.key("alt+F4")
        box = self.titled(TITLE, "the question about unsaved changes")
        self.wait_program_active(box, "the question to take the focus")
        self.session.key("Escape")
        self.wait(lambda: not self.program_windows(TITLE), "the question to close")
        self.assertEqual(self.title(window), f"rainbow.bmp* — {TITLE}")
        self.assertIsNone(self.tester.poll(), "the editor still runs")

    @scenario("at 96 and 144 dpi the window is laid out at that scale and fits the screen", screen="1600x1200x24")
    def test_g_dpi(self):
        self.addCleanup(self.set_dpi, 96)
        sizes = {}
        for dpi in (96, 144):
            self.set_dpi(dpi)
            window = self.open_editor(self.put_bank())
            image = self.settled_capture(window, f"the window at {dpi} dpi")
            shutil.copy(self.last_capture, os.path.join(self.workdir, f"editor-{dpi}.png"))
            x, y, width, height = self.session.frame_geometry(window)
            self.assertTrue(x >= 0 and y >= 0 and x + width <= 1600 and y + height <= 1200,
                            f"the window at {dpi} dpi: frame {x, y, width, height}")
            sizes[dpi] = (image.width, image.height)
            self.assert_nothing_cut(dpi)
            self.stop_programs()
            self.stop_wine()
        # The layout scales with the resolution, the menu and the frame aside.
        self.assertAlmostEqual(sizes[144][0] / sizes[96][0], 1.5, delta=0.03)

    def assert_nothing_cut(self, dpi):
        """Every control stands inside the window's client area and clear of
        the others, and every label's and button's text fits its control, as
        the window laid them out at this resolution (window_probe layout)."""
        probe = subprocess.run([OPTIONS.wine, OPTIONS.probe, "layout", "TesterQuestionEditor"], cwd=self.workdir,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               env=self.wine_env(WINEDEBUG="-all"), timeout=60)
        self.assertEqual(probe.returncode, 0, probe.stdout + probe.stderr)
        lines = probe.stdout.split("\n")
        _, width, height = lines[0].split()
        controls = []
        for line in lines[1:]:
            if line.strip():
                kind, *numbers = line.split()
                controls.append((kind, *map(int, numbers)))
        self.assertGreater(len(controls), 20, f"at {dpi} dpi: {probe.stdout}")
        for kind, x0, y0, x1, y1, text_width, _ in controls:
            where = f"at {dpi} dpi: a {kind} at {(x0, y0, x1, y1)}"
            self.assertTrue(0 <= x0 < x1 <= int(width) and 0 <= y0 < y1 <= int(height),
                            f"{where} leaves the client area {width}x{height}")
            if kind in ("Static", "Button"):
                self.assertLess(text_width, x1 - x0, f"{where}: its text, {text_width} px wide, is cut")
        # The spin box's arrows sit on its edge, as Windows puts them.
        placed = [c for c in controls if c[0] != "msctls_updown32"]
        for i, a in enumerate(placed):
            for b in placed[i + 1:]:
                self.assertFalse(a[1] < b[3] and b[1] < a[3] and a[2] < b[4] and b[2] < a[4],
                                 f"at {dpi} dpi: a {a[0]} at {a[1:5]} and a {b[0]} at {b[1:5]} overlap")

    def settled_capture(self, window, what):
        self.last_capture = os.path.join(self.workdir, "session", "capture.png")

        def settled():
            first = self.session.capture(window)
            second = self.session.capture(window)
            return second if first.pixels == second.pixels else None
        image = self.wait(settled, what)
        self.session.run(["import", "-window", str(window), self.last_capture], check=False)
        return image

    def set_dpi(self, dpi):
        """The prefix's resolution (LogPixels), which a program reads as it starts."""
        self.stop_wine()
        env = dict(os.environ, WINEPREFIX=OPTIONS.prefix, WINEDEBUG="-all")
        subprocess.run([OPTIONS.wineserver, "-w"], env=env, check=True)
        subprocess.run([OPTIONS.wine, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                        "REG_DWORD", "/d", str(dpi), "/f"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        subprocess.run([OPTIONS.wineserver, "-w"], env=env, check=True)




def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--editor", required=True, help="the built tester-editor.exe")
    parser.add_argument("--bank-tool", required=True, help="the built tester-bank.exe")
    parser.add_argument("--bank", required=True, help="the shipped bank")
    parser.add_argument("--prefix", required=True, help="the Wine prefix")
    parser.add_argument("--probe", required=True, help="window_probe.exe, which reads the window's layout")
    parser.add_argument("--work-root", help="where the scenarios' working folders go")
    parser.add_argument("--display", type=int, help="the X display number to use (else one of :20 to :49)")
    parser.add_argument("--keep", action="store_true", help="keep working folders of passed scenarios")
    options, rest = parser.parse_known_args()
    OPTIONS.__dict__.update(vars(options))
    OPTIONS.tester = OPTIONS.editor = os.path.abspath(OPTIONS.editor)
    OPTIONS.bank_tool = os.path.abspath(OPTIONS.bank_tool)
    OPTIONS.bank = os.path.abspath(OPTIONS.bank)
    OPTIONS.prefix = os.path.abspath(OPTIONS.prefix)
    OPTIONS.probe = os.path.abspath(OPTIONS.probe)
    OPTIONS.wine = next((p for p in ("/usr/lib/wine/wine64", shutil.which("wine64") or "")
                         if p and os.access(p, os.X_OK)), None)
    OPTIONS.wineserver = next((p for p in ("/usr/lib/wine/wineserver", shutil.which("wineserver") or "")
                               if p and os.access(p, os.X_OK)), None)
    if options.display is not None:
        xsession.DISPLAY_NUMBERS = range(options.display, options.display + 1)
    signal.signal(signal.SIGTERM, test_realwindows.stop_on_signal)
    missing = xsession.missing_tools() + ([] if OPTIONS.wine else ["wine64"])
    if missing:
        print(f"skipped: missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
        sys.exit(77)
    unittest.main(module=__name__, argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
