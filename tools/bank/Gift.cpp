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

#include <algorithm>
#include <charconv>
#include <system_error>

using namespace quiz;

namespace {

struct Tok
{
    char32_t c;
    TextPos pos;
    bool escaped;
};

using Toks = std::vector<Tok>;
using Index = std::ptrdiff_t;  // may run below 0, as `to - 4` does

Index tokenCount(const Toks &t)
{
    return Index(t.size());
}

bool isMark(const Tok &t, char32_t c)
{
    return !t.escaped && t.c == c;
}

bool isSpace(const Tok &t)
{
    return !t.escaped && (t.c == U' ' || t.c == U'\t' || t.c == U'\n');
}

Index findMark(const Toks &t, char32_t c, Index from, Index to)
{
    for (Index i = from; i < to; ++i) {
        if (isMark(t[i], c))
            return i;
    }
    return -1;
}

bool startsWith(const Toks &t, Index at, Index to, std::string_view ascii)
{
    if (to - at < Index(ascii.size()))
        return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (!isMark(t[at + i], char32_t(static_cast<unsigned char>(ascii[i]))))
            return false;
    }
    return true;
}

Index findText(const Toks &t, std::string_view ascii, Index from, Index to)
{
    for (Index i = from; i < to; ++i) {
        if (startsWith(t, i, to, ascii))
            return i;
    }
    return -1;
}

void trim(const Toks &t, Index &from, Index &to)
{
    while (from < to && isSpace(t[from]))
        ++from;
    while (to > from && isSpace(t[to - 1]))
        --to;
}

std::string textOf(const Toks &t, Index from, Index to)
{
    std::string s;
    for (Index i = from; i < to; ++i)
        s += letter(t[i].c);
    return s;
}

enum class TextFormat { Plain, Html };

// A format marker at `from`: takes it off and says whether the text is HTML.
// Without a marker the text keeps `inherited`.
TextFormat takeMarker(const Toks &t, Index &from, Index to, TextFormat inherited)
{
    if (from >= to || !isMark(t[from], U'['))
        return inherited;
    const Index close = findMark(t, U']', from, std::min(to, from + 12));
    if (close < 0)
        return inherited;
    const std::string name = textOf(t, from + 1, close);
    if (!isGiftFormatName(name))
        return inherited;
    from = close + 1;
    return name == "html" ? TextFormat::Html : TextFormat::Plain;
}

// A weight "%N%" as a number, or nothing when it is none.
// Blanks around the number are let pass, Unicode's spaces among them.
bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::optional<double> weightValue(const Toks &t, Index from, Index to)
{
    while (from < to && isWhiteSpace(t[from].c))
        ++from;
    while (to > from && isWhiteSpace(t[to - 1].c))
        --to;
    std::string ascii;
    for (Index i = from; i < to; ++i) {
        if (t[i].c > 0x7F)
            return std::nullopt;
        ascii += char(t[i].c);
    }
    const char *begin = ascii.data();
    const char *end = begin + ascii.size();
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || begin == end)
        return std::nullopt;
    return value;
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
        for (std::size_t i = 0; i < m_text.lines.size(); ++i) {
            const std::u32string &points = m_text.lines[i];
            const auto [begin, end] = trimmedRange(points);
            if (begin == end) {
                readChunk(chunk);
                chunk.clear();
                continue;
            }
            if (quiz::startsWith(points, begin, "//"))
                continue;  // a comment line; it does not end the question
            const int line = int(i + 1);
            if (!chunk.empty())
                chunk.push_back({U'\n', {line, 1}, false});
            appendLine(chunk, line, points);
        }
        readChunk(chunk);
        return m_quiz;
    }

