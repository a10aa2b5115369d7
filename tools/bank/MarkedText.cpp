// The recogniser of typed tests (MarkedText.h), and plain text read by it.
//
// Teachers type tests in many ways, but each file keeps to one: the right
// option is marked the same way throughout. The convention is chosen for
// the whole file from what its questions show, and a question marked
// another way, twice, or not at all is skipped with its place, never
// guessed.

#include "MarkedText.h"

#include "BankText.h"
#include "QuizReaders.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>

using namespace quiz;

namespace {

// ASCII digits only, since callers turn a digit into its value by subtracting U'0'.
bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isLetter(char32_t c)
{
    return isLatinLetter(c) || isRussianLetter(c);
}

// A Russian letter, a Latin look-alike read as the Russian letter it looks like.
int russianLookAlikeIndex(char32_t c)
{
    c = lowerLetter(c);
    for (const auto &[latin, cyrillic] : LookAlikes) {
        if (c == latin)
            c = cyrillic;
    }
    return russianIndex(c);
}

// Unknown is for a question whose options have neither typed letters nor a lettered list; an
// answer's letter is then read by its own alphabet.
enum class Lettering { Unknown, Latin, Russian };

// The option a letter names in a question lettered so; a question with no
// letters of its own reads the letter in its own alphabet.
int letterIndex(char32_t c, Lettering lettering)
{
    if (lettering == Lettering::Latin || (lettering == Lettering::Unknown && isLatinLetter(c)))
        return latinIndex(c);
    return russianLookAlikeIndex(c);
}

std::string optionLetter(int index, Lettering lettering)
{
    // 0x20 is the distance from a small Russian letter to its capital, U+0430 to U+0410 for the
    // first. Index 1 gives B or Б. The index stays within 0 to 3, because question() turns away
    // any other number of options before it makes labels.
    const char32_t c =
        lettering == Lettering::Latin ? char32_t(U'A' + index) : RussianLetters[std::size_t(index)] - 0x20;
    return letter(c);
}

// Whether the text from `at` is `word` in any case, with a word's end after it.
bool startsWithWord(std::u32string_view text, std::size_t at, std::size_t end, std::u32string_view word)
{
    // `word` must be given in lower case, as only the text is lowered. `at` must not be past
    // `end`, or the unsigned difference would wrap.
    if (end - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lowerLetter(text[at + i]) != word[i])
            return false;
    }
    // A letter right after means a longer word: "Ответы" does not start with the word "ответ",
    // which keeps a key's heading from being read as an answer line.
    return at + word.size() == end || !isLetter(text[at + word.size()]);
}

std::size_t skipBlanks(std::u32string_view text, std::size_t at, std::size_t end)
{
    while (at < end && isBlank(text[at]))
        ++at;
    return at;
}

// The words an answer line begins with: "Ответ: Б".
constexpr std::u32string_view AnswerWords[] = {U"правильный ответ", U"верный ответ", U"ответ",
                                               U"correct answer",   U"right answer", U"answer"};
// The words a key's heading begins with: "Ключ:", "Ответы: 1-Б, 2-А".
constexpr std::u32string_view KeyWords[] = {
    U"ключ к тесту", U"ключ ответов", U"ключи",   U"ключ", U"правильные ответы", U"верные ответы", U"ответы к тесту",
    U"ответы",       U"answer key",   U"answers", U"key"};

// Where the text after "WORD:" (or "WORD -") begins, or npos.
std::size_t afterWords(std::u32string_view text, std::size_t at, std::size_t end,
                       std::span<const std::u32string_view> words, bool colonNeeded)
{
    // The first word that matches decides and later ones are not tried, so in the lists a longer
    // phrase must stand before its own beginning: with "ключ" ahead of "ключ к тесту", the heading
    // "Ключ к тесту: 1-Б" would leave "к тесту: 1-Б" as its value.
    for (const std::u32string_view word : words) {
        if (!startsWithWord(text, at, end, word))
            continue;
        std::size_t i = skipBlanks(text, at + word.size(), end);
        if (i < end && (text[i] == U':' || text[i] == U'-' || text[i] == U'–' || text[i] == U'—'))
            return skipBlanks(text, i + 1, end);
        // Without the colon rule "Ключ 1-Б" is a heading too; with it a sentence such as "Ответ
        // зависит от условий" is ordinary text. The position returned equals `end` when nothing
        // follows the word, which is how findKey() knows a heading standing alone.
        return colonNeeded ? std::u32string_view::npos : i;
    }
    return std::u32string_view::npos;
}

// The value is kept as typed, because which option it names depends on the question's lettering,
// known only when question() calls resolve().
struct KeyPair
{
    int number = 0;
    std::u32string value;
    TextPos at;
};

// "1-Б, 2-А", "1) Б 2) А", "1 - Б", "1Б 2А": a question's number and the
// right option's letter (a number too after a key's heading), as many as
// the text holds; false when the text is anything else.
bool parsePairs(const MarkedLine &line, std::size_t at, std::size_t end, bool digits, std::vector<KeyPair> &pairs)
{
    const std::u32string_view text = line.points;
    // Pairs are gathered apart and handed over only when the whole range has parsed, so a
    // paragraph that fails halfway adds nothing to `pairs`. "1-Б, 2-А" gives number 1 with "Б",
    // then number 2 with "А".
    std::vector<KeyPair> found;
    for (;;) {
        while (at < end && (isBlank(text[at]) || text[at] == U',' || text[at] == U';' || text[at] == U'.'))
            ++at;
        if (at == end)
            break;
        if (!isDigit(text[at]))
            return false;
        KeyPair pair;
        pair.at = line.where[at];
        // The cap keeps a long run of digits from overflowing: the largest value computed is
        // 100000 * 10 + 9.
        for (; at < end && isDigit(text[at]); ++at)
            pair.number = std::min(pair.number * 10 + int(text[at] - U'0'), 100000);
        at = skipBlanks(text, at, end);
        // One separator at most is skipped, and it may be missing: "1-Б", "1 - Б" and "1Б" all
        // come to the same pair.
        if (at < end && std::u32string_view(U"-–—).:=").find(text[at]) != std::u32string_view::npos)
            at = skipBlanks(text, at + 1, end);
        const std::size_t from = at;
        if (at < end && isLetter(text[at])) {
            // Letters typed together are one value: "1-АВ" gives "АВ", which resolve() later
            // splits into two options.
            while (at < end && isLetter(text[at]))
                ++at;
        } else if (digits) {
            while (at < end && isDigit(text[at]))
                ++at;
        }
        // A word is no letter: "1 - Москва" is not a key.
        if (at == from || at - from > 4)
            return false;
        // The bracket of "1-б)" belongs to the letter and is left out of the value.
        if (at < end && text[at] == U')')
            ++at;
        pair.value = text.substr(from, at - from);
        found.push_back(std::move(pair));
        // A digit may follow at once, so "1Б2А" is two pairs; any other character, such as the
        // slash in "1-Б/2", shows that the text is not a key.
        if (at < end && !isBlank(text[at]) && !isDigit(text[at]) && text[at] != U',' && text[at] != U';'
            && text[at] != U'.')
            return false;
    }
    if (found.empty())
        return false;
    pairs.insert(pairs.end(), found.begin(), found.end());
    return true;
}

