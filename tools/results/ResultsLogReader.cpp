#include "ResultsLogReader.h"

#include "CoreText.h"
#include "ResultBlock.h"

#include <QMutex>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <sys/mman.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

QString labelText(std::u16string_view label)
{
    return QStringView(label.data(), qsizetype(label.size())).toString();
}

// The block's labels and limits are the program's own (ResultBlock.h).
const QString BlockStart = labelText(ResultBlock::StudentLabel);
const QString GroupText = labelText(ResultBlock::GroupLabel);
const QString TicketText = labelText(ResultBlock::TicketLabel);
const QString ScoreText = labelText(ResultBlock::ScoreLabel);
const QString PercentText = labelText(ResultBlock::PercentLabel);
const QString Closing = QString::fromLatin1(ResultBlock::Closing.data(), qsizetype(ResultBlock::Closing.size()));

// The start window keeps at most 30 characters of a name; a longer name line
// that holds a second block start is two lines run together.
constexpr int NameLimit = ResultBlock::NameChars;

// "line 4", "lines 1-3", "lines 1-3, 7, 9-12"
QString describeLines(const QList<int> &lines)
{
    QStringList runs;
    for (qsizetype i = 0; i < lines.size();) {
        qsizetype j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        runs << (i == j ? QString::number(lines[i]) : QStringLiteral("%1-%2").arg(lines[i]).arg(lines[j]));
        i = j + 1;
    }
    constexpr qsizetype Shown = 8;
    QString text = runs.mid(0, Shown).join(QLatin1String(", "));
    if (runs.size() > Shown)
        text += ResultsLog::tr(" and %1 more").arg(runs.size() - Shown);
    return (lines.size() == 1 ? ResultsLog::tr("line %1") : ResultsLog::tr("lines %1")).arg(text);
}

QString blockLines(int first, int last)
{
    return first == last ? ResultsLog::tr("the block of line %1").arg(first)
                         : ResultsLog::tr("the block of lines %1-%2").arg(first).arg(last);
}

