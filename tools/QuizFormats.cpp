/*
 * Reads Aiken and GIFT quiz files into questions of five entries, the right answer second, and
 * writes entries back out in either format. decodeSourceText makes lists of code points,
 * guessFormat can choose the format, and parseQuiz hands the lines to a reader that lives for that
 * one call. The readers go on after a mistake, so one run can report several problems. Each
 * character kept in an entry carries its line and column, so a later check can name the place. A
 * refused question still raises questionCount and leaves a problem, but is not added to questions.
 */
#include "QuizFormats.h"

#include "BankSource.h"


namespace {

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

// [begin, end) of the line without blanks at either end; begin == end for a
// blank line.
std::pair<qsizetype, qsizetype> trimmedRange(const QList<char32_t> &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return {begin, end};
}

// The length test comes first so that at may equal line.size(), as it does for a blank line in
// guessFormat.
bool startsWith(const QList<char32_t> &line, qsizetype at, QLatin1StringView ascii)
{
    if (line.size() - at < ascii.size())
        return false;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        if (line[at + i] != char32_t(ascii[i].unicode()))
            return false;
    }
    return true;
}

// Going through a string and not a QChar keeps characters above U+FFFF, which take two UTF-16
// units.
QString letter(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// ---- Aiken -----------------------------------------------------------------
//
// Question text
// A) option          (or "A. option")
// B) option
// C) option
// D) option
// ANSWER: B

class AikenReader
{
public:
    explicit AikenReader(const SourceText &text) : m_text(text) {}

    // Feeds the lines through readLine, a state machine whose state is m_pending: empty between
    // questions, set from the question text until its ANSWER line. Blank lines do not change the
    // state, so a question can contain them.
    ParsedQuiz read()
    {
        for (qsizetype i = 0; i < m_text.lines.size(); ++i)
            readLine(int(i + 1), m_text.lines[i]);
        if (m_pending)
            endWithoutAnswer(QStringLiteral("the question on line %1 ends without an ANSWER line")
                                 .arg(m_pending->line));
        return m_quiz;
    }

private:
    // A question whose ANSWER line has not come yet. broken means a problem was already reported
    // for it, which keeps it out of m_quiz.questions and silences further complaints about option
    // order.
    struct Pending
    {
        int line = 0;
        ImportedEntry text;
        QList<ImportedEntry> options;
        bool broken = false;
    };

    // index is 0-based, the reported column 1-based. The open question, if there is one, is marked
    // broken, so this must run before m_pending is reset for the mark to count.
    void problem(int line, qsizetype index, const QString &message)
    {
        m_quiz.problems.append({{line, int(index + 1)}, message});
        if (m_pending)
            m_pending->broken = true;
    }

    // Copies [begin, end) with a position for each character, so points and where stay the same
    // length. For "A)  Rome" the caller passes begin as 2, the two blanks are skipped, and start
    // becomes column 5. An empty option gives no points and a start just past its last character.
    static ImportedEntry entry(int line, const QList<char32_t> &points, qsizetype begin,
                               qsizetype end, const QString &label)
    {
        while (begin < end && isBlank(points[begin]))
            ++begin;
        ImportedEntry e;
        e.label = label;
        e.start = {line, int(begin + 1)};
        for (qsizetype i = begin; i < end; ++i) {
            e.points.append(points[i]);
            e.where.append({line, int(i + 1)});
        }
        return e;
    }

    // Closes the open question as refused; m_pending must be set. The question is counted here
    // because readAnswer, the other place that counts, is not reached for it.
    void endWithoutAnswer(const QString &message)
    {
        m_quiz.problems.append({{m_pending->line, 0}, message});
        ++m_quiz.questionCount;
        m_pending.reset();
    }

    void readLine(int line, const QList<char32_t> &points)
    {
        const auto [begin, end] = trimmedRange(points);
        if (begin == end)
            return;

        const char32_t first = points[begin];
        // An option is a capital letter, then ) or ., then a blank or the end of the line. So
        // "U.S. history" is question text, since S follows the point, while "I. Part one" is taken
        // for an option.
        const bool option = first >= U'A' && first <= U'Z' && end - begin >= 2
                            && (points[begin + 1] == U')' || points[begin + 1] == U'.')
                            && (end - begin == 2 || isBlank(points[begin + 2]));
        if (option) {
            if (!m_pending) {
                // The question is opened before the report so that problem() can mark it broken;
                // the options that follow then join it instead of each raising this problem again.
                m_pending = Pending{line, {}, {}, false};
                problem(line, begin, QStringLiteral("an option line with no question text before it "
                                                    "(a question text may not itself begin "
                                                    "with a letter and ')' or '.')"));
            }
            // With two options read, the expected letter is C. After the first mismatch the
            // question is broken, so a skipped letter is reported once and not again for each
            // later option.
            const char32_t expected = char32_t(U'A' + m_pending->options.size());
            if (first != expected && !m_pending->broken) {
                problem(line, begin, QStringLiteral("option %1 where %2 was expected; the options "
                                                    "go A, B, C, D in order")
                                         .arg(letter(first), letter(expected)));
            }
            m_pending->options.append(
                entry(line, points, begin + 2, end, QStringLiteral("option %1").arg(letter(first))));
            return;
        }

        if (startsWith(points, begin, QLatin1StringView("ANSWER:"))) {
            readAnswer(line, points, begin, end);
            return;
        }
        const QString head = QString::fromUcs4(points.constData() + begin, qMin<qsizetype>(end - begin, 7));
        if (head.compare(QLatin1String("ANSWER:"), Qt::CaseInsensitive) == 0) {
            // The line is refused but still closes its question, so the next question does not get
            // tangled with it.
            problem(line, begin, QStringLiteral("write ANSWER: in capital letters"));
            readAnswer(line, points, begin, end);
            return;
        }

        if (m_pending && m_pending->options.isEmpty()) {
            problem(line, begin, QStringLiteral("the question text goes on to this line; an Aiken "
                                                "question takes one line, and so does each entry "
                                                "of the bank"));
            return;
        }
        // A non-option line after options starts the next question, even if it is really a wrapped
        // option, because nothing in the line tells the two apart. The old question must be closed
        // first, or the assignment below would lose it uncounted.
        if (m_pending) {
            endWithoutAnswer(QStringLiteral("the question on line %1 has no ANSWER line before "
                                            "line %2 (or an option goes on to a second line)")
                                 .arg(m_pending->line)
                                 .arg(line));
        }
        m_pending = Pending{line, entry(line, points, begin, end, QStringLiteral("question text")),
                            {}, false};
    }

    // Closes the open question and adds it to m_quiz.questions only if nothing was wrong with it.
    // Problems go through problem() while m_pending is set and straight to m_quiz.problems when it
    // is empty. An ANSWER line with no open question is reported but not counted.
    void readAnswer(int line, const QList<char32_t> &points, qsizetype begin, qsizetype end)
    {
        if (!m_pending) {
            m_quiz.problems.append({{line, int(begin + 1)},
                                    QStringLiteral("an ANSWER line with no question before it")});
            return;
        }
        ++m_quiz.questionCount;

        qsizetype at = begin + 7;
        while (at < end && isBlank(points[at]))
            ++at;
        int right = -1;
        if (at == end) {
            problem(line, begin, QStringLiteral("ANSWER: names no option; write the letter of "
                                                "the right one, A to D"));
        } else {
            // Separators are ignored, and a 0 stands for any other character that is not a capital
            // letter. "B, C" gives two letters and so several answers; "B." gives B and 0, and "b"
            // gives a lone 0, both reported as no option letter.
            QList<char32_t> letters;
            for (qsizetype i = at; i < end; ++i) {
                if (points[i] >= U'A' && points[i] <= U'Z')
                    letters.append(points[i]);
                else if (!isBlank(points[i]) && points[i] != U',' && points[i] != U';')
                    letters.append(0);
            }
            if (letters.size() == 1 && letters[0] != 0) {
                right = int(letters[0] - U'A');
            } else if (letters.size() > 1 && !letters.contains(char32_t(0))) {
                problem(line, at, QStringLiteral("several right answers (ANSWER: %1); the bank "
                                                 "has exactly one right answer per question")
                                      .arg(QString::fromUcs4(points.constData() + at, end - at)));
            } else {
                problem(line, at, QStringLiteral("ANSWER: '%1' is no option letter; write one "
                                                 "capital letter, A to D")
                                      .arg(QString::fromUcs4(points.constData() + at, end - at)));
            }
        }

        // Copied only now so that broken includes what the checks above reported.
        Pending q = *m_pending;
        m_pending.reset();
        const qsizetype count = q.options.size();
        if (count != 4) {
            m_quiz.problems.append(
                {{q.line, 0},
                 QStringLiteral("the question has %1; the bank needs exactly four, A to D%2")
                     .arg(count == 1 ? QStringLiteral("1 option") : QStringLiteral("%1 options").arg(count),
                          count == 2 ? QStringLiteral(" (a true/false question cannot be imported)")
                                     : QString())});
            return;
        }
        if (right >= count) {
            m_quiz.problems.append({{line, int(at + 1)},
                                    QStringLiteral("ANSWER: %1 names no option; the options are A to D")
                                        .arg(QChar(u'A' + right))});
            return;
        }
        // Both cases already have a problem in the list, so the question can be left out silently.
        if (q.broken || right < 0)
            return;

        ImportedQuestion question;
        question.line = q.line;
        question.entries[0] = q.text;
        // The right option moves to entry 1 and the rest keep their order: for ANSWER: C the
        // entries are the text, C, A, B, D.
        question.entries[1] = q.options[right];
        int next = 2;
        for (int i = 0; i < count; ++i) {
            if (i != right)
                question.entries[next++] = q.options[i];
        }
        m_quiz.questions.append(question);
    }

    const SourceText &m_text;
    ParsedQuiz m_quiz;
    std::optional<Pending> m_pending;
};

// ---- GIFT ------------------------------------------------------------------
//
// // a comment line
// ::Title:: Question text {
//     =right answer #feedback
//     ~other answer
//     ~other answer
//     ~other answer
// }
//
// Questions are separated by blank lines; a backslash escapes ~ = # { } : and
// itself, and \n stands for a line break.

struct Tok
{
    // c is the character after escapes are resolved; pos is where it began in the file, which for
    // an escape is the place of its backslash. escaped lets a literal ~ or { be told from a mark
    // once the backslash is gone.
    char32_t c;
    TextPos pos;
    bool escaped;
};

using Toks = QList<Tok>;

// The test for syntax characters: an escaped one is text and does not match.
bool isMark(const Tok &t, char32_t c)
{
    return !t.escaped && t.c == c;
}

// An escaped \n is text and not a space, so trim() leaves it at the end of an entry.
bool isSpace(const Tok &t)
{
    return !t.escaped && (t.c == U' ' || t.c == U'\t' || t.c == U'\n');
}

qsizetype findMark(const Toks &t, char32_t c, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (isMark(t[i], c))
            return i;
    }
    return -1;
}

