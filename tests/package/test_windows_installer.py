#!/usr/bin/python3
"""The Windows installers under Wine, silent, as a lab's administrator runs
them from cmd:

    test_windows_installer.py SETUP.exe PACKAGE.msi|none COMMAND_STUB.exe WINEPREFIX EDITION.zip|none
        [--display N] [TEST...]

setup.exe installs into the prefix with a working folder of its own; the
Start menu shortcut (its target and its working folder) and the uninstall
entry are read back; the bank and the log are changed and it installs again
(both stay as they were), then uninstalls (the program and the shortcut go,
the working folder and its results stay). /WORKDIR= is given as cmd passes
it, quoted or not, and a folder that cannot be made fails the install. The
MSI package does the same through msiexec. The zip holds the same program
and tools in one folder.

The teacher's Start-menu entries are run as installed, on a display of their
own (Xvfb and openbox, as the real-window tests have it): each entry's
program, verb and working folder read from its shortcut, its boxes found by
their titles and answered with the keyboard, the start of each box's text
taken from Wine's trace of message boxes, the question editor's window found
by the file it opened. The editor of the zip is run there too.

Wine keeps no rights and no groups, so icacls.exe and net.exe in the prefix
are replaced by a stub for the run (and put back after it) that writes down
each command line: the lab's rights are checked as the commands the
installers run.
"""

import glob
import os
import time
import zipfile
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import xsession  # noqa: E402
from xsession import XSession, missing_tools, stop_process, wait_until  # noqa: E402

SETUP = MSI = STUB = PREFIX = WINE = ZIP = None
SHORTCUT = "ProgramData/Microsoft/Windows/Start Menu/Programs/Тестирование по ТИС.lnk"
PER_USER_SHORTCUT = "users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Тестирование по ТИС.lnk"


def shortcut_strings(path):
    """Target path (from the link's LinkInfo) and working folder of a .lnk file."""
    target, strings = shortcut_fields(path)
    return target, strings.get("workdir")


def shortcut_fields(path):
    """Target path of a .lnk file and its strings: name, relative, workdir, arguments, icon."""
    with open(path, "rb") as link:
        data = link.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = None
    if flags & 0x02:  # HasLinkInfo
        size, header = struct.unpack_from("<II", data, pos)
        local_base = struct.unpack_from("<I", data, pos + 16)[0]
        if local_base:
            end = data.index(b"\0", pos + local_base)
            target = data[pos + local_base:end].decode("mbcs" if os.name == "nt" else "cp1252")
        if header >= 0x24:  # a Unicode local base path as well
            unicode_base = struct.unpack_from("<I", data, pos + 28)[0]
            if unicode_base:
                raw = data[pos + unicode_base:]
                target = raw[:raw.index(b"\0\0\0") + 1].decode("utf-16-le").rstrip("\0")
        pos += size
    strings = {}
    unicode = bool(flags & 0x80)
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "workdir"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            width = 2 if unicode else 1
            # Wine counts the terminating NUL in; Windows does not.
            strings[name] = data[pos:pos + count * width].decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            pos += count * width
    return target, strings


MENU = "ProgramData/Microsoft/Windows/Start Menu/Programs"
RESULTS_ENTRY, IMPORT_ENTRY, CHECK_ENTRY, EDITOR_ENTRY = (
    "Результаты тестирования (Excel)", "Загрузить вопросы…", "Проверить папку класса", "Редактор вопросов")
PROGRAM = r"C:\Program Files\Tester"
BOX_LINE = re.compile(r'trace:msgbox:MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"')

TEACHERS = "Преподаватели тестирования"
# Beside the program in every edition (and tester-results.exe where the build has it).
TEACHER_TOOLS = ("tester-bank.exe", "tester-teacher.exe", "tester-editor.exe")
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