QString quoted(const QString &text)
{
    constexpr qsizetype Longest = 40;
    QString shown = text.size() > Longest ? text.left(Longest) + QStringLiteral("...") : text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Decimal digits only, as the program writes numbers, and at most `max`.
bool readNumber(QStringView digits, int max, quint8 &value)
{
    if (digits.isEmpty() || digits.size() > 3)
        return false;
    int v = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    if (v > max)
        return false;
    value = quint8(v);
    return true;
}

// One decoder for every line: opening a converter per line would cost more
// than the reading itself on a long log.
class LineDecoder
{
public:
    LineDecoder()
    {
        // Every byte of Windows-1251 stands for exactly one character.
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString chars = qStringFromWindows1251(all.toStdString());
        for (int b = 0; b < 256; ++b)
            cp1251[b] = chars.at(b);
    }

    // True, with `text` set, when the line is UTF-8 with something beyond ASCII.
    bool utf8(QByteArrayView bytes, QString &text)
    {
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
            return false;
        utf8Decoder.resetState();
        text = utf8Decoder.decode(bytes);
        return !utf8Decoder.hasError();
    }

    QString windows1251(QByteArrayView bytes) const
    {
        QString text(bytes.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char c : bytes)
            *out++ = cp1251[uchar(c)];
        return text;
    }

private:
    QChar cp1251[256];
    QStringDecoder utf8Decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

std::uint64_t word8(const char *p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

std::uint32_t word4(const char *p)
{
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether the `n` bytes at `a` and `b` are the same, compared a word at a
// time: the texts are short, and a call of memcmp would cost more.
inline bool sameBytes(const char *a, const char *b, std::size_t n)
{
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (word8(a + i) != word8(b + i))
                return false;
        }
        return word8(a + n - 8) == word8(b + n - 8);  // the last word, overlapping
    }
    if (n >= 4)
        return word4(a) == word4(b) && word4(a + n - 4) == word4(b + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// A fixed text of the log as the program writes it, in Windows-1251, and
// whether a line starts with it.
class FixedText
{
public:
    explicit FixedText(const QString &text)
    {
        const std::string bytes = toWindows1251(text);
        Q_ASSERT(bytes.size() <= sizeof m_bytes);
        m_size = std::min(bytes.size(), sizeof m_bytes);
        std::memcpy(m_bytes, bytes.data(), m_size);
    }

    qsizetype size() const { return qsizetype(m_size); }

    bool startOf(QByteArrayView line) const
    {
        return std::size_t(line.size()) >= m_size && sameBytes(line.data(), m_bytes, m_size);
    }

    // Whether `line` holds the text at `from` or after.
    bool inside(QByteArrayView line, qsizetype from) const
    {
        const char first = m_bytes[0];
        for (qsizetype at = from; at + qsizetype(m_size) <= line.size(); ++at) {
            if (line[at] == first && startOf(line.sliced(at)))
                return true;
        }
        return false;
    }

    QByteArrayView after(QByteArrayView line) const { return line.sliced(qsizetype(m_size)); }

private:
    char m_bytes[32] = {};
    std::size_t m_size = 0;
};

// The names and groups read, kept to the end of the process: the tests of a
// long log then share each text without counting the references to it, which
// would cost a locked instruction every time a test takes or drops one. Only
// so much is kept, so that a process reading log after log (the fuzzer) stays
// within bounds; beyond it a text is shared the usual way.
class LastingTexts
{
public:
    static QString keep(const QString &text)
    {
        // Never freed: its texts may be in use to the end.
        static LastingTexts *const texts = new LastingTexts;
        return texts->kept(text);
    }

private:
    static constexpr qsizetype Piece = 1 << 14;   // characters
    static constexpr qsizetype Limit = 1 << 20;   // characters in all: 2 MiB
    QMutex m_mutex;
    std::vector<std::unique_ptr<char16_t[]>> m_pieces;
    qsizetype m_free = 0;  // at the end of the last piece
    qsizetype m_kept = 0;

    QString kept(const QString &text)
    {
        // An empty text stays as it was read, null or not.
        if (text.isEmpty() || text.size() > Piece)
            return text;
        const QMutexLocker lock(&m_mutex);
        if (m_kept + text.size() > Limit)
            return text;
        if (m_free < text.size()) {
            m_pieces.push_back(std::make_unique<char16_t[]>(std::size_t(Piece)));
            m_free = Piece;
        }
        char16_t *at = m_pieces.back().get() + (Piece - m_free);
        std::copy_n(reinterpret_cast<const char16_t *>(text.constData()), text.size(), at);
        m_free -= text.size();
        m_kept += text.size();
        return QString::fromRawData(reinterpret_cast<const QChar *>(at), text.size());
    }
};

// The texts of the block lines that repeat (groups, a student's name over
// retakes) by the bytes of their lines, so that each is decoded and held once
// and its line looked at once. Looked up on every block: open addressing on a
// hash of the line's words, the bytes of the lines kept one after another.
class LineCache
{
public:
    struct Text
    {
        QString text;
        bool holdsBlockStart = false;  // a second block glued into the line
    };

    // The text of `line`: decode(line) and check(line) the first time.
    template<typename Decode, typename Check>
    const Text &find(QByteArrayView line, Decode decode, Check check)
    {
        const std::size_t size = std::size_t(line.size());
        // A class's tests follow one another: the text of the last block is
        // the likeliest.
        if (m_last && m_last->size == size && equal(*m_last, line))
            return m_last->text;
        if (m_slots.empty())
            m_slots.resize(64);
        const std::uint64_t hash = hashOf(line);
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (!slot.used)
                break;
            if (slot.hash == hash && slot.size == size && equal(slot, line)) {
                m_last = &slot;
                return slot.text;
            }
        }
        m_uncached = {decode(line), check(line)};
        // A log of only distinct names would make the cache a copy of it.
        if (m_count >= Limit)
            return m_uncached;
        if (2 * (m_count + 1) > m_slots.size()) {
            grow();
            mask = m_slots.size() - 1;
        }
        std::size_t i = std::size_t(hash) & mask;
        while (m_slots[i].used)
            i = (i + 1) & mask;
        Slot &slot = m_slots[i];
        slot.used = true;
        slot.hash = hash;
        slot.at = m_bytes.size();
        slot.size = size;
        slot.text = {LastingTexts::keep(m_uncached.text), m_uncached.holdsBlockStart};
        m_bytes.append(line.data(), size);
        ++m_count;
        m_last = &slot;
        return slot.text;
    }

private:
    static constexpr std::size_t Limit = 1 << 16;
    struct Slot
    {
        std::uint64_t hash = 0;
        std::size_t at = 0;
        std::size_t size = 0;
        Text text;
        bool used = false;
    };
    std::vector<Slot> m_slots;  // a power of two, at most half used
    std::string m_bytes;
    std::size_t m_count = 0;
    const Slot *m_last = nullptr;
    Text m_uncached;

    bool equal(const Slot &slot, QByteArrayView line) const
    {
        return sameBytes(m_bytes.data() + slot.at, line.data(), slot.size);
    }

    static std::uint64_t hashOf(QByteArrayView line)
    {
        constexpr std::uint64_t K = 0x9e3779b97f4a7c15ull;
        const char *p = line.data();
        std::size_t n = std::size_t(line.size());
        std::uint64_t h = n * K;
        auto mix = [&h](std::uint64_t word) {
            h = (h ^ word) * K;
            h ^= h >> 29;
        };
        if (n >= 8) {
            for (; n > 8; n -= 8, p += 8)
                mix(word8(p));
            mix(word8(p + n - 8));  // the last word, overlapping
        } else if (n >= 4) {
            mix(word4(p) | std::uint64_t(word4(p + n - 4)) << 32);
        } else {
            for (; n > 0; --n, ++p)
                mix(uchar(*p));
        }
        return h ^ (h >> 32);
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (Slot &slot : old) {
            if (!slot.used)
                continue;
            std::size_t i = std::size_t(slot.hash) & mask;
            while (m_slots[i].used)
                i = (i + 1) & mask;
            m_slots[i] = std::move(slot);
        }
        m_last = nullptr;
    }
};

// The fixed texts as the program writes them.
struct FixedBytes
{
    FixedText blockStart{BlockStart};
    FixedText group{GroupText};
    FixedText ticket{TicketText};
    FixedText score{ScoreText};
    FixedText percent{PercentText};
    FixedText closing{Closing};
};

bool readNumberBytes(QByteArrayView digits, int max, quint8 &value)
{
    if (digits.isEmpty() || digits.size() > 3)
        return false;
    int v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v > max)
        return false;
    value = quint8(v);
    return true;
}

class Parser
{
public:
    LogReading reading;

    void feed(int no, const QString &text);
    // A line as the program writes it, taken from its Windows-1251 bytes
    // without a string made of the whole line; false leaves it to feed().
    template<typename Decode>
    bool feedBytes(int no, QByteArrayView bytes, Decode decode);
    template<typename Decode>
    bool takeBytes(QByteArrayView bytes, Decode decode);
    // Whether no block is open and nothing waits to be reported.
    bool betweenBlocks() const { return !inBlock && stray.isEmpty(); }
    template<typename Decode>
    const char *wholeBlock(int no, const char *from, const char *end, Decode decode);
    void finish();

private:
    bool seenBlock = false;
    bool inBlock = false;
    int expect = 0;  // the block's line to come, 2 to 6
    ResultEntry current;
    int groupLine = 0;
    int blockLast = 0;
    int badLine = 0;  // the block's first faulty line, 0 while there is none
    QString badText;
    QList<int> stray;  // the run of lines outside any block not yet reported
    FixedBytes fixed;
    LineCache names;       // by their lines' Windows-1251 bytes
    LineCache groupTexts;  // the same
    LineCache utf8Groups;  // by their lines' UTF-8 bytes

    Q_DECL_COLD_FUNCTION void warn(int line, const QString &text, ReadingNote::Kind kind = ReadingNote::Warning)
    {
        reading.notes.append({line, kind, text});
    }
    void startBlock(int no, const QString &text);
    bool takeLine(const QString &text);
    void keepBlock();
    Q_DECL_COLD_FUNCTION void dropBadBlock();
    Q_DECL_COLD_FUNCTION void endBlockBeforeNext(int last);
    Q_DECL_COLD_FUNCTION void flushStray();
};

void Parser::feed(int no, const QString &text)
{
    // A block appended to a log whose last line had no line break begins
    // inside that line.
    const qsizetype at = text.indexOf(BlockStart, 1);
    if (at > 0 && (!text.startsWith(BlockStart) || text.size() - BlockStart.size() > NameLimit)) {
        if (inBlock)
            endBlockBeforeNext(no);
        else
            flushStray();
        warn(no, ResultsLog::tr("a block starts inside this line, after %1: the log did not end in a "
                                "line break when the block was appended; the text before it is skipped")
                     .arg(quoted(text.left(at))));
        feed(no, text.mid(at));
        return;
    }

    if (text.startsWith(BlockStart)) {
        if (inBlock)
            endBlockBeforeNext(no - 1);
        else
            flushStray();
        startBlock(no, text);
        return;
    }

    if (!inBlock) {
        // Blank lines hold nothing to lose.
        if (!text.trimmed().isEmpty())
            stray.append(no);
        return;
    }

    blockLast = no;
    if (badLine != 0) {
        if (text == Closing)
            dropBadBlock();
        return;
    }
    if (takeLine(text)) {
        if (expect == 6)
            keepBlock();
        else
            ++expect;
        return;
    }
    if (expect == 6) {
        // Every value is there; only the closing line is wrong.
        warn(no, ResultsLog::tr("expected \"******\" closing %1, found %2; the block is kept and this "
                                "line skipped")
                     .arg(blockLines(current.line, no - 1), quoted(text)));
        keepBlock();
        return;
    }
    badLine = no;
    badText = text;
    if (text == Closing)
        dropBadBlock();
}

template<typename Decode>
bool Parser::feedBytes(int no, QByteArrayView bytes, Decode decode)
{
    // The line the open block expects first: most lines are one.
    if (inBlock && badLine == 0 && takeBytes(bytes, decode)) {
        blockLast = no;
        if (expect == 2)
            groupLine = no;
        if (expect == 6)
            keepBlock();
        else
            ++expect;
        return true;
    }
    if (!fixed.blockStart.startOf(bytes))
        return false;
    const LineCache::Text &name = names.find(
        bytes, [&](QByteArrayView line) { return decode(fixed.blockStart.after(line)); },
        [&](QByteArrayView line) { return fixed.blockStart.inside(line, 1); });
    if (name.holdsBlockStart)
        return false;
    if (inBlock)
        endBlockBeforeNext(no - 1);
    else if (!stray.isEmpty())
        flushStray();
    inBlock = true;
    seenBlock = true;
    expect = 2;
    current = ResultEntry();
    current.name = name.text;
    current.line = no;
    blockLast = no;
    badLine = 0;
    return true;
}

// Takes line `expect` of the block from its bytes into `current`.
template<typename Decode>
bool Parser::takeBytes(QByteArrayView bytes, Decode decode)
{
    switch (expect) {
    case 2: {
        if (!fixed.group.startOf(bytes))
            return false;
        const LineCache::Text &group = groupTexts.find(
            bytes, [&](QByteArrayView line) { return decode(fixed.group.after(line)); },
            [&](QByteArrayView line) { return fixed.blockStart.inside(line, 0); });
        if (group.holdsBlockStart)
            return false;
        current.group = group.text;
        return true;
    }
    case 3:
        return fixed.ticket.startOf(bytes) && readNumberBytes(fixed.ticket.after(bytes), ResultBlock::TicketMax, current.ticket);
    case 4:
        return fixed.score.startOf(bytes) && readNumberBytes(fixed.score.after(bytes), ResultBlock::ScoreMax, current.score);
    case 5:
        return fixed.percent.startOf(bytes) && readNumberBytes(fixed.percent.after(bytes), ResultBlock::PercentMax, current.percent);
    default:
        return bytes.size() == fixed.closing.size() && fixed.closing.startOf(bytes);
    }
}

// The six lines of a block as the program writes it, read at once between
// blocks: most of a log is such blocks, and the lines one by one would make
// the same of them going round the line by line machinery six times. The
// lines start at `from`, the first is line no + 1; each must end in CR LF
// before `end`. The end of the block, or nullptr when the lines are anything
// else (nothing is changed then but what the caches hold), and they are read
// one by one.
template<typename Decode>
const char *Parser::wholeBlock(int no, const char *from, const char *end, Decode decode)
{
    QByteArrayView lines[6];
    const char *p = from;
    for (QByteArrayView &line : lines) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!lf || lf == p || lf[-1] != '\r')
            return nullptr;
        line = QByteArrayView(p, lf - 1 - p);
        p = lf + 1;
        // Text between blocks is seldom a block's first line.
        if (&line == lines && !fixed.blockStart.startOf(line))
            return nullptr;
    }
    quint8 ticket = 0;
    quint8 score = 0;
    quint8 percent = 0;
    if (!fixed.group.startOf(lines[1])
        || !fixed.ticket.startOf(lines[2]) || !readNumberBytes(fixed.ticket.after(lines[2]), ResultBlock::TicketMax, ticket)
        || !fixed.score.startOf(lines[3]) || !readNumberBytes(fixed.score.after(lines[3]), ResultBlock::ScoreMax, score)
        || !fixed.percent.startOf(lines[4]) || !readNumberBytes(fixed.percent.after(lines[4]), ResultBlock::PercentMax, percent)
        || lines[5].size() != fixed.closing.size() || !fixed.closing.startOf(lines[5]))
        return nullptr;
    const LineCache::Text &name = names.find(
        lines[0], [&](QByteArrayView line) { return decode(fixed.blockStart.after(line)); },
        [&](QByteArrayView line) { return fixed.blockStart.inside(line, 1); });
    if (name.holdsBlockStart)
        return nullptr;
    const LineCache::Text &group = groupTexts.find(
        lines[1], [&](QByteArrayView line) { return decode(fixed.group.after(line)); },
        [&](QByteArrayView line) { return fixed.blockStart.inside(line, 0); });
    if (group.holdsBlockStart)
        return nullptr;
    seenBlock = true;
    current = ResultEntry();
    current.name = name.text;
    current.group = group.text;
    current.line = no + 1;
    current.ticket = ticket;
    current.score = score;
    current.percent = percent;
    groupLine = no + 2;
    blockLast = no + 6;
    badLine = 0;
    expect = 6;
    keepBlock();
    return p;
}

