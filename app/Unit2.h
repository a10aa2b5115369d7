#pragma once

// The test window: the loader, the test run and the finish.

#include "TestRun.h"

#include <QWidget>

#include <memory>

class QRadioButton;
class QLineEdit;

namespace Ui {
class TForm2;
}

extern TTestState TestState;

class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    Ui::TForm2 &controls() { return *ui; }
    QRadioButton *optionButton(int option) const;  // 1..4
    QLineEdit *optionBox(int option) const;        // 1..4

    void FormActivate();  // starts a test afresh
    void Button1Click();  // "Сохранить"
    void Button2Click();  // "ЗАВЕРШИТЬ"

private:
    std::unique_ptr<Ui::TForm2> ui;
};

extern TForm2 *Form2;

// Refills the question bank from "rainbow.bmp" in the current directory.
void LoadQuestionBank();
// Puts task TaskNumber, with question CurrentQuestion, on the test window.
void ShowTask();
// The question of the next task.
std::uint8_t DrawNextQuestion();

// What a screen reader says for the counter ("Задание 5 из 34") and for the
// radio button of an option ("Ответ 2: " and the answer).
QString taskName(const QString &counterText);
QString answerName(int option, const QString &answer);

inline constexpr char QuestionFileName[] = "rainbow.bmp";
inline constexpr char ResultsLogName[] = "temp.txt";
