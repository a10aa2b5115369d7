#pragma once

// The bank tool's commands, each as tester-bank runs it: it reports to
// standard output and standard error and returns the exit status, 0 on
// success and 1 when a file is refused or cannot be read or written.

#include "BankImport.h"
#include "QuizFormats.h"

#include <QString>

#include <optional>

namespace BankCommands {

// A message to standard error, in UTF-8.
void writeErr(const QString &text);

// build SOURCE.txt BANK.bmp [--force]
int build(const QString &sourcePath, const QString &bankPath, bool force);
// import FILE BANK.bmp, or with dryRun only FILE: the chosen questions shown
int import(const QString &sourcePath, const QString &bankPath, bool force, bool dryRun, const ImportOptions &options);
// print BANK.bmp
int print(const QString &bankPath);
// export BANK.bmp --format FORMAT
int exportBank(const QString &bankPath, QuizFormat format);

// The command line's values: nothing when the text names none.
std::optional<QuizFormat> parseFormat(const QString &name);  // aiken, gift
std::optional<SourceEncoding> parseEncoding(QString name);   // utf-8, windows-1251, utf-16
std::optional<quint32> parseSeed(const QString &text);       // 0 to 4294967295

}  // namespace BankCommands
