// The file steps on POSIX descriptors.

#include "FileSteps.h"

#include "IoError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

const SystemError DiskFullError = ENOSPC;

int tableCodeForSystemError(int err)
{
    switch (err) {
    case ENOENT:
        return IoCodes::FileNotFound;
    case ENAMETOOLONG:
        return IoCodes::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return IoCodes::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
        return IoCodes::AccessDenied;  // a folder in place of a file is refused like a locked file
    case ENOSPC:
    case EDQUOT:
        return IoCodes::DiskFull;
    default:
        return 0;
    }
}

namespace {

int fdOf(FileHandle::Native native)
{
    return int(native);
}

[[noreturn]] void throwFromErrno()
{
    throw IoError::fromSystemError(errno);
}

FileHandle openExisting(const char *path, int access)
{
    // Non-blocking, so that a pipe with no reader or a device cannot hold the
    // open up; such files are refused just below.
    const int fd = ::open(path, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // ENXIO: a pipe nobody reads, or a device that is not there.
        if (errno == ENXIO)
            throw IoError(IoCodes::AccessDenied);
        throwFromErrno();
    }
    FileHandle file(fd);

    struct stat st;
    if (::fstat(fd, &st) != 0)
        throwFromErrno();
    // Only a regular file keeps what is written to it: /dev/null would take
    // a result and lose it.
    if (!S_ISREG(st.st_mode))
        throw IoError(IoCodes::AccessDenied);
    // The kernel lets root write anything; a file nobody may write is read-only to us.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw IoError(IoCodes::AccessDenied);
    // Regular files never block; later reads and writes are ordinary ones.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throwFromErrno();
    return file;
}

}  // namespace

FileHandle::~FileHandle()
{
    if (m_native != Closed)
        ::close(fdOf(m_native));
}

void FileHandle::close()
{
    if (::close(fdOf(release())) != 0)
        throwFromErrno();
}

FileHandle openExistingForReading(const char *path)
{
    // Reading and writing, as the program has always opened its bank: a bank
    // this user may not write is refused with code 5.
    return openExisting(path, O_RDWR);
}

FileHandle openExistingForAppend(const char *path)
{
    return openExisting(path, O_WRONLY | O_APPEND);
}

std::int64_t readUpToAt(const FileHandle &file, std::int64_t offset, char *buffer, std::int64_t size,
                        SystemError &failure)
{
    failure = 0;
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fdOf(file.native()), buffer + done, size_t(size - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

SystemError tryLock(const FileHandle &file)
{
    if (::flock(fdOf(file.native()), LOCK_EX | LOCK_NB) == 0)
        return 0;
    return errno == EWOULDBLOCK || errno == EINTR ? LockBusy : errno;
}

SystemError waitForLock(const FileHandle &file)
{
    while (::flock(fdOf(file.native()), LOCK_EX) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

std::int64_t fileSize(const FileHandle &file)
{
    struct stat st;
    if (::fstat(fdOf(file.native()), &st) != 0)
        throwFromErrno();
    return std::int64_t(st.st_size);
}

SystemError reserveSpace(const FileHandle &file, std::int64_t size, std::int64_t bytes)
{
    const int fd = fdOf(file.native());
    // Keeping the size is what an append-only file allows.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(size), off_t(bytes)) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        return errno;
    // A file system that cannot reserve (NFS, some FUSE ones): the block is
    // small, so room for it now is room for it a moment later.
    struct statvfs fs;
    if (::fstatvfs(fd, &fs) != 0)
        return 0;  // nothing to go by: the write itself will tell
    const auto room = std::uint64_t(fs.f_bavail) * std::uint64_t(fs.f_frsize);
    return room >= std::uint64_t(bytes) ? 0 : DiskFullError;
}

SystemError writeAtEnd(FileHandle::Native file, const char *data, std::size_t size, std::size_t &written)
{
    written = 0;
    for (;;) {
        const ssize_t n = ::write(fdOf(file), data, size);  // O_APPEND: at the end
        if (n >= 0) {
            written = std::size_t(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

SystemError flushToDisk(FileHandle::Native file)
{
    if (::fsync(fdOf(file)) == 0)
        return 0;
    // EINVAL: a file system that cannot synchronise.
    return errno == EINVAL ? 0 : errno;
}

SystemError closeFile(FileHandle::Native file)
{
    return ::close(fdOf(file)) == 0 ? 0 : errno;
}

bool cutBack(const FileHandle &file, std::int64_t size)
{
    return ::ftruncate(fdOf(file.native()), off_t(size)) == 0;
}

FileHandle reopenForCutBack(const char *path)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    return FileHandle(fd < 0 ? FileHandle::Closed : fd);
}
