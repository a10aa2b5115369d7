// Aiken:
//
// Question text
// A) option          (or "A. option", "A)option", "а) ...", "А) Б) В) Г)")
// B) option
// C) option
// D) option
// ANSWER: B
//
// Russian teachers letter the options in Cyrillic: either the Russian А Б В Г,
// or the Latin letters typed on the Russian layout, whose А В С look like
// A B C. Each question's letters tell which of the two it uses; a file uses
// one throughout, since "В" means the second option in one and the third in
// the other.

#include "BankText.h"
#include "QuizReaders.h"

#include <algorithm>

using namespace quiz;

namespace {

enum class Lettering { Latin, Russian };

bool isOptionLetter(char32_t c)
{
    return isLatinLetter(c) || isRussianLetter(c);
}

std::string expectedLetters(Lettering lettering, int index)
{
    return letter(upperLetter(lettering == Lettering::Latin ? char32_t(U'a' + index) : RussianLetters[index]));
}

std::string letteringName(Lettering lettering)
{
    return lettering == Lettering::Latin ? "A, B, C, D" : "А, Б, В, Г";
}

class AikenReader
{
public:
    explicit AikenReader(const SourceText &text)
        : m_text(text)
    {
    }

    ParsedQuiz read()
    {
        for (std::size_t i = 0; i < m_text.lines.size(); ++i)
            readLine(int(i + 1), m_text.lines[i]);
        if (m_pending) {
            m_pending->found.fail(
                {m_pending->found.line, 0},
                BankText::tr("the question on line %1 ends without an ANSWER line").arg(m_pending->found.line),
                Unsuitable::Unreadable);
            finish();
        }
        return m_quiz;
    }

private:
    struct Pending
    {
        FoundQuestion found;
        ImportedEntry text;
        std::vector<ImportedEntry> options;
        bool latin = true;    // the letters so far go A, B, C in the Latin way
        bool russian = true;  // ... or А, Б, В in the Russian way
        bool broken = false;  // a problem of the options' order was named
    };

    static ImportedEntry entry(int line, std::u32string_view points, std::size_t begin, std::size_t end,
                               const std::string &label)
    {
        while (begin < end && isBlank(points[begin]))
            ++begin;
        ImportedEntry e;
        e.label = label;
        e.start = {line, int(begin + 1)};
        for (std::size_t i = begin; i < end; ++i) {
            e.points += points[i];
            e.where.push_back({line, int(i + 1)});
        }
        return e;
    }

    void start(int line)
    {
        m_pending = Pending{};
        m_pending->found.line = line;
        m_pending->found.kind = BankText::tr("multiple-choice question");
    }

    void finish()
    {
        m_quiz.add(m_pending->found);
        m_pending.reset();
    }

    // Whether the line is an option: a letter, ')' or '.', then a blank or
    // the end; inside a question also the next letter with text right after
    // it ("A)22"), as other quiz systems read it.
    bool isOption(std::u32string_view points, std::size_t begin, std::size_t end) const
    {
        if (end - begin < 2 || !isOptionLetter(points[begin])
            || (points[begin + 1] != U')' && points[begin + 1] != U'.'))
            return false;
        if (end - begin == 2 || isBlank(points[begin + 2]))
            return true;
        if (!m_pending)
            return false;
        const int next = int(m_pending->options.size());
        return latinIndex(points[begin]) == next || russianIndex(points[begin]) == next;
    }

    void readLine(int line, std::u32string_view points)
    {
        const auto [begin, end] = trimmedRange(points);
        if (begin == end)
            return;

        if (isOption(points, begin, end)) {
            const char32_t first = points[begin];
            if (!m_pending) {
                start(line);
                m_pending->found.fail({line, int(begin + 1)},
                                      BankText::tr("an option line with no question text before it "
                                                   "(a question text may not itself begin with a "
                                                   "letter and ')' or '.')"),
                                      Unsuitable::Unreadable);
                m_pending->broken = true;
            }
            Pending &q = *m_pending;
            const int k = int(q.options.size());
            const bool latin = q.latin && latinIndex(first) == k;
            const bool russian = q.russian && russianIndex(first) == k;
            if (!latin && !russian) {
                if (!q.broken) {
                    q.found.fail(
                        {line, int(begin + 1)},
                        BankText::tr("option %1 where %2 was expected; the options go "
                                     "A, B, C, D (or А, Б, В, Г) in order")
                            .arg(letter(first),
                                 expectedLetters(q.latin ? Lettering::Latin : Lettering::Russian, std::min(k, 25))),
                        Unsuitable::Unreadable);
                    q.broken = true;
                }
            } else {
                q.latin = latin;
                q.russian = russian;
            }
            q.options.push_back(entry(line, points, begin + 2, end, BankText::tr("option %1").arg(letter(first))));
            return;
        }

        if (startsWithAnswer(points, begin, end)) {
            readAnswer(line, points, begin, end);
            return;
        }

        if (m_pending && m_pending->options.empty()) {
            m_pending->found.fail({line, int(begin + 1)},
                                  BankText::tr("the question text goes on to this line; an Aiken "
                                               "question takes one line, and so does each entry "
                                               "of the bank"),
                                  Unsuitable::Text);
            return;
        }
        if (m_pending) {
            m_pending->found.fail({m_pending->found.line, 0},
                                  BankText::tr("the question on line %1 has no ANSWER line before "
                                               "line %2 (or an option goes on to a second line)")
                                      .arg(m_pending->found.line)
                                      .arg(line),
                                  Unsuitable::Unreadable);
            finish();
        }
        start(line);
        m_pending->text = entry(line, points, begin, end, BankText::tr("question text"));
    }

