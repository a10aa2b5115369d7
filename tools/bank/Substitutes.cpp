#include "Substitutes.h"

#include <algorithm>

namespace {

using Kind = Substitute::Kind;

// Only spellings a reader of a Russian test takes for the symbol at once; the
// dashes and quotation marks Windows-1251 has (– — « » „ “ ”) need none.
// clang-format off
constexpr Substitute Table[] = {
    // Hyphens and dashes that Windows-1251 lacks, as those it has.
    {0x2212, U"-"},  // minus sign: the hyphen-minus of every keyboard
    {0x2010, U"-"},  // hyphen
    {0x2011, U"-"},  // non-breaking hyphen (Word's Ctrl+Shift+-)
    {0x2012, U"–"},  // figure dash: the en dash is its width
    {0x2015, U"—"},  // horizontal bar: the em dash of quoted speech
    // Arithmetic as typed on a keyboard.
    {0x00D7, U"x"},  // multiplication sign ("2×3", "3×4 см")
    {0x00F7, U":"},  // division sign: a Russian school writes ":"
    {0x2219, U"·"},  // bullet operator: the middle dot of multiplication
    {0x22C5, U"·"},  // dot operator, the same
    {0x2217, U"*"},  // asterisk operator
    {0x2044, U"/"},  // fraction slash
    {0x2215, U"/"},  // division slash
    {0x2264, U"<="}, // less-than or equal to
    {0x2265, U">="}, // greater-than or equal to
    {0x2A7D, U"<="}, // the slanted ≤ of Russian typesetting
    {0x2A7E, U">="}, // the slanted ≥
    {0x2260, U"<>"}, // not equal to, as Pascal writes it
    {0x2248, U"~"},  // almost equal to
    {0x223C, U"~"},  // tilde operator
    {0x221A, U"sqrt"}, // square root, as calculators and programs write it
    // Powers: "x²" as "x^2".
    {0x00B9, U"^1", Kind::Superscript}, {0x00B2, U"^2", Kind::Superscript}, {0x00B3, U"^3", Kind::Superscript},
    {0x2070, U"^0", Kind::Superscript}, {0x2074, U"^4", Kind::Superscript}, {0x2075, U"^5", Kind::Superscript},
    {0x2076, U"^6", Kind::Superscript}, {0x2077, U"^7", Kind::Superscript}, {0x2078, U"^8", Kind::Superscript},
    {0x2079, U"^9", Kind::Superscript}, {0x207A, U"^+", Kind::Superscript}, {0x207B, U"^-", Kind::Superscript},
    // Indices: "H₂O" as "H2O", "x₁" as "x1".
    {0x2080, U"0"}, {0x2081, U"1"}, {0x2082, U"2"}, {0x2083, U"3"}, {0x2084, U"4"},
    {0x2085, U"5"}, {0x2086, U"6"}, {0x2087, U"7"}, {0x2088, U"8"}, {0x2089, U"9"},
    // Fractions as a slash between the numbers.
    {0x00BD, U"1/2", Kind::Fraction}, {0x00BC, U"1/4", Kind::Fraction}, {0x00BE, U"3/4", Kind::Fraction},
    {0x2153, U"1/3", Kind::Fraction}, {0x2154, U"2/3", Kind::Fraction}, {0x2155, U"1/5", Kind::Fraction},
    {0x2156, U"2/5", Kind::Fraction}, {0x2157, U"3/5", Kind::Fraction}, {0x2158, U"4/5", Kind::Fraction},
    {0x2159, U"1/6", Kind::Fraction}, {0x215A, U"5/6", Kind::Fraction}, {0x215B, U"1/8", Kind::Fraction},
    {0x215C, U"3/8", Kind::Fraction}, {0x215D, U"5/8", Kind::Fraction}, {0x215E, U"7/8", Kind::Fraction},
    // Arrows of logic and of chemistry.
    {0x2192, U"->"},  // rightwards arrow
    {0x2190, U"<-"},  // leftwards arrow
    {0x2194, U"<->"}, // left right arrow
    {0x21D2, U"=>"},  // rightwards double arrow: implies
    {0x21D4, U"<=>"}, // left right double arrow: if and only if
    // Primes: minutes and seconds, feet and inches.
    {0x2032, U"'"},  // prime
    {0x2033, U"\""}, // double prime
    {0x2103, U"°C"}, // degree Celsius as one character
    // Blanks of other widths, as Word puts them between a number's digits.
    {0x2002, U" "}, {0x2003, U" "}, {0x2007, U" "}, {0x2009, U" "}, {0x200A, U" "}, {0x202F, U" "},
};
// clang-format on

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

}  // namespace

std::span<const Substitute> substitutes()
{
    return Table;
}

const Substitute *substituteFor(char32_t symbol)
{
    const auto found =
        std::find_if(std::begin(Table), std::end(Table), [symbol](const Substitute &s) { return s.symbol == symbol; });
    return found == std::end(Table) ? nullptr : found;
}

std::vector<Replacement> substituteSymbols(ImportedEntry &entry)
{
    std::vector<Replacement> replacements;
    std::u32string points;
    std::vector<TextPos> where;
    const Substitute *previous = nullptr;  // that of the character before, if replaced
    for (std::size_t i = 0; i < entry.points.size(); ++i) {
        const char32_t c = entry.points[i];
        const Substitute *s = substituteFor(c);
        if (!s) {
            points += c;
            where.push_back(entry.where[i]);
            previous = nullptr;
            continue;
        }
        std::u32string_view spelling = s->spelling;
        std::u32string written;
        if (s->kind == Kind::Superscript && previous && previous->kind == Kind::Superscript)
            spelling.remove_prefix(1);  // the run's "^" is written once
        if (s->kind == Kind::Fraction && !points.empty() && isDigit(points.back()))
            written += U' ';
        written += spelling;
        if (!previous)
            replacements.push_back({entry.where[i], {}, {}});
        replacements.back().symbols += c;
        replacements.back().spelling += written;
        points += written;
        where.insert(where.end(), written.size(), entry.where[i]);
        previous = s;
    }
    entry.points = std::move(points);
    entry.where = std::move(where);
    return replacements;
}
