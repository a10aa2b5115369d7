// The bank tool's spreadsheets (tools/bank): .xlsx and .ods workbooks built
// here with minizip, holding only the parts the reader needs, and CSV text,
// imported as the command imports them.

#include "BankImport.h"
#include "QuizReaders.h"

#include "ZipWrite.h"

#include <doctest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// --- a zip container in memory ---

using Parts = std::vector<ZipPart>;

// --- workbooks ---

const std::string XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The default namespace of the sheet, workbook and shared-string parts, so that their elements are
// written with no prefix.
const std::string MainNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
// Declared for the r:id attribute that ties a sheet of the workbook to its relationship.
const std::string RelNs = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Element text needs just these two signs escaped. Quotes are left alone, so the result is not for
// attribute values.
std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The XML of a sheet's rows: each cell inline text, or as given when it starts with '<'.
std::string sheetData(const std::vector<std::vector<std::string>> &rows, const std::string &after = {})
{
    std::string xml = XmlHead + "<worksheet " + MainNs + "><sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string &cell = rows[r][c];
            // The cell's reference, the column letter put before the row number: r = 0 and c = 2
            // give C1. One letter allows at most 26 columns, A to Z.
            std::string ref = std::to_string(r + 1);
            ref.insert(ref.begin(), char('A' + c));
            // An empty cell is left out of the XML while the column count goes on. The reader must
            // therefore place cells by their reference: a first row of "Q", "", "b" holds A1 and
            // C1.
            if (cell.empty())
                continue;
            // The leading '<' is swapped for the start of a <c> element with its reference, and
            // the rest follows as attributes and content: `<t="b"><v>1</v></c>` in E1 becomes `<c
            // r="E1" t="b"><v>1</v></c>`. A cell with no type starts with `<>`.
            if (cell[0] == '<')
                xml += "<c r=\"" + ref + "\" " + cell.substr(1);
            else
                xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + escaped(cell) + "</t></is></c>";
        }
        xml += "</row>";
    }
    // `after` goes in as raw XML behind the rows, where the format has the merged ranges.
    return xml + "</sheetData>" + after + "</worksheet>";
}

// A workbook of the named sheets, each with its sheet XML.
std::string xlsxOf(const std::vector<std::pair<std::string, std::string>> &sheets, const std::string &strings = {})
{
    // The names go into an attribute as they are, so they must hold no quote, '<' or '&'.
    std::string workbook = XmlHead + "<workbook " + MainNs + " " + RelNs + "><sheets>";
    std::string rels =
        XmlHead + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    Parts parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // The sheet's number, from 1, is what holds three places together: the r:id in the
        // workbook, the Id of the relationship, and the part that its Target names relative to
        // xl/. If one of them differed, the sheet could not be found.
        const std::string n = std::to_string(i + 1);
        workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet"
            + n + ".xml\"/>";
        parts.push_back({"xl/worksheets/sheet" + n + ".xml", sheets[i].second});
    }
    parts.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
    parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    // No relationship is written for the shared strings, so the reader has to find the part by its
    // name. Without strings the part is absent, which suits sheets of inline text.
    if (!strings.empty())
        parts.push_back({"xl/sharedStrings.xml", XmlHead + "<sst " + MainNs + ">" + strings + "</sst>"});
    return zipOf(parts);
}

