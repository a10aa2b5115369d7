#include "BankImage.h"

#include "BankText.h"
#include "QuestionFile.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PaletteEntries = 256;
constexpr int PixelsPerMetre = 2835;  // 72 dots per inch
static_assert(FileHeaderSize + InfoHeaderSize + 4 * PaletteEntries == TextWindowOffset);
static_assert(BankWidth * BankHeight == TextWindowSize);
static_assert(BankWidth % 4 == 0, "rows need no padding");
static_assert(TextWindowOffset + TextWindowSize == BankFileSize);

void put16(std::string &out, std::uint16_t value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void put32(std::string &out, std::uint32_t value)
{
    put16(out, std::uint16_t(value & 0xFFFF));
    put16(out, std::uint16_t(value >> 16));
}

// Colour i of the palette: a hue sweep from red (0) through yellow, green,
// cyan and blue to violet (255), at full saturation and brightness. Integer
// arithmetic only, so every build gives the same bytes.
void putPaletteEntry(std::string &out, int i)
{
    constexpr int SweepEnd = 1148;  // 0..1530 is the whole hue circle; 1148 is violet
    const int hue = i * SweepEnd / (PaletteEntries - 1);
    const int f = hue % 255;
    int r = 0, g = 0, b = 0;
    switch (hue / 255) {
    case 0:
        r = 255;
        g = f;
        break;  // red to yellow
    case 1:
        r = 255 - f;
        g = 255;
        break;  // yellow to green
    case 2:
        g = 255;
        b = f;
        break;  // green to cyan
    case 3:
        g = 255 - f;
        b = 255;
        break;  // cyan to blue
    default:
        r = f;
        b = 255;
        break;  // blue to violet
    }
    out += char(b);
    out += char(g);
    out += char(r);
    out += char(0);
}

// Squared distance of a pixel from the middle of the picture's bottom edge, in
// half pixels. Rows count from the bottom, as a bitmap stores them.
int squaredRadius(int position)
{
    const int dx = 2 * (position % BankWidth) - (BankWidth - 1);
    const int dy = 2 * (position / BankWidth);
    return dx * dx + dy * dy;
}

// The padding after the text: rainbow arcs around the middle of the bottom
// edge, red outermost and violet innermost, spread over the padded part of the
// picture. Bytes 10 and 13 would end or break the program's lines, so their
// neighbouring colours stand in for them.
void appendPadding(std::string &out)
{
    const int first = int(out.size() - TextWindowOffset);
    int inner = squaredRadius(first);
    int outer = inner;
    for (int p = first; p < TextWindowSize; ++p) {
        inner = std::min(inner, squaredRadius(p));
        outer = std::max(outer, squaredRadius(p));
    }
    for (int p = first; p < TextWindowSize; ++p) {
        int index = outer == inner ? 0 : int(std::int64_t(outer - squaredRadius(p)) * 255 / (outer - inner));
        if (index == 10)
            index = 11;
        if (index == 13)
            index = 14;
        out += char(index);
    }
}

}  // namespace

std::string makeBankFile(const std::vector<std::string> &entries)
{
    std::string out;
    out.reserve(BankFileSize);

    // BITMAPFILEHEADER
    out += "BM";
    put32(out, BankFileSize);
    put16(out, 0);
    put16(out, 0);
    put32(out, std::uint32_t(TextWindowOffset));

    // BITMAPINFOHEADER: bottom-up, 8 bits per pixel, uncompressed
    put32(out, InfoHeaderSize);
    put32(out, BankWidth);
    put32(out, BankHeight);
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // BI_RGB
    put32(out, TextWindowSize);
    put32(out, PixelsPerMetre);
    put32(out, PixelsPerMetre);
    put32(out, PaletteEntries);
    put32(out, 0);  // all colours important

    for (int i = 0; i < PaletteEntries; ++i)
        putPaletteEntry(out, i);

    for (const std::string &entry : entries) {
        out += entry;
        out += "\r\n";
    }
    assert(out.size() <= std::size_t(BankFileSize));
    appendPadding(out);
    return out;
}

BankReading readBankFile(std::string_view file, std::string_view fileName)
{
    BankReading result;
    if (file.size() < std::size_t(BankFileSize)) {
        result.error = BankText::tr(
                           "%1 is %2 bytes long, too short for a question bank "
                           "(at least %3 bytes: the text window runs from byte %4 to %5)")
                           .arg(fileName)
                           .arg(file.size())
                           .arg(BankFileSize)
                           .arg(TextWindowOffset)
                           .arg(BankFileSize - 1);
        return result;
    }
    // Split as the program splits: at CR, dropping LF.
    const auto lines = std::make_unique<BankLineTable>();
    result.windowLines = storeWindowLines(file.substr(TextWindowOffset, TextWindowSize), *lines);
    for (int i = 1; i <= std::min(result.windowLines, DealtLineCount); ++i)
        result.lines.push_back((*lines)[i]);
    if (result.windowLines < DealtLineCount) {
        result.error = BankText::tr(
                           "%1 is not a question bank: its text window (bytes %2 to %3) "
                           "holds %4 complete lines, and the program needs %5")
                           .arg(fileName)
                           .arg(TextWindowOffset)
                           .arg(BankFileSize - 1)
                           .arg(result.windowLines)
                           .arg(DealtLineCount);
        return result;
    }
    return result;
}
