#pragma once

// The editor's files on Windows: the lab's working folder, and a bank put in
// place as the lab's rights want it. Names are UTF-8 in and out, as the
// bank library's; messages in the tools' language.

#include <optional>
#include <string>

// The working folder: the current one when it holds the bank or the log
// (the Start-menu entry starts there), else the one the installer recorded
// (HKLM\Software\Tester "WorkDir"), else the editor's own folder (the zip
// edition keeps everything in one folder).
std::wstring labFolder();

// Why this user may not replace the bank at `path` (UTF-8): Windows refuses
// to let them write it or make a file in its folder. The message names the
// teachers' group and how an administrator adds a teacher to it. Nothing
// when they may; nothing is changed either way.
std::optional<std::string> labRightsRefusal(const std::string &path);

// Writes `bytes` to a new file beside `path` and puts it in place with
// ReplaceFile, which keeps the old file's access list (the students' right
// only to read it) and attributes; a new bank is moved into place and takes
// its folder's. On failure the old file stays, the new one is removed, and
// `error` says why.
bool replaceKeepingRights(const std::string &path, const std::string &bytes, std::string &error);
