#include "HtmlText.h"

#include <QHash>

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

// The named entities a quiz text uses; an unknown name stays as written.
const QHash<QString, char32_t> &namedEntities()
{
    static const QHash<QString, char32_t> table = {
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
bool breaksText(const QString &name)
{
    static const QStringList names = {"br",         "p",     "div", "li", "ul", "ol", "tr",      "td",
                                      "th",         "table", "h1",  "h2", "h3", "h4", "h5",      "h6",
                                      "blockquote", "hr",    "pre", "dd", "dt", "dl", "section", "caption"};
    return names.contains(name);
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
        if (pendingSpace && !out.points.isEmpty()) {
            out.points.append(U' ');
            out.where.append(spaceAt);
        }
        pendingSpace = false;
        out.points.append(c);
        out.where.append(at);
    }
};

// The entity at `i` ('&'): its character and the index after its ';', or
// nothing when it is no entity.
std::optional<std::pair<char32_t, qsizetype>> entityAt(const QList<char32_t> &p, qsizetype i)
{
    const qsizetype n = p.size();
    qsizetype j = i + 1;
    if (j < n && p[j] == U'#') {
        ++j;
        const bool hex = j < n && (p[j] == U'x' || p[j] == U'X');
        if (hex)
            ++j;
        char32_t value = 0;
        qsizetype digits = 0;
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
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            value = 0xFFFD;
        return std::pair(value, j + 1);
    }
    QString name;
    for (; j < n && name.size() < 10 && (isAsciiLetter(p[j]) || isAsciiDigit(p[j])); ++j)
        name += QChar(char16_t(p[j]));
    if (name.isEmpty() || j >= n || p[j] != U';')
        return std::nullopt;
    const auto found = namedEntities().constFind(name);
    if (found == namedEntities().cend())
        return std::nullopt;
    return std::pair(*found, j + 1);
}

bool startsAt(const QList<char32_t> &p, qsizetype at, QLatin1StringView ascii)
{
    if (p.size() - at < ascii.size())
        return false;
    for (qsizetype k = 0; k < ascii.size(); ++k) {
        if (p[at + k] != char32_t(ascii[k].unicode()))
            return false;
    }
    return true;
}

qsizetype findAscii(const QList<char32_t> &p, qsizetype from, QLatin1StringView ascii)
{
    for (qsizetype i = from; i + ascii.size() <= p.size(); ++i) {
        bool match = true;
        for (qsizetype k = 0; k < ascii.size() && match; ++k) {
            match = p[i + k] == char32_t(ascii[k].unicode());
        }
        if (match)
            return i;
    }
    return -1;
}

}  // namespace

PlainText htmlToText(const QList<char32_t> &p, const QList<TextPos> &where)
{
    Builder b;
    const qsizetype n = p.size();
    qsizetype noCloseFrom = n;  // no '>' at or after this index
    qsizetype i = 0;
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
            if (startsAt(p, i, QLatin1StringView("<!--"))) {
                const qsizetype end = findAscii(p, i + 4, QLatin1StringView("-->"));
                i = end < 0 ? n : end + 3;
                continue;
            }
            const char32_t next = p[i + 1];
            if (isAsciiLetter(next) || next == U'/' || next == U'!' || next == U'?') {
                // Once no '>' follows, none follows any later '<' either.
                qsizetype close = i + 1;
                while (close < n && close < noCloseFrom && p[close] != U'>')
                    ++close;
                if (close >= noCloseFrom)
                    close = n;
                if (close == n)
                    noCloseFrom = i;
                if (close < n) {
                    qsizetype k = i + 1;
                    if (p[k] == U'/')
                        ++k;
                    QString name;
                    for (; k < close && (isAsciiLetter(p[k]) || isAsciiDigit(p[k])); ++k)
                        name += QChar(char16_t(p[k])).toLower();
                    if (name == QLatin1String("img") && !b.out.picture)
                        b.out.picture = where[i];
                    if (breaksText(name))
                        b.space(where[i]);
                    const bool opening = p[i + 1] != U'/' && p[close - 1] != U'/';
                    i = close + 1;
                    // What a script or a style holds is never shown.
                    if (opening && (name == QLatin1String("script") || name == QLatin1String("style"))) {
                        qsizetype stop = findAscii(p, i, QLatin1StringView("</"));
                        while (stop >= 0) {
                            QString closing;
                            for (qsizetype m = stop + 2; m < n && isAsciiLetter(p[m]); ++m)
                                closing += QChar(char16_t(p[m])).toLower();
                            if (closing == name)
                                break;
                            stop = findAscii(p, stop + 2, QLatin1StringView("</"));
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
