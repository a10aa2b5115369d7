#pragma once

// UTF-8, UTF-16 and UTF-32 turned into one another, for the tools and the
// tests: the bank tool's messages and files are UTF-8 in std::string, a line
// of a teacher's file is a std::u32string of characters, and the program's
// Windows-1251 text meets UTF-16 in Cp1251.h.

#include <string>
#include <string_view>

namespace utf {

// The halves of a character beyond U+FFFF in UTF-16, and what is a character at all.
constexpr bool isHighSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool isLowSurrogate(char32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}
constexpr bool isCharacter(char32_t c)
{
    return c <= 0x10FFFF && !isHighSurrogate(c) && !isLowSurrogate(c);
}
// The character of a surrogate pair.
constexpr char32_t fromSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// A character that is none (a surrogate, or above U+10FFFF) is written as U+FFFD.
inline void append(std::string &out, char32_t c)
{
    if (!isCharacter(c))
        c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

inline std::string toUtf8(char32_t c)
{
    std::string out;
    append(out, c);
    return out;
}

inline std::string toUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        append(out, c);
    return out;
}

// A lone surrogate is written as U+FFFD.
inline std::u32string toUtf32(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            out += fromSurrogates(u, text[i + 1]);
            ++i;
        } else {
            out += char32_t(u);
        }
    }
    return out;
}

// Well-formed UTF-8, as the tools make it; a sequence cut short at the end
// is taken as far as it goes.
inline std::u32string toUtf32(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += c;
        i += extra + 1;
    }
    return out;
}

inline std::string toUtf8(std::u16string_view text)
{
    return toUtf8(toUtf32(text));
}

inline std::u16string toUtf16(std::u32string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (!isCharacter(c))
            c = 0xFFFD;
        if (c < 0x10000) {
            out += char16_t(c);
        } else {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

}  // namespace utf
