#include "QuizFormats.h"

#include "BankSource.h"
#include "BankText.h"
#include "Cp1251.h"
#include "QuizReaders.h"

#include <algorithm>
#include <cstdio>

using namespace quiz;

namespace {

enum class Mark { None, Utf8, Utf16LE, Utf16BE };

Mark byteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Mark::Utf8;
    if (bytes.starts_with("\xFF\xFE"))
        return Mark::Utf16LE;
    if (bytes.starts_with("\xFE\xFF"))
        return Mark::Utf16BE;
    return Mark::None;
}

// A file with no mark whose every other byte is mostly zero is UTF-16: the
// zeros are the high bytes of Latin letters, digits and blanks.
std::optional<bool> looksLikeUtf16(std::string_view bytes)  // true: little-endian
{
    if (bytes.size() < 4)
        return std::nullopt;
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0)
            ++(i % 2 ? odd : even);
    }
    const std::size_t half = bytes.size() / 2;
    if (odd * 4 >= half && even * 16 < half)
        return true;
    if (even * 4 >= half && odd * 16 < half)
        return false;
    return std::nullopt;
}

bool isValidUtf8(std::string_view bytes, int &line, int &column, char &byte)
{
    const std::vector<std::string_view> lines = splitSourceLines(bytes);
    std::u32string points;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t bad = 0;
        if (!decodeUtf8(lines[i], points, bad)) {
            std::u32string before;
            std::size_t unused = 0;
            decodeUtf8(lines[i].substr(0, bad), before, unused);
            line = int(i + 1);
            column = int(before.size() + 1);
            byte = lines[i][bad];
            return false;
        }
    }
    return true;
}

std::string hexByte(char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", unsigned(static_cast<unsigned char>(byte)));
    return text;
}

bool isHighSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLowSurrogate(char32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// UTF-16 as lines of characters; an unpaired surrogate is a problem of its line.
void decodeUtf16(std::string_view bytes, bool littleEndian, SourceText &text)
{
    std::u32string line;
    int lineNumber = 1;
    std::optional<TextPos> bad;
    auto endLine = [&] {
        if (!line.empty() && line.back() == U'\r')
            line.pop_back();
        if (bad) {
            text.problems.push_back({*bad,
                                     BankText::tr("invalid UTF-16 (a lone surrogate); save "
                                                  "the file again as UTF-8 or UTF-16")});
            line.clear();
        }
        text.lines.push_back(line);
        line.clear();
        bad.reset();
        ++lineNumber;
    };
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        const unsigned a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return char16_t(littleEndian ? a | (b << 8) : (a << 8) | b);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        char32_t point = u;
        if (isHighSurrogate(u) && i + 1 < units && isLowSurrogate(unit(i + 1))) {
            point = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(unit(i + 1)) - 0xDC00);
            ++i;
        } else if ((isHighSurrogate(u) || isLowSurrogate(u)) && !bad) {
            bad = TextPos{lineNumber, int(line.size() + 1)};
        }
        if (point == U'\n') {
            endLine();
            continue;
        }
        line += point;
    }
    if (bytes.size() % 2 != 0) {
        text.problems.push_back(
            {{lineNumber, int(line.size() + 1)}, BankText::tr("the file ends in the middle of a UTF-16 character")});
    }
    if (!line.empty() || bad)
        endLine();
}

}  // namespace

std::string formatName(QuizFormat format)
{
    return format == QuizFormat::Aiken ? "Aiken" : "GIFT";
}

std::string encodingName(SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Utf8:
        return "UTF-8";
    case SourceEncoding::Windows1251:
        return "Windows-1251";
    case SourceEncoding::Utf16:
        return "UTF-16";
    }
    return {};
}

