#pragma once

// Text that a quiz system keeps as HTML ("[html]" in GIFT, the text of a
// Moodle XML question) made into the plain text the bank holds, as a browser
// would show it: libxml2's HTML parser reads the tags and decodes every entity
// of HTML; line and paragraph breaks, list items and table cells become a
// single space, blanks run together, and what scripts, styles and comments
// hold is dropped. Each character keeps the place it came from, a decoded
// entity that of its '&', so that a character with no Windows-1251 byte is
// still named where the teacher wrote it.

#include "QuizFormats.h"

struct PlainText
{
    std::u32string points;
    std::vector<TextPos> where;  // one per point
    // A picture (<img>) the text shows; the bank holds no pictures.
    std::optional<TextPos> picture;
};

PlainText htmlToText(std::u32string_view points, const std::vector<TextPos> &where);
