// What the teacher's tools share (tools/common), as code: the command line,
// the messages' place markers and plural forms, and the reading of text in
// the encodings teachers' files and saved-again logs come in.

#include "CommandLine.h"
#include "ResultBlock.h"
#include "TextCodec.h"
#include "ToolText.h"

#include <doctest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

// Runs the tools' shared helpers over tables of cases: command-line parsing, message filling and
// translation, and the recognition and conversion of text encodings. The message language is state
// shared by the whole program, so a test that needs Russian holds a LanguageScope for just as long
// as it compares Russian texts. The encoding tests build their UTF-16 input with utf16Bytes, so
// byte order and malformed units are under their control. Most rows are a name, an input and the
// expected result.
struct LanguageScope
{
    explicit LanguageScope(ToolLanguage language) { setToolLanguage(language); }
    // Goes back to English rather than to the language set before, so scopes should not be nested:
    // the end of an inner one would also end the outer one's Russian.
    ~LanguageScope() { setToolLanguage(ToolLanguage::English); }
};

// Writes the code units as they are, with no byte-order mark added and no check of surrogates, so
// callers can make marked, unmarked and broken text.
std::string utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t u : text) {
        const char high = char(u >> 8), low = char(u & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace

TEST_CASE("the command line: options, values and arguments")
{
    // An option is its list of equivalent names, then whether it takes a value; left out, it takes
    // none.
    const std::vector<CommandLine::Option> options{
        {{"f", "force"}},
        {{"o", "output"}, true},
        {{"grades"}, true},
        {{"h", "help"}},
    };
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        std::vector<std::string> positional;
        std::vector<std::string> outputs;
        bool force;
        bool help;
    };
    // In a word of short options, the first one that takes a value ends the list: "-fo x" sets f
    // and gives o the next word, while "-or.csv" gives o the rest of its own word.
    const Case cases[] = {
        {"words and options mixed", {"a.txt", "--force", "b.txt"}, {"a.txt", "b.txt"}, {}, true, false},
        {"a value after '='", {"--output=r.csv", "log"}, {"log"}, {"r.csv"}, false, false},
        {"a value in the next word", {"--output", "r.csv"}, {}, {"r.csv"}, false, false},
        {"an empty value after '='", {"--output="}, {}, {""}, false, false},
        {"a value that begins with a dash", {"--output", "-"}, {}, {"-"}, false, false},
        {"compacted short options", {"-fh"}, {}, {}, true, true},
        {"a short option's value in the same word", {"-fo", "x"}, {}, {"x"}, true, false},
        {"a short option's value glued on", {"-or.csv"}, {}, {"r.csv"}, false, false},
        {"a short option's value after '='", {"-o=r.csv"}, {}, {"r.csv"}, false, false},
        {"every value of a repeated option", {"-o", "a", "--output", "b"}, {}, {"a", "b"}, false, false},
        {"'--' before names that begin with a dash", {"--", "--force", "-h"}, {"--force", "-h"}, {}, false, false},
        {"a lone dash is standard input", {"-"}, {"-"}, {}, false, false},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        CommandLine line(options);
        REQUIRE(line.parse(c.arguments));
        CHECK(line.positionalArguments() == c.positional);
        CHECK(line.values("output") == c.outputs);
        CHECK(line.values("o") == c.outputs);
        // The last value of a repeated option wins: "-o a --output b" gives "b". An option that
        // was not given yields an empty string, the same as "--output=", so only values() tells
        // the two apart.
        CHECK(line.value("output") == (c.outputs.empty() ? "" : c.outputs.back()));
        CHECK(line.isSet("force") == c.force);
        CHECK(line.isSet("f") == c.force);
        CHECK(line.isSet("help") == c.help);
    }
}

TEST_CASE("the command line's errors, in both languages")
{
    // Both "force" and "format" begin with "fo", yet "--fo" is expected to be an unknown option,
    // not an ambiguous or shortened one.
    const std::vector<CommandLine::Option> options{{{"f", "force"}}, {{"format"}, true}};
    struct Case
    {
        std::vector<std::string> arguments;
        const char *english;
        const char *russian;
    };
    const Case cases[] = {
        {{"--fo"}, "Unknown option 'fo'.", "неизвестный ключ 'fo'."},
        {{"-x", "--bogus", "a"}, "Unknown options: x, bogus.", "неизвестные ключи: x, bogus."},
        {{"--format"}, "Missing value after '--format'.", "нет значения после '--format'."},
        {{"--force=yes"}, "Unexpected value after '--force'.", "лишнее значение после '--force'."},
        // Reading goes on; the last error met is the one told.
        {{"--bogus", "--format"}, "Missing value after '--format'.", "нет значения после '--format'."},
    };
    for (const Case &c : cases) {
        INFO(c.english);
        CommandLine line(options);
        CHECK_FALSE(line.parse(c.arguments));
        CHECK(line.errorText() == c.english);
        // The language changes after parsing, and the same CommandLine must now give the Russian
        // text, so the message has to be worded when asked for, not when the error is met. The
        // scope ends with each pass, which leaves English for the next case.
        const LanguageScope russian(ToolLanguage::Russian);
        CHECK(line.errorText() == c.russian);
    }
    CommandLine line(options);
    CHECK(line.parse({"-f"}));
    CHECK(line.errorText().empty());
}

TEST_CASE("Message::arg fills the place markers as the catalogues' translators expect")
{
    struct Case
    {
        Message filled;
        const char *expected;
    };
    // Markers are ranked by number, not by position or by gaps: in "%1 %5 %9" two arguments go to
    // 1 and 5, and %9 stays. Numbers may have two digits, so "%10" ranks after "%9" and is not
    // "%1" followed by a zero. A '%' with no number after it is plain text.
    const Case cases[] = {
        // One argument fills every marker of the lowest number.
        {Message("%1 and %1, not %2").arg("a"), "a and a, not %2"},
        {Message("%2 before %1").arg("x"), "%2 before x"},
        {Message("%L1 blocks").arg(3), "3 blocks"},
        {Message("no marker").arg("x"), "no marker"},
        // An argument that holds a marker is not filled again.
        {Message("%1: %2").arg("%2", "b"), "%2: b"},
        // Several fill the lowest numbers in order, whatever their places.
        {Message("%3, %1, %2").arg("one", "two", "three"), "three, one, two"},
        {Message("%10 after %9").arg("nine", "ten"), "ten after nine"},
        {Message("%1 %5 %9").arg("a", "b"), "a b %9"},
        {Message("100% of %1").arg("34"), "100% of 34"},
    };
    for (const Case &c : cases)
        CHECK(std::string(c.filled) == c.expected);
}

TEST_CASE("the shared messages, and the plural forms of a catalogue")
{
    CHECK(std::string(ToolMessage::cannotOpen("a.bmp", "No such file or directory"))
          == "cannot open a.bmp: No such file or directory");
    CHECK(std::string(ToolMessage::lines("1-3, 7")) == "lines 1-3, 7");
    {
        const LanguageScope russian(ToolLanguage::Russian);
        CHECK(std::string(ToolMessage::cannotRead("temp.txt", "x")) == "не удалось прочитать temp.txt: x");
        CHECK(std::string(ToolMessage::cannotWrite("r.xlsx", "x")) == "не удалось записать r.xlsx: x");
        CHECK(std::string(ToolMessage::line(4)) == "строка 4");
    }

    // The last number is how many forms the entry has. The Russian ones stand in the order used
    // for 1, 2 and 5; the English ones are singular, then plural.
    static const CatalogueEntry russianEntries[] = {
        {"%n test(s)", {"%n тест", "%n теста", "%n тестов"}, 3},
    };
    static const CatalogueEntry englishEntries[] = {{"%n test(s)", {"%n test", "%n tests"}, 2}};
    // The 1 is the number of entries in each array and has to grow with it.
    const Catalogue russian{russianEntries, 1}, english{englishEntries, 1};
    struct Case
    {
        int n;
        const char *russian;
        const char *english;
    };
    // Russian chooses by the last digit except after 11 to 14: 21 takes the form of 1 and 22 that
    // of 2, but 11, 12 and 111 take the form of 5, as does 0. English has its singular for 1
    // alone, so 21 is "tests".
    const Case cases[] = {
        {1, "1 тест", "1 test"},       {2, "2 теста", "2 tests"},        {5, "5 тестов", "5 tests"},
        {11, "11 тестов", "11 tests"}, {12, "12 тестов", "12 tests"},    {21, "21 тест", "21 tests"},
        {22, "22 теста", "22 tests"},  {111, "111 тестов", "111 tests"}, {0, "0 тестов", "0 tests"},
    };
    for (const Case &c : cases) {
        CAPTURE(c.n);
        CHECK(std::string(translate(&russian, &english, ToolLanguage::Russian, "%n test(s)", c.n)) == c.russian);
        CHECK(std::string(translate(&russian, &english, ToolLanguage::English, "%n test(s)", c.n)) == c.english);
    }
    // A message the catalogue lacks stays in English.
    CHECK(std::string(translate(&russian, &english, ToolLanguage::Russian, "missing %1")) == "missing %1");
}

TEST_CASE("strict UTF-8: where the first byte stands that starts no character")
{
    constexpr auto npos = std::string_view::npos;
    struct Case
    {
        const char *name;
        std::string bytes;
        // An offset in bytes, not characters: the surrogate after "Я" is at 2 because "Я" takes
        // two bytes. npos means the text is valid to its end.
        std::size_t at;
        TextCodec::Form form;
    };
    // A broken character is reported at its first byte, not at the byte that breaks it: E2 82
    // followed by "a" gives 0, and a D0 with nothing after "ok" gives 2. The limits are tried from
    // both sides: F4 8F BF BF is the largest character, and F4 90 already lies beyond it.
    const Case cases[] = {
        {"nothing", "", npos, TextCodec::Form::Ascii},
        {"ASCII", "Ivanov 11-A", npos, TextCodec::Form::Ascii},
        {"Cyrillic", "Иванов", npos, TextCodec::Form::Utf8},
        {"the largest character", "a\xF4\x8F\xBF\xBF", npos, TextCodec::Form::Utf8},
        {"a noncharacter is a character", "\xEF\xBF\xBF", npos, TextCodec::Form::Utf8},
        {"Windows-1251", "\xC8\xE2\xE0\xED\xEE\xE2", 0, TextCodec::Form::Other},
        {"an overlong '/'", "ab\xC0\xAF", 2, TextCodec::Form::Other},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0, TextCodec::Form::Other},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", 0, TextCodec::Form::Other},
        {"a surrogate", "Я\xED\xA0\x80", 2, TextCodec::Form::Other},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, TextCodec::Form::Other},
        {"a lead byte that leads nothing", "\xF8\x88\x80\x80\x80", 0, TextCodec::Form::Other},
        {"a lone continuation byte", "a\x80", 1, TextCodec::Form::Other},
        {"cut short at the end", "ok\xD0", 2, TextCodec::Form::Other},
        {"cut short by the next character",
         "\xE2\x82"
         "a",
         0, TextCodec::Form::Other},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        CHECK(TextCodec::invalidUtf8At(c.bytes) == c.at);
        CHECK(TextCodec::formOf(c.bytes) == c.form);
    }
    CHECK(TextCodec::utf32FromUtf8("Я\xF0\x9F\x98\x80") == U"Я\U0001F600");
    CHECK(TextCodec::utf16FromUtf8("Я\xF0\x9F\x98\x80") == u"Я\U0001F600");
    // One unit for "Я" and a surrogate pair for the character above U+FFFF, so 3 units for 2
    // characters.
    CHECK(TextCodec::utf16Length("Я\xF0\x9F\x98\x80") == 3);
    // Beyond the space and tab, the bytes are U+00A0, the no-break space, and U+3000, the
    // ideographic space.
    CHECK(TextCodec::isBlankUtf8(" \t\xC2\xA0\xE3\x80\x80"));
    CHECK_FALSE(TextCodec::isBlankUtf8(" x "));
}

