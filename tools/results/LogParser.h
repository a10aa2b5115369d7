#pragma once

// The results log read back into its blocks, a piece at a time, with the
// standard library alone: the encoding told from the first bytes, the lines
// split and each told Windows-1251 or UTF-8, and every line taken through
// ResultBlock::readLine. What it cannot take as a block it skips and names
// in a note; the notes' words are left to the caller (ResultsLogReader).

#include "ResultBlock.h"
#include "TextCodec.h"

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LogParser
{
public:
    // A name or group read, shared by every block that has the same bytes.
    using TextId = std::uint32_t;

    struct Entry
    {
        TextId name = 0;
        TextId group = 0;
        int line = 0;  // the block's first line
        std::uint8_t ticket = 0;
        std::uint8_t score = 0;
        std::uint8_t percent = 0;
    };

    struct Note
    {
        enum What {
            GluedBlock,    // a block starts inside the line, after `text`
            WrongClosing,  // `text` instead of "******" after the block `first`-`last`
            EmptyName,
            EmptyGroup,
            WrongLine,             // `text` instead of line `expected` of the block `first`-`last`
            NoClosingBeforeNext,   // the block `first`-`last`
            CutShortBeforeNext,    // the block `first`-`last`, `count` lines of it
            TextBeforeFirstBlock,  // `lines`
            TextOutsideBlocks,     // `lines`
            NoClosingAtEnd,        // the block `first`-`last`
            CutShortAtEnd,         // the block `first`-`last`, `count` lines of it
            Utf16LittleEndian,
            Utf16BigEndian,
            HalfUtf16Character,
            LfLineEnds,  // `lines`
            Utf8Lines,   // `lines`
        };
        int line = 0;  // counting from 1
        What what = GluedBlock;
        bool warning = true;  // else a note of something kept as it is
        int first = 0;
        int last = 0;
        int count = 0;
        ResultBlock::Line expected = ResultBlock::Line::Group;
        std::vector<int> lines;
        std::u16string text;
    };

    // The next piece of the log; pieces may split lines and characters anywhere.
    void feed(std::string_view bytes);
    // The end of the log.
    void finish();

    // The blocks read: the caller takes them after every feed() and finish()
    // and clears the list; their texts are there until the next feed().
    std::vector<Entry> &entries() { return m_entries; }
    // The notes in the order of their lines, once finished.
    const std::vector<Note> &notes() const { return m_notes; }

    // The text of a name or group, in UTF-8.
    std::string utf8Text(TextId id) const;
    // Whether the text stays the same one for the whole log: only so many
    // are kept, so that a log of all different names is not kept twice.
    bool lasting(TextId id) const { return id < m_lastingCount; }

private:
    using Encoding = ResultBlock::Encoding;
    enum class LogEncoding { Undecided, Bytes, Utf16Le, Utf16Be };

    // A line's bytes and how they are to be read.
    struct Text
    {
        std::string_view bytes;
        Encoding encoding = Encoding::Windows1251;
    };

    struct TextInfo
    {
        std::string_view bytes;  // in m_lastingBytes or m_passingBytes
        Encoding encoding = Encoding::Windows1251;
        bool holdsBlockStart = false;  // the name line's label inside it
        bool longerThanName = false;   // than a name the program writes
    };

    // The encoding is told from this many first bytes (or the whole of a
    // shorter log), however the log comes in pieces: the tool's first read
    // of a file is this long.
    static constexpr std::size_t DecideAfter = 1 << 16;
    // Only so many texts last the whole log: with every text kept, the
    // summary of bench_results' 199,000 students took 50 ms instead of 40,
    // and 1.48 instead of 1.03 times the log's size in memory.
    static constexpr std::uint32_t LastingLimit = 1 << 16;

    LogEncoding m_encoding = LogEncoding::Undecided;
    std::string m_pending;  // the start of a line not yet ended, or of the log
    std::optional<TextCodec::Utf16ToUtf8> m_utf16;
    std::string m_utf16Text;  // a piece of a UTF-16 log as UTF-8
    int m_no = 0;             // the last line's number
    std::vector<int> m_lfOnly;
    std::vector<int> m_utf8;

    // The block being read.
    bool m_seenBlock = false;
    bool m_inBlock = false;
    int m_expect = 0;  // the block's line to come, 2 to 6
    Entry m_current;
    int m_groupLine = 0;
    int m_blockLast = 0;
    int m_badLine = 0;  // the block's first faulty line, 0 while there is none
    std::string m_badBytes;
    Encoding m_badEncoding = Encoding::Windows1251;
    std::vector<int> m_stray;  // the run of lines outside any block not yet reported

    std::vector<Entry> m_entries;
    std::vector<Note> m_notes;

    // The texts read, the lasting ones first; the bytes of those for the
    // whole log, of the others until the next feed(). The lasting ones are
    // found again by a hash table of open addressing (at most half used) of
    // their hashes and ids: in its place, std::unordered_map<std::string_view,
    // TextId> took the summary of bench_results' 40,000 students from 31 to
    // 38 ms, of its 199,000 from 40 to 50 ms (its class of 30: 15 to 16 ms).
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t id = 0;  // the text's id + 1, 0 for none
    };
    std::vector<TextInfo> m_texts;
    std::pmr::monotonic_buffer_resource m_lastingBytes;
    std::pmr::monotonic_buffer_resource m_passingBytes;
    std::vector<Slot> m_slots;
    std::uint32_t m_lastingCount = 0;
    TextId m_lastGroup = 0;  // the group last found

    void consume(std::string_view bytes);
    void decide(std::string_view start);
    void decideOnPending();
    void lines(std::string_view bytes);
    void line(std::string_view bytes, bool hasLf);
    void otherLine(int no, std::string_view bytes);
    template<Encoding encoding> bool takeExpected(int no, std::string_view bytes);
    template<Encoding encoding> bool takeGroup(int no, std::string_view bytes);
    template<Encoding encoding> bool takeName(int no, std::string_view bytes);
    void anyLine(int no, Text text);
    bool takeLine(const Text &text);
    void startBlock(int no, TextId name);
    void keepBlock();
    void dropBadBlock();
    void endBlockBeforeNext(int last);
    void flushStray();
    void endOfLog();

    // The text of `bytes`, added if new; `last`, if given, is tried first and set.
    TextId find(std::string_view bytes, Encoding encoding, TextId *last);
    static TextId remember(TextId *last, TextId id) { return last ? *last = id : id; }
    TextId add(std::string_view bytes, Encoding encoding, std::pmr::memory_resource &memory);
    void growSlots();
    void dropPassingTexts();

    Note &note(int line, Note::What what, bool warning = true);
    static std::u16string decoded(const Text &text);
};
