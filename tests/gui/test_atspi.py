#!/usr/bin/python3
"""What a screen reader finds in Tester's real windows: the built program runs
on its own Xvfb display under openbox, in a D-Bus session of its own with the
accessibility bus (at-spi2-core), and the test reads the windows' accessible
tree through AT-SPI (python3-pyatspi), as Orca does.

The program's toolkit puts its tree on the accessibility bus only when the bus
says that it is wanted: org.a11y.Status's ScreenReaderEnabled (which Orca sets
when it starts) or IsEnabled, or QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in the
program's environment. These scenarios set ScreenReaderEnabled before the
program starts, as a student's desktop with Orca running would.

Run one scenario:
    test_atspi.py --tester build/app/Tester AtspiTests.test_start_window
"""

import argparse
import atexit
import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_realwindows  # noqa: E402
from test_realwindows import OPTIONS, TASKS, RealWindowTests, marked_bank, scenario  # noqa: E402
from xsession import missing_tools, stop_process  # noqa: E402

pyatspi = None  # imported once the session bus is ours


def tree(node, depth=0):
    """The accessible tree below `node`, one line per object, for failure messages."""
    lines = ["  " * depth + f"[{node.getRoleName()}] {node.name!r} {node.description!r}"]
    for child in node:
        if child is not None:
            lines += tree(child, depth + 1)
    return lines


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def labelled_by(node):
    return [relation.getTarget(i).name
            for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def start_session_bus(root):
    """A session bus for this process, once (pyatspi stays with the bus it
    first meets); the accessibility bus comes up on it by D-Bus activation
    (at-spi-bus-launcher), its files in a private runtime folder, and
    ScreenReaderEnabled is set on it."""
    global pyatspi
    if pyatspi is not None:
        return
    runtime = tempfile.mkdtemp(prefix="bus-runtime-", dir=root)
    atexit.register(shutil.rmtree, runtime, True)
    os.environ["XDG_RUNTIME_DIR"] = runtime
    os.environ.pop("DISPLAY", None)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    atexit.register(stop_process, bus)
    address = bus.stdout.readline().decode().strip()
    if not address:
        raise RuntimeError("dbus-daemon gave no address")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    from gi.repository import Gio, GLib
    connection = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                         GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
                         None, Gio.DBusCallFlags.NONE, 10000, None)
    connection.close_sync(None)
    import pyatspi as module
    pyatspi = module


