#pragma once

// The questions of a file that holds more than the bank's 34: a list to
// check 34 of, the first 34 checked.

#include "BankDocument.h"

#include <optional>
#include <vector>

class QWidget;

// The questions checked, in the file's order; nothing when the teacher cancels.
std::optional<std::vector<ImportedQuestion>> chooseQuestions(const BankDocument::Choice &choice, QWidget *parent);