bool startsWith(const Toks &t, qsizetype at, qsizetype to, QLatin1StringView ascii)
{
    if (to - at < ascii.size())
        return false;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        if (!isMark(t[at + i], char32_t(ascii[i].unicode())))
            return false;
    }
    return true;
}

qsizetype findText(const Toks &t, QLatin1StringView ascii, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (startsWith(t, i, to, ascii))
            return i;
    }
    return -1;
}

void trim(const Toks &t, qsizetype &from, qsizetype &to)
{
    while (from < to && isSpace(t[from]))
        ++from;
    while (to > from && isSpace(t[to - 1]))
        --to;
}

QString textOf(const Toks &t, qsizetype from, qsizetype to)
{
    QString s;
    for (qsizetype i = from; i < to; ++i)
        s += letter(t[i].c);
    return s;
}

// A GIFT file: each question's lines become one run of characters, with real
// line breaks as unescaped '\n' and escapes resolved.
class GiftReader
{
public:
    explicit GiftReader(const SourceText &text) : m_text(text) {}

    // Collects lines until a blank line ends the chunk. The last call serves a file that does not
    // end in a blank line; with an empty chunk readChunk returns at once.
    ParsedQuiz read()
    {
        Toks chunk;
        for (qsizetype i = 0; i < m_text.lines.size(); ++i) {
            const QList<char32_t> &points = m_text.lines[i];
            const auto [begin, end] = trimmedRange(points);
            if (begin == end) {
                readChunk(chunk);
                chunk.clear();
                continue;
            }
            if (startsWith(points, begin, QLatin1StringView("//")))
                continue;  // a comment line; it does not end the question
            const int line = int(i + 1);
            // The break takes the position of the line it leads to, because entry() reports the
            // line where a text goes on. Comment lines add no break.
            if (!chunk.isEmpty())
                chunk.append({U'\n', {line, 1}, false});
            appendLine(chunk, line, points);
        }
        readChunk(chunk);
        return m_quiz;
    }

private:
    // Two source characters can become one token: "a\=b" gives a at column 1, an escaped = at
    // column 2 and b at column 4. A backslash before a character that is neither in the list nor
    // n, or at the end of the line, stays as ordinary text.
    static void appendLine(Toks &chunk, int line, const QList<char32_t> &points)
    {
        static const QList<char32_t> escapable = {U'\\', U'~', U'=', U'#', U'{', U'}', U':'};
        for (qsizetype j = 0; j < points.size(); ++j) {
            const TextPos pos{line, int(j + 1)};
            if (points[j] == U'\\' && j + 1 < points.size()) {
                const char32_t next = points[j + 1];
                if (escapable.contains(next)) {
                    chunk.append({next, pos, true});
                    ++j;
                    continue;
                }
                if (next == U'n') {
                    chunk.append({U'\n', pos, true});
                    ++j;
                    continue;
                }
            }
            chunk.append({points[j], pos, false});
        }
    }

