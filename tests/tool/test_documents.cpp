// Tests as teachers type them (tools/bank/Documents.cpp, MarkedText.cpp):
// Word and LibreOffice documents, built here as the word processors save
// them, and plain text, with the right answers marked each way teachers
// mark them.

#include "BankImport.h"
#include "Cp1251.h"
#include "QuizReaders.h"
#include "Utf.h"

#include "ZipWrite.h"

#include <doctest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Part = ZipPart;

// The fragments that the helpers and tests write use the w: prefix without declaring it, so each
// Word part must carry this on its root element or the XML is not well-formed.
const char *const WordNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A .docx of the body's paragraphs, and of its lists' numbering when given.
std::string docx(const std::string &body, const std::string &numbering = {}, const std::string &styles = {})
{
    // No relationships part is written, so nothing in the package points at the document: a reader
    // has to find word/document.xml by its path.
    std::vector<Part> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"word/document.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ") + WordNs + "><w:body>" + body
             + "</w:body></w:document>"},
    };
    // Numbering and styles become parts only when given, so documents without them also test
    // reading a package that lacks those parts.
    if (!numbering.empty())
        parts.push_back(
            {"word/numbering.xml", std::string("<w:numbering ") + WordNs + ">" + numbering + "</w:numbering>"});
    if (!styles.empty())
        parts.push_back({"word/styles.xml", std::string("<w:styles ") + WordNs + ">" + styles + "</w:styles>"});
    return zipOf(parts);
}

// A Word paragraph of runs: "**x**" is a bold run.
std::string wp(const std::string &text, const std::string &properties = {})
{
    // The text goes into the XML unescaped, so callers must not pass & or <. An empty text gives a
    // paragraph with no runs, which still counts as a paragraph.
    std::string runs;
    std::size_t at = 0;
    bool bold = false;
    // The test is <= because a text ending in "**" leaves at equal to the size; find and substr
    // accept that and give npos and an empty run. For "**4**", star is 0, then 3, then npos, and
    // at goes 0, 2, 5. The loop always leaves through the break below, since at is never past the
    // end.
    while (at <= text.size()) {
        const std::size_t star = text.find("**", at);
        const std::string run = text.substr(at, star == std::string::npos ? std::string::npos : star - at);
        // A marker at the very start or end, or two in a row, gives an empty piece. Skipping it
        // makes "**4**" exactly one bold run, with no empty runs around it.
        if (!run.empty()) {
            // Spaces at the edge of a run have to be kept: "6 ** **" becomes the plain run "6 "
            // and a bold run of one space, which a test needs in order to show that a bold space
            // marks nothing.
            runs += std::string("<w:r>") + (bold ? "<w:rPr><w:b/></w:rPr>" : "") + "<w:t xml:space=\"preserve\">" + run
                + "</w:t></w:r>";
        }
        if (star == std::string::npos)
            break;
        // Each marker flips the state, so markers must come in pairs; after a lone one the rest of
        // the paragraph would be bold.
        bold = !bold;
        at = star + 2;
    }
    return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + runs + "</w:p>";
}

// A paragraph of Word's list numId at level ilvl.
std::string wl(int numId, int ilvl, const std::string &text)
{
    // The list number is only a property of the paragraph, so the number or letter Word would show
    // is not in the text: the reader has to work it out from the numbering part. Levels count from
    // 0, so a question is level 0 and its options level 1.
    return wp(text,
              "<w:numPr><w:ilvl w:val=\"" + std::to_string(ilvl) + "\"/><w:numId w:val=\"" + std::to_string(numId)
                  + "\"/></w:numPr>");
}

// List 1: decimal questions at level 0, options lettered а, б, в (Russian) at level 1.
const std::string WordNumbering =
    "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
    "</w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"russianLower\"/></w:lvl></w:abstractNum>"
    "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/></w:lvl></w:abstractNum>"
    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
    "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>";

// One set of prefixes serves the manifest, the content and the styles, so a fragment can be moved
// between the parts without changes.
const char *const OdfNs =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"";

