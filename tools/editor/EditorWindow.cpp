/*
 * Connects the form's widgets to one BankDocument and redraws them from it after each change. An
 * edit goes from a field through fieldEdited into the document, and showState then derives the
 * budget, problems, preview, title and enabled actions from the document again. The list, the
 * fields and m_question must agree, so changes of question go through chooseQuestion. Filling a
 * field raises the same signal as typing does, and m_showing tells the two apart. Opening, saving
 * and exporting report failures in a message box and change the path and the saved state only on
 * success.
 */
#include "EditorWindow.h"

#include "BankFiles.h"
#include "ChooseQuestions.h"
#include "LabFolder.h"
#include "QuestionPreview.h"
#include "QuizFormats.h"
#include "ToolFiles.h"
#include "WorkingFolder.h"
#include "ui_EditorWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>

namespace {

QString qString(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// "Занято 7 912 из 8 600 байт", with the group separator of the language.
QString budgetText(int used, int budget)
{
    // A default QLocale supplies the digits' grouping. With 7912 used of 8600 the second part says
    // 688 left; with 8610 used it says 10 too many, so the number shown is never negative.
    const QLocale locale;
    const QString base = EditorWindow::tr("Used %1 of %2 bytes").arg(locale.toString(used), locale.toString(budget));
    if (used <= budget)
        return base + EditorWindow::tr(", %1 left").arg(locale.toString(budget - used));
    return base + EditorWindow::tr(", %1 too many").arg(locale.toString(used - budget));
}

// The start of a question for the list: its first words, on one line.
QString listText(int question, const QString &text, bool problems)
{
    // Line breaks and runs of blanks become single blanks before the length is measured. A text of
    // 61 characters is cut to 59 and the ellipsis makes 60.
    QString start = text.simplified();
    constexpr int Shown = 60;
    if (start.size() > Shown)
        start = start.left(Shown - 1) + QChar(0x2026);
    return (problems ? QStringLiteral("⚠ ") : QString()) + QString::number(question + 1) + QStringLiteral(". ") + start;
}

}  // namespace

// The document is given a plain pointer to the text measure, so m_measure has to be declared
// before m_document: it is then built first and destroyed last.
EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::EditorWindow>())
    , m_measure(windowTextMeasure())
    , m_document(m_measure.get())
{
    ui->setupUi(this);
    // The order is the document's field numbering, 0 for the question, 1 for the right answer and
    // 2 to 4 for the others. Every use of m_fields by index depends on it.
    m_fields = {ui->questionEdit, ui->rightEdit, ui->other1Edit, ui->other2Edit, ui->other3Edit};

    ui->actionUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    ui->actionRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (int f = 0; f < BankDocument::Fields; ++f) {
        QPlainTextEdit *field = m_fields[std::size_t(f)];
        // The bank's own undo covers every field; a field's would undo behind its back.
        field->setUndoRedoEnabled(false);
        // The filter lets the window see the undo and redo keys before the field does; see
        // eventFilter.
        field->installEventFilter(this);
        connect(field, &QPlainTextEdit::textChanged, this, [this, f] { fieldEdited(f); });
    }

    // The rows are made empty here because showListItem only sets the text of a row that exists.
    for (int q = 0; q < BankDocument::Questions; ++q)
        ui->questionList->addItem(QString());
    // Row -1 means no current row. The comparison with m_question stops the loop: chooseQuestion
    // sets m_question before it moves the row, so the signal it causes ends here.
    connect(ui->questionList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_question)
            chooseQuestion(row);
    });
    // The box of the right answer affects only the preview and is not part of the document, so
    // nothing is stored.
    connect(ui->rightBoxSpin, &QSpinBox::valueChanged, this, [this] { showState(); });

    connect(ui->actionOpen, &QAction::triggered, this, &EditorWindow::openDialog);
    connect(ui->actionSave, &QAction::triggered, this, &EditorWindow::save);
    connect(ui->saveButton, &QPushButton::clicked, this, &EditorWindow::save);
    connect(ui->actionSaveAs, &QAction::triggered, this, &EditorWindow::saveAs);
    connect(ui->actionExportAiken, &QAction::triggered, this, [this] { exportAs(QuizFormat::Aiken); });
    connect(ui->actionExportGift, &QAction::triggered, this, [this] { exportAs(QuizFormat::Gift); });
    connect(ui->actionExportMoodle, &QAction::triggered, this, [this] { exportAs(QuizFormat::MoodleXml); });
    connect(ui->actionExportSource, &QAction::triggered, this, [this] { exportAs(std::nullopt); });
    connect(ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionUndo, &QAction::triggered, this, [this] { undoOrRedo(true); });
    connect(ui->actionRedo, &QAction::triggered, this, [this] { undoOrRedo(false); });
    connect(ui->actionFind, &QAction::triggered, this, &EditorWindow::find);
    connect(ui->actionFindNext, &QAction::triggered, this, &EditorWindow::findNext);
    connect(ui->actionMoveUp, &QAction::triggered, this, [this] { moveQuestion(-1); });
    connect(ui->actionMoveDown, &QAction::triggered, this, [this] { moveQuestion(+1); });
    connect(ui->upButton, &QPushButton::clicked, this, [this] { moveQuestion(-1); });
    connect(ui->downButton, &QPushButton::clicked, this, [this] { moveQuestion(+1); });

    showList();
    // m_question is already 0, so the row's signal is ignored and showQuestion has to be called
    // directly.
    ui->questionList->setCurrentRow(0);
    showQuestion();
    ui->questionList->setFocus();
}

