#pragma once

// A top-level window of the program: it owns its HWND, builds its controls
// from a table, paints their colours, and hands activation, closing and
// button clicks to the shell and to its own handlers.

#include "Controls.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Form;

// What a window needs of the program around it: the owner of its task-bar
// entry, and where activation, closing, destruction and button actions go.
// The shell fills them in (Form::setShellLinks); a window knows it only by these.
struct ShellLinks
{
    HWND owner = nullptr;
    std::function<void(HWND)> activated;
    std::function<void(Form *)> closeAsked;
    std::function<void(HWND)> destroyed;
    // Runs an action; an error that escapes it is shown.
    std::function<void(const std::function<void()> &)> runAction;
    // The window system offers the focus to a window (WM_MOUSEACTIVATE with
    // this hit-test code); true refuses it.
    std::function<bool(HWND, UINT)> activationRefused;
};

class Form
{
public:
    static void setShellLinks(ShellLinks links);

    Form(const wchar_t *caption, RECT outer, const ControlSpec *controls, int count);
    virtual ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    HWND handle() const { return m_hwnd; }
    HWND control(const std::wstring &name) const;

    std::wstring text(const std::wstring &name) const;
    void setText(const std::wstring &name, const std::wstring &text);
    void setVisible(const std::wstring &name, bool visible);
    void setBackground(const std::wstring &name, COLORREF colour);
    bool isChecked(const std::wstring &name) const;
    void check(const std::wstring &name);
    // The name a screen reader says for a control (Narrator, NVDA): controls
    // without a caption have none of their own.
    void setAccessibleName(const std::wstring &name, const std::wstring &spoken);
    // What a screen reader says after the name, such as a box's whole text.
    void setAccessibleDescription(const std::wstring &name, const std::wstring &spoken);
    // The text that shows when the mouse rests on a control; empty shows none.
    void setToolTip(const std::wstring &name, const std::wstring &tip);
    // A memo shows its vertical scroll bar only while its text does not fit.
    void setMemoText(const std::wstring &name, const std::wstring &text);

    // The action of a button's click; the shell runs it and shows its errors.
    void onClick(const std::wstring &name, std::function<void()> action);

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Scroll bars when the window is smaller than its controls; the controls
    // keep their places and scroll with the bars.
    void enableAutoScroll();

protected:
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void createControl(const ControlSpec &spec, int id);
    // A length of the layout (pixels at 96 dpi) at the window's resolution.
    int px(int pixelsAt96) const;
    void changeDpi(int dpi, const RECT &outer);
    void updateScrollBars();
    void scroll(int bar, WPARAM request);
    HFONT font(const FontSpec &spec);
    HBRUSH brush(COLORREF colour);

    HWND m_hwnd = nullptr;
    int m_dpi = 96;
    const ControlSpec *m_controls = nullptr;  // the layout, a table of the unit's
    int m_count = 0;
    HWND m_toolTips = nullptr;            // made at the first tip
    std::map<HWND, std::wstring> m_tips;  // the tool tip control keeps a pointer to its text
    HWND m_lastFocus = nullptr;           // the control the focus goes back to
    bool m_autoScroll = false;
    SIZE m_extent{};     // right and bottom edge of the controls
    POINT m_scrolled{};  // how far the controls are scrolled
    std::map<std::wstring, HWND> m_byName;
    std::map<int, std::function<void()>> m_clicks;
    std::map<HWND, COLORREF> m_backgrounds;
    std::map<std::wstring, HFONT> m_fonts;
    std::map<COLORREF, HBRUSH> m_brushes;
};
