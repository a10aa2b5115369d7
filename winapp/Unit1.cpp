#include "Unit1.h"

#include "Shell.h"

TForm1 *Form1 = nullptr;

namespace {

constexpr wchar_t Instructions[] =
    L"Компьютерный тест по предмету Транспортные ИС.\r\n"
    L"В тесте 36 заданий.\r\n"
    L"Таймер времени отключен.\r\n"
    L"Для начала работы:\r\n"
    L"1) Введите в соответствующие поля Фамилию.И.О. и номер группы.\r\n"
    L"2) Нажмите кнопку \"Старт\".";

// In the order the window creates them, which is also the tab order.
// clang-format off
const ControlSpec Layout[] = {
    {ControlKind::Label, L"Label1", 91, 226, 120, 20, L"Фамилия И.О.", {SansFace, 16, true}, SkyBlue, false, true, false},
    {ControlKind::Label, L"Label2", 288, 226, 119, 20, L"Номер группы", {SansFace, 16, true}, SkyBlue, false, true, false},
    {ControlKind::Memo, L"Memo1", 13, 13, 692, 157, Instructions, {SansFace, 20}, MoneyGreen},
    {ControlKind::Edit, L"Edit1", 20, 186, 254, 32, L"Тестов Т.Т.", {SansFace, 20}},
    {ControlKind::Edit, L"Edit2", 283, 186, 117, 32, L"2004", {SansFace, 20}},
    {ControlKind::Button, L"Button1", 10, 377, 695, 58, L"СТАРТ", {SansFace, 27}, SystemColour, false, false},
    {ControlKind::Button, L"Button2", 10, 320, 695, 52, L"ВЫХОД", {SansFace, 27}},
    {ControlKind::Button, L"Button3", 8, 255, 697, 57, L"Начать тестирование", {SansFace, 27}},
};
// clang-format on

constexpr RECT Outer{25, 31, 25 + 728, 31 + 478};

}  // namespace

TForm1::TForm1(TestSession &session)
    : Form(L"Тестирование по ТИС", Outer, Layout, int(std::size(Layout)))
    , m_session(session)
{
    onClick(L"Button1", [this] { Button1Click(); });
    onClick(L"Button2", [this] { Button2Click(); });
    onClick(L"Button3", [this] { Button3Click(); });
    // The labels under the boxes name them for a screen reader.
    setAccessibleName(L"Edit1", L"Фамилия И.О.");
    setAccessibleName(L"Edit2", L"Номер группы");
    enableAutoScroll();
}

void TForm1::storeStudent()
{
    m_session.storeStudent(windows1251Text(text(L"Edit1")), windows1251Text(text(L"Edit2")));
}

void TForm1::Button1Click()
{
    m_session.StudentRecord.TicketNumber = 1;
    storeStudent();
    Shell::instance()->showModal(m_testWindow());
}

void TForm1::Button2Click()
{
    Shell::instance()->closeWindow(this);
}

void TForm1::Button3Click()
{
    storeStudent();
    Shell::instance()->showModeless(m_testWindow());
}
