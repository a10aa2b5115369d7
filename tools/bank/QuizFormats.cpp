#include "QuizFormats.h"

#include "BankSource.h"
#include "BankText.h"
#include "Cp1251.h"
#include "QuizReaders.h"
#include "TextCodec.h"
#include "Utf.h"

#include <algorithm>
#include <cstdio>

using namespace quiz;

namespace {

// Where the first byte that is no UTF-8 stands, if any.
bool isValidUtf8(std::string_view bytes, int &line, int &column, char &byte)
{
    const std::vector<std::string_view> lines = splitSourceLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Utf8Line decoded = decodeUtf8Line(lines[i]);
        if (!decoded.ok()) {
            line = int(i + 1);
            column = decoded.badColumn;
            byte = decoded.badByte;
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
        if (utf::isHighSurrogate(u) && i + 1 < units && utf::isLowSurrogate(unit(i + 1))) {
            point = utf::fromSurrogates(u, unit(i + 1));
            ++i;
        } else if (!utf::isCharacter(u) && !bad) {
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

namespace {

struct FormatNames
{
    QuizFormat format;
    const char *option;
    const char *name;
};

constexpr FormatNames Formats[] = {
    {QuizFormat::Aiken, "aiken", "Aiken"},
    {QuizFormat::Gift, "gift", "GIFT"},
    {QuizFormat::MoodleXml, "moodle-xml", "Moodle XML"},
    {QuizFormat::Docx, "docx", "Word (.docx)"},
    {QuizFormat::Odt, "odt", "LibreOffice Writer (.odt)"},
    {QuizFormat::Text, "text", "marked text"},
    {QuizFormat::Xlsx, "xlsx", "Excel (.xlsx)"},
    {QuizFormat::Ods, "ods", "LibreOffice Calc (.ods)"},
    {QuizFormat::Csv, "csv", "CSV"},
};

}  // namespace

std::string formatName(QuizFormat format)
{
    for (const FormatNames &f : Formats) {
        if (f.format == format)
            return format == QuizFormat::Text ? std::string(BankText::tr("marked text")) : f.name;
    }
    return {};
}

std::string formatOption(QuizFormat format)
{
    for (const FormatNames &f : Formats) {
        if (f.format == format)
            return f.option;
    }
    return {};
}

std::optional<QuizFormat> formatFromOption(std::string_view name)
{
    for (const FormatNames &f : Formats) {
        if (name == f.option)
            return f.format;
    }
    return std::nullopt;
}

bool isTextFormat(QuizFormat format)
{
    return format == QuizFormat::Aiken || format == QuizFormat::Gift || format == QuizFormat::Text
        || format == QuizFormat::Csv;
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
    const std::optional<TextCodec::Utf16Form> utf16 = TextCodec::utf16FormOf(bytes);
    const bool marked = utf16 && utf16->marked;
    const bool littleEndian = !utf16 || utf16->order == TextCodec::ByteOrder::LittleEndian;
    if (forced) {
        text.encoding = *forced;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        text.encoding = SourceEncoding::Utf8;
    } else if (marked) {
        text.encoding = SourceEncoding::Utf16;
    } else if (utf16) {
        text.encoding = SourceEncoding::Utf16;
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
                Utf8Line decoded = decodeUtf8Line(lines[i]);
                if (!decoded.ok())
                    text.problems.push_back({{int(i + 1), decoded.badColumn}, invalidUtf8Message(decoded.badByte)});
                points = std::move(decoded.points);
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
    if (answerLines == 0 && braceLines == 0) {
        if (looksLikeCsv(text, reason))
            return QuizFormat::Csv;
        if (looksLikeMarkedText(text, reason))
            return QuizFormat::Text;
    }
    reason = answerLines > 0 ? BankText::tr("it has both ANSWER: lines (Aiken) and answers in braces { } (GIFT)")
                             : BankText::tr(
                                 "it has no ANSWER: lines (Aiken), no answers in braces { } (GIFT), "
                                 "no rows of fields separated by ';' or ',' (CSV), and no options "
                                 "marked with + or *, «Ответ:» lines or key of answers (marked text)");
    return std::nullopt;
}

ParsedQuiz parseQuiz(QuizFormat format, const SourceText &text, const ImportOptions &options)
{
    switch (format) {
    case QuizFormat::Aiken:
        return readAiken(text);
    case QuizFormat::Gift:
        return readGift(text);
    case QuizFormat::Text:
        return readMarkedText(text, options);
    case QuizFormat::Csv:
        return readCsv(text, options);
    default:
        break;
    }
    return {};
}

std::string writeQuiz(QuizFormat format, const std::vector<std::string> &entries)
{
    switch (format) {
    case QuizFormat::Aiken:
        return writeAiken(entries);
    case QuizFormat::Gift:
        return writeGift(entries);
    case QuizFormat::MoodleXml:
        return writeMoodleXml(entries);
    default:
        break;
    }
    return {};
}
