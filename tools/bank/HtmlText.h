#pragma once

// Text that a quiz system keeps as HTML ("[html]" in GIFT) made into the plain
// text the bank holds: tags removed, line and paragraph breaks made a single
// space, entities decoded. Each character keeps the place it came from: a
// decoded entity that of its '&', so that a character with no Windows-1251
// byte is still named where the teacher wrote it. (Written here, not with
// libxml2's HTML parser: the parser keeps a line for each node, not a place
// for each character, and a quiz text's HTML is a few tags and entities.)

#include "QuizFormats.h"

struct PlainText
{
    std::u32string points;
    std::vector<TextPos> where;  // one per point
    // A picture (<img>) the text shows; the bank holds no pictures.
    std::optional<TextPos> picture;
};

PlainText htmlToText(std::u32string_view points, const std::vector<TextPos> &where);
