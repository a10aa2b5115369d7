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

// Latin and Russian letters as the readers compare them: lower case (Ё as ё).
inline char32_t lowerLetter(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + (U'a' - U'A');
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c == 0x0401)
        return 0x0451;
    return c;
}

// The capital of a Latin or Russian small letter.
inline char32_t upperLetter(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - (U'a' - U'A');
    if (c >= 0x0430 && c <= 0x044F)
        return c - 0x20;
    if (c == 0x0451)
        return 0x0401;
    return c;
}

inline bool isLatinLetter(char32_t c)
{
    c = lowerLetter(c);
    return c >= U'a' && c <= U'z';
}

inline bool isRussianLetter(char32_t c)
{
    c = lowerLetter(c);
    return (c >= 0x0430 && c <= 0x044F) || c == 0x0451;
}

// The Latin and Cyrillic small letters that look alike, as the two keyboard
// layouts mix them up.
constexpr std::pair<char32_t, char32_t> LookAlikes[] = {{U'a', U'а'}, {U'b', U'в'}, {U'c', U'с'}, {U'e', U'е'},
                                                        {U'h', U'н'}, {U'k', U'к'}, {U'm', U'м'}, {U'o', U'о'},
                                                        {U'p', U'р'}, {U't', U'т'}, {U'x', U'х'}};

// А Б В Г Д Е Ж З И К ...: the letters Russian lists are lettered with.
constexpr std::u32string_view RussianLetters = U"абвгдежзиклмнопрстуфхцчшщэюя";

// 0-based place of a Latin option letter, a Cyrillic look-alike read as the
// Latin letter it looks like; -1 for none.
inline int latinIndex(char32_t c)
{
    c = lowerLetter(c);
    if (c >= U'a' && c <= U'z')
        return int(c - U'a');
    for (const auto &[latin, cyrillic] : LookAlikes) {
        if (c == cyrillic)
            return int(latin - U'a');
    }
    return -1;
}

// 0-based place of a Russian option letter; -1 for none.
inline int russianIndex(char32_t c)
{
    const std::size_t at = RussianLetters.find(lowerLetter(c));
    return at == std::u32string_view::npos ? -1 : int(at);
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
