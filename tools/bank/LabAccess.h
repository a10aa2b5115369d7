#pragma once

// What a lab's teacher who may not replace the bank is told: how the
// administrator lets them in, in the words of the system the tool runs on
// (the group tester on Linux, the local group of teachers the installer makes
// on Windows). One of posix/LabAccess.cpp and win32/LabAccess.cpp is built.

#include <string>

namespace LabAccess {

// The local group the Windows installers make (packaging/windows), whose
// members change the lab's bank; the same name on Windows in any language.
inline constexpr char WindowsTeachersGroup[] = "Преподаватели тестирования";

// The bank at `path`, in `folder`, may not be written.
std::string fileNotWritable(const std::string &path, const std::string &folder);
// The bank may be written but its folder may not, and the new bank is made
// beside the old one.
std::string folderNotWritable(const std::string &path, const std::string &folder);

}  // namespace LabAccess
