#include "ResultsLogReader.h"

#include "LogParser.h"
#include "LookAlikes.h"
#include "ResultBlock.h"
#include "Utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

// The reading itself is LogParser's; here its blocks and notes become the
// tool's entries and translated messages.

class ResultTexts
{
public:
    // A copy of `text` that stays as long as this.
    std::string_view keep(std::string_view text)
    {
        if (text.empty())
            return {};
        char *copy = static_cast<char *>(m_memory.allocate(text.size(), 1));
        std::memcpy(copy, text.data(), text.size());
        return {copy, text.size()};
    }

private:
    std::pmr::monotonic_buffer_resource m_memory;
};

namespace {

std::string labelText(ResultBlock::Line line)
{
    const std::u16string_view label = line == ResultBlock::Line::Group ? ResultBlock::GroupLabel
        : line == ResultBlock::Line::Ticket                            ? ResultBlock::TicketLabel
        : line == ResultBlock::Line::Score                             ? ResultBlock::ScoreLabel
        : line == ResultBlock::Line::Percent                           ? ResultBlock::PercentLabel
                                                                       : ResultBlock::StudentLabel;
    return utf::toUtf8(label);
}

// "line 4", "lines 1-3", "lines 1-3, 7, 9-12"
std::string describeLines(const std::vector<int> &lines)
{
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        runs.push_back(i == j ? std::to_string(lines[i]) : std::to_string(lines[i]) + "-" + std::to_string(lines[j]));
        i = j + 1;
    }
    constexpr std::size_t Shown = 8;
    std::string text;
    for (std::size_t i = 0; i < runs.size() && i < Shown; ++i)
        text += (i ? ", " : "") + runs[i];
    if (runs.size() > Shown)
        text += ResultsLog::tr(" and %1 more").arg(runs.size() - Shown);
    return lines.size() == 1 ? ToolMessage::line(lines.front()) : ToolMessage::lines(text);
}

std::string blockLines(int first, int last)
{
    return first == last ? ResultsLog::tr("the block of line %1").arg(first)
                         : ResultsLog::tr("the block of lines %1-%2").arg(first).arg(last);
}

// The first 40 characters of a text, control characters shown as '?'.
std::string quoted(const std::string &text)
{
    constexpr std::size_t Longest = 40;
    std::string shown;
    std::size_t characters = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80 && ++characters > Longest)
            break;
        shown += c < 0x20 || c == 0x7f ? '?' : char(c);
    }
    if (i < text.size())
        shown += "...";
    return '"' + shown + '"';
}

// The words of a note.
std::string message(const LogParser::Note &note)
{
    using Note = LogParser::Note;
    switch (note.what) {
    case Note::GluedBlock:
        return ResultsLog::tr(
                   "a block starts inside this line, after %1: the log did not end in a "
                   "line break when the block was appended; the text before it is skipped")
            .arg(quoted(utf::toUtf8(note.text)));
    case Note::WrongClosing:
        return ResultsLog::tr(
                   "expected \"******\" closing %1, found %2; the block is kept and this "
                   "line skipped")
            .arg(blockLines(note.first, note.last), quoted(utf::toUtf8(note.text)));
    case Note::EmptyName:
        return ResultsLog::tr("empty name; the block is kept");
    case Note::EmptyGroup:
        return ResultsLog::tr("empty group; the block is kept");
    case Note::WrongLine: {
        Message expected;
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
            .arg(expected, quoted(utf::toUtf8(note.text)), blockLines(note.first, note.last));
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
    return {};
}

}  // namespace

struct ResultsLogStream::State
{
    LogParser parser;
    LogReading reading;
    std::shared_ptr<ResultTexts> texts = std::make_shared<ResultTexts>();
    // The names and groups the parser keeps for the whole log, made once.
    struct Text
    {
        const char *data = nullptr;  // none: not made yet
        std::uint32_t size = 0;
        bool latin = false;
    };
    std::vector<Text> lasting;

    Text textOf(LogParser::TextId id)
    {
        if (id < lasting.size() && lasting[id].data) [[likely]]
            return lasting[id];
        return makeText(id);
    }

    [[gnu::noinline]] Text makeText(LogParser::TextId id)
    {
        const std::string_view kept = texts->keep(parser.utf8Text(id));
        // An empty text is kept as no bytes at all; it still counts as made.
        static const char none = 0;
        const Text text{kept.empty() ? &none : kept.data(), std::uint32_t(kept.size()), hasLatinLookAlike(kept)};
        if (!parser.lasting(id))
            return text;
        if (id >= lasting.size())
            lasting.resize(std::max<std::size_t>(id + 1, lasting.size() * 2));
        lasting[id] = text;
        return text;
    }

    // The blocks the parser has read so far become entries.
    void takeEntries()
    {
        std::vector<LogParser::Entry> &read = parser.entries();
        for (const LogParser::Entry &r : read) {
            const Text name = textOf(r.name);
            const Text group = textOf(r.group);
            reading.entries.push_back(ResultEntry{{name.data, name.size},
                                                  {group.data, group.size},
                                                  r.line,
                                                  0,
                                                  1,
                                                  r.ticket,
                                                  r.score,
                                                  r.percent,
                                                  std::uint8_t((name.latin ? ResultEntry::LatinInName : 0)
                                                               | (group.latin ? ResultEntry::LatinInGroup : 0))});
        }
        read.clear();
    }

    LogReading finish()
    {
        parser.finish();
        takeEntries();
        for (const LogParser::Note &note : parser.notes())
            reading.notes.push_back(
                {note.line, note.warning ? ReadingNote::Warning : ReadingNote::Note, message(note)});
        reading.texts = std::move(texts);
        return std::move(reading);
    }
};

ResultsLogStream::ResultsLogStream()
    : d(std::make_unique<State>())
{
}

ResultsLogStream::~ResultsLogStream() = default;

void ResultsLogStream::reserve(std::size_t entries)
{
    std::vector<ResultEntry> &list = d->reading.entries;
    list.reserve(entries);
#ifdef __linux__
    // A long list in huge pages: on a virtual machine a page fault costs more
    // than the reading of the page's blocks. Without it the summary of
    // bench_results' class of 30 took 18 ms instead of 15, its table 20
    // instead of 17.
    constexpr std::uintptr_t Huge = 2 << 20;
    const std::uintptr_t data = std::uintptr_t(list.data());
    const std::uintptr_t begin = (data + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t end = (std::uintptr_t(list.data() + list.capacity())) & ~(Huge - 1);
    if (end <= begin)
        return;
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    // Before the first huge page the list has up to 2 MiB in small pages,
    // which the first blocks fill: they are made in one call rather than at
    // a fault each (Linux 5.14 on; before, at a fault each after all).
    const std::uintptr_t smallPages = data & ~std::uintptr_t(4095);
    ::madvise(reinterpret_cast<void *>(smallPages), begin - smallPages, MADV_POPULATE_WRITE);
#endif
}

void ResultsLogStream::feed(std::string_view bytes)
{
    d->parser.feed(bytes);
    d->takeEntries();
}

LogReading ResultsLogStream::finish()
{
    return d->finish();
}

LogReading readResultsLog(std::string_view bytes)
{
    ResultsLogStream stream;
    stream.feed(bytes);
    return stream.finish();
}
