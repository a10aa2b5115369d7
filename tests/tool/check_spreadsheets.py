#!/usr/bin/python3
"""The results tool's workbook and spreadsheet CSV as spreadsheet programs
that no one here wrote read them: openpyxl, Gnumeric's ssconvert and
LibreOffice without a display. Writes a log of its own with group names that
a bare sheet name in a formula would break and student names that look like
formulas, runs the tool, and checks every sheet's filter, the summary's
formulas (recalculated by Gnumeric and LibreOffice from a copy without the
stored values), the page setup, and the CSV's columns as LibreOffice's import
splits them.
    check_spreadsheets.py TESTER_RESULTS WORK_DIR
Exits 77 (skipped) when a reader is missing: scripts/install-deps.sh (the test
task) installs them."""
import os
import pathlib
import re
import shutil
import signal
import statistics
import subprocess
import sys
import warnings
import zipfile

try:
    import openpyxl
except ImportError:
    openpyxl = None

GROUPS = ["0412", "1.5", "A1", "R1C1", "TRUE", "ИСТ-22", "Г" * 31,
          "Группа-номер-двадцать-два-вечер-1", "Группа-номер-двадцать-два-вечер-2",
          "[ПИ]", "x'y", "ТС21"]
NAMES = ["=Яковлева И.И.", "+Петров П.П.", "-Сидоров", "@Ёлкин Ё.Ё.", "Иванов, И.И.",
         "О\"Нил; Р.", "Щукин\tА."]
GRADES = (50, 70, 85)
JOINER = "\u2060"

problems = []


def check(ok, what):
    if not ok:
        problems.append(what)
    return ok


