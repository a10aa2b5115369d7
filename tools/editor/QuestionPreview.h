#pragma once

// A question drawn as the test window draws it: the program's own window
// (TForm2, its form and style), kept off the screen, given the question as
// a task and taken as a picture.

#include "QuestionFile.h"
#include "TestSession.h"

#include <QPixmap>
#include <QSize>

#include <array>
#include <memory>
#include <string>

class TForm2;

class QuestionPreview
{
public:
    QuestionPreview();
    ~QuestionPreview();

    // The question's five entries in Windows-1251 (the question, the right
    // answer, the three others) as task `task`, the right answer in box
    // `rightBox` (1 to 4), scaled to fit `room`.
    QPixmap picture(const std::array<std::string, LinesPerQuestion> &entries, int task, int rightBox, QSize room);

private:
    TestSession m_session;  // before the window, which works on it
    std::unique_ptr<TForm2> m_window;
};
