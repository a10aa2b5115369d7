// A question per row, from an .xlsx or .ods workbook or a CSV file. Once the
// cells are read (SheetFiles.cpp, or libcsv here), one reader tells the
// columns' meaning:
//
//   question | right answer | other | other | other
//       with a header row ("Вопрос", "Верный ответ", "Неверный 1" ...) or
//       without one, then the first five columns in that order;
//   question | answer | mark | answer | mark | ...
//       where X, Х, + or 1 beside an answer marks the right one.

#include "BankText.h"
#include "SheetGrid.h"

#include <algorithm>
#include <climits>
#include <csv.h>
#include <map>
#include <tuple>

using namespace quiz;

namespace {

// Lower case, and "ё" as "е", as header words are written either way.
char32_t lower(char32_t c)
{
    // Lower-casing comes first because the next line compares with the small ё alone.
    c = lowerLetter(c);
    return c == 0x0451 ? U'е' : c;
}

// Expects a character that has been through lower(): capitals and ё lie outside these ranges and
// would split a word in two.
bool isWordCharacter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || (c >= 0x0430 && c <= 0x044F);
}

// The cell's text without blanks at either end, and where it starts.
std::pair<std::size_t, std::size_t> trimmed(const std::u32string &text)
{
    std::size_t begin = 0, end = text.size();
    auto blank = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == 0xA0; };
    while (begin < end && blank(text[begin]))
        ++begin;
    // For a text of blanks the loop above has already moved begin to the end, so this one stops at
    // once and the range comes out empty.
    while (end > begin && blank(text[end - 1]))
        --end;
    return {begin, end};
}