// An .odt: the mimetype first and stored, the manifest, the content, and
// the named styles when given.
std::string odt(const std::string &text, const std::string &automaticStyles = {}, const std::string &manifest = {},
                const std::string &styles = {})
{
    // The order and the stored flag matter: OpenDocument wants the mimetype entry first and
    // uncompressed, so that the type can be read from the start of the file without unpacking
    // anything.
    std::vector<Part> parts = {
        {"mimetype", "application/vnd.oasis.opendocument.text", true},
        {"META-INF/manifest.xml",
         std::string("<?xml version=\"1.0\"?><manifest:manifest ") + OdfNs
             + "><manifest:file-entry manifest:full-path=\"/\" "
               "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
             + manifest + "</manifest:manifest>"},
        {"content.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content ") + OdfNs
             + "><office:automatic-styles>" + automaticStyles + "</office:automatic-styles><office:body><office:text>"
             + text + "</office:text></office:body></office:document-content>"},
    };
    // Automatic styles lie inside content.xml while named ones lie in this separate part. A style
    // in the content may have its parent here, so a reader must look in both.
    if (!styles.empty()) {
        parts.push_back({"styles.xml",
                         std::string("<office:document-styles ") + OdfNs + "><office:styles>" + styles
                             + "</office:styles></office:document-styles>"});
    }
    return zipOf(parts);
}

// T1 is a bold text style. L1 numbers its first level with digits and its second with Russian
// letters; OpenDocument counts list levels from 1, where Word's ilvl counts from 0.
const std::string OdfStyles =
    "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
    "</style:style>"
    "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-format=\"1\"/>"
    "<text:list-level-style-number text:level=\"2\" style:num-format=\"а\"/></text:list-style>";

// Plain text is decoded before it reaches the reader, while readDoc below hands over the raw bytes
// of the package.
ParsedQuiz readText(const std::string &text)
{
    return quiz::readMarkedText(decodeSourceText(text), ImportOptions{});
}

// The format is given by the caller, so these tests skip the guessing of formats; the tests that
// call importQuiz cover that.
ParsedQuiz readDoc(QuizFormat format, const std::string &bytes)
{
    return quiz::readDocument(format, ImportSource(bytes), ImportOptions{});
}

// Entries hold code points, which are turned back into UTF-8 to compare with the string literals
// of this source.
std::string text(const ImportedEntry &entry)
{
    return utf::toUtf8(entry.points);
}

// The question's five entries, the right answer second, joined by '|'.
std::string entries(const FoundQuestion &q)
{
    // The order is that of the import, not of the file: the question, the right answer, then the
    // wrong ones as they were typed. "-Париж, +Москва, -Лондон, -Берлин" comes out as "Столица
    // России?|Москва|Париж|Лондон|Берлин".
    std::string joined;
    for (const ImportedEntry &e : q.question.entries) {
        if (!joined.empty())
            joined += '|';
        joined += text(e);
    }
    return joined;
}

// Collects only the problems of the file as a whole. Those of a single question stay in that
// question's own list and must be checked there, so an empty result here does not mean that every
// question was taken.
std::string problems(const ParsedQuiz &quiz)
{
    std::string joined;
    for (const FormatProblem &p : quiz.problems)
        joined += p.message + "\n";
    return joined;
}

}  // namespace

