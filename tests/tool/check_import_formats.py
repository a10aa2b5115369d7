#!/usr/bin/python3
"""The shipped bank's 34 questions written in every format the bank tool
imports, as the programs that make those files write them (written here with
Python's own zip and XML modules, not by the tool), imported by the Linux
tool and, when given, by the Windows tool under Wine: each import is the
shipped bank byte for byte, on both editions.
    check_import_formats.py DATA_DIR WORK_DIR LINUX_TOOL [WINE_RUN WINDOWS_TOOL]"""
import csv
import io
import os
import shutil
import subprocess
import sys
import zipfile
from xml.sax.saxutils import escape

LETTERS = "АБВГ"


def questions(data):
    with open(os.path.join(data, "questions.txt"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    return [lines[i:i + 5] for i in range(0, len(lines), 5)]


def gift_escape(text):
    return "".join("\\" + c if c in "~=#{}:" else c for c in text)


def aiken(qs):
    out = []
    for q, right, *others in qs:
        out.append(q)
        out += [f"{'ABCD'[i]}) {a}" for i, a in enumerate([right] + others)]
        out += ["ANSWER: A", ""]
    return "\n".join(out).encode("utf-8")


def gift(qs):
    out = []
    for n, (q, right, *others) in enumerate(qs, 1):
        # Moodle's GIFT export: a title, [html] text with entities.
        html = escape(q).replace("«", "&laquo;").replace("»", "&raquo;")
        out.append(f"::Вопрос {n}::[html]<p>{gift_escape(html)}</p> {{")
        out.append(f"\t={gift_escape(right)}")
        out += [f"\t~{gift_escape(a)}" for a in others]
        out += ["}", ""]
    return "\n".join(out).encode("utf-8")


def moodle_xml(qs):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<quiz>",
           '  <question type="category"><category><text>$course$/top/Навигация</text></category></question>']
    for n, (q, right, *others) in enumerate(qs, 1):
        html = "<p>" + escape(q).replace("«", "&laquo;").replace("»", "&raquo;") + "</p>"
        out.append(f'  <question type="multichoice"><name><text>Вопрос {n}</text></name>')
        out.append(f'    <questiontext format="html"><text><![CDATA[{html}]]></text></questiontext>')
        out.append("    <single>true</single><shuffleanswers>true</shuffleanswers>")
        for fraction, answer in [("100", right)] + [("0", a) for a in others]:
            out.append(f'    <answer fraction="{fraction}" format="plain_text"><text>{escape(answer)}</text>'
                       "<feedback><text></text></feedback></answer>")
        out.append("  </question>")
    out.append("</quiz>\n")
    return "\n".join(out).encode("utf-8")


def typed(qs):
    # A test as teachers type it: numbered questions, the right option marked +.
    paragraphs = []
    for n, (q, right, *others) in enumerate(qs, 1):
        paragraphs += [f"{n}. {q}", f"+ {right}"] + [f"- {a}" for a in others] + [""]
    return paragraphs


def text_file(qs):
    # Saved by Notepad in Russian Windows: Windows-1251, CR LF.
    return "\r\n".join(typed(qs)).encode("cp1251")


def docx(qs):
    # The answers in bold, the mark Word users most often give.
    body = []
    for n, (q, right, *others) in enumerate(qs, 1):
        body.append(f"<w:p><w:r><w:t>{n}. {escape(q)}</w:t></w:r></w:p>")
        body.append(f"<w:p><w:r><w:t xml:space=\"preserve\">а) </w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
                    f"<w:t>{escape(right)}</w:t></w:r></w:p>")
        body += [f"<w:p><w:r><w:t>{'бвг'[i]}) {escape(a)}</w:t></w:r></w:p>" for i, a in enumerate(others)]
    document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="http://schemas.'
                f'openxmlformats.org/wordprocessingml/2006/main"><w:body>{"".join(body)}</w:body></w:document>')
    parts = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
            'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
            'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/'
            'document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.'
            'main+xml"/></Types>',
        "_rels/.rels":
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/officeDocument" Target="word/document.xml"/></Relationships>',
        "word/document.xml": document,
    }
    return zipped(parts)


def odt(qs):
    # An answer line under each question.
    paragraphs = []
    for n, (q, right, *others) in enumerate(qs, 1):
        paragraphs += [f"{n}. {q}"] + [f"{'АБВГ'[i]}) {a}" for i, a in enumerate([right] + others)] + ["Ответ: А"]
    body = "".join(f"<text:p>{escape(p)}</text:p>" for p in paragraphs)
    content = (f'<?xml version="1.0" encoding="UTF-8"?><office:document-content {ODF_NS} office:version="1.2">'
               f"<office:body><office:text>{body}</office:text></office:body></office:document-content>")
    return zipped(odf_parts("application/vnd.oasis.opendocument.text", content))


