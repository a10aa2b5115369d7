#pragma once

// The teacher's tools' messages: English in the source, each written as a
// call Context::tr("...") so that lupdate finds it and keeps the catalogues
// in translations/*.ts up to date. The build compiles the catalogues into
// tables (cmake/ToolCatalogue.cmake); the language follows the user's locale.

#include "Catalogue.h"

#include <concepts>
#include <optional>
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
// The same when the catalogue of `language` has the message; nothing else.
std::optional<Message> findTranslation(const Catalogue *russian, const Catalogue *english, ToolLanguage language,
                                       const char *source, int n = -1);

// The language the tools' messages are given in; English until chosen.
void setToolLanguage(ToolLanguage language);
ToolLanguage toolLanguage();

// The messages every tool gives alike, in the tools' shared catalogue
// (tools/common/translations/tester-tools_ru.ts): a file that cannot be
// opened, read or written, with the system's reason, and the lines of a
// file named; the command line's errors (CommandLine) are there too.
namespace ToolMessage {

Message cannotOpen(std::string_view path, std::string_view reason);
Message cannotRead(std::string_view path, std::string_view reason);
Message cannotWrite(std::string_view path, std::string_view reason);
// "line 4"; "lines 1-3, 7" (the runs written out)
Message line(int number);
Message lines(std::string_view runs);

}  // namespace ToolMessage

// The shared catalogue's context, for the messages above.
struct Tools
{
    static Message tr(const char *source, const char *disambiguation = nullptr, int n = -1);
};
