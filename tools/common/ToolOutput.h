#pragma once

// The tool's text on standard output and standard error: UTF-8. A file or a
// pipe gets the bytes as they are; on Windows a console gets the characters
// (WriteConsoleW), whatever its code page.

#include <cstdio>
#include <string_view>

// Writes all of `text` and flushes `stream`; false when that failed.
bool writeText(std::FILE *stream, std::string_view text);
