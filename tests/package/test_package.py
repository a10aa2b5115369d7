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
import glob
import gzip
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
OPTIONS = argparse.Namespace(build=None, source=None, work=None)

COMMANDS = ("Tester", "tester-lab", "tester-bank", "tester-results")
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
        """The program, the launcher, the bank tool and the results reader, nothing else."""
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
        with gzip.open(self.path("usr/share/doc/tester/changelog.gz"), "rt") as changelog:
            self.assertTrue(changelog.readline().startswith(f"tester ({self.field('Version')})"))

        # The working folder is made by postinst, never shipped: an upgrade
        # must not replace a teacher's bank or log.
        self.assertFalse(os.path.exists(self.path("var")), "the package ships files under /var")
        with open(self.path("etc", "tester.conf")) as conf:
            lines = [line.strip() for line in conf if line.strip() and not line.startswith("#")]
        self.assertEqual(lines, ["/var/lib/tester"])
        with open(os.path.join(self.control, "conffiles")) as conffiles:
            self.assertEqual(conffiles.read().split(), ["/etc/tester.conf"])

        depends = self.field("Depends")
        self.assertIn("fonts-liberation", depends)
        self.assertIn("libqt6widgets6", depends, "dpkg-shlibdeps did not run")

    def test_desktop_entry(self):
        entry = self.path("usr/share/applications/tester.desktop")
        done = run(["desktop-file-validate", entry])
        self.assertEqual((done.returncode, done.stdout), (0, ""))
        with open(entry, encoding="utf-8") as text:
            keys = dict(line.rstrip("\n").split("=", 1) for line in text if "=" in line)
        self.assertEqual(keys["Exec"], "tester-lab")
        self.assertTrue(os.path.isfile(self.path("usr/bin", keys["Exec"])))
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
        """postinst makes the default folder, and later only what is missing."""
        scratch = tempfile.mkdtemp(prefix="postinst-", dir=OPTIONS.work)
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        shutil.copytree(self.path("usr"), os.path.join(scratch, "usr"), symlinks=True)
        postinst = os.path.join(self.control, "postinst")

        def configure():
            done = run(["sh", postinst, "configure", ""], env=dict(os.environ, DPKG_ROOT=scratch))
            self.assertEqual(done.returncode, 0, done.stdout)

        configure()
        folder = os.path.join(scratch, "var/lib/tester")
        self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o755)
        for name in ("rainbow.bmp", "temp.txt"):
            self.assertEqual(stat.S_IMODE(os.stat(os.path.join(folder, name)).st_mode), 0o666, name)
        with open(os.path.join(folder, "rainbow.bmp"), "rb") as bank, \
                open(self.path("usr/share/tester/rainbow.bmp"), "rb") as sample:
            self.assertEqual(bank.read(), sample.read())
        self.assertEqual(os.path.getsize(os.path.join(folder, "temp.txt")), 0)

        # An upgrade: the teacher's bank and the results stay; a lost log comes back.
        with open(os.path.join(folder, "rainbow.bmp"), "wb") as bank:
            bank.write(b"the teacher's own bank")
        with open(os.path.join(folder, "temp.txt"), "wb") as log:
            log.write(b"results\r\n")
        configure()
        with open(os.path.join(folder, "rainbow.bmp"), "rb") as bank:
            self.assertEqual(bank.read(), b"the teacher's own bank")
        with open(os.path.join(folder, "temp.txt"), "rb") as log:
            self.assertEqual(log.read(), b"results\r\n")
        os.remove(os.path.join(folder, "temp.txt"))
        configure()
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