// Defined here, where Ui::EditorWindow and QuestionPreview are complete types; the header only
// declares them, and unique_ptr needs the whole type to delete its object.
EditorWindow::~EditorWindow() = default;

// ---- Showing the bank

void EditorWindow::showListItem(int question)
{
    // The text comes from the document, not from the field, so a row can be refreshed for a
    // question that is not shown. Field 0 is the question itself.
    QListWidgetItem *item = ui->questionList->item(question);
    item->setText(listText(question, qString(m_document.text(question, 0)), m_document.hasProblems(question)));
}

void EditorWindow::showList()
{
    for (int q = 0; q < BankDocument::Questions; ++q)
        showListItem(q);
}

// The one way to change the question shown. The edit is sealed while m_question still names the
// old question, and m_question is set before the row moves so that the list's signal does not call
// back in. It refills the fields even when the question is the same, which undo and moving rely
// on.
void EditorWindow::chooseQuestion(int question)
{
    m_document.sealEdit();
    m_question = question;
    if (ui->questionList->currentRow() != question)
        ui->questionList->setCurrentRow(question);
    showQuestion();
}

void EditorWindow::showQuestion()
{
    // setPlainText emits textChanged at once, and without this flag fieldEdited would take the
    // filling for typing and write it back to the document. It is lowered before showState, which
    // leaves the texts alone.
    m_showing = true;
    for (int f = 0; f < BankDocument::Fields; ++f) {
        QPlainTextEdit *field = m_fields[std::size_t(f)];
        const QString text = qString(m_document.text(m_question, f));
        // A field that already holds the text is left alone, since setPlainText would send its
        // cursor back to the start.
        if (field->toPlainText() != text)
            field->setPlainText(text);
    }
    m_showing = false;
    showState();
}

void EditorWindow::showFieldMarks()
{
    // Starts with an empty list for each field, so that setting them all at the end also removes
    // the marks of problems since mended.
    std::array<QList<QTextEdit::ExtraSelection>, BankDocument::Fields> marks;
    for (const BankDocument::Problem &problem : m_document.problems(m_question)) {
        // A negative index means the problem has no single character to mark; it still appears in
        // the problem list.
        if (problem.index < 0)
            continue;
        QPlainTextEdit *field = m_fields[std::size_t(problem.field)];
        // The character's place in UTF-16, which the field counts in.
        const std::u32string &points = m_document.characters(m_question, problem.field);
        // Characters above 0xFFFF take two UTF-16 units. For an index of 2 in a text whose second
        // character is such a one, the sum is 1 + 2, so the mark starts at position 3.
        int at = 0;
        for (std::ptrdiff_t i = 0; i < problem.index && std::size_t(i) < points.size(); ++i)
            at += points[std::size_t(i)] > 0xFFFF ? 2 : 1;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(field->document());
        mark.cursor.setPosition(at);
        // Moving the cursor's end while the anchor stays selects exactly one character, two units
        // wide where it needs a surrogate pair.
        mark.cursor.setPosition(at + (points[std::size_t(problem.index)] > 0xFFFF ? 2 : 1), QTextCursor::KeepAnchor);
        mark.format.setBackground(QColor(255, 205, 205));
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(Qt::red);
        marks[std::size_t(problem.field)].append(mark);
    }
    for (int f = 0; f < BankDocument::Fields; ++f)
        m_fields[std::size_t(f)]->setExtraSelections(marks[std::size_t(f)]);
}

