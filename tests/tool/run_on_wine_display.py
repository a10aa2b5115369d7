#!/usr/bin/python3
"""Runs a command while the Wine prefix's server has a display of its own
(Xvfb and openbox), so that the Windows programs the command starts can make
windows: the bank tool lays the texts out in edit boxes to measure them.
Ends the prefix's server before and after, and the display after.
    run_on_wine_display.py WINEPREFIX WORK_DIR COMMAND [ARG...]"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
from xsession import XSession, missing_tools  # noqa: E402


def main():
    prefix, work = (os.path.abspath(a) for a in sys.argv[1:3])
    command = sys.argv[3:]
    missing = missing_tools()
    if missing:
        print(f"skipped: no {', '.join(missing)} (scripts/install-deps.sh gui)")
        sys.exit(77)
    wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver64"
    stop = [wineserver, "-k"]
    os.makedirs(work, exist_ok=True)
    session = XSession(work)
    try:
        session.start()
        subprocess.run(stop, env=dict(os.environ, WINEPREFIX=prefix))
        # One server for the whole command, so that Wine starts once.
        subprocess.run([wineserver, "-p"], env=dict(os.environ, WINEPREFIX=prefix), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        status = subprocess.run(command, env=dict(session.env(), WINEPREFIX=prefix)).returncode
    finally:
        subprocess.run(stop, env=dict(os.environ, WINEPREFIX=prefix))
        session.stop()
    sys.exit(status)


main()
