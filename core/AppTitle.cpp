#include "AppTitle.h"

std::u16string applicationTitleFromPath(std::u16string_view executablePath, std::u16string_view separators,
                                        LowerCase lowerCase)
{
    std::u16string_view name = executablePath;
    if (const auto slash = name.find_last_of(separators); slash != name.npos)
        name.remove_prefix(slash + 1);
    name = name.substr(0, name.find(u'.'));
    if (name.empty())
        return {};
    // The first character may be a surrogate pair.
    const std::size_t firstLength = name.front() >= 0xD800 && name.front() <= 0xDBFF ? 2 : 1;
    return std::u16string(name.substr(0, firstLength)) + lowerCase(name.substr(firstLength));
}