// Recomputes everything derived from the document and the current question. It runs after each
// keystroke, and must also be called after any change that leaves the texts alone, such as a save,
// or the title and actions go stale.
void EditorWindow::showState()
{
    const int used = m_document.usedBytes();
    ui->budgetLabel->setText(budgetText(used, BankDocument::byteBudget()));
    // A screen reader hears the figures with the label's name.
    ui->budgetLabel->setAccessibleDescription(ui->budgetLabel->text());
    ui->budgetLabel->setStyleSheet(used > BankDocument::byteBudget() ? QStringLiteral("color: #b00000;") : QString());

    ui->problemList->clear();
    if (const auto budget = m_document.budgetProblem())
        ui->problemList->addItem(tr("The bank: %1").arg(qString(*budget)));
    // Faults found in the file are shown for the questions they name; a fault that names none is
    // shown with every question.
    for (const BankDocument::FileFault &fault : m_document.faults()) {
        if (std::find(fault.questions.begin(), fault.questions.end(), m_question) != fault.questions.end()
            || fault.questions.empty())
            ui->problemList->addItem(tr("The file: %1").arg(qString(fault.message)));
    }
    const QString fieldNames[BankDocument::Fields] = {tr("Question"), tr("Right answer"), tr("Other answer 1"),
                                                      tr("Other answer 2"), tr("Other answer 3")};
    for (const BankDocument::Problem &problem : m_document.problems(m_question))
        ui->problemList->addItem(fieldNames[problem.field] + QStringLiteral(": ") + qString(problem.message));
    // Tested last, so the line appears only when the budget, the file and the question's own
    // entries all added nothing.
    if (ui->problemList->count() == 0)
        ui->problemList->addItem(tr("No problems"));
    showFieldMarks();

    // Made on first use and then kept, so the hidden test window behind it is built only once.
    if (!m_preview)
        m_preview = std::make_unique<QuestionPreview>();
    std::array<std::string, LinesPerQuestion> entries;
    // The preview draws the program's own window, which takes Windows-1251 bytes, so the
    // document's converted text is used here rather than the UTF-8 of the fields.
    for (int f = 0; f < BankDocument::Fields; ++f)
        entries[std::size_t(f)] = m_document.windowsText(m_question, f);
    // Questions count from 0 here and tasks from 1, so question 0 is drawn as task 1.
    ui->previewImage->setPixmap(
        m_preview->picture(entries, m_question + 1, ui->rightBoxSpin->value(), ui->previewImage->size()));

    ui->actionUndo->setEnabled(m_document.canUndo());
    ui->actionRedo->setEnabled(m_document.canRedo());
    ui->actionMoveUp->setEnabled(m_question > 0);
    ui->upButton->setEnabled(m_question > 0);
    ui->actionMoveDown->setEnabled(m_question + 1 < BankDocument::Questions);
    ui->downButton->setEnabled(m_question + 1 < BankDocument::Questions);
    const QString name = m_path.isEmpty() ? tr("untitled") : QFileInfo(m_path).fileName();
    // Qt replaces "[*]" in a title with the modified mark when setWindowModified is given true and
    // with nothing otherwise.
    setWindowTitle(name + QStringLiteral("[*] — ") + tr("Question editor"));
    setWindowModified(unsaved());
}