// An .ods of tables, each given as its rows' XML.
std::string odsOf(const std::vector<std::pair<std::string, std::string>> &tables)
{
    std::string content = XmlHead
        + "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>";
    for (const auto &[name, rows] : tables)
        content += "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
    content += "</office:spreadsheet></office:body></office:document-content>";
    // The mimetype part comes first, as the OpenDocument container has it.
    return zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

std::string odsRow(const std::vector<std::string> &cells, const std::string &rowAttributes = {})
{
    // `rowAttributes` is put straight after the element's name, so it must begin with a blank.
    std::string xml = "<table:table-row" + rowAttributes + ">";
    for (const std::string &cell : cells) {
        // A cell starting with '<' is taken as a whole element, tags and all, unlike in sheetData,
        // where it lacks its opening. An empty string falls to the other branch and is written as
        // a text cell with an empty paragraph.
        if (!cell.empty() && cell[0] == '<')
            xml += cell;
        else
            xml += "<table:table-cell office:value-type=\"string\"><text:p>" + escaped(cell)
                + "</text:p></table:table-cell>";
    }
    return xml + "</table:table-row>";
}

// --- what the import made of it ---

ImportResult import(const std::string &bytes, const std::string &name, std::optional<std::string> sheet = {})
{
    // No format is set here, so the import must tell it from the file, as the command does without
    // --format.
    ImportOptions options;
    options.sheet = std::move(sheet);
    return importQuiz(bytes, name, options);
}

std::vector<std::string> entriesOf(const ImportedQuestion &question)
{
    // The entries as UTF-8 in the bank's order: the question, the right answer, then the others,
    // whatever order the source had.
    std::vector<std::string> entries;
    for (const ImportedEntry &entry : question.entries)
        entries.push_back(utf::toUtf8(entry.points));
    return entries;
}

// True if one line holds `what` anywhere, so a test can name just the part of a message it cares
// about.
bool mentions(const std::vector<std::string> &lines, const std::string &what)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.find(what) != std::string::npos; });
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Already in the bank's order, so that one list serves both as a sheet's row and as what entriesOf
// must return.
const std::vector<std::string> Question1 = {"Столица Франции?", "Париж", "Лион", "Марсель", "Ницца"};
const std::vector<std::string> Question2 = {"2+2?", "4", "3", "5", "22"};

}  // namespace

