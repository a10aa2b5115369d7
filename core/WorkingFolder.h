#pragma once

// The two files of a working folder, by the names the program opens them
// with: the question bank it reads and the results log it appends to. The
// lab launcher and the teacher's programs lay folders out by these names.

inline constexpr char QuestionFileName[] = "rainbow.bmp";
inline constexpr char ResultsLogName[] = "temp.txt";
