#pragma once

// A class's results from one or several logs, made ready for the reports:
// look-alike groups and names joined, one result per student if asked, one
// group if asked.

#include "ResultsLogReader.h"

#include <string>
#include <string_view>
#include <vector>

// A note about the tests of one log.
struct ClassNote
{
    int source = 0;
    int line = 0;
    std::string text;
};

// Latin letters that look like Cyrillic ones (A, B, C, E, H, K, M, O, P, T,
// X, Y, a, c, e, o, p, x, y) taken for those Cyrillic letters.
std::string foldLookAlikes(std::string_view text);

// A group or a name that differs from another only by such Latin letters is
// counted as the one with the fewest of them (its Cyrillic twin); each
// variant is reported with its lines. A text of Cyrillic letters that still
// has such Latin letters, twin or none, is reported too.
std::vector<ClassNote> joinLookAlikes(std::vector<ResultEntry> &entries);

enum class Retakes { All, Best, Last };

// Keeps one result per student and group, names compared after trimming and
// case folding: the highest percentage (the later of equal ones) or the last
// in the order read. The result stands where the student's first test stood
// and counts the student's tests in `attempts`.
void keepOneResult(std::vector<ResultEntry> &entries, Retakes retakes);

// The tests of one group, the name compared as foldLookAlikes compares it.
std::vector<ResultEntry> onlyGroup(const std::vector<ResultEntry> &entries, std::string_view group);
