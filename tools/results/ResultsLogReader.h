#pragma once

// Reading the results log back: the six-line blocks the program appends, and
// what real logs hold besides them.

#include "ResultsText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ResultEntry
{
    // UTF-8, kept by the reading's texts (LogReading::texts).
    std::string_view name;
    std::string_view group;
    int line = 0;      // where the block's first line stands
    int source = 0;    // which of the logs read, counting from 0
    int attempts = 1;  // with --best or --last: the student's tests in the group
    // Small numbers kept small: a long log holds hundreds of thousands.
    std::uint8_t ticket = 0;
    std::uint8_t score = 0;
    std::uint8_t percent = 0;
    // Which of the name and group have a Latin letter that looks like a
    // Cyrillic one (LookAlikes.h), found once per text as it is read: the
    // class's checks look further at these alone.
    enum LatinIn : std::uint8_t { LatinInName = 1, LatinInGroup = 2 };
    std::uint8_t latin = 0;
};

// Something the reader skipped or tolerated. Line numbers count from 1.
struct ReadingNote
{
    enum Kind { Warning, Note };
    int line = 0;
    Kind kind = Warning;
    std::string text;
};

// The bytes of the names and groups read: each text once, as long as one
// reading or entry copied from it needs them.
class ResultTexts;

struct LogReading
{
    std::vector<ResultEntry> entries;
    std::vector<ReadingNote> notes;  // in the order of their line numbers
    std::shared_ptr<const ResultTexts> texts;
};

// Reads the blocks of a log. It never fails: what it cannot take as a block it
// skips and names in a note.
LogReading readResultsLog(std::string_view bytes);

// The same, fed a piece at a time as the file is read, so that a long log is
// never held whole. The pieces may split lines and characters anywhere.
class ResultsLogStream
{
public:
    ResultsLogStream();
    ~ResultsLogStream();
    ResultsLogStream(const ResultsLogStream &) = delete;
    ResultsLogStream &operator=(const ResultsLogStream &) = delete;

    // Room for about this many entries, so that a long list is not copied as it grows.
    void reserve(std::size_t entries);
    void feed(std::string_view bytes);
    // The entries and notes; the stream is spent.
    LogReading finish();

private:
    struct State;
    std::unique_ptr<State> d;
};
