#pragma once

// A message catalogue as the build makes it of a translations/*.ts file
// (cmake/ToolCatalogue.cmake): the source text of each message and its
// translation, one form, or the plural forms in the language's order.

#include <cstddef>
#include <string_view>

struct CatalogueEntry
{
    std::string_view source;
    std::string_view forms[3];
    int formCount;
};

struct Catalogue
{
    const CatalogueEntry *entries;
    std::size_t size;
};
