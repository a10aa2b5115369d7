#include "Unit2.h"

#include "CoreText.h"
#include "QuestionFile.h"
#include "ResultsLog.h"
#include "Shell.h"
#include "Unit1.h"
#include "ui_Unit2.h"

#include <QAccessible>
#include <QStyle>

TTestState TestState;
TForm2 *Form2 = nullptr;

namespace {

// The test run's view of the test window's controls.
class Form2Controls final : public TestWindowControls
{
public:
    void setCounterText(const std::string &text) override
    {
        const QString counter = QString::fromStdString(text);
        ui().Label1->setText(counter);
        // A screen reader hears the task with the question it belongs to.
        const QString task = taskName(counter);
        ui().Label1->setAccessibleName(task);
        ui().Memo1->setAccessibleDescription(task);
    }
    void setQuestionText(const std::string &windows1251) override
    {
        ui().Memo1->clear();
        ui().Memo1->appendPlainText(qStringFromWindows1251(windows1251));
        ui().Memo1->moveCursor(QTextCursor::Start);  // a long question shows its first lines
    }
    void setAnswerText(int box, const std::string &windows1251) override
    {
        QLineEdit *edit = Form2->optionBox(box);
        edit->setText(qStringFromWindows1251(windows1251));
        edit->setCursorPosition(0);  // a long answer shows its beginning
        // The whole answer, however long, for the mouse and the screen reader;
        // the radio button says which answer it chooses.
        edit->setToolTip(edit->text());
        edit->setAccessibleDescription(edit->text());
        Form2->optionButton(box)->setAccessibleName(answerName(box, edit->text()));
    }
    bool isOptionMarked(int option) const override { return Form2->optionButton(option)->isChecked(); }
    void markOption(int option) override { Form2->optionButton(option)->setChecked(true); }
    void showFinishButton() override { ui().Button2->show(); }
    void setCounterRed() override
    {
        ui().Label1->setProperty("ended", true);
        ui().Label1->style()->unpolish(ui().Label1);
        ui().Label1->style()->polish(ui().Label1);
    }
    void hideSaveButton() override { ui().Button1->hide(); }

private:
    static Ui::TForm2 &ui() { return Form2->controls(); }
};

Form2Controls form2Controls;

// A screen reader speaks a change of focus, but not a change of text in a
// control without the focus: its user hears a new task when the focus goes to
// the question. The focus moves before the question changes: Orca takes the
// text cursor's move in a focused box for the focus, silently, and would then
// skip the focus event. Without a screen reader the focus stays put.
void bringToScreenReader(QWidget *control)
{
    if (QAccessible::isActive() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

TestTables testTables()
{
    return {TestState, QuestionBank, CorrectPositions, GivenAnswers};
}

} // namespace

QString taskName(const QString &counterText)
{
    if (counterText == QLatin1String("XX"))
        return QStringLiteral("Все %1 задания сохранены").arg(QuestionCount);
    return QStringLiteral("Задание %1 из %2").arg(counterText).arg(QuestionCount);
}

QString answerName(int option, const QString &answer)
{
    const QString name = QStringLiteral("Ответ %1").arg(option);
    return answer.isEmpty() ? name : name + QStringLiteral(": ") + answer;
}

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm2>())
{
    ui->setupUi(this);
    ui->Edit1->setFocus();  // first in the tab order
    ui->Label1->setAccessibleName(taskName(ui->Label1->text()));
    ui->Memo1->setAccessibleDescription(ui->Label1->accessibleName());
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
    bringToScreenReader(ui->Memo1);
    startTest(form2Controls, testTables(), LoadQuestionBank);
}

void ShowTask()
{
    showTask(form2Controls, testTables());
}

std::uint8_t DrawNextQuestion()
{
    return drawQuestionExcluding(TestState);
}

void TForm2::Button1Click()
{
    if (TestState.TaskNumber + 1 < EndTaskNumber)
        bringToScreenReader(ui->Memo1);
    saveAnswer(form2Controls, testTables());
    // The end state: "ЗАВЕРШИТЬ" says that all tasks are saved.
    if (TestState.TaskNumber == EndTaskNumber)
        bringToScreenReader(ui->Button2);
}

void TForm2::Button2Click()
{
    const std::string message =
        finishTest(form2Controls, testTables(), StudentRecord, ResultsLogName, finishLogFileOps());
    Shell *shell = Shell::instance();
    shell->showInformation(qStringFromWindows1251(message));
    shell->closeWindow(Form2);
    shell->closeWindow(Form1);
}
