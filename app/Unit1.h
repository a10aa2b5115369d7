#pragma once

// The start window, and the tables the two windows share.

#include "SharedTables.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class TForm1;
}

extern TStudentRecord StudentRecord;
extern TQuestionBank QuestionBank;
extern TaskTable CorrectPositions;
extern TaskTable GivenAnswers;

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    Ui::TForm1 &controls() { return *ui; }

    void Button1Click();  // hidden "СТАРТ": ticket 1, then the test window modally
    void Button2Click();  // "ВЫХОД"
    void Button3Click();  // "Начать тестирование"

private:
    void storeStudent();

    std::unique_ptr<Ui::TForm1> ui;
};

extern TForm1 *Form1;

// The first `maxChars` characters of a box's first line, as Windows-1251 bytes.
std::string studentField(const QString &boxText, int maxChars);
