#include "ResultsClass.h"

#include "LookAlikes.h"
#include "ResultsReport.h"
#include "TextData.h"
#include "Utf.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

std::string latinLetters(std::string_view text)
{
    std::string letters;
    for (const char c : text) {
        if (cyrillicTwin(c) != 0 && letters.find(c) == std::string::npos)
            letters += c;
    }
    return letters;
}

std::string linesText(const std::vector<int> &lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 8; ++i)
        text += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > 8)
        text += ResultsLog::tr(" and %1 more").arg(lines.size() - 8);
    return lines.size() == 1 ? ToolMessage::line(lines.front()) : ToolMessage::lines(text);
}

std::string quoted(std::string_view text)
{
    return '"' + printable(text) + '"';
}

struct Variant
{
    int tests = 0;
    int latin = 0;
    std::size_t first = 0;  // the index of its first test, to keep the order stable
    std::string_view text;  // as the entries have it
};

// The variants of one folded text, and which of them is the twin the others join.
std::string_view twinOf(const std::map<std::string, Variant> &variants)
{
    const Variant *best = nullptr;
    for (const auto &[text, v] : variants) {
        if (!best || v.latin < best->latin || (v.latin == best->latin && v.tests > best->tests))
            best = &v;
    }
    return best ? best->text : std::string_view();
}

// A text and its scope, found by their characters.
using TextPair = std::pair<std::string_view, std::string_view>;
struct TextPairHash
{
    std::size_t operator()(const TextPair &pair) const
    {
        const std::hash<std::string_view> hash;
        return hash(pair.first) * 31 + hash(pair.second);
    }
};

std::string keyOf(std::string_view scope, std::string_view text)
{
    std::string key(scope);
    key += '\0';
    key += text;
    return key;
}

