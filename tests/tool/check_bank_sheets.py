#!/usr/bin/python3
"""The bank tool's import of spreadsheets that LibreOffice wrote: a CSV of
34 questions (one layout with a header and the right answer in its column,
one with the right answer marked X beside it) is opened by LibreOffice
without a display and saved as .xlsx and .ods; each is imported into a bank,
which must print back the questions as written.
    check_bank_sheets.py TESTER_BANK WORK_DIR
Exits 77 (skipped) when LibreOffice is not installed."""
import os
import shutil
import subprocess
import sys

from check_spreadsheets import run_libreoffice

def questions():
    """34 questions: text, right answer, three others. Numbers, quotes, ';' and ',' among them."""
    qs = []
    for i in range(1, 35):
        qs.append([f"Вопрос номер {i}: сколько будет {i} + 0,5?", f"{i}.5", f"{i + 1}", f"«{i}»; не число",
                   f'Ответ "{i}", с запятой'])
    return qs


def csv_line(fields):
    return ";".join('"' + f.replace('"', '""') + '"' for f in fields) + "\n"


def main():
    tool, work = sys.argv[1:3]
    if not shutil.which("soffice"):
        print("skipped: soffice not installed (scripts/install-deps.sh test)")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    qs = questions()
    expected = [entry for q in qs for entry in q]
    layouts = {
        "columns": csv_line(["Вопрос", "Верный ответ", "Неверный 1", "Неверный 2", "Неверный 3"])
        + "".join(csv_line(q) for q in qs),
        # The right answer third of four, marked X.
        "marks": csv_line(["Вопрос", "Ответ 1", "", "Ответ 2", "", "Ответ 3", "", "Ответ 4", ""])
        + "".join(csv_line([q[0], q[2], "", q[3], "", q[1], "X", q[4], ""]) for q in qs),
    }
    problems = []
    for name, text in layouts.items():
        with open(os.path.join(work, name + ".csv"), "w", encoding="utf-8") as f:
            f.write(text)
        for kind in ("xlsx", "ods"):
            # ';' (59) and '"' (34) in UTF-8 (76): LibreOffice's CSV filter options.
            failed = run_libreoffice(work, ["--infilter=CSV:59,34,76", "--convert-to", kind, name + ".csv"])
            source = os.path.join(work, f"{name}.{kind}")
            if failed or not os.path.exists(source):
                problems.append(f"{name}.{kind}: {failed or 'not written'}")
                continue
            bank = os.path.join(work, f"{name}-{kind}.bmp")
            imported = subprocess.run([tool, "import", source, bank], capture_output=True, text=True)
            if imported.returncode != 0:
                problems.append(f"{name}.{kind}: import failed:\n{imported.stderr}")
                continue
            printed = subprocess.run([tool, "print", bank], capture_output=True)
            lines = printed.stdout.decode("utf-8").splitlines()
            if lines != expected:
                differing = next((i for i, (a, b) in enumerate(zip(lines, expected)) if a != b), min(len(lines), 170))
                problems.append(f"{name}.{kind}: the bank's line {differing + 1} differs: "
                                f"{lines[differing:differing + 1]} instead of {expected[differing:differing + 1]}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
