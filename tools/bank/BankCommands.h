#pragma once

// The bank tool's commands, each as tester-bank runs it: it reports to
// standard output and standard error and returns the exit status, 0 on
// success and 1 when a file is refused or cannot be read or written. File
// names are UTF-8.

#include "BankImport.h"
#include "QuizFormats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BankCommands {

// The whole command line after the program's name (--help, the command and
// its options); the exit status, 2 when the command line is wrong.
int run(const std::vector<std::string> &arguments);

// A message to standard error, in UTF-8.
void writeErr(std::string_view text);

// build SOURCE.txt BANK.bmp [--force]
int build(const std::string &sourcePath, const std::string &bankPath, bool force);
// import FILE BANK.bmp, or with dryRun only FILE: the chosen questions shown
int import(const std::string &sourcePath, const std::string &bankPath, bool force, bool dryRun,
           const ImportOptions &options);
// print BANK.bmp
int print(const std::string &bankPath);
// export BANK.bmp --format FORMAT
int exportBank(const std::string &bankPath, QuizFormat format);

// The command line's values: nothing when the text names none.
std::optional<QuizFormat> parseFormat(std::string_view name);        // aiken, gift, moodle-xml ...
std::optional<SourceEncoding> parseEncoding(std::string_view name);  // utf-8, windows-1251, utf-16
std::optional<std::uint32_t> parseSeed(std::string_view text);       // 0 to 4294967295

}  // namespace BankCommands
