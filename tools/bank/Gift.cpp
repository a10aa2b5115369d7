// GIFT:
//
// // a comment line
// ::Title:: [html]Question text {
//     =right answer #feedback
//     ~[plain]other answer
//     ~%0%other answer
//     ~other answer
// }
//
// Questions are separated by blank lines; a backslash escapes ~ = # { } : and
// itself, and \n stands for a line break. A format marker ([html], [plain],
// [moodle], [markdown]) may stand before the question text and before each
// answer, and a weight (%100%, %0%, %50% ...) after an answer's = or ~.

#include "BankText.h"
#include "HtmlText.h"
#include "QuizReaders.h"

using namespace quiz;

namespace {

struct Tok
{
    char32_t c;
    TextPos pos;
    bool escaped;
};

using Toks = QList<Tok>;

bool isMark(const Tok &t, char32_t c)
{
    return !t.escaped && t.c == c;
}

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

enum class TextFormat { Plain, Html };

// A format marker at `from`: takes it off and says whether the text is HTML.
// Without a marker the text keeps `inherited`.
TextFormat takeMarker(const Toks &t, qsizetype &from, qsizetype to, TextFormat inherited)
{
    if (from >= to || !isMark(t[from], U'['))
        return inherited;
    const qsizetype close = findMark(t, U']', from, qMin(to, from + 12));
    if (close < 0)
        return inherited;
    const QString name = textOf(t, from + 1, close);
    if (!isGiftFormatName(name))
        return inherited;
    from = close + 1;
    return name == QLatin1String("html") ? TextFormat::Html : TextFormat::Plain;
}

// A weight "%N%" as a number, or nothing when it is none.
std::optional<double> weightValue(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A GIFT file: each question's lines become one run of characters, with real
// line breaks as unescaped '\n' and escapes resolved.
class GiftReader
{
public:
    explicit GiftReader(const SourceText &text)
        : m_text(text)
    {
    }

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
            if (quiz::startsWith(points, begin, QLatin1StringView("//")))
                continue;  // a comment line; it does not end the question
            const int line = int(i + 1);
            if (!chunk.isEmpty())
                chunk.append({U'\n', {line, 1}, false});
            appendLine(chunk, line, points);
        }
        readChunk(chunk);
        return m_quiz;
    }

private:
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

    void fail(const TextPos &at, const QString &message, Unsuitable why) { m_found.fail(at, message, why); }

    void drop(Dropped kind, int line) { m_quiz.dropped.append({kind, line}); }

    // The entry [from, to) of `t`, blanks at its ends removed. Plain text that
    // runs over a real line break is refused: the bank keeps each entry on one
    // line. HTML is made plain text, where a line break is a space.
    ImportedEntry entry(const Toks &t, qsizetype from, qsizetype to, const TextPos &emptyAt, const QString &what,
                        TextFormat format)
    {
        trim(t, from, to);
        ImportedEntry e;
        e.label = what;
        e.start = from < to ? t[from].pos : emptyAt;
        for (qsizetype i = from; i < to; ++i) {
            if (format == TextFormat::Plain && isMark(t[i], U'\n')) {
                fail({t[i].pos.line, 0},
                     BankText::tr("the %1 goes on to this line; each entry of the bank must stay "
                                  "on one line: join the lines")
                         .arg(what),
                     Unsuitable::Text);
                return e;
            }
            e.points.append(t[i].c);
            e.where.append(t[i].pos);
        }
        if (format == TextFormat::Html) {
            PlainText plain = htmlToText(e.points, e.where);
            if (plain.picture) {
                fail(*plain.picture, BankText::tr("the %1 shows a picture (<img>); the bank holds text only").arg(what),
                     Unsuitable::Text);
            }
            e.points = plain.points;
            e.where = plain.where;
        }
        return e;
    }

    void readChunk(const Toks &t)
    {
        qsizetype from = 0;
        qsizetype to = t.size();
        trim(t, from, to);
        if (from == to)
            return;

        // "$CATEGORY: path" lines name a question bank category, each on a line of its own.
        while (from < to && startsWith(t, from, to, QLatin1StringView("$CATEGORY:"))) {
            drop(Dropped::Category, t[from].pos.line);
            const qsizetype lineEnd = findMark(t, U'\n', from, to);
            if (lineEnd < 0)
                return;
            from = lineEnd;
            trim(t, from, to);
        }
        if (from == to)
            return;

        m_found = FoundQuestion{};
        m_found.kind = BankText::tr("multiple-choice question");
        const TextPos questionStart = t[from].pos;
        m_found.line = questionStart.line;
        readQuestion(t, from, to, questionStart);
        m_quiz.questions.append(m_found);
    }