    // Reports and clears m_ok, which keeps the current question out of the result; reading goes on
    // unless the caller returns.
    void fail(const TextPos &at, const QString &message)
    {
        m_quiz.problems.append({at, message});
        m_ok = false;
    }

    void drop(Dropped kind, int line)
    {
        m_quiz.dropped.append({kind, line});
    }

    // The entry [from, to) of `t`, blanks at its ends removed. An entry that
    // runs over a real line break is refused: the bank keeps each on one line.
    ImportedEntry entry(const Toks &t, qsizetype from, qsizetype to, const TextPos &emptyAt,
                        const QString &what)
    {
        trim(t, from, to);
        ImportedEntry e;
        e.label = what;
        e.start = from < to ? t[from].pos : emptyAt;
        for (qsizetype i = from; i < to; ++i) {
            if (isMark(t[i], U'\n')) {
                fail({t[i].pos.line, 0},
                     QStringLiteral("the %1 goes on to this line; each entry of the bank must "
                                    "stay on one line: join the lines")
                         .arg(what));
                return e;
            }
            e.points.append(t[i].c);
            e.where.append(t[i].pos);
        }
        return e;
    }

    // Handles one chunk in a fixed order: category, title, format marker, braces, then the
    // answers, with from moving past each prefix taken. Problems in the outline, such as a missing
    // brace, end the reading; others only clear m_ok, so that more can be reported.
    void readChunk(Toks t)
    {
        qsizetype from = 0;
        qsizetype to = t.size();
        trim(t, from, to);
        if (from == to)
            return;

        // "$CATEGORY: path" names a question bank category; the first line only.
        if (startsWith(t, from, to, QLatin1StringView("$CATEGORY:"))) {
            drop(Dropped::Category, t[from].pos.line);
            const qsizetype lineEnd = findMark(t, U'\n', from, to);
            // A chunk with only a category line is not a question, so it must return before
            // questionCount is raised.
            if (lineEnd < 0)
                return;
            from = lineEnd;
            // The chunk was trimmed at its end, so something other than space follows the line
            // break and t[from] below is valid.
            trim(t, from, to);
        }

        // m_ok belongs to one question; without the reset, one refused question would take the
        // later ones with it.
        m_ok = true;
        ++m_quiz.questionCount;
        const TextPos questionStart = t[from].pos;

        if (startsWith(t, from, to, QLatin1StringView("::"))) {
            const qsizetype close = findText(t, QLatin1StringView("::"), from + 2, to);
            if (close < 0) {
                fail(t[from].pos, QStringLiteral("the title opened with :: is not closed with ::"));
                return;
            }
            drop(Dropped::Title, t[from].pos.line);
            from = close + 2;
            trim(t, from, to);
        }

        bool html = false;
        if (from < to && isMark(t[from], U'[')) {
            const qsizetype close = findMark(t, U']', from, to);
            // Other names in brackets are left as question text, so a question that begins with
            // "[1]" keeps its bracket.
            const QString name = close < 0 ? QString() : textOf(t, from + 1, close);
            if (name == QLatin1String("html") || name == QLatin1String("moodle")
                || name == QLatin1String("plain") || name == QLatin1String("markdown")) {
                if (name == QLatin1String("markdown")) {
                    fail(t[from].pos, QStringLiteral("the question is marked [markdown]; the bank "
                                                     "holds plain text: remove the marker and any "
                                                     "markup"));
                }
                html = name == QLatin1String("html");
                from = close + 1;
            }
        }

        const qsizetype open = findMark(t, U'{', from, to);
        if (open < 0) {
            fail(questionStart, QStringLiteral("no answers in braces { }: this is a description, "
                                               "not a question"));
            return;
        }
        const qsizetype close = findMark(t, U'}', open + 1, to);
        if (close < 0) {
            fail(t[open].pos, QStringLiteral("the answers opened with { are not closed with }"));
            return;
        }
        qsizetype afterFrom = close + 1;
        qsizetype afterTo = to;
        trim(t, afterFrom, afterTo);
        if (afterFrom < afterTo) {
            fail(t[afterFrom].pos,
                 QStringLiteral("text after the answers' closing brace: a missing-word question "
                                "(or the next question without a blank line before it); the "
                                "bank needs the question text before { }"));
        }

        ImportedQuestion question;
        question.line = questionStart.line;
        question.entries[0] = entry(t, from, open, t[open].pos, QStringLiteral("question text"));
        if (question.entries[0].points.isEmpty() && m_ok)
            fail(t[open].pos, QStringLiteral("no question text before {"));

        readAnswers(t, open, close, question);

        if (html) {
            for (const ImportedEntry &e : question.entries) {
                for (qsizetype i = 0; i < e.points.size(); ++i) {
                    if (e.points[i] == U'<' || e.points[i] == U'&') {
                        fail(e.where[i], QStringLiteral("'%1' in a question marked [html]: the bank "
                                                        "holds plain text; remove the markup and "
                                                        "the marker")
                                             .arg(letter(e.points[i])));
                        break;
                    }
                }
            }
        }
        if (m_ok)
            m_quiz.questions.append(question);
    }