// Each of these makes a paragraph an option, but only Plus and Star can say that it is the right
// one.
enum class Mark { None, Plus, Minus, Star, Bullet };

// What a paragraph's beginning says it is.
struct Shape
{
    enum class Kind { Empty, Answer, Text } kind = Kind::Empty;
    Mark mark = Mark::None;
    enum class Enumerator { None, Number, Letter, QuestionWord } enumerator = Enumerator::None;
    int number = 0;
    char32_t separator = 0;  // of a number: '.' or ')'
    char32_t letter = 0;
    // Indexes into the line's points, `end` excluded. The text of a question or an option is
    // copied from this range, so whatever shapeOf() steps over never reaches the bank.
    std::size_t begin = 0, end = 0;  // the text after all of it
    // The whole trimmed paragraph, number, letter and mark included; findKey() parses this range,
    // and readLine() goes back to it when a letter proves to be part of the text.
    std::size_t lineBegin = 0, lineEnd = 0;

    bool questionLike(const std::u32string &points) const
    {
        // With no text left, as in "Вопрос 1:", there is no last character of the text to judge
        // by, and the colon belongs to the heading.
        return end > begin && (points[end - 1] == U'?' || points[end - 1] == U':');
    }
};

// `dashes`: a minus before a digit is a mark too, as in a file whose right
// options have '+' before them, and the others '-'.
Mark markOf(std::u32string_view text, std::size_t at, std::size_t end, bool dashes)
{
    const char32_t c = text[at];
    // A sign standing alone is the option's text, not a mark: "+" may itself be an answer.
    const bool more = at + 1 < end;
    if (c == U'+')
        return more ? Mark::Plus : Mark::None;
    if (c == U'*')
        return more ? Mark::Star : Mark::None;
    // A minus before a digit is a negative number.
    if (c == U'-' || c == U'–' || c == U'—' || c == U'−')
        return more && (dashes || !isDigit(text[at + 1])) ? Mark::Minus : Mark::None;
    if (std::u32string_view(U"•·▪◦►‣").find(c) != std::u32string_view::npos)
        return more ? Mark::Bullet : Mark::None;
    return Mark::None;
}

// Peels the paragraph from the left: answer words, a mark, a question word or a number or a
// letter, then a mark once more. "+ б) Москва" and "б) +Москва" both end with mark Plus, letter
// 'б' and a text that begins at "Москва". At most one enumerator is taken, so a number after a
// letter stays in the text.
Shape shapeOf(const MarkedLine &line, bool dashes)
{
    const std::u32string_view text = line.points;
    Shape s;
    const auto [begin, end] = trimmedRange(text);
    s.lineBegin = begin;
    s.lineEnd = end;
    s.end = end;
    if (begin == end)
        return s;
    s.kind = Shape::Kind::Text;
    // Tested before marks and letters, with the colon or dash required, so that a question which
    // merely begins with the word is not lost as an answer line.
    if (const std::size_t after = afterWords(text, begin, end, AnswerWords, true); after != std::u32string_view::npos) {
        s.kind = Shape::Kind::Answer;
        s.begin = after;
        return s;
    }
    std::size_t at = begin;
    s.mark = markOf(text, at, end, dashes);
    if (s.mark != Mark::None)
        at = skipBlanks(text, at + 1, end);

    constexpr std::u32string_view QuestionWords[] = {U"вопрос", U"задание", U"question"};
    std::size_t i = at;
    // After a mark the words are plain text: "+ Вопрос 1" is an option and cannot open a question.
    if (s.mark == Mark::None) {
        for (const std::u32string_view word : QuestionWords) {
            if (!startsWithWord(text, at, end, word))
                continue;
            std::size_t k = skipBlanks(text, at + word.size(), end);
            // Without a number the word is part of a sentence, as in "Задание на дом"; nothing has
            // been taken yet, so the text stays whole.
            if (k == end || !isDigit(text[k]))
                break;
            int number = 0;
            for (; k < end && isDigit(text[k]); ++k)
                number = std::min(number * 10 + int(text[k] - U'0'), 100000);
            if (k < end && (text[k] == U'.' || text[k] == U':' || text[k] == U')'))
                ++k;
            s.enumerator = Shape::Enumerator::QuestionWord;
            s.number = number;
            at = k;
            break;
        }
    }
    if (s.enumerator == Shape::Enumerator::None && i < end && isDigit(text[i])) {
        int number = 0;
        // Three digits at most: in "1945. Конец войны" the scan stops at the 5, which is no
        // separator, and the year stays in the text. `at` moves only once a separator is found.
        for (; i < end && isDigit(text[i]) && i - at < 3; ++i)
            number = number * 10 + int(text[i] - U'0');
        // "1." or "1)", but not "1.5 кг".
        if (i < end && (text[i] == U'.' || text[i] == U')') && (i + 1 == end || !isDigit(text[i + 1]))) {
            s.enumerator = Shape::Enumerator::Number;
            s.number = number;
            s.separator = text[i];
            at = i + 1;
        }
    } else if (s.enumerator == Shape::Enumerator::None && i + 1 < end && isLetter(text[i])
               && (text[i + 1] == U')' || (text[i + 1] == U'.' && (i + 2 == end || isBlank(text[i + 2]))))) {
        // A bracket after the letter is enough, but a full stop needs a blank or the end after it,
        // so "т.е." is not taken for option "т".
        s.enumerator = Shape::Enumerator::Letter;
        s.letter = text[i];
        at = i + 2;
    }
    at = skipBlanks(text, at, end);
    // "а) +Москва": the mark after the letter.
    if (s.mark == Mark::None && s.enumerator != Shape::Enumerator::QuestionWord && at < end) {
        const Mark after = markOf(text, at, end, dashes);
        // Only the two marks of a right answer are taken here. A minus after a letter stays in the
        // text, so the option "а) -5" keeps its sign.
        if (after == Mark::Plus || after == Mark::Star) {
            s.mark = after;
            at = skipBlanks(text, at + 1, end);
        }
    }
    s.begin = at;
    return s;
}

