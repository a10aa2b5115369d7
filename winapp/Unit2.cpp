#include "Unit2.h"

#include "QuestionFile.h"
#include "ResultsLog.h"
#include "Shell.h"
#include "Unit1.h"

TTestState TestState;
TForm2 *Form2 = nullptr;

namespace {

const FontSpec AnswerFont{SerifFace, 19};
const FontSpec WindowFont{SansFace, 10};

// In tab order. The radio buttons stand on the group's panel, which comes
// after them so that they are drawn over it.
const ControlSpec Layout[] = {
    {ControlKind::Edit, L"Edit1", 34, 163, 1080, 29, L"", AnswerFont, MoneyGreen, true},
    {ControlKind::Edit, L"Edit2", 34, 198, 1080, 29, L"", AnswerFont, Yellow, true},
    {ControlKind::Edit, L"Edit3", 34, 231, 1080, 29, L"", AnswerFont, MoneyGreen, true},
    {ControlKind::Edit, L"Edit4", 34, 265, 1080, 29, L"", AnswerFont, Yellow, true},
    {ControlKind::Memo, L"Memo1", 31, 8, 1081, 145, L"", AnswerFont, SkyBlue, true},
    {ControlKind::Button, L"Button1", 112, 383, 1001, 72, L"Сохранить", {SansFace, 27}},
    {ControlKind::Radio, L"RadioButton26", 8, 171, 16, 16, L"", WindowFont, Olive, false, true, true, true},
    {ControlKind::Radio, L"RadioButton27", 8, 204, 16, 16, L"", WindowFont, Olive, false, true, false},
    {ControlKind::Radio, L"RadioButton28", 8, 236, 16, 16, L"", WindowFont, Olive, false, true, false},
    {ControlKind::Radio, L"RadioButton29", 8, 269, 16, 16, L"", WindowFont, Olive, false, true, false},
    {ControlKind::GroupBox, L"GroupBox1", 6, 158, 24, 134, L"", WindowFont, Olive, false, true, false, true},
    {ControlKind::Button, L"Button2", 112, 305, 1001, 72, L"ЗАВЕРШИТЬ", {SansFace, 27}, SystemColour, false, false, true, true},
    {ControlKind::CounterLabel, L"Label1", 8, 304, 81, 41, L"0", {SansFace, 32}, MoneyGreen, false, true, false},
};

constexpr RECT Outer{31, 28, 31 + 1140, 28 + 496};
const wchar_t *const Boxes[OptionCount] = {L"Edit1", L"Edit2", L"Edit3", L"Edit4"};
const wchar_t *const Buttons[OptionCount] = {L"RadioButton26", L"RadioButton27", L"RadioButton28",
                                             L"RadioButton29"};

// The test run's view of the test window's controls.
class Form2Controls final : public TestWindowControls
{
public:
    void setCounterText(const std::string &text) override
    {
        Form2->setText(L"Label1", wideText(text));
        Form2->setAccessibleName(L"Label1", text == "XX" ? L"Все 34 задания сохранены"
                                                         : L"Задание " + wideText(text) + L" из 34");
    }
    void setQuestionText(const std::string &windows1251) override
    {
        Form2->setMemoText(L"Memo1", wideText(windows1251));
    }
    void setAnswerText(int box, const std::string &windows1251) override
    {
        const std::wstring text = wideText(windows1251);
        Form2->setText(Boxes[box - 1], text);
        // The whole answer, also where the box is too narrow for its end.
        Form2->setToolTip(Boxes[box - 1], text);
        Form2->setAccessibleDescription(Boxes[box - 1], text);
        // Each button says which answer it chooses.
        Form2->setAccessibleName(Buttons[box - 1], L"Ответ " + std::to_wstring(box) + L": " + text);
    }
    bool isOptionMarked(int option) const override { return Form2->isChecked(Buttons[option - 1]); }
    void markOption(int option) override { Form2->check(Buttons[option - 1]); }
    void showFinishButton() override { Form2->setVisible(L"Button2", true); }
    void setCounterRed() override { Form2->setBackground(L"Label1", Red); }
    void hideSaveButton() override { Form2->setVisible(L"Button1", false); }
};

Form2Controls form2Controls;

TestTables testTables()
{
    return {TestState, QuestionBank, CorrectPositions, GivenAnswers};
}

} // namespace

TForm2::TForm2()
    : Form(L"Тестирование по Транспортным ИС", Outer, Layout, int(std::size(Layout)))
{
    onClick(L"Button1", [this] { Button1Click(); });
    onClick(L"Button2", [this] { Button2Click(); });
    setAccessibleName(L"Memo1", L"Вопрос");
    for (int box = 1; box <= OptionCount; ++box)
        setAccessibleName(Boxes[box - 1], L"Ответ " + std::to_wstring(box));
    setAccessibleName(L"GroupBox1", L"Выбор ответа");
}

void LoadQuestionBank()
{
    loadQuestionFile(QuestionFileName, QuestionBank);
}

void TForm2::FormActivate()
{
    startTest(form2Controls, testTables(), LoadQuestionBank);
}

void ShowTask()
{
    showTask(form2Controls, testTables());
}

void TForm2::Button1Click()
{
    saveAnswer(form2Controls, testTables());
}

void TForm2::Button2Click()
{
    const std::string message =
        finishTest(form2Controls, testTables(), StudentRecord, ResultsLogName, finishLogFileOps());
    Shell *shell = Shell::instance();
    shell->showInformation(wideText(message));
    shell->closeWindow(Form2);
    shell->closeWindow(Form1);
}
