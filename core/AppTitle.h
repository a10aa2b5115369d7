#pragma once

#include <string>
#include <string_view>

// The platform's own lower-casing of a text.
using LowerCase = std::u16string (*)(std::u16string_view text);

// The application title from the executable's path: the name without its
// folder, cut before its first full stop, every character after the first in
// lower case. "TESTER.EXE" gives "Tester". `separators` are the characters
// that end a folder: "/" on POSIX, "\\/" on Windows.
std::u16string applicationTitleFromPath(std::u16string_view executablePath, std::u16string_view separators,
                                        LowerCase lowerCase);
