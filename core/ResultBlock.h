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

#include "SharedTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
// nothing when a line lacks its label, a number is not one within its limit,
// or the closing line is not "******". Name and group are taken as they are.
std::optional<Fields> read(const std::array<std::string_view, LineCount> &lines);

}  // namespace ResultBlock