SourceText decodeSourceText(std::string_view bytes, std::optional<SourceEncoding> forced)
{
    SourceText text;
    const Mark mark = byteOrderMark(bytes);
    bool littleEndian = mark != Mark::Utf16BE;
    if (forced) {
        text.encoding = *forced;
        if (*forced == SourceEncoding::Utf16 && mark == Mark::None)
            littleEndian = looksLikeUtf16(bytes).value_or(true);
    } else if (mark == Mark::Utf8) {
        text.encoding = SourceEncoding::Utf8;
    } else if (mark == Mark::Utf16LE || mark == Mark::Utf16BE) {
        text.encoding = SourceEncoding::Utf16;
    } else if (const std::optional<bool> le = looksLikeUtf16(bytes)) {
        text.encoding = SourceEncoding::Utf16;
        littleEndian = *le;
        text.fallbackNote =
            FormatProblem{{},
                          BankText::tr("the file has no byte order mark, but its zero bytes show UTF-16; "
                                       "reading it as UTF-16 (give --encoding to choose)")};
    } else {
        int line = 0, column = 0;
        char byte = 0;
        if (!isValidUtf8(bytes, line, column, byte)) {
            text.encoding = SourceEncoding::Windows1251;
            text.fallbackNote =
                FormatProblem{{line, column},
                              BankText::tr("byte %1 is no UTF-8; reading the file as Windows-1251 (give "
                                           "--encoding to choose)")
                                  .arg(hexByte(byte))};
        }
    }

    if (text.encoding == SourceEncoding::Utf16) {
        const bool marked = mark == Mark::Utf16LE || mark == Mark::Utf16BE;
        decodeUtf16(marked ? bytes.substr(2) : bytes, littleEndian, text);
    } else {
        const std::vector<std::string_view> lines = splitSourceLines(bytes);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::u32string points;
            if (text.encoding == SourceEncoding::Windows1251) {
                // Every byte is one character of the Basic Multilingual Plane.
                for (const char16_t c : fromWindows1251(lines[i]))
                    points += char32_t(c);
            } else {
                std::size_t badByte = 0;
                if (!decodeUtf8(lines[i], points, badByte)) {
                    std::u32string before;
                    std::size_t unused = 0;
                    decodeUtf8(lines[i].substr(0, badByte), before, unused);
                    text.problems.push_back(
                        {{int(i + 1), int(before.size() + 1)}, invalidUtf8Message(lines[i][badByte])});
                    points.clear();
                }
            }
            text.lines.push_back(std::move(points));
        }
    }

    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        std::u32string &points = text.lines[i];
        if (const std::size_t cr = points.find(U'\r'); cr != std::u32string::npos) {
            text.problems.push_back({{int(i + 1), int(cr + 1)},
                                     BankText::tr("carriage return U+000D that ends no line; save the "
                                                  "file with LF or CR LF line ends")});
            points.clear();
        }
    }
    return text;
}

std::optional<QuizFormat> guessFormat(const SourceText &text, std::string &reason)
{
    int answerLines = 0;
    int braceLines = 0;
    for (const std::u32string &points : text.lines) {
        const auto [begin, end] = trimmedRange(points);
        if (startsWith(points, begin, "//"))
            continue;
        if (startsWithAnswer(points, begin, end))
            ++answerLines;
        for (std::size_t i = begin; i < end; ++i) {
            if (points[i] == U'{' && (i == 0 || points[i - 1] != U'\\')) {
                ++braceLines;
                break;
            }
        }
    }
    if (answerLines > 0 && braceLines == 0) {
        reason = BankText::tr("it has ANSWER: lines and no answers in braces");
        return QuizFormat::Aiken;
    }
    if (braceLines > 0 && answerLines == 0) {
        reason = BankText::tr("it has answers in braces { } and no ANSWER: lines");
        return QuizFormat::Gift;
    }
    reason = answerLines > 0 ? BankText::tr("it has both ANSWER: lines (Aiken) and answers in braces { } (GIFT)")
                             : BankText::tr(
                                 "it has neither ANSWER: lines (Aiken) nor answers in braces { } "
                                 "(GIFT)");
    return std::nullopt;
}

ParsedQuiz parseQuiz(QuizFormat format, const SourceText &text)
{
    return format == QuizFormat::Aiken ? readAiken(text) : readGift(text);
}

std::string writeQuiz(QuizFormat format, const std::vector<std::string> &entries)
{
    return format == QuizFormat::Aiken ? writeAiken(entries) : writeGift(entries);
}