class AtspiTests(RealWindowTests):
    def set_up_scenario(self, typeable, screen=None):
        super().set_up_scenario(typeable, screen)
        start_session_bus(os.path.dirname(self.workdir))

    # --- the program's accessible tree ------------------------------------------------------

    def application(self):
        def found():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.tester.pid:
                    return app
            return None
        def listed():
            return [(app.name, app.get_process_id()) for app in pyatspi.Registry.getDesktop(0) if app is not None]
        return self.wait(found, "Tester on the accessibility bus", describe=listed)

    def frame(self, title):
        def found():
            app = self.application()
            app.clearCache()
            return next((child for child in app if child is not None and child.name == title), None)
        return self.wait(found, f"the window {title!r} in the accessible tree")

    def find(self, window, role, name):
        window.clearCache()
        matches = [node for node in descendants(window) if node.getRole() == role and node.name == name]
        self.assertEqual(len(matches), 1, f"one {role} {name!r} in:\n" + "\n".join(tree(window)))
        return matches[0]

    def focused(self, window):
        window.clearCache()
        return next((node for node in descendants(window)
                     if node.getState().contains(pyatspi.STATE_FOCUSED)
                     and node.getRole() != pyatspi.ROLE_FILLER), None)

    def wait_focus(self, window, role, name, description=None):
        """Waits until the focus is on the object of that role and name
        (and description); returns it."""
        def there():
            node = self.focused(window)
            if node is not None and node.getRole() == role and node.name == name \
                    and (description is None or node.description == description):
                return node
            return None

        def last():
            node = self.focused(window)
            return "nothing" if node is None else f"[{node.getRoleName()}] {node.name!r} {node.description!r}"

        return self.wait(there, f"the focus on {role} {name!r} {description or ''}", describe=last)

    # --- scenarios ------------------------------------------------------------------------------

    @scenario("the start window's boxes are named by their labels")
    def test_start_window(self):
        self.launch()
        window = self.frame(test_realwindows.START_TITLE)
        for label in ("Фамилия И.О.", "Номер группы"):
            box = self.find(window, pyatspi.ROLE_TEXT, label)
            self.assertEqual(labelled_by(box), [label])
            self.find(window, pyatspi.ROLE_LABEL, label)
        self.assertEqual(text_of(self.find(window, pyatspi.ROLE_TEXT, "Фамилия И.О.")), "Тестов Т.Т.")
        for button in ("Начать тестирование", "ВЫХОД"):
            self.find(window, pyatspi.ROLE_PUSH_BUTTON, button)

    @scenario("with a screen reader the focus takes each new task's question, then ЗАВЕРШИТЬ")
    def test_test_window_and_saves(self):
        start = self.launch(bank=marked_bank())
        self.start_test(start)
        window = self.frame(test_realwindows.TEST_TITLE)

        # The window opens on the question, which tells its task.
        question = self.wait_focus(window, pyatspi.ROLE_TEXT, "Вопрос", "Задание 1 из 34")
        self.assertTrue(text_of(question).startswith("Вопрос номер "), text_of(question))
        self.find(window, pyatspi.ROLE_LABEL, "Задание 1 из 34")
        group = self.find(window, pyatspi.ROLE_PANEL, "Выбор ответа")
        radios = [node for node in descendants(group) if node.getRole() == pyatspi.ROLE_RADIO_BUTTON]
        self.assertEqual(len(radios), 4, "\n".join(tree(group)))

        def check_answers():
            window.clearCache()
            for option, radio in enumerate(radios, start=1):
                box = self.find(window, pyatspi.ROLE_TEXT, f"Ответ {option}")
                answer = text_of(box)
                self.assertEqual(box.description, answer)
                self.assertEqual(radio.name, f"Ответ {option}: {answer}" if answer else f"Ответ {option}")
            return [text_of(self.find(window, pyatspi.ROLE_TEXT, f"Ответ {k}")) for k in range(1, 5)]

        answers = check_answers()
        self.assertTrue(any(a.startswith("Правильный ответ на вопрос") for a in answers), answers)

        # A save by keys: Tab to "Сохранить", Space. The focus comes back to
        # the question of the next task, and the names follow the new answers.
        for task in range(2, TASKS + 1):
            self.session.key("Tab")
            self.wait_focus(window, pyatspi.ROLE_PUSH_BUTTON, "Сохранить")
            self.session.key("space")
            question = self.wait_focus(window, pyatspi.ROLE_TEXT, "Вопрос", f"Задание {task} из 34")
            if task in (2, TASKS):
                self.assertTrue(text_of(question).startswith("Вопрос номер "), text_of(question))
                self.find(window, pyatspi.ROLE_LABEL, f"Задание {task} из 34")
                check_answers()

        # The last save: the end state, told by "ЗАВЕРШИТЬ", which takes the focus.
        self.session.key("Tab")
        self.wait_focus(window, pyatspi.ROLE_PUSH_BUTTON, "Сохранить")
        self.session.key("space")
        self.wait_focus(window, pyatspi.ROLE_PUSH_BUTTON, "ЗАВЕРШИТЬ", "Все 34 задания сохранены")
        self.find(window, pyatspi.ROLE_LABEL, "Все 34 задания сохранены")
        self.assertEqual(check_answers(), ["", "", "", ""])


def load_tests(loader, tests, pattern):
    """Only this file's scenarios: the real-window ones run from their own file."""
    return loader.loadTestsFromNames(
        [f"AtspiTests.{name}" for name in vars(AtspiTests) if name.startswith("test_")],
        sys.modules[__name__])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tester", required=True, help="the built Tester executable")
    parser.add_argument("--work-root", help="where the scenarios' working folders go")
    parser.add_argument("--keep", action="store_true", help="keep working folders of passed scenarios")
    options, rest = parser.parse_known_args()
    OPTIONS.__dict__.update(vars(options))
    OPTIONS.tester = os.path.abspath(OPTIONS.tester)
    if not os.access(OPTIONS.tester, os.X_OK):
        sys.exit(f"not an executable: {OPTIONS.tester}")
    signal.signal(signal.SIGTERM, test_realwindows.stop_on_signal)
    missing = missing_tools(extra=("dbus-daemon",))
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("python3-pyatspi")
    if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
        missing.append("at-spi2-core")
    if missing:
        print(f"skipped: missing {', '.join(missing)} (scripts/install-deps.sh installs them)")
        sys.exit(77)
    unittest.main(module=__name__, argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
