#pragma once

// What the readers and writers of the formats share; not for the tool's other parts.

#include "BankImport.h"
#include "ImportSource.h"
#include "QuizFormats.h"
#include "Utf.h"

#include <utility>

namespace quiz {

inline bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

// [begin, end) of the line without blanks at either end; begin == end for a
// blank line.
inline std::pair<std::size_t, std::size_t> trimmedRange(std::u32string_view line)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return {begin, end};
}

inline bool startsWith(std::u32string_view line, std::size_t at, std::string_view ascii)
{
    if (line.size() - at < ascii.size())
        return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (line[at + i] != char32_t(static_cast<unsigned char>(ascii[i])))
            return false;
    }
    return true;
}

// Whether the line's first characters from `at` are "ANSWER:" in any case:
// as Unicode folds case, the long s (U+017F) is an 's' too.
inline bool startsWithAnswer(std::u32string_view line, std::size_t at, std::size_t end)
{
    static constexpr char32_t word[] = U"answer:";
    if (end - at < 7)
        return false;
    for (std::size_t i = 0; i < 7; ++i) {
        char32_t c = line[at + i];
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        else if (c == 0x017F)
            c = U's';
        if (c != word[i])
            return false;
    }
    return true;
}

inline std::string letter(char32_t c)
{
    return utf::toUtf8(c);
}

ParsedQuiz readAiken(const SourceText &text);
ParsedQuiz readGift(const SourceText &text);
std::string writeAiken(const std::vector<std::string> &entries);
std::string writeGift(const std::vector<std::string> &entries);

// Moodle XML, read as a stream from the source (MoodleXml.cpp).
ParsedQuiz readMoodleXml(const ImportSource &source, const ImportOptions &options);
std::string writeMoodleXml(const std::vector<std::string> &entries);

// Tests as teachers type them: question paragraphs, option paragraphs, and
// the right option marked (Documents.cpp). Word and LibreOffice documents,
// and plain text, whose lines are its paragraphs.
ParsedQuiz readDocument(QuizFormat format, const ImportSource &source, const ImportOptions &options);
ParsedQuiz readMarkedText(const SourceText &text, const ImportOptions &options);
// Whether plain text has the marks of a typed test; `reason` says which.
bool looksLikeMarkedText(const SourceText &text, std::string &reason);

// A question per row (Spreadsheets.cpp): .xlsx, .ods and CSV.
ParsedQuiz readSpreadsheet(QuizFormat format, const ImportSource &source, const ImportOptions &options);
ParsedQuiz readCsv(const SourceText &text, const ImportOptions &options);
// Whether the text is rows of fields separated by ';' or ','; `reason` says which.
bool looksLikeCsv(const SourceText &text, std::string &reason);

// Whether a GIFT text is a format marker's name: "html", "plain" ...
bool isGiftFormatName(std::string_view name);

}  // namespace quiz
