#pragma once

#include <string>
#include <string_view>

// Every text the program keeps, shows or writes is Windows-1251: one byte per
// character. These convert at the edges, where a window system wants UTF-16.

// A character with no Windows-1251 byte becomes '?', one per character (a
// surrogate pair is one character).
std::string toWindows1251(std::u16string_view text);

// Every byte has a character; 0x98, which Windows-1251 leaves unassigned,
// comes back as U+0098 so that every byte converts back to itself.
std::u16string fromWindows1251(std::string_view bytes);