void Parser::startBlock(int no, const QString &text)
{
    inBlock = true;
    seenBlock = true;
    expect = 2;
    current = ResultEntry();
    current.name = text.mid(BlockStart.size());
    current.line = no;
    blockLast = no;
    badLine = 0;
}

// Takes line `expect` of the block into `current`.
bool Parser::takeLine(const QString &text)
{
    auto number = [&](const QString &fixed, int max, quint8 &value) {
        return text.startsWith(fixed) && readNumber(QStringView(text).mid(fixed.size()), max, value);
    };
    switch (expect) {
    case 2:
        if (!text.startsWith(GroupText))
            return false;
        // A class has a few groups: their texts are shared, not kept per test.
        current.group = utf8Groups
                            .find(
                                text.toUtf8(), [&](QByteArrayView) { return text.mid(GroupText.size()); },
                                [](QByteArrayView) { return false; })
                            .text;
        groupLine = blockLast;
        return true;
    case 3:
        return number(TicketText, ResultBlock::TicketMax, current.ticket);
    case 4:
        return number(ScoreText, ResultBlock::ScoreMax, current.score);
    case 5:
        return number(PercentText, ResultBlock::PercentMax, current.percent);
    default:
        return text == Closing;
    }
}

void Parser::keepBlock()
{
    if (current.name.isEmpty())
        warn(current.line, ResultsLog::tr("empty name; the block is kept"), ReadingNote::Note);
    if (current.group.isEmpty())
        warn(groupLine, ResultsLog::tr("empty group; the block is kept"), ReadingNote::Note);
    reading.entries.append(std::move(current));
    current = ResultEntry();
    inBlock = false;
}

