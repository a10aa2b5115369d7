// Fuzzes the results-log reader: the same bytes read whole and fed in pieces
// of a size the input picks must give the same entries and notes, every
// entry's values must lie in the ranges the program writes, and the notes
// must stand in the order of their lines. The sanitizers watch the rest.

#include "ResultsLogReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char *what, std::size_t index)
{
    std::fprintf(stderr, "==== results-log fuzz finding: %s (at %lld)\n", what, static_cast<long long>(index));
    std::abort();
}

bool sameEntry(const ResultEntry &a, const ResultEntry &b)
{
    return a.name == b.name && a.group == b.group && a.ticket == b.ticket && a.score == b.score
        && a.percent == b.percent && a.line == b.line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets the pieces' size, 1 to 64 bytes: lines, UTF-16
    // characters and the encoding's first bytes all fall across the edges.
    const std::size_t step = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);

    const LogReading whole = readResultsLog(bytes);

    ResultsLogStream stream;
    for (std::size_t at = 0; at < bytes.size(); at += step)
        stream.feed(bytes.substr(at, step));
    const LogReading pieces = stream.finish();

    if (whole.entries.size() != pieces.entries.size())
        finding("read in pieces, a different number of entries", pieces.entries.size());
    for (std::size_t i = 0; i < whole.entries.size(); ++i) {
        const ResultEntry &e = whole.entries[i];
        if (!sameEntry(e, pieces.entries[i]))
            finding("read in pieces, a different entry", i);
        if (e.score > 34 || e.percent > 100)
            finding("a value out of its range", i);
        if (e.line < 1 || (i > 0 && e.line <= whole.entries[i - 1].line))
            finding("entries out of the order of their lines", i);
    }
    if (whole.notes.size() != pieces.notes.size())
        finding("read in pieces, a different number of notes", pieces.notes.size());
    for (std::size_t i = 0; i < whole.notes.size(); ++i) {
        const ReadingNote &n = whole.notes[i];
        if (n.line != pieces.notes[i].line || n.kind != pieces.notes[i].kind || n.text != pieces.notes[i].text)
            finding("read in pieces, a different note", i);
        if (n.line < 1 || (i > 0 && n.line < whole.notes[i - 1].line) || n.text.empty())
            finding("a note out of order or empty", i);
    }
    return 0;
}
