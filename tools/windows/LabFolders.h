#pragma once

// Where the teacher's Windows programs (tester-teacher.exe, tester-editor.exe)
// find the lab's working folder: the current folder when it holds the bank or
// the log (a Start-menu entry starts there), else the folder the installers
// record (HKLM\Software\Tester "WorkDir"), else the program's own folder, where
// the zip edition keeps everything.

#include <string>

namespace labfolders {

std::wstring programFolder();
std::wstring currentFolder();
// The installers' working folder; empty when the programs were not installed.
std::wstring installedFolder();
// The first of the current, the installed and the program's folder that holds
// the bank or the log; else the installed folder; else `fallback`.
std::wstring workFolder(const std::wstring &fallback);

}  // namespace labfolders
