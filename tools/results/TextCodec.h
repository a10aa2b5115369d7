#pragma once

// The results reader's own small decoders: UTF-8 checked and turned into
// UTF-16, and UTF-16 (a log saved again as Notepad's "Unicode") turned into
// UTF-8, a piece at a time. The standard library alone.

#include <cstddef>
#include <string>
#include <string_view>

namespace TextCodec {

enum class Form {
    Ascii,  // bytes below 0x80 only
    Utf8,   // UTF-8 with something beyond ASCII
    Other   // not UTF-8
};

// What `bytes` are. UTF-8 here is what RFC 3629 allows: no sequence longer
// than its character needs, no surrogate, nothing above U+10FFFF, no
// sequence cut short; noncharacters such as U+FFFF are characters.
constexpr Form formOf(std::string_view bytes)
{
    bool beyondAscii = false;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        std::size_t length;
        unsigned char low = 0x80;  // the range of the second byte
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;  // shorter would do
            else if (b == 0xED)
                high = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return Form::Other;
        }
        if (n - i < length)
            return Form::Other;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high)
            return Form::Other;
        for (std::size_t k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return Form::Other;
        }
        i += length;
    }
    return beyondAscii ? Form::Utf8 : Form::Ascii;
}

// UTF-8 that an editor starts with a byte-order mark: the text after it.
constexpr std::string_view withoutByteOrderMark(std::string_view utf8)
{
    return utf8.substr(0, 3) == "\xEF\xBB\xBF" ? utf8.substr(3) : utf8;
}

// The length in UTF-16 units of valid UTF-8: a character beyond U+FFFF takes two.
constexpr std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80;  // every character's first byte
        units += b >= 0xF0;           // and a second unit for four bytes
    }
    return units;
}

// The UTF-16 of valid UTF-8.
std::u16string utf16FromUtf8(std::string_view utf8);

// Whether the character is white space: tab to carriage return, space,
// U+0085, U+00A0 and Unicode's separators (U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000).
constexpr bool isSpace(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Whether valid UTF-8 holds white space alone (or nothing).
bool isBlankUtf8(std::string_view utf8);

// UTF-16 bytes turned into UTF-8 as they come, split anywhere: a character
// or a surrogate pair split between pieces is joined. A byte-order mark as
// the very first character is dropped; a surrogate without its other half
// becomes '?'.
class Utf16ToUtf8
{
public:
    explicit Utf16ToUtf8(bool bigEndian)
        : m_bigEndian(bigEndian)
    {
    }

    // Appends the UTF-8 of the whole characters of `bytes` to `out`.
    void decode(std::string_view bytes, std::string &out);
    // The end of the text: a surrogate still waiting for its other half
    // becomes '?'. Whether a last lone byte, half a unit, was left over.
    bool finish(std::string &out);

private:
    bool m_bigEndian;
    bool m_started = false;  // the first unit has been seen
    int m_oddByte = -1;      // the first byte of a unit split between pieces
    char16_t m_high = 0;     // a high surrogate waiting for its low one

    char *unit(char16_t u, char *out);
};

}  // namespace TextCodec
