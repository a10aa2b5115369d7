#pragma once

// The Latin letters that look like Cyrillic ones: A, B, C, E, H, K, M, O, P,
// T, X, Y, a, c, e, o, p, x, y.

#include <algorithm>
#include <string_view>

// The Cyrillic letter a Latin one looks like, or 0.
inline char16_t cyrillicTwin(char c)
{
    switch (c) {
    case 'A':
        return u'А';
    case 'B':
        return u'В';
    case 'C':
        return u'С';
    case 'E':
        return u'Е';
    case 'H':
        return u'Н';
    case 'K':
        return u'К';
    case 'M':
        return u'М';
    case 'O':
        return u'О';
    case 'P':
        return u'Р';
    case 'T':
        return u'Т';
    case 'X':
        return u'Х';
    case 'Y':
        return u'У';
    case 'a':
        return u'а';
    case 'c':
        return u'с';
    case 'e':
        return u'е';
    case 'o':
        return u'о';
    case 'p':
        return u'р';
    case 'x':
        return u'х';
    case 'y':
        return u'у';
    default:
        return 0;
    }
}

// Whether the text has one of them.
inline bool hasLatinLookAlike(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return cyrillicTwin(c) != 0; });
}
