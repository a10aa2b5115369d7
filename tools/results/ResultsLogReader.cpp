#include "ResultsLogReader.h"

#include "LogParser.h"
#include "ResultBlock.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <utility>
#include <vector>

// The reading itself is LogParser's, in the standard library; here its
// blocks and notes become the tool's entries and translated messages.

namespace {

QString labelText(ResultBlock::Line line)
{
    const std::u16string_view label = line == ResultBlock::Line::Group ? ResultBlock::GroupLabel
        : line == ResultBlock::Line::Ticket                            ? ResultBlock::TicketLabel
        : line == ResultBlock::Line::Score                             ? ResultBlock::ScoreLabel
        : line == ResultBlock::Line::Percent                           ? ResultBlock::PercentLabel
                                                                       : ResultBlock::StudentLabel;
    return QStringView(label.data(), qsizetype(label.size())).toString();
}

// The UTF-16 units as they are (QString::fromUtf16 would take a first
// U+FEFF or U+FFFE for a byte-order mark).
QString asQString(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

// "line 4", "lines 1-3", "lines 1-3, 7, 9-12"
QString describeLines(const std::vector<int> &lines)
{
    QStringList runs;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t j = i;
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

// The names and groups read, kept to the end of the process: the tests of a
// long log then share each text without counting the references to it, which
// would cost a locked instruction every time a test takes or drops one. Only
// so much is kept, so that a process reading log after log (the fuzzer) stays
// within bounds; beyond it a text is shared the usual way.
class LastingTexts
{
public:
    static QString keep(std::u16string_view text)
    {
        // Never freed: its texts may be in use to the end.
        static LastingTexts *const texts = new LastingTexts;
        return texts->kept(text);
    }

private:
    static constexpr qsizetype Piece = 1 << 14;  // characters
    static constexpr qsizetype Limit = 1 << 20;  // characters in all: 2 MiB
    std::mutex m_mutex;
    std::vector<std::unique_ptr<char16_t[]>> m_pieces;
    qsizetype m_free = 0;  // at the end of the last piece
    qsizetype m_kept = 0;

    QString kept(std::u16string_view text)
    {
        const qsizetype size = qsizetype(text.size());
        if (size == 0 || size > Piece)
            return asQString(text);
        const std::lock_guard lock(m_mutex);
        if (m_kept + size > Limit)
            return asQString(text);
        if (m_free < size) {
            m_pieces.push_back(std::make_unique<char16_t[]>(std::size_t(Piece)));
            m_free = Piece;
        }
        char16_t *at = m_pieces.back().get() + (Piece - m_free);
        std::copy_n(text.data(), size, at);
        m_free -= size;
        m_kept += size;
        return QString::fromRawData(reinterpret_cast<const QChar *>(at), size);
    }
};

// The words of a note.
QString message(const LogParser::Note &note)
{
    using Note = LogParser::Note;
    switch (note.what) {
    case Note::GluedBlock:
        return ResultsLog::tr(
                   "a block starts inside this line, after %1: the log did not end in a "
                   "line break when the block was appended; the text before it is skipped")
            .arg(quoted(asQString(note.text)));
    case Note::WrongClosing:
        return ResultsLog::tr(
                   "expected \"******\" closing %1, found %2; the block is kept and this "
                   "line skipped")
            .arg(blockLines(note.first, note.last), quoted(asQString(note.text)));
    case Note::EmptyName:
        return ResultsLog::tr("empty name; the block is kept");
    case Note::EmptyGroup:
        return ResultsLog::tr("empty group; the block is kept");
    case Note::WrongLine: {
        QString expected;
        switch (note.expected) {
        case ResultBlock::Line::Group:
            expected = ResultsLog::tr("\"%1\" and the group").arg(labelText(note.expected));
            break;
        case ResultBlock::Line::Ticket:
            expected = ResultsLog::tr("\"%1\" and a whole number from 0 to 255").arg(labelText(note.expected));
            break;
        case ResultBlock::Line::Score:
            expected = ResultsLog::tr("\"%1\" and a whole number from 0 to 34").arg(labelText(note.expected));
            break;
        default:
            expected = ResultsLog::tr("\"%1\" and a whole number from 0 to 100").arg(labelText(note.expected));
            break;
        }
        return ResultsLog::tr("expected %1, found %2; %3 is skipped")
            .arg(expected, quoted(asQString(note.text)), blockLines(note.first, note.last));
    }
    case Note::NoClosingBeforeNext:
        return ResultsLog::tr(
                   "%1 has no closing \"******\" line before the next block; "
                   "it is kept")
            .arg(blockLines(note.first, note.last));
    case Note::CutShortBeforeNext:
        return ResultsLog::tr(
                   "%1 is cut short (%2 of 6 lines) before the next block; "
                   "it is skipped")
            .arg(blockLines(note.first, note.last))
            .arg(note.count);
    case Note::TextBeforeFirstBlock:
        return ResultsLog::tr("text before the first block (%1) is skipped").arg(describeLines(note.lines));
    case Note::TextOutsideBlocks:
        return ResultsLog::tr("text outside any block (%1) is skipped").arg(describeLines(note.lines));
    case Note::NoClosingAtEnd:
        return ResultsLog::tr(
                   "%1 ends with the log, without its closing \"******\" "
                   "line; it is kept")
            .arg(blockLines(note.first, note.last));
    case Note::CutShortAtEnd:
        return ResultsLog::tr(
                   "%1 is cut short at the end of the log (%2 of 6 "
                   "lines); it is skipped")
            .arg(blockLines(note.first, note.last))
            .arg(note.count);
    case Note::Utf16LittleEndian:
        return ResultsLog::tr(
            "UTF-16 text (little-endian), not Windows-1251: the log was saved "
            "again as Unicode; read as UTF-16");
    case Note::Utf16BigEndian:
        return ResultsLog::tr(
            "UTF-16 text (big-endian), not Windows-1251: the log was saved "
            "again as Unicode; read as UTF-16");
    case Note::HalfUtf16Character:
        return ResultsLog::tr(
            "the log ends in half a UTF-16 character, which is "
            "skipped");
    case Note::LfLineEnds:
        return ResultsLog::tr("lines end in LF alone, not CR LF (%1); read anyway").arg(describeLines(note.lines));
    case Note::Utf8Lines:
        return ResultsLog::tr("UTF-8 text, not Windows-1251 (%1); read as UTF-8").arg(describeLines(note.lines));
    }
    return QString();
}

}  // namespace

struct ResultsLogStream::State
{
    LogParser parser;
    LogReading reading;
    // The names and groups the parser keeps for the whole log, made once.
    struct Text
    {
        QString text;
        bool made = false;
    };
    std::vector<Text> texts;

    const QString &textOf(LogParser::TextId id)
    {
        if (id < texts.size() && texts[id].made) [[likely]]
            return texts[id].text;
        return makeText(id);
    }

    Q_NEVER_INLINE const QString &makeText(LogParser::TextId id)
    {
        if (!parser.lasting(id)) {
            passing = asQString(parser.text(id));
            return passing;
        }
        if (id >= texts.size())
            texts.resize(std::max<std::size_t>(id + 1, texts.size() * 2));
        texts[id] = {LastingTexts::keep(parser.text(id)), true};
        return texts[id].text;
    }
    QString passing;

    // The blocks the parser has read so far become entries.
    void takeEntries()
    {
        std::vector<LogParser::Entry> &read = parser.entries();
        for (const LogParser::Entry &r : read)
            reading.entries.append(
                ResultEntry{textOf(r.name), textOf(r.group), r.line, 0, 1, r.ticket, r.score, r.percent});
        read.clear();
    }

    LogReading finish()
    {
        parser.finish();
        takeEntries();
        for (const LogParser::Note &note : parser.notes())
            reading.notes.append({note.line, note.warning ? ReadingNote::Warning : ReadingNote::Note, message(note)});
        return std::move(reading);
    }
};

ResultsLogStream::ResultsLogStream()
    : d(new State)
{
}

ResultsLogStream::~ResultsLogStream()
{
    delete d;
}

void ResultsLogStream::reserve(qsizetype entries)
{
    QList<ResultEntry> &list = d->reading.entries;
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
    d->parser.feed(std::string_view(bytes.data(), std::size_t(bytes.size())));
    d->takeEntries();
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