// The order of the values matters: decide() walks its counts in this order, and of two conventions
// shown equally often the earlier one here wins.
enum class Convention { Plus, Star, AnswerLine, Key, Bold };

std::string conventionText(Convention c)
{
    switch (c) {
    case Convention::Plus:
        return BankText::tr("right answers are marked with + at the start of the option");
    case Convention::Star:
        return BankText::tr("right answers are marked with * at the start of the option");
    case Convention::AnswerLine:
        return BankText::tr("right answers are named by an «Ответ:» line under each question");
    case Convention::Key:
        return BankText::tr("right answers are taken from the key at the end of the file");
    case Convention::Bold:
        return BankText::tr("the text has no marks: the right answer is the option in bold");
    }
    return {};
}

// The mark of one convention, short, for a question marked two ways.
std::string conventionName(Convention c)
{
    switch (c) {
    case Convention::Plus:
        return BankText::tr("+ before an option");
    case Convention::Star:
        return BankText::tr("* before an option");
    case Convention::AnswerLine:
        return BankText::tr("an «Ответ:» line");
    case Convention::Key:
        return BankText::tr("the key at the end");
    case Convention::Bold:
        return BankText::tr("bold type");
    }
    return {};
}

// `line` is an index into the lines given, not a paragraph number; the shape is a copy taken when
// the option was added.
struct Option
{
    std::size_t line = 0;
    Shape shape;
};

// What is gathered from one possible question until the next one starts. It may still turn out to
// be a title: decide() judges that when all the candidates are known.
struct Candidate
{
    std::optional<std::size_t> line;  // of the question text; none for options with no question
    Shape shape;
    bool headingOnly = false;  // "Вопрос 1." alone; the text follows
    bool strong = false;       // numbered or ending in '?' or ':', so plain paragraphs after it are options
    bool closed = false;       // an empty paragraph came after its options
    int number = 0;            // the question's own number, 0 when it has none
    std::vector<Option> options;
    std::vector<std::size_t> answers;  // "Ответ:" lines
    // The last paragraph of the question or its options; answer lines do not move it. It bounds
    // the search for pictures and the paragraphs named in a note.
    std::size_t lastLine = 0;
};

// Works in steps that must keep their order: the constructor gives every line a shape, findKey()
// cuts the key off the end, readLine() groups the lines before it into candidates, and decide()
// picks the file's convention and has question() build or refuse each question. The lines are held
// by reference and must outlive the object. read() moves the result out, so it is called once.
class Recogniser
{
public:
    Recogniser(const std::vector<MarkedLine> &lines, bool document, ParsedQuiz quiz)
        : m_lines(lines)
        , m_document(document)
        , m_quiz(std::move(quiz))
    {
        // Two passes, since the meaning of a minus depends on the whole file. With a '+' anywhere,
        // "-5" is the wrong option 5; with none, it is the number minus five. So all the shapes
        // are made again once a plus is seen.
        bool plus = false;
        for (const MarkedLine &line : lines) {
            m_shapes.push_back(shapeOf(line, false));
            plus = plus || m_shapes.back().mark == Mark::Plus;
        }
        if (plus) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                m_shapes[i] = shapeOf(lines[i], true);
        }
    }

    ParsedQuiz read()
    {
        // Found first, so that the key's lines "1-Б" are not read as more questions or options.
        // Its start is also passed on as the limit for looking ahead.
        const std::size_t keyStart = findKey();
        for (std::size_t i = 0; i < keyStart; ++i)
            readLine(i, keyStart);
        // The last candidate has no following question to close it and would be lost without this.
        finishCandidate();
        decide();
        return std::move(m_quiz);
    }

