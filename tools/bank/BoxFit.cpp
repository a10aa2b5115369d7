#include "BoxFit.h"

#include "BankText.h"
#include "Cp1251.h"

std::string BoxFit::warning(int index, std::string_view windows1251) const
{
    const std::u16string text = fromWindows1251(windows1251);
    if (index == 0) {
        const int lines = m_measure->questionLines(text);
        const int shown = m_measure->shownQuestionLines();
        if (lines <= shown)
            return {};
        return BankText::tr(
                   "the question takes %n line(s) of the question box, which shows %1 "
                   "without scrolling",
                   nullptr, lines)
            .arg(shown);
    }
    const int width = m_measure->answerWidth(text);
    if (width <= answerRoom())
        return {};
    return BankText::tr(
               "the answer is %1 px wide, %n pixel(s) more than its box shows: the box "
               "hides its end",
               nullptr, width - answerRoom())
        .arg(width);
}
