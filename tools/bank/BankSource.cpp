#include "BankSource.h"

#include "BankText.h"
#include "Cp1251.h"
#include "QuestionFile.h"
#include "TextCodec.h"
#include "Utf.h"

#include <cstdio>
#include <unordered_map>

namespace {

// The characters the program can show from a Windows-1251 byte: byte b is
// shown as character u, and u is written back as b. Built from the program's
// own conversion so that the two can never disagree.
const std::unordered_map<char32_t, char> &windows1251Bytes()
{
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> t;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const std::u16string shown = fromWindows1251(std::string_view(&byte, 1));
            if (shown.size() != 1 || toWindows1251(shown) != std::string(1, byte))
                continue;
            t.emplace(shown[0], byte);
        }
        return t;
    }();
    return table;
}

std::string codePoint(char32_t point)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(point));
    return text;
}

const char *lineBreakName(char32_t point)
{
    switch (point) {
    case 0x0A:
        return "line feed";
    case 0x0B:
        return "vertical tab";
    case 0x0C:
        return "form feed";
    case 0x0D:
        return "carriage return";
    case 0x85:
        return "next line";
    case 0x2028:
        return "line separator";
    case 0x2029:
        return "paragraph separator";
    default:
        return nullptr;
    }
}

bool isControl(char32_t point)
{
    return point < 0x20 || (point >= 0x7F && point < 0xA0);
}

std::string entryRole(int line)
{
    if (line < 1 || line > DealtLineCount)
        return {};
    return BankText::tr("question %1, %2")
        .arg((line + 4) / LinesPerQuestion)
        .arg(entryRoleName((line - 1) % LinesPerQuestion));
}

std::string linesWord(std::size_t n)
{
    return BankText::tr("%n line(s)", nullptr, int(n));
}

std::string bytesWord(std::ptrdiff_t n)
{
    return BankText::tr("%n byte(s)", nullptr, int(n));
}

std::string questionsWord(std::size_t n)
{
    return BankText::tr("%n whole question(s)", nullptr, int(n));
}

std::string layout()
{
    return BankText::tr(
        "a bank needs exactly 170 lines: 34 questions of 5 lines each "
        "(question, right answer, three other answers)");
}

}  // namespace

std::string lineCountProblem(std::size_t count)
{
    if (count == 0)
        return BankText::tr("the file holds no lines; ") + layout();
    const std::size_t whole = count / LinesPerQuestion;
    const std::size_t over = count % LinesPerQuestion;
    std::string found = BankText::tr("found %1 (%2").arg(linesWord(count), questionsWord(whole));
    if (over != 0)
        found += BankText::tr(" and %1 over").arg(linesWord(over));
    found += ')';
    if (count < std::size_t(DealtLineCount))
        return found + BankText::tr(", the file ends after line %1; ").arg(count) + layout();
    return found + BankText::tr(", line %1 is the first too many; ").arg(DealtLineCount + 1) + layout();
}

std::string entryRoleName(int index)
{
    switch (index) {
    case 0:
        return BankText::tr("question text");
    case 1:
        return BankText::tr("right answer");
    case 2:
        return BankText::tr("other answer 1");
    case 3:
        return BankText::tr("other answer 2");
    default:
        return BankText::tr("other answer 3");
    }
}

Utf8Line decodeUtf8Line(std::string_view bytes)
{
    Utf8Line line;
    const std::size_t bad = TextCodec::invalidUtf8At(bytes);
    if (bad == std::string_view::npos) {
        line.points = TextCodec::utf32FromUtf8(bytes);
    } else {
        line.badColumn = int(TextCodec::utf32FromUtf8(bytes.substr(0, bad)).size() + 1);
        line.badByte = bytes[bad];
    }
    return line;
}

// Lines end at LF, with an optional CR before it; the last line needs no line
// end, and a CR as the file's very last byte ends it too.
std::vector<std::string_view> splitSourceLines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

std::string invalidUtf8Message(char byte)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", unsigned(static_cast<unsigned char>(byte)));
    return BankText::tr("invalid UTF-8 (byte 0x%1); save the file as UTF-8").arg(hex);
}