private:
    const MarkedLine &line(std::size_t i) const { return m_lines[i]; }

    TextPos placeOf(std::size_t i, std::size_t at) const
    {
        const MarkedLine &l = m_lines[i];
        // A position past the last character, as after an "Ответ:" with nothing behind it, has no
        // place of its own; the paragraph with column 0 stands for it.
        return at < l.where.size() ? l.where[at] : TextPos{l.paragraph, 0};
    }

    TextPos paragraphOf(std::size_t i) const { return {m_lines[i].paragraph, 0}; }

    // The key: the paragraphs at the end that are empty, a key's heading, or
    // pairs of a question's number and a letter, in lines or in a table's
    // rows of two cells. Where it starts, or the lines' count for none.
    std::size_t findKey()
    {
        std::vector<KeyPair> pairs;
        std::size_t start = m_lines.size();
        bool heading = false;
        int pairLines = 0;
        std::size_t i = m_lines.size();
        // Goes upward from the last line and stops at the first paragraph that cannot belong to a
        // key. `start` moves only when a key line is accepted, so empty paragraphs between the
        // questions and the key stay outside it.
        while (i > 0) {
            const std::size_t at = i - 1;
            const MarkedLine &l = line(at);
            const Shape &s = m_shapes[at];
            if (s.kind == Shape::Kind::Empty) {
                --i;
                continue;
            }
            // A table row of two cells, "1 | Б".
            if (l.row > 0) {
                // The cells of a row are separate lines with the same row number. The whole row is
                // taken at once, and its empty paragraphs are dropped before the cells are
                // counted.
                std::size_t first = at;
                while (first > 0 && line(first - 1).row == l.row)
                    --first;
                std::vector<std::size_t> cells;
                for (std::size_t k = first; k <= at; ++k) {
                    if (m_shapes[k].kind != Shape::Kind::Empty)
                        cells.push_back(k);
                }
                std::vector<KeyPair> row;
                if (cells.size() == 2 && line(cells[0]).cell != line(cells[1]).cell) {
                    const Shape &a = m_shapes[cells[0]];
                    const Shape &b = m_shapes[cells[1]];
                    const std::u32string joined = line(cells[0]).points.substr(a.lineBegin, a.lineEnd - a.lineBegin);
                    // The number's cell may be "1" or "1."; the stops are passed over when the
                    // number is made.
                    bool digitsOnly = !joined.empty() && std::all_of(joined.begin(), joined.end(), [](char32_t c) {
                        return isDigit(c) || c == U'.';
                    });
                    const std::u32string value = line(cells[1]).points.substr(b.lineBegin, b.lineEnd - b.lineBegin);
                    const bool valueOk = !value.empty() && value.size() <= 4
                        && std::all_of(value.begin(), value.end(),
                                       [](char32_t c) { return isLetter(c) || isDigit(c); });
                    if (digitsOnly && valueOk) {
                        KeyPair pair;
                        for (const char32_t c : joined) {
                            if (isDigit(c))
                                pair.number = std::min(pair.number * 10 + int(c - U'0'), 100000);
                        }
                        pair.value = value;
                        pair.at = line(cells[1]).where[b.lineBegin];
                        pairs.push_back(pair);
                        // One row counts as one pair line, so a table with no heading needs at
                        // least two such rows to be a key.
                        ++pairLines;
                        start = first;
                        i = first;
                        continue;
                    }
                    // The table's heading row: "№ | Ответ".
                    if (pairLines > 0 && !digitsOnly) {
                        // Going upward, the heading row comes after the pairs it heads, hence the
                        // test for pairs already met. The walk goes on from here, as a title such
                        // as "Ключ:" may stand above the table.
                        heading = true;
                        start = first;
                        i = first;
                        continue;
                    }
                }
            }
            std::size_t from = s.lineBegin;
            bool isHeading = false;
            if (const std::size_t after = afterWords(l.points, s.lineBegin, s.lineEnd, KeyWords, false);
                after != std::u32string_view::npos) {
                from = after;
                isHeading = true;
            } else if (s.kind == Shape::Kind::Answer) {
                // "Ответ: 1-Б, 2-А" at the end is a key as well.
                from = s.begin;
                // "Ответ: Б" under the last question also comes this way, but parsePairs() refuses
                // it for having no number, so it stays an answer line of that question.
                isHeading = true;
            }
            std::vector<KeyPair> found;
            // A heading alone in its paragraph: its pairs lie below and have been gathered
            // already.
            if (from == s.lineEnd && isHeading) {
                heading = true;
            } else if (parsePairs(l, from, s.lineEnd, isHeading || heading, found)) {
                heading = heading || isHeading;
                // Several pairs in one paragraph count as two lines, so a single "1-Б, 2-А" with
                // no heading is enough for a key, while a lone "3-Б" is not.
                pairLines += found.size() > 1 ? 2 : 1;
                pairs.insert(pairs.end(), found.begin(), found.end());
            } else {
                break;
            }
            start = at;
            --i;
            // Past the heading the questions begin.
            if (isHeading)
                break;
        }
        // One pair with no heading could be the last question's option.
        if (pairs.empty() || (!heading && pairLines < 2))
            return m_lines.size();
        // Pairs repeated for one number are all kept. question() merges equal ones, and "1-А, 1-Б"
        // becomes a question with two right options, which it refuses.
        for (const KeyPair &pair : pairs)
            m_key[pair.number].push_back(pair);
        return start;
    }

    // Whether the next paragraph with text is an option by its look: a
    // letter, a mark or a lettered or bulleted list.
    bool optionFollows(std::size_t i, std::size_t end) const
    {
        for (std::size_t k = i + 1; k < end; ++k) {
            const Shape &s = m_shapes[k];
            if (s.kind == Shape::Kind::Empty)
                continue;
            // Only the first paragraph with text counts; whatever comes after it is not looked at.
            // A list item nested deeper than the paragraph at `i` is an option even when both are
            // numbered.
            const MarkedLine::List list = line(k).list;
            const MarkedLine &here = line(i);
            return s.mark != Mark::None || s.enumerator == Shape::Enumerator::Letter
                || (list != MarkedLine::List::None && here.list != MarkedLine::List::None
                    && line(k).listLevel > here.listLevel)
                || list == MarkedLine::List::Latin || list == MarkedLine::List::Russian
                || list == MarkedLine::List::Bullet;
        }
        return false;
    }

    // Whether numbered or plain paragraphs may still join the question. Options that show a mark,
    // a letter or a lettered or bulleted list do not ask this and join even after an empty
    // paragraph.
    bool accepting() const { return m_pending && !m_pending->closed; }

    void finishCandidate()
    {
        if (m_pending)
            m_candidates.push_back(std::move(*m_pending));
        m_pending.reset();
    }

    void startQuestion(std::size_t i, bool strong, int number)
    {
        // The previous question is complete as soon as another begins; without this it would be
        // overwritten.
        finishCandidate();
        m_pending = std::make_unique<Candidate>();
        m_pending->line = i;
        m_pending->shape = m_shapes[i];
        m_pending->strong = strong;
        m_pending->number = number;
        m_pending->lastLine = i;
        // "Вопрос 1." with nothing after it: the next plain paragraph becomes the question's text.
        m_pending->headingOnly =
            m_shapes[i].enumerator == Shape::Enumerator::QuestionWord && m_shapes[i].begin == m_shapes[i].end;
    }

    void addOption(std::size_t i)
    {
        // An option with no question before it still opens a candidate, one without a line, so
        // that question() can report it instead of dropping it in silence.
        if (!m_pending) {
            m_pending = std::make_unique<Candidate>();
            m_pending->lastLine = i;
        }
        m_pending->options.push_back({i, m_shapes[i]});
        m_pending->lastLine = i;
    }

    // Sorts one paragraph, the surest signs first: empty, answer line, numbered list of the word
    // processor, mark or letter, question word, typed number, plain text. The order matters,
    // because the later cases assume the earlier ones are ruled out. `end` is where the key
    // starts.
    void readLine(std::size_t i, std::size_t end)
    {
        const Shape &s = m_shapes[i];
        const MarkedLine &l = line(i);
        if (s.kind == Shape::Kind::Empty) {
            // An empty paragraph between the question and its first option closes nothing; only
            // one after an option does.
            if (m_pending && !m_pending->options.empty())
                m_pending->closed = true;
            return;
        }
        if (s.kind == Shape::Kind::Answer) {
            if (m_pending) {
                // Closed at once, so that a plain paragraph right under "Ответ: Б" starts the next
                // question rather than adding an option.
                m_pending->answers.push_back(i);
                m_pending->closed = true;
            } else {
                m_quiz.notes.push_back(
                    {placeOf(i, s.lineBegin), BankText::tr("an answer line with no question before it is left out")});
            }
            return;
        }
        const bool hasText = m_pending && m_pending->line && !m_pending->headingOnly;

        if (l.list == MarkedLine::List::Decimal) {
            const std::pair list(l.listId, l.listLevel);
            // The first numbered list taken for questions is remembered by its id and level. After
            // that an item of another list is an option while a question is open, unless it lies
            // at a higher level. Before that an item under an open numbered question is an option,
            // unless something that looks like an option follows it.
            bool question;
            if (m_questionList)
                question = list == *m_questionList || !accepting() || l.listLevel < m_questionList->second;
            else
                question = !(accepting() && hasText && m_pending->strong) || optionFollows(i, end);
            if (question) {
                if (!m_questionList)
                    m_questionList = list;
                startQuestion(i, true, l.listNumber);
            } else {
                addOption(i);
            }
            return;
        }
        // "В. И. Ленин ...?" is a question that starts with a letter.
        const bool letterQuestion = s.enumerator == Shape::Enumerator::Letter && s.mark == Mark::None
            && s.questionLike(l.points) && (!accepting() || m_pending->options.size() >= 4);
        if (l.list != MarkedLine::List::None || s.mark != Mark::None
            || (s.enumerator == Shape::Enumerator::Letter && !letterQuestion)) {
            addOption(i);
            return;
        }
        if (s.enumerator == Shape::Enumerator::QuestionWord || letterQuestion) {
            if (letterQuestion) {
                // The letter is given back to the text, so "В. И. Ленин" keeps its "В."; this must
                // come before startQuestion(), which copies the shape.
                m_shapes[i].enumerator = Shape::Enumerator::None;
                m_shapes[i].begin = s.lineBegin;
            }
            startQuestion(i, true, s.number);
            return;
        }
        if (s.enumerator == Shape::Enumerator::Number) {
            bool option = false;
            // An option's number must be the next in its question, and all the options before it
            // must be numbered as well; otherwise the number starts a new question.
            if (accepting() && hasText && s.number == int(m_pending->options.size()) + 1
                && std::all_of(m_pending->options.begin(), m_pending->options.end(),
                               [](const Option &o) { return o.shape.enumerator == Shape::Enumerator::Number; })) {
                // While no separator is known, a number is an option unless options follow it.
                // Later another separator settles it: with questions "1.", a "1)" is an option.
                // With the same separator the count decides: after question 4 with four options,
                // "5." is question 5, but after question 2 with four options it is a fifth option,
                // since question 3 would come next.
                if (!m_questionSeparator)
                    option = !optionFollows(i, end);
                else if (s.separator != *m_questionSeparator)
                    option = true;
                else
                    option = m_pending->options.size() < 4 || s.number != m_pending->number + 1;
            }
            if (option) {
                addOption(i);
            } else {
                // Set by the first question with a typed number and kept for the whole file.
                if (!m_questionSeparator)
                    m_questionSeparator = s.separator;
                startQuestion(i, true, s.number);
            }
            return;
        }
        // A plain paragraph.
        if (accepting() && m_pending->headingOnly && m_pending->options.empty()) {
            // The text takes the place of the heading, but the number stays: "Вопрос 7." and a
            // paragraph under it make question 7, which a key can name.
            m_pending->headingOnly = false;
            m_pending->line = i;
            m_pending->lastLine = i;
            m_pending->shape.begin = s.begin;
            m_pending->shape.end = s.end;
            m_pending->shape.lineBegin = s.lineBegin;
            m_pending->strong = true;
            return;
        }
        // Plain options follow plain or marked ones, never lettered ones.
        const bool plainOptions =
            m_pending && std::all_of(m_pending->options.begin(), m_pending->options.end(), [&](const Option &o) {
                return o.shape.enumerator == Shape::Enumerator::None && line(o.line).list == MarkedLine::List::None
                    && o.shape.mark != Mark::Bullet;
            });
        // "Столица Франции?" followed by "Париж" gives an option. Under a title, which is not
        // strong, a plain paragraph starts a new candidate instead, so a run of introductory lines
        // does not become a question with options.
        if (accepting() && hasText && !s.questionLike(l.points)
            && (m_pending->options.empty() ? m_pending->strong : plainOptions)) {
            addOption(i);
            return;
        }
        // With number 0, decide() numbers the question by its place among the questions.
        startQuestion(i, s.questionLike(l.points), 0);
    }

    // The right options a value names: "Б", "2", "б) Москва", "Москва".
    // Nothing when it names none.
    std::vector<int> resolve(std::u32string_view value, const Candidate &c, Lettering lettering) const
    {
        // "Б." and "б)" come down to the bare letter, and a full stop after an answer's text does
        // not spoil the comparison below.
        while (!value.empty() && (isBlank(value.back()) || value.back() == U'.' || value.back() == U')'))
            value.remove_suffix(1);
        std::vector<int> named;
        if (value.empty())
            return named;
        // The option's own text.
        for (std::size_t k = 0; k < c.options.size(); ++k) {
            // The text is compared first, so where the options are "3", "4", "2" and "5", the
            // value "2" names the third option, not the second. Options with the same text are all
            // named.
            const MarkedLine &l = line(c.options[k].line);
            const Shape &s = c.options[k].shape;
            const std::u32string_view text = std::u32string_view(l.points).substr(s.begin, s.end - s.begin);
            if (text.size() == value.size()
                && std::equal(text.begin(), text.end(), value.begin(),
                              [](char32_t a, char32_t b) { return lowerLetter(a) == lowerLetter(b); }))
                named.push_back(int(k));
        }
        if (!named.empty())
            return named;
        if (std::all_of(value.begin(), value.end(), isDigit)) {
            // Options are counted from 1 in the file and from 0 here: "2" gives 1, and "0" gives
            // -1, which the caller's range check refuses. Three digits at most also keep stoi()
            // within range.
            if (value.size() <= 3)
                named.push_back(std::stoi(utf::toUtf8(value)) - 1);
            return named;
        }
        // "А, В" or "АВ": letters alone.
        bool letters = true;
        // Each letter is one option: in a Russian question "А, В" and "АВ" both give 0 and 2.
        for (const char32_t ch : value) {
            if (isLetter(ch))
                named.push_back(letterIndex(ch, lettering));
            else if (!isBlank(ch) && ch != U',' && ch != U';')
                letters = false;
        }
        // More than four letters are a word, not a choice. Shorter words pass, and the indexes are
        // not checked here; question() refuses those outside the options.
        if (letters && named.size() <= 4)
            return named;
        named.clear();
        // "б) Москва": the letter before the option's text.
        if (value.size() > 2 && isLetter(value[0]) && (value[1] == U')' || value[1] == U'.') && isBlank(value[2])) {
            named.push_back(letterIndex(value[0], lettering));
            return named;
        }
        return named;
    }

    // How the question's options are lettered, from their letters in order
    // or the list's numbering.
    Lettering letteringOf(const Candidate &c) const
    {
        bool latin = true, russian = true, any = false;
        for (std::size_t k = 0; k < c.options.size(); ++k) {
            const MarkedLine &l = line(c.options[k].line);
            // A lettered list of the word processor settles the alphabet at once, as its letters
            // are not in the text.
            if (l.list == MarkedLine::List::Latin)
                return Lettering::Latin;
            if (l.list == MarkedLine::List::Russian)
                return Lettering::Russian;
            if (c.options[k].shape.enumerator != Shape::Enumerator::Letter)
                continue;
            any = true;
            // The option at place k must bear the k-th letter of the alphabet; one out of order
            // rules that alphabet out.
            latin = latin && latinIndex(c.options[k].shape.letter) == int(k);
            russian = russian && russianLookAlikeIndex(c.options[k].shape.letter) == int(k);
        }
        if (!any)
            return Lettering::Unknown;
        if (russian && !latin)
            return Lettering::Russian;
        if (latin && !russian)
            return Lettering::Latin;
        // "а" alone, or letters out of order: as the letters themselves are.
        return isLatinLetter(c.options[0].shape.letter) ? Lettering::Latin : Lettering::Russian;
    }

    bool isBold(const Option &o) const
    {
        const MarkedLine &l = line(o.line);
        // Lines that carry no bold information have an empty vector, so it must not be indexed; an
        // option with no text is not bold either.
        if (l.bold.empty() || o.shape.begin >= o.shape.end)
            return false;
        // Only the option's own text is looked at: a plain "б)" before a bold word does not
        // matter, nor do blanks that are not bold.
        for (std::size_t k = o.shape.begin; k < o.shape.end; ++k) {
            if (!isBlank(l.points[k]) && !l.bold[k])
                return false;
        }
        return true;
    }

    ImportedEntry entry(std::size_t i, std::size_t begin, std::size_t end, const std::string &label) const
    {
        const MarkedLine &l = line(i);
        ImportedEntry e;
        e.label = label;
        e.start = placeOf(i, begin);
        // Characters and places are added in step, so `points` and `where` keep the same length
        // and index.
        for (std::size_t k = begin; k < end; ++k) {
            e.points += l.points[k];
            e.where.push_back(l.where[k]);
        }
        return e;
    }

    // Which conventions mark the question.
    std::vector<Convention> marksOf(const Candidate &c, int number) const
    {
        // Used by decide() to count the conventions and by question() to check one question
        // against them; more than one result means it is marked two ways. Bold is not reported
        // here, as it counts only in a file with no other marks.
        std::vector<Convention> marks;
        auto has = [&](Mark m) {
            return std::any_of(c.options.begin(), c.options.end(), [&](const Option &o) { return o.shape.mark == m; });
        };
        // '*' before every option is a bullet.
        const bool allStars = c.options.size() > 1
            && std::all_of(c.options.begin(), c.options.end(),
                           [](const Option &o) { return o.shape.mark == Mark::Star; });
        if (has(Mark::Plus))
            marks.push_back(Convention::Plus);
        if (has(Mark::Star) && !allStars)
            marks.push_back(Convention::Star);
        if (!c.answers.empty())
            marks.push_back(Convention::AnswerLine);
        // The number 0 means none and is not looked up.
        if (number > 0 && m_key.count(number))
            marks.push_back(Convention::Key);
        return marks;
    }

    // Goes over the candidates three times: to part questions from titles, to count the marks the
    // questions show, and to build each question. The convention must be settled before the first
    // question is built, since each is checked against it.
    void decide()
    {
        // Which candidates are questions: those with options after them.
        std::vector<const Candidate *> questions;
        std::vector<int> numbers;
        std::optional<std::pair<int, int>> notQuestions;  // the first paragraph and the last
        auto noteNotQuestions = [&] {
            // Nothing is gathered when two questions follow each other directly.
            if (!notQuestions)
                return;
            const auto [first, last] = *notQuestions;
            Message message;
            if (first == last)
                message = m_document ? BankText::tr(
                              "no options follow this paragraph: taken for a title or "
                              "instructions, not a question")
                                     : BankText::tr(
                                         "no options follow this line: taken for a title or "
                                         "instructions, not a question");
            else
                message = (m_document ? BankText::tr("paragraphs %1 to %2 have no options after them: taken for a "
                                                     "title or instructions, not questions")
                                      : BankText::tr("lines %1 to %2 have no options after them: taken for a title "
                                                     "or instructions, not questions"))
                              .arg(first)
                              .arg(last);
            m_quiz.notes.push_back({{first, 0}, message});
            notQuestions.reset();
        };
        for (const Candidate &c : m_candidates) {
            const bool marked =
                !c.answers.empty() || std::any_of(c.options.begin(), c.options.end(), [](const Option &o) {
                    return o.shape.mark == Mark::Plus || o.shape.mark == Mark::Star;
                });
            // A marked option or an answer line shows that a question was meant, so such a
            // candidate is kept and its fault reported. So is a group of options with no question
            // text.
            if (c.line && c.options.size() < 2 && !marked) {
                if (!notQuestions)
                    notQuestions = std::pair(line(*c.line).paragraph, 0);
                notQuestions->second = line(c.lastLine).paragraph;
                continue;
            }
            // A question ends the run of other paragraphs, so those before and after it get notes
            // of their own.
            noteNotQuestions();
            questions.push_back(&c);
            // A question without a number gets its place: the third one is 3, and "3-Б" in the key
            // reaches it. Titles are not counted.
            numbers.push_back(c.number > 0 ? c.number : int(questions.size()));
        }
        noteNotQuestions();

        // The file's convention: the one most questions show.
        std::map<Convention, int> counts;
        for (std::size_t q = 0; q < questions.size(); ++q) {
            // A question marked two ways adds to both counts.
            for (const Convention c : marksOf(*questions[q], numbers[q]))
                ++counts[c];
        }
        std::optional<Convention> convention;
        // With + on three questions and a key for three, the counts are equal and Plus stays, as
        // only a larger count replaces the choice.
        for (const auto &[c, n] : counts) {
            if (!convention || n > counts[*convention])
                convention = c;
        }
        // Bold is the last resort, for documents alone: once any other mark is found in the file,
        // bold type is mere emphasis.
        if (!convention && m_document) {
            for (const Candidate *c : questions) {
                if (std::any_of(c->options.begin(), c->options.end(), [&](const Option &o) { return isBold(o); }))
                    convention = Convention::Bold;
            }
        }
        if (convention)
            m_quiz.understanding = conventionText(*convention);
        else if (!questions.empty())
            m_quiz.problems.push_back(
                {{},
                 m_document ? BankText::tr("no right answers are marked: looked for + or * before an option, "
                                           "«Ответ:» lines under the questions, a key at the end (1-Б, 2-А …) and "
                                           "options in bold")
                            : BankText::tr("no right answers are marked: looked for + or * before an option, "
                                           "«Ответ:» lines under the questions and a key at the end (1-Б, 2-А …)")});

        // Refused questions are added as well, each with the problem that question() recorded.
        for (std::size_t q = 0; q < questions.size(); ++q)
            m_quiz.add(question(*questions[q], numbers[q], convention));
    }

    // Checks from the coarse to the fine and returns at the first failure, so a question is
    // refused for one reason at a time. The code after each check relies on it: after the count
    // there are exactly four options, and after the last check exactly one right one.
    FoundQuestion question(const Candidate &c, int number, std::optional<Convention> convention) const
    {
        FoundQuestion found;
        // A candidate without a question line was opened by addOption(), so it has at least one
        // option and front() is valid.
        const std::size_t first = c.line ? *c.line : c.options.front().line;
        found.line = line(first).paragraph;
        found.kind = BankText::tr("multiple-choice question");
        const TextPos at = paragraphOf(first);
        if (!c.line) {
            found.fail(placeOf(first, m_shapes[first].lineBegin),
                       BankText::tr("an option with no question text before it"), Unsuitable::Unreadable);
            return found;
        }
        // Searched before the options are counted: where a picture stands in place of an option,
        // the picture is named rather than a count of three.
        for (std::size_t k = first; k <= c.lastLine; ++k) {
            if (line(k).picture) {
                found.fail(
                    paragraphOf(k),
                    BankText::tr(
                        "a picture, a formula or a symbol font's character is left out here; the bank holds text only"),
                    Unsuitable::Text);
                return found;
            }
        }
        const std::size_t count = c.options.size();
        if (count != 4) {
            found.fail(at,
                       BankText::tr("the question has %n option(s); the bank needs exactly four", nullptr, int(count)),
                       Unsuitable::NotFourOne);
            return found;
        }

        const Lettering lettering = letteringOf(c);
        const std::vector<Convention> marks = marksOf(c, number);
        if (marks.size() > 1) {
            found.fail(at,
                       BankText::tr("the right answer is marked two ways (%1 and %2); mark it one way, as in the "
                                    "whole file")
                           .arg(conventionName(marks[0]), conventionName(marks[1])),
                       Unsuitable::Unreadable);
            return found;
        }
        if (marks.size() == 1 && convention && marks[0] != *convention) {
            found.fail(at,
                       BankText::tr("the right answer is marked by %1, but in the rest of the file by %2; mark it "
                                    "one way in the whole file")
                           .arg(conventionName(marks[0]), conventionName(*convention)),
                       Unsuitable::Unreadable);
            return found;
        }
        // With no mark in the question or the file, bold is tried; lines without bold information
        // then end in "no option is marked".
        const Convention used = marks.empty() ? convention.value_or(Convention::Bold) : marks[0];
        if (marks.empty() && used != Convention::Bold) {
            found.fail(at, BankText::tr("no option is marked as the right one (%1)").arg(conventionName(used)),
                       Unsuitable::NotFourOne);
            return found;
        }

        std::vector<int> right;
        TextPos markAt = at;
        auto named = [&](std::u32string_view value, TextPos where) {
            const std::vector<int> indices = resolve(value, c, lettering);
            // Refuses values that name nothing as well as indexes outside the options: in a
            // Russian question "Д" is 4, one past the last of four. One bad index spoils the whole
            // value.
            if (indices.empty()
                || std::any_of(indices.begin(), indices.end(), [&](int k) { return k < 0 || k >= int(count); })) {
                found.fail(where,
                           BankText::tr("'%1' names no option of the question; name one by its letter or number")
                               .arg(utf::toUtf8(value)),
                           Unsuitable::Unreadable);
                return;
            }
            right.insert(right.end(), indices.begin(), indices.end());
            // Keeps the place of the last value read, where a second right answer would be
            // reported.
            markAt = where;
        };
        switch (used) {
        case Convention::Plus:
        case Convention::Star:
        case Convention::Bold:
            for (std::size_t k = 0; k < count; ++k) {
                const Option &o = c.options[k];
                if ((used == Convention::Plus && o.shape.mark == Mark::Plus)
                    || (used == Convention::Star && o.shape.mark == Mark::Star)
                    || (used == Convention::Bold && isBold(o)))
                    right.push_back(int(k));
            }
            break;
        case Convention::AnswerLine:
            for (const std::size_t a : c.answers) {
                const Shape &s = m_shapes[a];
                named(std::u32string_view(line(a).points).substr(s.begin, s.end - s.begin), placeOf(a, s.begin));
            }
            break;
        case Convention::Key:
            // at() finds the number, because this convention is used only when marksOf() has seen
            // it in the key.
            for (const KeyPair &pair : m_key.at(number))
                named(pair.value, pair.at);
            break;
        }
        // The lambda can only record a problem, so it is looked at here, after all the values have
        // been tried.
        if (!found.problems.empty())
            return found;
        // The same option named twice is still one answer: 1 and 1 become a single 1. unique()
        // drops only neighbours, hence the sort.
        std::sort(right.begin(), right.end());
        right.erase(std::unique(right.begin(), right.end()), right.end());
        // Only bold can end here, with no option wholly in bold; the other conventions have found
        // an option or recorded a problem by now.
        if (right.empty()) {
            found.fail(at, BankText::tr("no option is marked as the right one (%1)").arg(conventionName(used)),
                       Unsuitable::NotFourOne);
            return found;
        }
        if (right.size() > 1) {
            found.fail(markAt,
                       BankText::tr("%n option(s) marked as right (%1); the bank has exactly one right answer per "
                                    "question",
                                    nullptr, int(right.size()))
                           .arg(conventionName(used)),
                       Unsuitable::NotFourOne);
            return found;
        }

        auto label = [&](std::size_t k) {
            // Names the option as the teacher sees it: by its typed letter, else by the letter of
            // its list, else by its number from 1.
            const Option &o = c.options[k];
            if (o.shape.enumerator == Shape::Enumerator::Letter)
                return BankText::tr("option %1").arg(letter(o.shape.letter));
            if (lettering != Lettering::Unknown)
                return BankText::tr("option %1").arg(optionLetter(int(k), lettering));
            return BankText::tr("option %1").arg(int(k + 1));
        };
        ImportedQuestion &question = found.question;
        question.line = found.line;
        question.entries[0] = entry(*c.line, c.shape.begin, c.shape.end, BankText::tr("question text"));
        // Entry 0 is the question, entry 1 the right answer, and 2 to 4 the wrong ones in their
        // order. With the third option right, options 1, 2, 3 and 4 go to entries 2, 3, 1 and 4.
        int next = 2;
        for (std::size_t k = 0; k < count; ++k) {
            const Option &o = c.options[k];
            ImportedEntry e = entry(o.line, o.shape.begin, o.shape.end, label(k));
            if (int(k) == right[0])
                question.entries[1] = std::move(e);
            else
                question.entries[std::size_t(next++)] = std::move(e);
        }
        return found;
    }

    const std::vector<MarkedLine> &m_lines;
    const bool m_document;
    ParsedQuiz m_quiz;
    // One for each line, at the same index.
    std::vector<Shape> m_shapes;
    std::map<int, std::vector<KeyPair>> m_key;  // by the question's number
    std::vector<Candidate> m_candidates;
    // On the heap: GCC 14 takes an optional's vectors, moved from and
    // emplaced again, for uninitialized (-Wmaybe-uninitialized).
    std::unique_ptr<Candidate> m_pending;
    std::optional<char32_t> m_questionSeparator;        // "1." or "1)" of numbered questions
    std::optional<std::pair<int, int>> m_questionList;  // the word processor's list of the questions
};

}  // namespace