    void readQuestion(const Toks &t, qsizetype from, qsizetype to, const TextPos &questionStart)
    {
        if (startsWith(t, from, to, QLatin1StringView("::"))) {
            const qsizetype close = findText(t, QLatin1StringView("::"), from + 2, to);
            if (close < 0) {
                fail(t[from].pos, BankText::tr("the title opened with :: is not closed with ::"),
                     Unsuitable::Unreadable);
                return;
            }
            drop(Dropped::Title, t[from].pos.line);
            from = close + 2;
            trim(t, from, to);
        }

        const TextFormat format = takeMarker(t, from, to, TextFormat::Plain);

        const qsizetype open = findMark(t, U'{', from, to);
        if (open < 0) {
            m_found.kind = BankText::tr("description");
            fail(questionStart, BankText::tr("no answers in braces { }: this is a description, not a question"),
                 Unsuitable::OtherKind);
            return;
        }
        const qsizetype close = findMark(t, U'}', open + 1, to);
        if (close < 0) {
            fail(t[open].pos, BankText::tr("the answers opened with { are not closed with }"), Unsuitable::Unreadable);
            return;
        }
        qsizetype afterFrom = close + 1;
        qsizetype afterTo = to;
        trim(t, afterFrom, afterTo);
        if (afterFrom < afterTo) {
            m_found.kind = BankText::tr("missing-word question");
            fail(t[afterFrom].pos,
                 BankText::tr("text after the answers' closing brace: a missing-word question "
                              "(or the next question without a blank line before it); the bank "
                              "needs the question text before { }"),
                 Unsuitable::OtherKind);
        }

        ImportedQuestion &question = m_found.question;
        question.line = questionStart.line;
        question.entries[0] = entry(t, from, open, t[open].pos, BankText::tr("question text"), format);
        if (question.entries[0].points.isEmpty() && m_found.problems.isEmpty())
            fail(t[open].pos, BankText::tr("no question text before {"), Unsuitable::Unreadable);

        readAnswers(t, open, close, format);
    }

