#include "HtmlText.h"

#include "Utf.h"

#include <algorithm>
#include <string>
#include <unordered_map>

using Index = std::ptrdiff_t;

namespace {

bool isHtmlSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0xA0;
}

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

char lowerAscii(char32_t c)
{
    return char(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c);
}

// The named entities a quiz text uses; an unknown name stays as written.
const std::unordered_map<std::string, char32_t> &namedEntities()
{
    static const std::unordered_map<std::string, char32_t> table = {
        {"nbsp", 0xA0},     {"amp", U'&'},      {"lt", U'<'},       {"gt", U'>'},       {"quot", U'"'},
        {"apos", U'\''},    {"laquo", 0xAB},    {"raquo", 0xBB},    {"ldquo", 0x201C},  {"rdquo", 0x201D},
        {"bdquo", 0x201E},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"mdash", 0x2014},
        {"ndash", 0x2013},  {"hellip", 0x2026}, {"copy", 0xA9},     {"reg", 0xAE},      {"trade", 0x2122},
        {"deg", 0xB0},      {"plusmn", 0xB1},   {"times", 0xD7},    {"divide", 0xF7},   {"minus", 0x2212},
        {"middot", 0xB7},   {"bull", 0x2022},   {"sect", 0xA7},     {"para", 0xB6},     {"euro", 0x20AC},
        {"shy", 0xAD},      {"micro", 0xB5},    {"le", 0x2264},     {"ge", 0x2265},     {"ne", 0x2260},
        {"asymp", 0x2248},  {"sup2", 0xB2},     {"sup3", 0xB3},     {"frac12", 0xBD},   {"frac14", 0xBC},
        {"frac34", 0xBE},   {"larr", 0x2190},   {"rarr", 0x2192},   {"infin", 0x221E},  {"alpha", 0x3B1},
        {"beta", 0x3B2},    {"gamma", 0x3B3},   {"delta", 0x3B4},   {"pi", 0x3C0},      {"sum", 0x2211},
        {"radic", 0x221A},  {"prime", 0x2032},  {"iexcl", 0xA1},    {"cent", 0xA2},     {"pound", 0xA3},
        {"yen", 0xA5},      {"curren", 0xA4},   {"brvbar", 0xA6},   {"not", 0xAC},      {"dagger", 0x2020},
        {"Dagger", 0x2021}, {"permil", 0x2030}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
    };
    return table;
}

// Tags after which a browser starts a new line or block: a space here.
bool breaksText(const std::string &name)
{
    static const char *const names[] = {"br",         "p",     "div", "li", "ul", "ol", "tr",      "td",
                                        "th",         "table", "h1",  "h2", "h3", "h4", "h5",      "h6",
                                        "blockquote", "hr",    "pre", "dd", "dt", "dl", "section", "caption"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

struct Builder
{
    PlainText out;
    bool pendingSpace = false;
    TextPos spaceAt;

    void space(const TextPos &at)
    {
        if (!pendingSpace)
            spaceAt = at;
        pendingSpace = true;
    }
    void put(char32_t c, const TextPos &at)
    {
        if (pendingSpace && !out.points.empty()) {
            out.points += U' ';
            out.where.push_back(spaceAt);
        }
        pendingSpace = false;
        out.points += c;
        out.where.push_back(at);
    }
};

// The entity at `i` ('&'): its character and the index after its ';', or
// nothing when it is no entity.
std::optional<std::pair<char32_t, Index>> entityAt(std::u32string_view p, Index i)
{
    const Index n = Index(p.size());
    Index j = i + 1;
    if (j < n && p[j] == U'#') {
        ++j;
        const bool hex = j < n && (p[j] == U'x' || p[j] == U'X');
        if (hex)
            ++j;
        char32_t value = 0;
        Index digits = 0;
        for (; j < n && digits < 8; ++j, ++digits) {
            const char32_t c = p[j];
            int d = -1;
            if (isAsciiDigit(c))
                d = int(c - U'0');
            else if (hex && c >= U'a' && c <= U'f')
                d = int(c - U'a') + 10;
            else if (hex && c >= U'A' && c <= U'F')
                d = int(c - U'A') + 10;
            if (d < 0)
                break;
            value = value * (hex ? 16 : 10) + char32_t(d);
        }
        if (digits == 0 || j >= n || p[j] != U';')
            return std::nullopt;
        if (value == 0 || !utf::isCharacter(value))
            value = 0xFFFD;
        return std::pair(value, j + 1);
    }
    std::string name;
    for (; j < n && name.size() < 10 && (isAsciiLetter(p[j]) || isAsciiDigit(p[j])); ++j)
        name += char(p[j]);
    if (name.empty() || j >= n || p[j] != U';')
        return std::nullopt;
    const auto found = namedEntities().find(name);
    if (found == namedEntities().end())
        return std::nullopt;
    return std::pair(found->second, j + 1);
}

bool startsAt(std::u32string_view p, Index at, std::string_view ascii)
{
    if (Index(p.size()) - at < Index(ascii.size()))
        return false;
    for (std::size_t k = 0; k < ascii.size(); ++k) {
        if (p[at + k] != char32_t(static_cast<unsigned char>(ascii[k])))
            return false;
    }
    return true;
}

Index findAscii(std::u32string_view p, Index from, std::string_view ascii)
{
    for (Index i = from; i + Index(ascii.size()) <= Index(p.size()); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < ascii.size() && match; ++k) {
            match = p[i + k] == char32_t(static_cast<unsigned char>(ascii[k]));
        }
        if (match)
            return i;
    }
    return -1;
}

}  // namespace