def lab_rights(workdir):
    """The commands that give a working folder the lab's rights, as the stub writes them down."""
    return [
        f'net localgroup "{TEACHERS}" /add /comment:"Читают результаты и заменяют файл вопросов программы Tester"',
        f'icacls "{workdir}" /reset /T /Q',
        f'icacls "{workdir}" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F '
        f'"{TEACHERS}":(OI)(CI)F *S-1-5-32-545:(RX) /Q',
        f'icacls "{workdir}\\rainbow.bmp" /grant:r *S-1-5-32-545:(R) /Q',
        f'icacls "{workdir}\\temp.txt" /grant:r *S-1-5-32-545:(AD,RA,S) /Q',
    ]


def open_rights(workdir):
    """Without the lab's rights: every user may change the folder's files."""
    return [f'icacls "{workdir}" /grant *S-1-5-32-545:(OI)(CI)M /T /Q']


class Prefix:
    """Runs command lines in the Wine prefix as cmd runs them, with the stub in place of icacls and net."""

    def __init__(self):
        self.scratch = tempfile.mkdtemp(dir=os.path.join(PREFIX, "drive_c"), prefix="tester-installer-")
        self.log = os.path.join(self.scratch, "commands.log")

    def drive_c(self, path):
        return os.path.join(PREFIX, "drive_c", path)

    def run(self, line, fail=""):
        """Exit status of LINE in cmd; the stub fails a command that holds FAIL."""
        with open(os.path.join(self.scratch, "run.bat"), "w", encoding="cp866", newline="\r\n") as bat:
            bat.write(f"@{line}\n@exit /b %errorlevel%\n")
        env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEDLLOVERRIDES="icacls.exe,net.exe=n",
                   TESTER_COMMAND_LOG=self.windows(self.log), TESTER_COMMAND_FAIL=fail)
        env.pop("DISPLAY", None)
        return subprocess.run([WINE, "cmd", "/c", self.windows(os.path.join(self.scratch, "run.bat"))], env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=120).returncode

    @staticmethod
    def windows(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def commands(self):
        """The command lines the stub saw since the last call: program name and arguments,
        a folder as FOLDER rather than FOLDER\\. (the MSI's way of quoting it), without
        setup.exe's question whether the teachers' group is there."""
        try:
            with open(self.log, encoding="utf-8") as log:
                lines = log.read().splitlines()
        except FileNotFoundError:
            lines = []
        if os.path.exists(self.log):
            os.remove(self.log)
        seen = []
        for line in lines:
            match = re.match(r'^"?[A-Za-z]:\\windows\\system32\\(\w+)\.exe"? (.*)$', line)
            program, args = (match.group(1), match.group(2)) if match else ("?", line)
            if program == "net" and "/add" not in args:
                continue
            seen.append(f"{program} {args}".replace('\\."', '"'))
        return seen

    def registry(self, key):
        """The values of a registry key, as reg prints them (ASCII ones are what is compared)."""
        env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
        env.pop("DISPLAY", None)
        out = subprocess.run([WINE, "reg", "query", key], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60).stdout
        values = {}
        for line in out.decode("utf-8", "replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2] if len(parts) == 3 else ""
        return values

    def cleanup(self):
        shutil.rmtree(self.scratch, ignore_errors=True)


class InstallerTests(unittest.TestCase):

    def setUp(self):
        self.prefix = Prefix()
        self.addCleanup(self.prefix.cleanup)

    def drive_c(self, path):
        return self.prefix.drive_c(path)

    def shortcut(self):
        """The Start menu shortcut: the one for all users, as on Windows; Wine 8's msi puts a
        per-machine package's shortcut in the menu of the user who installs it (its
        ProgramMenuFolder does not follow ALLUSERS)."""
        found = [self.drive_c(SHORTCUT)] + glob.glob(self.drive_c(PER_USER_SHORTCUT))
        found = [path for path in found if os.path.exists(path)]
        self.assertEqual(len(found), 1, "one shortcut")
        return found[0]

    def teacher_entries(self):
        """The teacher's Start-menu entries found (for all users, or the installing user's under
        Wine's msi): each entry's program, arguments and working folder."""
        found = {}
        for menu in [self.drive_c(MENU)] + glob.glob(self.drive_c(os.path.dirname(PER_USER_SHORTCUT))):
            for name in (RESULTS_ENTRY, IMPORT_ENTRY, CHECK_ENTRY, EDITOR_ENTRY):
                path = os.path.join(menu, name + ".lnk")
                if os.path.exists(path):
                    target, strings = shortcut_fields(path)
                    found[name] = (target, strings.get("arguments", ""), strings.get("workdir", "").rstrip("\\"))
        return found

    def assertTeacherTools(self, workdir):
        """The tools beside the program and their entries, started in the working folder: one for
        each of tester-teacher's verbs (the results' with tester-results.exe only) and the
        question editor's, which opens the folder's bank or a file dropped on it."""
        program = self.drive_c("Program Files/Tester")
        for tool in TEACHER_TOOLS:
            self.assertTrue(os.path.isfile(os.path.join(program, tool)), f"{tool} in Program Files")
        teacher = PROGRAM + r"\tester-teacher.exe"
        expected = {IMPORT_ENTRY: (teacher, "/import", workdir), CHECK_ENTRY: (teacher, "/check", workdir),
                    EDITOR_ENTRY: (PROGRAM + r"\tester-editor.exe", "", workdir)}
        if os.path.isfile(os.path.join(program, "tester-results.exe")):
            expected[RESULTS_ENTRY] = (teacher, "/results", workdir)
        self.assertEqual(self.teacher_entries(), expected)

    def assertInstalledIn(self, workdir_windows):
        work = self.drive_c(workdir_windows[3:].replace("\\", "/"))
        with open(os.path.join(work, "rainbow.bmp"), "rb") as bank:
            self.assertEqual(len(bank.read()), 9678, "the shipped bank in the working folder")
        self.assertEqual(os.path.getsize(os.path.join(work, "temp.txt")), 0, "an empty results log")
        target, workdir = shortcut_strings(self.shortcut())
        self.assertEqual(target, r"C:\Program Files\Tester\Tester.exe", "the shortcut's program")
        self.assertEqual(workdir.rstrip("\\"), workdir_windows, "the shortcut's working folder")
        return work

    def uninstall_setup(self):
        self.assertEqual(self.prefix.run(r'"C:\Program Files\Tester\uninstall.exe" /S _?=C:\Program Files\Tester'), 0)

    def test_install_reinstall_uninstall(self):
        workdir = r"C:\%s\work" % os.path.basename(self.prefix.scratch)
        self.assertEqual(self.prefix.run(f'"{Prefix.windows(SETUP)}" /S /WORKDIR={workdir}'), 0)

        program = self.drive_c("Program Files/Tester/Tester.exe")
        self.assertTrue(os.path.isfile(program), "Tester.exe in Program Files")
        self.assertTrue(os.path.isfile(self.drive_c("Program Files/Tester/README-ru.txt")), "the read-me")
        work = self.assertInstalledIn(workdir)
        self.assertTeacherTools(workdir)
        self.assertEqual(self.prefix.commands(), lab_rights(workdir), "the lab's rights, by default")
        entry = self.prefix.registry(UNINSTALL + r"\Tester")
        for name, value in (("Publisher", "Tester"), ("DisplayVersion", "1.0"),
                            ("InstallLocation", r"C:\Program Files\Tester"), ("NoModify", "0x1"),
                            ("NoRepair", "0x1")):
            self.assertEqual(entry.get(name), value, f"the uninstall entry's {name}")
        self.assertGreater(int(entry.get("EstimatedSize", "0"), 16), 1000, "the size in KiB, Tester.exe's at least")

        # A teacher's own bank and a log with results survive another install.
        with open(os.path.join(work, "rainbow.bmp"), "wb") as bank:
            bank.write(b"own bank")
        with open(os.path.join(work, "temp.txt"), "wb") as log:
            log.write(b"results\r\n")
        self.assertEqual(self.prefix.run(f'"{Prefix.windows(SETUP)}" /S /NORIGHTS'), 0)
        with open(os.path.join(work, "rainbow.bmp"), "rb") as bank:
            self.assertEqual(bank.read(), b"own bank")
        with open(os.path.join(work, "temp.txt"), "rb") as log:
            self.assertEqual(log.read(), b"results\r\n")
        self.assertEqual(shortcut_strings(self.drive_c(SHORTCUT))[1], workdir,
                         "the working folder of the earlier install is kept")
        self.assertEqual(self.prefix.commands(), open_rights(workdir), "/NORIGHTS")

        self.uninstall_setup()
        self.assertFalse(os.path.exists(program), "Tester.exe after uninstalling")
        self.assertFalse(os.path.exists(self.drive_c(SHORTCUT)), "the shortcut after uninstalling")
        self.assertEqual(self.teacher_entries(), {}, "the teacher's entries after uninstalling")
        for tool in TEACHER_TOOLS:
            self.assertFalse(os.path.exists(self.drive_c("Program Files/Tester/" + tool)), f"{tool} after uninstalling")
        with open(os.path.join(work, "temp.txt"), "rb") as log:
            self.assertEqual(log.read(), b"results\r\n", "the results stay")

    def test_work_folder_as_cmd_passes_it(self):
        base = "C:\\" + os.path.basename(self.prefix.scratch)
        for name, option, workdir in (
                ("quoted value", f'/WORKDIR="{base}\\Lab Work\\Tester"', f"{base}\\Lab Work\\Tester"),
                ("quoted option", f'"/WORKDIR={base}\\Lab Work 2\\Tester\\"', f"{base}\\Lab Work 2\\Tester"),
                ("bare value before /D", f"/WORKDIR={base}\\bare /D=C:\\Program Files\\Tester", f"{base}\\bare")):
            with self.subTest(name):
                self.assertEqual(self.prefix.run(f'"{Prefix.windows(SETUP)}" /S {option}'), 0)
                self.assertInstalledIn(workdir)
                self.assertEqual(self.prefix.commands(), lab_rights(workdir))
                self.uninstall_setup()

    def test_a_folder_that_cannot_be_made_fails_the_install(self):
        scratch = os.path.basename(self.prefix.scratch)
        program = f"{scratch}\\program"
        installers = [("setup.exe", f'"{Prefix.windows(SETUP)}" /S /WORKDIR={{}} /D=C:\\{program}', None)]
        if MSI:
            installers.append(("msi", f'msiexec /i "{Prefix.windows(MSI)}" /qn WORKDIR={{}} INSTALLDIR="C:\\{program}"',
                               f'msiexec /x "{Prefix.windows(MSI)}" /qn'))
        for installer, line, undo in installers:
            for name, workdir, fail in (
                    ("no such drive", r"Q:\Tester", ""),
                    ("not a full path", r"Tester", ""),
                    ("a drive's root", "C:\\", ""),
                    ("a character Windows refuses", r'"C:\Lab<Work"', ""),
                    ("rights that cannot be set", f"C:\\{scratch}\\work", "temp.txt")):
                with self.subTest(installer=installer, case=name):
                    if undo:
                        self.addCleanup(self.prefix.run, undo)
                    self.assertNotEqual(self.prefix.run(line.format(workdir), fail=fail), 0)
                    self.assertFalse(os.path.exists(self.drive_c(program.replace("\\", "/") + "/Tester.exe")),
                                     "nothing installed")
                    self.prefix.commands()

    def test_msi_install_uninstall(self):
        if not MSI:
            self.skipTest("no MSI package (scripts/install-deps.sh windows: wixl, msitools)")
        msi = Prefix.windows(MSI)
        code = subprocess.run(["msiinfo", "export", MSI, "Property"], stdout=subprocess.PIPE, text=True,
                              check=True).stdout
        product = re.search(r"^ProductCode\t(\S+)", code, re.M).group(1)
        base = "C:\\" + os.path.basename(self.prefix.scratch)
        # A working folder with a teacher's bank and results already in it keeps them.
        kept = f"{base}\\Kept Work"
        kept_path = self.drive_c(kept[3:].replace("\\", "/"))
        os.makedirs(kept_path)
        for name, data in (("rainbow.bmp", b"own bank"), ("temp.txt", b"results\r\n")):
            with open(os.path.join(kept_path, name), "wb") as file:
                file.write(data)
        for name, options, workdir, rights in (
                ("lab rights", f'WORKDIR="{base}\\MSI Work\\Tester"', f"{base}\\MSI Work\\Tester", lab_rights),
                ("NORIGHTS=1, an existing folder", f'WORKDIR="{kept}" NORIGHTS=1', kept, open_rights)):
            with self.subTest(name):
                self.addCleanup(self.prefix.run, f'msiexec /x "{msi}" /qn')
                self.assertEqual(self.prefix.run(f'msiexec /i "{msi}" /qn {options}'), 0)
                self.assertTrue(os.path.isfile(self.drive_c("Program Files/Tester/Tester.exe")))
                self.assertTrue(os.path.isfile(self.drive_c("Program Files/Tester/README-ru.txt")))
                self.assertTeacherTools(workdir)
                if workdir == kept:
                    for file, data in (("rainbow.bmp", b"own bank"), ("temp.txt", b"results\r\n")):
                        self.assertEqual(Path(kept_path, file).read_bytes(), data, f"{file} is not replaced")
                    self.assertEqual(shortcut_strings(self.shortcut())[1].rstrip("\\"), workdir)
                else:
                    self.assertInstalledIn(workdir)
                self.assertEqual(self.prefix.commands(), rights(workdir))
                entry = self.prefix.registry(UNINSTALL + "\\" + product)
                for value_name, value in (("Publisher", "Tester"), ("DisplayVersion", "1.0"),
                                          ("InstallLocation", "C:\\Program Files\\Tester\\"),
                                          ("NoModify", "0x1"), ("NoRepair", "0x1")):
                    self.assertEqual(entry.get(value_name), value, f"the uninstall entry's {value_name}")

                work = self.drive_c(workdir[3:].replace("\\", "/"))
                with open(os.path.join(work, "temp.txt"), "ab") as log:
                    log.write(b"more\r\n")
                before = {f: Path(work, f).read_bytes() for f in ("rainbow.bmp", "temp.txt")}
                self.assertEqual(self.prefix.run(f'msiexec /x "{msi}" /qn'), 0)
                self.assertFalse(os.path.exists(self.drive_c("Program Files/Tester/Tester.exe")))
                for tool in TEACHER_TOOLS:
                    self.assertFalse(os.path.exists(self.drive_c("Program Files/Tester/" + tool)),
                                     f"{tool} after uninstalling")
                self.assertEqual(glob.glob(self.drive_c(PER_USER_SHORTCUT)) + glob.glob(self.drive_c(SHORTCUT)), [],
                                 "the shortcut after uninstalling")
                self.assertEqual(self.teacher_entries(), {}, "the teacher's entries after uninstalling")
                after = {f: Path(work, f).read_bytes() for f in ("rainbow.bmp", "temp.txt")}
                self.assertEqual(after, before, "the bank and the results stay")
                self.assertEqual(self.prefix.commands(), [], "uninstalling changes no rights")



class ZipTests(unittest.TestCase):
    def test_layout(self):
        """One folder Tester: the program, the shipped bank, an empty log, the read-me for Notepad
        and the teacher's tools."""
        if not ZIP:
            self.skipTest("no zip in this build")
        with zipfile.ZipFile(ZIP) as archive:
            self.assertIsNone(archive.testzip())
            files = {info.filename: info.file_size for info in archive.infolist() if not info.is_dir()}
            readme = archive.read("Tester/README-ru.txt")
        expected = {"Tester/" + name for name in ("Tester.exe", "rainbow.bmp", "temp.txt", "README-ru.txt",
                                                  *TEACHER_TOOLS)}
        self.assertEqual(set(files) - {"Tester/tester-results.exe"}, expected)
        self.assertEqual(files["Tester/rainbow.bmp"], 9678, "the shipped bank")
        self.assertEqual(files["Tester/temp.txt"], 0, "an empty results log")
        self.assertTrue(readme.startswith(b"\xef\xbb\xbf") and b"\r\n" in readme, "UTF-8 with a BOM, CR LF")


def gift(count, first):
    """A GIFT file of `count` questions of four options, numbered from `first`, and a true/false
    question, which the bank cannot hold."""
    questions = [f"Вопрос {n} о связи? {{\n=Верный {n}\n~Неверный A{n}\n~Неверный B{n}\n~Неверный C{n}\n}}\n"
                 for n in range(first, first + count)]
    return "\n".join(questions + ["Спутник летает? {TRUE}\n"])


def box_text(escaped):
    """A box's text as Wine's trace prints it: \\XXXX for a character beyond ASCII."""
    text = re.sub(r"\\([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), escaped)
    return text.replace("\\n", "\n").replace("\\\\", "\\")


class TeacherEntriesTests(unittest.TestCase):
    """The entries of setup.exe's install, on a display and with a Wine server of their own."""

    @classmethod
    def setUpClass(cls):
        missing = missing_tools()
        if missing:
            raise unittest.SkipTest(f"no {', '.join(missing)} (scripts/install-deps.sh gui)")
        cls.prefix = Prefix()
        cls.workdir = r"C:\%s\work" % os.path.basename(cls.prefix.scratch)
        cls.work = cls.prefix.drive_c(cls.workdir[3:].replace("\\", "/"))
        if cls.prefix.run(f'"{Prefix.windows(SETUP)}" /S /WORKDIR={cls.workdir}') != 0:
            cls.prefix.cleanup()
            raise AssertionError("setup.exe failed")
        cls.prefix.commands()
        cls.session = XSession(cls.prefix.scratch)
        cls.session.start()
        # The server the headless commands started has no display.
        cls.stop_wine()

    @classmethod
    def tearDownClass(cls):
        cls.stop_wine()
        cls.session.stop()
        cls.prefix.run(r'"C:\Program Files\Tester\uninstall.exe" /S _?=C:\Program Files\Tester')
        cls.prefix.cleanup()

    @staticmethod
    def stop_wine():
        wineserver = os.path.join(os.path.dirname(WINE), "wineserver")
        subprocess.run([wineserver if os.access(wineserver, os.X_OK) else "wineserver", "-k"],
                       env=dict(os.environ, WINEPREFIX=PREFIX), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def entry(self, name, *extra, program="tester-teacher.exe"):
        """Starts a Start-menu entry as the shell does, with `extra` after its arguments (a file
        dropped on it); returns the process."""
        path = self.prefix.drive_c(f"{MENU}/{name}.lnk")
        self.assertTrue(os.path.exists(path), f"the entry «{name}»")
        target, strings = shortcut_fields(path)
        self.assertEqual(target, PROGRAM + "\\" + program, f"«{name}»'s program")
        self.assertEqual(strings.get("workdir", "").rstrip("\\"), self.workdir, f"«{name}»'s working folder")
        return self.start(target, self.work, *strings.get("arguments", "").split(), *extra)

    def start(self, program, folder, *arguments):
        """Starts a program in a folder on the display, its boxes traced."""
        self.trace = os.path.join(self.prefix.scratch, "trace.log")
        self.boxes_seen = 0
        with open(self.trace, "wb") as trace:
            return subprocess.Popen([WINE, program, *arguments], cwd=folder,
                                    env=self.session.env(WINEPREFIX=PREFIX, WINEDEBUG="-all,trace+msgbox"),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=trace)

    def assertEditorOpens(self, process, name):
        """The editor's window comes up with the name of the file it opened in its title (then the
        editor's own name, in the language Wine speaks here); the editor is ended after."""
        self.addCleanup(stop_process, process)
        pattern = "^" + name.replace(".", "[.]") + "[*]? — "

        def window():
            if process.poll() is not None:
                raise AssertionError(f"the editor exited with status {process.returncode} before opening {name}")
            return self.session.search(pattern, pid=process.pid)
        wait_until(window, 90, f"the editor's window with {name}")
        stop_process(process)

    def answer(self, title, starts, key="Return"):
        """Waits for a box of `title`, checks how its text starts and answers it with `key`."""
        window = wait_until(lambda: self.session.search(title), 90, f"a box «{title}»")[0]

        def next_text():
            with open(self.trace, encoding="utf-8", errors="replace") as trace:
                texts = BOX_LINE.findall(trace.read())
            return texts[self.boxes_seen:]
        text = box_text(wait_until(next_text, 10, f"the text of the box «{title}»")[0])
        self.boxes_seen += 1
        self.assertTrue(text.startswith(starts), f"the box «{title}» says {text!r}")
        self.session.activate(window)
        self.session.key(key)
        wait_until(lambda: window not in self.session.search(title), 20, f"the box «{title}» to close")

    def finished(self, process):
        try:
            return process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            raise

    def test_import_questions(self):
        bank_path = os.path.join(self.work, "rainbow.bmp")
        shipped = Path(bank_path).read_bytes()
        scratch = self.prefix.scratch
        Path(scratch, "вопросы.gift").write_text(gift(34, 101), encoding="utf-8")
        Path(scratch, "мало.gift").write_text(gift(20, 1), encoding="utf-8")

        # Too few questions: said, and the bank stays.
        process = self.entry(IMPORT_ENTRY, Prefix.windows(os.path.join(scratch, "мало.gift")))
        self.answer("Загрузка вопросов", "Из файла «")
        self.assertEqual(self.finished(process), 1)
        self.assertEqual(Path(bank_path).read_bytes(), shipped)

        process = self.entry(IMPORT_ENTRY, Prefix.windows(os.path.join(scratch, "вопросы.gift")))
        self.answer("Загрузка вопросов", "Файл «")  # what was found, then «Да» (the default)
        self.answer("Загрузка вопросов", "Файл вопросов заменён")
        self.assertEqual(self.finished(process), 0)
        bank = Path(bank_path).read_bytes()
        self.assertEqual(len(bank), len(shipped))
        for n in (101, 134):
            self.assertIn(f"Вопрос {n} о связи?".encode("cp1251"), bank)
        self.assertEqual(Path(bank_path + ".bak").read_bytes(), shipped, "the old bank kept beside it")

    def test_check_folder(self):
        # Wine keeps no access lists of its own: it reads a file's rights from
        # its mode, the other users' from the bits for others. A log that
        # others cannot write stands for one the students cannot append to.
        log = os.path.join(self.work, "temp.txt")
        os.chmod(log, 0o644)
        process = self.entry(CHECK_ENTRY)
        self.answer("Проверка папки класса", "Не всё готово к тесту в рабочей папке")
        self.assertEqual(self.finished(process), 1)

        os.chmod(log, 0o666)
        process = self.entry(CHECK_ENTRY)
        self.answer("Проверка папки класса", "Всё в порядке")
        self.assertEqual(self.finished(process), 0)

    def test_question_editor(self):
        """The editor's entry opens the working folder's bank, or the file dropped on it: a bank or
        the bank tool's source text."""
        scratch = self.prefix.scratch
        shutil.copy(os.path.join(self.work, "rainbow.bmp"), os.path.join(scratch, "мой банк.bmp"))
        source = subprocess.run([WINE, PROGRAM + r"\tester-bank.exe", "print", Prefix.windows(
            os.path.join(self.work, "rainbow.bmp"))], env=self.session.env(WINEPREFIX=PREFIX, WINEDEBUG="-all"),
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, timeout=120)
        Path(scratch, "вопросы.txt").write_bytes(source.stdout)
        for dropped, title in ((None, "rainbow.bmp"), ("мой банк.bmp", "мой банк.bmp"),
                               ("вопросы.txt", "вопросы.txt")):
            with self.subTest(dropped=dropped):
                extra = [Prefix.windows(os.path.join(scratch, dropped))] if dropped else []
                self.assertEditorOpens(self.entry(EDITOR_ENTRY, *extra, program="tester-editor.exe"), title)

    def test_zip_edition(self):
        """The zip unpacked: the program and every tool in one folder; the editor started there (as
        Explorer starts it, in its own folder) opens that folder's bank, or a file dropped on it."""
        if not ZIP:
            self.skipTest("no zip in this build")
        unpacked = os.path.join(self.prefix.scratch, "unpacked")
        with zipfile.ZipFile(ZIP) as archive:
            archive.extractall(unpacked)
        folder = os.path.join(unpacked, "Tester")
        Path(folder, "банк для урока.bmp").write_bytes(Path(folder, "rainbow.bmp").read_bytes())
        editor = Prefix.windows(os.path.join(folder, "tester-editor.exe"))
        for dropped, title in ((None, "rainbow.bmp"), ("банк для урока.bmp", "банк для урока.bmp")):
            with self.subTest(dropped=dropped):
                extra = [Prefix.windows(os.path.join(folder, dropped))] if dropped else []
                self.assertEditorOpens(self.start(editor, folder, *extra), title)

    def test_results_workbook(self):
        if not os.path.exists(self.prefix.drive_c("Program Files/Tester/tester-results.exe")):
            self.assertFalse(os.path.exists(self.prefix.drive_c(f"{MENU}/{RESULTS_ENTRY}.lnk")),
                             "no results entry without tester-results.exe")
            self.skipTest("no tester-results.exe in this build")
        Path(self.work, "temp.txt").write_bytes(
            "Тестов Т.Т.\r\n2004\r\n7\r\n30\r\n88\r\n**********\r\n".encode("cp1251"))
        # Documents, where the workbook goes, is the home folder in a Wine
        # prefix: one of the test's own for the run.
        documents = glob.glob(self.prefix.drive_c("users/*/Documents"))
        documents = [d for d in documents if os.path.basename(os.path.dirname(d)) != "Public"][0]
        own = os.path.join(self.prefix.scratch, "Documents")
        os.makedirs(own)
        kept = documents + ".kept"
        os.rename(documents, kept)
        os.symlink(own, documents)
        self.addCleanup(os.rename, kept, documents)
        self.addCleanup(os.remove, documents)

        date = time.strftime("%Y-%m-%d")
        for name in (f"Результаты {date}.xlsx", f"Результаты {date} (2).xlsx"):
            process = self.entry(RESULTS_ENTRY)
            book = os.path.join(own, name)
            wait_until(lambda: os.path.exists(book), 90, f"{name} in Documents")
            # With nothing in the prefix that opens .xlsx, a box says where the workbook is.
            wait_until(lambda: process.poll() is not None or self.session.search("Результаты тестирования"), 60,
                       "the workbook opened, or a box saying where it is")
            if process.poll() is None:
                self.answer("Результаты тестирования", "Книга с результатами сохранена")
            self.assertEqual(self.finished(process), 0)
            with zipfile.ZipFile(book) as workbook:
                self.assertIsNone(workbook.testzip())
                self.assertIn("xl/workbook.xml", workbook.namelist())

def main():
    global SETUP, MSI, STUB, PREFIX, WINE, ZIP
    SETUP, MSI, STUB, PREFIX, ZIP = (os.path.abspath(a) if a != "none" else "" for a in sys.argv[1:6])
    rest = sys.argv[6:]
    # --display N: the display's number, else a free one of xsession's.
    if rest[:1] == ["--display"]:
        xsession.DISPLAY_NUMBERS = range(int(rest[1]), int(rest[1]) + 1)
        rest = rest[2:]
    WINE = next((p for p in ("/usr/lib/wine/wine64", shutil.which("wine64") or "") if p and os.access(p, os.X_OK)),
                None)
    if not WINE or not os.path.isfile(SETUP):
        print("skipped: no wine64 or no installer (scripts/install-deps.sh windows)")
        sys.exit(77)
    # The stub in place of the system's icacls and net for the run; theirs back after it.
    system32 = os.path.join(PREFIX, "drive_c", "windows", "system32")
    kept = tempfile.mkdtemp()
    try:
        for name in ("icacls.exe", "net.exe"):
            shutil.copy2(os.path.join(system32, name), kept)
            shutil.copy2(STUB, os.path.join(system32, name))
        result = unittest.main(argv=[sys.argv[0], *rest], verbosity=2, exit=False).result
    finally:
        for name in ("icacls.exe", "net.exe"):
            if os.path.exists(os.path.join(kept, name)):
                shutil.copy2(os.path.join(kept, name), os.path.join(system32, name))
        shutil.rmtree(kept, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