private:
    static void appendLine(Toks &chunk, int line, std::u32string_view points)
    {
        static constexpr std::u32string_view escapable = U"\\~=#{}:";
        for (std::size_t j = 0; j < points.size(); ++j) {
            const TextPos pos{line, int(j + 1)};
            if (points[j] == U'\\' && j + 1 < points.size()) {
                const char32_t next = points[j + 1];
                if (escapable.find(next) != std::u32string_view::npos) {
                    chunk.push_back({next, pos, true});
                    ++j;
                    continue;
                }
                if (next == U'n') {
                    chunk.push_back({U'\n', pos, true});
                    ++j;
                    continue;
                }
            }
            chunk.push_back({points[j], pos, false});
        }
    }

    void fail(const TextPos &at, std::string message, Unsuitable why) { m_found.fail(at, std::move(message), why); }

    void drop(Dropped kind, int line) { m_quiz.dropped.push_back({kind, line}); }

    // The entry [from, to) of `t`, blanks at its ends removed. Plain text that
    // runs over a real line break is refused: the bank keeps each entry on one
    // line. HTML is made plain text, where a line break is a space.
    ImportedEntry entry(const Toks &t, Index from, Index to, const TextPos &emptyAt, const std::string &what,
                        TextFormat format)
    {
        trim(t, from, to);
        ImportedEntry e;
        e.label = what;
        e.start = from < to ? t[from].pos : emptyAt;
        for (Index i = from; i < to; ++i) {
            if (format == TextFormat::Plain && isMark(t[i], U'\n')) {
                fail({t[i].pos.line, 0},
                     BankText::tr("the %1 goes on to this line; each entry of the bank must stay "
                                  "on one line: join the lines")
                         .arg(what),
                     Unsuitable::Text);
                return e;
            }
            e.points += t[i].c;
            e.where.push_back(t[i].pos);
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
        Index from = 0;
        Index to = tokenCount(t);
        trim(t, from, to);
        if (from == to)
            return;

        // "$CATEGORY: path" lines name a question bank category, each on a line of its own.
        while (from < to && startsWith(t, from, to, "$CATEGORY:")) {
            drop(Dropped::Category, t[from].pos.line);
            const Index lineEnd = findMark(t, U'\n', from, to);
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
        m_quiz.add(m_found);
    }

    void readQuestion(const Toks &t, Index from, Index to, const TextPos &questionStart)
    {
        if (startsWith(t, from, to, "::")) {
            const Index close = findText(t, "::", from + 2, to);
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

        const Index open = findMark(t, U'{', from, to);
        if (open < 0) {
            m_found.kind = BankText::tr("description");
            fail(questionStart, BankText::tr("no answers in braces { }: this is a description, not a question"),
                 Unsuitable::OtherKind);
            return;
        }
        const Index close = findMark(t, U'}', open + 1, to);
        if (close < 0) {
            fail(t[open].pos, BankText::tr("the answers opened with { are not closed with }"), Unsuitable::Unreadable);
            return;
        }
        Index afterFrom = close + 1;
        Index afterTo = to;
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
        if (question.entries[0].points.empty() && m_found.problems.empty())
            fail(t[open].pos, BankText::tr("no question text before {"), Unsuitable::Unreadable);

        readAnswers(t, open, close, format);
    }

    void readAnswers(const Toks &t, Index open, Index close, TextFormat format)
    {
        const TextPos braceAt = t[open].pos;
        Index from = open + 1;
        Index to = close;

        // "####" starts the general feedback, which runs to the closing brace.
        for (Index i = to - 4; i >= from; --i) {
            if (startsWith(t, i, to, "####")) {
                drop(Dropped::GeneralFeedback, t[i].pos.line);
                to = i;
                break;
            }
        }
        trim(t, from, to);
        auto otherKind = [&](const TextPos &at, const std::string &kind, const std::string &message) {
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
            Index tfTo = findMark(t, U'#', from, to);
            if (tfTo < 0)
                tfTo = to;
            Index tfFrom = from;
            trim(t, tfFrom, tfTo);
            const std::string word = textOf(t, tfFrom, tfTo);
            if (word == "T" || word == "TRUE" || word == "F" || word == "FALSE") {
                otherKind(braceAt, BankText::tr("true/false question"),
                          BankText::tr("a true/false question ({%1}); the bank needs four "
                                       "options, one of them right")
                              .arg(word));
            } else if (findMark(t, U'=', from, to) >= 0 && findText(t, "->", from, to) >= 0) {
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

        std::vector<Index> marks;
        for (Index i = from; i < to; ++i) {
            if (isMark(t[i], U'=') || isMark(t[i], U'~'))
                marks.push_back(i);
        }
        if (marks.front() != from) {
            fail(t[from].pos,
                 BankText::tr("text before the first answer; each answer begins with = (the "
                              "right one) or ~ (another)"),
                 Unsuitable::Unreadable);
        }

        std::vector<ImportedEntry> rights, others;
        bool partial = false;
        for (std::size_t k = 0; k < marks.size(); ++k) {
            const Index mark = marks[k];
            bool right = isMark(t[mark], U'=');
            Index begin = mark + 1;
            Index end = k + 1 < marks.size() ? marks[k + 1] : to;
            while (begin < end && isSpace(t[begin]))
                ++begin;
            if (begin < end && isMark(t[begin], U'%')) {
                const Index percent = findMark(t, U'%', begin + 1, end);
                if (percent > 0) {
                    // %100% is the right answer and %0% a wrong one, whatever the mark.
                    const std::optional<double> weight = weightValue(t, begin + 1, percent);
                    if (weight && *weight == 100) {
                        right = true;
                    } else if (weight && *weight == 0) {
                        right = false;
                    } else {
                        fail(t[begin].pos,
                             BankText::tr("answer weight %1: the bank has no partial credit; "
                                          "write = or %2 before the right answer and ~ or %3 "
                                          "before each other")
                                 .arg(textOf(t, begin, percent + 1), "%100%", "%0%"),
                             Unsuitable::NotFourOne);
                        partial = true;
                    }
                    begin = percent + 1;
                }
            }
            while (begin < end && isSpace(t[begin]))
                ++begin;
            const TextFormat answerFormat = takeMarker(t, begin, end, format);
            if (const Index hash = findMark(t, U'#', begin, end); hash >= 0) {
                drop(Dropped::Feedback, t[hash].pos.line);
                end = hash;
            }
            const ImportedEntry e =
                entry(t, begin, end, t[mark].pos, right ? BankText::tr("right answer") : BankText::tr("other answer"),
                      answerFormat);
            (right ? rights : others).push_back(e);
        }

        if (partial)
            return;
        if (rights.empty()) {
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
        if (!m_found.problems.empty())
            return;
        m_found.question.entries[1] = rights.front();
        for (int i = 0; i < 3; ++i)
            m_found.question.entries[2 + i] = others[i];
    }

    const SourceText &m_text;
    ParsedQuiz m_quiz;
    FoundQuestion m_found;
};

std::string escapeGift(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '~' || c == '=' || c == '#' || c == '{' || c == '}' || c == ':')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

namespace quiz {

bool isGiftFormatName(std::string_view name)
{
    return name == "html" || name == "plain" || name == "moodle" || name == "markdown";
}

ParsedQuiz readGift(const SourceText &text)
{
    return GiftReader(text).read();
}

std::string writeGift(const std::vector<std::string> &entries)
{
    std::string out;
    for (std::size_t q = 0; q + LinesPerQuestion <= entries.size(); q += LinesPerQuestion) {
        if (q > 0)
            out += '\n';
        out += escapeGift(entries[q]) + " {\n";
        out += "\t=" + escapeGift(entries[q + 1]) + '\n';
        for (int k = 2; k < LinesPerQuestion; ++k)
            out += "\t~" + escapeGift(entries[q + k]) + '\n';
        out += "}\n";
    }
    return out;
}

}  // namespace quiz