void Parser::dropBadBlock()
{
    QString expected;
    switch (expect) {
    case 2:
        expected = ResultsLog::tr("\"%1\" and the group").arg(GroupText);
        break;
    case 3:
        expected = ResultsLog::tr("\"%1\" and a whole number from 0 to 255").arg(TicketText);
        break;
    case 4:
        expected = ResultsLog::tr("\"%1\" and a whole number from 0 to 34").arg(ScoreText);
        break;
    default:
        expected = ResultsLog::tr("\"%1\" and a whole number from 0 to 100").arg(PercentText);
        break;
    }
    warn(badLine, ResultsLog::tr("expected %1, found %2; %3 is skipped")
                      .arg(expected, quoted(badText), blockLines(current.line, blockLast)));
    inBlock = false;
}

// Another block begins while this one is open; `last` is the line where this one stops.
void Parser::endBlockBeforeNext(int last)
{
    blockLast = last;
    if (badLine != 0) {
        dropBadBlock();
    } else if (expect == 6) {
        warn(current.line, ResultsLog::tr("%1 has no closing \"******\" line before the next block; "
                                          "it is kept")
                               .arg(blockLines(current.line, last)));
        keepBlock();
    } else {
        warn(current.line, ResultsLog::tr("%1 is cut short (%2 of 6 lines) before the next block; "
                                          "it is skipped")
                               .arg(blockLines(current.line, last))
                               .arg(expect - 1));
        inBlock = false;
    }
}

