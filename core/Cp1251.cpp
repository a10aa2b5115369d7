#include "Cp1251.h"

#include "Utf.h"

#include <algorithm>
#include <array>

namespace {

struct Reverse
{
    char16_t character;
    unsigned char byte;
};

// The high half sorted by character, for the way back.
constexpr std::array<Reverse, 128> reverseTable()
{
    std::array<Reverse, 128> table{};
    for (int i = 0; i < 128; ++i)
        table[std::size_t(i)] = {Windows1251HighHalf[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(table.begin(), table.end(), [](const Reverse &a, const Reverse &b) { return a.character < b.character; });
    return table;
}

constexpr std::array<Reverse, 128> ByCharacter = reverseTable();

}  // namespace

std::string toWindows1251(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            bytes += char(c);
            continue;
        }
        if (utf::isHighSurrogate(c) && i + 1 < text.size() && utf::isLowSurrogate(text[i + 1]))
            ++i;  // one character outside the basic plane: one '?'
        const auto found =
            std::lower_bound(ByCharacter.begin(), ByCharacter.end(), c,
                             [](const Reverse &entry, char16_t wanted) { return entry.character < wanted; });
        bytes += found != ByCharacter.end() && found->character == c ? char(found->byte) : '?';
    }
    return bytes;
}

std::u16string fromWindows1251(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = byte < 0x80 ? char16_t(byte) : Windows1251HighHalf[byte - 0x80];
    }
    return text;
}

std::string utf8FromWindows1251(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            utf::append(out, Windows1251HighHalf[byte - 0x80]);
    }
    return out;
}
