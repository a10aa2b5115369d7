#!/usr/bin/python3
"""Tests of the Debian package and of the run command's demonstration.

    test_package.py --build BUILD_DIR --source SOURCE_DIR --work DIR build
        makes the package with `cpack -G DEB` from the build and unpacks it
        with `dpkg -x` into DIR/root (DIR/control: its control files); the
        other tests use what it leaves there.
    test_package.py ... PackageTests.test_files        one test
    test_package.py ... RunDemonstration.test_demo     the run command without a display
"""

import argparse
import datetime
import glob
import grp
import gzip
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.dont_write_bytecode = True
OPTIONS = argparse.Namespace(build=None, source=None, work=None)

COMMANDS = ("Tester", "tester-lab", "tester-bank", "tester-results", "tester-editor")
ICON_SIZES = (16, 32, 48, 64, 128, 256)
START_SIZE = (728, 478)   # the windows with their frames under openbox
TEST_SIZE = (1140, 496)
BLOCK = re.compile(r"\AСтудент (.+)\nгруппа (.+)\nНомер билета - (\d+)\n"
                   r"число правильных ответов = (\d+)\nпроцент правильных ответов = (\d+)\n\*{6}\n\Z")


def gui_module():
    sys.path.insert(0, os.path.join(OPTIONS.source, "tests", "gui"))
    import take_test
    import xsession
    return take_test, xsession


def png_size(path):
    with open(path, "rb") as picture:
        head = picture.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def this_release():
    """The release a package built here is for, as its version names it: deb12, deb13 ..."""
    fields = {}
    with open("/etc/os-release", encoding="utf-8") as release:
        for line in release:
            key, _, value = line.strip().partition("=")
            fields[key] = value.strip('"')
    name, number, codename = fields.get("ID", ""), fields.get("VERSION_ID", ""), fields.get("VERSION_CODENAME", "")
    if name == "debian" and number:
        release = "deb" + number
    elif name and number:
        release = name + number
    elif name and codename:
        release = f"{name}.{codename}"
    else:
        release = "unknown"
    return re.sub(r"[^A-Za-z0-9.+]", ".", release)


def run(argv, **kwargs):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)


def build_package():
    out = os.path.join(OPTIONS.work, "out")
    root = os.path.join(OPTIONS.work, "root")
    control = os.path.join(OPTIONS.work, "control")
    for folder in (out, root, control):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    made = run(["cpack", "-G", "DEB", "--config", os.path.join(OPTIONS.build, "CPackConfig.cmake"), "-B", out],
               cwd=OPTIONS.build)
    print(made.stdout)
    if made.returncode != 0:
        sys.exit("cpack failed")
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        sys.exit(f"expected one package in {out}, found {debs}")
    for argv in (["dpkg", "-x", debs[0], root], ["dpkg", "-e", debs[0], control]):
        done = run(argv)
        if done.returncode != 0:
            sys.exit(f"{' '.join(argv)}: {done.stdout}")
    print(f"package: {debs[0]}")


