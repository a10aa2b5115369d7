// The bank tool's readers as code (tools/bank): the HTML of a quiz system's
// texts made plain, and a teacher's file told and decoded line by line.

#include "BankImport.h"
#include "HtmlText.h"
#include "QuizFormats.h"
#include "Utf.h"

#include <doctest.h>

#include <string>
#include <vector>

namespace {

// The plain text of `html`, one line, and the column each character came from.
PlainText plain(const std::u32string &html)
{
    std::vector<TextPos> where;
    for (std::size_t i = 0; i < html.size(); ++i)
        where.push_back({1, int(i + 1)});
    return htmlToText(html, where);
}

}  // namespace

TEST_CASE("a quiz system's HTML made plain text")
{
    struct Case
    {
        const char *name;
        std::u32string html;
        std::u32string text;
    };
    const Case cases[] = {
        {"tags removed", U"<p>Сколько <b>будет</b> 2+2?</p>", U"Сколько будет 2+2?"},
        {"breaks and blanks one space", U"a<br>b<br/>\n\n  c</p><p>d", U"a b c d"},
        {"no space where an inline tag joins", U"H<sub>2</sub>O", U"H2O"},
        {"entities", U"&lt;b&gt; &amp; &laquo;x&raquo; &#1071;&#x42F;", U"<b> & «x» ЯЯ"},
        {"every entity of HTML", U"&mdash;&hellip;&le;&frac12;&alpha;&thetasym;&OElig;&lArr;&spades;&minus;&apos;",
         U"—…≤½αϑŒ⇐♠−'"},
        {"a no-break space is a blank, a soft hyphen nothing", U"a&nbsp;&nbsp;b&shy;c", U"a bc"},
        {"an entity that is none stays", U"AT&T &unknown; &laquo x", U"AT&T &unknown; &laquo x"},
        // As libxml2 reads them: a browser would show U+FFFD for the first two.
        {"a reference to no character is dropped", U"a&#xD800;b&#0;c&#;d", U"abcd"},
        {"a comment, a script and a style never shown",
         U"a<!-- b -->c<script>if (x < y) d();</script><style>p{}</style>e", U"ace"},
        {"a '<' that starts no tag", U"x < y and 3<4", U"x < y and 3<4"},
        // A browser, too, drops a tag that the text cuts off.
        {"a tag never closed is dropped", U"a <b never closed", U"a"},
        {"lists, tables and blocks one space", U"<ul><li>x<li>y</ul>z<table><tr><td>1<td>2</table><div>3</div>4",
         U"x y z 1 2 3 4"},
        {"a document's own html, head and body", U"<html><head><title>T</title></head><body>q</body></html>", U"q"},
        {"a meta charset changes nothing", U"<meta charset=\"windows-1251\">Ответ", U"Ответ"},
        {"blanks at both ends dropped", U"  <p> a </p>  ", U"a"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        const PlainText text = plain(c.html);
        // Both sides go through UTF-8 so that a failed case prints text.
        CHECK(utf::toUtf8(text.points) == utf::toUtf8(c.text));
        // One place for each character kept: dropped tags and blanks must leave no place behind,
        // or every later place would be off by the difference.
        CHECK(text.where.size() == text.points.size());
        CHECK_FALSE(text.picture);
    }
}

// In the case of tags, `<b>` takes columns 1 to 3, so x is at 4; `</b>` runs to 8, the blank is at
// 9, `&amp;` takes 10 to 14 and counts as its first column, and the picture takes 16 to 32, which
// puts y at 33.
TEST_CASE("each plain character keeps its place, and a picture is found")
{
    struct Case
    {
        const char *name;
        std::u32string html;
        std::u32string text;
        std::vector<int> columns;  // of each character of `text`
        int picture;               // the column of <img>, or 0
    };
    const Case cases[] = {
        {"plain text", U"Два  слова", U"Два слова", {1, 2, 3, 4, 6, 7, 8, 9, 10}, 0},
        {"entities at their '&'", U"&laquo;x&raquo;&nbsp;&le;", U"«x» ≤", {1, 8, 9, 16, 22}, 0},
        {"an entity that is none", U"&zz;", U"&zz;", {1, 2, 3, 4}, 0},
        {"tags", U"<b>x</b> &amp; <img src=\"a.png\">y", U"x & y", {4, 9, 10, 15, 33}, 16},
        {"a break at its tag", U"a<br>b", U"a b", {1, 2, 6}, 0},
        {"a block's end", U"<div>a</div>b", U"a b", {6, 7, 13}, 0},
        {"past a comment and a script", U"a<!--x-->b<script>y</script>c", U"abc", {1, 10, 29}, 0},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        const PlainText text = plain(c.html);
        CHECK(utf::toUtf8(text.points) == utf::toUtf8(c.text));
        std::vector<int> columns;
        for (const TextPos &at : text.where)
            columns.push_back(at.column);
        CHECK(columns == c.columns);
        // A column of 0 stands for no picture, since real columns begin at 1.
        CHECK(text.picture.has_value() == (c.picture > 0));
        if (text.picture)
            CHECK(text.picture->column == c.picture);
    }
}

TEST_CASE("a long text keeps every place")
{
    // Longer than the parser's buffers, so that it reads the text in pieces;
    // each character is where it was written, or at the '&' of its entity.
    std::u32string html;
    for (int i = 0; i < 400; ++i)
        html += U"Ответ&nbsp;<b>№</b>&laquo;&#8804;\n";
    const PlainText text = plain(html);
    // The loop reads both lists with one index and the last check takes back() of one, so unequal
    // sizes must stop the test here.
    REQUIRE(text.where.size() == text.points.size());
    // Each repeat gives ten characters: five letters, the blank of &nbsp;, №, «, ≤ and the blank
    // of the line end. The very last blank is at the end of the text and is dropped, hence 3999.
    CHECK(text.points.size() == 400 * 10 - 1);
    for (std::size_t i = 0; i < text.points.size(); ++i) {
        const char32_t source = html[std::size_t(text.where[i].column - 1)];
        const char32_t c = text.points[i];
        INFO(i);
        // These two were written as entities, so their place is the '&'. A blank may come from the
        // &nbsp; or from the line end, so either source is right.
        if (c == U'«' || c == U'≤')
            CHECK(source == U'&');
        else if (c == U' ')
            CHECK((source == U'\n' || source == U'&'));
        else
            CHECK(source == c);
    }
    // The text ends with the seven characters of the entity and a line end, so its '&' is at index
    // size - 8, which is column size - 7.
    CHECK(text.where.back().column == int(html.size() - 7));  // the last "&#8804;"
}

TEST_CASE("a teacher's file told and decoded")
{
    // Writes each 16-bit unit as two bytes in the order asked for and adds no byte order mark: В,
    // U+0412, becomes 04 12 big-endian and 12 04 little-endian. The cases put the mark in front
    // themselves.
    auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes;
        for (const char16_t u : text) {
            bytes += char(bigEndian ? u >> 8 : u & 0xFF);
            bytes += char(bigEndian ? u & 0xFF : u >> 8);
        }
        return bytes;
    };
    struct Case
    {
        const char *name;
        std::string bytes;
        SourceEncoding encoding;
        bool noted;  // a note that the encoding was guessed
        std::vector<std::u32string> lines;
        std::size_t problems;
    };
    // A line that cannot be decoded stays in the list as an empty one and adds a problem, so the
    // lines after it keep their numbers. Text with a zero byte is built with its length given, as
    // a C string would end at the zero.
    const Case cases[] = {
        {"UTF-8", "Вопрос\nОтвет\n", SourceEncoding::Utf8, false, {U"Вопрос", U"Ответ"}, 0},
        {"UTF-8 with a mark and CR LF",
         "\xEF\xBB\xBFВопрос\r\nОтвет",
         SourceEncoding::Utf8,
         false,
         {U"Вопрос", U"Ответ"},
         0},
        {"Windows-1251", "\xC2\xEE\xEF\xF0\xEE\xF1\n", SourceEncoding::Windows1251, true, {U"Вопрос"}, 0},
        {"UTF-16 with a mark",
         "\xFF\xFE" + utf16(u"Вопрос 1\r\nОтвет\r\n", false),
         SourceEncoding::Utf16,
         false,
         {U"Вопрос 1", U"Ответ"},
         0},
        {"UTF-16 big-endian without a mark",
         utf16(u"Вопрос 1\nОтвет\n", true),
         SourceEncoding::Utf16,
         true,
         {U"Вопрос 1", U"Ответ"},
         0},
        {"a lone surrogate empties its line",
         "\xFF\xFE" + utf16(u"a\nb\xD800\nc", false),
         SourceEncoding::Utf16,
         false,
         {U"a", U"", U"c"},
         1},
        {"a CR that ends no line", "a\rb\nc\n", SourceEncoding::Utf8, false, {U"", U"c"}, 1},
        {"a stray zero byte is no UTF-16",
         "Сколько будет 2+2?\n" + std::string("4\0\n", 3),
         SourceEncoding::Utf8,
         false,
         {U"Сколько будет 2+2?", std::u32string(U"4\0", 2)},
         0},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        const SourceText text = decodeSourceText(c.bytes);
        CHECK(text.encoding == c.encoding);
        CHECK(text.fallbackNote.has_value() == c.noted);
        CHECK(text.lines == c.lines);
        CHECK(text.problems.size() == c.problems);
    }
}

TEST_CASE("files beyond the tool's limits are refused, not read into memory")
{
    ImportOptions options;
    options.pick = ImportOptions::Pick::First;
    SUBCASE("more questions than any bank")
    {
        std::string aiken;
        // One question more than the limit, since the loop runs up to and including it.
        for (std::size_t i = 0; i <= QuestionLimit; ++i)
            aiken += "Q?\nA) a\nB) b\nC) c\nD) d\nANSWER: A\n\n";
        const ImportResult result = importQuiz(aiken, "big.txt", options);
        // The whole file gets one problem, not one for each question; REQUIRE also guards the [0]
        // below.
        REQUIRE(result.problems.size() == 1);
        CHECK(result.problems[0].find("more than 50000 questions") != std::string::npos);
    }
    SUBCASE("a text larger than a text of questions is")
    {
        // One byte over the limit. The text has no sign of a format, yet the one problem expected
        // is its size, so the size must be checked before the format is guessed.
        const std::string text(std::size_t(TextFileLimit) + 1, 'x');
        const ImportResult result = importQuiz(text, "big.txt", options);
        REQUIRE(result.problems.size() == 1);
        CHECK(result.problems[0].find("larger than 16 MiB") != std::string::npos);
    }
}