TEST_CASE("each way teachers mark the right answer in plain text")
{
    struct Case
    {
        const char *name;
        std::string text;
        const char *understanding;
    };
    // The rows hold the same two questions, so one pair of expected strings fits them all. Москва
    // is always the second option, while 4 comes first in every row but the first, so a reader
    // that always took the same position would fail. Some rows mix spellings on purpose: "б)
    // +Москва" with "+а) 4", "Ответ: москва" in lower case, and "Ответ: а) 4" with both letter and
    // text.
    const Case cases[] = {
        {"+ before the right option, - before the others",
         "1. Столица России?\n-Париж\n+Москва\n- Лондон\n-Берлин\n\n2. Два плюс два?\n-3\n+ 4\n-5\n-6\n",
         "marked with + at the start"},
        {"+ after the option's letter",
         "1. Столица России?\nа) Париж\nб) +Москва\nв) Лондон\nг) Берлин\n\n2. Два плюс два?\n+а) 4\nб) 3\nв) 5\n"
         "г) 6\n",
         "marked with + at the start"},
        {"* before the right option",
         "Столица России?\nПариж\n*Москва\nЛондон\nБерлин\n\nДва плюс два?\n* 4\n3\n5\n6\n",
         "marked with * at the start"},
        {"an answer line with the letter",
         "1) Столица России?\nА) Париж\nБ) Москва\nВ) Лондон\nГ) Берлин\nОтвет: Б\n\n2) Два плюс два?\nА) 4\nБ) 3\n"
         "В) 5\nГ) 6\nПравильный ответ: а\n",
         "«Ответ:» line"},
        {"an answer line with the number, options numbered",
         "Вопрос 1. Столица России?\n1) Париж\n2) Москва\n3) Лондон\n4) Берлин\nВерный ответ: 2\n\nВопрос 2. Два плюс "
         "два?\n1) 4\n2) 3\n3) 5\n4) 6\nОтвет — 1\n",
         "«Ответ:» line"},
        {"an English answer line, Latin letters",
         "1. Столица России?\nA) Париж\nB) Москва\nC) Лондон\nD) Берлин\nAnswer: B\n\n2. Два плюс два?\na. 4\nb. "
         "3\nc. 5\nd. 6\nAnswer: a\n",
         "«Ответ:» line"},
        {"an answer line with the option's text",
         "1. Столица России?\nа) Париж\nб) Москва\nв) Лондон\nг) Берлин\nОтвет: москва\n\n2. Два плюс два?\nа) 4\nб) "
         "3\nв) 5\nг) 6\nОтвет: а) 4\n",
         "«Ответ:» line"},
        {"a key on one line",
         "Тест по географии\n\n1. Столица России?\nа) Париж\nб) Москва\nв) Лондон\nг) Берлин\n\n2. Два плюс "
         "два?\nа) 4\nб) 3\nв) 5\nг) 6\n\nКлюч: 1-Б, 2-А\n",
         "key at the end"},
        {"a key of lines, no heading",
         "1. Столица России?\nа) Париж\nб) Москва\nв) Лондон\nг) Берлин\n2. Два плюс два?\nа) 4\nб) 3\nв) 5\nг) "
         "6\n\n1 - б\n2 - а\n",
         "key at the end"},
        {"a key of '1) Б 2) А' under «Ответы»",
         "Вопрос 1\nСтолица России?\nа) Париж\nб) Москва\nв) Лондон\nг) Берлин\n\nВопрос 2\nДва плюс два?\nа) 4\nб) "
         "3\nв) 5\nг) 6\n\nОтветы:\n1) Б 2) А\n",
         "key at the end"},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        const ParsedQuiz quiz = readText(c.text);
        // Plain text is located by lines; the documents further down are located by paragraphs.
        CHECK(quiz.places == ParsedQuiz::Places::Lines);
        CHECK(quiz.understanding.find(c.understanding) != std::string::npos);
        CHECK(problems(quiz).empty());
        // Stops the case here if the count is wrong, because the checks below index both
        // questions.
        REQUIRE(quiz.questions.size() == 2);
        for (const FoundQuestion &q : quiz.questions)
            CHECK_MESSAGE(q.problems.empty(), (q.problems.empty() ? "" : q.problems[0].message));
        // Full equality also shows that signs, letters, question numbers, titles and answer lines
        // have not leaked into the entries.
        CHECK(entries(quiz.questions[0]) == "Столица России?|Москва|Париж|Лондон|Берлин");
        CHECK(entries(quiz.questions[1]) == "Два плюс два?|4|3|5|6");
    }
}

