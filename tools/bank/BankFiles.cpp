#include "BankFiles.h"

#include "BankText.h"
#include "LabAccess.h"
#include "ToolFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ToolFiles::exists;
using ToolFiles::isDirectory;
using ToolFiles::nativePath;
using ToolFiles::openFile;
using ToolFiles::reason;
using ToolFiles::utf8Path;

namespace {

// Whether the data has reached the disk before the rename puts it in place.
bool syncFile(std::FILE *file)
{
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0 || errno == EINVAL;  // EINVAL: a file that cannot be synced
#endif
}

}  // namespace

namespace BankFiles {

bool read(const std::string &path, std::string &data, std::string &error, std::int64_t limit)
{
    if (path.empty()) {
        error = ToolMessage::cannotOpen(path, "No file name specified");
        return false;
    }
    errno = 0;
    std::FILE *file = openFile(nativePath(path), "rb");
    if (!file) {
        error = ToolMessage::cannotOpen(path, reason(errno));
        return false;
    }
    if (isDirectory(path)) {
        std::fclose(file);
        error = ToolMessage::cannotOpen(path, "file to open is a directory");
        return false;
    }
    data.clear();
    char buffer[65536];
    while (limit < 0 || std::int64_t(data.size()) < limit) {
        std::size_t want = sizeof buffer;
        if (limit >= 0)
            want = std::size_t(std::min<std::int64_t>(std::int64_t(want), limit - std::int64_t(data.size())));
        const std::size_t got = std::fread(buffer, 1, want, file);
        data.append(buffer, got);
        if (got < want)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    const int code = errno;
    std::fclose(file);
    if (failed) {
        error = ToolMessage::cannotRead(path, reason(code));
        return false;
    }
    return true;
}

std::string absoluteFolder(const std::string &path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(nativePath(path), ec).lexically_normal();
    std::string folder = utf8Path(absolute.parent_path());
    return folder.empty() ? utf8Path(absolute.root_path()) : folder;
}

bool isWritable(const std::string &path)
{
#ifdef _WIN32
    return _waccess(nativePath(path).c_str(), 2) == 0;
#else
    return access(nativePath(path).c_str(), W_OK) == 0;
#endif
}

Replaced replace(const std::string &path, const std::string &bytes, std::string &error)
{
    if (exists(path) && !isWritable(path)) {
        error = "Existing file " + path + " is not writable";
        return Replaced::NotOpened;
    }
    if (isDirectory(path)) {
        error = "Filename refers to a directory";
        return Replaced::NotOpened;
    }
    const bool existed = exists(path);
    std::error_code ec;
    // A symbolic link stays; the file it leads to is replaced.
    fs::path target = nativePath(path);
    for (int depth = 0; depth < 128 && fs::is_symlink(target, ec); ++depth) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    const fs::perms permissions = existed ? fs::status(target, ec).permissions() : fs::perms::unknown;
#ifndef _WIN32
    struct stat old
    {
    };
    const bool knowGroup = existed && ::stat(target.c_str(), &old) == 0;
#endif

    // The new bank beside the old one, under a name no other file has.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    fs::path temporary;
    std::FILE *file = nullptr;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        std::string suffix = ".";
        for (int i = 0; i < 6; ++i)
            suffix += letters[random() % (sizeof letters - 1)];
        temporary = target;
        temporary += nativePath(suffix);
        errno = 0;
#ifdef _WIN32
        if (fs::exists(temporary, ec)) {
            errno = EEXIST;
            continue;
        }
        file = openFile(temporary, "wb");
#else
        file = openFile(temporary, "wbx");
#endif
        if (!file && errno != EEXIST)
            break;
    }
    if (!file) {
        error = reason(errno);
        return Replaced::NotOpened;
    }
    if (existed)
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, ec);
#ifndef _WIN32
    // The old file's group too (a lab's teachers share theirs), where the
    // user is one of it; otherwise the folder's rule stands.
    if (knowGroup && fchown(fileno(file), uid_t(-1), old.st_gid) != 0)
        errno = 0;
#endif

    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && syncFile(file);
    int code = errno;
    if (std::fclose(file) != 0 && written)
        code = errno;
    if (!written || code != 0) {
        fs::remove(temporary, ec);
        error = reason(code ? code : EIO);
        return Replaced::NotWritten;
    }
    if (existed && permissions != fs::perms::unknown)
        fs::permissions(temporary, permissions, ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        error = reason(ec.value());
        fs::remove(temporary, ec);
        return Replaced::NotWritten;
    }
    return Replaced::Done;
}

std::string replaceFailure(const std::string &path, Replaced result, const std::string &error)
{
    if (result == Replaced::NotOpened) {
        // The new bank is written beside the old one and then put in its
        // place, so that a failure never leaves half a bank: that needs the
        // folder, not only the file, to be writable.
        const std::string folder = absoluteFolder(path);
        if (exists(path) && !isWritable(path))
            return LabAccess::fileNotWritable(path, folder);
        if (exists(path) && !isWritable(folder))
            return LabAccess::folderNotWritable(path, folder);
    }
    return ToolMessage::cannotWrite(path, error);
}

}  // namespace BankFiles
