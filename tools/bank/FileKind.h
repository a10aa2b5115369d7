#pragma once

// What kind of file questions are imported from, told by its bytes, not by
// its name: a zip container (a Word or LibreOffice document, a spreadsheet)
// by the entries it holds, Moodle XML by its <quiz> element. A file the tool
// cannot read (a password-protected Office document, an old .doc or .xls, a
// PDF) is refused with what the teacher can do instead. Plain text is left
// to the text formats' guess.

#include "ImportSource.h"
#include "QuizFormats.h"

#include <optional>
#include <string>

struct FileKind
{
    std::optional<QuizFormat> format;  // nothing: plain text, or refused
    std::string reason;                // why this format
    std::string refusal;               // set when the file is none the tool reads, saying why
};

FileKind fileKindOf(const ImportSource &source);