    // Weeds out the kinds of question the bank cannot hold, then sorts the answers into right and
    // other. question is changed only at the very end, when m_ok shows that neither this method
    // nor readChunk found a problem.
    void readAnswers(const Toks &t, qsizetype open, qsizetype close, ImportedQuestion &question)
    {
        const TextPos braceAt = t[open].pos;
        qsizetype from = open + 1;
        qsizetype to = close;

        // "####" starts the general feedback, which runs to the closing brace.
        for (qsizetype i = to - 4; i >= from; --i) {
            if (startsWith(t, i, to, QLatin1StringView("####"))) {
                drop(Dropped::GeneralFeedback, t[i].pos.line);
                // Cut off before the answers are looked at, so that = and ~ inside the general
                // feedback are not taken for marks, and so that {####text} counts as empty and
                // not, by its #, as a numerical question.
                to = i;
                break;
            }
        }
        trim(t, from, to);
        if (from == to) {
            fail(braceAt, QStringLiteral("no answers between { and }: an essay question; the bank "
                                         "needs four options, one of them right"));
            return;
        }
        if (isMark(t[from], U'#')) {
            fail(t[from].pos, QStringLiteral("a numerical question ({#…}); the bank needs four "
                                             "options, one of them right"));
            return;
        }
        // Without a ~ the question is refused in any case; the branches below only choose the
        // message. Matching is tested before short answer because both use =.
        if (findMark(t, U'~', from, to) < 0) {
            // Feedback after # is cut before the comparison, so {T#wrong#right} gives the word T.
            qsizetype tfTo = findMark(t, U'#', from, to);
            if (tfTo < 0)
                tfTo = to;
            qsizetype tfFrom = from;
            trim(t, tfFrom, tfTo);
            const QString word = textOf(t, tfFrom, tfTo);
            if (word == QLatin1String("T") || word == QLatin1String("TRUE")
                || word == QLatin1String("F") || word == QLatin1String("FALSE")) {
                fail(braceAt, QStringLiteral("a true/false question ({%1}); the bank needs four "
                                             "options, one of them right")
                                  .arg(word));
            } else if (findMark(t, U'=', from, to) >= 0
                       && findText(t, QLatin1StringView("->"), from, to) >= 0) {
                fail(braceAt, QStringLiteral("a matching question (= … -> …); the bank needs four "
                                             "options, one of them right"));
            } else if (findMark(t, U'=', from, to) >= 0) {
                fail(braceAt, QStringLiteral("a short-answer question: every answer is marked = "
                                             "and none ~; the bank needs one right answer (=) and "
                                             "three others (~)"));
            } else {
                fail(braceAt, QStringLiteral("no answer is marked: write = before the right one "
                                             "and ~ before each other"));
            }
            return;
        }

        QList<qsizetype> marks;
        for (qsizetype i = from; i < to; ++i) {
            if (isMark(t[i], U'=') || isMark(t[i], U'~'))
                marks.append(i);
        }
        if (marks.first() != from) {
            fail(t[from].pos, QStringLiteral("text before the first answer; each answer begins "
                                             "with = (the right one) or ~ (another)"));
        }

        QList<ImportedEntry> rights, others;
        bool weighted = false;
        for (qsizetype k = 0; k < marks.size(); ++k) {
            const qsizetype mark = marks[k];
            qsizetype begin = mark + 1;
            // An answer runs to the next mark, the last one to the end. In "=4 ~5 ~6 ~7" the marks
            // are at 0, 3, 6 and 9, so the first answer is [1, 3) before trimming.
            qsizetype end = k + 1 < marks.size() ? marks[k + 1] : to;
            while (begin < end && isSpace(t[begin]))
                ++begin;
            if (begin < end && isMark(t[begin], U'%')) {
                const qsizetype percent = findMark(t, U'%', begin + 1, end);
                if (percent > 0) {
                    fail(t[begin].pos, QStringLiteral("answer weight %1: the bank has one right "
                                                      "answer (=) and no partial credit")
                                           .arg(textOf(t, begin, percent + 1)));
                    weighted = true;
                    begin = percent + 1;
                }
            }
            if (const qsizetype hash = findMark(t, U'#', begin, end); hash >= 0) {
                drop(Dropped::Feedback, t[hash].pos.line);
                end = hash;
            }
            const ImportedEntry e =
                entry(t, begin, end, t[mark].pos,
                      isMark(t[mark], U'=') ? QStringLiteral("right answer")
                                            : QStringLiteral("other answer"));
            if (isMark(t[mark], U'=')) {
                rights.append(e);
            } else {
                others.append(e);
            }
        }

        // weighted holds back this message: in a question such as {~%100%a ~b} the weight marks
        // the right answer, and the weight has been reported already.
        if (rights.isEmpty() && !weighted) {
            fail(braceAt, QStringLiteral("no right answer: write = before the right one"));
        } else if (rights.size() > 1) {
            fail(braceAt, QStringLiteral("several right answers: %1 answers are marked =; the "
                                         "bank has exactly one right answer per question")
                              .arg(rights.size()));
        } else if (marks.size() != 4) {
            fail(braceAt, QStringLiteral("%1 options; the bank needs exactly four: one right (=) "
                                         "and three others (~)")
                              .arg(marks.size()));
        }
        if (!m_ok)
            return;
        // m_ok here means one right answer among four marks, so others has exactly three and both
        // accesses are in range.
        question.entries[1] = rights.first();
        for (int i = 0; i < 3; ++i)
            question.entries[2 + i] = others[i];
    }

