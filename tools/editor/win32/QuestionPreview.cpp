#include "QuestionPreview.h"

#include "Unit2.h"

#include <algorithm>

QuestionPreview::QuestionPreview()
{
    // The editor has no shell of the test program's: its window is never
    // activated, closed or clicked, and takes no focus.
    ShellLinks links;
    links.activated = [](HWND) {};
    links.closeAsked = [](Form *) {};
    links.destroyed = [](HWND) {};
    links.runAction = [](const std::function<void()> &action) { action(); };
    links.activationRefused = [](HWND, UINT) { return true; };
    Form::setShellLinks(std::move(links));
    m_window = std::make_unique<TForm2>(m_session);
}

QuestionPreview::~QuestionPreview()
{
    if (m_picture)
        DeleteObject(m_picture);
}

void QuestionPreview::show(const std::array<std::string, LinesPerQuestion> &entries, int task, int rightBox)
{
    TQuestionBank &bank = m_session.QuestionBank;
    bank.QuestionTexts[1] = entries[0];
    bank.CorrectAnswers[1] = entries[1];
    bank.OtherAnswers1[1] = entries[2];
    bank.OtherAnswers2[1] = entries[3];
    bank.OtherAnswers3[1] = entries[4];
    m_session.TestState.TaskNumber = std::uint8_t(task);
    m_session.TestState.CurrentQuestion = 1;
    m_window->showTaskWithRightAnswerIn(rightBox);

    // The client area as the window paints it: its background, then each
    // control the layout shows, bottom of the z-order first, each printing
    // itself (frame and all) where it stands. The window is hidden, so the
    // system would paint none of it; the controls answer WM_PRINT whatever.
    HWND window = m_window->handle();
    RECT client{};
    GetClientRect(window, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    if (m_picture)
        DeleteObject(m_picture);
    m_picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
    m_size = {client.right, client.bottom};
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, m_picture);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (HWND child = GetWindow(GetWindow(window, GW_CHILD), GW_HWNDLAST); child;
         child = GetWindow(child, GW_HWNDPREV)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
        POINT was{};
        SetViewportOrgEx(dc, r.left, r.top, &was);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, 0, 0, r.right - r.left, r.bottom - r.top);
        // Those without a frame are asked for their client area itself.
        if (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
            SendMessageW(child, WM_PRINT, WPARAM(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        else
            SendMessageW(child, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT | PRF_ERASEBKGND);
        RestoreDC(dc, saved);
        SetViewportOrgEx(dc, was.x, was.y, nullptr);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
}

void QuestionPreview::draw(HDC dc, const RECT &area) const
{
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (!m_picture || m_size.cx <= 0 || m_size.cy <= 0)
        return;
    const int roomWidth = area.right - area.left, roomHeight = area.bottom - area.top;
    int width = roomWidth, height = MulDiv(m_size.cy, roomWidth, m_size.cx);
    if (height > roomHeight) {
        height = roomHeight;
        width = MulDiv(m_size.cx, roomHeight, m_size.cy);
    }
    HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, m_picture);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, area.left + (roomWidth - width) / 2, area.top + (roomHeight - height) / 2, width, height, source, 0,
               0, m_size.cx, m_size.cy, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}