void Parser::flushStray()
{
    if (stray.isEmpty())
        return;
    warn(stray.first(), (seenBlock ? ResultsLog::tr("text outside any block (%1) is skipped")
                                   : ResultsLog::tr("text before the first block (%1) is skipped"))
                            .arg(describeLines(stray)));
    stray.clear();
}

void Parser::finish()
{
    if (inBlock) {
        if (badLine != 0) {
            dropBadBlock();
        } else if (expect == 6) {
            warn(current.line, ResultsLog::tr("%1 ends with the log, without its closing \"******\" "
                                              "line; it is kept")
                                   .arg(blockLines(current.line, blockLast)));
            keepBlock();
        } else {
            warn(current.line, ResultsLog::tr("%1 is cut short at the end of the log (%2 of 6 "
                                              "lines); it is skipped")
                                   .arg(blockLines(current.line, blockLast))
                                   .arg(expect - 1));
            inBlock = false;
        }
    }
    flushStray();
}

} // namespace

struct ResultsLogStream::State
{
    enum class Encoding { Undecided, Bytes, Utf16Le, Utf16Be };

    Parser parser;
    LineDecoder decoder;
    QList<int> lfOnly;
    QList<int> utf8;
    int no = 0;
    QByteArray pending;  // the start of a line not yet ended, or of a UTF-16 file
    Encoding encoding = Encoding::Undecided;
    QStringDecoder utf16;
    qint64 utf16Bytes = 0;
    // The encoding is told from this many first bytes (or the whole of a
    // shorter log), however the log comes in pieces: the tool's first read
    // of a file is this long.
    static constexpr qsizetype DecideAfter = 1 << 16;

