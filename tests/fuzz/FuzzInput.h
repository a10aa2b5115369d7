#pragma once

// How one fuzz input is split into the tables' earlier contents and the bytes
// of the question file. Decoding reads from the front and never fails: missing
// bytes read as 0, so every input, however short, is a valid case.
//
//   [0]  flags: bits 0-1 file layout, bits 2-4 what stands at the path,
//        bit 5 load twice in a row
//   [1]  tables to fill beforehand with a distinct tag per entry, one bit each:
//        BankLines, QuestionTexts, CorrectAnswers, OtherAnswers1..3
//   [2]  count of single entries to set beforehand (mod 16), then per entry:
//        table (mod 6), index byte, length (mod 32), the bytes
//   layouts with a header: the byte the 1078 unread bytes are made of
//   padded layout: pad byte, window length adjustment, count of CRs after the window
//   the rest: the file itself (verbatim layout) or the start of its text window

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzinput {

// The file format as the user documentation gives it; deliberately not taken
// from the loader's own constants.
inline constexpr std::size_t WindowOffset = 1078;
inline constexpr std::size_t WindowSize = 8600;
inline constexpr int TableCount = 6;  // BankLines and the five question tables
inline constexpr int TableSizes[TableCount] = {180, 36, 36, 36, 36, 36};

enum class Layout : std::uint8_t { Verbatim = 0, HeaderAndWindow = 1, Padded = 2 };
enum class AtPath : std::uint8_t { File, ReadOnlyFile, Nothing, Folder };

struct EarlierEntry
{
    int table = 0;  // 0 BankLines, 1..5 the question tables
    int index = 1;  // 1-based
    std::string value;
};

struct FuzzCase
{
    AtPath atPath = AtPath::File;
    bool loadTwice = false;
    std::uint8_t fillMask = 0;
    std::vector<EarlierEntry> entries;
    std::string file;
};

class ByteReader
{
public:
    ByteReader(const std::uint8_t *data, std::size_t size)
        : m_p(data)
        , m_left(size)
    {
    }
    std::uint8_t byte()
    {
        if (m_left == 0)
            return 0;
        --m_left;
        return *m_p++;
    }
    std::string bytes(std::size_t n)
    {
        n = n < m_left ? n : m_left;
        std::string s(reinterpret_cast<const char *>(m_p), n);
        m_p += n;
        m_left -= n;
        return s;
    }
    std::string rest() { return bytes(m_left); }

private:
    const std::uint8_t *m_p;
    std::size_t m_left;
};

inline FuzzCase decode(const std::uint8_t *data, std::size_t size)
{
    ByteReader in(data, size);
    FuzzCase c;
    const std::uint8_t flags = in.byte();
    const int layoutBits = flags & 3;
    const Layout layout = layoutBits == 0 ? Layout::Verbatim
        : layoutBits == 1                 ? Layout::HeaderAndWindow
                                          : Layout::Padded;
    switch ((flags >> 2) & 7) {
    case 5:
        c.atPath = AtPath::Nothing;
        break;
    case 6:
        c.atPath = AtPath::ReadOnlyFile;
        break;
    case 7:
        c.atPath = AtPath::Folder;
        break;
    default:
        c.atPath = AtPath::File;
        break;
    }
    c.loadTwice = (flags & 0x20) != 0;

    c.fillMask = in.byte() & 0x3f;
    const int count = in.byte() % 16;
    for (int k = 0; k < count; ++k) {
        EarlierEntry e;
        e.table = in.byte() % TableCount;
        e.index = 1 + in.byte() % TableSizes[e.table];
        e.value = in.bytes(in.byte() % 32);
        c.entries.push_back(std::move(e));
    }

    if (layout == Layout::Verbatim) {
        c.file = in.rest();
        return c;
    }
    const char headerByte = char(in.byte());
    if (layout == Layout::HeaderAndWindow) {
        c.file = std::string(WindowOffset, headerByte) + in.rest();
        return c;
    }
    const char padByte = char(in.byte());
    const std::size_t windowLength = WindowSize + in.byte() % 7 - 3;  // 8597 .. 8603
    const std::size_t crsAfter = in.byte();
    c.file = std::string(WindowOffset, headerByte) + in.rest();
    if (c.file.size() < WindowOffset + windowLength)
        c.file.resize(WindowOffset + windowLength, padByte);
    c.file.append(crsAfter, '\r');  // would show up as lines if read by mistake
    return c;
}

// Inputs for the seed corpus: a whole file as it stands.
inline std::string encodeVerbatim(std::uint8_t fillMask, const std::string &file)
{
    std::string s;
    s += char(0);  // verbatim file, loaded once
    s += char(fillMask);
    s += char(0);  // no single entries
    return s + file;
}

// A short start of a window, padded with `padByte` to exactly 8600 bytes.
inline std::string encodePadded(std::uint8_t fillMask, char headerByte, char padByte, const std::string &windowStart)
{
    std::string s;
    s += char(2);
    s += char(fillMask);
    s += char(0);
    s += headerByte;
    s += padByte;
    s += char(3);  // adjustment 0: exactly 8600 bytes
    s += char(0);  // nothing after the window
    return s + windowStart;
}

}  // namespace fuzzinput
