#pragma once

// The application object on Win32: the hidden window that bears the title and
// the single task-bar entry, the activation rule kept from WM_ACTIVATE,
// modeless and modal showing, closing, the error box and the information box,
// and the message loop.

#include "Activation.h"
#include "Form.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class Shell final
{
public:
    explicit Shell(std::wstring title);
    ~Shell();
    static Shell *instance();

    const std::wstring &title() const { return m_title; }
    HWND applicationWindow() const { return m_appWindow; }

    // The first window added is the main window: closing it ends the program.
    void addWindow(Form *form, const std::string &name);
    void setActivationHandler(Form *form, std::function<void()> handler);

    // The keyboard focus entered one of the program's windows.
    void focusEntered(HWND window);
    // The window system offers the focus to `window` (WM_MOUSEACTIVATE with
    // `hitTest`); true refuses it (see m_boxClosedOver).
    bool refusesActivation(HWND window, UINT hitTest);
    void windowDestroyed(HWND window);

    void showModeless(Form *form);
    int showModal(Form *form);
    void closeWindow(Form *form);

    // Runs an action; an error that escapes it goes to the error box.
    void run(const std::function<void()> &action);
    void showErrorBox(const std::string &windows1251Message);
    void showInformation(const std::wstring &text);

    // The event loop, until the main window closes.
    void exec();

private:
    // Takes and dispatches one message; false once the quit request came.
    bool dispatchOne();
    // After a box: `window` active again, the focus back on `focus` if it is one of its controls.
    void restoreActivation(HWND window, HWND focus);
    // The hand-back after a box (m_boxClosedOver) begins and ends.
    void armBoxHandBack(HWND beneath);
    void endBoxHandBack();
    // A box's owner: the program's active window, to which the focus returns.
    HWND boxOwner() const;
    // Disables the program's windows but `except` for a modal showing; the
    // returned ones are enabled again by enableAgain().
    std::vector<HWND> disableWindows(HWND except);
    static void enableAgain(const std::vector<HWND> &windows);
    static LRESULT CALLBACK appWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::wstring m_title;
    HWND m_appWindow = nullptr;
    Form *m_mainWindow = nullptr;
    std::map<HWND, Form *> m_forms;
    std::map<HWND, std::string> m_names;  // "Form1", "Form2"
    std::map<HWND, std::function<void()>> m_activation;
    std::map<HWND, int> m_modalResult;  // windows being shown modally
    ActivationBookkeeping m_bookkeeping;
    HWND m_lastActiveForm = nullptr;
    // The window a box has just closed over. The box hands the activation
    // back to it, but the window manager, which under Wine may never have
    // given that window the X focus, may hand the focus on to another window
    // of the program as the box goes. Those offers are refused, so the window
    // beneath stays active without a new activation. The hand-back ends when
    // the focus is offered to the window beneath, at the user's first key or
    // click in the program, or a second after the box closed.
    HWND m_boxClosedOver = nullptr;
    bool m_quit = false;
};