// ---- Editing

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Undo and redo are the bank's, whichever field has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Y is tested by itself because the platform's standard redo keys need not include
        // it, while the constructor gives it to the redo action.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
            // A text field would accept this event and so claim the key for itself. Returning true
            // keeps it from the field, and leaving it not accepted lets Qt go on to the window's
            // undo or redo action.
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The path of a keystroke: the field's text goes whole into the document, then the list row and
// the derived state are redrawn. The field is written back only when the document changed the text
// it was given.
void EditorWindow::fieldEdited(int field)
{
    if (m_showing)
        return;
    QPlainTextEdit *edit = m_fields[std::size_t(field)];
    const bool broken = m_document.setText(m_question, field, utf8(edit->toPlainText()));
    if (broken) {
        // One line per entry: the blank the model put for the break, with the cursor kept.
        const int at = edit->textCursor().position();
        // Writing the corrected text back must not count as another edit, so the flag covers it as
        // it does in showQuestion.
        m_showing = true;
        edit->setPlainText(qString(m_document.text(m_question, field)));
        QTextCursor cursor = edit->textCursor();
        // setPosition refuses a place past the end, so the old position is limited to the length
        // of the text now in the field.
        cursor.setPosition(std::min(at, int(edit->toPlainText().size())));
        edit->setTextCursor(cursor);
        m_showing = false;
        // Said once for each file opened, since openFile clears the flag.
        if (!m_breakSaid) {
            m_breakSaid = true;
            statusBar()->showMessage(tr("Each entry is one line: a line break became a blank."), 8000);
        }
    }
    showListItem(m_question);
    showState();
}

// Only brings up the question and focuses the field; the index is left to the caller, and findFrom
// selects the match itself.
void EditorWindow::goTo(const BankDocument::Position &at)
{
    chooseQuestion(at.question);
    m_fields[std::size_t(at.field)]->setFocus();
}

void EditorWindow::undoOrRedo(bool undo)
{
    // Nothing comes back when there is no step to take. Otherwise the position names the question
    // the step touched, which is then shown even if another one was on screen.
    const auto at = undo ? m_document.undo() : m_document.redo();
    if (!at)
        return;
    // All rows are redrawn because a step may undo a move, which changes more than one of them.
    showList();
    m_question = -1;
    chooseQuestion(at->question);
}

void EditorWindow::moveQuestion(int by)
{
    const int to = m_question + by;
    // Moving question 0 up gives -1 and is ignored, as is moving the last one down.
    if (to < 0 || to >= BankDocument::Questions)
        return;
    // Noted before the refresh and given the focus again after it, so that repeated moves by
    // keyboard can go on from the same widget.
    QWidget *focus = focusWidget();
    m_document.moveQuestion(m_question, to);
    showList();
    m_question = -1;
    chooseQuestion(to);
    if (focus)
        focus->setFocus();
}

void EditorWindow::find()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("Find"), tr("Find in all questions and answers:"),
                                               QLineEdit::Normal, m_findText, &ok);
    // A cancelled or empty search leaves the previous search text as it was, for findNext to use.
    if (!ok || text.isEmpty())
        return;
    m_findText = text;
    // The search starts at the first character of the current question's text, not at the cursor.
    findFrom({m_question, 0, 0});
}

void EditorWindow::findNext()
{
    if (m_findText.isEmpty()) {
        find();
        return;
    }
    BankDocument::Position from = m_found;
    // Goes on one character after the start of the last match rather than after its end, so
    // overlapping matches are not skipped: "aa" in "aaa" can match at 0 and then at 1.
    from.index += 1;
    findFrom(from);
}

