#pragma once

// The test window: the loader, the test run and the finish.

#include "Form.h"
#include "TestRun.h"

extern TTestState TestState;

class TForm2 : public Form
{
public:
    TForm2();

    void FormActivate();  // starts a test afresh
    void Button1Click();  // "Сохранить"
    void Button2Click();  // "ЗАВЕРШИТЬ"
};

extern TForm2 *Form2;

// Refills the question bank from "rainbow.bmp" in the current directory.
void LoadQuestionBank();
// Puts task TaskNumber, with question CurrentQuestion, on the test window.
void ShowTask();

inline constexpr char QuestionFileName[] = "rainbow.bmp";
inline constexpr char ResultsLogName[] = "temp.txt";
