#pragma once

// The bank tool's files: reading one whole, and writing a bank so that a
// failure never leaves half of one. Names are UTF-8; the messages name the
// system's reason in English ("No such file or directory").

#include <cstdint>
#include <string>

namespace BankFiles {

// Reads at most `limit` bytes of `path` (all of it when limit < 0). On
// failure `error` is "cannot open PATH: REASON" or "cannot read PATH: REASON".
bool read(const std::string &path, std::string &data, std::string &error, std::int64_t limit = -1);

// The folder the path names a file in, absolute and without "." or "..".
std::string absoluteFolder(const std::string &path);
// Whether the user may write to the file or into the folder.
bool isWritable(const std::string &path);

enum class Replaced {
    Done,
    NotOpened,   // the new file could not be made
    NotWritten,  // it could not be written or put in place
};

// Writes `bytes` to a new file beside `path` and renames it into place, with
// the permissions of the file it replaces. On failure the old file stays,
// nothing else is left behind and `error` gives the reason.
Replaced replace(const std::string &path, const std::string &bytes, std::string &error);
// What to tell the user of a replace() that failed: the reason, or, where
// the file may be written but its folder may not, why that matters and how
// a lab's teacher is let in.
std::string replaceFailure(const std::string &path, Replaced result, const std::string &error);

}  // namespace BankFiles