// Joins the look-alike variants of the text `field` picks, within the scope
// `scope` gives (the whole class for groups, a group for names).
template<typename Field, typename Scope>
void join(std::vector<ResultEntry> &entries, Field field, Scope scope, std::uint8_t latinBit, int lineOffset,
          bool group, std::vector<ClassNote> &notes)
{
    // Texts that differ only by look-alike letters have one of those Latin
    // letters in one of them at least, which the reader marked: only the
    // keys of such texts are looked at, and a class without any is done
    // here, having looked at a byte per test.
    std::unordered_set<std::string> latinKeys;
    std::unordered_set<std::size_t> foldedSizes;
    std::unordered_set<std::string_view> latinScopes;
    {
        std::unordered_set<TextPair, TextPairHash> seen;
        for (ResultEntry &e : entries) {
            if (!(e.latin & latinBit) || !seen.insert({scope(e), field(e)}).second)
                continue;
            const std::string folded = foldLookAlikes(field(e));
            latinKeys.insert(keyOf(scope(e), folded));
            foldedSizes.insert(folded.size());
            latinScopes.insert(scope(e));
        }
    }
    if (latinKeys.empty())
        return;
    // The tests that may have such a text or its twin: those marked, and
    // those of a text as long as one's folded form in one's scope; the
    // others' texts are never looked at.
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ResultEntry &e = entries[i];
        if ((e.latin & latinBit) || (foldedSizes.contains(field(e).size()) && latinScopes.contains(scope(e))))
            candidates.push_back(i);
    }

    // The tests of each text in its scope, and where the first stands.
    struct Distinct
    {
        std::size_t first = 0;
        int tests = 0;
        std::string_view twin;  // what the variant is counted as
        bool joined = false;
    };
    std::unordered_map<TextPair, Distinct, TextPairHash> distinct;
    for (const std::size_t i : candidates) {
        ResultEntry &e = entries[i];
        const auto [found, added] = distinct.try_emplace({scope(e), field(e)});
        if (added)
            found->second.first = i;
        ++found->second.tests;
    }
    std::unordered_map<std::string, std::map<std::string, Variant>> byKey;
    for (const auto &[_, d] : distinct) {
        ResultEntry &e = entries[d.first];
        const std::string_view text = field(e);
        const std::string key = keyOf(scope(e), foldLookAlikes(text));
        if (!latinKeys.contains(key))
            continue;
        Variant &v = byKey[key][std::string(text)];
        if (v.tests == 0) {
            v.latin = int(latinLetters(text).size());
            v.first = d.first;
            v.text = text;
        }
        v.tests += d.tests;
    }
    std::unordered_map<std::string, std::string_view> twin;  // scope + variant -> its twin
    for (const auto &[key, variants] : byKey) {
        if (variants.size() < 2)
            continue;
        const std::string_view chosen = twinOf(variants);
        const std::string_view scopeText = std::string_view(key).substr(0, key.find('\0'));
        for (const auto &[text, v] : variants) {
            if (text != chosen)
                twin.emplace(keyOf(scopeText, text), chosen);
        }
    }
    if (twin.empty())
        return;
    for (auto &[_, d] : distinct) {
        ResultEntry &e = entries[d.first];
        const auto found = twin.find(keyOf(scope(e), field(e)));
        if (found != twin.end()) {
            d.twin = found->second;
            d.joined = true;
        }
    }

    // The lines of each variant, per log, for the notes.
    std::map<std::pair<int, std::string>, std::vector<int>> lines;
    std::map<std::pair<int, std::string>, std::string_view> twinText;
    for (const std::size_t i : candidates) {
        ResultEntry &e = entries[i];
        const Distinct &d = distinct.at({scope(e), field(e)});
        if (!d.joined)
            continue;
        const std::pair<int, std::string> key{e.source, std::string(field(e))};
        lines[key].push_back(e.line + lineOffset);
        twinText[key] = d.twin;
        field(e) = d.twin;
        e.latin = std::uint8_t((e.latin & ~latinBit) | (hasLatinLookAlike(d.twin) ? latinBit : 0));
    }
    for (const auto &[key, at] : lines) {
        const std::string &variant = key.second;
        notes.push_back({key.first, at.front(),
                         (group ? ResultsLog::tr("group %1 (%2) differs from %3 only by Latin letters that look "
                                                 "like Cyrillic ones (%4); counted as %3")
                                : ResultsLog::tr("name %1 (%2) differs from %3 only by Latin letters that look "
                                                 "like Cyrillic ones (%4); counted as %3"))
                             .arg(quoted(variant), linesText(at), quoted(twinText[key]), latinLetters(variant))});
    }
}

bool isCyrillic(char32_t c)
{
    return c >= 0x400 && c <= 0x4FF;
}

