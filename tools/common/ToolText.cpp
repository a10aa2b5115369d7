#include "ToolText.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

extern const Catalogue ToolsRussianCatalogue;

namespace {

ToolLanguage chosenLanguage = ToolLanguage::English;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A place marker at `at` ('%'): "%N", "%NN" or with an 'L' after the '%', as
// one argument looks for them. Returns its number and sets `end` after it, or
// -1 when none stands there.
int singleMarker(std::string_view s, std::size_t at, std::size_t &end)
{
    std::size_t i = at + 1;
    if (i < s.size() && s[i] == 'L')
        ++i;
    if (i >= s.size() || !isDigit(s[i])) {
        end = i;
        return -1;
    }
    int number = s[i++] - '0';
    if (i < s.size() && isDigit(s[i]))
        number = 10 * number + (s[i++] - '0');
    end = i;
    return number;
}

// As several arguments look for them: any number of digits up to 999.
int multiMarker(std::string_view s, std::size_t at, std::size_t &end)
{
    std::size_t i = at + 1;
    if (i < s.size() && s[i] == 'L')
        ++i;
    if (i >= s.size() || !isDigit(s[i]))
        return -1;
    int number = s[i++] - '0';
    while (i < s.size() && isDigit(s[i])) {
        number = number * 10 + (s[i++] - '0');
        if (number > 999)
            return -1;
    }
    end = i;
    return number;
}

std::string fillMarkers(std::string_view s, const std::string_view *args, std::size_t count)
{
    struct Part
    {
        std::size_t begin, end;
        int number;  // -1 for literal text
    };
    std::vector<Part> parts;
    std::vector<int> numbers;
    std::size_t i = 0, last = 0;
    while (i + 1 < s.size()) {
        std::size_t end = 0;
        if (s[i] == '%') {
            if (const int number = multiMarker(s, i, end); number >= 0) {
                if (last != i)
                    parts.push_back({last, i, -1});
                parts.push_back({i, end, number});
                numbers.push_back(number);
                i = last = end;
                continue;
            }
        }
        ++i;
    }
    if (last < s.size())
        parts.push_back({last, s.size(), -1});
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.size() > count)
        numbers.resize(count);

    std::string out;
    for (const Part &part : parts) {
        const auto found = std::find(numbers.begin(), numbers.end(), part.number);
        if (part.number >= 0 && found != numbers.end())
            out += args[found - numbers.begin()];
        else
            out += s.substr(part.begin, part.end - part.begin);
    }
    return out;
}

// The plural form for n: English has two (one, other), Russian three (one,
// few, many).
int pluralForm(ToolLanguage language, int n)
{
    if (n < 0)
        n = -n;
    if (language == ToolLanguage::English)
        return n == 1 ? 0 : 1;
    if (n % 10 == 1 && n % 100 != 11)
        return 0;
    if (n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 10 && n % 100 <= 20))
        return 1;
    return 2;
}

const CatalogueEntry *find(const Catalogue &catalogue, std::string_view source)
{
    // Each catalogue indexed once, the first time it is asked.
    using Index = std::unordered_map<std::string_view, const CatalogueEntry *>;
    static std::mutex mutex;
    static std::unordered_map<const Catalogue *, Index> indexes;
    const std::lock_guard lock(mutex);
    auto [it, added] = indexes.try_emplace(&catalogue);
    if (added) {
        for (std::size_t i = 0; i < catalogue.size; ++i)
            it->second.emplace(catalogue.entries[i].source, &catalogue.entries[i]);
    }
    const auto found = it->second.find(source);
    return found == it->second.end() ? nullptr : found->second;
}

// "%n" (and "%Ln") become the number.
void putNumber(std::string &text, int n)
{
    const std::string number = std::to_string(n);
    std::size_t at = 0;
    while ((at = text.find('%', at)) != std::string::npos) {
        std::size_t i = at + 1;
        if (i < text.size() && text[i] == 'L')
            ++i;
        if (i < text.size() && text[i] == 'n') {
            text.replace(at, i + 1 - at, number);
            at += number.size();
        } else {
            at = i;
        }
    }
}

#ifndef _WIN32
// The language a locale name such as "ru_RU.UTF-8" names: its first part,
// before any of "_-.@", two or three letters.
bool namesRussian(std::string_view name)
{
    const std::size_t end = name.find_first_of("_-.@");
    std::string code(name.substr(0, end));
    for (char &c : code)
        c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return code == "ru" || code == "rus";
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}
#endif

}  // namespace