TEST_CASE("a question marked no way, twice or two ways is skipped with its place, never guessed")
{
    struct Case
    {
        const char *name;
        std::string question;  // the second of three, from line 7
        Unsuitable reason;
        const char *message;
    };
    const std::string good = "Сколько будет 2+2?\n+4\n-3\n-5\n-6\n\n";
    // Rows differ in the reason as well as the message: a wrong number of marks or options is
    // NotFourOne, while marks that disagree in kind are Unreadable. In the mixed row both the +
    // and "Ответ: б" point at the second option, and the question is still skipped. The row after
    // it would be fine alone, but the other questions are marked with +.
    const Case cases[] = {
        {"no mark", "Столица?\n-Париж\n-Москва\n-Лондон\n-Берлин\n", Unsuitable::NotFourOne, "no option is marked"},
        {"two marks", "Столица?\n+Париж\n+Москва\n-Лондон\n-Берлин\n", Unsuitable::NotFourOne,
         "2 options marked as right"},
        {"conventions mixed", "Столица?\n-Париж\n+Москва\n-Лондон\n-Берлин\nОтвет: б\n", Unsuitable::Unreadable,
         "marked two ways"},
        {"another convention than the file's", "Столица?\nа) Париж\nб) Москва\nв) Лондон\nг) Берлин\nОтвет: б\n",
         Unsuitable::Unreadable, "but in the rest of the file by + before an option"},
        {"three options", "Столица?\n-Париж\n+Москва\n-Лондон\n", Unsuitable::NotFourOne, "3 options"},
        {"two options", "Земля круглая?\n+Да\n-Нет\n", Unsuitable::NotFourOne, "2 options"},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        // The tested question stands between sound ones, making four questions in all; the added
        // newline is the empty line that ends it.
        const ParsedQuiz quiz = readText(good + c.question + "\n" + good + good);
        REQUIRE(quiz.questions.size() == 4);
        const FoundQuestion &q = quiz.questions[1];
        CHECK(q.line == 7);
        // The checks below read the first problem, so there has to be one.
        REQUIRE_FALSE(q.problems.empty());
        CHECK(q.reason == c.reason);
        CHECK(q.problems[0].message.find(c.message) != std::string::npos);
        // The sound questions on either side must stay free of problems: one bad question neither
        // swallows its neighbours nor changes how they are read.
        CHECK(quiz.questions[0].problems.empty());
        CHECK(quiz.questions[3].problems.empty());
    }

    // doctest runs the test case again from the top for each subcase, so the table above is
    // checked again before the second one.
    SUBCASE("answer lines that name no option, or two")
    {
        const ParsedQuiz quiz = readText(
            "Столица?\nа) Париж\nб) Москва\nв) Лондон\nг) Берлин\nОтвет: Д\n\nСтолица Франции?\nа) Париж\n"
            "б) Москва\nв) Лондон\nг) Берлин\nОтвет: а\n\nСтолица Англии?\nа) Париж\nб) Москва\nв) Лондон\n"
            "г) Берлин\nОтвет: а, в\n");
        REQUIRE(quiz.questions.size() == 3);
        REQUIRE_FALSE(quiz.questions[0].problems.empty());
        CHECK(quiz.questions[0].problems[0].at.line == 6);
        CHECK(quiz.questions[0].problems[0].at.column == 8);
        CHECK(quiz.questions[0].problems[0].message.find("'Д' names no option") != std::string::npos);
        CHECK(quiz.questions[1].problems.empty());
        REQUIRE_FALSE(quiz.questions[2].problems.empty());
        // Two letters on an answer line are treated like two + signs, with the same reason and
        // message.
        CHECK(quiz.questions[2].reason == Unsuitable::NotFourOne);
        CHECK(quiz.questions[2].problems[0].message.find("2 options marked as right") != std::string::npos);
    }
    SUBCASE("a file with no marks at all says what was looked for")
    {
        // With no convention to find, the problem belongs to the file rather than to the question,
        // and understanding stays empty.
        const ParsedQuiz quiz = readText("Столица?\nа) Париж\nб) Москва\nв) Лондон\nг) Берлин\n");
        CHECK(problems(quiz).find("no right answers are marked") != std::string::npos);
        CHECK(quiz.understanding.empty());
    }
}

TEST_CASE("titles and instructions before the questions are noted, not failed")
{
    const ParsedQuiz quiz = readText(
        "Контрольная работа\nВариант 1\n\nВыберите один правильный ответ:\n\n1. Столица России?\n-Париж\n+Москва\n"
        "-Лондон\n-Берлин\n");
    REQUIRE(quiz.questions.size() == 1);
    CHECK(quiz.questions[0].problems.empty());
    CHECK(quiz.questions[0].line == 6);
    REQUIRE(quiz.notes.size() == 1);
    CHECK(quiz.notes[0].at.line == 1);
    CHECK(quiz.notes[0].message.find("lines 1 to 4 have no options") != std::string::npos);
}

