#!/usr/bin/python3
"""The bank tool as the Windows build makes it, under Wine: a bank built from
the shipped source under a Cyrillic file name is the shipped bank byte for
byte, printed back it is the source, an existing bank is refused with its
name, a read-only one is refused with the Windows way to let a teacher in,
and a wrong command line exits with 2. (Wine's interface language
follows the host's locales; the messages are checked in English here.)
    check_windows_banktool.py WINE_RUN TESTER_BANK.exe DATA_DIR WORK_DIR"""
import os
import shutil
import subprocess
import sys


def run(wine_run, tool, args, work, lang):
    env = dict(os.environ, LANG=lang)
    env.pop("LC_ALL", None)
    env.pop("LC_MESSAGES", None)
    return subprocess.run([wine_run, tool] + args, cwd=work, env=env, capture_output=True)


def main():
    wine_run, tool, data, work = (os.path.abspath(a) for a in sys.argv[1:5])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(os.path.join(data, "questions.txt"), os.path.join(work, "вопросы.txt"))
    with open(os.path.join(data, "questions.txt"), "rb") as f:
        source = f.read()
    with open(os.path.join(data, "rainbow.bmp"), "rb") as f:
        shipped = f.read()
    problems = []

    built = run(wine_run, tool, ["build", "вопросы.txt", "банк.bmp"], work, "C.UTF-8")
    if built.returncode != 0:
        problems.append(f"build: status {built.returncode}: {built.stderr.decode(errors='replace')}")
    expected = "tester-bank: wrote банк.bmp: 34 questions, 6628 of 8600 text window bytes used\n"
    if built.stdout.decode("utf-8", errors="replace") != expected:
        problems.append(f"build said {built.stdout!r}")
    bank = os.path.join(work, "банк.bmp")
    if not os.path.exists(bank) or open(bank, "rb").read() != shipped:
        problems.append("the bank built is not the shipped bank")

    printed = run(wine_run, tool, ["print", "банк.bmp"], work, "C.UTF-8")
    if printed.returncode != 0 or printed.stdout != source:
        problems.append(f"print: status {printed.returncode}, the text is not the source")

    again = run(wine_run, tool, ["build", "вопросы.txt", "банк.bmp"], work, "C.UTF-8")
    refusal = "tester-bank: банк.bmp already exists; give --force to replace it\n"
    if again.returncode != 1 or refusal not in again.stderr.decode("utf-8", errors="replace"):
        problems.append(f"an existing bank: status {again.returncode}, {again.stderr!r}")

    # A bank the teacher may not write (Wine reads a file without write bits
    # as read-only): the advice is Windows', the installers' group of teachers.
    os.chmod(bank, 0o444)
    locked = run(wine_run, tool, ["build", "--force", "вопросы.txt", "банк.bmp"], work, "C.UTF-8")
    os.chmod(bank, 0o644)
    said = locked.stderr.decode("utf-8", errors="replace")
    advice = 'group «Преподаватели тестирования» (net localgroup "Преподаватели тестирования" NAME /add)'
    if locked.returncode != 1 or advice not in said or "adduser" in said:
        problems.append(f"a read-only bank: status {locked.returncode}, {said!r}")
    if open(bank, "rb").read() != shipped:
        problems.append("a read-only bank was changed")

    wrong = run(wine_run, tool, ["--bogus"], work, "C.UTF-8")
    if wrong.returncode != 2 or not wrong.stderr.startswith(b"tester-bank: Unknown option 'bogus'.\n"):
        problems.append(f"a wrong option: status {wrong.returncode}, {wrong.stderr!r}")

    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
