#include "ResultBlock.h"

namespace ResultBlock {

std::string write(const TStudentRecord &student, std::uint8_t score, std::uint8_t percent)
{
    const auto line = [](Line line, std::string_view value) {
        return std::string(label(line)).append(value).append("\r\n");
    };
    return line(Line::Name, student.StudentName) + line(Line::Group, student.GroupNumber)
        + line(Line::Ticket, std::to_string(student.TicketNumber)) + line(Line::Score, std::to_string(score))
        + line(Line::Percent, std::to_string(percent)) + line(Line::Closing, Closing);
}

std::optional<Fields> read(const std::array<std::string_view, LineCount> &lines)
{
    std::array<LineValue, LineCount> values;
    for (int i = 0; i < LineCount; ++i) {
        const auto value = readLine(Line(i), lines[std::size_t(i)]);
        if (!value)
            return std::nullopt;
        values[std::size_t(i)] = *value;
    }
    return Fields{std::string(values[0].text), std::string(values[1].text), values[2].number, values[3].number,
                  values[4].number};
}

}  // namespace ResultBlock
