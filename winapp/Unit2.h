#pragma once

// The test window: the loader, the test run and the finish.

#include "Form.h"
#include "TestSession.h"

#include <memory>

class TForm2 : public Form
{
public:
    explicit TForm2(TestSession &session);
    ~TForm2() override;

    void FormActivate();  // starts a test afresh
    void ShowTask();      // task TaskNumber, with question CurrentQuestion
    // The same with the right answer in box `box` (1 to 4): the question editor's preview.
    void showTaskWithRightAnswerIn(int box);
    void Button1Click();  // "Сохранить"
    void Button2Click();  // "ЗАВЕРШИТЬ"

private:
    TestSession &m_session;
    std::unique_ptr<TestWindowControls> m_window;  // the session's view of the controls
};

extern TForm2 *Form2;
