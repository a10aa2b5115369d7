#pragma once

// The bank as a teacher edits it: 34 questions of five entries each, held as
// the teacher's characters, with every rule the bank tool has kept up to
// date after each change: each entry's problems (a character with no
// Windows-1251 byte, a line break or control character, an empty or blank
// entry), whether it shows whole in the test window (BoxFit), and the bytes
// the bank takes of its 8,600. A change recomputes the one entry it changes.
// Changes are a list of edits that undo and redo walk. The question editors
// (Qt on Linux, Win32 on Windows) show this and nothing of their own.

#include "BankImport.h"
#include "BoxFit.h"
#include "QuestionFile.h"
#include "SharedTables.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BankDocument
{
public:
    static constexpr int Questions = QuestionCount;
    static constexpr int Fields = LinesPerQuestion;  // the question, the right answer, three others

    // A place in the bank: an entry, and a character in it.
    struct Position
    {
        int question = 0;  // 0 to 33
        int field = 0;     // 0 to 4
        std::size_t index = 0;
        bool operator==(const Position &) const = default;
    };

    // What keeps an entry from the bank, or what the test window does to it.
    struct Problem
    {
        int field = 0;
        std::ptrdiff_t index = -1;  // the character; -1 for the entry as a whole
        std::string message;        // in the tools' language, UTF-8
        bool blocksSaving = true;   // false: the test window cuts it, but the program reads it
    };

    // What the opened file held that the program shows otherwise than it
    // was written, or that was not read: named once, when it is opened.
    struct FileFault
    {
        std::string message;
        std::vector<int> questions;  // 0-based, those it touches
    };

    // An opened file's questions beyond the bank's 34: the teacher chooses.
    struct Choice
    {
        std::vector<ImportedQuestion> questions;  // every suitable one, in the file's order
        std::string summary;
    };

    // Without a measure, nothing is measured against the test window.
    explicit BankDocument(const TextMeasure *measure = nullptr);

    // ---- Opening: each replaces the whole bank and clears the edits; false,
    // with `error`, when the file is refused, the bank then as it was.

    // A bank file (rainbow.bmp), read as the program reads it.
    bool openBank(std::string_view file, std::string_view name, std::string &error);
    // The text `tester-bank build` reads: UTF-8, 170 lines.
    bool openSource(std::string_view file, std::string_view name, std::string &error);
    // Any file `tester-bank import` reads. With more suitable questions than
    // the bank holds, `choice` lists them and the bank is not changed: the
    // caller picks 34 and gives them to takeQuestions(). With `substitute`,
    // symbols the bank cannot hold are replaced by their plain spellings.
    bool openImport(const ImportSource &file, std::string_view name, std::optional<Choice> &choice, std::string &error,
                    bool substitute = false);
    bool openImport(std::string_view file, std::string_view name, std::optional<Choice> &choice, std::string &error);
    // How the editors read a file they are given: a bank, by its first bytes
    // or its name; a document, a spreadsheet or Moodle XML by its bytes, read
    // as it is needed (a course's export can be hundreds of megabytes); a
    // quiz system's text or a typed test where its format shows; the bank
    // tool's source text (170 lines) otherwise. Bank and Source, and an
    // Import of text, come with the whole file in `bytes`.
    struct Reading
    {
        enum Kind { Bank, Source, Import, TooLarge, Failed } kind = Failed;
        bool whole = false;  // `bytes` holds the file
        std::string bytes;
        std::string error;  // Failed: the system's reason
    };
    static Reading readingOf(const ImportSource &file, std::string_view name);

    // The questions of an import, the rest of the 34 left empty; `summary`
    // joins the import's notes.
    void takeQuestions(const std::vector<ImportedQuestion> &questions, const std::string &summary = {});

    // Of the last import without substitution: the questions it would keep
    // with the symbols the bank cannot hold replaced.
    int substitutable() const { return m_substitutable; }

    // What opening found; empty for a well-made bank.
    const std::vector<FileFault> &faults() const { return m_faults; }
    // The import's notes: what was skipped, and why (UTF-8).
    const std::vector<std::string> &notes() const { return m_notes; }

    // ---- The text

    // UTF-8, as the teacher wrote it.
    std::string text(int question, int field) const;
    const std::u32string &characters(int question, int field) const { return entry(question, field).points; }
    // Windows-1251, as the program shows it: the characters that have a byte.
    const std::string &windowsText(int question, int field) const { return entry(question, field).bytes; }

    // The new text of one entry. Line breaks become blanks (the bank has
    // one line per entry): whether one did. Consecutive changes of the same
    // entry make one edit, as typing does, until another kind of change.
    bool setText(int question, int field, std::string_view utf8);
    bool setCharacters(int question, int field, std::u32string characters);
    // Question `from` moves to `to`, the others close up.
    void moveQuestion(int from, int to);

    // ---- What the rules say, kept up to date

    int usedBytes() const { return m_used; }  // the entries with CR LF after each
    static constexpr int byteBudget() { return TextWindowSize; }
    const std::vector<Problem> &problems(int question) const { return m_problems[std::size_t(question)]; }
    bool hasProblems(int question) const { return !problems(question).empty(); }
    // The bank's own, when it is over its budget.
    std::optional<std::string> budgetProblem() const;
    // Whether the program would read the bank as written: no problem that
    // blocks saving, and within the budget.
    bool canSave() const;
    // The questions to go to when it cannot be saved.
    std::vector<int> questionsBlockingSave() const;

    // The bank file, byte for byte what `tester-bank build` writes for the
    // same entries; only when canSave().
    std::string bankFile() const;
    // The 170 entries as Windows-1251 bytes, as the program shows them.
    std::vector<std::string> windowsEntries() const;
    // The source text `tester-bank build` reads (UTF-8, LF).
    std::string sourceText() const;
    // The bank in a quiz format (UTF-8).
    std::string exportText(QuizFormat format) const;

    // ---- Edits

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_edits.size(); }
    // The place the edit undone or redone changed.
    std::optional<Position> undo();
    std::optional<Position> redo();
    // Whether the bank differs from the one last opened or saved.
    bool modified() const { return m_done != m_saved; }
    void markSaved();
    // Typing after this starts a new edit.
    void sealEdit() { m_sealed = true; }

    // The next place at or after `from` where `needle` stands, ignoring the
    // case of Latin and Cyrillic letters, round the bank once.
    std::optional<Position> find(std::u32string_view needle, Position from) const;

