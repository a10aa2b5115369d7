#include "Unit2.h"

#include "CoreText.h"
#include "QuestionFile.h"
#include "RandomSource.h"
#include "ResultsLog.h"
#include "Shell.h"
#include "Unit1.h"
#include "ui_Unit2.h"

#include <QStyle>

TTestState TestState;
TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm2>())
{
    ui->setupUi(this);
    ui->Edit1->setFocus();  // first in the tab order
    Shell::bindClick(ui->Button1, this, &TForm2::Button1Click);
    Shell::bindClick(ui->Button2, this, &TForm2::Button2Click);
}

TForm2::~TForm2() = default;

QRadioButton *TForm2::optionButton(int option) const
{
    QRadioButton *const buttons[OptionCount] = {ui->RadioButton26, ui->RadioButton27,
                                                ui->RadioButton28, ui->RadioButton29};
    return buttons[option - 1];
}

QLineEdit *TForm2::optionBox(int option) const
{
    QLineEdit *const boxes[OptionCount] = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4};
    return boxes[option - 1];
}

void LoadQuestionBank()
{
    loadQuestionFile(QuestionFileName, QuestionBank);
}

void TForm2::FormActivate()
{
    for (int i = 1; i <= QuestionCount; ++i) {
        CorrectPositions[i] = 5;
        TestState.AskedQuestions[i] = 0;
    }
    LoadQuestionBank();
    TestState.TaskNumber = 1;
    const auto first = std::uint8_t(randomBelow(QuestionCount) + 1);
    TestState.AskedQuestions[1] = first;
    TestState.CurrentQuestion = first;
    ui->RadioButton26->setChecked(true);
    ShowTask();
}

void ShowTask()
{
    Ui::TForm2 &ui = Form2->controls();
    const int task = TestState.TaskNumber;
    const int question = TestState.CurrentQuestion;

    ui.Label1->setText(QString::number(task));
    ui.Memo1->clear();
    ui.Memo1->appendPlainText(qStringFromWindows1251(QuestionBank.QuestionTexts[question]));
    ui.Memo1->moveCursor(QTextCursor::Start);  // a long question shows its first lines

    const int rightBox = randomBelow(OptionCount) + 1;
    CorrectPositions[task] = std::int16_t(rightBox);
    const QuestionTable *const answers[OptionCount] = {
        &QuestionBank.CorrectAnswers, &QuestionBank.OtherAnswers1,
        &QuestionBank.OtherAnswers2, &QuestionBank.OtherAnswers3};
    for (int box = 1; box <= OptionCount; ++box) {
        QLineEdit *edit = Form2->optionBox(box);
        edit->setText(qStringFromWindows1251((*answers[answerIndexForBox(box, rightBox)])[question]));
        edit->setCursorPosition(0);  // a long answer shows its beginning
    }

    if (task == EndTaskNumber) {
        ui.Memo1->clear();
        for (int box = 1; box <= OptionCount; ++box)
            Form2->optionBox(box)->clear();
        ui.Label1->setText(QStringLiteral("XX"));
    }
}

std::uint8_t DrawNextQuestion()
{
    return drawQuestionExcluding(TestState);
}

void TForm2::Button1Click()
{
    for (int option = 1; option <= OptionCount; ++option) {
        // There is no task 0 (a save after a failed first activation): nothing to record.
        if (optionButton(option)->isChecked() && TestState.TaskNumber >= 1)
            GivenAnswers[TestState.TaskNumber] = std::int16_t(option);
    }
    TestState.TaskNumber += 1;
    TestState.CurrentQuestion = DrawNextQuestion();
    if (TestState.TaskNumber == EndTaskNumber) {
        ui->Button2->show();
        ui->Label1->setProperty("ended", true);
        ui->Label1->style()->unpolish(ui->Label1);
        ui->Label1->style()->polish(ui->Label1);
        ui->Button1->hide();
    }
    ShowTask();
}

void TForm2::Button2Click()
{
    ui->Button1->hide();
    const std::uint8_t score = countRightAnswers(GivenAnswers, CorrectPositions);
    const std::uint8_t percent = percentRight(score);
    appendToResultsLog(ResultsLogName, resultBlock(StudentRecord, score, percent), finishLogFileOps());
    Shell *shell = Shell::instance();
    shell->showInformation(qStringFromWindows1251(scoreMessage(score, percent)));
    shell->closeWindow(Form2);
    shell->closeWindow(Form1);
}