TEST_CASE("documents: paragraphs, runs, numbering and tables as Word and LibreOffice save them")
{
    struct Case
    {
        const char *name;
        QuizFormat format;
        std::string bytes;
        const char *understanding;
        // Its size is also the number of questions expected, so an extra question made out of a
        // title or a table fails the case.
        std::vector<std::string> questions;  // entries() of each
    };
    // Text shown to the reader counts and the rest does not: inserted runs are read, while deleted
    // text and the PAGE field code are left out. The bold space after the 6 must not mark that
    // option. In the key table the heading row is passed over, and the answers are given once by
    // number ("2") and once by letter ("А"), although the options are bullets. Bold may come from
    // a parent style, and w:val="0" on a run switches off the bold of its paragraph's style.
    const Case cases[] = {
        {"Word: + marks split over runs, deleted and inserted text, a field's code",
         QuizFormat::Docx,
         docx(wp("Тест") + wp("1. Столица России?") + wp("-Париж")
              + "<w:p><w:r><w:t>+</w:t></w:r><w:ins><w:r><w:t>Моск</w:t></w:r></w:ins><w:del><w:r><w:delText>XX"
                "</w:delText></w:r></w:del><w:r><w:t>ва</w:t></w:r></w:p>"
              + wp("-Лондон")
              + "<w:p><w:r><w:t>-Бер</w:t></w:r><w:r><w:instrText> PAGE </w:instrText></w:r><w:r>"
                "<w:t>лин</w:t></w:r></w:p>"),
         "marked with +",
         {"Столица России?|Москва|Париж|Лондон|Берлин"}},
        {"Word: its own numbering, the right option in bold",
         QuizFormat::Docx,
         docx(wl(1, 0, "Столица России?") + wl(1, 1, "Париж") + wl(1, 1, "**Москва**") + wl(1, 1, "Лондон")
                  + wl(1, 1, "Берлин") + wp("") + wl(1, 0, "Два плюс два?") + wl(1, 1, "**4**") + wl(1, 1, "3")
                  + wl(1, 1, "5") + wl(1, 1, "6 ** **"),
              WordNumbering),
         "option in bold",
         {"Столица России?|Москва|Париж|Лондон|Берлин", "Два плюс два?|4|3|5|6"}},
        {"Word: bullets, and a key in a table of two columns",
         QuizFormat::Docx,
         docx(wp("1. Столица России?") + wl(2, 0, "Париж") + wl(2, 0, "Москва") + wl(2, 0, "Лондон")
                  + wl(2, 0, "Берлин") + wp("2. Два плюс два?") + wl(2, 0, "4") + wl(2, 0, "3") + wl(2, 0, "5")
                  + wl(2, 0, "6") + wp("Ответы") + "<w:tbl><w:tr><w:tc>" + wp("№") + "</w:tc><w:tc>" + wp("Ответ")
                  + "</w:tc></w:tr><w:tr><w:tc>" + wp("1") + "</w:tc><w:tc>" + wp("2") + "</w:tc></w:tr><w:tr><w:tc>"
                  + wp("2.") + "</w:tc><w:tc>" + wp("А") + "</w:tc></w:tr></w:tbl>",
              WordNumbering),
         "key at the end",
         {"Столица России?|Москва|Париж|Лондон|Берлин", "Два плюс два?|4|3|5|6"}},
        {"Word: bold by a character style's parent, a paragraph style's bold switched off",
         QuizFormat::Docx,
         docx(wp("Столица России?")
                  + "<w:p><w:pPr><w:pStyle w:val=\"Emph\"/><w:rPr><w:b/></w:rPr></w:pPr><w:r><w:rPr><w:b "
                    "w:val=\"0\"/></w:rPr><w:t>Париж</w:t></w:r></w:p><w:p><w:r><w:rPr><w:rStyle w:val=\"Strong\"/>"
                    "</w:rPr><w:t>Москва</w:t></w:r></w:p>"
                  + wp("Лондон") + wp("Берлин"),
              {},
              "<w:style w:styleId=\"Emph\"><w:rPr><w:b/></w:rPr></w:style><w:style w:styleId=\"Base\"><w:pPr>"
              "<w:rPr><w:i/></w:rPr></w:pPr><w:rPr><w:b/></w:rPr></w:style><w:style w:styleId=\"Strong\"><w:basedOn "
              "w:val=\"Base\"/></w:style>"),
         "option in bold",
         {"Столица России?|Москва|Париж|Лондон|Берлин"}},
        {"Word: options on lines of one paragraph, a tab after the letter",
         QuizFormat::Docx,
         docx("<w:p><w:r><w:t>Столица России?</w:t><w:br/><w:t>а)</w:t><w:tab/><w:t>Париж</w:t><w:br/><w:t>б) "
              "Москва</w:t><w:br/><w:t>в) Лондон</w:t><w:br/><w:t>г) Берлин</w:t></w:r></w:p>"
              + wp("Ответ: б")),
         "«Ответ:» line",
         {"Столица России?|Москва|Париж|Лондон|Берлин"}},
        {"LibreOffice: its own numbering, bold by an automatic style, spaces and a note",
         QuizFormat::Odt,
         odt("<text:h>Тест</text:h><text:list text:style-name=\"L1\"><text:list-item><text:p>Столица "
             "<text:s text:c=\"2\"/>России?<text:note><text:note-body><text:p>сноска</text:p></text:note-body>"
             "</text:note></text:p><text:list><text:list-item><text:p>Париж</text:p></text:list-item><text:list-item>"
             "<text:p><text:span text:style-name=\"T1\">Москва</text:span></text:p></text:list-item><text:list-item>"
             "<text:p>Лондон</text:p></text:list-item><text:list-item><text:p>Берлин</text:p></text:list-item>"
             "</text:list></text:list-item></text:list>",
             OdfStyles),
         "option in bold",
         {"Столица   России?|Москва|Париж|Лондон|Берлин"}},
        {"LibreOffice: a list style and a bold style of styles.xml, bold by a parent style",
         QuizFormat::Odt,
         odt("<text:p>Столица России?</text:p><text:list text:style-name=\"Bullets\">"
             "<text:list-item><text:p>Париж</text:p></text:list-item><text:list-item><text:p><text:span "
             "text:style-name=\"T2\">Москва</text:span> </text:p></text:list-item><text:list-item><text:p>Лондон"
             "</text:p></text:list-item><text:list-item><text:p>Берлин</text:p></text:list-item></text:list>"
             "<text:p>2. Два плюс два?</text:p><text:list text:style-name=\"Bullets\"><text:list-item><text:p "
             "text:style-name=\"Strong\">4</text:p></text:list-item><text:list-item><text:p>3</text:p>"
             "</text:list-item><text:list-item><text:p>5</text:p></text:list-item><text:list-item><text:p>6</text:p>"
             "</text:list-item></text:list>",
             "<style:style style:name=\"T2\" style:family=\"text\" style:parent-style-name=\"Strong\"/>", {},
             "<style:style style:name=\"Strong\" style:family=\"text\"><style:text-properties "
             "fo:font-weight=\"700\"/></style:style><text:list-style style:name=\"Bullets\">"
             "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"•\"/></text:list-style>"),
         "option in bold",
         {"Столица России?|Москва|Париж|Лондон|Берлин", "Два плюс два?|4|3|5|6"}},
        {"LibreOffice: * marks, a tracked deletion, a picture's frame elsewhere",
         QuizFormat::Odt,
         odt("<text:tracked-changes><text:changed-region><text:deletion><text:p>старое</text:p></text:deletion>"
             "</text:changed-region></text:tracked-changes><text:p>1. Столица России?</text:p><text:p>Париж</text:p>"
             "<text:p>*Москва</text:p><text:p>Лондон</text:p><text:p>Берлин</text:p>"),
         "marked with *",
         {"Столица России?|Москва|Париж|Лондон|Берлин"}},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        const ParsedQuiz quiz = readDoc(c.format, c.bytes);
        CHECK(problems(quiz).empty());
        // Word and LibreOffice files alike are located by paragraph, even where one paragraph
        // holds several lines.
        CHECK(quiz.places == ParsedQuiz::Places::Paragraphs);
        CHECK(quiz.understanding.find(c.understanding) != std::string::npos);
        // Must hold before the loop, which uses the same index in both lists.
        REQUIRE(quiz.questions.size() == c.questions.size());
        for (std::size_t q = 0; q < c.questions.size(); ++q) {
            CHECK_MESSAGE(quiz.questions[q].problems.empty(),
                          (quiz.questions[q].problems.empty() ? "" : quiz.questions[q].problems[0].message));
            // Spaces inside a text are kept: in the first LibreOffice row the typed space and
            // text:s with a count of 2 make three spaces in "Столица   России?", while the
            // footnote's "сноска" is left out. Spaces at the end are dropped, as with the plain
            // space after the bold "Москва" in the row with styles.xml.
            CHECK(entries(quiz.questions[q]) == c.questions[q]);
        }
    }
}