    void readAnswers(const Toks &t, qsizetype open, qsizetype close, TextFormat format)
    {
        const TextPos braceAt = t[open].pos;
        qsizetype from = open + 1;
        qsizetype to = close;

        // "####" starts the general feedback, which runs to the closing brace.
        for (qsizetype i = to - 4; i >= from; --i) {
            if (startsWith(t, i, to, QLatin1StringView("####"))) {
                drop(Dropped::GeneralFeedback, t[i].pos.line);
                to = i;
                break;
            }
        }
        trim(t, from, to);
        auto otherKind = [&](const TextPos &at, const QString &kind, const QString &message) {
            m_found.kind = kind;
            fail(at, message, Unsuitable::OtherKind);
        };
        if (from == to) {
            otherKind(braceAt, BankText::tr("essay question"),
                      BankText::tr("no answers between { and }: an essay question; the bank needs "
                                   "four options, one of them right"));
            return;
        }
        if (isMark(t[from], U'#')) {
            otherKind(t[from].pos, BankText::tr("numerical question"),
                      BankText::tr("a numerical question ({#…}); the bank needs four options, one "
                                   "of them right"));
            return;
        }
        if (findMark(t, U'~', from, to) < 0) {
            qsizetype tfTo = findMark(t, U'#', from, to);
            if (tfTo < 0)
                tfTo = to;
            qsizetype tfFrom = from;
            trim(t, tfFrom, tfTo);
            const QString word = textOf(t, tfFrom, tfTo);
            if (word == QLatin1String("T") || word == QLatin1String("TRUE") || word == QLatin1String("F")
                || word == QLatin1String("FALSE")) {
                otherKind(braceAt, BankText::tr("true/false question"),
                          BankText::tr("a true/false question ({%1}); the bank needs four "
                                       "options, one of them right")
                              .arg(word));
            } else if (findMark(t, U'=', from, to) >= 0 && findText(t, QLatin1StringView("->"), from, to) >= 0) {
                otherKind(braceAt, BankText::tr("matching question"),
                          BankText::tr("a matching question (= … -> …); the bank needs four "
                                       "options, one of them right"));
            } else if (findMark(t, U'=', from, to) >= 0) {
                otherKind(braceAt, BankText::tr("short-answer question"),
                          BankText::tr("a short-answer question: every answer is marked = and "
                                       "none ~; the bank needs one right answer (=) and three "
                                       "others (~)"));
            } else {
                fail(braceAt,
                     BankText::tr("no answer is marked: write = before the right one and ~ "
                                  "before each other"),
                     Unsuitable::Unreadable);
            }
            return;
        }

        QList<qsizetype> marks;
        for (qsizetype i = from; i < to; ++i) {
            if (isMark(t[i], U'=') || isMark(t[i], U'~'))
                marks.append(i);
        }
        if (marks.first() != from) {
            fail(t[from].pos,
                 BankText::tr("text before the first answer; each answer begins with = (the "
                              "right one) or ~ (another)"),
                 Unsuitable::Unreadable);
        }

        QList<ImportedEntry> rights, others;
        bool partial = false;
        for (qsizetype k = 0; k < marks.size(); ++k) {
            const qsizetype mark = marks[k];
            bool right = isMark(t[mark], U'=');
            qsizetype begin = mark + 1;
            qsizetype end = k + 1 < marks.size() ? marks[k + 1] : to;
            while (begin < end && isSpace(t[begin]))
                ++begin;
            if (begin < end && isMark(t[begin], U'%')) {
                const qsizetype percent = findMark(t, U'%', begin + 1, end);
                if (percent > 0) {
                    // %100% is the right answer and %0% a wrong one, whatever the mark.
                    const std::optional<double> weight = weightValue(textOf(t, begin + 1, percent));
                    if (weight && *weight == 100) {
                        right = true;
                    } else if (weight && *weight == 0) {
                        right = false;
                    } else {
                        fail(t[begin].pos,
                             BankText::tr("answer weight %1: the bank has no partial credit; "
                                          "write = or %2 before the right answer and ~ or %3 "
                                          "before each other")
                                 .arg(textOf(t, begin, percent + 1), QStringLiteral("%100%"), QStringLiteral("%0%")),
                             Unsuitable::NotFourOne);
                        partial = true;
                    }
                    begin = percent + 1;
                }
            }
            while (begin < end && isSpace(t[begin]))
                ++begin;
            const TextFormat answerFormat = takeMarker(t, begin, end, format);
            if (const qsizetype hash = findMark(t, U'#', begin, end); hash >= 0) {
                drop(Dropped::Feedback, t[hash].pos.line);
                end = hash;
            }
            const ImportedEntry e =
                entry(t, begin, end, t[mark].pos, right ? BankText::tr("right answer") : BankText::tr("other answer"),
                      answerFormat);
            (right ? rights : others).append(e);
        }

        if (partial)
            return;
        if (rights.isEmpty()) {
            fail(braceAt, BankText::tr("no right answer: write = before the right one"), Unsuitable::NotFourOne);
        } else if (rights.size() > 1) {
            fail(braceAt,
                 BankText::tr("several right answers: %1 answers are marked =; the bank has "
                              "exactly one right answer per question")
                     .arg(rights.size()),
                 Unsuitable::NotFourOne);
        } else if (marks.size() != 4) {
            fail(braceAt,
                 BankText::tr("%1 options; the bank needs exactly four: one right (=) and three "
                              "others (~)")
                     .arg(marks.size()),
                 Unsuitable::NotFourOne);
        }
        if (!m_found.problems.isEmpty())
            return;
        m_found.question.entries[1] = rights.first();
        for (int i = 0; i < 3; ++i)
            m_found.question.entries[2 + i] = others[i];
    }

    const SourceText &m_text;
    ParsedQuiz m_quiz;
    FoundQuestion m_found;
};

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

}  // namespace

namespace quiz {

bool isGiftFormatName(const QString &name)
{
    return name == QLatin1String("html") || name == QLatin1String("plain") || name == QLatin1String("moodle")
        || name == QLatin1String("markdown");
}

ParsedQuiz readGift(const SourceText &text)
{
    return GiftReader(text).read();
}

QString writeGift(const QList<QString> &entries)
{
    QString out;
    for (qsizetype q = 0; q + LinesPerQuestion <= entries.size(); q += LinesPerQuestion) {
        if (q > 0)
            out += u'\n';
        out += escapeGift(entries[q]) + QLatin1String(" {\n");
        out += QLatin1String("\t=") + escapeGift(entries[q + 1]) + u'\n';
        for (int k = 2; k < LinesPerQuestion; ++k)
            out += QLatin1String("\t~") + escapeGift(entries[q + k]) + u'\n';
        out += QLatin1String("}\n");
    }
    return out;
}

}  // namespace quiz
