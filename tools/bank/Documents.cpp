// Word (.docx) and LibreOffice (.odt) documents as paragraphs, for the
// recogniser of typed tests (MarkedText.h). Both are zip containers of XML,
// read as a stream: the text of each paragraph, which characters are bold,
// the numbering the word processor puts before it (which is no part of its
// text) and the table cell it stands in. Deleted revisions, field codes,
// footnotes and comments are no part of the text Word shows, and are left
// out; pictures, formulas and symbols of symbol fonts are left out with a
// mark, as the bank holds text only.

#include "BankText.h"
#include "MarkedText.h"
#include "QuizReaders.h"
#include "XmlStream.h"
#include "ZipArchive.h"

#include <algorithm>
#include <map>
#include <optional>

using namespace quiz;

namespace {

// An XML part inside a document is never so large.
constexpr std::size_t PartLimit = 64 * 1024 * 1024;

using List = MarkedLine::List;

// The paragraphs as they are read: a line break inside a paragraph starts a
// new line of the same paragraph, whose characters count on.
class Paragraphs
{
public:
    // Lines in reading order. A paragraph gives one line at begin() and one more for each
    // lineBreak(), so there can be more lines than count() says.
    std::vector<MarkedLine> lines;

    // Must run before add(), lineBreak(), picture() or first(), which work on a line begun here.
    // Row and cell are copied into the line at this moment, so the table position has to be set
    // first.
    void begin()
    {
        ++m_count;
        m_open = true;
        m_first = lines.size();
        m_character = 0;
        newLine();
    }
    bool open() const { return m_open; }
    int count() const { return m_count; }

    // Points, bold and where grow together, so one index means the same character in all three.
    // Positions count from 1, because the counter is raised before it is stored.
    void add(char32_t c, bool bold)
    {
        MarkedLine &l = lines.back();
        l.points += c;
        l.bold.push_back(bold);
        l.where.push_back({m_count, ++m_character});
    }
    void add(std::string_view utf8, bool bold)
    {
        for (const char32_t c : utf::toUtf32(utf8))
            add(c, bold);
    }
    // The break takes a character number of its own: in "ab", break, "c" the letters get 1, 2 and
    // 4.
    void lineBreak()
    {
        ++m_character;
        newLine();
    }
    void picture() { lines.back().picture = true; }
    // The paragraph's first line, which its numbering belongs to.
    MarkedLine &first() { return lines[m_first]; }
    // Closes the paragraph but keeps its lines. The readers test open() before adding text, so
    // what stands between paragraphs is dropped.
    void end() { m_open = false; }

    int row = 0;   // the current table row, 0 outside
    int cell = 0;  // the current cell of it

private:
    void newLine()
    {
        MarkedLine l;
        l.paragraph = m_count;
        l.row = row;
        l.cell = cell;
        lines.push_back(std::move(l));
    }

    int m_count = 0;
    bool m_open = false;
    // An index and not a pointer, since a later line break may make the vector move its lines.
    std::size_t m_first = 0;
    // The last number given out in this paragraph; begin() resets it, a line break does not.
    int m_character = 0;
};

// What a document reader works on: the archive it takes parts from, and the quiz that gathers
// problems until the recogniser fills it.
struct Reading
{
    ParsedQuiz quiz;
    std::unique_ptr<ZipArchive> zip;

    // The part unpacked; false, with the problem, when it cannot be.
    bool part(const std::string &name, std::string &data, bool needed)
    {
        // True does not prove that the part exists: an optional part that is missing is no problem
        // and lets the reader go on. A part that is there but cannot be unpacked stops the reader,
        // whether it was needed or not.
        const ZipArchive::Read read = zip->read(name, data, PartLimit);
        if (read == ZipArchive::Read::Done || (read == ZipArchive::Read::Missing && !needed)) {
            return true;
        }
        quiz.problems.push_back({{}, ZipArchive::describe(read, name, PartLimit)});
        return false;
    }