    const SourceText &m_text;
    ParsedQuiz m_quiz;
    bool m_ok = true;
};

// Escapes the same seven characters that appendLine resolves, so "a:b" becomes "a\:b" and reads
// back unchanged; the two lists must stay in step. Going by UTF-16 unit is enough, because these
// characters are never half of a surrogate pair.
QString escapeGift(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'~' || c == u'=' || c == u'#' || c == u'{' || c == u'}' || c == u':')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

QString formatName(QuizFormat format)
{
    return format == QuizFormat::Aiken ? QStringLiteral("Aiken") : QStringLiteral("GIFT");
}

// Each source line gives exactly one element, empty if it could not be used, so that index + 1
// stays the line number. At most one problem is recorded per line.
SourceText decodeSourceText(const QByteArray &bytes)
{
    SourceText text;
    const QList<QByteArray> lines = splitSourceLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = int(i + 1);
        QList<char32_t> points;
        qsizetype badByte = 0;
        if (!decodeUtf8(lines[i], points, badByte)) {
            QList<char32_t> before;
            qsizetype unused = 0;
            // Turns the byte offset into a column by decoding what comes before it. After one
            // two-byte letter the offset is 2, but before holds one character, so the column is 2.
            decodeUtf8(lines[i].left(badByte), before, unused);
            text.problems.append({{line, int(before.size() + 1)}, invalidUtf8Message(lines[i][badByte])});
            points.clear();
        } else if (const qsizetype cr = points.indexOf(U'\r'); cr >= 0) {
            text.problems.append({{line, int(cr + 1)},
                                  QStringLiteral("carriage return U+000D that ends no line; save "
                                                 "the file with LF or CR LF line ends")});
            points.clear();
        }
        text.lines.append(points);
    }
    return text;
}

