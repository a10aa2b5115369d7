#!/usr/bin/python3
"""The bank tool's warnings of texts that the Win32 test window cuts, under
Wine on a display of its own (Xvfb and openbox): the tool lays the texts out
in edit boxes made as the test window makes its question box and answer
boxes. Every shipped question and answer shows whole there; a question of
some eight lines and an answer twice as wide as its box are named, each once,
the box showing six lines as the window does; without a display the tool says that
it cannot measure and checks the rest.
    check_windows_bankfit.py TESTER_BANK.exe DATA_DIR WORK_DIR WINEPREFIX"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
from xsession import XSession, missing_tools  # noqa: E402


def main():
    tool, data, work, prefix = (os.path.abspath(a) for a in sys.argv[1:5])
    wine = next((p for p in ("/usr/lib/wine/wine64", shutil.which("wine64") or "") if p and os.access(p, os.X_OK)),
                None)
    missing = missing_tools() + ([] if wine else ["wine64"])
    if missing:
        print(f"skipped: no {', '.join(missing)} (scripts/install-deps.sh gui)")
        sys.exit(77)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(data, "questions.txt"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    lines[0] = "Какое минимальное число спутников " * 26 + "?"
    lines[1] = "Четыре" + " и ещё очень длинное продолжение ответа" * 7
    with open(os.path.join(work, "long.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    shutil.copy(os.path.join(data, "rainbow.bmp"), work)

    wineserver = os.path.join(os.path.dirname(wine), "wineserver")
    stop = [wineserver if os.access(wineserver, os.X_OK) else "wineserver", "-k"]

    def run(args, env):
        env = dict(env, WINEPREFIX=prefix, WINEDEBUG="-all", LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        env.pop("LC_MESSAGES", None)
        return subprocess.run([wine, tool, *args], cwd=work, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)

    problems = []
    headless = dict(os.environ)
    headless.pop("DISPLAY", None)
    plain = run(["build", "long.txt", "plain.bmp"], headless)
    if plain.returncode != 0 or b"cannot measure" not in plain.stderr or b"warning" in plain.stderr:
        problems.append(f"without a display: status {plain.returncode}, {plain.stderr!r}")

    session = XSession(work)
    try:
        session.start()
        # The prefix's server was started with no display; one is started on this one.
        subprocess.run(stop, env=dict(os.environ, WINEPREFIX=prefix))
        shipped = run(["print", "rainbow.bmp"], session.env())
        if shipped.returncode != 0 or shipped.stderr:
            problems.append(f"the shipped bank: status {shipped.returncode}, {shipped.stderr!r}")
        built = run(["build", "long.txt", "long.bmp"], session.env())
        said = built.stderr.decode("utf-8", errors="replace").splitlines()
        expected = [
            r"long\.txt: line 1 \(question 1, question text\): warning: the question takes (\d+) lines of the "
            r"question box, which shows 6 without scrolling",
            r"long\.txt: line 2 \(question 1, right answer\): warning: the answer is (\d+) px wide, (\d+) pixels "
            r"more than its box shows: the box hides its end"]
        if built.returncode != 0 or len(said) != 2 or not all(re.fullmatch(e, s) for e, s in zip(expected, said)):
            problems.append(f"the long question and answer: status {built.returncode}, {said!r}")
        else:
            taken = int(re.fullmatch(expected[0], said[0]).group(1))
            width, more = (int(n) for n in re.fullmatch(expected[1], said[1]).groups())
            # Some 880 letters of 8 or 9 pixels in lines of a little under 1080.
            room = width - more
            print(f"the long question takes {taken} lines; the answer is {width} px wide for a box of {room}")
            if not 7 <= taken <= 10 or not 1000 < room < 1080 or width < 2 * room:
                problems.append(f"measured as {taken} lines, an answer {width} px for a box of {room}")
    finally:
        subprocess.run(stop, env=dict(os.environ, WINEPREFIX=prefix))
        session.stop()

    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
