// The bank tool's readers as code (tools/bank): the HTML of a quiz system's
// texts made plain, and a teacher's file told and decoded line by line.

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
        {"a no-break space is a blank, a soft hyphen nothing", U"a&nbsp;&nbsp;b&shy;c", U"a bc"},
        {"an entity that is none stays", U"AT&T &unknown; &#xD800; &#;", U"AT&T &unknown; \uFFFD &#;"},
        {"a comment, a script and a style never shown",
         U"a<!-- b -->c<script>if (x < y) d();</script><style>p{}</style>e", U"ace"},
        {"a '<' that starts no tag", U"x < y and 3<4", U"x < y and 3<4"},
        {"a tag never closed is text", U"a <b never closed", U"a <b never closed"},
        {"blanks at both ends dropped", U"  <p> a </p>  ", U"a"},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        const PlainText text = plain(c.html);
        CHECK(utf::toUtf8(text.points) == utf::toUtf8(c.text));
        CHECK(text.where.size() == text.points.size());
        CHECK_FALSE(text.picture);
    }
}

TEST_CASE("each plain character keeps its place, and a picture is found")
{
    const PlainText text = plain(U"<b>x</b> &amp; <img src=\"a.png\">y");
    CHECK(utf::toUtf8(text.points) == "x & y");
    REQUIRE(text.where.size() == 5);
    CHECK(text.where[0].column == 4);   // x
    CHECK(text.where[2].column == 10);  // the entity's '&'
    CHECK(text.where[4].column == 33);  // y
    REQUIRE(text.picture);
    CHECK(text.picture->column == 16);
}

TEST_CASE("a teacher's file told and decoded")
{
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