TEST_CASE("a log line that starts with a label is Windows-1251 from its first two bytes")
{
    // The results reader takes such a line as Windows-1251 without a look at the rest.
    using ResultBlock::Line;
    for (const Line line : {Line::Name, Line::Group, Line::Ticket, Line::Score, Line::Percent}) {
        const std::string_view label = ResultBlock::label(line);
        CAPTURE(label);
        // Other means neither ASCII nor valid UTF-8. A new label whose first two bytes were plain
        // Latin letters, or happened to form a UTF-8 character, would fail here and make the
        // shortcut unsound.
        CHECK(TextCodec::formOf(label.substr(0, 2)) == TextCodec::Form::Other);
    }
}

TEST_CASE("UTF-16, told by its byte-order mark or its zero bytes")
{
    using TextCodec::ByteOrder;
    // The Cyrillic letters have 04 as their high byte, so without a mark only the spaces, digits,
    // points and line end supply zeros. Those fall on odd offsets in little-endian text and on
    // even ones in big-endian, which tells the order.
    const std::u16string russian = u"Иванов И.И. ответил верно на 30 вопросов из 34\r\n";
    const std::string windows1251 = "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.\r\n";
    struct Case
    {
        const char *name;
        std::string bytes;
        bool utf16;
        ByteOrder order;
        bool marked;
    };
    const Case cases[] = {
        {"a mark, little-endian", "\xFF\xFE" + utf16Bytes(u"a", false), true, ByteOrder::LittleEndian, true},
        {"a mark, big-endian", "\xFE\xFF" + utf16Bytes(u"a", true), true, ByteOrder::BigEndian, true},
        {"a mark and nothing after it", "\xFF\xFE", true, ByteOrder::LittleEndian, true},
        {"Russian, little-endian, no mark", utf16Bytes(russian, false), true, ByteOrder::LittleEndian, false},
        {"Russian, big-endian, no mark", utf16Bytes(russian, true), true, ByteOrder::BigEndian, false},
        {"one Latin letter", utf16Bytes(u"A", false), true, ByteOrder::LittleEndian, false},
        {"Windows-1251", windows1251, false, {}, false},
        {"UTF-8", "Иванов И.И.\r\n", false, {}, false},
        {"nothing", "", false, {}, false},
        {"one byte", "A", false, {}, false},
        // A log cut off by a crash: zeros on both sides alike.
        {"Windows-1251 and a run of zeros", windows1251 + std::string(4096, '\0'), false, {}, false},
        {"a stray zero", windows1251 + windows1251 + '\0' + windows1251, false, {}, false},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        const auto form = TextCodec::utf16FormOf(c.bytes);
        REQUIRE(form.has_value() == c.utf16);
        // The order and mark are compared only when a form was found; in the other rows those two
        // fields are just fillers.
        if (form) {
            CHECK(form->order == c.order);
            CHECK(form->marked == c.marked);
        }
    }
}

