#pragma once

// A test as teachers type it in Word, LibreOffice or a plain text editor:
// question paragraphs (numbered, or ending in '?' or ':'), option paragraphs
// after each (lettered, bulleted or plain), and the right option marked one
// way in the whole file: '+' or '*' before it, an "Ответ:" line under the
// question, a key at the end, or, when the text has no mark at all, bold
// type. The documents' readers (Documents.cpp) and the plain text's give
// their paragraphs as lines; this recogniser finds the questions in them.

#include "QuizFormats.h"

#include <string>
#include <vector>

namespace quiz {

struct MarkedLine
{
    std::u32string points;
    std::vector<TextPos> where;  // one per point
    std::vector<bool> bold;      // one per point; empty when the file has no type faces
    int paragraph = 0;           // the paragraph (or line) the text is in, for messages

    // The numbering the word processor gives the paragraph, which is no part of its text.
    enum class List { None, Decimal, Latin, Russian, Bullet } list = List::None;
    int listId = 0;        // which list, with listLevel
    int listLevel = 0;     // 0 for the outermost
    int listNumber = 0;    // the number the list shows for the paragraph
    int row = 0;           // a table row, numbered through the document; 0 outside tables
    int cell = 0;          // 1-based cell of the row
    bool picture = false;  // a picture, a formula or a symbol, which the bank cannot hold, was left out
};

// The questions in the lines. `document`: the lines are a document's
// paragraphs, whose bold type may mark the right options.
ParsedQuiz readMarkedLines(const std::vector<MarkedLine> &lines, bool document, ParsedQuiz quiz);

}  // namespace quiz
