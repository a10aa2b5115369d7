// The cells of a workbook's sheet: .xlsx (Office Open XML) and .ods
// (OpenDocument), each part read as a stream of XML.

#include "BankText.h"
#include "SheetGrid.h"
#include "XmlStream.h"
#include "ZipArchive.h"

#include <algorithm>
#include <charconv>

using namespace quiz;

namespace {

// A part of a workbook of questions is a few hundred kilobytes; one larger
// than this is refused before it is unpacked.
constexpr std::size_t PartLimit = 64 * 1024 * 1024;

// Elements and attributes are matched by these namespace URIs, not by prefix, since an XML
// document may bind any prefix to them.
constexpr const char *TableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr const char *TextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr const char *OfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
// The relationship's namespace of transitional and of strict Office Open XML.
constexpr const char *RelationNs[] = {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                                      "http://purl.oclc.org/ooxml/officeDocument/relationships"};

// Cells hold one char32_t per character, so that a cell's size() counts characters and not UTF-8
// bytes; keep() measures the sheet by it.
std::u32string toText(std::string_view utf8)
{
    return utf::toUtf32(utf8);
}

// The whole text has to be a decimal number that fits an int. An empty text, "12a", a leading
// blank and an overflowing number all give `fallback`, so callers pass a value they can recognise
// or live with.
int toInt(std::string_view text, int fallback)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// "C7" as its row and column; false when it is no cell reference.
bool parseCellName(std::string_view name, int &row, int &column)
{
    // The letters are a base-26 number whose digits run from 1 to 26, with no zero: "AB" gives 1 *
    // 26 + 2 = 28. `| 0x20` folds capitals to small letters, so "ab7" and "AB7" are the same cell.
    std::size_t i = 0;
    long long col = 0;
    while (i < name.size() && ((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z'))) {
        col = col * 26 + (name[i] | 0x20) - 'a' + 1;
        // Checked after each letter, so that a long run of letters is refused before `col` could
        // overflow.
        if (col > MaxSheetColumn)
            return false;
        ++i;
    }
    // Both parts are needed: "7" has no letters and "C" has no row.
    if (i == 0 || i == name.size())
        return false;
    // The fallback 0 is no valid row, so "C7x" is refused by the same test as "C0" and "C-7".
    const int r = toInt(name.substr(i), 0);
    if (r <= 0 || r > MaxSheetRow)
        return false;
    // The results are written only here, so a failed call leaves the caller's row and column as
    // they were.
    row = r;
    column = int(col);
    return true;
}

// "B2:C4" gives top 2, left 2, bottom 4, right 3; "B2" alone is a range of one cell. A range whose
// corners are the wrong way round is refused. `range` may be half filled when the result is false,
// so use it only after true.
bool parseRange(std::string_view ref, CellRange &range)
{
    const std::size_t colon = ref.find(':');
    const std::string_view first = ref.substr(0, colon);
    const std::string_view last = colon == std::string_view::npos ? first : ref.substr(colon + 1);
    return parseCellName(first, range.top, range.left) && parseCellName(last, range.bottom, range.right)
        && range.top <= range.bottom && range.left <= range.right;
}

// A number as Excel's General format shows it: at most 15 significant digits
// (what Excel keeps), no trailing zeros. A date is such a number too, the
// days since 1900: showing it as a date would need the workbook's styles, and
// no question's answer is expected to be one.
std::string numberText(const std::string &value)
{
    // Rounding to 15 digits removes the noise of binary fractions: a stored 0.30000000000000004 is
    // shown as 0.3.
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Text that is not a number from end to end, the empty text included, is passed through
    // unchanged.
    if (error != std::errc() || end != value.data() + value.size())
        return value;
    // 15 digits with a sign, a point and an exponent fit well within 64 characters, so the
    // conversion's error code needs no check.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 15);
    std::string shown(text, written.ptr);
    // A large number comes out with an exponent, such as "1e+20", and is shown with a capital:
    // "1E+20".
    std::replace(shown.begin(), shown.end(), 'e', 'E');
    return shown;
}

// Both workbook formats take their booleans from here, so that the same answer reads alike
// whichever format it was stored in.
std::u32string booleanText(bool value)
{
    return toText(value ? std::string(BankText::tr("TRUE")) : std::string(BankText::tr("FALSE")));
}

// Reads one sheet of one workbook: read() opens the container, a method per format finds the sheet
// and walks its XML, and keep() puts the filled cells into m_grid. A step that returns false has
// already reported why in the quiz's problems, so its callers just pass the false on. An object
// serves for one read(), because the grid is moved out and the counters and shared strings are not
// reset.
class WorkbookReader
{
public:
    WorkbookReader(const ImportSource &source, const ImportOptions &options, ParsedQuiz &quiz)
        : m_source(source)
        , m_options(options)
        , m_quiz(quiz)
    {
    }

    // Gives the grid, or nothing after at least one problem was added to the quiz.
    std::optional<SheetGrid> read(QuizFormat format)
    {
        std::string error;
        m_zip = ZipArchive::open(m_source, error);
        if (!m_zip) {
            problem(error);
            return std::nullopt;
        }
        // Whatever is not Ods is read as .xlsx, so the caller must pass one of these two formats.
        const bool done = format == QuizFormat::Ods ? readOds() : readXlsx();
        if (!done)
            return std::nullopt;
        return std::move(m_grid);
    }

private:
    void problem(std::string message) { m_quiz.problems.push_back({{}, std::move(message)}); }

    // Unpacks a part that must be there; failure of any sort is reported as a problem. For a part
    // a workbook may lack, ask m_zip->has() first, as is done for the shared strings.
    bool readPart(const std::string &name, std::string &data)
    {
        const ZipArchive::Read read = m_zip->read(name, data, PartLimit);
        if (read == ZipArchive::Read::Done)
            return true;
        problem(ZipArchive::describe(read, name, PartLimit));
        return false;
    }

    // Call this after a loop over next(): the loop ends in the same way at the end of the XML and
    // at an error, and only failed() tells the two apart. Without it a part broken halfway would
    // pass for a short sheet.
    bool xmlFailed(const XmlStream &xml, const std::string &part)
    {
        if (!xml.failed())
            return false;
        problem(BankText::tr("%1 in the container cannot be read: %2 (line %3)")
                    .arg(part, xml.error())
                    .arg(xml.errorLine()));
        return true;
    }

    // The sheet to read of those named; false, with a problem, when --sheet names none of them.
    bool chooseSheet(const std::vector<std::string> &names, const std::vector<bool> &hidden, std::size_t &chosen)
    {
        // This test comes first so that true always means `chosen` is a valid index into `names`,
        // which the callers use unchecked.
        if (names.empty()) {
            problem(BankText::tr("the workbook has no sheets"));
            return false;
        }
        // A sheet asked for by name is taken even when it is hidden. The name must match exactly,
        // capitals included, and the first of equal names wins.
        if (m_options.sheet) {
            const auto found = std::find(names.begin(), names.end(), *m_options.sheet);
            if (found != names.end()) {
                chosen = std::size_t(found - names.begin());
                return true;
            }
            // The sheets' names go into the message, so that a mistyped name can be corrected
            // without opening the workbook.
            std::string list;
            for (const std::string &name : names) {
                if (!list.empty())
                    list += ", ";
                list += "«" + name + "»";
            }
            problem(BankText::tr("the workbook has no sheet «%1»; its sheets: %2").arg(*m_options.sheet, list));
            return false;
        }
        // The first sheet the teacher sees.
        chosen = 0;
        // With the first sheet hidden and the second not, `chosen` becomes 1; when all are hidden
        // it stays 0.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!hidden[i]) {
                chosen = i;
                break;
            }
        }
        return true;
    }

    // Keeps a cell; false when the sheet holds more than is ever read.
    bool keep(int row, int column, const SheetCell &cell)
    {
        // A cell outside the limits is passed over and reading goes on; false is kept for the case
        // where reading must stop.
        if (row < 1 || row > MaxSheetRow || column < 1 || column > MaxSheetColumn)
            return true;
        // Counted before the cell is stored, so that memory stays bounded. The copies made of
        // repeated .ods cells and rows pass through here too, so a few bytes of XML cannot fill
        // the grid without limit.
        m_keptCharacters += cell.text.size();
        if (++m_kept > MaxSheetCells || m_keptCharacters > MaxSheetCharacters) {
            problem(BankText::tr("the sheet holds more than %1 filled cells or %2 characters; no sheet of questions "
                                 "is so large")
                        .arg(int(MaxSheetCells))
                        .arg(int(MaxSheetCharacters)));
            return false;
        }
        // A later cell at the same place replaces the earlier one, though both were counted.
        m_grid.rows[row][column] = cell;
        return true;
    }

    // --- .xlsx ---

    bool readXlsx()
    {
        // The way to the cells takes three steps: the workbook part lists the sheets with a
        // relationship id each, the relationships part turns the chosen id into the path of a
        // part, and that part holds the cells.
        const std::string workbookPart = "xl/workbook.xml";
        std::string data;
        if (!readPart(workbookPart, data))
            return false;
        std::vector<std::string> names, ids;
        std::vector<bool> hidden;
        {
            // `data` is filled again with the next part further down, so the stream over it ends
            // with this block.
            XmlStream xml(data);
            while (xml.next()) {
                if (xml.node() != XmlStream::Node::Start || xml.name() != "sheet")
                    continue;
                // `names`, `hidden` and `ids` grow together, with "" for a missing attribute, so
                // that one index serves all three.
                names.push_back(xml.attribute("name").value_or(""));
                const std::string state = xml.attribute("state").value_or("");
                hidden.push_back(state == "hidden" || state == "veryHidden");
                std::optional<std::string> id;
                // The id stands in one of the two namespaces, depending on the variant the file
                // was saved in; the first one found is kept.
                for (const char *ns : RelationNs) {
                    if (!id)
                        id = xml.attribute("id", ns);
                }
                ids.push_back(id.value_or(""));
            }
            if (xmlFailed(xml, workbookPart))
                return false;
        }
        std::size_t chosen = 0;
        if (!chooseSheet(names, hidden, chosen))
            return false;
        m_grid.name = names[chosen];

        const std::string relsPart = "xl/_rels/workbook.xml.rels";
        if (!readPart(relsPart, data))
            return false;
        std::string target;
        std::string type;
        {
            XmlStream xml(data);
            while (xml.next()) {
                if (xml.node() == XmlStream::Node::Start && xml.name() == "Relationship"
                    && xml.attribute("Id").value_or("") == ids[chosen]) {
                    target = xml.attribute("Target").value_or("");
                    type = xml.attribute("Type").value_or("");
                }
            }
            if (xmlFailed(xml, relsPart))
                return false;
        }
        // Also reached when the sheet's entry had no relationship id or the id is not listed.
        if (target.empty()) {
            problem(BankText::tr("%1 does not say where sheet «%2» is kept: the workbook is damaged")
                        .arg(relsPart, m_grid.name));
            return false;
        }
        // Only the end is compared, because the transitional and the strict variant begin the type
        // with different URIs.
        if (!type.ends_with("/worksheet")) {
            problem(BankText::tr("sheet «%1» is a chart or another kind of sheet, not one of cells").arg(m_grid.name));
            return false;
        }
        // A target with a leading slash counts from the container's root:
        // "/xl/worksheets/sheet1.xml" loses its slash. Any other is relative to the workbook's
        // folder: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". Either way the
        // result is a name as the container lists it.
        const std::string sheetPart = target.starts_with('/') ? target.substr(1) : "xl/" + target;

        // These come before the sheet because its cells refer to them by index. A workbook without
        // shared texts may have no such part, which is no error.
        if (m_zip->has("xl/sharedStrings.xml") && !readSharedStrings("xl/sharedStrings.xml"))
            return false;
        if (!readPart(sheetPart, data))
            return false;
        return readXlsxSheet(data, sheetPart);
    }

    // Runs of text in <t>, except the phonetic guides (<rPh>) shown above East Asian text.
    bool readSharedStrings(const std::string &part)
    {
        // Each <si> becomes one entry of m_strings. Formatted text is split over several <t> runs,
        // which are joined until the <si> ends.
        std::string data;
        if (!readPart(part, data))
            return false;
        XmlStream xml(data);
        std::u32string text;
        bool inText = false;
        bool more = xml.next();
        while (more) {
            if (xml.node() == XmlStream::Node::Start && xml.name() == "rPh") {
                // skip() already moves on to the node after the element, so the loop must go round
                // without calling next() again.
                more = xml.skip();
                continue;
            }
            if (xml.node() == XmlStream::Node::Start) {
                if (xml.name() == "si") {
                    text.clear();
                    // An empty <si/> still takes an index; without this entry every later
                    // reference would point to the wrong text.
                    if (xml.isEmpty())
                        m_strings.push_back({});
                } else if (xml.name() == "t" && !xml.isEmpty()) {
                    inText = true;
                }
            } else if (xml.node() == XmlStream::Node::End) {
                if (xml.name() == "t")
                    inText = false;
                else if (xml.name() == "si")
                    m_strings.push_back(text);
            } else if (xml.node() == XmlStream::Node::Text && inText) {
                text += toText(xml.text());
            }
            more = xml.next();
        }
        return !xmlFailed(xml, part);
    }

    // Gathers a cell's type, value and inline text between its start and its end, then lets
    // endCell() turn them into a SheetCell at `row` and `column`.
    bool readXlsxSheet(const std::string &data, const std::string &part)
    {
        XmlStream xml(data);
        int row = 0, column = 0;
        std::string type, value;
        std::u32string inlineText;
        bool formula = false, inValue = false, inInline = false, inText = false;
        // The type decides how the raw value is understood, so this can run only once the whole
        // cell is read. False means that the sheet is over its limits and reading must stop.
        auto endCell = [&]() {
            SheetCell cell;
            cell.formula = formula;
            if (type == "s") {
                // With three shared strings the valid indexes are 0 to 2. A value of 3, or one
                // that is no number, marks this cell with a problem and leaves the rest of the
                // sheet readable; an empty value just leaves the cell empty.
                const int index = toInt(value, -1);
                if (index >= 0 && std::size_t(index) < m_strings.size())
                    cell.text = m_strings[std::size_t(index)];
                else if (!value.empty())
                    cell.problem = BankText::tr(
                                       "the cell refers to text %1 that the workbook does not hold: the "
                                       "workbook is damaged")
                                       .arg(value);
            } else if (type == "inlineStr") {
                cell.text = inlineText;
            } else if (type == "b") {
                // A boolean cell without a value stays empty instead of becoming FALSE.
                if (!value.empty())
                    cell.text = booleanText(value != "0");
            } else if (type == "n") {
                cell.text = toText(numberText(value));
            } else {
                // "str" (a formula's text), "e" (an error such as #DIV/0!), "d" (an ISO 8601 date).
                cell.text = toText(value);
            }
            // Cells that carry nothing but formatting are dropped and do not count towards the
            // limits. A formula without a stored result is kept, so that the grid still shows
            // there is one.
            if (cell.text.empty() && !cell.formula && cell.problem.empty())
                return true;
            return keep(row, column, cell);
        };
        bool more = xml.next();
        while (more) {
            const std::string_view name = xml.name();
            if (xml.node() == XmlStream::Node::Start) {
                if (name == "row") {
                    // The row number may be left out, in which case the row follows the one before
                    // it.
                    row = toInt(xml.attribute("r").value_or(""), row + 1);
                    column = 0;
                } else if (name == "c") {
                    int r = 0, c = 0;
                    // A cell without a usable reference stands right after the previous one: after
                    // C7 it is D7, and the first of a row is in column 1 because <row> sets
                    // `column` to 0.
                    if (parseCellName(xml.attribute("r").value_or(""), r, c)) {
                        row = r;
                        column = c;
                    } else {
                        ++column;
                    }
                    // A cell that names no type holds a number.
                    type = xml.attribute("t").value_or("n");
                    value.clear();
                    inlineText.clear();
                    formula = false;
                    // An empty <c/> is finished here, as </c> finishes the others; its cleared
                    // value leaves nothing to keep unless its type says otherwise.
                    if (xml.isEmpty() && !endCell())
                        return false;
                } else if (name == "f") {
                    formula = true;
                } else if (name == "v") {
                    inValue = !xml.isEmpty();
                } else if (name == "is") {
                    inInline = !xml.isEmpty();
                } else if (name == "rPh") {
                    more = xml.skip();
                    continue;
                } else if (name == "t") {
                    // Only the <t> inside <is> is the cell's own text; a <t> elsewhere is ignored.
                    inText = inInline && !xml.isEmpty();
                } else if (name == "mergeCell") {
                    // A merged range that cannot be read is left out without a problem, since the
                    // cells' texts do not depend on it.
                    CellRange range;
                    if (parseRange(xml.attribute("ref").value_or(""), range))
                        m_grid.merged.push_back(range);
                }
            } else if (xml.node() == XmlStream::Node::End) {
                if (name == "c") {
                    if (!endCell())
                        return false;
                } else if (name == "v") {
                    inValue = false;
                } else if (name == "is") {
                    inInline = false;
                } else if (name == "t") {
                    inText = false;
                }
            } else if (xml.node() == XmlStream::Node::Text) {
                // Text is appended, not assigned, because one element's text may arrive in several
                // nodes.
                if (inValue)
                    value += xml.text();
                else if (inText)
                    inlineText += toText(xml.text());
            }
            more = xml.next();
        }
        return !xmlFailed(xml, part);
    }

    // --- .ods ---

    static bool is(const XmlStream &xml, const char *ns, std::string_view name)
    {
        return xml.name() == name && xml.namespaceUri() == ns;
    }

    // A count of repetitions or of spanned cells: at least 1, at most what a sheet can hold.
    static int count(const XmlStream &xml, const char *attribute, int limit)
    {
        // A missing or unreadable count and a count of 0 all become 1, so a cell or row always
        // moves the position on by at least one.
        return std::clamp(toInt(xml.attribute(attribute, TableNs).value_or("1"), 1), 1, limit);
    }

    // Goes through the same part twice: once for the sheets' names, then up to the chosen table,
    // which readOdsTable() reads.
    bool readOds()
    {
        const std::string part = "content.xml";
        std::string data;
        if (!readPart(part, data))
            return false;
        // The names first, so that --sheet can be checked and hidden sheets are not read by chance.
        std::vector<std::string> names;
        {
            XmlStream xml(data);
            bool more = xml.next();
            while (more) {
                if (xml.node() == XmlStream::Node::Start && is(xml, TableNs, "table")) {
                    names.push_back(xml.attribute("name", TableNs).value_or(""));
                    // The whole table is skipped, so a table nested in a cell is not taken for a
                    // sheet. The second pass skips in the same way, which keeps its numbering
                    // equal to the index into `names`.
                    more = xml.skip();
                    continue;
                }
                more = xml.next();
            }
            if (xmlFailed(xml, part))
                return false;
        }
        std::size_t chosen = 0;
        if (!chooseSheet(names, std::vector<bool>(names.size(), false), chosen))
            return false;
        m_grid.name = names[chosen];

        XmlStream xml(data);
        std::size_t table = 0;
        bool more = xml.next();
        while (more) {
            if (xml.node() == XmlStream::Node::Start && is(xml, TableNs, "table")) {
                // Nothing after the chosen table is read: its result is the result of the whole
                // part.
                if (table++ == chosen)
                    return readOdsTable(xml, part);
                more = xml.skip();
                continue;
            }
            more = xml.next();
        }
        return !xmlFailed(xml, part);
    }

    // The table whose start node `xml` is at.
    bool readOdsTable(XmlStream &xml, const std::string &part)
    {
        // Nodes inside the table are deeper than this, so the loop below stops at the table's own
        // end and not at that of a nested element.
        const int tableDepth = xml.depth();
        int row = 1, column = 1;
        int rowRepeat = 1;
        // The cells wait here until the row ends, because a repeated row stores them once for each
        // repetition.
        std::vector<std::pair<int, SheetCell>> rowCells;  // (column, cell) of the row being read
        // The cell being read.
        bool inCell = false;
        int cellRepeat = 1;
        int paragraphs = 0;
        // The depth of the open paragraph, 0 outside of one. Text and space elements count only
        // while it is set.
        int paragraphDepth = 0;
        SheetCell cell;
        std::optional<std::u32string> value;  // office's value, when the cell shows no text

        auto endCell = [&]() {
            // The text the cell shows comes first; the stored value is used only when there is
            // none.
            if (cell.text.empty() && value)
                cell.text = *value;
            if (!cell.text.empty() || cell.formula) {
                // The copies stop at the last column, however large the stored repetition is.
                for (int i = 0; i < cellRepeat && column + i <= MaxSheetColumn; ++i)
                    rowCells.emplace_back(column + i, cell);
            }
            // Empty cells move the column on too: from column 3, four repeated empty cells lead to
            // column 7. Stopping one past the limit keeps the sum from growing without end, while
            // the cells that follow still fall outside the sheet.
            column = std::min(column + cellRepeat, MaxSheetColumn + 1);
            inCell = false;
        };
        auto endRow = [&]() {
            // Row 5 repeated 3 times is kept as rows 5, 6 and 7, and the next row is 8. A row
            // without filled cells leaves the loop at once, so the huge empty stretch that often
            // ends a sheet costs nothing.
            for (int r = 0; r < rowRepeat && !rowCells.empty() && row + r <= MaxSheetRow; ++r) {
                for (const auto &[c, filled] : rowCells) {
                    if (!keep(row + r, c, filled))
                        return false;
                }
            }
            row = std::min(row + rowRepeat, MaxSheetRow + 1);
            rowCells.clear();
            return true;
        };

        bool more = xml.next();
        while (more && xml.depth() > tableDepth) {
            if (xml.node() == XmlStream::Node::Start) {
                if (is(xml, TableNs, "table-row")) {
                    rowRepeat = count(xml, "number-rows-repeated", MaxSheetRow);
                    column = 1;
                    rowCells.clear();
                    if (xml.isEmpty() && !endRow())
                        return false;
                } else if (is(xml, TableNs, "table-cell") || is(xml, TableNs, "covered-table-cell")) {
                    // A covered cell, hidden under a merged one, is read like any other: it takes
                    // up a column, and leaving it out would shift the cells after it to the left.
                    inCell = true;
                    cellRepeat = count(xml, "number-columns-repeated", MaxSheetColumn);
                    cell = SheetCell{};
                    cell.formula = xml.attribute("formula", TableNs).has_value();
                    paragraphs = 0;
                    value.reset();
                    // Numbers get the same form as in .xlsx, so that both formats give the same
                    // text for the same value.
                    if (const auto number = xml.attribute("value", OfficeNs))
                        value = toText(numberText(*number));
                    else if (const auto boolean = xml.attribute("boolean-value", OfficeNs))
                        value = booleanText(*boolean == "true");
                    const int across = count(xml, "number-columns-spanned", MaxSheetColumn);
                    const int down = count(xml, "number-rows-spanned", MaxSheetRow);
                    // A cell at row 2, column 3 that spans 2 columns and 3 rows covers rows 2 to 4
                    // and columns 3 to 4.
                    if (across > 1 || down > 1)
                        m_grid.merged.push_back({row, column, row + down - 1, column + across - 1});
                    if (xml.isEmpty())
                        endCell();
                } else if (is(xml, OfficeNs, "annotation")) {
                    // A comment on the cell, not its text.
                    more = xml.skip();
                    continue;
                } else if (inCell && is(xml, TextNs, "p")) {
                    // The line break goes before each paragraph but the first, so none is left at
                    // the end, and an empty paragraph in the middle still gives an empty line.
                    if (paragraphs++ > 0)
                        cell.text += U'\n';
                    // An empty paragraph has no end to set the depth back to 0, so it must not set
                    // it.
                    if (!xml.isEmpty())
                        paragraphDepth = xml.depth();
                } else if (inCell && paragraphDepth > 0) {
                    // OpenDocument writes runs of spaces as an element with a count, as plain ones
                    // would be collapsed: a count of 3 adds three spaces. The count is cut at 1000
                    // and the size tested first, so that small elements cannot swell a cell
                    // unboundedly before keep() counts it.
                    if (is(xml, TextNs, "s") && cell.text.size() < MaxSheetCharacters)
                        cell.text.append(
                            std::size_t(std::clamp(toInt(xml.attribute("c", TextNs).value_or("1"), 1), 1, 1000)), U' ');
                    else if (is(xml, TextNs, "tab"))
                        cell.text += U'\t';
                    else if (is(xml, TextNs, "line-break"))
                        cell.text += U'\n';
                }
            } else if (xml.node() == XmlStream::Node::End) {
                if (is(xml, TableNs, "table-row")) {
                    if (!endRow())
                        return false;
                } else if (is(xml, TableNs, "table-cell") || is(xml, TableNs, "covered-table-cell")) {
                    endCell();
                } else if (is(xml, TextNs, "p") && xml.depth() == paragraphDepth) {
                    // Until the next paragraph starts, text is ignored: the line breaks and
                    // indentation between elements are not part of the cell.
                    paragraphDepth = 0;
                }
            } else if (xml.node() == XmlStream::Node::Text && inCell && paragraphDepth > 0) {
                cell.text += toText(xml.text());
            }
            more = xml.next();
        }
        return !xmlFailed(xml, part);
    }

    // These three are references, so the caller's objects must outlive the reader.
    const ImportSource &m_source;
    const ImportOptions &m_options;
    ParsedQuiz &m_quiz;
    // Set by read() before any part is asked for; the other methods use it without a check.
    std::unique_ptr<ZipArchive> m_zip;
    std::vector<std::u32string> m_strings;  // .xlsx's shared strings
    SheetGrid m_grid;
    // Totals over the whole sheet, raised by keep() and compared there with the limits.
    std::size_t m_kept = 0;
    std::size_t m_keptCharacters = 0;
};

}  // namespace

namespace quiz {

// On failure the result is empty and the reasons are in `quiz.problems`; the grid returned does
// not depend on the reader, which ends here.
std::optional<SheetGrid> readWorkbook(QuizFormat format, const ImportSource &source, const ImportOptions &options,
                                      ParsedQuiz &quiz)
{
    return WorkbookReader(source, options, quiz).read(format);
}

// The reverse of the letters' reading in parseCellName(). As no digit is zero, 1 is subtracted
// before each division: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A", so "AB". A column of 0
// or less gives an empty name.
std::string columnName(int column)
{
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    return letters;
}

// Takes the row first, though the name puts the column first: row 7, column 3 is "C7".
std::string cellName(int row, int column)
{
    return columnName(column) + std::to_string(row);
}

}  // namespace quiz
