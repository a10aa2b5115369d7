#!/usr/bin/env python3
# Two builds of tester-results, byte for byte, on the same logs: standard
# output, standard error and the exit status of every output form, and the
# workbook's parts (its creation time masked). For a change meant to leave the
# tool's behaviour as it was: clean logs of the benchmark's three shapes, and
# logs with what real ones hold (glued and cut-short blocks, stray lines, LF
# line ends, UTF-8 and UTF-16 text, look-alike letters, long and odd names).
#   scripts/compare-results-tool.py BEFORE AFTER [--blocks N] [--work DIR]
# BEFORE and AFTER are tester-results commands of two build trees (each finds
# its full build for the workbook). Exit status 1 when anything differs.
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SURNAMES = ["Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнова", "Попова", "Васильев", "Соколов",
            "Михайлова", "Новиков", "Фёдоров", "Морозова", "Волков", "Алексеев", "Лебедева", "Семёнов",
            "Егоров", "Павлова", "Козлов", "Степанов", "Николаева", "Орлов", "Андреев", "Макарова",
            "Никитин", "Захаров", "Зайцева", "Соловьёв", "Борисов", "Яковлева"]
INITIALS = "АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЭЮЯ"


def block(name, group, ticket, right, percent=None, end="\r\n"):
    """A block as the program appends it, in Windows-1251 (bytes given as they are)."""
    if percent is None:
        percent = math.floor(right / 34 * 100 + 0.5)
    enc = lambda t: t if isinstance(t, bytes) else t.encode("cp1251")
    e = end.encode()
    return (enc("Студент ") + enc(name) + e + enc("группа ") + enc(group) + e
            + enc(f"Номер билета - {ticket}") + e + enc(f"число правильных ответов = {right}") + e
            + enc(f"процент правильных ответов = {percent}") + e + b"******" + e)


def name_of(k):
    return (f"{SURNAMES[k % 30]}-{SURNAMES[k // 30 % 30]} "
            f"{INITIALS[k // 900 % 27]}.{INITIALS[k // (900 * 27) % 27]}.")


def shapes(blocks):
    """The benchmark's logs: a class of 30, 40,000 students, nearly all different students."""
    class_log = b"".join(block(SURNAMES[i % 30] + " А.Б.", ["ТС-21", "ТС-22", "2004"][i % 30 % 3], i % 256,
                               (i * 7 + i % 30 * 3) % 35) for i in range(blocks))
    rnd, names, seen = 12345, [], 0
    for _ in range(blocks):
        rnd = (rnd * 1664525 + 1013904223) & 0xFFFFFFFF
        k = (rnd >> 8) % 40000
        names.append(block(name_of(k), f"ТС{k % 40:02d}", rnd >> 24, (rnd >> 4) % 35))
    others = []
    for i in range(blocks):
        rnd = (rnd * 1664525 + 1013904223) & 0xFFFFFFFF
        if i % 200 == 199:
            k = (rnd >> 8) % seen
        else:
            k, seen = seen, seen + 1
        others.append(block(name_of(k), f"ТС{k % 40:02d}", rnd >> 24, (rnd >> 4) % 35))
    return {"class": class_log, "names": b"".join(names), "others": b"".join(others)}


def utf16(data, big, mark):
    text = data.decode("cp1251")
    raw = text.encode("utf-16-be" if big else "utf-16-le")
    return ((b"\xfe\xff" if big else b"\xff\xfe") if mark else b"") + raw