    // To be asked after the reading loop, which ends in the same way at the end of the XML and at
    // an error in it.
    bool xmlFailed(const XmlStream &xml, const std::string &name)
    {
        if (!xml.failed())
            return false;
        quiz.problems.push_back({{},
                                 BankText::tr("%1 in the document cannot be read (line %2 of its XML): %3")
                                     .arg(name)
                                     .arg(xml.errorLine())
                                     .arg(xml.error())});
        return true;
    }
};

// Named styles that make text bold, or not, and the styles they are based on.
struct BoldStyles
{
    struct Style
    {
        // Unset means that the style is silent and its parent decides; false is an answer, and
        // ends the search.
        std::optional<bool> bold;
        std::string parent;
    };
    std::map<std::string, Style> styles;

    // Whether the style says; nothing when neither it nor its parents do.
    std::optional<bool> bold(const std::string &name) const
    {
        // Climbs from the style to its parents and takes the nearest answer. If a style is silent,
        // its parent says false and the grandparent says true, the result is false. An unknown
        // name or an empty parent ends the climb with nothing.
        std::string at = name;
        // A loop among the parents ends here.
        for (int depth = 0; depth < 32 && !at.empty(); ++depth) {
            const auto style = styles.find(at);
            if (style == styles.end())
                return std::nullopt;
            if (style->second.bold)
                return style->second.bold;
            at = style->second.parent;
        }
        return std::nullopt;
    }
};

constexpr const char *Word = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Strict Office Open XML names the same elements in a namespace of its own.
constexpr const char *WordStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";

bool isWord(const XmlStream &xml)
{
    const std::string_view ns = xml.namespaceUri();
    return ns == Word || ns == WordStrict;
}

// The attribute is looked for in both namespaces, the usual one first, so callers need not know
// which kind of document they read.
std::optional<std::string> wordAttribute(const XmlStream &xml, const char *name)
{
    std::optional<std::string> value = xml.attribute(name, Word);
    return value ? value : xml.attribute(name, WordStrict);
}

// <w:b/>, <w:b w:val="true"/> are on; <w:b w:val="0"/> is off.
bool switchedOn(const XmlStream &xml)
{
    // Leaving the value out means on, and so does a value other than the three tested here.
    const std::optional<std::string> value = wordAttribute(xml, "val");
    return !value || (*value != "0" && *value != "false" && *value != "off");
}

// Takes plain digits alone, six at most, so std::stoi can neither throw nor overflow: "12" gives
// 12, while "-1", "1.5", "1234567" and an empty text give `otherwise`.
int number(const std::optional<std::string> &text, int otherwise = 0)
{
    if (!text || text->empty() || text->size() > 6 || text->find_first_not_of("0123456789") != std::string::npos)
        return otherwise;
    return std::stoi(*text);
}

// word/numbering.xml: how each list level is numbered.
struct WordNumbering
{
    struct Level
    {
        // A level whose format is never read stays None, and its paragraphs then get no list mark.
        List kind = List::None;
        int start = 1;
    };
    std::map<int, std::map<int, Level>> abstract;  // abstractNumId → ilvl → level
    std::map<int, int> lists;                      // numId → abstractNumId