TEST_CASE("UTF-16 turned into UTF-8 a piece at a time, split anywhere")
{
    const std::u16string text = u"\uFEFFЯ \U0001F600 z";
    for (const bool bigEndian : {false, true}) {
        const std::string bytes = utf16Bytes(text, bigEndian);
        // Both ends are included, so either piece may be empty. The 14 bytes are cut inside the
        // mark (1), inside a unit (any odd cut) and between the two surrogates (8). The decoder
        // therefore has to carry an odd byte or a high surrogate over to the next call.
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            CAPTURE(bigEndian);
            CAPTURE(cut);
            // A new decoder for each cut, since it keeps what is unfinished from one call to the
            // next.
            TextCodec::Utf16ToUtf8 decoder(bigEndian);
            std::string out;
            decoder.decode(std::string_view(bytes).substr(0, cut), out);
            decoder.decode(std::string_view(bytes).substr(cut), out);
            CHECK_FALSE(decoder.finish(out));
            CHECK(out == "Я \xF0\x9F\x98\x80 z");  // the mark dropped
        }
    }
    // A lone surrogate becomes '?', a last lone byte is told.
    TextCodec::Utf16ToUtf8 decoder(false);
    std::string out;
    // The literal is broken before "b" because b is a hexadecimal digit and would be read as part
    // of \xDC00. The added "x" is half a unit: finish reports it by returning true and writes
    // nothing for it. The D800 before it becomes '?' because no second half ever arrives.
    decoder.decode(utf16Bytes(u"a\xDC00"
                              "b\xD800",
                              false)
                       + "x",
                   out);
    CHECK(decoder.finish(out));
    CHECK(out == "a?b?");
}
