#include "ResultBlock.h"

#include "Cp1251.h"

namespace ResultBlock {

namespace {

const std::string &label(std::u16string_view text)
{
    // Each label's bytes, made once.
    static const std::string student = toWindows1251(StudentLabel), group = toWindows1251(GroupLabel),
                             ticket = toWindows1251(TicketLabel), score = toWindows1251(ScoreLabel),
                             percent = toWindows1251(PercentLabel);
    if (text == StudentLabel)
        return student;
    if (text == GroupLabel)
        return group;
    if (text == TicketLabel)
        return ticket;
    if (text == ScoreLabel)
        return score;
    return percent;
}

// The text after `labelText` at the start of `line`, or nothing.
std::optional<std::string_view> after(std::string_view line, std::u16string_view labelText)
{
    const std::string &bytes = label(labelText);
    if (line.substr(0, bytes.size()) != bytes)
        return std::nullopt;
    return line.substr(bytes.size());
}

// A number of 1 to 3 digits, no sign, no spaces, at most `max`.
std::optional<int> number(std::optional<std::string_view> text, int max)
{
    if (!text || text->empty() || text->size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::string write(const TStudentRecord &student, std::uint8_t score, std::uint8_t percent)
{
    const std::string crlf = "\r\n";
    std::string block;
    block += label(StudentLabel) + student.StudentName + crlf;
    block += label(GroupLabel) + student.GroupNumber + crlf;
    block += label(TicketLabel) + std::to_string(student.TicketNumber) + crlf;
    block += label(ScoreLabel) + std::to_string(score) + crlf;
    block += label(PercentLabel) + std::to_string(percent) + crlf;
    block += std::string(Closing) + crlf;
    return block;
}

std::optional<Fields> read(const std::array<std::string_view, LineCount> &lines)
{
    const auto name = after(lines[0], StudentLabel);
    const auto group = after(lines[1], GroupLabel);
    const auto ticket = number(after(lines[2], TicketLabel), TicketMax);
    const auto score = number(after(lines[3], ScoreLabel), ScoreMax);
    const auto percent = number(after(lines[4], PercentLabel), PercentMax);
    if (!name || !group || !ticket || !score || !percent || lines[5] != Closing)
        return std::nullopt;
    return Fields{std::string(*name), std::string(*group), *ticket, *score, *percent};
}

} // namespace ResultBlock
