#!/usr/bin/python3
"""The workbook library as the Windows build compiles it (from Debian's
sources) writes a workbook that reads back: runs workbook_writer.exe under
Wine, then opens the file as a zip (each part inflated, so zlib's deflate is
checked too) and looks at the sheets, the strings, the numbers, the formula
and the filter.
    check_windows_workbook.py WINE_RUN WORKBOOK_WRITER.exe WORK_DIR"""
import os
import re
import subprocess
import sys
import zipfile


def main():
    wine_run, writer, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    book = os.path.join(work, "проверка.xlsx")
    if os.path.exists(book):
        os.remove(book)
    subprocess.run([wine_run, writer, book], check=True, cwd=work)
    with zipfile.ZipFile(book) as archive:
        if archive.testzip() is not None:
            raise SystemExit("a damaged part in the workbook")
        parts = {name: archive.read(name).decode("utf-8") for name in archive.namelist()}
    workbook = parts["xl/workbook.xml"]
    sheets = re.findall(r'<sheet name="([^"]*)"', workbook)
    problems = []
    if sheets != ["0412", "ИСТ-22"]:
        problems.append(f"sheets {sheets}")
    strings = re.findall(r"<t[^>]*>([^<]*)</t>", parts["xl/sharedStrings.xml"])
    for text in ("Студент", "Ёлкина Е.Е.", "Итоги"):
        if text not in strings:
            problems.append(f"no string {text!r} in {strings}")
    sheet = parts["xl/worksheets/sheet1.xml"]
    if "<v>88</v>" not in sheet or "<f>AVERAGE(B2:B3)</f>" not in sheet:
        problems.append("the numbers or the formula are missing from the first sheet")
    if '<autoFilter ref="A1:B3"/>' not in sheet:
        problems.append("no filter on the first sheet")
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