Message Message::arg(std::string_view a) const
{
    int lowest = -1;
    for (std::size_t i = 0; i < size();) {
        if ((*this)[i] != '%') {
            ++i;
            continue;
        }
        std::size_t end = 0;
        const int number = singleMarker(*this, i, end);
        if (number >= 0 && (lowest < 0 || number < lowest))
            lowest = number;
        i = end;
    }
    if (lowest < 0)
        return *this;
    std::string out;
    std::size_t last = 0;
    for (std::size_t i = 0; i < size();) {
        if ((*this)[i] != '%') {
            ++i;
            continue;
        }
        std::size_t end = 0;
        if (singleMarker(*this, i, end) == lowest) {
            out.append(*this, last, i - last);
            out += a;
            last = end;
        }
        i = end;
    }
    out.append(*this, last, std::string::npos);
    return Message(std::move(out));
}

Message Message::arg(std::string_view a, std::string_view b) const
{
    const std::string_view args[] = {a, b};
    return Message(fillMarkers(*this, args, 2));
}

Message Message::arg(std::string_view a, std::string_view b, std::string_view c) const
{
    const std::string_view args[] = {a, b, c};
    return Message(fillMarkers(*this, args, 3));
}

Message Message::arg(std::string_view a, std::string_view b, std::string_view c, std::string_view d) const
{
    const std::string_view args[] = {a, b, c, d};
    return Message(fillMarkers(*this, args, 4));
}

std::optional<Message> findTranslation(const Catalogue *russian, const Catalogue *english, ToolLanguage language,
                                       const char *source, int n)
{
    const Catalogue *catalogue = language == ToolLanguage::Russian ? russian : english;
    const CatalogueEntry *entry = catalogue ? find(*catalogue, source) : nullptr;
    if (!entry)
        return std::nullopt;
    const int form = entry->formCount > 1 ? std::min(pluralForm(language, n), entry->formCount - 1) : 0;
    std::string text(entry->forms[form]);
    if (n >= 0)
        putNumber(text, n);
    return Message(std::move(text));
}

Message translate(const Catalogue *russian, const Catalogue *english, ToolLanguage language, const char *source, int n)
{
    if (std::optional<Message> found = findTranslation(russian, english, language, source, n))
        return std::move(*found);
    std::string text = source;
    if (n >= 0)
        putNumber(text, n);
    return Message(std::move(text));
}

ToolLanguage userToolLanguage()
{
#ifdef _WIN32
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? ToolLanguage::Russian : ToolLanguage::English;
#else
    // As locale(7) orders them: LC_ALL over LC_MESSAGES over LANG. Outside
    // the C locale, the first language that LANGUAGE lists comes first.
    std::string name = environment("LC_ALL");
    if (name.empty())
        name = environment("LC_MESSAGES");
    if (name.empty())
        name = environment("LANG");
    if (name.empty() || name == "C" || name == "POSIX")
        return ToolLanguage::English;
    const std::string languages = environment("LANGUAGE");
    for (std::size_t at = 0; at <= languages.size();) {
        const std::size_t end = std::min(languages.find(':', at), languages.size());
        if (end > at) {
            name = languages.substr(at, end - at);
            break;
        }
        at = end + 1;
    }
    return namesRussian(name) ? ToolLanguage::Russian : ToolLanguage::English;
#endif
}

void setToolLanguage(ToolLanguage language)
{
    chosenLanguage = language;
}

ToolLanguage toolLanguage()
{
    return chosenLanguage;
}

Message Tools::tr(const char *source, const char *, int n)
{
    return translate(&ToolsRussianCatalogue, nullptr, chosenLanguage, source, n);
}

namespace ToolMessage {

Message cannotOpen(std::string_view path, std::string_view reason)
{
    return Tools::tr("cannot open %1: %2").arg(path, reason);
}

Message cannotRead(std::string_view path, std::string_view reason)
{
    return Tools::tr("cannot read %1: %2").arg(path, reason);
}

Message cannotWrite(std::string_view path, std::string_view reason)
{
    return Tools::tr("cannot write %1: %2").arg(path, reason);
}

Message line(int number)
{
    return Tools::tr("line %1").arg(number);
}

Message lines(std::string_view runs)
{
    return Tools::tr("lines %1").arg(runs);
}

}  // namespace ToolMessage
