#!/usr/bin/python3
"""The question editor's real window: the built tester-editor on its own Xvfb
display under openbox, driven by keys with xdotool, as a teacher would, and
the bank it saves read back by tester-bank.

Run one scenario:
    test_editorwindows.py --editor build/tools/tester-editor --bank-tool build/tools/tester-bank \\
        --bank data/rainbow.bmp EditorWindowTests.test_a_change_saved
"""

import argparse
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_atspi  # noqa: E402
import test_realwindows  # noqa: E402
from test_realwindows import RealWindowTests, scenario  # noqa: E402
from xsession import missing_tools  # noqa: E402

OPTIONS = test_realwindows.OPTIONS
TITLE = "Редактор вопросов"  # the editor's message boxes; its window adds the file's name
NEW_ANSWER = "Пять спутников"
NO_BYTE = "✓"  # a character that has no Windows-1251 byte


class EditorWindowTests(RealWindowTests):
    # --- the editor ----------------------------------------------------------------------------

    def bank_path(self):
        return os.path.join(getattr(self, "reachable", self.workdir), "lab", "rainbow.bmp")

    def put_bank(self, data=None):
        folder = os.path.dirname(self.bank_path())
        os.makedirs(folder, exist_ok=True)
        if data is None:
            shutil.copyfile(OPTIONS.bank, self.bank_path())
        else:
            with open(self.bank_path(), "wb") as out:
                out.write(data)
        return self.bank_path()

    def open_editor(self, path, user=None, title=None):
        """Starts the editor on `path`; returns its main window once it has the focus."""
        runtime = os.path.join(self.workdir, "session", "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = self.session.env(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime, LANG="ru_RU.UTF-8",
                               HOME=os.path.join(getattr(self, "reachable", self.workdir), "home"))
        os.makedirs(env["HOME"], exist_ok=True)
        argv = [OPTIONS.editor, path]
        if user is not None:
            # The teacher's own account: no runtime folder of root's, a home of their own.
            shutil.chown(env["HOME"], user)
            env.pop("XDG_RUNTIME_DIR")
            account = pwd.getpwnam(user)
            argv = ["setpriv", f"--reuid={account.pw_uid}", f"--regid={account.pw_gid}", "--init-groups", "--"] + argv
        self.stderr_path = os.path.join(self.workdir, "session", "editor-stderr.log")
        with open(self.stderr_path, "wb") as err:
            self.tester = subprocess.Popen(argv, cwd="/", stdin=subprocess.DEVNULL, stdout=err, stderr=err, env=env)
        window = self.titled(title or f"{os.path.basename(path)} — {TITLE}", "the editor's window")
        self.wait(lambda: self.session.active_window() == window, "the editor's window to take the focus")
        return window

    def title(self, window):
        """The window's title as window managers read it (_NET_WM_NAME, UTF-8).
        The editor's title has an em dash, which no charset of WM_NAME's
        compound text holds; xdotool reads WM_NAME."""
        out = subprocess.run(["xprop", "-notype", "-id", str(window), "_NET_WM_NAME"],
                             env=self.session.env(LC_ALL="C.UTF-8"), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout.decode("utf-8", errors="replace")
        _, _, value = out.partition(" = ")
        return value.strip().removeprefix('"').removesuffix('"')

    def titled(self, title, what):
        """The editor's one visible window with this title."""
        def found():
            if self.tester.poll() is not None:
                raise AssertionError(f"the editor exited with status {self.tester.returncode} while waiting "
                                     f"for {what}")
            windows = [w for w in self.session.search(".", pid=self.tester.pid) if self.title(w) == title]
            return windows[0] if len(windows) == 1 else None
        return self.wait(found, what)

    def program_windows(self, title):
        return [w for w in self.session.search(".", pid=self.tester.pid) if self.title(w) == title]

    def wait_title(self, window, expected, what):
        self.wait(lambda: self.title(window) == expected, what, describe=lambda: self.title(window))

    def print_bank(self, path):
        result = subprocess.run([OPTIONS.bank_tool, "print", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}, check=True)
        return result.stdout.decode("utf-8").split("\n")[:-1]

    def refusal(self, what):
        """The editor's message box; closed with Enter."""
        box = self.titled(TITLE, what)
        self.wait_program_active(box, f"{what} to take the focus")
        self.session.key("Return")
        self.wait(lambda: not self.program_windows(TITLE), f"{what} to close")

    def type_into(self, text):
        self.session.xdotool("type", "--delay", "30", text)

    # --- scenarios -----------------------------------------------------------------------------

    @scenario("question 5's right answer changed by keys and saved: only that line differs",
              typeable=NEW_ANSWER)
    def test_a_change_saved(self):
        bank = self.put_bank()
        before = self.print_bank(bank)
        window = self.open_editor(bank)
        # The list has the focus on question 1: four down, then Tab to the
        # question and Tab to its right answer.
        self.session.key("Down", "Down", "Down", "Down", "Tab", "Tab", "ctrl+a")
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

    @scenario("edits and a move undone: the bank saved again is the old one byte for byte")
    def test_b_undo_restores(self):
        bank = self.put_bank()
        with open(bank, "rb") as file:
            original = file.read()
        window = self.open_editor(bank)
        self.session.key("Down", "Down", "Tab")
        self.type_into(" and more")
        self.session.key("shift+Tab", "alt+Down", "alt+Down")
        self.wait_title(window, f"rainbow.bmp* — {TITLE}", "the title to mark the changes")
        self.session.key("ctrl+z", "ctrl+z", "ctrl+z")
        self.wait_title(window, f"rainbow.bmp — {TITLE}", "the title to show nothing changed")
        self.session.key("ctrl+s")
        self.wait(lambda: os.path.exists(bank + ".bak"), "the bank to be saved")
        with open(bank, "rb") as file:
            self.assertEqual(file.read(), original)

    @scenario("a character without a Windows-1251 byte: saving refused, the edit kept", typeable=NO_BYTE)
    def test_c_character_refused(self):
        bank = self.put_bank()
        with open(bank, "rb") as file:
            original = file.read()
        window = self.open_editor(bank)
        self.session.key("Tab", "Tab", "End")
        self.type_into(NO_BYTE)
        self.wait_title(window, f"rainbow.bmp* — {TITLE}", "the title to mark the change")
        self.session.key("ctrl+s")
        self.refusal("the box that says why the bank is not saved")
        self.assertEqual(self.title(window), f"rainbow.bmp* — {TITLE}", "the edit is still there, unsaved")
        with open(bank, "rb") as file:
            self.assertEqual(file.read(), original)
        self.assertFalse(os.path.exists(bank + ".bak"))

    @scenario("a bank over the text window's 8,600 bytes: saving refused before a file is asked for")
    def test_d_over_long_refused(self):
        folder = os.path.join(self.workdir, "lab")
        os.makedirs(folder)
        source = os.path.join(folder, "questions.txt")
        with open(source, "w", encoding="utf-8") as out:
            for i in range(170):
                out.write(f"Строка {i + 1:3} " + "длинного текста " * 4 + "\n")
        # Read from a text, it is no bank until saved as one.
        window = self.open_editor(source, title=f"questions.txt* — {TITLE}")
        self.session.key("ctrl+s")
        self.refusal("the box that says the bank is too long")
        self.assertEqual(sorted(os.listdir(folder)), ["questions.txt"], "nothing written")
        self.assertIn("questions.txt", self.title(window))

    @scenario("a bank the teacher may not replace: its message, and the edits kept", typeable=NEW_ANSWER)
    def test_e_read_only_refused(self):
        user = None
        if os.geteuid() == 0:
            # Root may write anywhere: a teacher who may not is another
            # account, with the lab's folder and a copy of the editor where
            # it can reach them (the build tree may be in root's home).
            user = "nobody"
            pwd.getpwnam(user)
            self.reachable = tempfile.mkdtemp(prefix="editor-lab-", dir="/tmp")
            os.chmod(self.reachable, 0o755)
            self.addCleanup(shutil.rmtree, self.reachable, True)
            copy = os.path.join(self.reachable, "tester-editor")
            shutil.copy2(OPTIONS.editor, copy)
            OPTIONS.editor = copy
            self.addCleanup(setattr, OPTIONS, "editor", OPTIONS.tester)
        bank = self.put_bank()
        folder = os.path.dirname(bank)
        os.chmod(bank, 0o444)
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        with open(bank, "rb") as file:
            original = file.read()
        window = self.open_editor(bank, user=user)
        self.session.key("Tab", "Tab", "ctrl+a")
        self.type_into(NEW_ANSWER)
        self.session.key("ctrl+s")
        self.refusal("the box that says the bank cannot be replaced")
        self.assertEqual(self.title(window), f"rainbow.bmp* — {TITLE}", "the edit is still there, unsaved")
        with open(bank, "rb") as file:
            self.assertEqual(file.read(), original)


class EditorAtspiTests(test_atspi.AtspiTests, EditorWindowTests):
    """The editor as a screen reader finds it (AT-SPI, as Orca reads it)."""

    def named(self, window, name):
        window.clearCache()
        found = [node for node in test_atspi.descendants(window) if node.name == name]
        self.assertTrue(found, f"nothing named {name!r} in:\n" + "\n".join(test_atspi.tree(window)))
        return found[0]

    @scenario("every control has the name it shows, and Tab runs in the window's order")
    def test_names_and_tab_order(self):
        pyatspi = test_atspi.pyatspi
        self.open_editor(self.put_bank())
        window = self.frame(f"rainbow.bmp — {TITLE}")
        fields = ["Вопрос", "Верный ответ", "Другой ответ 1", "Другой ответ 2", "Другой ответ 3"]
        for name in ["Вопросы", *fields, "Размер банка", "Замечания", "Как увидит ученик", "Верный ответ в окне"]:
            self.named(window, name)
        self.assertTrue(self.named(window, "Размер банка").description.startswith("Занято "))
        self.assertEqual(test_atspi.text_of(self.find(window, pyatspi.ROLE_TEXT, "Верный ответ")), "Четыре")

        def focus_name():
            # The control with the focus; the list's current item keeps a
            # focused state of its own, which is not the control's.
            window.clearCache()
            names = [node.name for node in test_atspi.descendants(window)
                     if node.getState().contains(pyatspi.STATE_FOCUSED)
                     and node.getRole() not in (pyatspi.ROLE_FILLER, pyatspi.ROLE_LIST_ITEM,
                                                pyatspi.ROLE_TABLE_CELL)]
            return names[0] if names else None

        # The window opens with question 1 chosen and the focus in the list;
        # "Выше" is off at question 1, so Tab passes it by.
        self.wait(lambda: focus_name() == "Вопросы" or None, "the focus in the list", describe=focus_name)
        for name in [*fields, "Замечания", "Верный ответ в окне", "Ниже", "Сохранить"]:
            self.session.key("Tab")
            self.wait(lambda: focus_name() == name or None, f"Tab to {name!r}", describe=focus_name)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--editor", required=True, help="the built tester-editor")
    parser.add_argument("--bank-tool", required=True, help="the built tester-bank")
    parser.add_argument("--bank", required=True, help="the shipped bank")
    parser.add_argument("--work-root", help="where the scenarios' working folders go")
    parser.add_argument("--keep", action="store_true", help="keep working folders of passed scenarios")
    options, rest = parser.parse_known_args()
    OPTIONS.__dict__.update(vars(options))
    OPTIONS.tester = OPTIONS.editor = os.path.abspath(OPTIONS.editor)
    OPTIONS.bank_tool = os.path.abspath(OPTIONS.bank_tool)
    signal.signal(signal.SIGTERM, test_realwindows.stop_on_signal)
    missing = missing_tools()
    if missing:
        print(f"skipped: missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
        sys.exit(77)
    unittest.main(module=__name__, argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