// The next place of the text found, chosen in its field; or a word that there is none.
void EditorWindow::findFrom(const BankDocument::Position &from)
{
    // The text is searched as whole characters, the form in which the document counts its indexes.
    const auto at = m_document.find(m_findText.toStdU32String(), from);
    if (!at) {
        statusBar()->showMessage(tr("Not found: %1").arg(m_findText), 8000);
        return;
    }
    m_found = *at;
    // Comes before the selection below, because it fills the fields with the matching question's
    // text and the cursor is placed in that text.
    goTo(*at);
    // The field counts UTF-16 units, the bank characters.
    const std::u32string &points = m_document.characters(at->question, at->field);
    // Converting the characters before the match to a QString and taking its size gives the
    // match's start in UTF-16 units.
    const int start = int(QString::fromStdU32String(points.substr(0, at->index)).size());
    QPlainTextEdit *field = m_fields[std::size_t(at->field)];
    QTextCursor cursor(field->document());
    cursor.setPosition(start);
    cursor.setPosition(start + int(m_findText.size()), QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
}

// ---- Files

void EditorWindow::sayRefused(const QString &what, const QString &why)
{
    QMessageBox box(QMessageBox::Warning, tr("Question editor"), what, QMessageBox::Ok, this);
    box.setInformativeText(why);
    box.exec();
}

// A file read from a source text or another quiz system counts as unsaved even before the first
// edit, so closing the window asks about it. With no file open, only edits count.
bool EditorWindow::unsaved() const
{
    // What was read from another kind of file is no bank until saved as one.
    return m_document.modified() || (!m_path.isEmpty() && !m_isBank);
}

// Called before anything that would lose the questions. Choosing to save returns save()'s own
// result, so a save that fails or is cancelled also means staying.
bool EditorWindow::maySetAside()
{
    if (!unsaved())
        return true;
    QMessageBox box(QMessageBox::Question, tr("Question editor"), tr("The questions have changes that are not saved."),
                    QMessageBox::NoButton, this);
    QPushButton *saveButton = box.addButton(tr("Save"), QMessageBox::AcceptRole);
    QPushButton *dropButton = box.addButton(tr("Do not save"), QMessageBox::DestructiveRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(saveButton);
    box.exec();
    if (box.clickedButton() == saveButton)
        return save();
    // Cancel, or closing the box with Escape, leaves another button clicked and gives false.
    return box.clickedButton() == dropButton;
}

// Does not ask about unsaved changes; a caller that may replace edited questions calls maySetAside
// first, as openDialog does. The path, the kind of file and the list change only after the file
// has been accepted.
bool EditorWindow::openFile(const QString &path)
{
    std::string error;
    const std::optional<ImportSource> source = ImportSource::open(utf8(path), error);
    if (!source) {
        sayRefused(tr("The file cannot be opened."), qString(error));
        return false;
    }
    const std::string name = utf8(QFileInfo(path).fileName());
    BankDocument::Reading reading = BankDocument::readingOf(*source, name);
    bool opened = false;
    std::optional<BankDocument::Choice> choice;
    switch (reading.kind) {
    case BankDocument::Reading::TooLarge:
        // A shift by 20 turns bytes into MiB: 16777216 would be shown as 16. The case then falls
        // into the one below, which shows the message.
        reading.error = utf8(tr("The file is larger than %1 MiB.").arg(TextFileLimit >> 20));
        [[fallthrough]];
    case BankDocument::Reading::Failed:
        sayRefused(tr("The file cannot be opened."), qString(reading.error));
        return false;
    case BankDocument::Reading::Bank:
        opened = m_document.openBank(reading.bytes, name, error);
        break;
    case BankDocument::Reading::Source:
        opened = m_document.openSource(reading.bytes, name, error);
        break;
    case BankDocument::Reading::Import:
        // Where the reading holds the whole content, the import works from those bytes; otherwise
        // it goes on with the source opened above.
        opened = reading.whole ? openImported(ImportSource(reading.bytes), name, choice, error)
                               : openImported(*source, name, choice, error);
        break;
    }
    const bool bank = reading.kind == BankDocument::Reading::Bank;
    // A choice is filled in when the file holds more questions than the bank. The teacher's
    // selection then becomes the document's questions, and cancelling returns before the path is
    // changed.
    if (opened && choice) {
        const std::optional<std::vector<ImportedQuestion>> chosen = chooseQuestions(*choice, this);
        if (!chosen)
            return false;
        m_document.takeQuestions(*chosen, choice->summary);
    }
    if (!opened) {
        sayRefused(tr("%1 cannot be opened.").arg(QFileInfo(path).fileName()), qString(error));
        return false;
    }
    m_path = path;
    // Decides whether Save may write to this path; for any other kind of file it leads to saveAs.
    m_isBank = bank;
    m_breakSaid = false;
    showList();
    m_question = -1;
    chooseQuestion(0);
    ui->questionList->setFocus();
    QStringList notes;
    for (const std::string &note : m_document.notes())
        notes << qString(note);
    // Faults take precedence over notes, and of several notes only the last is shown. These
    // messages have no time limit and stay until another replaces them.
    if (!m_document.faults().empty())
        statusBar()->showMessage(tr("The file has problems: see the marked questions."));
    else if (!notes.isEmpty())
        statusBar()->showMessage(notes.last());
    else
        statusBar()->clearMessage();
    // The next open dialog starts in this folder, as does the save dialog while no file is open.
    QSettings().setValue(QStringLiteral("folder"), QFileInfo(path).absolutePath());
    return true;
}

bool EditorWindow::openImported(const ImportSource &source, const std::string &name,
                                std::optional<BankDocument::Choice> &choice, std::string &error)
{
    bool opened = m_document.openImport(source, name, choice, error);
    // Asked after the first attempt whether it succeeded or not. Zero means replacement would help
    // no question, so the first result stands.
    const int more = m_document.substitutable();
    if (more == 0)
        return opened;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Question editor"),
        tr("Questions of the file that hold symbols the test cannot show, such as ≤, ×, ² or →: %1. Replace the "
           "symbols by plain spellings (<=, x, ^2, ->)? Each replacement is listed in the notes.")
            .arg(more),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        // The second attempt reads the file again with replacement on; the choice from the first
        // must not outlast it, or openFile would offer the wrong questions. Answering No keeps the
        // first result along with its error.
        choice.reset();
        opened = m_document.openImport(source, name, choice, error, true);
    }
    return opened;
}

void EditorWindow::openLabBank(const QString &configPath)
{
    const LabConfig config = readLabConfig(configPath, QString::fromLatin1(DefaultLabFolder));
    const QString bank = QDir(config.folder).filePath(QString::fromLatin1(QuestionFileName));
    // A bank that exists but is refused also leads to the dialog, after openFile has said why.
    if (QFileInfo::exists(bank) && openFile(bank))
        return;
    openDialog();
}

void EditorWindow::openDialog()
{
    // Asked before a file is picked, so openFile can replace the questions without asking again.
    if (!maySetAside())
        return;
    const QString folder = QSettings().value(QStringLiteral("folder"), QDir::homePath()).toString();
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open questions"), folder,
        tr("Question banks and question files (*.bmp *.txt *.gift *.aiken *.xml *.docx *.odt *.xlsx *.ods *.csv);;"
           "All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}

// True means the save must stop. The reasons are gathered into one box, the budget first and then
// the question numbers counted from 1, and the first blocking question is brought up for mending.
bool EditorWindow::sayWhyNotSaved()
{
    if (m_document.canSave())
        return false;
    QStringList lines;
    if (const auto budget = m_document.budgetProblem())
        lines << qString(*budget);
    QStringList numbers;
    for (const int q : m_document.questionsBlockingSave())
        numbers << QString::number(q + 1);
    if (!numbers.isEmpty())
        lines << tr("Questions to mend: %1.").arg(numbers.join(QStringLiteral(", ")));
    sayRefused(tr("The program could not read these questions as they are written, so they are not saved."),
               lines.join(QLatin1Char('\n')));
    if (!m_document.questionsBlockingSave().empty())
        chooseQuestion(m_document.questionsBlockingSave().front());
    return true;
}

// The order protects the file on disk: the rules are checked, the old content is copied aside, the
// new bank is written, and only then does the window count the questions as saved.
bool EditorWindow::writeBank(const QString &path)
{
    if (sayWhyNotSaved())
        return false;
    const std::string target = utf8(path);
    std::string error;
    // The bank replaced keeps its last state beside it.
    if (ToolFiles::exists(target)) {
        std::string old;
        if (BankFiles::read(target, old, error)) {
            // The name is appended whole, so "rainbow.bmp" is kept as "rainbow.bmp.bak", and each
            // save replaces the copy made by the one before.
            const std::string backup = target + ".bak";
            const BankFiles::Replaced kept = BankFiles::replace(backup, old, error);
            // If the copy cannot be written the save stops here, with the bank itself not yet
            // touched.
            if (kept != BankFiles::Replaced::Done) {
                sayRefused(tr("The questions are not saved; your changes are kept here."),
                           qString(BankFiles::replaceFailure(target, kept, error)));
                return false;
            }
        }
    }
    const BankFiles::Replaced result = BankFiles::replace(target, m_document.bankFile(), error);
    if (result != BankFiles::Replaced::Done) {
        sayRefused(tr("The questions are not saved; your changes are kept here."),
                   qString(BankFiles::replaceFailure(target, result, error)));
        return false;
    }
    // From here on undo and the title measure changes against this state, and m_isBank lets the
    // next Save write here without asking.
    m_document.markSaved();
    m_path = path;
    m_isBank = true;
    statusBar()->showMessage(tr("Saved: %1").arg(QDir::toNativeSeparators(path)), 8000);
    showState();
    return true;
}

bool EditorWindow::save()
{
    // Refused before a file is asked for.
    if (sayWhyNotSaved())
        return false;
    // The path of an imported file or a source text must not be overwritten with a bank, so those
    // go to the dialog as an untitled document does.
    if (m_path.isEmpty() || !m_isBank)
        return saveAs();
    return writeBank(m_path);
}

bool EditorWindow::saveAs()
{
    // Checked here too, because the Save As action calls this directly and not through save().
    if (sayWhyNotSaved())
        return false;
    const QString folder = m_path.isEmpty() ? QSettings().value(QStringLiteral("folder"), QDir::homePath()).toString()
                                            : QFileInfo(m_path).absolutePath();
    QString path = QFileDialog::getSaveFileName(this, tr("Save the bank"),
                                                QDir(folder).filePath(QString::fromLatin1(QuestionFileName)),
                                                tr("Question banks (*.bmp)"));
    if (path.isEmpty())
        return false;
    // The test ignores case: "week1" becomes "week1.bmp", while "week1.BMP" stays as it is.
    if (!path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        path += QLatin1String(".bmp");
    return writeBank(path);
}

void EditorWindow::exportAs(std::optional<QuizFormat> format)
{
    // completeBaseName drops only the last suffix, so "week.1.bmp" gives "week.1".
    const QString base = m_path.isEmpty() ? QStringLiteral("questions") : QFileInfo(m_path).completeBaseName();
    // An empty optional equals none of the formats and so falls through to ".txt", the bank tool's
    // source text.
    const QString suffix = format == QuizFormat::Aiken ? QStringLiteral(".aiken.txt")
        : format == QuizFormat::Gift                   ? QStringLiteral(".gift.txt")
        : format == QuizFormat::MoodleXml              ? QStringLiteral(".moodle.xml")
                                                       : QStringLiteral(".txt");
    const QString folder = m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).absolutePath();
    const QString filter = format == QuizFormat::MoodleXml ? tr("Moodle XML (*.xml);;All files (*)")
                                                           : tr("Text files (*.txt);;All files (*)");
    const QString path = QFileDialog::getSaveFileName(this, tr("Export"), QDir(folder).filePath(base + suffix), filter);
    if (path.isEmpty())
        return;
    const std::string text = format ? m_document.exportText(*format) : m_document.sourceText();
    std::string error;
    // An export leaves the path and the modified state alone: changes exported but not saved as a
    // bank still count as unsaved.
    const BankFiles::Replaced result = BankFiles::replace(utf8(path), text, error);
    if (result != BankFiles::Replaced::Done) {
        sayRefused(tr("The questions are not exported."),
                   qString(BankFiles::replaceFailure(utf8(path), result, error)));
        return;
    }
    statusBar()->showMessage(tr("Exported: %1").arg(QDir::toNativeSeparators(path)), 8000);
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the teacher cancels or the save does not
    // succeed.
    if (maySetAside())
        event->accept();
    else
        event->ignore();
}
