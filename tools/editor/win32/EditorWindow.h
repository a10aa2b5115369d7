#pragma once

// The question editor's window on Windows, in the Win32 API: the bank's 34
// questions in a list, the chosen one's five entries, what the bank's rules
// say of them after each keystroke, and the question as the test window
// will show it. What is edited and every rule is the bank library's
// BankDocument, as in the Qt editor (tools/editor), whose texts, keys and
// tab order it keeps; the window shows the model and hands it keystrokes.

#include "BankDocument.h"
#include "ToolText.h"

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QuestionPreview;

class EditorWindow
{
public:
    EditorWindow();
    ~EditorWindow();
    EditorWindow(const EditorWindow &) = delete;
    EditorWindow &operator=(const EditorWindow &) = delete;

    // The editor's texts in the tools' language, from the Qt editor's
    // catalogue (translations/tester-editor_ru.ts).
    static Message tr(const char *source);

    HWND handle() const { return m_hwnd; }
    void show(int showCommand);
    // Opens a bank, a source text or a file of another quiz system; false,
    // after saying why, when it is refused (the bank shown stays).
    bool openFile(const std::wstring &given);
    // The lab's bank, rainbow.bmp in the working folder; when there is none
    // to open, asks for a file.
    void openLabBank();
    // The message loop, until the window is closed.
    int exec();

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id, int code);

    void createControls();
    void layOut();
    int px(int pixelsAt96) const { return MulDiv(pixelsAt96, m_dpi, 96); }
    HWND item(int id) const { return GetDlgItem(m_hwnd, id); }
    void setStatus(const std::wstring &text, bool forAWhile = true);

    void chooseQuestion(int question);
    void showQuestion();
    void showListItem(int question);
    void showList();
    void showState();  // the budget, the problems, the preview, the title, the menu
    void fieldEdited(int field);
    void goTo(const BankDocument::Position &at, std::size_t length = 0);
    void goToProblem();
    int rightBox() const;

    bool unsaved() const;
    bool maySetAside();  // asks about unsaved changes: false to stay
    void openDialog();
    bool openImported(const ImportSource &source, const std::string &name, std::optional<BankDocument::Choice> &choice,
                      std::string &error);
    bool save();
    bool saveAs();
    bool sayWhyNotSaved();  // true, having said why, when the bank cannot be saved
    bool writeBank(const std::wstring &path);
    // Aiken, GIFT or Moodle XML; nothing: the text tester-bank builds from.
    void exportAs(std::optional<QuizFormat> format);
    void find();
    void findNext();
    void findFrom(const BankDocument::Position &from);
    void moveQuestion(int by);
    void undoOrRedo(bool undo);
    void sayRefused(const std::wstring &what, const std::wstring &why);

    HWND m_hwnd = nullptr;
    HWND m_status = nullptr;
    HWND m_findDialog = nullptr;
    HACCEL m_keys = nullptr;
    HMENU m_menu = nullptr;
    HFONT m_font = nullptr;
    int m_dpi = 96;
    std::unique_ptr<TextMeasure> m_measure;
    BankDocument m_document;
    std::unique_ptr<QuestionPreview> m_preview;
    std::wstring m_path;    // the file opened; empty for none
    bool m_isBank = false;  // the file is a bank, which Save replaces
    int m_question = 0;
    bool m_showing = false;    // the fields are being filled, not edited
    bool m_breakSaid = false;  // that a line break became a blank has been said
    bool m_overBudget = false;
    std::wstring m_findText;
    std::array<wchar_t, 256> m_findBuffer{};
    BankDocument::Position m_found{};
    std::vector<std::optional<BankDocument::Problem>> m_problemRows;  // the problem list's, row by row
};
