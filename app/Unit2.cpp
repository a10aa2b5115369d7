#include "Unit2.h"

#include "CoreText.h"
#include "Shell.h"
#include "Unit1.h"
#include "ui_Unit2.h"

#include <QAccessible>
#include <QStyle>

TForm2 *Form2 = nullptr;

namespace {

// The test run's view of the test window's controls.
class Form2Controls final : public TestWindowControls
{
public:
    explicit Form2Controls(TForm2 &form)
        : m_form(form)
    {
    }

    void showCounter(const TaskCounter &counter) override
    {
        ui().Label1->setText(QString::fromStdString(counter.text()));
        // A screen reader hears the task with the question it belongs to.
        const QString task = qStringFromWindows1251(counter.spokenName());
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
        QLineEdit *edit = m_form.optionBox(box);
        edit->setText(qStringFromWindows1251(windows1251));
        edit->setCursorPosition(0);  // a long answer shows its beginning
        // The whole answer, however long, for the mouse and the screen reader;
        // the radio button says which answer it chooses.
        edit->setToolTip(edit->text());
        edit->setAccessibleDescription(edit->text());
        m_form.optionButton(box)->setAccessibleName(qStringFromWindows1251(answerName(box, windows1251)));
    }
    bool isOptionMarked(int option) const override { return m_form.optionButton(option)->isChecked(); }
    void markOption(int option) override { m_form.optionButton(option)->setChecked(true); }
    void showFinishButton() override { ui().Button2->show(); }
    void setCounterRed() override
    {
        ui().Label1->setProperty("ended", true);
        ui().Label1->style()->unpolish(ui().Label1);
        ui().Label1->style()->polish(ui().Label1);
    }
    void hideSaveButton() override { ui().Button1->hide(); }

private:
    Ui::TForm2 &ui() { return m_form.controls(); }

    TForm2 &m_form;
};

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

}  // namespace

TForm2::TForm2(TestSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , ui(std::make_unique<Ui::TForm2>())
    , m_window(std::make_unique<Form2Controls>(*this))
{
    ui->setupUi(this);
    ui->Edit1->setFocus();  // first in the tab order
    // The counter as the form shows it before the first activation: task 0.
    ui->Label1->setAccessibleName(
        qStringFromWindows1251(TaskCounter::task(m_session.TestState.TaskNumber).spokenName()));
    ui->Memo1->setAccessibleDescription(ui->Label1->accessibleName());
    Shell::bindClick(ui->Button1, this, &TForm2::Button1Click);
    Shell::bindClick(ui->Button2, this, &TForm2::Button2Click);
}

TForm2::~TForm2() = default;

QRadioButton *TForm2::optionButton(int option) const
{
    QRadioButton *const buttons[OptionCount] = {ui->RadioButton26, ui->RadioButton27, ui->RadioButton28,
                                                ui->RadioButton29};
    return buttons[option - 1];
}

QLineEdit *TForm2::optionBox(int option) const
{
    QLineEdit *const boxes[OptionCount] = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4};
    return boxes[option - 1];
}

void TForm2::FormActivate()
{
    bringToScreenReader(ui->Memo1);
    m_session.start(*m_window);
}

void TForm2::ShowTask()
{
    m_session.ShowTask(*m_window);
}

void TForm2::showTaskWithRightAnswerIn(int box)
{
    m_session.showTaskWithRightAnswerIn(*m_window, box);
}

void TForm2::Button1Click()
{
    if (m_session.TestState.TaskNumber + 1 < EndTaskNumber)
        bringToScreenReader(ui->Memo1);
    m_session.save(*m_window);
    // The end state: "ЗАВЕРШИТЬ" says that all tasks are saved.
    if (m_session.ended())
        bringToScreenReader(ui->Button2);
}

void TForm2::Button2Click()
{
    const std::string message = m_session.finish(*m_window);
    Shell *shell = Shell::instance();
    shell->showInformation(qStringFromWindows1251(message));
    shell->closeWindow(Form2);
    shell->closeWindow(Form1);
}