class PackageTests(unittest.TestCase):
    """The package that `build` made and unpacked."""

    def setUp(self):
        self.root = os.path.join(OPTIONS.work, "root")
        self.control = os.path.join(OPTIONS.work, "control")
        debs = glob.glob(os.path.join(OPTIONS.work, "out", "*.deb"))
        if len(debs) != 1 or not os.path.isdir(os.path.join(self.root, "usr")):
            self.fail("no unpacked package: the package_build test makes it")
        self.deb = debs[0]

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def test_commands(self):
        """The program, the launcher, the bank tool, the results reader and the editor, nothing else."""
        self.assertEqual(sorted(os.listdir(self.path("usr", "bin"))), sorted(COMMANDS))
        # The results reader's full build, which makes its pictures and workbooks.
        self.assertEqual(os.listdir(self.path("usr", "libexec", "tester")), ["tester-results-full"])
        self.assertTrue(os.access(self.path("usr/libexec/tester/tester-results-full"), os.X_OK))

    def test_files(self):
        # Every command in /usr/bin has its manual pages, gzipped as Debian
        # wants: best compression, no name or time stamp in the header.
        for command in os.listdir(self.path("usr", "bin")):
            for man in (self.path("usr/share/man/man1", command + ".1.gz"),
                        self.path("usr/share/man/ru/man1", command + ".1.gz")):
                self.assertTrue(os.path.isfile(man), f"no manual page {man}")
                with open(man, "rb") as page:
                    head = page.read(10)
                self.assertEqual(head[:3], b"\x1f\x8b\x08", man)
                self.assertEqual(head[3] & 0x08, 0, f"{man} keeps a file name")
                self.assertEqual(head[4:8], b"\0\0\0\0", f"{man} keeps a time stamp")
                self.assertEqual(head[8], 2, f"{man} is not compressed with -9")
                with gzip.open(man, "rt", encoding="utf-8") as page:
                    self.assertTrue(page.read().startswith(".TH "), man)

        for size in ICON_SIZES:
            icon = self.path(f"usr/share/icons/hicolor/{size}x{size}/apps/tester.png")
            self.assertEqual(png_size(icon), (size, size), icon)
        self.assertTrue(os.path.isfile(self.path("usr/share/icons/hicolor/scalable/apps/tester.svg")))

        with open(self.path("usr/share/tester/rainbow.bmp"), "rb") as shipped, \
                open(os.path.join(OPTIONS.source, "data", "rainbow.bmp"), "rb") as source:
            self.assertEqual(shipped.read(), source.read(), "the sample bank")

        with open(self.path("usr/share/doc/tester/copyright")) as copyright:
            self.assertTrue(copyright.readline().startswith(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"))
        # One version everywhere: the project's, which the package bears with
        # the release it was built for (its dependencies are that release's).
        version = self.field("Version")
        project, _, release = version.partition("~")
        self.assertEqual(release, this_release(), version)
        self.assertEqual(os.path.basename(self.deb), f"tester_{version}_amd64.deb")
        with gzip.open(self.path("usr/share/doc/tester/changelog.gz"), "rt") as changelog:
            self.assertTrue(changelog.readline().startswith(f"tester ({version})"))
        for page in glob.glob(self.path("usr/share/man/**/*.1.gz"), recursive=True):
            with gzip.open(page, "rt") as text:
                self.assertIn(f'"Tester {project}"', text.readline(), page)

        # The working folder is made by postinst, never shipped: an upgrade
        # must not replace a teacher's bank or log.
        self.assertFalse(os.path.exists(self.path("var")), "the package ships files under /var")
        with open(self.path("etc", "tester.conf")) as conf:
            lines = [line.strip() for line in conf if line.strip() and not line.startswith("#")]
        self.assertEqual(lines, ["/var/lib/tester", "append-only = yes"])
        with open(os.path.join(self.control, "conffiles")) as conffiles:
            self.assertEqual(conffiles.read().split(), ["/etc/tester.conf"])

        depends = self.field("Depends")
        self.assertIn("fonts-liberation", depends)
        self.assertIn("libqt6widgets6", depends, "dpkg-shlibdeps did not run")

    def test_desktop_entries(self):
        # The student's test, the teacher's results as a workbook, and the question editor.
        for name, command in (("tester.desktop", "tester-lab"), ("tester-results.desktop", "tester-lab --results"),
                              ("tester-editor.desktop", "tester-editor %f")):
            with self.subTest(name):
                entry = self.path("usr/share/applications", name)
                done = run(["desktop-file-validate", entry])
                self.assertEqual((done.returncode, done.stdout), (0, ""))
                with open(entry, encoding="utf-8") as text:
                    keys = dict(line.rstrip("\n").split("=", 1) for line in text if "=" in line)
                self.assertEqual(keys["Exec"], command)
                self.assertTrue(os.path.isfile(self.path("usr/bin", command.split()[0])))
                self.assertEqual(keys["Categories"], "Education;")
                for key in ("Name[ru]", "Comment[ru]", "Keywords", "Keywords[ru]"):
                    self.assertIn(key, keys)

    def test_metainfo(self):
        files = glob.glob(self.path("usr/share/metainfo/*.metainfo.xml"))
        self.assertEqual(len(files), 1, files)
        done = run(["appstreamcli", "validate", "--no-net", files[0]])
        self.assertEqual(done.returncode, 0, done.stdout)
        with open(files[0], encoding="utf-8") as xml:
            text = xml.read()
        launchable = re.search(r'<launchable type="desktop-id">([^<]+)</launchable>', text).group(1)
        self.assertTrue(os.path.isfile(self.path("usr/share/applications", launchable)))
        for lang in ("summary", "caption"):
            self.assertRegex(text, f'<{lang} xml:lang="ru">')

    def test_lintian(self):
        done = run(["lintian", "--fail-on", "error", self.deb])
        print(done.stdout)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertNotRegex(done.stdout, r"(?m)^E: ", done.stdout)

    def test_postinst(self):
        """postinst lays the default folder out on a first install; an upgrade
        keeps what is there, modes included, says what does not follow the
        layout, and brings back only what is missing."""
        scratch = tempfile.mkdtemp(prefix="postinst-", dir=OPTIONS.work)
        folder = os.path.join(scratch, "var/lib/tester")
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        self.addCleanup(run, ["chattr", "-a", os.path.join(folder, "temp.txt")])
        shutil.copytree(self.path("usr"), os.path.join(scratch, "usr"), symlinks=True)
        postinst = os.path.join(self.control, "postinst")
        made_group = run(["getent", "group", "tester"]).returncode != 0
        if made_group:
            self.addCleanup(run, ["groupdel", "tester"])

        def configure():
            done = run(["sh", postinst, "configure", ""], env=dict(os.environ, DPKG_ROOT=scratch))
            self.assertEqual(done.returncode, 0, done.stdout)
            return done.stdout

        def layout():
            found = {}
            for name in ("", "rainbow.bmp", "temp.txt"):
                try:
                    info = os.stat(os.path.join(folder, name))
                except FileNotFoundError:
                    found[name] = "missing"
                    continue
                found[name] = (stat.S_IMODE(info.st_mode), grp.getgrgid(info.st_gid).gr_name)
            return found

        said = configure()
        self.assertEqual(layout(), {"": (0o2775, "tester"), "rainbow.bmp": (0o664, "tester"),
                                    "temp.txt": (0o662, "tester")}, said)
        if append_only(os.path.join(folder, "temp.txt")):
            self.assertNotIn("does not follow", said)
        else:
            print(f"note: the log could not be made append-only here: {said}")
        with open(os.path.join(folder, "rainbow.bmp"), "rb") as bank, \
                open(self.path("usr/share/tester/rainbow.bmp"), "rb") as sample:
            self.assertEqual(bank.read(), sample.read())
        self.assertEqual(os.path.getsize(os.path.join(folder, "temp.txt")), 0)

        # An upgrade of a folder laid out as before: the teacher's bank, the
        # results and the modes stay, and the administrator is told what to change.
        run(["chattr", "-a", os.path.join(folder, "temp.txt")])
        os.chmod(folder, 0o755)
        for name, data in (("rainbow.bmp", b"the teacher's own bank"), ("temp.txt", b"results\r\n")):
            with open(os.path.join(folder, name), "wb") as kept:
                kept.write(data)
            os.chmod(os.path.join(folder, name), 0o666)
        said = configure()
        self.assertEqual({name: mode for name, (mode, _) in layout().items()},
                         {"": 0o755, "rainbow.bmp": 0o666, "temp.txt": 0o666})
        self.assertIn("does not follow the lab layout", said)
        self.assertIn("any student can read everyone's results", said)
        self.assertIn("any student can change the bank the next one gets", said)
        self.assertIn("sudo tester-lab --setup", said)
        with open(os.path.join(folder, "rainbow.bmp"), "rb") as bank:
            self.assertEqual(bank.read(), b"the teacher's own bank")
        with open(os.path.join(folder, "temp.txt"), "rb") as log:
            self.assertEqual(log.read(), b"results\r\n")
        os.remove(os.path.join(folder, "temp.txt"))
        configure()
        self.assertEqual(os.path.getsize(os.path.join(folder, "temp.txt")), 0)
        self.assertEqual(layout()["temp.txt"], (0o662, "tester"))

        # A first install whose setup dies after making the folder: the lab
        # gets the bank and an empty log all the same, and the administrator
        # is told.
        run(["chattr", "-a", os.path.join(folder, "temp.txt")])
        shutil.rmtree(folder)
        lab = os.path.join(scratch, "usr/bin/tester-lab")
        os.rename(lab, lab + ".real")
        with open(lab, "w") as dying:
            dying.write(f'#!/bin/sh\n[ "$1" = --setup ] || exec "{lab}.real" "$@"\n'
                        f'mkdir -m 2775 "{folder}" && chgrp tester "{folder}"\nkill -ABRT $$\n')
        os.chmod(lab, 0o755)
        said = configure()
        self.assertIn("could not be laid out fully", said)
        self.assertEqual(layout(), {"": (0o2775, "tester"), "rainbow.bmp": (0o664, "tester"),
                                    "temp.txt": (0o662, "tester")}, said)
        self.assertEqual(os.path.getsize(os.path.join(folder, "temp.txt")), 0)


class LauncherTests(unittest.TestCase):
    """The installed launcher starts the installed program, in a virtual display."""

    def setUp(self):
        self.take_test, self.xsession = gui_module()
        missing = self.xsession.missing_tools()
        if missing:
            self.skipTest(f"missing {', '.join(missing)}")
        self.root = os.path.join(OPTIONS.work, "root")
        if not os.path.isfile(os.path.join(self.root, "usr/bin/tester-lab")):
            self.fail("no unpacked package: the package_build test makes it")
        self.scratch = tempfile.mkdtemp(prefix="launcher-", dir=OPTIONS.work)
        self.folder = os.path.join(self.scratch, "lab")
        self.config = os.path.join(self.scratch, "tester.conf")
        with open(self.config, "w") as conf:
            conf.write(f"# a test's folder\n{self.folder}\n")
        os.makedirs(os.path.join(self.scratch, "session"))
        self.session = self.xsession.XSession(os.path.join(self.scratch, "session"))
        self.addCleanup(self.session.stop)

    def launcher_run(self):
        return self.take_test.WholeTest(
            self.session, os.path.join(self.root, "usr/bin/tester-lab"), self.folder,
            os.path.join(self.scratch, "shots"), cwd=self.scratch,
            env={"TESTER_LAB_CONFIG": self.config, "QT_QPA_PLATFORM": "xcb"})

    def test_whole_test_in_the_configured_folder(self):
        os.makedirs(self.folder)
        shutil.copyfile(os.path.join(self.root, "usr/share/tester/rainbow.bmp"),
                        os.path.join(self.folder, "rainbow.bmp"))
        with open(os.path.join(self.folder, "temp.txt"), "wb") as log:
            log.write(b"earlier results\r\n")
        os.makedirs(os.path.join(self.scratch, "shots"))
        name, group = "Сидорова А.Б.", "ЛК-3"
        self.session.start(typeable=name + group)
        run = self.launcher_run()
        self.addCleanup(run.stop)
        block = run.run(name, group).decode("cp1251").replace("\r\n", "\n")
        match = BLOCK.match(block)
        self.assertIsNotNone(match, repr(block))
        self.assertEqual(match.group(1, 2), (name, group))
        with open(os.path.join(self.folder, "temp.txt"), "rb") as log:
            self.assertTrue(log.read().startswith(b"earlier results\r\n"))
        self.assertEqual(png_size(os.path.join(self.scratch, "shots", self.take_test.SHOTS[0])), START_SIZE)

    def test_missing_folder_is_said_then_the_program_says_its_own(self):
        self.session.start()
        run = self.launcher_run()
        self.addCleanup(run.stop)
        run.folder = self.scratch
        with open(run.stderr_path, "wb") as err:
            run.process = subprocess.Popen(
                [run.program], cwd=self.scratch, stdin=subprocess.DEVNULL, stdout=err, stderr=err,
                env=self.session.env(TESTER_LAB_CONFIG=self.config, QT_QPA_PLATFORM="xcb"))
        launcher_box = run.window("Tester — рабочая папка", "the launcher's message box")
        self.session.activate(launcher_box)
        self.session.key("Return")
        # The launcher has become the program: same process, its start window.
        start = run.window(self.take_test.START_TITLE, "the start window after the message box")
        self.session.activate(start)
        self.session.click(start, *self.take_test.START_BUTTON)
        run.window(self.take_test.BOX_TITLE, "the program's own error box")
        with open(run.stderr_path, encoding="utf-8", errors="replace") as err:
            self.assertIn(f"The working folder {self.folder} is missing.", err.read())


PUPILS = ("tester-pupil1", "tester-pupil2")
TEACHER = "tester-teacher1"


def append_only(path):
    listed = run(["lsattr", "-d", path])
    return listed.returncode == 0 and "a" in listed.stdout.split()[0]


class LabAccounts:
    """Two students and a teacher (in the group tester) on this machine, made
    for the tests and removed after them; the group too, when the tests made it."""

    def __init__(self):
        self.made_users, self.made_group = [], False
        if run(["getent", "group", "tester"]).returncode != 0:
            self.check(["groupadd", "--system", "tester"])
            self.made_group = True
        for user in PUPILS + (TEACHER,):
            if run(["getent", "passwd", user]).returncode != 0:
                extra = ["-G", "tester"] if user == TEACHER else []
                self.check(["useradd", "--no-create-home", "--shell", "/bin/sh"] + extra + [user])
                self.made_users.append(user)

    @staticmethod
    def check(argv):
        done = run(argv)
        if done.returncode != 0:
            raise AssertionError(f"{' '.join(argv)}: {done.stdout}")

    def remove(self):
        for user in self.made_users:
            run(["userdel", user])
        if self.made_group:
            run(["groupdel", "tester"])


def readable_sanitizer_options(folder):
    """LSAN_OPTIONS whose suppressions file the test accounts can read: a
    copy in `folder`, since the checkout may be in a folder only root enters
    (/root is mode 0700 on Debian). Empty when no suppressions are named."""
    options = os.environ.get("LSAN_OPTIONS", "")
    parts = options.split(":") if options else []
    for index, part in enumerate(parts):
        if part.startswith("suppressions="):
            copy = os.path.join(folder, "lsan.supp")
            shutil.copyfile(part[len("suppressions="):].strip("'\""), copy)
            os.chmod(copy, 0o644)
            parts[index] = f"suppressions='{copy}'"
            return {"LSAN_OPTIONS": ":".join(parts)}
    return {}


def as_user(user, argv, **kwargs):
    """Runs argv as `user` with that user's groups, from a folder anyone may enter."""
    env = {"PATH": "/usr/bin:/bin", "HOME": "/tmp", "LANG": "C.UTF-8"}
    env.update(kwargs.pop("env", {}))
    return run(["setpriv", f"--reuid={user}", f"--regid={user}", "--init-groups", "--"] + argv,
               cwd="/", env=env, errors="replace", **kwargs)


class LabLayoutTests(unittest.TestCase):
    """The lab layout of tester-lab --setup, tried by real accounts: two
    students, and a teacher in the group tester."""

    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("making accounts and the layout needs root")
        if not os.path.isfile(os.path.join(OPTIONS.work, "root", "usr", "bin", "tester-lab")):
            raise AssertionError("no unpacked package: the package_build test makes it")
        cls.accounts = LabAccounts()
        # Under /tmp, so that every account can reach the installed commands.
        cls.scratch = tempfile.mkdtemp(prefix="lab-layout-", dir="/tmp")
        os.chmod(cls.scratch, 0o755)
        shutil.copytree(os.path.join(OPTIONS.work, "root", "usr"), os.path.join(cls.scratch, "usr"), symlinks=True)
        cls.bin = os.path.join(cls.scratch, "usr", "bin")
        cls.lab = os.path.join(cls.scratch, "lab")
        cls.config = os.path.join(cls.scratch, "tester.conf")
        with open(cls.config, "w") as conf:
            conf.write(f"{cls.lab}\nappend-only = yes\n")
        cls.env = {"TESTER_LAB_CONFIG": cls.config, **readable_sanitizer_options(cls.scratch)}
        done = run([os.path.join(cls.bin, "tester-lab"), "--setup"], env=dict(os.environ, **cls.env))
        cls.setup_output = done.stdout
        if done.returncode != 0 and "append-only" not in done.stdout:
            raise AssertionError(done.stdout)

    @classmethod
    def tearDownClass(cls):
        log = os.path.join(cls.lab, "temp.txt")
        run(["chattr", "-a", log])
        shutil.rmtree(cls.scratch, ignore_errors=True)
        cls.accounts.remove()

    def lab_file(self, name):
        return os.path.join(self.lab, name)

    def test_what_each_account_may_do(self):
        log, bank = self.lab_file("temp.txt"), self.lab_file("rainbow.bmp")
        with open(log, "rb") as results:
            earlier = results.read()
        if not append_only(log):
            print(f"note: the log is not append-only here, so rewriting is not stopped: {self.setup_output}")
        with open(log, "ab") as results:
            results.write("Студент Первый\r\n".encode("cp1251"))
        modes = {name: (stat.S_IMODE(os.stat(self.lab_file(name)).st_mode)) for name in ("", "rainbow.bmp", "temp.txt")}
        self.assertEqual(modes, {"": 0o2775, "rainbow.bmp": 0o664, "temp.txt": 0o662})

        pupil = PUPILS[1]
        allowed = [
            ("a student appends a block", pupil, ["sh", "-c", f"printf 'Second\\r\\n' >> {log}"]),
            ("the teacher reads the results", TEACHER, ["cat", log]),
            ("the teacher reads the summary", TEACHER, [os.path.join(self.bin, "tester-results"), "--summary", log]),
        ]
        refused = [
            ("a student reads others' results", pupil, ["cat", log]),
            ("a student removes the log", pupil, ["rm", "-f", log]),
            ("a student renames the log", pupil, ["mv", log, log + ".old"]),
            ("a student changes the bank", pupil, ["sh", "-c", f"echo x > {bank}"]),
            ("a student puts a file in the folder", pupil, ["touch", self.lab_file("new.bmp")]),
        ]
        if append_only(log):
            refused += [
                ("a student empties the log", pupil, ["sh", "-c", f": > {log}"]),
                ("a student rewrites the log", pupil, ["dd", "if=/dev/zero", f"of={log}", "bs=1", "count=3",
                                                       "conv=notrunc"]),
                ("the teacher empties the log", TEACHER, ["sh", "-c", f": > {log}"]),
                ("the teacher removes the log", TEACHER, ["rm", "-f", log]),
            ]
        for what, user, argv in allowed + refused:
            with self.subTest(what):
                done = as_user(user, argv)
                self.assertEqual(done.returncode == 0, (what, user, argv) in allowed, done.stdout)
        with open(log, "rb") as results:
            self.assertEqual(results.read(), earlier + "Студент Первый\r\nSecond\r\n".encode("cp1251"))

        # The teacher puts in a new bank with the bank tool, as the README says.
        source = os.path.join(self.scratch, "questions.txt")
        shutil.copyfile(os.path.join(OPTIONS.source, "data", "questions.txt"), source)
        os.chmod(source, 0o644)
        before = os.stat(bank)
        done = as_user(TEACHER, [os.path.join(self.bin, "tester-bank"), "build", source, bank, "--force"])
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertNotEqual(os.stat(bank).st_ino, before.st_ino)
        self.assertEqual(as_user(pupil, ["cat", bank]).returncode, 0, "students read the new bank")
        self.assertNotEqual(as_user(pupil, ["sh", "-c", f"echo x > {bank}"]).returncode, 0)

        # A bank in a folder the teacher may not write, though the file is
        # writable, as in the layout of earlier versions: the tool says why and
        # what to do, and the bank is untouched.
        old_lab = os.path.join(self.scratch, "old-lab")
        os.makedirs(old_lab, mode=0o755, exist_ok=True)
        old_bank = os.path.join(old_lab, "rainbow.bmp")
        with open(old_bank, "wb") as kept:
            kept.write(b"the old bank")
        os.chmod(old_bank, 0o666)
        done = as_user(TEACHER, [os.path.join(self.bin, "tester-bank"), "build", source, old_bank, "--force"])
        self.assertNotEqual(done.returncode, 0)
        self.assertIn(f"its folder {old_lab} is not writable for you", done.stdout)
        self.assertIn(f"cp NEW.bmp {old_bank}", done.stdout)
        with open(old_bank, "rb") as kept:
            self.assertEqual(kept.read(), b"the old bank")

        # Root clears the log; it stays append-only.
        was_append_only = append_only(log)
        done = run([os.path.join(self.bin, "tester-lab"), "--clear-log"], env=dict(os.environ, **self.env))
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(os.path.getsize(log), 0)
        self.assertEqual(append_only(log), was_append_only)
        self.assertEqual(stat.S_IMODE(os.stat(log).st_mode), 0o662)

    def test_the_teacher_opens_the_results_as_a_workbook(self):
        # What the menu entry runs: the lab's log as a workbook in the
        # teacher's Documents, handed to xdg-open (a stand-in here).
        with open(self.lab_file("temp.txt"), "ab") as log:
            log.write("Студент Первый\r\nгруппа 2004\r\nНомер билета - 1\r\nчисло правильных ответов = 17\r\n"
                      "процент правильных ответов = 50\r\n******\r\n".encode("cp1251"))
        home = tempfile.mkdtemp(prefix="teacher-home-", dir=self.scratch)
        stub = os.path.join(home, "bin")
        os.makedirs(stub)
        opened = os.path.join(home, "opened")
        with open(os.path.join(stub, "xdg-open"), "w") as script:
            script.write(f'#!/bin/sh\nprintf "%s" "$1" > {opened}\n')
        os.chmod(os.path.join(stub, "xdg-open"), 0o755)
        run(["chown", "-R", TEACHER, home])
        env = {"HOME": home, "PATH": f"{stub}:/usr/bin:/bin", "QT_QPA_PLATFORM": "offscreen", **self.env}
        done = as_user(TEACHER, [os.path.join(self.bin, "tester-lab"), "--results"], env=env, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout)
        workbook = os.path.join(home, "Documents", f"Результаты {datetime.date.today().isoformat()}.xlsx")
        for _ in range(50):  # xdg-open is started, not waited for
            if os.path.exists(opened):
                break
            time.sleep(0.1)
        with open(opened, encoding="utf-8") as said:
            self.assertEqual(said.read(), workbook)
        with zipfile.ZipFile(workbook) as book:
            text = "".join(book.read(name).decode("utf-8") for name in book.namelist() if name.endswith(".xml"))
        self.assertIn("Первый", text)

    def test_a_student_takes_a_test_in_a_private_folder(self):
        take_test, xsession = gui_module()
        missing = xsession.missing_tools()
        if missing:
            self.skipTest(f"missing {', '.join(missing)}")
        pupil = PUPILS[0]
        session_dir = tempfile.mkdtemp(prefix="session-", dir=self.scratch)
        session = xsession.XSession(session_dir)
        self.addCleanup(session.stop)
        name, group = "Петрова И.К.", "ТС-2"
        session.start(typeable=name + group)
        # The launcher as the student: their own account, no runtime folder of theirs.
        launcher = os.path.join(self.scratch, f"as-{pupil}")
        with open(launcher, "w") as script:
            script.write(f"#!/bin/sh\nexec setpriv --reuid={pupil} --regid={pupil} --init-groups -- "
                         f"env -u XDG_RUNTIME_DIR HOME=/tmp {self.bin}/tester-lab\n")
        os.chmod(launcher, 0o755)
        bank_before = open(self.lab_file("rainbow.bmp"), "rb").read()
        seen = {}

        class Watched(take_test.WholeTest):
            def shoot(inner, window, shot):
                if shot == take_test.SHOTS[0]:
                    seen.update(private_folders(pupil))
                return super().shoot(window, shot)

        shots = os.path.join(session_dir, "shots")
        os.makedirs(shots)
        test = Watched(session, launcher, self.lab, shots, cwd="/", env=self.env)
        self.addCleanup(test.stop)
        block = test.run(name, group).decode("cp1251").replace("\r\n", "\n")
        match = BLOCK.match(block)
        self.assertIsNotNone(match, repr(block))
        self.assertEqual(match.group(1, 2), (name, group))

        # While the test ran: a folder of its own, a copy of the bank, a link to the log.
        self.assertEqual(len(seen), 1, seen)
        (folder, entries), = seen.items()
        self.assertEqual(entries["mode"], 0o700)
        self.assertEqual(entries["rainbow.bmp"], bank_before)
        self.assertEqual(entries["temp.txt"], self.lab_file("temp.txt"))
        # Afterwards the folder is gone, and the lab's bank is as it was.
        wait = time.monotonic() + 10
        while os.path.exists(folder) and time.monotonic() < wait:
            time.sleep(0.1)
        self.assertFalse(os.path.exists(folder))
        with open(self.lab_file("rainbow.bmp"), "rb") as bank:
            self.assertEqual(bank.read(), bank_before)


def private_folders(user):
    """The test folders of `user` under /tmp: their mode, bank bytes and log link."""
    import pwd
    uid = pwd.getpwnam(user).pw_uid
    found = {}
    for entry in glob.glob("/tmp/tester-*"):
        info = os.lstat(entry)
        if stat.S_ISDIR(info.st_mode) and info.st_uid == uid:
            with open(os.path.join(entry, "rainbow.bmp"), "rb") as bank:
                found[entry] = {"mode": stat.S_IMODE(info.st_mode), "rainbow.bmp": bank.read(),
                                "temp.txt": os.readlink(os.path.join(entry, "temp.txt"))}
    return found


class RunDemonstration(unittest.TestCase):
    """scripts/run.sh without a display, on the built program."""

    def test_demo(self):
        shots = tempfile.mkdtemp(prefix="demo-", dir=OPTIONS.work)
        env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(TESTER_RUN_PROGRAM=os.path.join(OPTIONS.build, "app", "Tester"), TESTER_DEMO_DIR=shots)
        done = run(["bash", os.path.join(OPTIONS.source, "scripts", "run.sh")], env=env, timeout=600)
        print(done.stdout)
        self.assertEqual(done.returncode, 0)
        self.assertTrue(done.stdout.startswith("No display"), done.stdout.splitlines()[0])
        self.assertIn(f"Pictures in {shots}/:", done.stdout)

        sizes = {name: png_size(os.path.join(shots, name)) for name in sorted(os.listdir(shots))
                 if name.endswith(".png")}
        self.assertEqual(list(sizes), ["1-start-window.png", "2-task.png", "3-end-state.png",
                                       "4-information-box.png"])
        self.assertEqual(sizes["1-start-window.png"], START_SIZE)
        self.assertEqual(sizes["2-task.png"], TEST_SIZE)
        self.assertEqual(sizes["3-end-state.png"], TEST_SIZE)
        width, height = sizes["4-information-box.png"]
        self.assertTrue(100 < width < 660 and 50 < height < 300, sizes["4-information-box.png"])

        printed = done.stdout.split("(Windows-1251 there, UTF-8 here):\n", 1)[1]
        block = "".join(line[4:] + "\n" for line in printed.splitlines())
        match = BLOCK.match(block)
        self.assertIsNotNone(match, repr(printed))
        self.assertLessEqual(int(match.group(4)), 34)
        self.assertLessEqual(int(match.group(5)), 100)
        shutil.rmtree(shots, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    options, rest = parser.parse_known_args()
    OPTIONS.__dict__.update({key: os.path.abspath(value) for key, value in vars(options).items()})
    os.makedirs(OPTIONS.work, exist_ok=True)
    if rest == ["build"]:
        build_package()
        return
    unittest.main(module=__name__, argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
