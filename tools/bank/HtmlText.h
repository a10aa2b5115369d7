#pragma once

// Text that a quiz system keeps as HTML ("[html]" in GIFT) made into the plain
// text the bank holds: tags removed, line and paragraph breaks made a single
// space, entities decoded. Each character keeps the place it came from: a
// decoded entity that of its '&', so that a character with no Windows-1251
// byte is still named where the teacher wrote it.

#include "QuizFormats.h"

struct PlainText
{
    std::u32string points;
    std::vector<TextPos> where;  // one per point
    // A picture (<img>) the text shows; the bank holds no pictures.
    std::optional<TextPos> picture;
};

PlainText htmlToText(std::u32string_view points, const std::vector<TextPos> &where);
