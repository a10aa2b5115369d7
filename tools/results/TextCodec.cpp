#include "TextCodec.h"

#include <utility>

namespace TextCodec {

namespace {

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The characters of valid UTF-8, one at a time.
template<typename Each> void forEachCharacter(std::string_view utf8, Each each)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < length; ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (!each(c))
            return;
        i += length;
    }
}

}  // namespace

std::u16string utf16FromUtf8(std::string_view utf8)
{
    std::u16string text;
    text.reserve(utf16Length(utf8));
    forEachCharacter(utf8, [&text](char32_t c) {
        if (c < 0x10000) {
            text += char16_t(c);
        } else {
            text += char16_t(0xD800 + ((c - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        return true;
    });
    return text;
}

bool isBlankUtf8(std::string_view utf8)
{
    bool blank = true;
    forEachCharacter(utf8, [&blank](char32_t c) { return blank = isSpace(c); });
    return blank;
}

// Writes the UTF-8 of unit `u` at `out`, at most four bytes; the end of what it wrote.
char *Utf16ToUtf8::unit(char16_t u, char *out)
{
    if (!m_started) [[unlikely]] {
        m_started = true;
        if (u == 0xFEFF)
            return out;
    }
    if (m_high) [[unlikely]] {
        const char16_t high = std::exchange(m_high, 0);
        if (isLowSurrogate(u)) {
            const char32_t c = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (u - 0xDC00);
            *out++ = char(0xF0 | c >> 18);
            *out++ = char(0x80 | (c >> 12 & 0x3F));
            *out++ = char(0x80 | (c >> 6 & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
            return out;
        }
        *out++ = '?';
    }
    if (u < 0x80) {
        *out++ = char(u);
    } else if (u < 0x800) {
        *out++ = char(0xC0 | u >> 6);
        *out++ = char(0x80 | (u & 0x3F));
    } else if (isHighSurrogate(u)) {
        m_high = u;
    } else if (isLowSurrogate(u)) {
        *out++ = '?';
    } else {
        *out++ = char(0xE0 | u >> 12);
        *out++ = char(0x80 | (u >> 6 & 0x3F));
        *out++ = char(0x80 | (u & 0x3F));
    }
    return out;
}

void Utf16ToUtf8::decode(std::string_view bytes, std::string &out)
{
    // Three bytes a unit at most: a pair takes four for its two, a waiting
    // high surrogate that turns out alone one more.
    const std::size_t start = out.size();
    out.resize(start + (bytes.size() / 2 + 2) * 3 + 1);
    char *o = out.data() + start;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    const unsigned hi = m_bigEndian ? 0 : 1;  // where a unit's high byte stands
    if (m_oddByte >= 0 && p < end) {
        const unsigned first = unsigned(m_oddByte);
        const unsigned second = *p++;
        o = unit(char16_t(m_bigEndian ? first << 8 | second : second << 8 | first), o);
        m_oddByte = -1;
    }
    for (; end - p >= 2; p += 2)
        o = unit(char16_t(p[hi] << 8 | p[1 - hi]), o);
    if (p < end)
        m_oddByte = *p;
    out.resize(std::size_t(o - out.data()));
}

bool Utf16ToUtf8::finish(std::string &out)
{
    if (std::exchange(m_high, 0))
        out += '?';  // a high surrogate at the very end
    return std::exchange(m_oddByte, -1) >= 0;
}

}  // namespace TextCodec