// Whether a text with Cyrillic letters has Latin look-alikes in a word of
// it: in a word of Cyrillic letters ("Кoзлов" with a Latin o), or as a word
// of its own ("Иванов A."). Such a text will not match the same typed in
// Cyrillic, in a class list or in a search. A text in Latin letters alone
// ("Smith", "TC21") is taken as meant.
bool hasStrayLatin(std::string_view text)
{
    if (!hasLatinLookAlike(text))
        return false;
    const std::u32string points = utf::toUtf32(text);
    if (std::none_of(points.begin(), points.end(), isCyrillic))
        return false;
    // Words: runs of letters, here anything but ASCII that is not one.
    const auto isLetter = [](char32_t c) { return c >= 0x80 || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); };
    for (std::size_t i = 0; i < points.size();) {
        if (!isLetter(points[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool lookAlike = false;
        bool cyrillic = false;
        bool otherLatin = false;
        for (; end < points.size() && isLetter(points[end]); ++end) {
            const char32_t c = points[end];
            if (c < 0x80 && cyrillicTwin(char(c)))
                lookAlike = true;
            else if (c < 0x80)
                otherLatin = true;
            else if (isCyrillic(c))
                cyrillic = true;
        }
        if (lookAlike && (cyrillic || !otherLatin))
            return true;
        i = end;
    }
    return false;
}

// Names and groups with stray Latin look-alikes that no twin took in: one
// note per text and log, with its lines.
void warnStrayLatin(const std::vector<ResultEntry> &entries, std::vector<ClassNote> &notes)
{
    std::unordered_map<std::string_view, bool> stray;  // per text
    std::map<std::pair<int, std::string>, std::vector<int>> groupLines;
    std::map<std::pair<int, std::string>, std::vector<int>> nameLines;
    for (const ResultEntry &e : entries) {
        if (!e.latin)
            continue;
        for (const bool group : {true, false}) {
            if (!(e.latin & (group ? ResultEntry::LatinInGroup : ResultEntry::LatinInName)))
                continue;
            const std::string_view text = group ? e.group : e.name;
            auto found = stray.find(text);
            if (found == stray.end())
                found = stray.emplace(text, hasStrayLatin(text)).first;
            if (found->second)
                (group ? groupLines : nameLines)[{e.source, std::string(text)}].push_back(e.line + (group ? 1 : 0));
        }
    }
    for (const bool group : {true, false}) {
        for (const auto &[key, at] : group ? groupLines : nameLines) {
            notes.push_back({key.first, at.front(),
                             (group ? ResultsLog::tr("group %1 (%2) is written partly in Latin letters that look "
                                                     "like Cyrillic ones (%3); it will not match the group typed "
                                                     "in Cyrillic")
                                    : ResultsLog::tr("name %1 (%2) is written partly in Latin letters that look "
                                                     "like Cyrillic ones (%3); it will not match the name typed in "
                                                     "Cyrillic"))
                                 .arg(quoted(key.second), linesText(at), latinLetters(key.second))});
        }
    }
}

}  // namespace

std::string foldLookAlikes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (const char16_t twin = cyrillicTwin(c))
            utf::append(out, twin);
        else
            out += c;
    }
    return out;
}

std::vector<ClassNote> joinLookAlikes(std::vector<ResultEntry> &entries)
{
    std::vector<ClassNote> notes;
    join(
        entries, [](ResultEntry &e) -> std::string_view & { return e.group; },
        [](const ResultEntry &) { return std::string_view(); }, ResultEntry::LatinInGroup, 1, true, notes);
    join(
        entries, [](ResultEntry &e) -> std::string_view & { return e.name; },
        [](const ResultEntry &e) { return e.group; }, ResultEntry::LatinInName, 0, false, notes);
    warnStrayLatin(entries, notes);
    std::stable_sort(notes.begin(), notes.end(), [](const ClassNote &a, const ClassNote &b) {
        return a.source != b.source ? a.source < b.source : a.line < b.line;
    });
    return notes;
}

void keepOneResult(std::vector<ResultEntry> &entries, Retakes retakes)
{
    if (retakes == Retakes::All)
        return;
    std::unordered_map<std::string, std::size_t> kept;  // the student's key -> where the result stands
    // The same by the texts' data: the key is made once per name and group
    // read, not once per test. A std::unordered_map by the texts' characters
    // took --best --summary of bench_results' 40,000 students from 51 to
    // 56 ms, of its 199,000 from 196 to 245 ms.
    ByTextData<std::size_t> keptByText;
    std::vector<ResultEntry> results;
    for (const ResultEntry &e : entries) {
        bool added;
        std::size_t &at = keptByText.of(e.group, e.name, &added);
        if (added) {
            const std::string key = keyOf(e.group, caseFolded(trimmed(e.name)));
            const auto found = kept.find(key);
            if (found == kept.end()) {
                at = results.size();
                kept.emplace(key, at);
                results.push_back(e);
                results.back().attempts = 1;
                continue;
            }
            at = found->second;
        }
        ResultEntry &result = results[at];
        const int attempts = result.attempts + 1;
        if (retakes == Retakes::Last || e.percent >= result.percent)
            result = e;
        result.attempts = attempts;
    }
    entries = std::move(results);
}

std::vector<ResultEntry> onlyGroup(const std::vector<ResultEntry> &entries, std::string_view group)
{
    const std::string wanted = foldLookAlikes(trimmed(group));
    std::vector<ResultEntry> chosen;
    for (const ResultEntry &e : entries) {
        if (foldLookAlikes(trimmed(e.group)) == wanted)
            chosen.push_back(e);
    }
    return chosen;
}