PlainText htmlToText(std::u32string_view p, const std::vector<TextPos> &where)
{
    Builder b;
    const Index n = Index(p.size());
    Index noCloseFrom = n;  // no '>' at or after this index
    Index i = 0;
    while (i < n) {
        const char32_t c = p[i];
        if (isHtmlSpace(c)) {
            b.space(where[i]);
            ++i;
            continue;
        }
        if (c == U'&') {
            if (const auto entity = entityAt(p, i)) {
                if (entity->first == 0xA0)
                    b.space(where[i]);
                else if (entity->first != 0xAD)  // a soft hyphen shows nothing
                    b.put(entity->first, where[i]);
                i = entity->second;
                continue;
            }
        }
        if (c == U'<' && i + 1 < n) {
            if (startsAt(p, i, "<!--")) {
                const Index end = findAscii(p, i + 4, "-->");
                i = end < 0 ? n : end + 3;
                continue;
            }
            const char32_t next = p[i + 1];
            if (isAsciiLetter(next) || next == U'/' || next == U'!' || next == U'?') {
                // Once no '>' follows, none follows any later '<' either.
                Index close = i + 1;
                while (close < n && close < noCloseFrom && p[close] != U'>')
                    ++close;
                if (close >= noCloseFrom)
                    close = n;
                if (close == n)
                    noCloseFrom = i;
                if (close < n) {
                    Index k = i + 1;
                    if (p[k] == U'/')
                        ++k;
                    std::string name;
                    for (; k < close && (isAsciiLetter(p[k]) || isAsciiDigit(p[k])); ++k)
                        name += lowerAscii(p[k]);
                    if (name == "img" && !b.out.picture)
                        b.out.picture = where[i];
                    if (breaksText(name))
                        b.space(where[i]);
                    const bool opening = p[i + 1] != U'/' && p[close - 1] != U'/';
                    i = close + 1;
                    // What a script or a style holds is never shown.
                    if (opening && (name == "script" || name == "style")) {
                        Index stop = findAscii(p, i, "</");
                        while (stop >= 0) {
                            std::string closing;
                            for (Index m = stop + 2; m < n && isAsciiLetter(p[m]); ++m)
                                closing += lowerAscii(p[m]);
                            if (closing == name)
                                break;
                            stop = findAscii(p, stop + 2, "</");
                        }
                        i = stop < 0 ? n : stop;
                    }
                    continue;
                }
            }
        }
        b.put(c, where[i]);
        ++i;
    }
    return b.out;
}
