#pragma once

// Files for the teacher's tools: names in UTF-8 on every system (Windows
// takes them as UTF-16), and the system's reasons in English, the words the
// tools have always used ("No such file or directory").

#include <cstdio>
#include <filesystem>
#include <string>

namespace ToolFiles {

std::filesystem::path nativePath(const std::string &utf8);
std::string utf8Path(const std::filesystem::path &path);
// fopen of a path, whatever the system's code page.
std::FILE *openFile(const std::filesystem::path &path, const char *mode);
// The system's reason for error number `code`.
std::string reason(int code);

// What is known of a path, symbolic links followed.
bool isDirectory(const std::string &path);
bool exists(const std::string &path);
// The path with every symbolic link, "." and ".." resolved; empty when it does not exist.
std::string canonical(const std::string &path);

}  // namespace ToolFiles
