#pragma once

// The start window.

#include "Form.h"
#include "TestSession.h"

class TForm1 : public Form
{
public:
    explicit TForm1(TestSession &session);
    // The window a test runs in (Form2), which the start buttons show: made
    // by `testWindow` when they first need it.
    void setTestWindow(std::function<Form *()> testWindow) { m_testWindow = std::move(testWindow); }

    void Button1Click();  // hidden "СТАРТ": ticket 1, then the test window modally
    void Button2Click();  // "ВЫХОД"
    void Button3Click();  // "Начать тестирование"

private:
    void storeStudent();

    TestSession &m_session;
    std::function<Form *()> m_testWindow;
};

extern TForm1 *Form1;