TEST_CASE("a document's places are its paragraphs as Word counts them, empty ones too")
{
    // Paragraph 1 empty, 2 the question, 3 to 6 the options; the second
    // question from paragraph 8 is marked twice.
    const std::string bytes =
        docx("<w:p/>" + wp("1. Столица России?") + wp("а) Париж") + wp("б) +Москва") + wp("в) Лондон") + wp("г) Берлин")
             + wp("") + wp("2. Два плюс два?") + wp("а) +4") + wp("б) +3") + wp("в) 5") + wp("г) 6"));
    const ParsedQuiz quiz = readDoc(QuizFormat::Docx, bytes);
    REQUIRE(quiz.questions.size() == 2);
    const FoundQuestion &first = quiz.questions[0];
    // Would be 1 if the empty first paragraph were not counted.
    CHECK(first.line == 2);
    REQUIRE(first.problems.empty());
    // Index 1 is the place of the right answer, whichever option it was in the document; the label
    // and the start still lead back to where it was typed.
    const ImportedEntry &right = first.question.entries[1];
    CHECK(text(right) == "Москва");
    CHECK(right.label == "option б");
    CHECK(right.start.line == 4);
    CHECK(right.start.column == 5);  // after "б) +"
    // The number "1. " is cut from the entry but still counted in the column, so the question's
    // first letter stands at 4.
    CHECK(first.question.entries[0].where.front().column == 4);
    // The empty paragraph 7 counts too, so the second question is at 8.
    CHECK(quiz.questions[1].line == 8);
    REQUIRE_FALSE(quiz.questions[1].problems.empty());
    CHECK(quiz.questions[1].problems[0].message.find("2 options marked") != std::string::npos);

    // The import names them so.
    const ImportResult result = importQuiz(bytes, "test.docx", ImportOptions{});
    // Calling back() on an empty list is undefined, so the list is checked first.
    REQUIRE_FALSE(result.warnings.empty());
    // The message starts with the name passed to importQuiz and says paragraph, not line, so the
    // teacher can find the place in Word.
    CHECK(result.warnings.back().starts_with("test.docx: paragraph 8: skipped"));
}