TEST_CASE("the columns of a sheet: by its header's words, or the first five, or answers with marks")
{
    struct Case
    {
        const char *name;
        std::vector<std::vector<std::string>> rows;
        std::string understanding;
        std::vector<std::vector<std::string>> questions;  // the suitable ones, right answer second
        std::vector<std::string> warnings;                // each mentioned by some warning
    };
    // Rows are counted in the sheet, headers and blank rows included, so the first question under
    // a header in row 1 is row 2. Where answers carry marks, the right one moves to the front and
    // the others keep their order: Q4 with its mark after c becomes c, a, b, d. The mark X is
    // accepted as the Latin and as the Cyrillic letter, which look the same.
    const Case cases[] = {
        {"a Russian header",
         {{"Вопрос", "Верный ответ", "Неверный 1", "Неверный 2", "Неверный 3"}, Question1, Question2},
         "columns: question — A, right answer — B, others — C, D, E; row 1 is the header",
         {Question1, Question2},
         {}},
        {"the header's columns in any order",
         {{"Неправильный", "Вопрос", "Неправильный", "Правильный ответ", "Неправильный"},
          {"Лион", "Столица Франции?", "Марсель", "Париж", "Ницца"}},
         "columns: question — B, right answer — D, others — A, C, E; row 1 is the header",
         {Question1},
         {}},
        {"an English header",
         {{"Question", "Correct answer", "Wrong 1", "Wrong 2", "Wrong 3"}, Question2},
         "columns: question — A, right answer — B, others — C, D, E; row 1 is the header",
         {Question2},
         {}},
        {"numbered answers, the first of them right",
         {{"Вопрос", "Ответ 1", "Ответ 2", "Ответ 3", "Ответ 4"}, Question2},
         "columns: question — A, right answer — B, others — C, D, E; row 1 is the header",
         {Question2},
         {}},
        {"no header: the first five columns",
         {Question1, {}, Question2},
         "columns: question — A, right answer — B, others — C, D, E; no header row",
         {Question1, Question2},
         {}},
        {"a title above the header",
         {{"Тест по географии"}, {"Вопрос", "Правильный", "Неверный", "Неверный", "Неверный"}, Question1},
         "; row 2 is the header",
         {Question1},
         {"row 1: note: the row above the header row 2 is not read as a question"}},
        {"a row short of a cell",
         {Question1, {"Вопрос без ответа", "Да", "Нет", "", "Может быть"}},
         "no header row",
         {Question1},
         {"row 2: skipped (multiple-choice question): the row has 4 of the five cells filled (the question, the "
          "right answer and three others); empty: D2"}},
        {"answers marked X, Х, + or 1, a header above them",
         {{"Вопрос", "Ответ 1", "Верный", "Ответ 2", "Верный", "Ответ 3", "Верный", "Ответ 4", "Верный"},
          {"Столица Франции?", "Лион", "", "Париж", "X", "Марсель", "", "Ницца", ""},
          {"2+2?", "3", "", "5", "", "22", "", "4", "Х"},
          {"Q3", "a", "+", "b", "", "c", "", "d", ""},
          {"Q4", "a", "", "b", "", "c", "1", "d", ""}},
         "columns: question — A, answers — B, D, F, H, the right one marked X, + or 1 in the column after it (C, E, "
         "G, I); row 1 is the header",
         {{"Столица Франции?", "Париж", "Лион", "Марсель", "Ницца"},
          {"2+2?", "4", "3", "5", "22"},
          {"Q3", "a", "b", "c", "d"},
          {"Q4", "c", "a", "b", "d"}},
         {}},
        {"a marked row with no mark, two marks or a word",
         {{"Q1", "a", "x", "b", "", "c", "", "d", ""},
          {"Q2", "a", "", "b", "", "c", "", "d", ""},
          {"Q3", "a", "x", "b", "", "c", "+", "d", ""},
          {"Q4", "a", "", "b", "да", "c", "", "d", ""},
          {"Q5", "a", "", "b", "", "c", "x", "", ""},
          {"Q6", "a", "", "b", "+", "c", "", "d", ""}},
         "answers — B, D, F, H",
         {{"Q1", "a", "b", "c", "d"}, {"Q6", "b", "a", "c", "d"}},
         {"row 2: skipped (multiple-choice question): no answer of the row is marked right",
          "row 3, column G: skipped (multiple-choice question): several answers are marked right (C3, G3)",
          "row 4, column E: skipped (multiple-choice question): cell E4 holds «да», which is no mark",
          "row 5: skipped (multiple-choice question): the row has 3 answers; the bank needs exactly four"}},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        // The same rows as a workbook and as CSV.
        std::string csv;
        // The cells are joined by ';' with no quoting, so the cases above must hold no ';', quote
        // or line break. A blank row becomes a blank line, which keeps the row numbers equal in
        // both files.
        for (const auto &row : c.rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i > 0)
                    csv += ';';
                csv += row[i];
            }
            csv += "\n";
        }
        for (const auto &[name, result] : {std::pair("a.xlsx", import(xlsxOf({{"Тест", sheetData(c.rows)}}), "a.xlsx")),
                                           std::pair("a.csv", import(csv, "a.csv"))}) {
            INFO(name);
            INFO(joined(result.warnings), joined(result.problems));
            CHECK(result.understanding.find(c.understanding) != std::string::npos);
            // Stops this case before the loop would index past the questions found.
            REQUIRE(result.suitable.size() == c.questions.size());
            for (std::size_t q = 0; q < c.questions.size(); ++q)
                CHECK(entriesOf(result.suitable[q]) == c.questions[q]);
            for (const std::string &warning : c.warnings)
                CHECK(mentions(result.warnings, warning));
            // With each expected warning found above, the equal count shows that no other was
            // given.
            CHECK(result.warnings.size() == c.warnings.size());
        }
    }
}