def faulty_logs():
    tests = block("Тестов Т.Т.", "2004", 0, 30, 88)
    ivanov = block("Иванов И.И.", "2005", 1, 17, 50)
    both = tests + ivanov
    utf8 = both.decode("cp1251").encode("utf-8")
    logs = {
        "empty": b"",
        "clean": both,
        "text-before-first": "Журнал группы 2004\r\n\r\nвесна\r\n".encode("cp1251") + both,
        "text-between": tests + b"-----\r\n" + ivanov,
        "cut-short-at-end": tests + ivanov[:ivanov.index(b"\r\n\xf7") + 2],
        "no-closing-at-end": tests + ivanov[:-8],
        "cut-short-before-next": tests[:tests.index(b"\r\n") + 2] + ivanov,
        "glued-to-note": "Проверено 12.05".encode("cp1251") + both,
        "glued-to-cut-short": tests + "Студент Обрыв\r\nгруппа 20".encode("cp1251") + ivanov,
        "glued-long-name": "Студент Обрывов Обрыв Обрывович".encode("cp1251") + ivanov,
        "label-in-short-name": block("Студент Петров", "1", 0, 1, 3),
        "label-in-name-twice": block("Студент Студент", "Студент", 0, 1, 3) + ivanov,
        "long-names": block("Обрывов Обрыв Обрывович Обрывовский-Длиннофамильный", "группа сорок два", 2, 3)
        + block("x" * 300, "y" * 40, 4, 5) + ivanov,
        "empty-name-group": tests + block("", "", 0, 0, 0),
        "lf-ends": both.replace(b"\r\n", b"\n"),
        "lf-one-block": tests + ivanov.replace(b"\r\n", b"\n"),
        "no-final-line-end": both[:-2],
        "cr-only-line": tests + b"\r" + ivanov,
        "utf8": utf8,
        "utf8-bom": b"\xef\xbb\xbf" + utf8,
        "utf8-appended": tests.decode("cp1251").encode("utf-8") + ivanov,
        "utf8-between": tests + ivanov.decode("cp1251").encode("utf-8") + tests,
        "utf16le-bom": utf16(both, False, True),
        "utf16le": utf16(both, False, False),
        "utf16be-bom": utf16(both, True, True),
        "utf16be": utf16(both, True, False),
        "utf16-half-char": utf16(both, False, True) + b"\x41",
        "wrong-fixed-text": tests.replace("группа".encode("cp1251"), "Группа".encode("cp1251")) + ivanov,
        "number-in-words": tests.replace(b"= 30", "= тридцать".encode("cp1251")) + ivanov,
        "blank-after-number": tests + ivanov.replace(b"- 1", b"- 1 "),
        "percent-above-100": tests.replace(b"= 88", b"= 188") + ivanov,
        "line-missing": tests.replace("группа 2004\r\n".encode("cp1251"), b"") + ivanov,
        "wrong-closing": tests.replace(b"******", b"*****") + ivanov,
        "control-chars": block("Tab\there\x7f", "ТС\x01", 0, 3) + block("Smith, \"J\" =1+2", "0412", 1, 34),
        "formula-like": block("=SUM(A1)", "+7", 0, 3) + block("-Минус", "@home", 1, 4) + block("TRUE", "1.5", 2, 5),
        "look-alikes": block("Козлов К.К.", "ТС21", 0, 10) + block("Koзлов К.К.", "TC21", 1, 20)
        + block("Кoзлов К.К.", "ТС21", 2, 30) + block("Smith", "TC21", 3, 15) + block("Иванов A.", "ТС21", 4, 16),
        "retakes": b"".join(block(n, g, i, (i * 11) % 35) for i, (n, g) in enumerate(
            [("Петров П.", "2004"), (" петров п. ", "2004"), ("ПЕТРОВ П.", "2004"), ("Петров П.", "2005"),
             ("Ёлкин", "2004"), ("ёлкин", "2004"), ("Сидоров", ""), ("Сидоров", "")])),
        "many-problems": "заметка".encode("cp1251") + both + b"\n\n" + tests[:40] + ivanov.replace(b"\r\n", b"\n")
        + b"\xff\xfe\x00" + tests.decode("cp1251").encode("utf-8") + b"stray\r\n" + both,
    }
    # Beyond the texts the reader keeps for the whole log, with faults among them.
    many = bytearray()
    for k in range(70000):
        many += block(f"s{k}", f"G{k % 7}", k % 256, k % 35)
        if k % 9973 == 0:
            many += b"stray line\r\n" + "Студент Обрыв\r\n".encode("cp1251")
        if k % 15013 == 0:
            many += block(f"s{k // 2}", f"G{k % 7}", 1, 2).replace(b"\r\n", b"\n")
    for k in (0, 5, 65534, 65535, 65536, 69999):
        many += block(f"s{k}", f"G{k % 7}", 7, 8)
    logs["beyond-kept-texts"] = bytes(many)
    return logs


