#pragma once

// Symbols the bank cannot hold that have a plain Windows-1251 spelling: the
// minus sign as "-", "≤" as "<=", "x²" as "x^2", "H₂O" as "H2O". With
// --substitute the import writes them so instead of skipping the question,
// and names each replacement where the teacher wrote it. Letters of other
// alphabets (α, π) have no such spelling and stay refused.

#include "QuizFormats.h"

#include <span>
#include <string_view>

struct Substitute
{
    char32_t symbol;               // never a character Windows-1251 has
    std::u32string_view spelling;  // only characters Windows-1251 has
    // A superscript run writes one "^" ("10⁻³" as "10^-3"); a fraction after
    // a digit is set apart by a space ("1½" as "1 1/2", not "11/2").
    enum class Kind { Plain, Superscript, Fraction } kind = Kind::Plain;
};

std::span<const Substitute> substitutes();
const Substitute *substituteFor(char32_t symbol);

// One run of replaced symbols in an entry.
struct Replacement
{
    TextPos at;  // of the first symbol
    std::u32string symbols;
    std::u32string spelling;
};

// Writes every symbol of the table in `entry` by its spelling, each character
// of a spelling at the place of its symbol; the replacements, in order.
std::vector<Replacement> substituteSymbols(ImportedEntry &entry);