TEST_CASE("a row's cells: text, numbers, booleans, formulas and merged cells of .xlsx")
{
    // The sheet refers to these by index from 0. The second is in two runs, Па and риж, that must
    // join to Париж, while the phonetic text in rPh must stay out. The third keeps its blanks in
    // the file, and the import drops them.
    const std::string strings =
        "<si><t>Столица Франции?</t></si>"
        "<si><r><t>Па</t></r><r><rPr><b/></rPr><t>риж</t></r><rPh><t>ぱり</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> Лион </t></si>";
    // One good row and three that must be skipped, each for one reason: a formula in E2, a merged
    // range in row 3, and in row 4 a reference to string 7 of a table that has three.
    const std::string sheet =
        sheetData({{"<t=\"s\"><v>0</v></c>", "<t=\"s\"><v>1</v></c>", "<t=\"s\"><v>2</v></c>", "<><v>1.5</v></c>",
                    "<t=\"b\"><v>1</v></c>"},
                   {"Сколько будет 0,1 + 0,2?", "<><v>0.30000000000000004</v></c>", "<t=\"n\"><v>3</v></c>",
                    "<><v>1E+20</v></c>", "<t=\"str\"><f>1/0</f><v>#DIV/0!</v></c>"},
                   {"Объединённый вопрос", "", "b", "c", "d"},
                   {"Q4", "a", "<t=\"s\"><v>7</v></c>", "c", "d"}},
                  "<mergeCells count=\"1\"><mergeCell ref=\"A3:B3\"/></mergeCells>");
    const ImportResult result = import(xlsxOf({{"Лист1", sheet}}, strings), "q.xlsx");
    INFO(joined(result.warnings));
    REQUIRE(result.suitable.size() == 1);
    CHECK(entriesOf(result.suitable[0])
          == std::vector<std::string>{"Столица Франции?", "Париж", "Лион", "1.5", "TRUE"});
    CHECK(mentions(result.warnings,
                   "q.xlsx: sheet Лист1, row 2, column E: skipped (multiple-choice question): cell "
                   "E2 holds a formula"));
    CHECK(mentions(result.warnings,
                   "sheet Лист1, row 3, column A: skipped (multiple-choice question): cells A3:B3 "
                   "are merged"));
    CHECK(mentions(result.warnings, "row 4, column C: skipped (multiple-choice question): the cell refers to text 7"));

    // A range down the rows skips each of them; one beside the columns read skips none.
    const std::string down = sheetData({Question1, Question2, Question2, Question1},
                                       "<mergeCells><mergeCell ref=\"A2:A3\"/><mergeCell ref=\"G1:H4\"/></mergeCells>");
    const ImportResult merged = import(xlsxOf({{"S", down}}), "m.xlsx");
    // Rows 2 and 3 share the merged range and are both lost; rows 1 and 4 stay, since G1:H4 lies
    // beyond the columns A to E that are read.
    CHECK(merged.suitable.size() == 2);
    CHECK(mentions(merged.warnings, "sheet S, row 2, column A: skipped (multiple-choice question): cells A2:A3"));
    CHECK(mentions(merged.warnings, "sheet S, row 3, column A: skipped (multiple-choice question): cells A2:A3"));

    // A number is shown as Excel shows it, not as stored.
    const std::string numbers = sheetData({{"Q", "<><v>0.30000000000000004</v></c>", "<><v>3</v></c>",
                                            "<><v>1E+20</v></c>", "<t=\"e\"><v>#N/A</v></c>"}});
    const ImportResult shown = import(xlsxOf({{"S", numbers}}), "n.xlsx");
    // 0.30000000000000004 comes out as 0.3, as Excel shows 15 significant digits. The error value
    // is kept as its text, because this cell has no formula, unlike E2 of the first sheet.
    REQUIRE(shown.suitable.size() == 1);
    CHECK(entriesOf(shown.suitable[0]) == std::vector<std::string>{"Q", "0.3", "3", "1E+20", "#N/A"});
}

TEST_CASE("--sheet chooses the sheet of a workbook")
{
    const std::string first = sheetData({Question1});
    const std::string second = sheetData({Question2});
    const std::string xlsx = xlsxOf({{"Первый", first}, {"Второй", second}});
    const std::string ods = odsOf({{"Первый", odsRow(Question1)}, {"Второй", odsRow(Question2)}});
    for (const auto &[name, bytes] : {std::pair("w.xlsx", xlsx), std::pair("w.ods", ods)}) {
        INFO(name);
        // With no sheet named, the first one is read.
        const ImportResult firstSheet = import(bytes, name);
        REQUIRE(firstSheet.suitable.size() == 1);
        CHECK(entriesOf(firstSheet.suitable[0]) == Question1);
        const ImportResult secondSheet = import(bytes, name, "Второй");
        REQUIRE(secondSheet.suitable.size() == 1);
        CHECK(entriesOf(secondSheet.suitable[0]) == Question2);
        const ImportResult missing = import(bytes, name, "Третий");
        // A wrong name must not fall back to the first sheet; the problem lists the names there
        // are.
        CHECK(missing.suitable.empty());
        CHECK(mentions(missing.problems, "the workbook has no sheet «Третий»; its sheets: «Первый», «Второй»"));
    }
}