// Counts signs of each format and decides only when one is present and the other absent. reason is
// set on each path: importQuiz puts it in the error message or keeps it as guessReason.
std::optional<QuizFormat> guessFormat(const SourceText &text, QString &reason)
{
    int answerLines = 0;
    int braceLines = 0;
    for (const QList<char32_t> &points : text.lines) {
        const auto [begin, end] = trimmedRange(points);
        if (startsWith(points, begin, QLatin1StringView("//")))
            continue;
        if (startsWith(points, begin, QLatin1StringView("ANSWER:")))
            ++answerLines;
        for (qsizetype i = begin; i < end; ++i) {
            if (points[i] == U'{' && (i == 0 || points[i - 1] != U'\\')) {
                ++braceLines;
                break;
            }
        }
    }
    if (answerLines > 0 && braceLines == 0) {
        reason = QStringLiteral("it has ANSWER: lines and no answers in braces");
        return QuizFormat::Aiken;
    }
    if (braceLines > 0 && answerLines == 0) {
        reason = QStringLiteral("it has answers in braces { } and no ANSWER: lines");
        return QuizFormat::Gift;
    }
    reason = answerLines > 0
                 ? QStringLiteral("it has both ANSWER: lines (Aiken) and answers in braces { } (GIFT)")
                 : QStringLiteral("it has neither ANSWER: lines (Aiken) nor answers in braces { } "
                                  "(GIFT)");
    return std::nullopt;
}

