#pragma once

// The question editor's window: the bank's 34 questions in a list, the
// chosen one's five entries, what the bank's rules say of them after each
// keystroke, and the question as the test window will show it. What is
// edited and every rule is the bank library's BankDocument; the window
// shows it and hands it the teacher's keystrokes.

#include "BankDocument.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QuestionPreview;

namespace Ui {
class EditorWindow;
}

class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit EditorWindow(QWidget *parent = nullptr);
    ~EditorWindow() override;

    // Opens a bank, a source text or a file of another quiz system; false,
    // after saying why, when it is refused (the bank shown stays).
    bool openFile(const QString &path);
    // The lab's bank, from the working folder /etc/tester.conf names; when
    // there is none to open, asks for a file.
    void openLabBank(const QString &configPath);

    const BankDocument &document() const { return m_document; }
    int currentQuestion() const { return m_question; }
    QString filePath() const { return m_path; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::EditorWindow> ui;
    std::unique_ptr<TextMeasure> m_measure;
    BankDocument m_document;
    std::unique_ptr<QuestionPreview> m_preview;  // made when first shown
    std::array<QPlainTextEdit *, BankDocument::Fields> m_fields{};
    QString m_path;         // the file opened; empty for none
    bool m_isBank = false;  // the file is a bank, which Save replaces
    int m_question = 0;
    bool m_showing = false;    // the fields are being filled, not edited
    bool m_breakSaid = false;  // that a line break became a blank has been said
    QString m_findText;
    BankDocument::Position m_found{};

    void chooseQuestion(int question);
    void showQuestion();
    void showListItem(int question);
    void showList();
    void showState();  // the budget, the problems, the preview, the title, the actions
    void showFieldMarks();
    void fieldEdited(int field);
    void goTo(const BankDocument::Position &at);

    bool unsaved() const;
    bool maySetAside();  // asks about unsaved changes: false to stay
    void openDialog();
    bool save();
    bool saveAs();
    bool sayWhyNotSaved();  // true, having said why, when the bank cannot be saved
    bool writeBank(const QString &path);
    // Aiken, GIFT or Moodle XML; nothing: the text tester-bank builds from.
    void exportAs(std::optional<QuizFormat> format);
    // An import, offering to replace the symbols the bank cannot hold.
    bool openImported(const ImportSource &source, const std::string &name, std::optional<BankDocument::Choice> &choice,
                      std::string &error);
    void find();
    void findNext();
    void findFrom(const BankDocument::Position &from);
    void moveQuestion(int by);
    void undoOrRedo(bool undo);
    void sayRefused(const QString &what, const QString &why);
};
