#!/usr/bin/python3
"""The results tool's workbook on paper, for a class of 30 and for three
groups: printed to PDF by LibreOffice and by Gnumeric, its words read back
with their boxes (pdftotext -bbox-layout). Each header stands over its
column's values (right edges together over numbers, left edges over texts),
neighbouring cells stand apart, the tables print at 9 pt or larger, and the
chart counts whole tests. Excel's side as far as the workbook's XML tells it:
the header cells aligned as their values, a page of the summary at which
Calibri 11 prints at 9 pt or larger, the chart's unit a whole number.
    check_printout.py TESTER_RESULTS WORK_DIR [PNG_DIR]
With PNG_DIR, the pages are also rendered there (pdftoppm) to be looked at.
Exits 77 (skipped) when a reader is missing: scripts/install-deps.sh (the test
task) installs them."""
import math
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

import check_spreadsheets as sheets
from check_spreadsheets import check

SURNAMES = ["Иванов И.И.", "Петрова А.С.", "Сидоренко В.П.", "Кузнецова Е.А.", "Смирнов Д.Ю.", "Попова О.Н.",
            "Васильев Г.К.", "Соколова М.И.", "Михайлов С.П.", "Новикова Т.Д.", "Фёдоров Р.А.", "Морозова Ю.В.",
            "Волков А.А.", "Алексеева Н.Г.", "Лебедев К.О.", "Семёнова Л.М.", "Егоров П.Е.", "Павлова Я.С.",
            "Козлов И.Б.", "Степанова В.В.", "Николаев Ф.Т.", "Орлова Е.Р.", "Андреев М.М.", "Макарова З.Х.",
            "Никитин Ю.Ю.", "Захарова Д.А.", "Зайцев Б.Л.", "Соловьёва Ж.Ш.", "Борисов Э.Ц.", "Яковлева Щ.Ч."]
# A name: the groups and their students in the log's order, the tool's options.
CASES = [
    ("класс из 30", [("ИСТ-21", SURNAMES)], ["--grades", "50,70,85", "--best"]),
    ("три группы", [("ИСТ-21", SURNAMES[:12]), ("ИСТ-22", SURNAMES[12:24]), ("ПИ-21", SURNAMES[18:])],
     ["--grades", "50,70,85"]),
]
DEFAULT_POINTS = 11  # the workbook's font, Calibri 11, as Excel and openpyxl write it
SMALLEST_POINTS = 9
ALIGNED = 2  # points between a header's edge and its values' edge
APART = 4  # points at least between neighbouring cells of a printed row