private:
    struct Entry
    {
        std::u32string points;
        std::string bytes;  // Windows-1251 of the characters that have a byte
        std::vector<Problem> problems;
        int windowBytes = 2;  // every character a byte, and CR LF
    };
    using Bank = std::array<std::array<Entry, Fields>, Questions>;

    struct Edit
    {
        enum Kind { Text, Move } kind = Text;
        int question = 0;  // Text: the entry changed
        int field = 0;
        std::u32string before;
        std::u32string after;
        int from = 0;  // Move: the question moved, and where to
        int to = 0;
    };

    const TextMeasure *m_measure;
    std::optional<BoxFit> m_fit;
    Bank m_bank;
    int m_used = 0;
    std::array<std::vector<Problem>, Questions> m_problems;
    std::vector<FileFault> m_faults;
    std::vector<std::string> m_notes;
    int m_substitutable = 0;

    std::vector<Edit> m_edits;
    std::size_t m_done = 0;   // edits in effect
    std::size_t m_saved = 0;  // edits in effect at the last save; -1 when no state is the saved one
    bool m_sealed = true;

    const Entry &entry(int question, int field) const { return m_bank[std::size_t(question)][std::size_t(field)]; }
    void assign(int question, int field, std::u32string characters);
    void gatherProblems(int question);
    void swapQuestions(int from, int to);
    void resetBank(const std::vector<std::u32string> &entries);
};