TEST_CASE("bold marks the right answer only when the text has no other mark")
{
    // The second question's bold option is no mark: the file marks with +.
    const ParsedQuiz quiz =
        readDoc(QuizFormat::Docx,
                docx(wp("**1. Столица России?**") + wp("-Париж") + wp("+Москва") + wp("-Лондон") + wp("-Берлин")
                     + wp("**2. Два плюс два?**") + wp("**4**") + wp("3") + wp("5") + wp("6")));
    // One + in the file is enough to rule out bold as the convention. Bold question lines, as both
    // have here, are no marks either.
    CHECK(quiz.understanding.find("marked with +") != std::string::npos);
    REQUIRE(quiz.questions.size() == 2);
    CHECK(quiz.questions[0].problems.empty());
    REQUIRE_FALSE(quiz.questions[1].problems.empty());
    // The bold "4" is not taken as a fallback for this one question: it is skipped as unmarked, so
    // a stray bold option cannot become a wrong answer key.
    CHECK(quiz.questions[1].problems[0].message.find("no option is marked") != std::string::npos);

    SUBCASE("plain text has no type faces to go by")
    {
        // The same layout that would be read by its bold option in a document has nothing to go by
        // here, so the file as a whole is reported.
        CHECK(problems(readText("Столица?\nПариж\nМосква\nЛондон\nБерлин\n")).find("no right answers")
              != std::string::npos);
    }
}

TEST_CASE("documents that cannot be read say why")
{
    // A sound document, used both cut in half and under the wrong format, so that those two rows
    // fail for that cause alone.
    const std::string good = docx(wp("Столица?") + wp("+Москва") + wp("-Париж") + wp("-Лондон") + wp("-Берлин"));
    struct Case
    {
        const char *name;
        QuizFormat format;
        std::string bytes;
        const char *problem;
    };
    // Cutting a zip in half loses its directory, which is stored at the end. In the password row
    // the content is no valid XML, as in an encrypted file, yet the message must name the
    // password: the manifest's encryption entry has to be noticed before the content is blamed. In
    // the last row w:p is still open when w:body closes.
    const Case cases[] = {
        {"a damaged zip", QuizFormat::Docx, good.substr(0, good.size() / 2), "damaged or cut short"},
        {"no zip at all", QuizFormat::Odt, "просто текст", "damaged or cut short"},
        {"a password-protected .odt", QuizFormat::Odt,
         odt("\x01\x02 not XML", {},
             "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
             "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" manifest:checksum=\"AAAA\"/>"
             "</manifest:file-entry>"),
         "protected by a password"},
        {"a .docx read as .odt", QuizFormat::Odt, good, "has no content.xml"},
        {"XML that is not well-formed", QuizFormat::Docx,
         zipOf({{"word/document.xml", std::string("<w:document ") + WordNs + "><w:body><w:p></w:body>"}}),
         "word/document.xml in the document cannot be read"},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        const ParsedQuiz quiz = readDoc(c.format, c.bytes);
        // A document that fails gives no questions at all, not those read before the fault.
        CHECK(quiz.questions.empty());
        CHECK(problems(quiz).find(c.problem) != std::string::npos);
    }
}