CheckedEntry checkEntry(std::u32string_view points)
{
    const auto &table = windows1251Bytes();
    CheckedEntry result;
    bool clean = true;
    bool blank = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t point = points[i];
        if (const char *name = lineBreakName(point)) {
            result.problems.push_back({std::ptrdiff_t(i),
                                       BankText::tr("line break %1 (%2) inside the entry; "
                                                    "each entry must stay on one line")
                                           .arg(codePoint(point), name)});
            clean = false;
        } else if (isControl(point)) {
            result.problems.push_back({std::ptrdiff_t(i),
                                       BankText::tr("control character %1; the program would not "
                                                    "show it as written")
                                           .arg(codePoint(point))});
            clean = false;
        } else if (const auto found = table.find(point); found != table.end()) {
            result.bytes += found->second;
            // The blanks among the characters that pass: space and no-break space.
            if (point != U' ' && point != 0xA0)
                blank = false;
        } else {
            result.problems.push_back(
                {std::ptrdiff_t(i),
                 BankText::tr("character %1 '%2' has no Windows-1251 byte").arg(codePoint(point), utf::toUtf8(point))});
            clean = false;
        }
    }
    if (clean && blank) {
        result.problems.push_back(
            {-1, points.empty() ? BankText::tr("empty entry") : BankText::tr("the entry holds only blanks")});
    }
    return result;
}

CheckedSource checkSource(std::string_view utf8)
{
    CheckedSource result;
    const std::vector<std::string_view> lines = splitSourceLines(utf8);
    bool allDecoded = true;
    std::vector<int> lineBytes;  // window bytes of each line, CR LF included

    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int line = int(index + 1);
        auto problem = [&](int column, std::string message) {
            result.problems.push_back({line, column, std::move(message)});
        };

        const Utf8Line decoded = decodeUtf8Line(lines[index]);
        const std::u32string &points = decoded.points;
        if (!decoded.ok()) {
            problem(decoded.badColumn, invalidUtf8Message(decoded.badByte));
            allDecoded = false;
            result.entries.emplace_back();
            lineBytes.push_back(0);
            continue;
        }

        const CheckedEntry entry = checkEntry(points);
        for (const EntryProblem &p : entry.problems)
            problem(p.index < 0 ? 0 : int(p.index + 1), p.message);
        result.entries.push_back(entry.bytes);
        // Every character takes one byte, whether it passed or not.
        lineBytes.push_back(int(points.size()) + 2);
    }

    if (lines.size() != std::size_t(DealtLineCount))
        result.problems.push_back({0, 0, lineCountProblem(lines.size())});

    for (const int n : lineBytes)
        result.textBytes += n;
    if (allDecoded && result.textBytes > TextWindowSize) {
        int used = 0;
        int firstOver = 0;
        for (std::size_t i = 0; i < lineBytes.size() && firstOver == 0; ++i) {
            used += lineBytes[i];
            if (used > TextWindowSize)
                firstOver = int(i + 1);
        }
        std::string where = ToolMessage::line(firstOver);
        if (const std::string role = entryRole(firstOver); !role.empty())
            where += " (" + role + ")";
        result.problems.push_back({0, 0,
                                   BankText::tr("the text takes %1 bytes in Windows-1251 with CR LF after each line, "
                                                "%2 more than the %3-byte text window holds; %4 is the first "
                                                "line that does not fit")
                                       .arg(result.textBytes)
                                       .arg(bytesWord(result.textBytes - TextWindowSize))
                                       .arg(TextWindowSize)
                                       .arg(where)});
    }
    return result;
}

std::string describeProblem(std::string_view sourceName, const SourceProblem &problem)
{
    std::string text(sourceName);
    if (problem.line > 0) {
        text += BankText::tr(": line %1").arg(problem.line);
        if (const std::string role = entryRole(problem.line); !role.empty())
            text += " (" + role + ")";
        if (problem.column > 0)
            text += BankText::tr(", column %1").arg(problem.column);
    }
    return text + ": " + problem.message;
}
