#pragma once

// A question drawn as the Win32 test window draws it: the program's own
// window (winapp's TForm2, its layout, fonts and colours), made but never
// shown, given the question as a task and printed into a bitmap.

#include "QuestionFile.h"
#include "TestSession.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

class TForm2;

class QuestionPreview
{
public:
    QuestionPreview();
    ~QuestionPreview();
    QuestionPreview(const QuestionPreview &) = delete;
    QuestionPreview &operator=(const QuestionPreview &) = delete;

    // The question's five entries in Windows-1251 (the question, the right
    // answer, the three others) as task `task`, the right answer in box
    // `rightBox` (1 to 4), drawn into the picture.
    void show(const std::array<std::string, LinesPerQuestion> &entries, int task, int rightBox);
    // The picture scaled into `area` of `dc`, its proportions kept.
    void draw(HDC dc, const RECT &area) const;

private:
    TestSession m_session;  // before the window, which works on it
    std::unique_ptr<TForm2> m_window;
    HBITMAP m_picture = nullptr;
    SIZE m_size{};
};
