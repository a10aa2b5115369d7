#!/usr/bin/python3
"""The Windows installer under Wine, silent, as a lab's administrator runs it:

    test_windows_installer.py SETUP.exe WINEPREFIX

Installs into the prefix with a working folder of its own, reads the Start
menu shortcut (its target and its working folder), changes the bank and the
log and installs again (both stay as they were), then uninstalls (the program
and the shortcut go, the working folder and its results stay).
"""

import os
import shutil
import struct
import subprocess
import sys
import unittest

SETUP = PREFIX = WINE = WINESERVER = None
SHORTCUT = "ProgramData/Microsoft/Windows/Start Menu/Programs/Тестирование по ТИС.lnk"


def shortcut_strings(path):
    """Target path (from the link's LinkInfo) and working folder of a .lnk file."""
    data = open(path, "rb").read()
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
    return target, strings.get("workdir")


class InstallerTests(unittest.TestCase):

    def wine(self, *args):
        env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
        env.pop("DISPLAY", None)
        return subprocess.run([WINE, *args], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=120).returncode

    def drive_c(self, path):
        return os.path.join(PREFIX, "drive_c", path)

    def test_install_reinstall_uninstall(self):
        work = self.drive_c("tester-installer-test/work")
        shutil.rmtree(self.drive_c("tester-installer-test"), ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.drive_c("tester-installer-test"), True)
        self.assertEqual(self.wine(SETUP, "/S", r"/WORKDIR=C:\tester-installer-test\work"), 0)

        program = self.drive_c("Program Files/Tester/Tester.exe")
        self.assertTrue(os.path.isfile(program), "Tester.exe in Program Files")
        with open(os.path.join(work, "rainbow.bmp"), "rb") as bank:
            self.assertEqual(len(bank.read()), 9678, "the shipped bank in the working folder")
        self.assertEqual(os.path.getsize(os.path.join(work, "temp.txt")), 0, "an empty results log")
        target, workdir = shortcut_strings(self.drive_c(SHORTCUT))
        self.assertEqual(target, r"C:\Program Files\Tester\Tester.exe", "the shortcut's program")
        self.assertEqual(workdir, r"C:\tester-installer-test\work", "the shortcut's working folder")

        # A teacher's own bank and a log with results survive another install.
        with open(os.path.join(work, "rainbow.bmp"), "wb") as bank:
            bank.write(b"own bank")
        with open(os.path.join(work, "temp.txt"), "wb") as log:
            log.write(b"results\r\n")
        self.assertEqual(self.wine(SETUP, "/S"), 0)
        with open(os.path.join(work, "rainbow.bmp"), "rb") as bank:
            self.assertEqual(bank.read(), b"own bank")
        with open(os.path.join(work, "temp.txt"), "rb") as log:
            self.assertEqual(log.read(), b"results\r\n")
        self.assertEqual(shortcut_strings(self.drive_c(SHORTCUT))[1], r"C:\tester-installer-test\work",
                         "the working folder of the earlier install is kept")

        uninstaller = self.drive_c("Program Files/Tester/uninstall.exe")
        self.assertEqual(self.wine(uninstaller, "/S", r"_?=C:\Program Files\Tester"), 0)
        self.assertFalse(os.path.exists(program), "Tester.exe after uninstalling")
        self.assertFalse(os.path.exists(self.drive_c(SHORTCUT)), "the shortcut after uninstalling")
        with open(os.path.join(work, "temp.txt"), "rb") as log:
            self.assertEqual(log.read(), b"results\r\n", "the results stay")


def main():
    global SETUP, PREFIX, WINE, WINESERVER
    SETUP, PREFIX = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    WINE = next((p for p in ("/usr/lib/wine/wine64", shutil.which("wine64") or "") if p and os.access(p, os.X_OK)),
                None)
    if not WINE or not os.path.isfile(SETUP):
        print("skipped: no wine64 or no installer (scripts/install-deps.sh windows)")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)


if __name__ == "__main__":
    main()