TEST_CASE("an .ods sheet: repeated rows and cells, spaces, comments, formulas and spanned cells")
{
    const std::string cell = "<table:table-cell office:value-type=\"string\">";
    const std::string table =
        odsRow({cell
                    + "<text:p>Сколько<text:s text:c=\"2\"/>будет?</text:p><office:annotation><text:p>заметка"
                      "</text:p></office:annotation></table:table-cell>",
                "<table:table-cell office:value-type=\"float\" office:value=\"4\"><text:p>4</text:p>"
                "</table:table-cell>",
                "<table:table-cell office:value-type=\"string\" table:number-columns-repeated=\"3\"><text:p>три"
                "</text:p></table:table-cell>",
                "<table:table-cell table:number-columns-repeated=\"16000\"/>"})
        + odsRow({}, " table:number-rows-repeated=\"5\"")
        + odsRow({"Q7",
                  "<table:table-cell table:formula=\"of:=1+1\" office:value-type=\"float\" "
                  "office:value=\"2\"><text:p>2</text:p></table:table-cell>",
                  "b", "c", "d"})
        + odsRow({"<table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\"><text:p>Q8"
                  "</text:p></table:table-cell>",
                  "<table:covered-table-cell/>", "b", "c", "d"})
        + odsRow({"<table:table-cell table:number-columns-repeated=\"1024\"/>"},
                 " table:number-rows-repeated=\"1048000\"");
    // Repeats count as rows: the first row and five blank ones put the formula in row 7 and the
    // spanned cell in row 8. The last row stands for 1048000 rows of 1024 blank cells, too many to
    // hold one by one, so blank repeats must not be spread out in memory.
    const ImportResult result = import(odsOf({{"Тест", table}}), "t.ods");
    INFO(joined(result.warnings), joined(result.problems));
    REQUIRE(result.suitable.size() == 1);
    // The two blanks of text:s are kept, the annotation is left out, and one cell repeated three
    // times fills C, D and E.
    CHECK(entriesOf(result.suitable[0]) == std::vector<std::string>{"Сколько  будет?", "4", "три", "три", "три"});
    // The skipped rows 7 and 8 count as questions found; the blank rows do not.
    CHECK(result.questionCount == 3);
    CHECK(mentions(result.warnings,
                   "t.ods: sheet Тест, row 7, column B: skipped (multiple-choice question): cell "
                   "B7 holds a formula"));
    CHECK(mentions(result.warnings,
                   "sheet Тест, row 8, column A: skipped (multiple-choice question): cells A8:B8 "
                   "are merged"));

    // A filled row repeated beyond any sheet of questions is refused, not held.
    const ImportResult huge =
        import(odsOf({{"Тест", odsRow(Question1, " table:number-rows-repeated=\"1000000\"")}}), "h.ods");
    // Five filled cells a million times make five million, over the limit of one million.
    CHECK(mentions(huge.problems, "the sheet holds more than 1000000 filled cells"));
}

