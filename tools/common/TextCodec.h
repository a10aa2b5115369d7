#pragma once

// The tools' reading of text files they did not write: which encoding a file
// is in (UTF-8 checked as RFC 3629 has it, by utfcpp; UTF-16 told by its
// byte-order mark or its zero bytes), and UTF-8 and UTF-16 turned into the
// forms the tools work in. The bank tool reads teachers' question files with
// it, the results reader the log saved again by an editor.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace TextCodec {

enum class Form {
    Ascii,  // bytes below 0x80 only
    Utf8,   // UTF-8 with something beyond ASCII
    Other   // not UTF-8
};

// Where the first byte stands that starts no character of UTF-8, or npos
// when all of `bytes` is UTF-8: no sequence longer than its character needs,
// no surrogate, nothing above U+10FFFF, no sequence cut short.
// Noncharacters such as U+FFFF are characters.
std::size_t invalidUtf8At(std::string_view bytes);

// What `bytes` are.
Form formOf(std::string_view bytes);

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

// The characters of valid UTF-8, as UTF-16 and as UTF-32.
std::u16string utf16FromUtf8(std::string_view utf8);
std::u32string utf32FromUtf8(std::string_view utf8);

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

// Whether a file that starts with `bytes` is UTF-16, and which way round.
// A byte-order mark says so. Without one, the zero bytes tell: the high
// halves of Latin letters, digits, blanks and line ends stand on one side,
// and a character that is zero on the other side is rare. Windows-1251 and
// UTF-8 text hold no zero byte, but a file cut off by a crash may end in a
// run of them, on both sides alike: that is no UTF-16, nor is a stray zero.
enum class ByteOrder { LittleEndian, BigEndian };
struct Utf16Form
{
    ByteOrder order = ByteOrder::LittleEndian;
    bool marked = false;  // by a byte-order mark
};
std::optional<Utf16Form> utf16FormOf(std::string_view bytes);

// UTF-16 bytes turned into UTF-8 as they come, split anywhere: a character
// or a surrogate pair split between pieces is joined. A byte-order mark as
// the very first character is dropped; a surrogate without its other half
// becomes '?'. (utfcpp's utf16to8 takes a whole text and stops at a lone
// surrogate; a log read a piece at a time needs both otherwise.)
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
