#pragma once

// The block a finished test appends to the results log, in one place: its six
// lines, their labels, the limits of what they hold, the writer, and a reader
// of one block. The program writes it with this; the results reader takes
// its labels and limits from here.
//
//   Студент <name>                       at most 30 characters
//   группа <group>                       at most 4 characters
//   Номер билета - <ticket>              0 to 255
//   число правильных ответов = <score>   0 to 34
//   процент правильных ответов = <pct>   0 to 100
//   ******
//
// Each line ends with CR LF; the text is Windows-1251.

#include "Cp1251.h"
#include "SharedTables.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace ResultBlock {

inline constexpr int LineCount = 6;

// The labels as UTF-16 (the file holds them in Windows-1251), and the closing line.
inline constexpr std::u16string_view StudentLabel = u"Студент ";
inline constexpr std::u16string_view GroupLabel = u"группа ";
inline constexpr std::u16string_view TicketLabel = u"Номер билета - ";
inline constexpr std::u16string_view ScoreLabel = u"число правильных ответов = ";
inline constexpr std::u16string_view PercentLabel = u"процент правильных ответов = ";
inline constexpr std::string_view Closing = "******";

// What the lines hold: the start window keeps at most these many characters.
inline constexpr int NameChars = 30;
inline constexpr int GroupChars = 4;
inline constexpr int TicketMax = 255;
inline constexpr int ScoreMax = QuestionCount;
inline constexpr int PercentMax = 100;

// The lines in their order.
enum class Line { Name, Group, Ticket, Score, Percent, Closing };

// How a line's characters are bytes: the program writes Windows-1251; a log
// saved again by an editor holds UTF-8.
enum class Encoding : std::uint8_t { Windows1251, Utf8 };

// A label's bytes in one encoding, made at compile time.
struct LabelBytes
{
    char bytes[64] = {};
    std::size_t size = 0;

    constexpr std::string_view view() const { return {bytes, size}; }
};

namespace detail {

constexpr LabelBytes encode(std::u16string_view text, Encoding encoding)
{
    LabelBytes label;
    auto put = [&label](int byte) {
        if (byte < 0 || label.size == sizeof label.bytes)
            throw "a label that does not fit";  // no constant then: a compile error
        label.bytes[label.size++] = char(byte);
    };
    for (const char16_t c : text) {
        if (encoding == Encoding::Windows1251)
            put(windows1251Byte(c));
        else if (c < 0x80)
            put(c);
        else if (c < 0x800)
            put(0xC0 | c >> 6), put(0x80 | (c & 0x3F));
        else
            put(0xE0 | c >> 12), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
    }
    return label;
}

constexpr std::array<LabelBytes, 5> labelsIn(Encoding encoding)
{
    return {encode(StudentLabel, encoding), encode(GroupLabel, encoding), encode(TicketLabel, encoding),
            encode(ScoreLabel, encoding), encode(PercentLabel, encoding)};
}

inline constexpr std::array<std::array<LabelBytes, 5>, 2> Labels{labelsIn(Encoding::Windows1251),
                                                                 labelsIn(Encoding::Utf8)};

// Whether `text` starts with `start`. At run time a word at a time: a label
// is short, and a call of memcmp would cost more than the comparison on a
// long log.
constexpr bool startsWith(std::string_view text, std::string_view start)
{
    const std::size_t n = start.size();
    if (text.size() < n)
        return false;
    if (std::is_constant_evaluated() || n < 8)
        return text.substr(0, n) == start;
    const auto word = [](const char *p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (word(text.data() + i) != word(start.data() + i))
            return false;
    }
    return word(text.data() + n - 8) == word(start.data() + n - 8);  // the last word, overlapping
}

}  // namespace detail

// The label that starts `line` (the closing line has none).
constexpr std::string_view label(Line line, Encoding encoding = Encoding::Windows1251)
{
    return line == Line::Closing ? std::string_view() : detail::Labels[int(encoding)][int(line)].view();
}

// The largest number the ticket, score or percentage line holds.
constexpr int numberMax(Line line)
{
    return line == Line::Ticket ? TicketMax : line == Line::Score ? ScoreMax : PercentMax;
}

// What one line of a block holds: the text after the label of the name or
// group, or the number of the ticket, score or percentage.
struct LineValue
{
    std::string_view text;
    int number = 0;
};

// `text` (without its line end) read as line `line` of a block, or nothing
// when it lacks the line's label, its number is not 1 to 3 digits (no sign,
// no spaces) within the line's limit, or it is a closing line other than
// "******". The name and group are taken as they are. The block reader and
// the results reader take every line through this.
constexpr std::optional<LineValue> readLine(Line line, std::string_view text, Encoding encoding = Encoding::Windows1251)
{
    if (line == Line::Closing) {
        if (text != Closing)
            return std::nullopt;
        return LineValue{};
    }
    const std::string_view start = label(line, encoding);
    if (!detail::startsWith(text, start))
        return std::nullopt;
    text.remove_prefix(start.size());
    if (line == Line::Name || line == Line::Group)
        return LineValue{text};
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > numberMax(line))
        return std::nullopt;
    return LineValue{text, value};
}

// One block's values; text in Windows-1251.
struct Fields
{
    std::string name;
    std::string group;
    int ticket = 0;
    int score = 0;
    int percent = 0;

    bool operator==(const Fields &) const = default;
};

// The block's six lines with their CR LF ends.
std::string write(const TStudentRecord &student, std::uint8_t score, std::uint8_t percent);

// The values of one block from its six lines (without their line ends), or
// nothing when one of them is not its line (readLine).
std::optional<Fields> read(const std::array<std::string_view, LineCount> &lines);

}  // namespace ResultBlock