    auto decodeWindows1251()
    {
        return [this](QByteArrayView bytes) { return decoder.windows1251(bytes); };
    }

    void line(QByteArrayView line, bool hasLf)
    {
        ++no;
        if (line.endsWith('\r'))
            line.chop(1);
        else if (hasLf)
            lfOnly.append(no);

        // Most lines are the program's own: their fixed text in Windows-1251
        // is never valid UTF-8, so the bytes tell without a decoding.
        if (encoding != Encoding::Bytes || !parser.feedBytes(no, line, decodeWindows1251()))
            decodedLine(line);
    }

    // The program writes Windows-1251; a log saved again by an editor may
    // be UTF-8. Every line of a block holds Cyrillic fixed text, which as
    // Windows-1251 bytes is never valid UTF-8, so each line tells by itself.
    Q_DECL_COLD_FUNCTION void decodedLine(QByteArrayView line)
    {
        QString text;
        if (decoder.utf8(line, text)) {
            if (encoding == Encoding::Bytes)
                utf8.append(no);
        } else {
            text = decoder.windows1251(line);
        }
        parser.feed(no, text);
    }

    // Whole lines of `bytes` go to the parser, the rest waits in `pending`.
    void lines(QByteArrayView bytes)
    {
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        auto lineEnd = [&end](const char *from) {
            return static_cast<const char *>(std::memchr(from, '\n', std::size_t(end - from)));
        };
        if (!pending.isEmpty()) {
            const char *lf = lineEnd(p);
            if (!lf) {
                pending.append(p, end - p);
                return;
            }
            pending.append(p, lf - p);
            line(pending, true);
            pending.clear();
            p = lf + 1;
        }
        while (p < end) {
            if (encoding == Encoding::Bytes && parser.betweenBlocks()) {
                if (const char *next = parser.wholeBlock(no, p, end, decodeWindows1251())) {
                    no += 6;
                    p = next;
                    continue;
                }
            }
            const char *lf = lineEnd(p);
            if (!lf) {
                pending = QByteArray(p, end - p);
                return;
            }
            line(QByteArrayView(p, lf - p), true);
            p = lf + 1;
        }
    }