TEST_CASE("CSV: the separator, Excel's quotes, Windows-1251, and places without a sheet")
{
    struct Case
    {
        const char *name;
        std::string bytes;
        bool csv;
        std::string reason;
        std::vector<std::string> first;
    };
    // Within quotes a doubled quote stands for one, and the separator is plain text.
    const Case cases[] = {
        {"';' with quotes as Excel writes them",
         "\"Кто сказал \"\"Поехали!\"\"?\";Гагарин;\"Королёв; С. П.\";Титов;Леонов\n",
         true,
         "most lines split into 5 fields at ';'",
         {"Кто сказал \"Поехали!\"?", "Гагарин", "Королёв; С. П.", "Титов", "Леонов"}},
        {"',' with a separator inside quotes",
         "Question,Correct,Wrong,Wrong,Wrong\n\"1, 2 or 3?\",1,2,3,\"none, really\"\n",
         true,
         "most lines split into 5 fields at ','",
         {"1, 2 or 3?", "1", "2", "3", "none, really"}},
        {"Windows-1251, as Russian Excel saves it",
         std::string("\xD1\xEA\xEE\xEB\xFC\xEA\xEE?"
                     ";\xC4\xE0;\xCD\xE5\xF2;\xC8\xED\xEE\xE3\xE4\xE0;\xCD\xE8\xEA\xEE\xE3\xE4\xE0\n"),
         true,
         "at ';'",
         {"Сколько?", "Да", "Нет", "Иногда", "Никогда"}},
        {"prose with a few commas is no CSV", "Кто, когда и где?\nОтвет, конечно, простой.\n", false, "", {}},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        std::string reason;
        // The guess is made on decoded text, so the bytes in Windows-1251 go through the decoder
        // first; `reason` is filled in by the call.
        CHECK(quiz::looksLikeCsv(decodeSourceText(c.bytes), reason) == c.csv);
        if (!c.csv)
            continue;
        CHECK(reason.find(c.reason) != std::string::npos);
        const ImportResult result = import(c.bytes, "q.csv");
        INFO(joined(result.warnings));
        CHECK(result.format == QuizFormat::Csv);
        // The header of the ',' case is not counted as a question.
        REQUIRE(result.suitable.size() == 1);
        CHECK(entriesOf(result.suitable[0]) == c.first);
    }

    // A line break inside quotes: the record is named by the line it begins on.
    const ImportResult broken = import("Q1;a;b;c;d\n\"Две\nстроки\";a;b;c;d\nQ3;a;b;;d\n", "q.csv");
    CHECK(mentions(broken.warnings, "q.csv: row 2"));
    CHECK(mentions(broken.warnings,
                   "q.csv: row 4: skipped (multiple-choice question): the row has 4 of the five "
                   "cells filled (the question, the right answer and three others); empty: D4"));
}

TEST_CASE("a damaged or sealed workbook is refused with what is wrong")
{
    const std::string good = xlsxOf({{"Тест", sheetData({Question1})}});
    std::string sealed = good;
    // The central directory's flag of the sheet's entry: encrypted.
    const std::size_t entry = sealed.find("PK\x01\x02");
    REQUIRE(entry != std::string::npos);
    // In a central directory entry the signature takes bytes 0 to 3 and two version numbers bytes
    // 4 to 7, so byte 8 is the low byte of the flags, whose bit 0 means encrypted. xlsxOf adds the
    // sheet before the other parts, which makes the first entry the sheet's.
    sealed[entry + 8] = char(sealed[entry + 8] | 1);

    struct Case
    {
        const char *name;
        std::string bytes;
        QuizFormat format;
        std::string problem;
    };
    // Half a file has lost the central directory, which a zip container keeps at its end. The
    // others open as containers and fail later, at a part that is sealed, absent or not well
    // formed.
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), QuizFormat::Xlsx, "cannot be read: it is damaged or cut short"},
        {"a part with a password", sealed, QuizFormat::Xlsx, "xl/worksheets/sheet1.xml in the container is encrypted"},
        {"no workbook part", zipOf({{"xl/other.xml", "<a/>"}}), QuizFormat::Xlsx,
         "the container has no xl/workbook.xml"},
        {"a sheet that is no XML", xlsxOf({{"Тест", "<worksheet><sheetData><row>"}}), QuizFormat::Xlsx,
         "xl/worksheets/sheet1.xml in the container cannot be read"},
        {"an .ods without content", zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}),
         QuizFormat::Ods, "the container has no content.xml"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        ImportOptions options;
        // Given and not guessed, so that the damaged content is still taken to the reader meant.
        // It also decides over the name, d.xlsx, which the .ods case keeps.
        options.format = c.format;
        const ImportResult result = importQuiz(c.bytes, "d.xlsx", options);
        INFO(joined(result.problems));
        CHECK(result.suitable.empty());
        CHECK(mentions(result.problems, c.problem));
    }
}