def write_log(path, groups):
    out = b""
    for g, (group, names) in enumerate(groups):
        for n, name in enumerate(names):
            percent = (g * 37 + n * 23) % 101
            out += ("Студент %s\r\nгруппа %s\r\nНомер билета - %d\r\nчисло правильных ответов = %d\r\n"
                    "процент правильных ответов = %d\r\n******\r\n"
                    % (name, group, (g + n) % 5 + 1, percent // 5, percent)).encode("cp1251")
    with open(path, "wb") as f:
        f.write(out)


# The workbook as tables: a block is a header row and the rows below it, down to an empty row.

def blocks(ws):
    """[(header cells, [rows of cells])] of a sheet, each cell openpyxl's."""
    found, block = [], None
    for row in ws.iter_rows():
        cells = [c for c in row if c.value is not None]
        if not cells:
            block = None
        elif block is None:
            block = (cells, [])
            found.append(block)
        else:
            block[1].append(cells)
    return found


def is_number(cell):
    return isinstance(cell.value, (int, float)) or (isinstance(cell.value, str) and cell.value.startswith("="))


def horizontal(cell, number):
    """The side a cell's text stands on; "general" puts numbers right and texts left."""
    h = cell.alignment.horizontal
    return h if h not in (None, "general") else ("right" if number else "left")


def check_alignment(ws):
    """Excel's side: each header cell aligned as the values under it."""
    for header, rows in blocks(ws):
        for h in header:
            under = [c for r in rows for c in r if c.column == h.column]
            number = bool(under) and is_number(under[0])
            side = horizontal(h, False)
            check(side == "center" or side == ("right" if number else "left"),
                  f"{ws.title}!{h.coordinate}: the header {h.value!r} stands {side} over "
                  f"{'numbers' if number else 'texts'}")
            apart = [c.coordinate for c in under if horizontal(c, is_number(c)) != side]
            check(not apart, f"{ws.title}: {len(apart)} cells from {apart[:1]} are not aligned {side} "
                             f"as their header {h.value!r}")


def excel_points(ws):
    """The type size Excel prints a sheet of one page's width at: it scales the page (in whole per cent)
    to the columns' width, a column of the stored width w being w * 7 pixels of Calibri 11, as Excel rounds it
    (the width stored holds the cell's padding)."""
    used = ws.max_column
    pixels = 0
    for c in range(1, used + 1):
        dimension = ws.column_dimensions.get(sheets.openpyxl.utils.get_column_letter(c))
        width = dimension.width if dimension is not None and dimension.width else 9.140625
        pixels += math.trunc(width * 7 + 0.5)
    margins = (ws.page_margins.left + ws.page_margins.right) * 72
    printable = (842 if ws.page_setup.orientation == "landscape" else 595) - margins
    scale = min(100, math.floor(printable / (pixels * 0.75) * 100))
    return DEFAULT_POINTS * scale / 100


def axis_unit(book_path):
    """The value axis's unit and number format in the chart's XML."""
    with zipfile.ZipFile(book_path) as z:
        xml = z.read("xl/charts/chart1.xml").decode("utf-8")
    axis = re.search(r"<c:valAx>.*?</c:valAx>", xml, re.S)
    if not axis:
        return None, None
    unit = re.search(r'<c:majorUnit val="([^"]*)"', axis.group(0))
    code = re.search(r'<c:numFmt formatCode="([^"]*)"', axis.group(0))
    return float(unit.group(1)) if unit else None, code.group(1) if code else None


# The printout: words with their boxes, rows of words, cells matched to the workbook's.

def pages(pdf):
    """Per page, its words as (xMin, yMin, xMax, yMax, text)."""
    html = subprocess.run(["pdftotext", "-bbox-layout", pdf, "-"], capture_output=True, check=True).stdout
    ns = "{http://www.w3.org/1999/xhtml}"
    root = ET.fromstring(re.sub(rb"<!DOCTYPE[^>]*>", b"", html))
    return [[tuple(float(w.get(k)) for k in ("xMin", "yMin", "xMax", "yMax")) + (w.text or "",)
             for w in page.iter(ns + "word")] for page in root.iter(ns + "page")]


def printed_rows(words):
    """Words that share a line of print, each line's in order across."""
    rows = []
    for w in sorted(words, key=lambda w: (w[1] + w[3]) / 2):
        middle, height = (w[1] + w[3]) / 2, w[3] - w[1]
        if rows and middle - rows[-1][0] < height * 0.4:
            rows[-1][1].append(w)
        else:
            rows.append((middle, [w]))
    return [sorted(r, key=lambda w: w[0]) for _, r in rows]


def shown(cell):
    """What a cell prints, to be compared with printed words by `same`."""
    value = cell.value
    if isinstance(value, str):
        return value
    percent = " %" if "%" in cell.number_format else ""
    return f"{value:g}{percent}"


NUMBER = re.compile(r"^(-?\d+(?:[.,]\d+)?)(%?)$")


def same(printed, cell_text):
    """Printed words, spaces dropped, as the cell's text; numbers as they round to one decimal."""
    a, b = re.sub(r"\s", "", printed), re.sub(r"\s", "", cell_text)
    na, nb = NUMBER.match(a), NUMBER.match(b)
    if na and nb:
        return na.group(2) == nb.group(2) and abs(float(na.group(1).replace(",", ".")) - float(nb.group(1))) < 0.051
    return a == b


def match_row(words, texts):
    """The boxes (xMin, yMin, xMax, yMax) of a printed row's cells, when its words are exactly those texts."""
    boxes, i = [], 0
    for text in texts:
        for j in range(i + 1, min(i + 4, len(words)) + 1):
            if same("".join(w[4] for w in words[i:j]), text):
                part = words[i:j]
                boxes.append((part[0][0], min(w[1] for w in part), part[-1][2], max(w[3] for w in part)))
                i = j
                break
        else:
            return None
    return boxes if i == len(words) else None


def sheet_tables(book):
    """Per sheet of tables (not the chart's), its blocks as texts: [(header texts, [row texts], the side each
    header stands on, as its values)]."""
    tables = {}
    for ws in book.worksheets:
        if ws.title == "Диаграмма":
            continue
        tables[ws.title] = [([shown(c) for c in header], [[shown(c) for c in r] for r in rows],
                             [horizontal(c, False) for c in header]) for header, rows in blocks(ws)]
    return tables


class Measures:
    """The worst of each measure over a printout: per column, per sheet."""

    def __init__(self):
        self.offsets = {}  # (sheet, header text): (points it stands off its values (edge or middle), the value)
        self.gaps = {}  # sheet: (the narrowest gap between neighbouring cells, the two cells' texts)
        self.points = {}  # sheet: the smallest type

    def offset(self, sheet, header, value, points):
        if abs(points) >= abs(self.offsets.get((sheet, header), (0, ""))[0]):
            self.offsets[(sheet, header)] = (points, value)

    def gap(self, sheet, texts, points):
        if points < self.gaps.get(sheet, (math.inf,))[0]:
            self.gaps[sheet] = (points, texts)

    def __str__(self):
        offset = max((abs(p) for p, _ in self.offsets.values()), default=0)
        gap = min((p for p, _ in self.gaps.values()), default=math.inf)
        points = ", ".join(f"{s} {p:.1f} pt" for s, p in self.points.items())
        return f"header offset at most {offset:.1f} pt, narrowest gap {gap:.1f} pt, type {points}"

    def check(self, reader):
        for (sheet, header), (points, value) in self.offsets.items():
            check(abs(points) <= ALIGNED, f"{reader}: {sheet!r}: the header {header!r} stands {points:+.1f} pt "
                                          f"off its values (off {value!r})")
        for sheet, (points, texts) in self.gaps.items():
            check(points >= APART, f"{reader}: {sheet!r}: {points:.1f} pt between {texts[0]!r} and {texts[1]!r}")
        for sheet, points in self.points.items():
            check(points >= SMALLEST_POINTS, f"{reader}: {sheet!r} prints at {points:.1f} pt")


def check_printout(pdf, tables, reader, calibration, titles, measures):
    """The pages of a sheet of tables in the workbook's order: a page goes on with the sheet before it
    while it prints rows of it not yet seen. With `titles`, each page of a sheet prints its header
    again; without, the columns stand where the sheet's first page has them."""
    order = list(tables)
    current, seen = 0, {name: set() for name in order}
    height = calibration / DEFAULT_POINTS  # of a word's box per point of type
    chart_words = []
    last_headers = {}
    for number, words in enumerate(pages(pdf), 1):
        lines = printed_rows(words)
        found = None
        for s in range(current, len(order)):
            found = find_rows(lines, tables[order[s]], seen[order[s]])
            if found[1]:
                current = s
                break
        if not found or not found[1]:
            chart_words += words
            continue
        name = order[current]
        headers, rows = found
        seen[name] |= {key for key, _ in rows}
        for b, boxes in headers.items():
            last_headers[(name, b)] = boxes
        for (b, r), boxes in rows:
            block = tables[name][b]
            check(not titles or b in headers, f"{reader}: page {number} of {name!r} prints no header over row {r + 2}")
            header = last_headers.get((name, b))
            for k, (h, v) in enumerate(zip(header or [], boxes)):
                edge = {"left": 0, "right": 2}.get(block[2][k])
                off = h[edge] - v[edge] if edge is not None else (h[0] + h[2] - v[0] - v[2]) / 2
                measures.offset(name, block[0][k], block[1][r][k], off)
        for texts, boxes in [(tables[name][b][0], boxes) for b, boxes in headers.items()] + [
                (tables[name][b][1][r], boxes) for (b, r), boxes in rows]:
            for k in range(1, len(boxes)):
                measures.gap(name, texts[k - 1:k + 1], boxes[k][0] - boxes[k - 1][2])
            points = min((b[3] - b[1]) / height for b in boxes)
            measures.points[name] = min(measures.points.get(name, math.inf), points)
    for name in order:
        want = {(b, r) for b, block in enumerate(tables[name]) for r in range(len(block[1]))}
        check(seen[name] == want, f"{reader}: {name!r}: {len(want - seen[name])} rows not found in print")
    measures.check(reader)
    # The value axis's labels: whole numbers of tests.
    fractions = [w[4] for w in chart_words if re.fullmatch(r"\d+[.,]\d+", w[4])]
    check(not fractions, f"{reader}: the chart's axis reads {fractions}")
    check(any(w[4] == "Распределение" for w in chart_words), f"{reader}: no chart printed")


def find_rows(lines, table, seen):
    """The header rows ({block: boxes}) and the rows not yet seen ([((block, row), boxes)]) that print on a page."""
    headers, rows = {}, []
    for words in lines:
        for b, (header, values, _) in enumerate(table):
            boxes = match_row(words, header)
            if boxes:
                headers[b] = boxes
                break
            hit = next(((r, boxes) for r, texts in enumerate(values)
                        if (b, r) not in seen and (boxes := match_row(words, texts))), None)
            if hit:
                rows.append(((b, hit[0]), hit[1]))
                break
    return headers, rows


def calibration_height(pdf):
    """The box height of a word of the default font at 100 %."""
    words = [w for page in pages(pdf) for w in page]
    return max(w[3] - w[1] for w in words)


def main():
    tool, work = sys.argv[1:3]
    png = sys.argv[3] if len(sys.argv) > 3 else None
    missing = [name for name in ("ssconvert", "soffice", "pdftotext") if not shutil.which(name)]
    if sheets.openpyxl is None:
        missing.append("openpyxl")
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/install-deps.sh test)")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # A cell of the default font on a page not scaled: how tall a word of 11 pt prints, in each reader.
    wb = sheets.openpyxl.Workbook()
    wb.active["A1"] = "Калибровка 0123"
    calibration = os.path.join(work, "calibration.xlsx")
    wb.save(calibration)
    books = []
    for n, (name, groups, options) in enumerate(CASES):
        folder = os.path.join(work, f"case{n}")
        os.makedirs(folder)
        log = os.path.join(folder, "temp.txt")
        write_log(log, groups)
        path = os.path.join(work, f"case{n}.xlsx")
        subprocess.run([tool, "--xlsx", path] + options + [log], check=True, capture_output=True)
        books.append((name, path))

    # Excel's side, in the XML.
    for name, path in books:
        book = sheets.load(path)
        for ws in book.worksheets:
            if ws.title == "Диаграмма":
                continue
            check_alignment(ws)
            check(ws.sheet_properties.pageSetUpPr.fitToPage and int(ws.page_setup.fitToWidth or 1) == 1
                  and int(ws.page_setup.fitToHeight) == 0, f"{name}: {ws.title} is not one page wide")
        points = excel_points(book["Сводка"])
        print(f"{name}: Excel prints the summary at {points:.1f} pt")
        check(points >= SMALLEST_POINTS, f"{name}: Excel prints the summary at {points:.1f} pt")
        values = sheets.load(path, data_only=True)["Сводка"]
        counts = [c.value for header, rows in blocks(values) if header[0].value == "Процент"
                  for r in rows for c in r[1:]]
        unit, code = axis_unit(path)
        check(unit is not None and unit >= 1 and unit == int(unit) and max(counts) / unit <= 10 and code == "0",
              f"{name}: the chart's value axis: unit {unit}, format {code!r}, for counts up to {max(counts)}")

    # The printouts: LibreOffice's, all in one run, and Gnumeric's.
    office = os.path.join(work, "libreoffice")
    sheets.libreoffice(work, ["--convert-to", "pdf", "--outdir", office, calibration] + [p for _, p in books])
    gnumeric = os.path.join(work, "gnumeric")
    os.makedirs(gnumeric)
    for path in [calibration] + [p for _, p in books]:
        run = subprocess.run(["ssconvert", "-T", "Gnumeric_pdf:pdf_assistant", path,
                              os.path.join(gnumeric, os.path.basename(path)[:-5] + ".pdf")],
                             capture_output=True, text=True, timeout=120)
        check(run.returncode == 0, f"ssconvert: status {run.returncode}: {run.stdout}{run.stderr}")
    # Gnumeric 1.12 takes no print titles from a workbook of Excel's: its pages after the first print
    # no header.
    for reader, folder, titles in (("LibreOffice", office, True), ("Gnumeric", gnumeric, False)):
        pdf = os.path.join(folder, "calibration.pdf")
        if not check(os.path.exists(pdf), f"{reader} printed no calibration page"):
            continue
        height = calibration_height(pdf)
        for name, path in books:
            pdf = os.path.join(folder, os.path.basename(path)[:-5] + ".pdf")
            if not check(os.path.exists(pdf), f"{reader} printed no {name}"):
                continue
            measures = Measures()
            check_printout(pdf, sheet_tables(sheets.load(path, data_only=True)), f"{reader}, {name}", height,
                           titles, measures)
            print(f"{reader}, {name}: {measures}")
            if png:
                os.makedirs(png, exist_ok=True)
                subprocess.run(["pdftoppm", "-r", "60", "-png", pdf,
                                os.path.join(png, f"{reader}-{os.path.basename(path)[:-5]}")], check=True)
    for p in sheets.problems:
        print(p)
    print(f"{len(sheets.problems)} problems")
    return 1 if sheets.problems else 0


if __name__ == "__main__":
    sys.exit(main())
