#pragma once

// Appending a finished test's block to the results log, under the log's lock.

#include "FileSteps.h"

#include <cstddef>
#include <string_view>

// The file steps the append takes after the open; tests put failing ones in their place.
struct LogFileOps
{
    SystemError (*write)(FileHandle::Native file, const char *data, std::size_t size, std::size_t &written);
    SystemError (*flush)(FileHandle::Native file);
    SystemError (*close)(FileHandle::Native file);
};
const LogFileOps &systemLogFileOps();

// The code of a finish that found the log locked by another program for about 2 s.
inline constexpr int LogHeldByAnotherProgram = 32;

// Takes the log's lock, waiting in short steps while another program holds it.
// Returns 0 once locked, LockTimedOut when about 2 s have passed, or the error
// of the lock itself.
inline constexpr SystemError LockTimedOut = -2;
SystemError lockWithinBound(const FileHandle &file);

// Appends `block` to the existing log at `path`, whole or not at all. The log
// is never created. Programs finishing at the same moment take turns on the
// lock; one that cannot get it within about 2 s fails with code 32. If a
// write, the flush or the close fails, the log is cut back to its size before
// the block and IoError is thrown.
void appendToResultsLog(const char *path, std::string_view block, const LogFileOps &ops = systemLogFileOps());
