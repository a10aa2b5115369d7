#include "ToolFiles.h"

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace ToolFiles {

fs::path nativePath(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Path(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE *openFile(const fs::path &path, const char *mode)
{
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// The common ones in the words the tools have always used.
std::string reason(int code)
{
    switch (code) {
    case EACCES:
        return "Permission denied";
    case EMFILE:
        return "Too many open files";
    case ENOENT:
        return "No such file or directory";
    case ENOSPC:
        return "No space left on device";
    default:
        break;
    }
    std::string text = std::strerror(code);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

bool isDirectory(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(nativePath(path), ec);
}

bool exists(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(nativePath(path), ec);
}

std::string canonical(const std::string &path)
{
    std::error_code ec;
    if (path.empty())
        return {};
    const fs::path resolved = fs::canonical(nativePath(path), ec);
    return ec ? std::string() : utf8Path(resolved);
}

}  // namespace ToolFiles
