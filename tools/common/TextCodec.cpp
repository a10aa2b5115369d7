#include "TextCodec.h"

#include "Utf.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace TextCodec {

namespace {

// The characters of valid UTF-8, one at a time, while `each` wants more.
template<typename Each> void forEachCharacter(std::string_view utf8, Each each)
{
    for (auto it = utf8.begin(); it != utf8.end();) {
        if (!each(char32_t(utf8::unchecked::next(it))))
            return;
    }
}

}  // namespace

std::size_t invalidUtf8At(std::string_view bytes)
{
    const auto at = utf8::find_invalid(bytes.begin(), bytes.end());
    return at == bytes.end() ? std::string_view::npos : std::size_t(at - bytes.begin());
}

Form formOf(std::string_view bytes)
{
    // Most lines are ASCII or Windows-1251: a look at the bytes tells first.
    const auto beyond = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (beyond == bytes.end())
        return Form::Ascii;
    return utf8::find_invalid(beyond, bytes.end()) == bytes.end() ? Form::Utf8 : Form::Other;
}

std::u16string utf16FromUtf8(std::string_view utf8)
{
    std::u16string text;
    text.reserve(utf16Length(utf8));
    utf8::unchecked::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(text));
    return text;
}

std::u32string utf32FromUtf8(std::string_view utf8)
{
    std::u32string text;
    text.reserve(utf8.size());
    utf8::unchecked::utf8to32(utf8.begin(), utf8.end(), std::back_inserter(text));
    return text;
}

bool isBlankUtf8(std::string_view utf8)
{
    bool blank = true;
    forEachCharacter(utf8, [&blank](char32_t c) { return blank = isSpace(c); });
    return blank;
}

std::optional<Utf16Form> utf16FormOf(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16Form{ByteOrder::LittleEndian, true};
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16Form{ByteOrder::BigEndian, true};
    std::size_t evenZeros = 0;
    std::size_t oddZeros = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0)
            ++(i % 2 ? oddZeros : evenZeros);
    }
    // Zeros in at least one unit of 16 on one side, and on the other side
    // at most one for every 16 of those.
    const std::size_t units = bytes.size() / 2;
    auto oneSide = [units](std::size_t side, std::size_t other) { return side * 16 >= units && other * 16 <= side; };
    if (units > 0 && oddZeros > 0 && oneSide(oddZeros, evenZeros))
        return Utf16Form{ByteOrder::LittleEndian, false};
    if (units > 0 && evenZeros > 0 && oneSide(evenZeros, oddZeros))
        return Utf16Form{ByteOrder::BigEndian, false};
    return std::nullopt;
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
        if (utf::isLowSurrogate(u)) {
            const char32_t c = utf::fromSurrogates(high, u);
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
    } else if (utf::isHighSurrogate(u)) {
        m_high = u;
    } else if (utf::isLowSurrogate(u)) {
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