// Lower-case words of a header cell, with "ё" as "е", a number or a single
// letter at the end (an answer's number: "Ответ 1", "Вариант Б") dropped.
std::string headerWords(const std::u32string &text, bool &numbered)
{
    numbered = false;
    // The list starts with one empty word so that words.back() is valid from the first character
    // on.
    std::vector<std::u32string> words{{}};
    for (const char32_t c : text) {
        const char32_t l = lower(c);
        if (isWordCharacter(l))
            words.back() += l;
        else if (!words.back().empty())
            words.emplace_back();
    }
    // A text ending in a separator, such as "Ответ:", leaves an empty word behind. A text with no
    // word characters loses its single empty word here and gives an empty string, which matches no
    // heading.
    if (words.back().empty())
        words.pop_back();
    // A lone word is kept even if it is a number or a single letter, so a cell "1" stays "1". One
    // ending at most is dropped: "Ответ 1" gives "ответ" with numbered set, "Ответ 1 2" gives
    // "ответ 1".
    if (words.size() > 1) {
        const std::u32string &last = words.back();
        if (last.size() == 1
            || std::all_of(last.begin(), last.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
            words.pop_back();
            numbered = true;
        }
    }
    std::string joined;
    for (const std::u32string &word : words) {
        if (!joined.empty())
            joined += ' ';
        joined += utf::toUtf8(word);
    }
    return joined;
}

// Answer is a column of answers whose heading doesn't say whether they are right; Right and Other
// do say it.
enum class Heading { None, Question, Right, Other, Answer };

// Matches the cell's whole phrase, not a part of it, so a question that merely contains the word
// "ответ" is no heading. Case, punctuation and a final number have been taken off by headerWords.
Heading headingOf(const std::u32string &text)
{
    struct Word
    {
        const char *words;
        Heading heading;
    };
    // Phrases must be spelled as headerWords returns them: lower case, "е" for "ё", single blanks,
    // no number or single letter at the end. One written otherwise would never match.
    static const Word Words[] = {
        {"вопрос", Heading::Question},
        {"вопросы", Heading::Question},
        {"текст вопроса", Heading::Question},
        {"формулировка вопроса", Heading::Question},
        {"задание", Heading::Question},
        {"question", Heading::Question},
        {"question text", Heading::Question},
        {"верный ответ", Heading::Right},
        {"правильный ответ", Heading::Right},
        {"верный", Heading::Right},
        {"правильный", Heading::Right},
        {"ответ", Heading::Right},
        {"correct", Heading::Right},
        {"correct answer", Heading::Right},
        {"right answer", Heading::Right},
        {"answer", Heading::Right},
        {"неверный", Heading::Other},
        {"неверный ответ", Heading::Other},
        {"неправильный", Heading::Other},
        {"неправильный ответ", Heading::Other},
        {"другой ответ", Heading::Other},
        {"дистрактор", Heading::Other},
        {"wrong", Heading::Other},
        {"wrong answer", Heading::Other},
        {"incorrect", Heading::Other},
        {"incorrect answer", Heading::Other},
        {"distractor", Heading::Other},
        {"вариант", Heading::Answer},
        {"вариант ответа", Heading::Answer},
        {"option", Heading::Answer},
        {"choice", Heading::Answer},
    };
    bool numbered = false;
    const std::string words = headerWords(text, numbered);
    for (const Word &w : Words) {
        if (words == w.words) {
            // "Ответ 1", "Answer 2": one of several answers, not the right one.
            if (w.heading == Heading::Right && numbered && (words == "ответ" || words == "answer"))
                return Heading::Answer;
            // A number changes nothing for the other headings: "Правильный ответ 1" is still the
            // right answer and "Неверный 2" still another one.
            return w.heading;
        }
    }
    return Heading::None;
}

// The text must be trimmed already, as textAt returns it. The Latin and the Cyrillic letter look
// alike in a cell, so both are taken, in either case.
bool isMark(const std::u32string &text)
{
    return text == U"X" || text == U"x" || text == U"Х" || text == U"х" || text == U"+" || text == U"1";
}

// Columns 2, 4 and 6 give "B, D, F".
std::string columnList(const std::vector<int> &columns)
{
    std::string list;
    for (const int column : columns) {
        if (!list.empty())
            list += ", ";
        list += columnName(column);
    }
    return list;
}

// Turns one grid into the questions of one ParsedQuiz. It keeps references to both, so they must
// outlive it, and read() is meant to run once per object, as it appends to m_marked and m_read.
class RowReader
{
public:
    RowReader(const SheetGrid &grid, ParsedQuiz &quiz)
        : m_grid(grid)
        , m_quiz(quiz)
    {
    }

    // The order matters: findHeader sets m_header, findColumns needs it to tell data rows from the
    // header and settles the layout, and m_read is built from that layout before a row is checked.
    void read()
    {
        m_quiz.places = ParsedQuiz::Places::Cells;
        m_quiz.sheet = m_grid.name;
        if (m_grid.rows.empty()) {
            m_quiz.problems.push_back({{}, BankText::tr("the sheet is empty")});
            return;
        }
        findHeader();
        findColumns();
        // An empty m_marked stands for the fixed layout of five columns; readRow makes its choice
        // by the same test.
        if (m_marked.empty()) {
            m_read.assign(m_columns.begin(), m_columns.end());
        } else {
            // With the question in column 1 and answers in 2 and 4, the columns read are 1, 2, 3,
            // 4, 5: the marks' columns are included, so that a formula or a merged range there is
            // noticed too.
            m_read.push_back(m_question);
            for (const int column : m_marked) {
                m_read.push_back(column);
                m_read.push_back(column + 1);
            }
        }

        // The merged ranges over the columns read, swept down the rows in
        // order: a sheet may have many, and many rows.
        std::vector<CellRange> ranges;
        // A merged range that touches none of the columns read, such as one in a column of
        // remarks, must not reject a row.
        for (const CellRange &range : m_grid.merged) {
            if (std::any_of(m_read.begin(), m_read.end(), [&](int c) { return c >= range.left && c <= range.right; }))
                ranges.push_back(range);
        }
        // With the ranges in order of their top row, the index below moves forward only and each
        // range is taken up once. The vector must not change after this, as `lowest` points into
        // it.
        std::sort(ranges.begin(), ranges.end(), [](const CellRange &a, const CellRange &b) { return a.top < b.top; });
        std::size_t next = 0;
        const CellRange *lowest = nullptr;  // of the ranges begun, the one reaching lowest
        for (const auto &[row, cells] : m_grid.rows) {
            for (; next < ranges.size() && ranges[next].top <= row; ++next) {
                // Keeping the one range that reaches lowest is enough: if it ends above the row,
                // so do all the others begun. With ranges over rows 2–10 and 4–5, row 7 is still
                // found to be merged, by the first of them.
                if (!lowest || ranges[next].bottom > lowest->bottom)
                    lowest = &ranges[next];
            }
            // Rows up to the header are not read, yet the sweep above passes over them, so a range
            // that begins there and reaches into the data is still seen.
            if (row > m_header)
                readRow(row, lowest && lowest->bottom >= row ? lowest : nullptr);
        }
    }

private:
    // A missing cell and one of blanks both give an empty text; callers that must tell them apart
    // use cellAt.
    std::u32string textAt(int row, int column) const
    {
        const SheetCell *cell = cellAt(row, column);
        if (!cell)
            return {};
        const auto [begin, end] = trimmed(cell->text);
        return cell->text.substr(begin, end - begin);
    }

    // Null when the grid has no such cell. The pointer is into the grid itself and is not owned by
    // the caller.
    const SheetCell *cellAt(int row, int column) const
    {
        const auto r = m_grid.rows.find(row);
        if (r == m_grid.rows.end())
            return nullptr;
        const auto c = r->second.find(column);
        return c == r->second.end() ? nullptr : &c->second;
    }

    // The header is one of the first rows with something in them: above it a
    // title may stand.
    void findHeader()
    {
        // Counts the rows the grid holds, not row numbers: a title in row 1 and a header in row 5
        // with nothing between them are the first and the second looked at.
        int looked = 0;
        for (const auto &[row, cells] : m_grid.rows) {
            if (++looked > 3)
                break;
            int question = 0, answers = 0;
            for (const auto &[column, cell] : cells) {
                const Heading h = headingOf(cell.text);
                question += h == Heading::Question;
                answers += h == Heading::Right || h == Heading::Other || h == Heading::Answer;
            }
            // Two question headings in a row make it no header, so findColumns has at most one
            // question column to take. Without a question heading two answer headings are needed,
            // since a single cell such as "ответ" may be ordinary text.
            if (question == 1 || (question == 0 && answers >= 2)) {
                m_header = row;
                break;
            }
        }
        if (m_header == 0)
            return;
        // The rows skipped are reported, so that a question standing above the header does not
        // vanish silently. The map is ordered by row, hence the break.
        for (const auto &[row, cells] : m_grid.rows) {
            if (row >= m_header)
                break;
            m_quiz.notes.push_back(
                {{row, 0}, BankText::tr("the row above the header row %1 is not read as a question").arg(m_header)});
        }
    }

    // The columns' meaning, from the header's words and the cells below it.
    void findColumns()
    {
        // The map's order fills these from left to right, so others[0] is the leftmost of the
        // other answers.
        std::vector<int> rights, others, answers;
        if (m_header > 0) {
            for (const auto &[column, cell] : m_grid.rows.at(m_header)) {
                switch (headingOf(cell.text)) {
                case Heading::Question:
                    m_question = column;
                    break;
                case Heading::Right:
                    rights.push_back(column);
                    break;
                case Heading::Other:
                    others.push_back(column);
                    break;
                case Heading::Answer:
                    answers.push_back(column);
                    break;
                case Heading::None:
                    break;
                }
            }
        }
        // With no question heading the question is taken from the leftmost filled column under the
        // header: with cells in C2 and B3 it is column 2.
        if (m_question == 0) {
            m_question = INT_MAX;
            for (const auto &[row, cells] : m_grid.rows) {
                if (row > m_header && !cells.empty())
                    m_question = std::min(m_question, cells.begin()->first);
            }
            // There are no rows below the header. Column 1 is taken, as INT_MAX would overflow in
            // the sums below.
            if (m_question == INT_MAX)
                m_question = 1;
        }

        // Answers each followed by a column of marks: a column where marks
        // are no fewer than other texts, so that a stray word in it is named
        // in its row rather than hiding the layout.
        int marks = 0;
        // With the question in column 1 the pairs tried are 2 and 3, 4 and 5, up to 16 and 17. The
        // first pair that doesn't fit ends the search, so the pairs accepted lie side by side.
        for (int k = 0; k < 8; ++k) {
            const int answer = m_question + 1 + 2 * k, mark = answer + 1;
            int columnMarks = 0, columnOthers = 0;
            bool someAnswer = false;
            for (const auto &[row, cells] : m_grid.rows) {
                if (row <= m_header)
                    continue;
                const std::u32string a = textAt(row, answer), m = textAt(row, mark);
                columnMarks += isMark(m);
                columnOthers += !m.empty() && !isMark(m);
                // A column of nothing but marks does not count as answers, or a shifted layout
                // could be taken for this one.
                someAnswer = someAnswer || (!a.empty() && !isMark(a));
            }
            // An empty marks column passes, 0 not being more than 0: that answer may just never be
            // the right one. In the layout without marks the second column of a pair holds
            // answers, whose texts outnumber any marks, and the search stops.
            if (columnOthers > columnMarks || !someAnswer)
                break;
            marks += columnMarks;
            m_marked.push_back(answer);
        }
        // One pair, or pairs without a single mark, prove nothing: an empty column beside the
        // answers would look the same.
        if (m_marked.size() >= 2 && marks > 0) {
            std::vector<int> markColumns;
            for (const int column : m_marked)
                markColumns.push_back(column + 1);
            m_quiz.understanding = BankText::tr(
                                       "columns: question — %1, answers — %2, the right one marked X, + or 1 "
                                       "in the column after it (%3)")
                                       .arg(columnName(m_question), columnList(m_marked), columnList(markColumns));
        } else {
            // Pairs found on the way must go, because read() and readRow take a non-empty m_marked
            // for the layout with marks.
            m_marked.clear();
            // The header decides the order only when it names exactly one right and three other
            // answers, wherever these columns stand; a right answer in the last column is found
            // this way.
            if (rights.size() == 1 && others.size() == 3) {
                m_columns = {m_question, rights[0], others[0], others[1], others[2]};
            } else if (rights.empty() && others.empty() && answers.size() == 4) {
                // Four answer headings that don't tell which is right: the leftmost is taken as
                // the right one, and the text below tells the user so.
                m_columns = {m_question, answers[0], answers[1], answers[2], answers[3]};
            } else {
                // With no header, or one that fits neither case, the question's column and the
                // four after it are used.
                m_columns = {m_question, m_question + 1, m_question + 2, m_question + 3, m_question + 4};
            }
            m_quiz.understanding = BankText::tr("columns: question — %1, right answer — %2, others — %3")
                                       .arg(columnName(m_columns[0]), columnName(m_columns[1]),
                                            columnList({m_columns[2], m_columns[3], m_columns[4]}));
        }
        m_quiz.understanding +=
            m_header > 0 ? BankText::tr("; row %1 is the header").arg(m_header) : BankText::tr("; no header row");
    }

    // All characters get the same position, as a place in a sheet is a cell. `where` must stay as
    // long as `points`: substituteSymbols reads the two by one index.
    ImportedEntry entry(int row, int column, const std::string &label) const
    {
        ImportedEntry e;
        e.label = label;
        e.start = {row, column};
        e.points = textAt(row, column);
        e.where.assign(e.points.size(), TextPos{row, column});
        return e;
    }

    // A merged range over the row's cells that are read, or a cell of them
    // that cannot be.
    bool checkCells(int row, const CellRange *merged, FoundQuestion &found) const
    {
        if (merged) {
            // Finds the leftmost column read inside the range, to place the message there. There
            // is one, because read() passes on only ranges that cover a column read.
            int column = INT_MAX;
            for (const int c : m_read) {
                if (c >= merged->left && c <= merged->right)
                    column = std::min(column, c);
            }
            found.fail({row, column},
                       BankText::tr("cells %1:%2 are merged; give the question and each answer a cell of its "
                                    "own in the question's row")
                           .arg(cellName(merged->top, merged->left), cellName(merged->bottom, merged->right)),
                       Unsuitable::Unreadable);
            return false;
        }
        // The first unusable cell rejects the whole row and is the one reported. A problem is
        // tested before a formula, so a cell with both is reported by its own problem text.
        for (const int column : m_read) {
            const SheetCell *cell = cellAt(row, column);
            if (cell && !cell->problem.empty()) {
                found.fail({row, column}, cell->problem, Unsuitable::Unreadable);
                return false;
            }
            if (cell && cell->formula) {
                found.fail({row, column},
                           BankText::tr("cell %1 holds a formula, whose value as last saved may be out of date; copy "
                                        "the cells and paste them as values only")
                               .arg(cellName(row, column)),
                           Unsuitable::Unreadable);
                return false;
            }
        }
        return true;
    }

    void readRow(int row, const CellRange *merged)
    {
        // A row with text in other columns only is passed over without a message. A formula or an
        // unreadable cell counts as filled even when its text is empty, so that checkCells gets to
        // report it.
        const bool empty = std::all_of(m_read.begin(), m_read.end(), [&](int c) {
            const SheetCell *cell = cellAt(row, c);
            return textAt(row, c).empty() && !(cell && (cell->formula || !cell->problem.empty()));
        });
        if (empty)
            return;

        FoundQuestion found;
        found.line = row;
        found.kind = BankText::tr("multiple-choice question");
        if (checkCells(row, merged, found)) {
            if (m_marked.empty())
                readFixed(row, found);
            else
                readMarked(row, found);
        }
        // Rows that failed are added as well, as `found` carries the reason.
        m_quiz.add(std::move(found));
    }

    void readFixed(int row, FoundQuestion &found) const
    {
        // All empty cells are gathered before failing, so that one message names them: with D4 and
        // E4 empty it says 3 of the five are filled.
        std::vector<std::string> empty;
        for (const int column : m_columns) {
            if (textAt(row, column).empty())
                empty.push_back(cellName(row, column));
        }
        if (!empty.empty()) {
            std::string list;
            for (const std::string &name : empty) {
                if (!list.empty())
                    list += ", ";
                list += name;
            }
            // Column 0 stands for the row as a whole, since no single cell is to blame.
            found.fail({row, 0},
                       BankText::tr("the row has %1 of the five cells filled (the question, the right answer and "
                                    "three others); empty: %2")
                           .arg(int(m_columns.size() - empty.size()))
                           .arg(list),
                       Unsuitable::NotFourOne);
            return;
        }
        ImportedQuestion &q = found.question;
        q.line = row;
        // The order is fixed: the question, the right answer, then the others. readMarked fills
        // the entries in the same order.
        q.entries[0] = entry(row, m_columns[0], BankText::tr("question text"));
        q.entries[1] = entry(row, m_columns[1], BankText::tr("right answer"));
        for (int k = 2; k < LinesPerQuestion; ++k)
            q.entries[k] = entry(row, m_columns[k], BankText::tr("other answer"));
    }

    void readMarked(int row, FoundQuestion &found) const
    {
        // Tested first, so a row without a question is reported as such whatever its answers and
        // marks are.
        if (textAt(row, m_question).empty()) {
            found.fail({row, m_question}, BankText::tr("the row has no question text"), Unsuitable::NotFourOne);
            return;
        }
        // Both lists hold the answers' columns, so the mark itself is at column + 1. The checks in
        // the loop make every column in `marked` one of `answers` too.
        std::vector<int> answers, marked;
        for (const int column : m_marked) {
            const std::u32string mark = textAt(row, column + 1);
            const bool hasAnswer = !textAt(row, column).empty();
            // Any other text here may be a misplaced answer or a remark, so the row is refused
            // rather than the text ignored.
            if (!mark.empty() && !isMark(mark)) {
                found.fail({row, column + 1},
                           BankText::tr("cell %1 holds «%2», which is no mark; mark the right answer with X, + or 1")
                               .arg(cellName(row, column + 1), utf::toUtf8(mark)),
                           Unsuitable::Unreadable);
                return;
            }
            if (!mark.empty() && !hasAnswer) {
                found.fail({row, column + 1},
                           BankText::tr("cell %1 marks an empty answer").arg(cellName(row, column + 1)),
                           Unsuitable::NotFourOne);
                return;
            }
            if (hasAnswer)
                answers.push_back(column);
            if (!mark.empty())
                marked.push_back(column);
        }
        // A pair with both cells empty was passed over, so the sheet may have up to eight pairs as
        // long as this row fills exactly four.
        if (answers.size() != 4) {
            found.fail(
                {row, 0},
                BankText::tr("the row has %n answer(s); the bank needs exactly four", nullptr, int(answers.size())),
                Unsuitable::NotFourOne);
            return;
        }
        if (marked.size() != 1) {
            std::vector<std::string> names;
            for (const int column : marked)
                names.push_back(cellName(row, column + 1));
            std::string list;
            for (const std::string &name : names) {
                if (!list.empty())
                    list += ", ";
                list += name;
            }
            // With several marks the position is that of the second, the first one too many.
            // Having ruled out a size of 1, a list that isn't empty has at least two items, so
            // marked[1] exists.
            found.fail(
                {row, marked.empty() ? 0 : marked[1] + 1},
                marked.empty()
                    ? BankText::tr("no answer of the row is marked right; put X, + or 1 beside the right one")
                    : BankText::tr("several answers are marked right (%1); the bank needs exactly one").arg(list),
                Unsuitable::NotFourOne);
            return;
        }
        ImportedQuestion &q = found.question;
        q.line = row;
        q.entries[0] = entry(row, m_question, BankText::tr("question text"));
        q.entries[1] = entry(row, marked[0], BankText::tr("right answer"));
        // With answers in B, D, F and H and the mark beside D, entry 1 is D and entries 2, 3 and 4
        // are B, F and H. The counts checked above keep `next` within the entries.
        int next = 2;
        for (const int column : answers) {
            if (column != marked[0])
                q.entries[next++] = entry(row, column, BankText::tr("other answer"));
        }
    }

    const SheetGrid &m_grid;
    ParsedQuiz &m_quiz;
    int m_header = 0;  // the header's row, 0 when none
    // Counted from 1; 0 until findColumns sets it.
    int m_question = 0;
    std::array<int, LinesPerQuestion> m_columns{};  // question, right, others: without marks
    std::vector<int> m_marked;                      // the answers' columns, each with its marks after it
    std::vector<int> m_read;                        // all the columns read
};

// --- CSV ---

struct CsvRecord
{
    int line = 0;  // where it begins
    std::vector<std::string> fields;
};

// The records of the text split at `separator` by libcsv, which reads quotes
// as Excel writes them ("a ""b""", a separator or a line break inside quotes).
// The lines are given to it as UTF-8, whatever the file's encoding.
std::vector<CsvRecord> splitCsv(const SourceText &text, unsigned char separator)
{
    // What the two callbacks share. libcsv takes plain function pointers, so the lambdas capture
    // nothing and get this through the context pointer.
    struct State
    {
        std::vector<CsvRecord> records;
        CsvRecord record;
        int line = 0;
        int breaks = 0;  // line breaks inside the record's quoted fields
    } state;
    csv_parser parser;
    // Without the strict option libcsv goes on past a stray quote instead of stopping with an
    // error. It also passes over blank lines, so a record's line can't be had by counting records.
    csv_init(&parser, 0);
    csv_set_delim(&parser, separator);
    const auto field = [](void *data, std::size_t size, void *context) {
        auto *s = static_cast<State *>(context);
        // The bytes are copied because libcsv uses its buffer again for the next field.
        std::string value(static_cast<const char *>(data), size);
        s->breaks += int(std::count(value.begin(), value.end(), '\n'));
        s->record.fields.push_back(std::move(value));
    };
    const auto end = [](int, void *context) {
        auto *s = static_cast<State *>(context);
        s->record.line = s->line - s->breaks;
        s->records.push_back(std::move(s->record));
        s->record = {};
        s->breaks = 0;
    };
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        state.line = int(i + 1);
        std::u32string_view points = text.lines[i];
        // Left in place, the byte order mark would stand before the first field's opening quote,
        // which would then not be seen as one.
        if (i == 0 && points.starts_with(U'\uFEFF'))
            points.remove_prefix(1);
        // The line break ends the record or, inside quotes, becomes part of the field, where the
        // callback counts it.
        const std::string bytes = utf::toUtf8(points) + '\n';
        csv_parse(&parser, bytes.data(), bytes.size(), field, end, &state);
    }
    // Delivers a record still open at the end of the text, as when a quote is never closed.
    csv_fini(&parser, field, end, &state);
    csv_free(&parser);
    return std::move(state.records);
}

