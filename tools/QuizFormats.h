#pragma once

// The two plain-text formats that learning management systems read and write
// for multiple-choice questions: Aiken and GIFT. Reading keeps, for every
// character, the line and column it came from, so that any problem found later
// names the place in the teacher's file. Only the questions the bank can hold
// are accepted: a question text, exactly four options, exactly one of them
// right.

#include "QuestionFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

enum class QuizFormat { Aiken, Gift };

QString formatName(QuizFormat format);  // "Aiken", "GIFT"

struct TextPos
{
    int line = 0;    // 1-based; 0 for the file as a whole
    int column = 0;  // 1-based, in characters; 0 when no single character is meant
};

// One entry of a question as read: its characters and where each came from.
struct ImportedEntry
{
    QList<char32_t> points;
    QList<TextPos> where;  // one per point
    TextPos start;         // where the entry begins, also when it is empty
    QString label;         // what the file calls it: "question text", "option B" ...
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
    QString message;
};

// What reading drops without refusing the file.
enum class Dropped { Title, Feedback, GeneralFeedback, Category };

struct DroppedPart
{
    Dropped kind;
    int line = 0;
};

struct ParsedQuiz
{
    QList<ImportedQuestion> questions;  // the well-formed questions, in file order
    int questionCount = 0;              // all questions found, well-formed or not
    QList<FormatProblem> problems;
    QList<DroppedPart> dropped;
};

// The file as lines of characters. A line that is not valid UTF-8, or holds a
// carriage return that ends no line, is a problem, and that line is left empty.
struct SourceText
{
    QList<QList<char32_t>> lines;
    QList<FormatProblem> problems;
};

SourceText decodeSourceText(const QByteArray &bytes);

// Aiken when the file has "ANSWER:" lines and no answers in braces, GIFT when
// it is the other way round; nothing when both or neither. `reason` says what
// decided, or why nothing could.
std::optional<QuizFormat> guessFormat(const SourceText &text, QString &reason);

ParsedQuiz parseQuiz(QuizFormat format, const SourceText &text);

// The bank's 170 entries as a file of the given format, UTF-8 with LF line
// ends; the right answer comes first, as the bank keeps it.
QByteArray writeQuiz(QuizFormat format, const QList<QString> &entries);
