#include "LogParser.h"

#include "Cp1251.h"
#include "Utf.h"

#include <algorithm>
#include <cstring>
#include <utility>

using ResultBlock::Line;

namespace {

// Every label in Windows-1251 is no UTF-8 from its first two bytes on (the
// tools' unit tests hold it), so a line that starts with one is Windows-1251
// without a look at the rest.

inline bool startsWith(std::string_view text, std::string_view start)
{
    return ResultBlock::detail::startsWith(text, start);
}

inline std::uint32_t hashOf(std::string_view bytes, ResultBlock::Encoding encoding)
{
    const std::size_t h = std::hash<std::string_view>()(bytes) ^ std::size_t(encoding);
    return std::uint32_t(h ^ (h >> 32));
}

bool isBlank(std::string_view bytes, ResultBlock::Encoding encoding)
{
    if (encoding == ResultBlock::Encoding::Utf8)
        return TextCodec::isBlankUtf8(bytes);
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x80 ? TextCodec::isSpace(b) : b == 0xA0;  // the no-break space
    });
}

}  // namespace

std::u16string LogParser::decoded(const Text &text)
{
    return text.encoding == Encoding::Utf8 ? TextCodec::utf16FromUtf8(text.bytes) : fromWindows1251(text.bytes);
}

std::string LogParser::utf8Text(TextId id) const
{
    const TextInfo &info = m_texts[id];
    if (info.encoding == Encoding::Utf8)
        return utf::toUtf8(TextCodec::utf16FromUtf8(info.bytes));
    return utf8FromWindows1251(info.bytes);
}

LogParser::Note &LogParser::note(int line, Note::What what, bool warning)
{
    Note &n = m_notes.emplace_back();
    n.line = line;
    n.what = what;
    n.warning = warning;
    return n;
}

// ---- The texts of names and groups

LogParser::TextId LogParser::find(std::string_view bytes, Encoding encoding, TextId *last)
{
    // A class's blocks follow one another: the group of the last is the likeliest.
    if (last && *last < m_texts.size()) {
        const TextInfo &info = m_texts[*last];
        if (info.encoding == encoding && info.bytes == bytes)
            return *last;
    }
    const std::uint32_t hash = hashOf(bytes, encoding);
    if (m_slots.empty())
        m_slots.resize(64);
    std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].id != 0; i = (i + 1) & mask) {
        if (m_slots[i].hash != hash)
            continue;
        const TextInfo &info = m_texts[m_slots[i].id - 1];
        if (info.encoding == encoding && info.bytes == bytes)
            return remember(last, m_slots[i].id - 1);
    }
    const bool lasting = m_lastingCount < LastingLimit && m_lastingCount == m_texts.size();
    const TextId id = add(bytes, encoding, lasting ? m_lastingBytes : m_passingBytes);
    if (lasting) {
        ++m_lastingCount;
        if (2 * m_lastingCount > m_slots.size()) {
            growSlots();
            mask = m_slots.size() - 1;
        }
        std::size_t i = hash & mask;
        while (m_slots[i].id != 0)
            i = (i + 1) & mask;
        m_slots[i] = {hash, id + 1};
    }
    return remember(last, id);
}

LogParser::TextId LogParser::add(std::string_view bytes, Encoding encoding, std::pmr::memory_resource &memory)
{
    TextInfo info;
    if (!bytes.empty()) {
        char *copy = static_cast<char *>(memory.allocate(bytes.size(), 1));
        std::memcpy(copy, bytes.data(), bytes.size());
        info.bytes = {copy, bytes.size()};
    }
    info.encoding = encoding;
    info.holdsBlockStart = bytes.find(ResultBlock::label(Line::Name, encoding)) != std::string_view::npos;
    const std::size_t length = encoding == Encoding::Utf8 ? TextCodec::utf16Length(bytes) : bytes.size();
    info.longerThanName = length > std::size_t(ResultBlock::NameChars);
    m_texts.push_back(info);
    return TextId(m_texts.size() - 1);
}