// One way of splitting the text, with the figures by which rank() compares it with another.
struct Split
{
    unsigned char separator = ';';
    std::vector<CsvRecord> records;
    int filled = 0;  // records with something in them
    int steady = 0;  // of them, those of the most common field count
    int fields = 0;  // that count
};

// A steady count of at least five fields over most lines first, then the
// steadier split, then the one of more fields.
std::tuple<bool, int, int> rank(const Split &split)
{
    // Tuples compare from the first item on. Of 10 filled records, 6 with five fields pass (12 >
    // 10), while 5 do not (10 > 10 is false).
    return {split.fields >= 5 && split.steady * 2 > split.filled, split.steady, split.fields};
}

Split splitBest(const SourceText &text)
{
    std::optional<Split> best;
    for (const unsigned char separator : {';', ','}) {
        Split split;
        split.separator = separator;
        split.records = splitCsv(text, separator);
        std::map<int, int> counts;
        for (const CsvRecord &record : split.records) {
            // Records of blanks, such as the ";;;;" Excel leaves below a table, would otherwise
            // make an empty layout look steady.
            if (std::all_of(record.fields.begin(), record.fields.end(),
                            [](const std::string &f) { return f.find_first_not_of(" \t") == std::string::npos; }))
                continue;
            ++split.filled;
            ++counts[int(record.fields.size())];
        }
        for (const auto &[fields, n] : counts) {
            // The map runs from fewer fields to more, so with >= a tie goes to the larger count:
            // three records of 2 fields and three of 5 give 5.
            if (n >= split.steady) {
                split.steady = n;
                split.fields = fields;
            }
        }
        // ';' first: Russian Excel's separator wins a tie.
        if (!best || rank(split) > rank(*best))
            best = std::move(split);
    }
    // The first separator tried always sets `best`, so it is never empty here, even for an empty
    // text.
    return std::move(*best);
}

}  // namespace

