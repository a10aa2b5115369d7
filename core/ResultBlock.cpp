#include "ResultBlock.h"

#include "Cp1251.h"

namespace ResultBlock {

namespace {

// The labels' bytes, made once.
struct LabelBytes
{
    std::string student, group, ticket, score, percent;
};

const LabelBytes &labels()
{
    static const LabelBytes bytes{toWindows1251(StudentLabel), toWindows1251(GroupLabel), toWindows1251(TicketLabel),
                                  toWindows1251(ScoreLabel), toWindows1251(PercentLabel)};
    return bytes;
}

// The text after `label` at the start of `line`, or nothing.
std::optional<std::string_view> after(std::string_view line, const std::string &label)
{
    if (line.substr(0, label.size()) != label)
        return std::nullopt;
    return line.substr(label.size());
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

}  // namespace

std::string write(const TStudentRecord &student, std::uint8_t score, std::uint8_t percent)
{
    const LabelBytes &label = labels();
    const std::string crlf = "\r\n";
    std::string block;
    block += label.student + student.StudentName + crlf;
    block += label.group + student.GroupNumber + crlf;
    block += label.ticket + std::to_string(student.TicketNumber) + crlf;
    block += label.score + std::to_string(score) + crlf;
    block += label.percent + std::to_string(percent) + crlf;
    block += std::string(Closing) + crlf;
    return block;
}

std::optional<Fields> read(const std::array<std::string_view, LineCount> &lines)
{
    const LabelBytes &label = labels();
    const auto name = after(lines[0], label.student);
    const auto group = after(lines[1], label.group);
    const auto ticket = number(after(lines[2], label.ticket), TicketMax);
    const auto score = number(after(lines[3], label.score), ScoreMax);
    const auto percent = number(after(lines[4], label.percent), PercentMax);
    if (!name || !group || !ticket || !score || !percent || lines[5] != Closing)
        return std::nullopt;
    return Fields{std::string(*name), std::string(*group), *ticket, *score, *percent};
}

}  // namespace ResultBlock