    void readAnswer(int line, std::u32string_view points, std::size_t begin, std::size_t end)
    {
        if (!m_pending) {
            m_quiz.problems.push_back(
                {{line, int(begin + 1)}, BankText::tr("an ANSWER line with no question before it")});
            return;
        }
        Pending q = *m_pending;
        m_pending.reset();
        FoundQuestion &found = q.found;
        auto done = [&] { m_quiz.add(found); };

        std::size_t at = begin + 7;
        while (at < end && isBlank(points[at]))
            ++at;
        std::size_t to = end;
        if (to > at && (points[to - 1] == U')' || points[to - 1] == U'.'))
            --to;  // "ANSWER: B)"
        const std::string written = utf::toUtf8(points.substr(at, to - at));
        const Lettering lettering = q.latin ? Lettering::Latin : Lettering::Russian;
        int right = -1;
        if (at == to) {
            found.fail({line, int(begin + 1)},
                       BankText::tr("ANSWER: names no option; write the letter of the right one, "
                                    "A to D"),
                       Unsuitable::Unreadable);
        } else {
            std::u32string letters;
            bool other = false;
            for (std::size_t i = at; i < to; ++i) {
                if (isOptionLetter(points[i]))
                    letters += points[i];
                else if (!isBlank(points[i]) && points[i] != U',' && points[i] != U';')
                    other = true;
            }
            if (letters.size() == 1 && !other) {
                right = lettering == Lettering::Latin ? latinIndex(letters[0]) : russianIndex(letters[0]);
                if (right < 0) {
                    found.fail({line, int(at + 1)},
                               BankText::tr("ANSWER: '%1' is no option letter; the options are "
                                            "lettered %2")
                                   .arg(written, letteringName(lettering)),
                               Unsuitable::Unreadable);
                }
            } else if (letters.size() > 1 && !other) {
                found.fail({line, int(at + 1)},
                           BankText::tr("several right answers (ANSWER: %1); the bank has exactly "
                                        "one right answer per question")
                               .arg(written),
                           Unsuitable::NotFourOne);
            } else {
                found.fail({line, int(at + 1)},
                           BankText::tr("ANSWER: '%1' is no option letter; write one letter, A to "
                                        "D (or А to Г)")
                               .arg(written),
                           Unsuitable::Unreadable);
            }
        }

        const std::size_t count = q.options.size();
        if (count != 4) {
            if (count == 2)
                found.kind = BankText::tr("true/false question");
            found.fail({found.line, 0},
                       BankText::tr("the question has %n option(s); the bank needs exactly four, "
                                    "A to D",
                                    nullptr, int(count))
                           + (count == 2 ? BankText::tr(" (a true/false question cannot be imported)") : Message()),
                       count == 2 ? Unsuitable::OtherKind : Unsuitable::NotFourOne);
            return done();
        }
        if (right >= int(count)) {
            found.fail({line, int(at + 1)},
                       BankText::tr("ANSWER: %1 names no option; the options are %2")
                           .arg(written, lettering == Lettering::Latin ? "A to D" : "А to Г"),
                       Unsuitable::Unreadable);
            return done();
        }
        if (!found.problems.empty() || right < 0)
            return done();

        // One lettering in the whole file.
        if (!m_lettering) {
            m_lettering = std::pair(lettering, found.line);
        } else if (m_lettering->first != lettering && !m_mixReported) {
            m_mixReported = true;
            m_quiz.problems.push_back({{q.options[0].start.line, 0},
                                       BankText::tr("the options are lettered %1 here, but %2 in the question on line "
                                                    "%3; letter them one way in the whole file")
                                           .arg(letteringName(lettering), letteringName(m_lettering->first))
                                           .arg(m_lettering->second)});
        }

        ImportedQuestion &question = found.question;
        question.line = found.line;
        question.entries[0] = q.text;
        question.entries[1] = q.options[right];
        int next = 2;
        for (int i = 0; i < int(count); ++i) {
            if (i != right)
                question.entries[next++] = q.options[i];
        }
        done();
    }

    const SourceText &m_text;
    ParsedQuiz m_quiz;
    std::optional<Pending> m_pending;
    std::optional<std::pair<Lettering, int>> m_lettering;  // and the line that set it
    bool m_mixReported = false;
};

}  // namespace

namespace quiz {

ParsedQuiz readAiken(const SourceText &text)
{
    return AikenReader(text).read();
}

std::string writeAiken(const std::vector<std::string> &entries)
{
    std::string out;
    for (std::size_t q = 0; q + LinesPerQuestion <= entries.size(); q += LinesPerQuestion) {
        if (q > 0)
            out += '\n';
        out += entries[q] + '\n';
        for (int k = 1; k < LinesPerQuestion; ++k)
            out += char('A' + (k - 1)) + std::string(") ") + entries[q + k] + '\n';
        out += "ANSWER: A\n";
    }
    return out;
}

}  // namespace quiz