    // Goes from the list to its abstract definition and from there to the level; null when a step
    // finds nothing. The pointer leads into the map, so it holds while that level's entry stays
    // there.
    const Level *level(int numId, int ilvl) const
    {
        const auto list = lists.find(numId);
        if (list == lists.end())
            return nullptr;
        const auto levels = abstract.find(list->second);
        if (levels == abstract.end())
            return nullptr;
        const auto l = levels->second.find(ilvl);
        return l == levels->second.end() ? nullptr : &l->second;
    }
};

// The prefix test also takes variants such as "decimalZero". An unknown or empty format ends up as
// a bullet, not as None, so the paragraph still counts as a list item.
List wordListKind(const std::string &format)
{
    if (format.starts_with("decimal"))
        return List::Decimal;
    if (format == "lowerLetter" || format == "upperLetter")
        return List::Latin;
    if (format == "russianLower" || format == "russianUpper")
        return List::Russian;
    if (format == "none")
        return List::None;
    // Bullets, and Roman numerals, which letter nothing a key names.
    return List::Bullet;
}

void readWordNumbering(std::string_view data, WordNumbering &numbering)
{
    XmlStream xml(data);
    // These ids say which element the stream is in; -1 means none, or one whose id is no number,
    // and what belongs to it is then passed over.
    int abstractId = -1, numId = -1, ilvl = -1;
    while (xml.next()) {
        if (xml.node() != XmlStream::Node::Start || !isWord(xml))
            continue;
        const std::string_view name = xml.name();
        if (name == "abstractNum") {
            abstractId = number(wordAttribute(xml, "abstractNumId"), -1);
            // Setting one id clears the other, which keeps the two kinds of definition apart.
            // Without it, a level given inside a w:num would be written into the abstract
            // definition read last.
            numId = -1;
        } else if (name == "num") {
            numId = number(wordAttribute(xml, "numId"), -1);
            abstractId = -1;
        } else if (name == "lvl" && abstractId >= 0) {
            ilvl = number(wordAttribute(xml, "ilvl"), -1);
        } else if (name == "numFmt" && abstractId >= 0 && ilvl >= 0) {
            numbering.abstract[abstractId][ilvl].kind = wordListKind(wordAttribute(xml, "val").value_or(""));
        } else if (name == "start" && abstractId >= 0 && ilvl >= 0) {
            numbering.abstract[abstractId][ilvl].start = number(wordAttribute(xml, "val"), 1);
        } else if (name == "abstractNumId" && numId >= 0) {
            // Here abstractNumId is an element inside w:num that refers to a definition; above it
            // was the attribute that names one.
            numbering.lists[numId] = number(wordAttribute(xml, "val"), -1);
        }
    }
    // A damaged numbering leaves the lists unnumbered; the text is still read.
}

// word/styles.xml: the paragraph and character styles that are bold.
void readWordStyles(std::string_view data, BoldStyles &styles)
{
    XmlStream xml(data);
    std::string style;
    bool inRun = false;  // the style's w:rPr, not its paragraph properties
    while (xml.next()) {
        // End nodes pass this test too, as the state below is cleared on them.
        if (!isWord(xml))
            continue;
        const std::string_view name = xml.name();
        if (xml.node() == XmlStream::Node::End) {
            if (name == "rPr")
                inRun = false;
            else if (name == "style")
                style.clear();
            continue;
        }
        if (xml.node() != XmlStream::Node::Start)
            continue;
        if (name == "style") {
            // A style without an id leaves the name empty, and its content is then ignored.
            style = wordAttribute(xml, "styleId").value_or("");
        } else if (name == "basedOn" && !style.empty()) {
            styles.styles[style].parent = wordAttribute(xml, "val").value_or("");
        } else if (name == "rPr" && !style.empty()) {
            // An empty element has no content, so the flag must not stay set for what follows it.
            inRun = !xml.isEmpty();
        } else if (name == "b" && inRun) {
            styles.styles[style].bold = switchedOn(xml);
        }
    }
}

// Reads the numbering and the styles first, because the paragraphs refer to both by id, then walks
// the body once. The flags below remember which elements the stream is inside. The finished lines
// go to readMarkedLines() together when the XML has ended without an error.
void readWord(Reading &reading)
{
    std::string numberingData;
    if (!reading.part("word/numbering.xml", numberingData, false))
        return;
    WordNumbering numbering;
    readWordNumbering(numberingData, numbering);
    std::string stylesData;
    if (!reading.part("word/styles.xml", stylesData, false))
        return;
    BoldStyles styles;
    readWordStyles(stylesData, styles);

    std::string data;
    if (!reading.part("word/document.xml", data, true))
        return;
    XmlStream xml(data);
    Paragraphs paragraphs;
    // A stack, because a cell can hold a table of its own. The pair is the row's number and the
    // number of its latest cell.
    std::vector<std::pair<int, int>> rows;  // the rows open, and their cells so far
    // Counts through the whole document and never goes back, so rows of different tables have
    // different numbers.
    int rowCount = 0;
    bool inProperties = false;  // w:pPr, whose run properties are the paragraph mark's
    bool inRunProperties = false;
    bool inText = false;
    bool bold = false, hidden = false;
    bool paragraphBold = false;  // by the paragraph's style
    int numId = 0, ilvl = 0;
    // The last number given, by list and level; 0 means that the level has yet to begin, or begins
    // again.
    std::map<std::pair<int, int>, int> counters;

    // skip() stands on the node after the element, which the loop must not pass.
    bool skipped = false;
    while ((skipped && !xml.failed()) || xml.next()) {
        skipped = false;
        if (xml.node() == XmlStream::Node::Text) {
            // Characters outside w:t are mostly the white space between elements and no part of
            // the text.
            if (inText && paragraphs.open() && !hidden)
                paragraphs.add(xml.text(), bold);
            continue;
        }
        const std::string_view name = xml.name();
        if (xml.node() == XmlStream::Node::End) {
            if (!isWord(xml))
                continue;
            if (name == "p" && paragraphs.open()) {
                // The number is worked out at the end of the paragraph, when its properties, which
                // name the list and the level, have been read. first() is used because line breaks
                // may have added lines since.
                if (numId > 0) {
                    if (const WordNumbering::Level *level = numbering.level(numId, ilvl);
                        level && level->kind != List::None) {
                        MarkedLine &first = paragraphs.first();
                        first.list = level->kind;
                        first.listId = numId;
                        first.listLevel = ilvl;
                        // With a start of 1 the items get 1, 2, 3. After item 2 on level 0, the
                        // loop below sets level 1 back to 0, so its next item takes that level's
                        // start again.
                        int &counter = counters[{numId, ilvl}];
                        counter = counter == 0 ? level->start : counter + 1;
                        first.listNumber = counter;
                        // A deeper level starts again under each item.
                        for (auto &[key, value] : counters) {
                            if (key.first == numId && key.second > ilvl)
                                value = 0;
                        }
                    }
                }
                paragraphs.end();
            } else if (name == "pPr") {
                inProperties = false;
            } else if (name == "rPr") {
                inRunProperties = false;
            } else if (name == "t") {
                inText = false;
            } else if (name == "tr" && !rows.empty()) {
                // Goes back to the row around it, for the text after a nested table. If row 1
                // holds a table in its second cell and that table's row is 2, the end of row 2
                // restores row 1, cell 2.
                rows.pop_back();
                paragraphs.row = rows.empty() ? 0 : rows.back().first;
                paragraphs.cell = rows.empty() ? 0 : rows.back().second;
            }
            continue;
        }
        if (xml.node() != XmlStream::Node::Start)
            continue;
        // Other foreign elements are not skipped: the stream goes on into them, and Word text
        // inside them is still read.
        if (!isWord(xml)) {
            // Office Math, and the drawings' alternatives, which hold text boxes of paragraphs of their own.
            if (name == "oMath" || name == "oMathPara" || name == "AlternateContent") {
                if (paragraphs.open())
                    paragraphs.picture();
                skipped = xml.skip();
            }
            continue;
        }
        const bool empty = xml.isEmpty();
        if (name == "p") {
            paragraphs.begin();
            // List and style belong to one paragraph; without the reset, a plain paragraph would
            // inherit the number and the bold of the one before it.
            numId = ilvl = 0;
            paragraphBold = false;
            if (empty)
                paragraphs.end();
        } else if (name == "pPr") {
            inProperties = !empty;
        } else if (name == "pStyle" && inProperties) {
            // A style that says nothing about bold counts as not bold.
            paragraphBold = styles.bold(wordAttribute(xml, "val").value_or("")).value_or(false);
        } else if (name == "ilvl" && inProperties) {
            ilvl = number(wordAttribute(xml, "val"));
        } else if (name == "numId" && inProperties) {
            // Left out or 0 means no list, as the end of the paragraph asks for an id above 0.
            numId = number(wordAttribute(xml, "val"));
        } else if (name == "rPr") {
            // These properties format the paragraph mark, not its text. Skipping them keeps their
            // bold and hidden switches away from the runs.
            if (inProperties)
                skipped = xml.skip();
            else
                inRunProperties = !empty;
        } else if (name == "r") {
            // A run starts from the paragraph's style, not from the run before it, so bold and
            // hidden text end with their own run.
            bold = paragraphBold;
            hidden = false;
        } else if (name == "rStyle" && inRunProperties) {
            // A silent character style keeps what the paragraph's style said. A w:b stands after
            // w:rStyle in the run's properties, so the direct setting wins.
            bold = styles.bold(wordAttribute(xml, "val").value_or("")).value_or(bold);
        } else if (name == "b" && inRunProperties) {
            bold = switchedOn(xml);
        } else if (name == "vanish" && inRunProperties) {
            hidden = switchedOn(xml);
        } else if (name == "t") {
            inText = !empty;
        } else if (name == "tab" && !inProperties && paragraphs.open()) {
            // Inside the paragraph's properties the same element defines a tab stop and is no
            // character.
            paragraphs.add(U'\t', bold);
        } else if ((name == "br" || name == "cr") && paragraphs.open()) {
            paragraphs.lineBreak();
        } else if (name == "noBreakHyphen" && paragraphs.open()) {
            // Becomes a plain hyphen, so that a word written with it reads like one typed with the
            // usual key.
            paragraphs.add(U'-', bold);
        } else if (name == "del" || name == "moveFrom" || name == "instrText" || name == "delText" || name == "sectPr"
                   || name == "footnoteReference" || name == "endnoteReference") {
            // Skipped as a whole, since deleted runs and field codes carry content of their own.
            // The result that a field shows is in ordinary w:t elements and is kept.
            skipped = xml.skip();
        } else if (name == "drawing" || name == "pict" || name == "object" || name == "sym") {
            // The mark goes on the line being written, so after a line break it belongs to the new
            // line and not to the whole paragraph.
            if (paragraphs.open())
                paragraphs.picture();
            skipped = xml.skip();
        } else if (name == "tr" && !empty) {
            // The cell count starts at 0 and is raised when a cell begins, so the first cell is 1
            // and 0 is left for text outside tables.
            rows.push_back({++rowCount, 0});
            paragraphs.row = rowCount;
            paragraphs.cell = 0;
        } else if (name == "tc" && !rows.empty()) {
            // The count is kept on the stack as well, so that it can be restored after a nested
            // table.
            paragraphs.cell = ++rows.back().second;
        }
    }
    // After damaged XML the lines read so far are dropped, and the quiz keeps just its problems.
    if (reading.xmlFailed(xml, "word/document.xml"))
        return;
    // The quiz is handed over with what it has gathered, and the recogniser's result takes its
    // place.
    reading.quiz = readMarkedLines(paragraphs.lines, true, std::move(reading.quiz));
}

// OpenDocument.

constexpr const char *TextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
// Elements are compared by namespace and not by prefix, because XML lets a document choose its
// prefixes freely.
constexpr const char *StyleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr const char *FoNs = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr const char *TableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr const char *DrawNs = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr const char *OfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char *ManifestNs = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// Adds list styles to the bold ones. It is filled from styles.xml and then from the head of
// content.xml, whose automatic styles name those of styles.xml as parents. The caller keeps the
// current style and list names between calls, as read() sees one element at a time.
struct OdfStyles : BoldStyles
{
    // Levels count from 1 here, while Word's ilvl counts from 0.
    std::map<std::string, std::map<int, std::pair<List, int>>> lists;  // name → level → kind, start