TEST_CASE("plain text is told marked text by its marks")
{
    struct Case
    {
        const char *name;
        std::string text;
        bool marked;
        const char *reason;
    };
    // Two options are enough to recognise marked text, although reading it later demands four;
    // telling the format and judging the questions are separate steps.
    const Case cases[] = {
        {"+ options", "Вопрос?\n+да\n-нет\n", true, "+ or *"},
        {"* options", "Вопрос?\n*да\nнет\n", true, "+ or *"},
        {"answer lines", "Вопрос?\nа) да\nб) нет\nОтвет: а\n", true, "«Ответ:» lines"},
        {"a key", "Вопрос?\nа) да\nб) нет\n\nКлюч: 1-а\n", true, "key"},
        {"none", "Вопрос?\nа) да\nб) нет\n", false, ""},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        std::string reason;
        // The function answers with its result and fills in reason, which names the kind of mark
        // it went by.
        CHECK(quiz::looksLikeMarkedText(decodeSourceText(c.text), reason) == c.marked);
        CHECK(reason.find(c.reason) != std::string::npos);
    }
    std::string reason;
    // Even when no format is recognised, reason is filled in, and it mentions the «Ответ:» line as
    // a way to mark answers.
    CHECK_FALSE(guessFormat(decodeSourceText("Просто текст\n"), reason));
    CHECK(reason.find("«Ответ:»") != std::string::npos);
}

TEST_CASE("a whole bank from a typed test: Windows-1251 text and a Word document")
{
    std::string typed, body;
    // Both sources are built from the same 34 questions. The right option is typed first in the
    // text but second in the Word document, so equal results below show that the order comes from
    // the import. The wrong options repeat in every question, which must not make them unsuitable.
    for (int q = 1; q <= 34; ++q) {
        const std::string n = std::to_string(q);
        typed += n + ". Вопрос номер " + n + "?\n+Верно " + n + "\n-Неверно\n-Мимо\n-Никак\n\n";
        body += wl(1, 0, "Вопрос номер " + n + "?") + wl(1, 1, "Неверно") + wl(1, 1, "**Верно " + n + "**")
            + wl(1, 1, "Мимо") + wl(1, 1, "Никак");
    }
    struct Case
    {
        const char *name;
        std::string bytes;
        QuizFormat format;
        const char *reason;
    };
    // The typed text is UTF-8 and passes through UTF-32 and UTF-16 to become Windows-1251 bytes,
    // so this row also tests that the encoding is recognised.
    const Case cases[] = {
        {"Windows-1251 text", toWindows1251(utf::toUtf16(utf::toUtf32(typed))), QuizFormat::Text, "+ or *"},
        {"a Word document", docx("<w:p/>" + body, WordNumbering), QuizFormat::Docx, "word/document.xml"},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        // The name has no extension, so the format has to be told from the bytes; guessReason is
        // checked below for what gave it away.
        const ImportResult result = importQuiz(c.bytes, "test", ImportOptions{});
        for (const std::string &p : result.problems)
            INFO(p);
        REQUIRE(result.ok());
        CHECK(result.format == c.format);
        CHECK(result.guessReason.find(c.reason) != std::string::npos);
        CHECK(result.summary.find("questions found: 34; suitable: 34; taken: 34") != std::string::npos);
        // 34 questions of five entries each make 170.
        REQUIRE(result.entries.size() == 170);
        // Entries lie in one flat list, five to a question, so question 2 starts at index 5, with
        // its right answer at 6 and its first wrong one at 7. They are stored as Windows-1251,
        // hence the conversion before comparing.
        CHECK(fromWindows1251(result.entries[5]) == u"Вопрос номер 2?");
        CHECK(fromWindows1251(result.entries[6]) == u"Верно 2");
        CHECK(fromWindows1251(result.entries[7]) == u"Неверно");
    }
}
