#include "ResultsLogReader.h"

#include "CoreText.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <sys/mman.h>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

const QString BlockStart = QStringLiteral("Студент ");
const QString GroupText = QStringLiteral("группа ");
const QString TicketText = QStringLiteral("Номер билета - ");
const QString ScoreText = QStringLiteral("число правильных ответов = ");
const QString PercentText = QStringLiteral("процент правильных ответов = ");
const QString Closing = QStringLiteral("******");

// The start window keeps at most 30 characters of a name; a longer name line
// that holds a second block start is two lines run together.
constexpr int NameLimit = 30;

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

// Texts that repeat (groups, a student's name over retakes) by their bytes,
// so that each is decoded and held once.
class TextCache
{
public:
    template<typename Decode>
    QString text(QByteArrayView bytes, Decode decode)
    {
        const std::string_view key(bytes.data(), std::size_t(bytes.size()));
        // A class's tests follow one another: the text of the last block is
        // the likeliest.
        if (m_last && m_last->first == key)
            return m_last->second;
        const auto found = m_texts.find(key);
        if (found != m_texts.end()) {
            m_last = &*found;
            return found->second;
        }
        QString text = decode(bytes);
        // A log of only distinct names would make the cache a copy of it.
        if (m_texts.size() < Limit)
            m_texts.emplace(std::string(key), text);
        return text;
    }

private:
    static constexpr std::size_t Limit = 1 << 16;
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
    const std::pair<const std::string, QString> *m_last = nullptr;  // nodes stay put as the map grows
};

// The fixed texts as the program writes them.
struct FixedBytes
{
    QByteArray blockStart = QByteArray::fromStdString(toWindows1251(BlockStart));
    QByteArray group = QByteArray::fromStdString(toWindows1251(GroupText));
    QByteArray ticket = QByteArray::fromStdString(toWindows1251(TicketText));
    QByteArray score = QByteArray::fromStdString(toWindows1251(ScoreText));
    QByteArray percent = QByteArray::fromStdString(toWindows1251(PercentText));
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
    TextCache names;
    TextCache groupTexts;

    void warn(int line, const QString &text, ReadingNote::Kind kind = ReadingNote::Warning)
    {
        reading.notes.append({line, kind, text});
    }
    void startBlock(int no, const QString &text);
    bool takeLine(const QString &text);
    void keepBlock();
    void dropBadBlock();
    void endBlockBeforeNext(int last);
    void flushStray();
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
    if (!bytes.startsWith(fixed.blockStart) || bytes.indexOf(fixed.blockStart, 1) >= 0)
        return false;
    if (inBlock)
        endBlockBeforeNext(no - 1);
    else
        flushStray();
    inBlock = true;
    seenBlock = true;
    expect = 2;
    current = ResultEntry();
    current.name = names.text(bytes.sliced(fixed.blockStart.size()), decode);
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
    case 2:
        if (!bytes.startsWith(fixed.group) || bytes.indexOf(fixed.blockStart) >= 0)
            return false;
        current.group = groupTexts.text(bytes.sliced(fixed.group.size()), decode);
        return true;
    case 3:
        return bytes.startsWith(fixed.ticket)
               && readNumberBytes(bytes.sliced(fixed.ticket.size()), 255, current.ticket);
    case 4:
        return bytes.startsWith(fixed.score) && readNumberBytes(bytes.sliced(fixed.score.size()), 34, current.score);
    case 5:
        return bytes.startsWith(fixed.percent)
               && readNumberBytes(bytes.sliced(fixed.percent.size()), 100, current.percent);
    default:
        return bytes == QByteArrayView("******");
    }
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
        current.group = groupTexts.text(QStringView(text).mid(GroupText.size()).toUtf8(),
                                        [&](QByteArrayView) { return text.mid(GroupText.size()); });
        groupLine = blockLast;
        return true;
    case 3:
        return number(TicketText, 255, current.ticket);
    case 4:
        return number(ScoreText, 34, current.score);
    case 5:
        return number(PercentText, 100, current.percent);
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
    static constexpr qsizetype DecideAfter = 512;

    void line(QByteArrayView line, bool hasLf)
    {
        ++no;
        if (line.endsWith('\r'))
            line.chop(1);
        else if (hasLf)
            lfOnly.append(no);

        // Most lines are the program's own: their fixed text in Windows-1251
        // is never valid UTF-8, so the bytes tell without a decoding.
        if (encoding == Encoding::Bytes
            && parser.feedBytes(no, line, [this](QByteArrayView b) { return decoder.windows1251(b); }))
            return;

        // The program writes Windows-1251; a log saved again by an editor may
        // be UTF-8. Every line of a block holds Cyrillic fixed text, which as
        // Windows-1251 bytes is never valid UTF-8, so each line tells by itself.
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
        qsizetype pos = 0;
        if (!pending.isEmpty()) {
            const qsizetype end = bytes.indexOf('\n');
            if (end < 0) {
                pending += bytes;
                return;
            }
            pending += bytes.first(end);
            line(pending, true);
            pending.clear();
            pos = end + 1;
        }
        while (pos < bytes.size()) {
            const qsizetype end = bytes.indexOf('\n', pos);
            if (end < 0) {
                pending = bytes.sliced(pos).toByteArray();
                return;
            }
            line(bytes.sliced(pos, end - pos), true);
            pos = end + 1;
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
            decide(start);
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
    const quintptr begin = (quintptr(list.constData()) + Huge - 1) & ~(Huge - 1);
    const quintptr end = (quintptr(list.constData() + list.capacity())) & ~(Huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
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
