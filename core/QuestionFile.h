#pragma once

// The question file: a text window of 8600 bytes at offset 1078, split into
// lines at CR (LF is dropped), dealt five lines per question.

#include "SharedTables.h"

#include <cstdint>
#include <string_view>

inline constexpr std::int64_t TextWindowOffset = 1078;
inline constexpr int TextWindowSize = 8600;
inline constexpr int LinesPerQuestion = 5;
inline constexpr int DealtLineCount = QuestionCount * LinesPerQuestion;  // 170

// Splits bytes of the text window into lines and stores them in lines 1, 2, ...
// of `lines`; lines beyond the table are ignored and the bytes after the last
// CR are dropped. Returns how many lines the bytes completed.
int storeWindowLines(std::string_view window, BankLineTable &lines);

// Copies bank lines 1 to 170 into slots 1 to 34 of the five question tables.
void dealBankLines(TQuestionBank &bank);

// Opens `path`, reads its text window into bank.BankLines and deals it.
// Throws IoError on any failed step: lines completed before the failure stay
// stored, the question tables are left as they were, and the file is closed.
void loadQuestionFile(const char *path, TQuestionBank &bank);
