#pragma once

// Whether an entry shows whole in the program's test window, measured the way
// the window lays it out, with the window's own fonts: the question box wraps
// the question at its width and shows six lines without scrolling; an answer
// box shows one line, and an answer wider than the box hides its end.
//
// The measuring itself is the window system's (TextMeasure): Qt's on Linux,
// in qt/QtTextMeasure.cpp, and the Win32 test window's own edit boxes on
// Windows, in win32/Win32TextMeasure.cpp. Where there is none, nothing is
// measured.

#include <memory>
#include <string>
#include <string_view>

// The test window's boxes as its form (forms/Unit2.ui) makes them under the
// window's style sheet and Qt's Fusion style.
namespace TestWindow {

inline constexpr int QuestionBoxWidth = 1081;  // Memo1, a QPlainTextEdit
inline constexpr int QuestionBoxHeight = 145;
inline constexpr int AnswerBoxWidth = 1080;  // Edit1 to Edit4, QLineEdits
inline constexpr int FrameWidth = 1;         // round both kinds of box
inline constexpr int DocumentMargin = 4;     // QPlainTextEdit's, round its text
inline constexpr int LineEditMargin = 2;     // QLineEdit's, left and right of its text
inline constexpr int FontPixels = 19;
inline constexpr char FontFamily[] = "Liberation Serif";

inline constexpr int QuestionTextWidth = QuestionBoxWidth - 2 * FrameWidth - 2 * DocumentMargin;
// The text starts below the top margin; a line shows when it ends inside the box.
inline constexpr int QuestionTextHeight = QuestionBoxHeight - 2 * FrameWidth - DocumentMargin;
// QLineEdit scrolls its text once the rounded width plus one pixel for the
// cursor exceeds the room between its margins.
inline constexpr int AnswerRoom = AnswerBoxWidth - 2 * FrameWidth - 2 * LineEditMargin - 1;

}  // namespace TestWindow

// Texts laid out as the test window lays them out, in its font.
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;

    // The lines a question takes in the question box, and the lines the box
    // shows without scrolling.
    virtual int questionLines(std::u16string_view text) const = 0;
    virtual int shownQuestionLines() const = 0;

    // An answer's width in pixels as an answer box counts it, and the widest
    // the box shows whole.
    virtual int answerWidth(std::u16string_view text) const = 0;
    virtual int answerRoom() const { return TestWindow::AnswerRoom; }
};

// The window system's measurer, or nothing when it cannot measure (`missing`
// then names what is missing: the window's font, or what draws it). Each
// platform's build gives one: qt/QtTextMeasure.cpp on Linux,
// win32/Win32TextMeasure.cpp on Windows.
std::unique_ptr<TextMeasure> windowTextMeasure(std::string *missing = nullptr);

class BoxFit
{
public:
    explicit BoxFit(const TextMeasure &measure)
        : m_measure(&measure)
    {
    }

    // The widest answer a box shows whole.
    int answerRoom() const { return m_measure->answerRoom(); }

    // The warning, without its place, for entry `index` (0: the question, 1 to
    // 4: the answers) of a question, Windows-1251 bytes as the program shows
    // them; empty when the entry shows whole.
    std::string warning(int index, std::string_view windows1251) const;

private:
    const TextMeasure *m_measure;
};