HEADER = ["Вопрос", "Верный ответ", "Неверный 1", "Неверный 2", "Неверный 3"]


def csv_file(qs):
    # As Russian Excel saves CSV: Windows-1251, ';' between fields, CR LF.
    text = io.StringIO()
    writer = csv.writer(text, delimiter=";", lineterminator="\r\n")
    writer.writerow(HEADER)
    writer.writerows(qs)
    return text.getvalue().encode("cp1251")


def column(i):
    return "ABCDE"[i]


def xlsx(qs):
    rows = [HEADER] + qs
    sheet = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
    for r, row in enumerate(rows, 1):
        cells = "".join(f'<c r="{column(c)}{r}" t="inlineStr"><is><t>{escape(v)}</t></is></c>'
                        for c, v in enumerate(row))
        sheet.append(f'<row r="{r}">{cells}</row>')
    sheet.append("</sheetData></worksheet>")
    parts = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
            'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
            'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/'
            'workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-'
            'officedocument.spreadsheetml.worksheet+xml"/></Types>',
        "_rels/.rels":
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml":
            '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/'
            '2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
            '<sheet name="Тест" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": "".join(sheet),
    }
    return zipped(parts)


ODF_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')


def ods(qs):
    rows = "".join("<table:table-row>" + "".join(f"<table:table-cell office:value-type=\"string\"><text:p>"
                                                 f"{escape(v)}</text:p></table:table-cell>" for v in row)
                   + "</table:table-row>" for row in [HEADER] + qs)
    content = (f'<?xml version="1.0" encoding="UTF-8"?><office:document-content {ODF_NS} office:version="1.2">'
               f'<office:body><office:spreadsheet><table:table table:name="Тест">{rows}</table:table>'
               "</office:spreadsheet></office:body></office:document-content>")
    return zipped(odf_parts("application/vnd.oasis.opendocument.spreadsheet", content))


def odf_parts(mimetype, content):
    manifest = ('<?xml version="1.0" encoding="UTF-8"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:'
                'opendocument:xmlns:manifest:1.0" manifest:version="1.2"><manifest:file-entry manifest:full-path="/"'
                f' manifest:media-type="{mimetype}"/><manifest:file-entry manifest:full-path="content.xml" '
                'manifest:media-type="text/xml"/></manifest:manifest>')
    # The mimetype first and stored, as OpenDocument requires.
    return {"mimetype": mimetype, "content.xml": content, "META-INF/manifest.xml": manifest}


def zipped(parts):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as z:
        for name, text in parts.items():
            kind = zipfile.ZIP_STORED if name == "mimetype" else zipfile.ZIP_DEFLATED
            z.writestr(zipfile.ZipInfo(name, (2024, 9, 1, 8, 0, 0)), text.encode("utf-8"), compress_type=kind)
    return data.getvalue()


FORMATS = [
    ("вопросы.aiken.txt", aiken),
    ("вопросы.gift", gift),
    ("вопросы.xml", moodle_xml),
    ("вопросы.txt", text_file),
    ("вопросы.docx", docx),
    ("вопросы.odt", odt),
    ("вопросы.csv", csv_file),
    ("вопросы.xlsx", xlsx),
    ("вопросы.ods", ods),
]


def run(command, work):
    env = dict(os.environ, LANG="C.UTF-8")
    env.pop("LC_ALL", None)
    return subprocess.run(command, cwd=work, env=env, capture_output=True, timeout=300)


def main():
    data, work, linux_tool = (os.path.abspath(a) for a in sys.argv[1:4])
    windows = [os.path.abspath(a) for a in sys.argv[4:6]]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(data, "rainbow.bmp"), "rb") as f:
        shipped = f.read()
    qs = questions(data)
    tools = [("Linux", [linux_tool])] + ([("Windows", windows)] if windows else [])
    problems = []
    for name, write in FORMATS:
        with open(os.path.join(work, name), "wb") as f:
            f.write(write(qs))
        for edition, tool in tools:
            bank = f"{name}.{edition}.bmp"
            made = run(tool + ["import", name, bank], work)
            said = made.stderr.decode("utf-8", errors="replace") + made.stdout.decode("utf-8", errors="replace")
            if made.returncode != 0:
                problems.append(f"{edition}: import {name}: status {made.returncode}:\n{said}")
            elif open(os.path.join(work, bank), "rb").read() != shipped:
                problems.append(f"{edition}: import {name}: the bank is not the shipped one:\n{said}")
            else:
                print(f"{edition}: {name}: the shipped bank ({said.strip().splitlines()[-1]})")
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
