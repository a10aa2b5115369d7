#pragma once

// The start window, and the tables the two windows share.

#include "Form.h"
#include "SharedTables.h"

extern TStudentRecord StudentRecord;
extern TQuestionBank QuestionBank;
extern TaskTable CorrectPositions;
extern TaskTable GivenAnswers;

class TForm1 : public Form
{
public:
    TForm1();

    void Button1Click();  // hidden "СТАРТ": ticket 1, then the test window modally
    void Button2Click();  // "ВЫХОД"
    void Button3Click();  // "Начать тестирование"

private:
    void storeStudent();
};

extern TForm1 *Form1;

// The first `maxChars` characters of a box's first line, as Windows-1251 bytes.
std::string studentField(const std::wstring &boxText, int maxChars);
