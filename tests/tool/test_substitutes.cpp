// The symbols --substitute writes plainly (tools/bank/Substitutes.h): the
// table against the program's Windows-1251, and the replacements with their places.

#include "Cp1251.h"
#include "Substitutes.h"
#include "Utf.h"

#include <doctest.h>

#include <set>
#include <string>
#include <vector>

// Holds the substitution table to the Windows-1251 encoder, then runs the replacement over whole
// entries. A table symbol must be one the encoder refuses, while its spelling uses characters the
// encoder accepts, so a replacement brings in no new unencodable character. The later cases build
// an ImportedEntry whose points and where run in step, one place per character. substituteSymbols
// edits that entry in place and returns the runs it replaced, which are checked against places in
// the old text.
TEST_CASE("every symbol of the table lacks a Windows-1251 byte, and every spelling has them")
{
    std::set<char32_t> seen;
    for (const Substitute &s : substitutes()) {
        INFO(utf::toUtf8(s.symbol));
        CHECK(seen.insert(s.symbol).second);
        // Must come before the cast below: char16_t would cut a larger symbol to its low 16 bits,
        // and a different character would be looked up.
        REQUIRE(s.symbol <= 0xFFFF);
        CHECK(windows1251Byte(char16_t(s.symbol)) < 0);
        CHECK_FALSE(s.spelling.empty());
        for (const char32_t c : s.spelling)
            CHECK((c <= 0xFFFF && windows1251Byte(char16_t(c)) >= 0 && c >= U' '));
        // Compares addresses, so the lookup has to return the table's own element, not an equal
        // copy.
        CHECK(substituteFor(s.symbol) == &s);
    }
    // Characters Windows-1251 has, and letters of other alphabets, are left as they are.
    for (const char32_t c : std::u32string(U"-–—«»„“”·±°‰№…•αβπΩé∑∞"))
        CHECK_FALSE(substituteFor(c));
}

TEST_CASE("symbols written plainly, each at its place")
{
    struct Case
    {
        const char *name;
        std::u32string text;
        std::u32string written;
        std::vector<std::pair<int, std::u32string>> replaced;  // the column and the symbols of each run
    };
    const Case cases[] = {
        {"powers and comparison", U"x² + y² ≤ 1", U"x^2 + y^2 <= 1", {{2, U"²"}, {7, U"²"}, {9, U"≤"}}},
        {"a power of several characters, one '^'", U"10⁻³ м", U"10^-3 м", {{3, U"⁻³"}}},
        {"a fraction after a digit set apart", U"1½ и ½", U"1 1/2 и 1/2", {{2, U"½"}, {6, U"½"}}},
        {"indices", U"H₂SO₄", U"H2SO4", {{2, U"₂"}, {5, U"₄"}}},
        {"arithmetic", U"−5 × 3 ÷ 2 ≠ 7", U"-5 x 3 : 2 <> 7", {{1, U"−"}, {4, U"×"}, {8, U"÷"}, {12, U"≠"}}},
        {"arrows", U"A → B ⇒ C", U"A -> B => C", {{3, U"→"}, {7, U"⇒"}}},
        {"other alphabets stay", U"α ≥ π", U"α >= π", {{3, U"≥"}}},
        {"nothing to do", U"Тире – и — «да»", U"Тире – и — «да»", {}},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        ImportedEntry entry;
        for (std::size_t i = 0; i < c.text.size(); ++i) {
            entry.points += c.text[i];
            // Columns count from 1 in the original text, so earlier replacements do not shift
            // later ones: in "x² + y² ≤ 1" the second "²" is reported at 7, though "^2" has
            // already lengthened the text.
            entry.where.push_back({7, int(i + 1)});
        }
        const std::vector<Replacement> replaced = substituteSymbols(entry);
        CHECK(utf::toUtf8(entry.points) == utf::toUtf8(c.written));
        REQUIRE(entry.where.size() == entry.points.size());
        REQUIRE(replaced.size() == c.replaced.size());
        for (std::size_t r = 0; r < replaced.size(); ++r) {
            CHECK(replaced[r].at.line == 7);
            CHECK(replaced[r].at.column == c.replaced[r].first);
            CHECK(utf::toUtf8(replaced[r].symbols) == utf::toUtf8(c.replaced[r].second));
        }
    }
}

TEST_CASE("each character of a spelling at the place of its symbol")
{
    ImportedEntry entry;
    entry.points = U"a≤b¹²";
    for (int i = 1; i <= 5; ++i)
        entry.where.push_back({3, i});
    const std::vector<Replacement> replaced = substituteSymbols(entry);
    CHECK(utf::toUtf8(entry.points) == "a<=b^12");
    std::vector<int> columns;
    for (const TextPos &at : entry.where)
        columns.push_back(at.column);
    // "≤" at 2 gives both characters of "<=" column 2. In "¹²" the added "^" shares column 4 with
    // "1", and "2" keeps column 5.
    CHECK(columns == std::vector<int>{1, 2, 2, 3, 4, 4, 5});
    REQUIRE(replaced.size() == 2);
    CHECK(utf::toUtf8(replaced[1].spelling) == "^12");
}