ParsedQuiz parseQuiz(QuizFormat format, const SourceText &text)
{
    if (format == QuizFormat::Aiken)
        return AikenReader(text).read();
    return GiftReader(text).read();
}

// Expects entries in bank order, the question, its right answer, then the others, in groups of
// LinesPerQuestion; an incomplete group at the end is left out.
QByteArray writeQuiz(QuizFormat format, const QList<QString> &entries)
{
    QString out;
    for (qsizetype q = 0; q + LinesPerQuestion <= entries.size(); q += LinesPerQuestion) {
        if (q > 0)
            out += u'\n';
        if (format == QuizFormat::Aiken) {
            out += entries[q] + u'\n';
            for (int k = 1; k < LinesPerQuestion; ++k)
                out += QChar(u'A' + (k - 1)) + QLatin1String(") ") + entries[q + k] + u'\n';
            // The right answer was written as the first option, so the letter is A, and
            // AikenReader then restores the same entry order.
            out += QLatin1String("ANSWER: A\n");
        } else {
            out += escapeGift(entries[q]) + QLatin1String(" {\n");
            out += QLatin1String("\t=") + escapeGift(entries[q + 1]) + u'\n';
            for (int k = 2; k < LinesPerQuestion; ++k)
                out += QLatin1String("\t~") + escapeGift(entries[q + k]) + u'\n';
            out += QLatin1String("}\n");
        }
    }
    return out.toUtf8();
}
