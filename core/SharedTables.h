#pragma once

// The types of the tables of a test; a TestSession (TestSession.h) holds them.

#include "OneBasedTable.h"

#include <cstdint>
#include <string>

inline constexpr int QuestionCount = 34;   // questions in the bank, tasks in a test
// Slots per question table and per task table: 36, as the program has always
// sized them, though a bank holds 34 questions and a test 34 tasks. The end
// state (task 35) still draws a box into CorrectPositions[35]; slot 36, and
// slots 35 and 36 of the question tables, are never written.
inline constexpr int TableSlots = 36;
inline constexpr int BankLineCount = 180;  // raw lines of the question file that are kept
inline constexpr int OptionCount = 4;

// Text is kept as Windows-1251 bytes throughout: a std::string holds bytes.
struct TStudentRecord
{
    std::uint8_t TicketNumber = 0;
    std::string StudentName;  // at most 30 characters
    std::string GroupNumber;  // at most 4 characters
};

using BankLineTable = OneBasedTable<std::string, BankLineCount>;
using QuestionTable = OneBasedTable<std::string, TableSlots>;

struct TQuestionBank
{
    BankLineTable BankLines;
    QuestionTable QuestionTexts;
    QuestionTable CorrectAnswers;
    QuestionTable OtherAnswers1;
    QuestionTable OtherAnswers2;
    QuestionTable OtherAnswers3;

    bool operator==(const TQuestionBank &) const = default;
};

// Per task: the box that showed the right answer, and the option the student saved.
using TaskTable = OneBasedTable<std::int16_t, TableSlots>;
