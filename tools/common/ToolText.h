#pragma once

// The teacher's tools' messages: English in the source, each written as a
// call Context::tr("...") so that lupdate finds it and keeps the catalogues
// in translations/*.ts up to date. The build compiles the catalogues into
// tables (cmake/ToolCatalogue.cmake); the language follows the user's locale.

#include "Catalogue.h"

#include <concepts>
#include <string>
#include <string_view>

// A message in UTF-8 whose place markers %1 ... %99 arg() fills, the way the
// catalogues' translators expect: one argument fills every marker of the
// lowest number; several fill the lowest numbers in order, all at once.
class Message : public std::string
{
public:
    Message() = default;
    explicit Message(std::string text)
        : std::string(std::move(text))
    {
    }

    Message arg(std::string_view a) const;
    Message arg(std::string_view a, std::string_view b) const;
    Message arg(std::string_view a, std::string_view b, std::string_view c) const;
    Message arg(std::string_view a, std::string_view b, std::string_view c, std::string_view d) const;
    template<std::integral T> Message arg(T number) const { return arg(std::string_view(std::to_string(number))); }
};

enum class ToolLanguage { English, Russian };

// The user's language: on Linux the locale's (LC_ALL, then LC_MESSAGES, then
// LANG); on Windows the user's interface language.
ToolLanguage userToolLanguage();

// The message `source` as a tool's catalogues give it in `language` (the
// English catalogue, if any, holds only plural forms); with `n` >= 0, the
// plural form for n, whose "%n" becomes the number.
Message translate(const Catalogue *russian, const Catalogue *english, ToolLanguage language, const char *source,
                  int n = -1);
