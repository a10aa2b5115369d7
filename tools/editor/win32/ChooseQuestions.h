#pragma once

// The editor's chooser for a file with more suitable questions than the
// bank holds: every one listed with a check box, the first 34 checked; the
// teacher checks the 34 to take. Modal over `owner`.

#include "BankDocument.h"
#include "ToolText.h"

#include <windows.h>

#include <optional>
#include <vector>

// Its texts' context in the editor's catalogue, as the Qt chooser's.
struct ChooseQuestions
{
    static Message tr(const char *source);
};

std::optional<std::vector<ImportedQuestion>> chooseQuestions(const BankDocument::Choice &choice, HWND owner);
