#pragma once

// The files teachers keep multiple-choice questions in: the plain-text formats
// of learning management systems (Aiken, GIFT), Moodle XML, Word and
// LibreOffice documents and plain text as teachers type tests, and
// spreadsheets with a question per row. Reading keeps, for every character,
// the place it came from (a line and column, a paragraph, a cell), so that any
// problem found later names the place in the teacher's file. Every question found is kept, with the
// reasons it does not suit the bank (a question text, exactly four options,
// exactly one of them right), so that the caller can skip it or refuse the file.

#include "QuestionFile.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class QuizFormat { Aiken, Gift, MoodleXml, Docx, Odt, Text, Xlsx, Ods, Csv };

std::string formatName(QuizFormat format);  // "Aiken", "GIFT", "Moodle XML", "Word (.docx)" ...
// The name --format takes: "aiken", "gift", "moodle-xml", "docx", "odt", "text", "xlsx", "ods", "csv".
std::string formatOption(QuizFormat format);
std::optional<QuizFormat> formatFromOption(std::string_view name);
// Whether the format is read from decoded lines of text.
bool isTextFormat(QuizFormat format);

enum class SourceEncoding { Utf8, Windows1251, Utf16 };

std::string encodingName(SourceEncoding encoding);  // "UTF-8", "Windows-1251", "UTF-16"

// A place in the file: a line and column of a text file or an XML file; in a
// document (ParsedQuiz::Places::Paragraphs) a paragraph and a character in
// it; in a spreadsheet (Places::Cells) a row and a column.
struct TextPos
{
    int line = 0;    // 1-based; 0 for the file as a whole
    int column = 0;  // 1-based, in characters; 0 when no single character is meant
};

// One entry of a question as read: its characters and where each came from.
struct ImportedEntry
{
    std::u32string points;
    std::vector<TextPos> where;  // one per point
    TextPos start;               // where the entry begins, also when it is empty
    std::string label;           // what the file calls it: "question text", "option B" ...
};

struct ImportedQuestion
{
    int line = 0;  // the question's first line
    // The question text, the right answer, then the three other answers in the
    // order the file gives them: the order of the bank's five lines.
    std::array<ImportedEntry, LinesPerQuestion> entries;
};

struct FormatProblem
{
    TextPos at;
    std::string message;
};

// Why a question found in the file cannot go into the bank.
enum class Unsuitable {
    None,
    OtherKind,   // true/false, numerical, matching, short answer, essay, description ...
    NotFourOne,  // not four options with exactly one right (partial credit included)
    Text,        // a text the program cannot show as written
    Unreadable,  // the question's own markup is broken
};

struct FoundQuestion
{
    int line = 0;               // the question's first line
    std::string kind;           // "multiple-choice question", "true/false question" ...
    ImportedQuestion question;  // complete when `problems` is empty
    std::vector<FormatProblem> problems;
    Unsuitable reason = Unsuitable::None;  // that of the first problem

    void fail(const TextPos &at, std::string message, Unsuitable why)
    {
        if (problems.empty())
            reason = why;
        problems.push_back({at, std::move(message)});
    }
};

// What reading drops without refusing the file.
enum class Dropped { Title, Feedback, GeneralFeedback, Category };

struct DroppedPart
{
    Dropped kind;
    int line = 0;
};

// The questions a file may hold: more than any course's bank, few enough that
// a file of millions (a crafted one, or a mistake) is refused in bounded memory.
constexpr std::size_t QuestionLimit = 50000;

struct ParsedQuiz
{
    std::vector<FoundQuestion> questions;  // every question found, in file order, up to QuestionLimit
    bool overLimit = false;                // more were found, and not kept
    std::vector<FormatProblem> problems;   // of the file itself, outside any one question
    std::vector<DroppedPart> dropped;

    // What TextPos means in this file.
    enum class Places { Lines, Paragraphs, Cells } places = Places::Lines;
    std::string sheet;  // Places::Cells: the name of the sheet read
    // How the file was understood, for the summary: the convention that marks
    // the right answers, the columns' meaning ...; empty when the format says it all.
    std::string understanding;
    int categories = 0;  // category entries (Moodle XML), which are no questions
    // Notes with a place that are neither problems nor dropped parts.
    std::vector<FormatProblem> notes;

    // Keeps a question found, unless QuestionLimit are kept already.
    void add(FoundQuestion found)
    {
        if (questions.size() < QuestionLimit)
            questions.push_back(std::move(found));
        else
            overLimit = true;
    }
};

// The file as lines of characters.
struct SourceText
{
    std::vector<std::u32string> lines;
    std::vector<FormatProblem> problems;  // the text cannot be read as it is; each line named
    SourceEncoding encoding = SourceEncoding::Utf8;
    // Set when the encoding was chosen because the file is no valid UTF-8:
    // where the first byte that is no UTF-8 stands.
    std::optional<FormatProblem> fallbackNote;
};

// UTF-8 with or without a byte order mark, UTF-16 with one; without a mark, a
// file that is no valid UTF-8 is read as Windows-1251. `forced` overrides the
// guess (a byte order mark of the same encoding is still skipped). Lines end
// at LF, with an optional CR before it; a CR that ends no line, a NUL, or a
// byte sequence that is no character of the encoding is a problem, and that
// line is left empty.
SourceText decodeSourceText(std::string_view bytes, std::optional<SourceEncoding> forced = std::nullopt);

// Of the text formats: Aiken when the file has "ANSWER:" lines and no answers
// in braces, GIFT when it is the other way round; else CSV or marked text when
// the lines look so; nothing when none fits. `reason` says what decided, or
// why nothing could.
std::optional<QuizFormat> guessFormat(const SourceText &text, std::string &reason);

struct ImportOptions;
// A text format's questions.
ParsedQuiz parseQuiz(QuizFormat format, const SourceText &text, const ImportOptions &options);

// Whether a bank can be exported in the format: Aiken, GIFT, Moodle XML.
inline bool isExportFormat(QuizFormat format)
{
    return format == QuizFormat::Aiken || format == QuizFormat::Gift || format == QuizFormat::MoodleXml;
}
// The bank's 170 entries as a file of the given export format, UTF-8 with LF
// line ends; the right answer comes first, as the bank keeps it. The entries are UTF-8.
std::string writeQuiz(QuizFormat format, const std::vector<std::string> &entries);