    // Notepad's "Unicode" is UTF-16: a byte-order mark, or zero bytes, the
    // high halves of ASCII characters, on one side; Windows-1251 and UTF-8
    // text never hold a zero byte.
    void decide(QByteArrayView start)
    {
        const uchar b0 = uchar(start[0]);
        const uchar b1 = uchar(start[1]);
        qsizetype evenZeros = 0;
        qsizetype oddZeros = 0;
        for (qsizetype i = 0; i < start.size(); ++i) {
            if (start[i] == 0)
                ++(i % 2 ? oddZeros : evenZeros);
        }
        if ((b0 == 0xff && b1 == 0xfe) || (oddZeros > 0 && oddZeros >= evenZeros))
            encoding = Encoding::Utf16Le;
        else if ((b0 == 0xfe && b1 == 0xff) || evenZeros > 0)
            encoding = Encoding::Utf16Be;
        else
            encoding = Encoding::Bytes;
        if (encoding != Encoding::Bytes)
            utf16 = QStringDecoder(encoding == Encoding::Utf16Le ? QStringDecoder::Utf16LE
                                                                 : QStringDecoder::Utf16BE);
    }

    void feed(QByteArrayView bytes)
    {
        if (encoding == Encoding::Undecided) {
            // The first line tells; a block's first line is well within this.
            pending += bytes;
            if (pending.size() < DecideAfter)
                return;
            decideOnPending();
            return;
        }
        if (encoding == Encoding::Bytes) {
            lines(bytes);
        } else {
            utf16Bytes += bytes.size();
            lines(QString(utf16.decode(bytes)).toUtf8());
        }
    }

