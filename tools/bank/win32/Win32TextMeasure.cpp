// Texts measured on Windows by the test window's own kind of controls: a
// multi-line and a single-line edit box made as the Win32 test window makes
// its question box and answer boxes (winapp/Unit2.cpp: a client edge, the
// sizes of BoxFit.h's TestWindow at 96 dpi, Times New Roman of 19 pixels
// with Cyrillic, or the face Windows puts in its place), in a window that is
// never shown. The boxes wrap and place the text themselves, with their own
// margins, so what they count is what the test window shows.

#include "BoxFit.h"

#include "BankText.h"

#include <windows.h>

#include <string>

namespace {

// The Win32 test window's face for its boxes (winapp/Controls.h's SerifFace).
const wchar_t SerifFace[] = L"Times New Roman";
// An answer box's height in the Win32 test window.
constexpr int AnswerBoxHeight = 29;

class Win32TextMeasure : public TextMeasure
{
public:
    Win32TextMeasure(HWND top, HWND question, HWND answer, HFONT font)
        : m_top(top)
        , m_question(question)
        , m_answer(answer)
        , m_font(font)
    {
        HDC dc = GetDC(m_question);
        const HGDIOBJ old = SelectObject(dc, m_font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_question, dc);
        // An edit box's lines are the font's height apart; it shows the
        // lines that end inside its formatting rectangle.
        RECT area{};
        SendMessageW(m_question, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
        m_shownLines = metrics.tmHeight > 0 ? int(area.bottom - area.top) / int(metrics.tmHeight) : 0;
        SendMessageW(m_answer, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
        m_answerRoom = int(area.right - area.left);
    }

    ~Win32TextMeasure() override
    {
        DestroyWindow(m_top);
        DeleteObject(m_font);
    }

    int questionLines(std::u16string_view text) const override
    {
        SetWindowTextW(m_question, wide(text).c_str());
        return int(SendMessageW(m_question, EM_GETLINECOUNT, 0, 0));
    }

    int shownQuestionLines() const override { return m_shownLines; }

    int answerWidth(std::u16string_view text) const override
    {
        const std::wstring line = wide(text);
        HDC dc = GetDC(m_answer);
        const HGDIOBJ old = SelectObject(dc, m_font);
        SIZE size{};
        GetTextExtentPoint32W(dc, line.c_str(), int(line.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(m_answer, dc);
        return int(size.cx);
    }

    int answerRoom() const override { return m_answerRoom; }

private:
    static std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

    HWND m_top;
    HWND m_question;
    HWND m_answer;
    HFONT m_font;
    int m_shownLines = 0;
    int m_answerRoom = 0;
};

}  // namespace

std::unique_ptr<TextMeasure> windowTextMeasure(std::string *missing)
{
    HWND top =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, TestWindow::QuestionBoxWidth + 100,
                        TestWindow::QuestionBoxHeight + 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    auto box = [&](DWORD style, int width, int height) {
        return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | ES_READONLY | style, 0, 0, width, height, top,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    };
    HWND question = top ? box(ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, TestWindow::QuestionBoxWidth,
                              TestWindow::QuestionBoxHeight)
                        : nullptr;
    HWND answer = top ? box(ES_AUTOHSCROLL, TestWindow::AnswerBoxWidth, AnswerBoxHeight) : nullptr;
    if (!question || !answer) {
        // Without a desktop to make windows on (a service, or Wine with no display).
        if (top)
            DestroyWindow(top);
        if (missing)
            *missing = BankText::tr("a window to lay them out in");
        return nullptr;
    }
    // A negative height asks for the character height, as the test window's font does.
    HFONT font =
        CreateFontW(-TestWindow::FontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, SerifFace);
    SendMessageW(question, WM_SETFONT, WPARAM(font), FALSE);
    SendMessageW(answer, WM_SETFONT, WPARAM(font), FALSE);
    return std::make_unique<Win32TextMeasure>(top, question, answer, font);
}