    // What a style element says, when the stream stands at one.
    void read(XmlStream &xml, std::string &style, std::string &list)
    {
        const std::string_view ns = xml.namespaceUri();
        const std::string_view name = xml.name();
        if (ns == StyleNs && (name == "style" || name == "default-style")) {
            // A default style has no name, so `style` becomes empty and the text properties that
            // follow it are left out.
            style = xml.attribute("name", StyleNs).value_or("");
            styles[style].parent = xml.attribute("parent-style-name", StyleNs).value_or("");
        } else if (ns == StyleNs && name == "text-properties" && !style.empty()) {
            if (const std::optional<std::string> weight = xml.attribute("font-weight", FoNs)) {
                // A weight can be a word or a number: "700" is bold and "400" is not. "normal" is
                // no number, gives 0 and so records a clear no, which stops the search among the
                // parents.
                styles[style].bold = *weight == "bold" || (number(weight) >= 600);
            }
        } else if (ns == TextNs && name == "list-style") {
            list = xml.attribute("name", StyleNs).value_or("");
        } else if (ns == TextNs && !list.empty()
                   && (name == "list-level-style-number" || name == "list-level-style-bullet"
                       || name == "list-level-style-image")) {
            const int level = number(xml.attribute("level", TextNs), 1);
            List kind = List::Bullet;
            if (name == "list-level-style-number") {
                const std::string format = xml.attribute("num-format", StyleNs).value_or("");
                // The letters on the third line look like those on the second but are Cyrillic;
                // retyping them in Latin would turn Russian lists into bullets.
                kind = format == "1"                 ? List::Decimal
                    : format == "a" || format == "A" ? List::Latin
                    : format == "а" || format == "А" ? List::Russian
                    : format.empty()                 ? List::None
                                                     : List::Bullet;
            }
            // A later definition of the same list and level replaces the earlier one.
            lists[list][level] = {kind, number(xml.attribute("start-value", TextNs), 1)};
        }
    }
};

// Whether the manifest says the parts are encrypted, as LibreOffice does
// for a document saved with a password.
bool odfEncrypted(std::string_view manifest)
{
    XmlStream xml(manifest);
    while (xml.next()) {
        // One encrypted part is enough to refuse the document.
        if (xml.node() == XmlStream::Node::Start && xml.namespaceUri() == ManifestNs && xml.name() == "encryption-data")
            return true;
    }
    return false;
}

// Errors in this XML are not reported: the styles read before the damage are kept, and the text
// can still be read.
void readOdfStyles(std::string_view data, OdfStyles &styles)
{
    XmlStream xml(data);
    std::string style, list;
    while (xml.next()) {
        if (xml.node() == XmlStream::Node::Start)
            styles.read(xml, style, list);
    }
}

// The manifest comes first, because encrypted parts could not be read as XML and the user would
// get a misleading problem. The named styles follow, then content.xml, where automatic styles
// stand before the body. From the body on, the open lists, rows and spans are kept on stacks, and
// the finished lines go to the recogniser as in readWord().
void readOdf(Reading &reading)
{
    std::string data;
    if (!reading.part("META-INF/manifest.xml", data, false))
        return;
    if (odfEncrypted(data)) {
        reading.quiz.problems.push_back(
            {{},
             BankText::tr("the document is protected by a password; open it, remove the password and save it "
                          "again")});
        return;
    }
    OdfStyles styles;
    if (!reading.part("styles.xml", data, false))
        return;
    readOdfStyles(data, styles);
    if (!reading.part("content.xml", data, true))
        return;

    XmlStream xml(data);
    Paragraphs paragraphs;
    std::string style, listStyle;
    bool inBody = false;
    // Filled while a paragraph is open and cleared when it closes, so back() may be used between
    // the two.
    std::vector<bool> bold;  // of the paragraph, then of each span in it
    bool space = true;       // the last character written is a space: more collapse into it
    struct OpenList
    {
        std::string style;
        // Set when an item begins and cleared by its first paragraph, so further paragraphs of the
        // item get no number.
        bool item = false;  // an item begun whose first paragraph has not come
        bool numbered = true;
    };
    std::vector<OpenList> lists;
    // Keyed by the list style's name and the level from 1. Separate lists of one style share an
    // entry, which is what lets a later list go on counting.
    std::map<std::pair<std::string, int>, int> counters;
    std::vector<std::pair<int, int>> rows;
    int rowCount = 0;

    // skip() stands on the node after the element, which the loop must not pass.
    bool skipped = false;
    while ((skipped && !xml.failed()) || xml.next()) {
        skipped = false;
        const std::string_view ns = xml.namespaceUri();
        const std::string_view name = xml.name();
        if (xml.node() == XmlStream::Node::Text) {
            if (!paragraphs.open())
                continue;
            // White space in OpenDocument text collapses to one space; <text:s/> gives more.
            for (char32_t c : utf::toUtf32(xml.text())) {
                // The flag outlives the text node, so spaces collapse across the edges of spans
                // too: "a " followed by a span " b" gives "a b". Since it starts out true, spaces
                // at the start of a paragraph vanish.
                if (c == U'\n' || c == U'\r' || c == U'\t')
                    c = U' ';
                if (c == U' ' && space)
                    continue;
                space = c == U' ';
                paragraphs.add(c, bold.back());
            }
            continue;
        }
        if (xml.node() == XmlStream::Node::End) {
            if (ns == TextNs && (name == "p" || name == "h") && paragraphs.open()) {
                paragraphs.end();
                bold.clear();
            } else if (ns == TextNs && name == "span" && bold.size() > 1) {
                // The lowest entry is the paragraph's own and stays until the paragraph ends.
                bold.pop_back();
            } else if (ns == TextNs && name == "list" && !lists.empty()) {
                lists.pop_back();
            } else if (ns == TableNs && name == "table-row" && !rows.empty()) {
                rows.pop_back();
                paragraphs.row = rows.empty() ? 0 : rows.back().first;
                paragraphs.cell = rows.empty() ? 0 : rows.back().second;
            }
            continue;
        }
        if (xml.node() != XmlStream::Node::Start)
            continue;
        // Before the body, elements are read as styles. Once it has begun the styles no longer
        // change, which keeps the list ids made from their map stable.
        if (!inBody) {
            if (ns == OfficeNs && name == "body")
                inBody = true;
            else
                styles.read(xml, style, listStyle);
            continue;
        }
        const bool empty = xml.isEmpty();
        if (ns == TextNs && (name == "p" || name == "h")) {
            paragraphs.begin();
            space = true;
            const std::string paragraphStyle = xml.attribute("style-name", TextNs).value_or("");
            bold = {styles.bold(paragraphStyle).value_or(false)};
            // A list may open inside a list, and the innermost one gives the number. The depth of
            // the stack is the level: a list inside one other is on level 2.
            if (!lists.empty() && lists.back().item) {
                lists.back().item = false;
                const int level = int(lists.size());
                const std::string &list = lists.back().style;
                if (const auto found = styles.lists.find(list); found != styles.lists.end()) {
                    if (const auto l = found->second.find(level); l != found->second.end()) {
                        MarkedLine &first = paragraphs.first();
                        first.list = lists.back().numbered ? l->second.first : List::None;
                        // The place of the style in the sorted map, counted from 1, gives lists of
                        // one style the same id.
                        first.listId = int(std::distance(styles.lists.begin(), found)) + 1;
                        // Turned into a count from 0, as in Word documents, so that the recogniser
                        // sees one form.
                        first.listLevel = level - 1;
                        int &counter = counters[{list, level}];
                        counter = counter == 0 ? l->second.second : counter + 1;
                        first.listNumber = counter;
                        for (auto &[key, value] : counters) {
                            if (key.first == list && key.second > level)
                                value = 0;
                        }
                    }
                }
            }
            if (empty) {
                paragraphs.end();
                bold.clear();
            }
        } else if (!paragraphs.open() && ns == TextNs && name == "list") {
            OpenList list;
            // A nested list mostly names no style; it then takes the style of the list around it
            // and is looked up there on the deeper level.
            list.style = xml.attribute("style-name", TextNs).value_or(lists.empty() ? "" : lists.back().style);
            // A list that does not go on from the one before numbers from its start.
            if (lists.empty() && xml.attribute("continue-numbering", TextNs).value_or("") != "true"
                && !xml.attribute("continue-list", TextNs)) {
                // Continuing a list needs no step of its own: the counts are simply not cleared. A
                // nested list is not cleared here but when the item above it is numbered.
                for (auto &[key, value] : counters) {
                    if (key.first == list.style)
                        value = 0;
                }
            }
            if (!empty)
                lists.push_back(list);
        } else if (ns == TextNs && (name == "list-item" || name == "list-header") && !lists.empty()) {
            lists.back().item = true;
            lists.back().numbered = name == "list-item";
            // One less is stored, because the item's paragraph raises the count before using it: a
            // start value of 5 stores 4 and shows 5.
            if (const std::optional<std::string> start = xml.attribute("start-value", TextNs))
                counters[{lists.back().style, int(lists.size())}] = number(start, 1) - 1;
        } else if (!paragraphs.open()) {
            if (ns == TableNs && name == "table-row" && !empty) {
                rows.push_back({++rowCount, 0});
                paragraphs.row = rowCount;
                paragraphs.cell = 0;
            } else if (ns == TableNs && (name == "table-cell" || name == "covered-table-cell") && !rows.empty()) {
                // Cells covered by a merged one count too, so a column keeps its number: after a
                // cell that spans two columns the next one is 3.
                paragraphs.cell = ++rows.back().second;
            } else if ((ns == TextNs && name == "tracked-changes") || (ns == OfficeNs && name == "annotation")
                       || ns == DrawNs) {
                // Deleted text, comments, and drawings' text boxes with paragraphs of their own.
                skipped = xml.skip();
            }
        } else if (ns == TextNs && name == "span") {
            const std::optional<std::string> spanStyle = xml.attribute("style-name", TextNs);
            // A span without a style, or with one that is silent, keeps the weight of the text
            // around it.
            const bool spanBold = (spanStyle ? styles.bold(*spanStyle) : std::nullopt).value_or(bold.back());
            if (!empty)
                bold.push_back(spanBold);
        } else if (ns == TextNs && name == "s") {
            // The limit keeps a damaged count from filling memory. Without a count the element
            // stands for one space.
            const int count = std::min(number(xml.attribute("c", TextNs), 1), 1000);
            for (int k = 0; k < count; ++k)
                paragraphs.add(U' ', bold.back());
            // These spaces are meant to stay, so an ordinary space after them is written as well
            // and does not collapse into them.
            space = false;
        } else if (ns == TextNs && name == "tab") {
            paragraphs.add(U'\t', bold.back());
            space = false;
        } else if (ns == TextNs && name == "line-break") {
            paragraphs.lineBreak();
            // Spaces at the start of the new line are dropped, as at the start of a paragraph.
            space = true;
        } else if ((ns == TextNs && (name == "note" || name == "tracked-changes" || name == "bookmark-ref"))
                   || (ns == OfficeNs && name == "annotation")) {
            skipped = xml.skip();
        } else if (ns == DrawNs) {
            paragraphs.picture();
            skipped = xml.skip();
        }
    }
    if (reading.xmlFailed(xml, "content.xml"))
        return;
    reading.quiz = readMarkedLines(paragraphs.lines, true, std::move(reading.quiz));
}

}  // namespace

ParsedQuiz quiz::readDocument(QuizFormat format, const ImportSource &source, const ImportOptions &)
{
    Reading reading;
    // Set before the archive is opened, so that a document which fails early also counts its
    // places in paragraphs.
    reading.quiz.places = ParsedQuiz::Places::Paragraphs;
    std::string error;
    reading.zip = ZipArchive::open(source, error);
    if (!reading.zip) {
        reading.quiz.problems.push_back({{}, error});
        return std::move(reading.quiz);
    }
    // Whatever is not Docx is read as OpenDocument, so a new format needs a branch of its own
    // here.
    if (format == QuizFormat::Docx)
        readWord(reading);
    else
        readOdf(reading);
    // Set once more, since the recogniser's result has replaced the quiz.
    reading.quiz.places = ParsedQuiz::Places::Paragraphs;
    // A member is not moved on return by itself; without std::move the quiz would be copied.
    return std::move(reading.quiz);
}