    void decideOnPending()
    {
        const QByteArray start = std::exchange(pending, QByteArray());
        if (start.size() < 2)
            encoding = Encoding::Bytes;
        else
            decide(QByteArrayView(start).first(std::min(start.size(), DecideAfter)));
        feed(start);
    }

    LogReading finish()
    {
        if (encoding == Encoding::Undecided)
            decideOnPending();
        // A lone last byte: the decoder keeps it and never tells.
        const bool halfCharacter = encoding != Encoding::Bytes && utf16Bytes % 2 != 0;
        if (!pending.isEmpty())
            line(pending, false);
        pending.clear();
        const int halfLine = std::max(no, 1);
        parser.finish();

        LogReading reading = std::move(parser.reading);
        if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
            reading.notes.append(
                {1, ReadingNote::Warning,
                 encoding == Encoding::Utf16Le
                     ? ResultsLog::tr("UTF-16 text (little-endian), not Windows-1251: the log was saved "
                                      "again as Unicode; read as UTF-16")
                     : ResultsLog::tr("UTF-16 text (big-endian), not Windows-1251: the log was saved "
                                      "again as Unicode; read as UTF-16")});
            if (utf16.hasError())
                reading.notes.append({1, ReadingNote::Warning,
                                      ResultsLog::tr("bytes that are not UTF-16 are read as \"\uFFFD\"")});
            if (halfCharacter)
                reading.notes.append({halfLine, ReadingNote::Warning,
                                      ResultsLog::tr("the log ends in half a UTF-16 character, which is "
                                                     "skipped")});
        }
        if (!lfOnly.isEmpty())
            reading.notes.append({lfOnly.first(), ReadingNote::Warning,
                                  ResultsLog::tr("lines end in LF alone, not CR LF (%1); read anyway")
                                      .arg(describeLines(lfOnly))});
        if (!utf8.isEmpty())
            reading.notes.append({utf8.first(), ReadingNote::Warning,
                                  ResultsLog::tr("UTF-8 text, not Windows-1251 (%1); read as UTF-8")
                                      .arg(describeLines(utf8))});
        std::stable_sort(reading.notes.begin(), reading.notes.end(),
                         [](const ReadingNote &a, const ReadingNote &b) { return a.line < b.line; });
        return reading;
    }
};

ResultsLogStream::ResultsLogStream() : d(new State) {}

ResultsLogStream::~ResultsLogStream()
{
    delete d;
}

void ResultsLogStream::reserve(qsizetype entries)
{
    QList<ResultEntry> &list = d->parser.reading.entries;
    list.reserve(entries);
    // A long list in huge pages: on a virtual machine a page fault costs more
    // than the reading of the page's blocks.
    constexpr quintptr Huge = 2 << 20;
    const quintptr data = quintptr(list.constData());
    const quintptr begin = (data + Huge - 1) & ~(Huge - 1);
    const quintptr end = (quintptr(list.constData() + list.capacity())) & ~(Huge - 1);
    if (end <= begin)
        return;
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    // Before the first huge page the list has up to 2 MiB in small pages,
    // which the first blocks fill: they are made in one call rather than at
    // a fault each (Linux 5.14 on; before, at a fault each after all).
    const quintptr smallPages = data & ~quintptr(4095);
    ::madvise(reinterpret_cast<void *>(smallPages), begin - smallPages, MADV_POPULATE_WRITE);
}

void ResultsLogStream::feed(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        d->feed(bytes);
}

LogReading ResultsLogStream::finish()
{
    return d->finish();
}

LogReading readResultsLog(QByteArrayView bytes)
{
    ResultsLogStream stream;
    stream.feed(bytes);
    return stream.finish();
}