def write_log(path):
    """One block per student and group; returns (name, group, ticket, score, percent) in log order."""
    tests = []
    out = b""
    for g, group in enumerate(GROUPS):
        for n, name in enumerate(NAMES):
            percent = (g * 37 + n * 23) % 101
            test = (name, group, (g + n) % 5, percent // 5, percent)
            tests.append(test)
            out += ("Студент %s\r\nгруппа %s\r\nНомер билета - %d\r\nчисло правильных ответов = %d\r\n"
                    "процент правильных ответов = %d\r\n******\r\n" % test).encode("cp1251")
    with open(path, "wb") as f:
        f.write(out)
    return tests


def grade(percent):
    return 2 + sum(percent >= t for t in GRADES)


def expected_summary(tests):
    """{group label: [count, mean, median, lowest, highest, «5», «4», «3», «2»]} and the bins per group."""
    figures = {}
    bins = {}
    for label, members in [(g, [t for t in tests if t[1] == g]) for g in sorted(GROUPS)] + [("Все группы", tests)]:
        p = [t[4] for t in members]
        figures[label] = [len(p), statistics.mean(p), statistics.median(p), min(p), max(p)] + [
            sum(grade(x) == k for x in p) for k in (5, 4, 3, 2)]
        bins[label] = [sum(min(x // 10, 9) == b for x in p) for b in range(10)]
    return figures, bins


def close(a, b):
    return isinstance(a, (int, float)) and abs(a - b) < 1e-6


def summary_rows(ws):
    """The figures' rows by their label, down to the distribution."""
    figures = {}
    for r in ws.iter_rows(values_only=True):
        if r[0] == "Процент":
            break
        figures[r[0]] = r[1:]
    return figures


def check_summary(ws, figures, bins, reader):
    rows = summary_rows(ws)
    for label, want in figures.items():
        got = rows.get(label)
        if check(got is not None, f"{reader}: no summary row for {label!r}"):
            check(all(close(a, b) for a, b in zip(got, want)) and len(got) >= len(want),
                  f"{reader}: summary of {label!r}: {got} instead of {want}")
    # The distribution's rows come after the figures' rows, under "Процент".
    labels = [r[0] for r in ws.iter_rows(values_only=True)]
    top = labels.index("Процент") if check("Процент" in labels, f"{reader}: no distribution") else len(labels)
    for r in list(ws.iter_rows(values_only=True))[top + 1:]:
        want = bins.get(r[0])
        check(want is not None and all(close(a, b) for a, b in zip(r[1:11], want)),
              f"{reader}: distribution of {r[0]!r}: {r[1:11]} instead of {want}")


def test_sheets(book):
    return [ws for ws in book.worksheets if ws.title not in ("Сводка", "Диаграмма")]


def check_filters(book, reader):
    for ws in test_sheets(book):
        want = f"A1:G{ws.max_row}"
        check(ws.auto_filter.ref == want, f"{reader}: sheet {ws.title!r} has the filter {ws.auto_filter.ref!r}, "
                                          f"not {want}")


def without_stored_values(source, target):
    """The workbook with each formula's stored value taken out, so that a reader has to calculate."""
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename.startswith("xl/worksheets/"):
                data, n = re.subn(rb"(</f>)<v>[^<]*</v>", rb"\1", data)
            zout.writestr(item, data)


LIBREOFFICE_SECONDS = 150  # a run takes a few seconds, the first in a new profile up to a minute on a busy machine


def run_libreoffice(work, args):
    """One headless LibreOffice run with a profile of its own: as root, with no display and no D-Bus
    session, and recalculating every workbook it loads. Nothing when it went well, else what went wrong."""
    profile = os.path.join(work, "lo-profile")
    os.makedirs(os.path.join(profile, "user"), exist_ok=True)
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                '<item oor:path="/org.openoffice.Office.Calc/Formula/Load">'
                '<prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>\n'
                '</oor:items>\n')
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
    env["HOME"] = work
    # The profile as a URL, percent-encoded. Given "file:///a b/profile", LibreOffice 7.4 never finishes,
    # and started again after that, in its safe mode, it moves everything in /a into /a/SafeMode.
    command = ["soffice", f"-env:UserInstallation={pathlib.Path(profile).resolve().as_uri()}", "--headless",
               "--norestore", "--nolockcheck"] + args
    # In a session of its own, so that a run that hangs is ended whole (soffice.bin outlives its script),
    # and soon enough that the check's three runs end, and say why, within the test's 600 s.
    with subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          start_new_session=True) as run:
        try:
            _, said = run.communicate(timeout=LIBREOFFICE_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
            _, said = run.communicate()
            return f"LibreOffice did not finish in {LIBREOFFICE_SECONDS} s: {' '.join(command)}\n{said}"
    return None if run.returncode == 0 else f"LibreOffice: status {run.returncode}: {said}"


def libreoffice(work, args):
    """run_libreoffice, its failure a problem of the check."""
    failed = run_libreoffice(work, args)
    check(failed is None, failed)


def load(path, quiet=True, **options):
    """The workbook as openpyxl reads it; with `quiet`, a warning of openpyxl's is a problem."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        book = openpyxl.load_workbook(path, **options)
    check(not quiet or not caught, f"openpyxl warns on {os.path.basename(path)}: {[str(w.message) for w in caught]}")
    return book


def main():
    tool, work = sys.argv[1:3]
    missing = [name for name in ("ssconvert", "soffice") if not shutil.which(name)]
    if openpyxl is None:
        missing.append("openpyxl")
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/install-deps.sh test)")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    log = os.path.join(work, "temp.txt")
    tests = write_log(log)
    figures, bins = expected_summary(tests)
    book_path = os.path.join(work, "results.xlsx")
    subprocess.run([tool, "--xlsx", book_path, "--grades", ",".join(map(str, GRADES)), log], check=True,
                   capture_output=True)
    csv = subprocess.run([tool, "--csv=excel", log], check=True, capture_output=True).stdout
    with open(os.path.join(work, "results.csv"), "wb") as f:
        f.write(csv)

    # The file as written: every sheet name in a defined name or a formula between apostrophes.
    with zipfile.ZipFile(book_path) as z:
        xml = {n: z.read(n).decode("utf-8") for n in z.namelist() if n.endswith(".xml")}
    defined = re.findall(r"<definedName [^>]*>([^<]*)</definedName>", xml["xl/workbook.xml"])
    check(len(defined) >= 2 * (len(GROUPS) + 1), f"too few defined names: {defined}")
    formulas = [f for n, x in xml.items() if n.startswith("xl/") for f in re.findall(r"<(?:c:)?f>([^<]*)</", x)]
    for text in defined + formulas:
        for reference in re.findall(r"((?:'(?:[^']|'')*'|[^'(,!\s]*)!)", text.replace("&apos;", "'")):
            check(reference.startswith("'"), f"a bare sheet name: {reference} in {text}")

    # openpyxl: the sheets, their filters, page setup and cells, and the summary's stored values.
    book = load(book_path)
    sheets = book.sheetnames
    check(sheets[0] == "Все тесты" and sheets[-2:] == ["Сводка", "Диаграмма"], f"sheets {sheets}")
    check(len({s.casefold() for s in sheets}) == len(sheets) and all(len(s) <= 31 for s in sheets),
          f"sheet names {sheets}")
    check_filters(book, "openpyxl")
    group_sheets = {}
    for ws in test_sheets(book):
        rows = list(ws.iter_rows(min_row=2, values_only=True))
        group_sheets.setdefault(ws.title, {r[2] for r in rows})
        check(str(ws.print_title_rows).replace("$", "") == "1:1", f"{ws.title}: titles {ws.print_title_rows}")
        check(ws.page_setup.orientation == "landscape", f"{ws.title}: {ws.page_setup.orientation}")
        check(ws.sheet_properties.pageSetUpPr.fitToPage and int(ws.page_setup.fitToHeight) == 0
              and int(ws.page_setup.fitToWidth or 1) == 1, f"{ws.title}: not one page wide")
        for cell in ws["F"][1:]:
            check(isinstance(cell.value, int) and "%" in cell.number_format,
                  f"{ws.title}!{cell.coordinate}: {cell.value!r} in {cell.number_format!r}")
    all_rows = list(book["Все тесты"].iter_rows(min_row=2, values_only=True))
    check([r[1:6] for r in all_rows] == [t for t in tests], "the sheet of all tests is not the log")
    check(sorted(v for s, groups in group_sheets.items() if s != "Все тесты" for v in groups) == sorted(GROUPS),
          f"a sheet per group: {group_sheets}")
    summary = book["Сводка"]
    check(all(isinstance(c.value, str) and c.value.startswith("=") for c in summary["B"][1:len(GROUPS) + 2]),
          "the summary's figures are not formulas")
    check(str(summary.print_title_rows).replace("$", "") == "1:1" and summary.page_setup.orientation == "landscape",
          "the summary's page setup")
    chart = book["Диаграмма"]
    check(len(chart._charts) == 1 and chart.page_setup.orientation == "landscape"
          and chart.print_area is not None, "the chart's page")
    check_summary(load(book_path, data_only=True)["Сводка"], figures, bins, "stored values")

    bare = os.path.join(work, "calculate.xlsx")
    without_stored_values(book_path, bare)

    # Gnumeric: reads every formula and filter without a word, and calculates the same figures.
    gnumeric = os.path.join(work, "gnumeric.xlsx")
    run = subprocess.run(["ssconvert", "--recalc", bare, gnumeric], capture_output=True, text=True, timeout=120)
    check(run.returncode == 0 and not run.stderr.strip() and not run.stdout.strip(),
          f"ssconvert: status {run.returncode}: {run.stdout}{run.stderr}")
    if os.path.exists(gnumeric):
        gbook = load(gnumeric, quiet=False, data_only=True)  # Gnumeric writes no default style
        check_filters(gbook, "Gnumeric")
        check_summary(gbook["Сводка"], figures, bins, "Gnumeric")

    # LibreOffice: the workbook, calculated on loading, saved again with every sheet and filter.
    office = os.path.join(work, "libreoffice")
    libreoffice(work, ["--convert-to", "xlsx", "--outdir", office, bare])
    converted = os.path.join(office, "calculate.xlsx")
    if check(os.path.exists(converted), "LibreOffice converted no workbook"):
        lbook = load(converted, data_only=True)
        check(lbook.sheetnames == sheets, f"LibreOffice: sheets {lbook.sheetnames}")
        check_filters(lbook, "LibreOffice")
        for ws in test_sheets(lbook):
            check([list(r) for r in ws.iter_rows(values_only=True)]
                  == [list(r) for r in book[ws.title].iter_rows(values_only=True)], f"LibreOffice: {ws.title}")
        check_summary(lbook["Сводка"], figures, bins, "LibreOffice")

    # LibreOffice's CSV import as its dialog opens the file, and stricter: tab, comma and semicolon
    # split, special numbers detected, formulas evaluated. Each record stays one row of six cells,
    # the text as typed behind the invisible joiner, nothing a formula.
    csv_options = "CSV:9/44/59,34,76,1,,0,false,true,false,false,false,-1,true"
    libreoffice(work, ["--infilter=" + csv_options, "--convert-to", "xlsx", "--outdir", office,
                       os.path.join(work, "results.csv")])
    imported = os.path.join(office, "results.xlsx")
    if check(os.path.exists(imported), "LibreOffice imported no CSV"):
        ws = load(imported).active
        rows = list(ws.iter_rows(min_row=2))
        check(ws.max_column == 6 and len(rows) == len(tests), f"CSV: {ws.max_column} columns, {len(rows)} rows")
        for row, test in zip(rows, tests):
            cells = [c.value for c in row]
            texts = [cells[1], cells[2]]
            check(all(c.data_type == "s" for c in row[1:3]) and [t.lstrip(JOINER) for t in texts] == list(test[:2])
                  and cells[3:6] == list(test[2:5]), f"CSV row {cells} for {test}")
    for p in problems:
        print(p)
    print(f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