ParsedQuiz quiz::readSpreadsheet(QuizFormat format, const ImportSource &source, const ImportOptions &options)
{
    ParsedQuiz quiz;
    // Set here as well as in read(), so that it holds when the workbook cannot be read and only
    // problems are returned.
    quiz.places = ParsedQuiz::Places::Cells;
    const std::optional<SheetGrid> grid = readWorkbook(format, source, options, quiz);
    if (grid)
        RowReader(*grid, quiz).read();
    return quiz;
}

ParsedQuiz quiz::readCsv(const SourceText &text, const ImportOptions &options)
{
    ParsedQuiz quiz;
    quiz.places = ParsedQuiz::Places::Cells;
    if (options.sheet)
        quiz.notes.push_back({{}, BankText::tr("a CSV file has no sheets: --sheet is not used")});
    const Split split = splitBest(text);
    // Also true for a text with nothing in it, where the count stays 0.
    if (split.fields < 2) {
        quiz.problems.push_back(
            {{},
             BankText::tr("no line splits into fields at ';' or ','; a CSV file of questions has a question per "
                          "line, its answers after it")});
        return quiz;
    }
    // The records are laid out as a sheet, the line a record begins on being its row and the first
    // field column 1, so RowReader's messages name cells as they do for a workbook.
    SheetGrid grid;
    for (const CsvRecord &record : split.records) {
        for (std::size_t i = 0; i < record.fields.size() && i < std::size_t(MaxSheetColumn); ++i) {
            // Empty fields are left out to keep the grid's rule that it holds only cells with
            // something in them; findHeader and findColumns rely on it.
            if (!record.fields[i].empty())
                grid.rows[record.line][int(i + 1)].text = utf::toUtf32(record.fields[i]);
        }
    }
    RowReader(grid, quiz).read();
    // Must follow read(), which assigns this text anew and would wipe out a separator written
    // earlier.
    quiz.understanding =
        BankText::tr("fields separated by '%1'; ").arg(std::string(1, char(split.separator))) + quiz.understanding;
    return quiz;
}

// Stricter than readCsv, which accepts two fields: here more than half of the filled records must
// have one same count of at least five, as prose with commas splits too. `reason` is left
// untouched when the answer is no.
bool quiz::looksLikeCsv(const SourceText &text, std::string &reason)
{
    const Split split = splitBest(text);
    if (std::get<0>(rank(split))) {
        reason = BankText::tr("most lines split into %1 fields at '%2'")
                     .arg(split.fields)
                     .arg(std::string(1, char(split.separator)));
        return true;
    }
    return false;
}