namespace quiz {

// `quiz` arrives with what the caller has set, such as the kind of places, and comes back with the
// questions, notes and problems added.
ParsedQuiz readMarkedLines(const std::vector<MarkedLine> &lines, bool document, ParsedQuiz quiz)
{
    return Recogniser(lines, document, std::move(quiz)).read();
}

ParsedQuiz readMarkedText(const SourceText &text, const ImportOptions &)
{
    std::vector<MarkedLine> lines;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        MarkedLine l;
        l.points = text.lines[i];
        l.paragraph = int(i + 1);
        // Lines and columns are counted from 1, one place for each character.
        for (std::size_t k = 0; k < l.points.size(); ++k)
            l.where.push_back({int(i + 1), int(k + 1)});
        lines.push_back(std::move(l));
    }
    ParsedQuiz quiz;
    quiz.places = ParsedQuiz::Places::Lines;
    return readMarkedLines(lines, false, std::move(quiz));
}

bool looksLikeMarkedText(const SourceText &text, std::string &reason)
{
    // Each line adds to one count at most, and a single line is enough for a yes. Only the very
    // start of a line is looked at, so "а) +Москва" is not counted.
    int marked = 0, answers = 0, keys = 0;
    for (const std::u32string &points : text.lines) {
        const auto [begin, end] = trimmedRange(points);
        if (begin == end)
            continue;
        if (end - begin > 1 && (points[begin] == U'+' || points[begin] == U'*'))
            ++marked;
        else if (afterWords(points, begin, end, AnswerWords, true) != std::u32string_view::npos)
            ++answers;
        else if (afterWords(points, begin, end, KeyWords, true) != std::u32string_view::npos)
            ++keys;
    }
    // The reason follows the order of these tests, not the larger count; when nothing was found,
    // `reason` is left as it was.
    if (marked > 0)
        reason = BankText::tr("it has option lines marked with + or * at their start");
    else if (answers > 0)
        reason = BankText::tr("it has «Ответ:» lines under the questions");
    else if (keys > 0)
        reason = BankText::tr("it has a key of the answers («Ответы:», «Ключ:»)");
    return marked + answers + keys > 0;
}

}  // namespace quiz