void LogParser::growSlots()
{
    std::vector<Slot> slots(m_slots.size() * 2);
    const std::size_t mask = slots.size() - 1;
    for (const Slot &slot : m_slots) {
        if (slot.id == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].id != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_slots.swap(slots);
}

// The texts beyond the lasting ones live until the caller has taken the
// entries that have them; those of the open block are kept.
void LogParser::dropPassingTexts()
{
    if (m_texts.size() == m_lastingCount || !m_entries.empty())
        return;
    std::string kept[2];
    Encoding keptEncoding[2]{};
    TextId *const ids[2] = {&m_current.name, &m_current.group};
    const int open = !m_inBlock ? 0 : m_expect > 2 ? 2 : 1;
    for (int k = 0; k < open; ++k) {
        if (!lasting(*ids[k])) {
            const TextInfo &info = m_texts[*ids[k]];
            kept[k] = std::string(info.bytes);
            keptEncoding[k] = info.encoding;
        }
    }
    m_texts.resize(m_lastingCount);
    m_passingBytes.release();
    m_lastGroup = 0;
    for (int k = 0; k < open; ++k) {
        if (!lasting(*ids[k]))
            *ids[k] = add(kept[k], keptEncoding[k], m_passingBytes);
    }
}

// ---- The lines

void LogParser::feed(std::string_view bytes)
{
    if (bytes.empty())
        return;
    dropPassingTexts();
    consume(bytes);
}

void LogParser::consume(std::string_view bytes)
{
    switch (m_encoding) {
    case LogEncoding::Undecided:
        // The first line tells; a block's first line is well within this.
        m_pending += bytes;
        if (m_pending.size() >= DecideAfter)
            decideOnPending();
        break;
    case LogEncoding::Bytes:
        lines(bytes);
        break;
    default:
        m_utf16Text.clear();
        m_utf16->decode(bytes, m_utf16Text);
        lines(m_utf16Text);
        break;
    }
}

// Notepad's "Unicode" is UTF-16, which the tools tell one way.
void LogParser::decide(std::string_view start)
{
    const std::optional<TextCodec::Utf16Form> utf16 = TextCodec::utf16FormOf(start);
    if (!utf16) {
        m_encoding = LogEncoding::Bytes;
        return;
    }
    const bool bigEndian = utf16->order == TextCodec::ByteOrder::BigEndian;
    m_encoding = bigEndian ? LogEncoding::Utf16Be : LogEncoding::Utf16Le;
    m_utf16.emplace(bigEndian);
}

void LogParser::decideOnPending()
{
    const std::string start = std::exchange(m_pending, std::string());
    if (start.size() < 2)
        m_encoding = LogEncoding::Bytes;
    else
        decide(std::string_view(start).substr(0, DecideAfter));
    if (!start.empty())
        consume(start);
}

// A block's first line, as the program writes it: false when the line is
// none, or holds a block glued into it (anyLine() tells).
template<ResultBlock::Encoding encoding> inline bool LogParser::takeName(int no, std::string_view bytes)
{
    constexpr std::string_view start = ResultBlock::label(Line::Name, encoding);
    if (!startsWith(bytes, start))
        return false;
    const TextId name = find(bytes.substr(start.size()), encoding, nullptr);
    // A name line may hold the label itself, within the characters of a
    // name; a longer one is two lines run together.
    if (m_texts[name].holdsBlockStart && m_texts[name].longerThanName) [[unlikely]]
        return false;
    if (m_inBlock)
        endBlockBeforeNext(no - 1);
    else if (!m_stray.empty())
        flushStray();
    startBlock(no, name);
    return true;
}

// The group line of the open block.
template<ResultBlock::Encoding encoding> bool LogParser::takeGroup(int no, std::string_view bytes)
{
    const auto group = ResultBlock::readLine(Line::Group, bytes, encoding);
    if (!group)
        return false;
    const TextId id = find(group->text, encoding, &m_lastGroup);
    if (m_texts[id].holdsBlockStart)
        return false;  // a block glued to it: anyLine() tells
    m_current.group = id;
    m_groupLine = no;
    m_blockLast = no;
    m_expect = 3;
    return true;
}

// The line the open block expects, as the program writes it. A line that
// is one holds no other block's start.
template<ResultBlock::Encoding encoding> inline bool LogParser::takeExpected(int no, std::string_view bytes)
{
    std::optional<ResultBlock::LineValue> value;
    switch (m_expect) {
    case 2:
        return takeGroup<encoding>(no, bytes);
    case 3:
        value = ResultBlock::readLine(Line::Ticket, bytes, encoding);
        if (!value)
            return false;
        m_current.ticket = std::uint8_t(value->number);
        break;
    case 4:
        value = ResultBlock::readLine(Line::Score, bytes, encoding);
        if (!value)
            return false;
        m_current.score = std::uint8_t(value->number);
        break;
    case 5:
        value = ResultBlock::readLine(Line::Percent, bytes, encoding);
        if (!value)
            return false;
        m_current.percent = std::uint8_t(value->number);
        break;
    default:
        if (bytes != ResultBlock::Closing)
            return false;
        m_blockLast = no;
        keepBlock();
        return true;
    }
    m_blockLast = no;
    ++m_expect;
    return true;
}

// Whole lines of `bytes` are read, the rest waits in m_pending.
void LogParser::lines(std::string_view bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    auto lineEnd = [&end](const char *from) {
        return static_cast<const char *>(std::memchr(from, '\n', std::size_t(end - from)));
    };
    if (!m_pending.empty()) {
        const char *lf = lineEnd(p);
        if (!lf) {
            m_pending.append(p, end);
            return;
        }
        m_pending.append(p, lf);
        line(m_pending, true);
        m_pending.clear();
        p = lf + 1;
    }
    while (p < end) {
        const char *lf = lineEnd(p);
        if (!lf) {
            m_pending.assign(p, end);
            return;
        }
        // line(), for the lines as the program writes them
        std::string_view bytes(p, std::size_t(lf - p));
        p = lf + 1;
        const int no = ++m_no;
        if (!bytes.empty() && bytes.back() == '\r') [[likely]]
            bytes.remove_suffix(1);
        else
            m_lfOnly.push_back(no);
        if (m_inBlock && m_badLine == 0 ? takeExpected<Encoding::Windows1251>(no, bytes)
                                        : takeName<Encoding::Windows1251>(no, bytes))
            continue;
        otherLine(no, bytes);
    }
}

void LogParser::line(std::string_view bytes, bool hasLf)
{
    const int no = ++m_no;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    else if (hasLf)
        m_lfOnly.push_back(no);
    // Most lines are the program's own, the line the open block expects.
    if (m_inBlock && m_badLine == 0 && takeExpected<Encoding::Windows1251>(no, bytes))
        return;
    otherLine(no, bytes);
}

void LogParser::otherLine(int no, std::string_view bytes)
{
    // The program writes Windows-1251; a log saved again by an editor may be
    // UTF-8. Every line of a block holds Cyrillic fixed text, which as
    // Windows-1251 bytes is never UTF-8, so each line tells by itself.
    Text text{bytes, Encoding::Windows1251};
    if (!startsWith(bytes, ResultBlock::label(Line::Name)) && TextCodec::formOf(bytes) == TextCodec::Form::Utf8) {
        text = {TextCodec::withoutByteOrderMark(bytes), Encoding::Utf8};
        if (m_encoding == LogEncoding::Bytes)
            m_utf8.push_back(no);
        if (m_inBlock && m_badLine == 0 && takeExpected<Encoding::Utf8>(no, text.bytes))
            return;
    }
    anyLine(no, text);
}

// Any line, in either encoding.
void LogParser::anyLine(int no, Text text)
{
    const std::string_view start = ResultBlock::label(Line::Name, text.encoding);
    for (;;) {
        std::size_t at;
        if (startsWith(text.bytes, start)) {
            if (text.encoding == Encoding::Utf8 ? takeName<Encoding::Utf8>(no, text.bytes)
                                                : takeName<Encoding::Windows1251>(no, text.bytes))
                return;
            at = text.bytes.find(start, start.size());
        } else {
            at = text.bytes.find(start, 1);
            if (at == std::string_view::npos)
                break;
        }
        // A block appended to a log whose last line had no line break begins
        // inside that line.
        if (m_inBlock)
            endBlockBeforeNext(no);
        else
            flushStray();
        note(no, Note::GluedBlock).text = decoded({text.bytes.substr(0, at), text.encoding});
        text.bytes.remove_prefix(at);
    }

    if (!m_inBlock) {
        // Blank lines hold nothing to lose.
        if (!isBlank(text.bytes, text.encoding))
            m_stray.push_back(no);
        return;
    }

    m_blockLast = no;
    if (m_badLine != 0) {
        if (text.bytes == ResultBlock::Closing)
            dropBadBlock();
        return;
    }
    if (takeLine(text)) {
        if (m_expect == 6)
            keepBlock();
        else
            ++m_expect;
        return;
    }
    if (m_expect == 6) {
        // Every value is there; only the closing line is wrong.
        Note &n = note(no, Note::WrongClosing);
        n.first = m_current.line;
        n.last = no - 1;
        n.text = decoded(text);
        keepBlock();
        return;
    }
    m_badLine = no;
    m_badBytes.assign(text.bytes);
    m_badEncoding = text.encoding;
    if (text.bytes == ResultBlock::Closing)
        dropBadBlock();
}

// Takes line `m_expect` of the block into m_current.
bool LogParser::takeLine(const Text &text)
{
    const Line line = Line(m_expect - 1);
    const auto value = ResultBlock::readLine(line, text.bytes, text.encoding);
    if (!value)
        return false;
    switch (line) {
    case Line::Group:
        m_current.group = find(value->text, text.encoding, &m_lastGroup);
        m_groupLine = m_blockLast;
        break;
    case Line::Ticket:
        m_current.ticket = std::uint8_t(value->number);
        break;
    case Line::Score:
        m_current.score = std::uint8_t(value->number);
        break;
    case Line::Percent:
        m_current.percent = std::uint8_t(value->number);
        break;
    default:
        break;
    }
    return true;
}

// ---- The blocks

inline void LogParser::startBlock(int no, TextId name)
{
    m_inBlock = true;
    m_seenBlock = true;
    m_expect = 2;
    m_current = Entry();
    m_current.name = name;
    m_current.line = no;
    m_blockLast = no;
    m_badLine = 0;
}

void LogParser::keepBlock()
{
    if (m_texts[m_current.name].bytes.empty()) [[unlikely]]
        note(m_current.line, Note::EmptyName, false);
    if (m_texts[m_current.group].bytes.empty()) [[unlikely]]
        note(m_groupLine, Note::EmptyGroup, false);
    m_entries.push_back(m_current);
    m_inBlock = false;
}

void LogParser::dropBadBlock()
{
    Note &n = note(m_badLine, Note::WrongLine);
    n.expected = Line(m_expect - 1);
    n.text = decoded({m_badBytes, m_badEncoding});
    n.first = m_current.line;
    n.last = m_blockLast;
    m_inBlock = false;
}

// Another block begins while this one is open; `last` is the line where this one stops.
void LogParser::endBlockBeforeNext(int last)
{
    m_blockLast = last;
    if (m_badLine != 0) {
        dropBadBlock();
    } else if (m_expect == 6) {
        Note &n = note(m_current.line, Note::NoClosingBeforeNext);
        n.first = m_current.line;
        n.last = last;
        keepBlock();
    } else {
        Note &n = note(m_current.line, Note::CutShortBeforeNext);
        n.first = m_current.line;
        n.last = last;
        n.count = m_expect - 1;
        m_inBlock = false;
    }
}

void LogParser::flushStray()
{
    if (m_stray.empty())
        return;
    Note &n = note(m_stray.front(), m_seenBlock ? Note::TextOutsideBlocks : Note::TextBeforeFirstBlock);
    n.lines.swap(m_stray);
}

void LogParser::endOfLog()
{
    if (m_inBlock) {
        if (m_badLine != 0) {
            dropBadBlock();
        } else if (m_expect == 6) {
            Note &n = note(m_current.line, Note::NoClosingAtEnd);
            n.first = m_current.line;
            n.last = m_blockLast;
            keepBlock();
        } else {
            Note &n = note(m_current.line, Note::CutShortAtEnd);
            n.first = m_current.line;
            n.last = m_blockLast;
            n.count = m_expect - 1;
            m_inBlock = false;
        }
    }
    flushStray();
}

void LogParser::finish()
{
    dropPassingTexts();
    if (m_encoding == LogEncoding::Undecided)
        decideOnPending();
    bool halfCharacter = false;
    if (m_utf16) {
        m_utf16Text.clear();
        halfCharacter = m_utf16->finish(m_utf16Text);
        lines(m_utf16Text);
    }
    if (!m_pending.empty())
        line(m_pending, false);
    m_pending.clear();
    const int halfLine = std::max(m_no, 1);
    endOfLog();

    // The notes of the lines come in their order but for a block's, which
    // stands at its first line; those of the whole log go after the notes of
    // their line.
    const auto byLine = [](const Note &a, const Note &b) { return a.line < b.line; };
    if (!std::is_sorted(m_notes.begin(), m_notes.end(), byLine))
        std::stable_sort(m_notes.begin(), m_notes.end(), byLine);
    const auto add = [this, &byLine](Note note) {
        m_notes.insert(std::upper_bound(m_notes.begin(), m_notes.end(), note, byLine), std::move(note));
    };
    const auto logNote = [](int line, Note::What what, std::vector<int> lines = {}) {
        Note n;
        n.line = line;
        n.what = what;
        n.lines = std::move(lines);
        return n;
    };
    if (m_utf16) {
        add(logNote(1, m_encoding == LogEncoding::Utf16Le ? Note::Utf16LittleEndian : Note::Utf16BigEndian));
        if (halfCharacter)
            add(logNote(halfLine, Note::HalfUtf16Character));
    }
    if (!m_lfOnly.empty()) {
        const int first = m_lfOnly.front();
        add(logNote(first, Note::LfLineEnds, std::move(m_lfOnly)));
    }
    if (!m_utf8.empty()) {
        const int first = m_utf8.front();
        add(logNote(first, Note::Utf8Lines, std::move(m_utf8)));
    }
}