OPTIONS = [[], ["--csv"], ["--csv=excel"], ["--summary"], ["--grades", "50,70,85"],
           ["--summary", "--grades", "50,70,85"], ["--best"], ["--last", "--csv"], ["--best", "--summary"],
           ["--group", "2004"], ["--group", "ТС21"], ["--group", "none"]]
BIG_OPTIONS = [[], ["--csv"], ["--csv=excel"], ["--summary"], ["--best", "--summary"], ["--last"],
               ["--grades", "50,70,85", "--best"], ["--group", "ТС-22"]]


def run(tool, args, language):
    env = dict(os.environ)
    for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        env.pop(name, None)
    env["LANG"] = language
    done = subprocess.run([tool] + args, capture_output=True, env=env)
    return done.returncode, done.stdout, done.stderr


def workbook_parts(path):
    if not os.path.exists(path):
        return None
    with zipfile.ZipFile(path) as z:
        parts = {}
        for name in sorted(z.namelist()):
            data = z.read(name)
            if name == "docProps/core.xml":
                data = re.sub(rb"<dcterms:(created|modified)[^>]*>[^<]*<", rb"<dcterms:\1>TIME<", data)
            parts[name] = data
        return parts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--blocks", type=int, default=200000, help="blocks in each of the benchmark's logs")
    parser.add_argument("--work", help="folder for the logs (a fresh temporary one by default)")
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="compare-results-")
    os.makedirs(work, exist_ok=True)

    runs = []  # (arguments, language)
    logs = faulty_logs()
    paths = {}
    for name, data in list(logs.items()) + list(shapes(args.blocks).items()):
        paths[name] = os.path.join(work, name + ".txt")
        with open(paths[name], "wb") as f:
            f.write(data)
    for name in logs:
        for options in OPTIONS:
            runs.append((options + [paths[name]], "C"))
        runs.append((["--xlsx", os.path.join(work, "out.xlsx"), paths[name]], "C"))
    for name in ("class", "names", "others"):
        for options in BIG_OPTIONS:
            runs.append((options + [paths[name]], "C"))
        runs.append((["--xlsx", os.path.join(work, "out.xlsx"), "--grades", "50,70,85", paths[name]], "C"))
    # Several logs as one class, a folder of them, a log given twice, in Russian too.
    folder = os.path.join(work, "lab")
    os.makedirs(os.path.join(folder, "pc2"), exist_ok=True)
    for name, sub in (("clean", ""), ("look-alikes", "pc2"), ("lf-ends", "pc2"), ("retakes", "")):
        shutil.copy(paths[name], os.path.join(folder, sub, name + ".txt"))
    for options in ([], ["--summary"], ["--best", "--csv"], ["--group", "2004", "--last"]):
        runs.append((options + [folder], "C"))
        runs.append((options + [paths["clean"], paths["many-problems"], paths["clean"]], "C"))
        runs.append((options + [paths["many-problems"], paths["look-alikes"]], "ru_RU.UTF-8"))
    runs.append((["--xlsx", os.path.join(work, "out.xlsx"), folder], "C"))
    runs.append((["--group", "nope", folder], "ru_RU.UTF-8"))

    differ = 0
    for arguments, language in runs:
        results = []
        for tool in (args.before, args.after):
            out = next((a for i, a in enumerate(arguments) if i and arguments[i - 1] == "--xlsx"), None)
            if out and os.path.exists(out):
                os.remove(out)
            code, stdout, stderr = run(tool, arguments, language)
            results.append((code, stdout, stderr, workbook_parts(out) if out else None))
        if results[0] != results[1]:
            differ += 1
            what = [k for k, i in (("exit status", 0), ("stdout", 1), ("stderr", 2), ("workbook", 3))
                    if results[0][i] != results[1][i]]
            print(f"DIFFERS ({', '.join(what)}): LANG={language} tester-results {' '.join(arguments)}")
    print(f"{len(runs)} runs, {len(runs) - differ} the same, {differ} differ")
    if not args.work:
        shutil.rmtree(work)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
