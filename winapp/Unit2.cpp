#include "Unit2.h"

#include "Shell.h"
#include "Unit1.h"

TForm2 *Form2 = nullptr;

namespace {

const FontSpec AnswerFont{SerifFace, 19};
const FontSpec WindowFont{SansFace, 10};

// In tab order. The radio buttons stand on the group's panel, which comes
// after them so that they are drawn over it.
// clang-format off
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
// clang-format on

constexpr RECT Outer{31, 28, 31 + 1140, 28 + 496};
const wchar_t *const Boxes[OptionCount] = {L"Edit1", L"Edit2", L"Edit3", L"Edit4"};
const wchar_t *const Buttons[OptionCount] = {L"RadioButton26", L"RadioButton27", L"RadioButton28", L"RadioButton29"};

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
        m_form.setText(L"Label1", wideText(counter.text()));
        m_form.setAccessibleName(L"Label1", wideText(counter.spokenName()));
    }
    void setQuestionText(const std::string &windows1251) override
    {
        m_form.setMemoText(L"Memo1", wideText(windows1251));
    }
    void setAnswerText(int box, const std::string &windows1251) override
    {
        const std::wstring text = wideText(windows1251);
        m_form.setText(Boxes[box - 1], text);
        // The whole answer, also where the box is too narrow for its end.
        m_form.setToolTip(Boxes[box - 1], text);
        m_form.setAccessibleDescription(Boxes[box - 1], text);
        // Each button says which answer it chooses.
        m_form.setAccessibleName(Buttons[box - 1], wideText(answerName(box, windows1251)));
    }
    bool isOptionMarked(int option) const override { return m_form.isChecked(Buttons[option - 1]); }
    void markOption(int option) override { m_form.check(Buttons[option - 1]); }
    void showFinishButton() override { m_form.setVisible(L"Button2", true); }
    void setCounterRed() override { m_form.setBackground(L"Label1", Red); }
    void hideSaveButton() override { m_form.setVisible(L"Button1", false); }

private:
    TForm2 &m_form;
};

}  // namespace

TForm2::TForm2(TestSession &session)
    : Form(L"Тестирование по Транспортным ИС", Outer, Layout, int(std::size(Layout)))
    , m_session(session)
    , m_window(std::make_unique<Form2Controls>(*this))
{
    onClick(L"Button1", [this] { Button1Click(); });
    onClick(L"Button2", [this] { Button2Click(); });
    setAccessibleName(L"Memo1", L"Вопрос");
    for (int box = 1; box <= OptionCount; ++box)
        setAccessibleName(Boxes[box - 1], L"Ответ " + std::to_wstring(box));
    setAccessibleName(L"GroupBox1", L"Выбор ответа");
}

TForm2::~TForm2() = default;

void TForm2::FormActivate()
{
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
    m_session.save(*m_window);
}

void TForm2::Button2Click()
{
    const std::string message = m_session.finish(*m_window);
    Shell *shell = Shell::instance();
    shell->showInformation(wideText(message));
    shell->closeWindow(Form2);
    shell->closeWindow(Form1);
}
