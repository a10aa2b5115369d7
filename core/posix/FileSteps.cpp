// The file steps on POSIX descriptors.

#include "FileSteps.h"

#include "IoError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const SystemError DiskFullError = ENOSPC;

int tableCodeForSystemError(int err)
{
    switch (err) {
    case ENOENT: return IoCodes::FileNotFound;
    case ENAMETOOLONG: return IoCodes::InvalidFilename;
    case EMFILE:
    case ENFILE: return IoCodes::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return IoCodes::AccessDenied;  // a folder in place of a file is refused like a locked file
    case ENOSPC:
    case EDQUOT: return IoCodes::DiskFull;
    default: return 0;
    }
}

namespace {

int fdOf(FileHandle::Native native) { return int(native); }

[[noreturn]] void throwFromErrno()
{
    throw IoError::fromSystemError(errno);
}

FileHandle openExisting(const char *path, int flags)
{
    const int fd = ::open(path, O_RDWR | O_CLOEXEC | flags);
    if (fd < 0)
        throwFromErrno();
    FileHandle file(fd);

    struct stat st;
    if (::fstat(fd, &st) != 0)
        throwFromErrno();
    // The kernel lets root write anything; a file nobody may write is read-only to us.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw IoError(IoCodes::AccessDenied);
    return file;
}

} // namespace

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

FileHandle openExistingForReadWrite(const char *path)
{
    return openExisting(path, 0);
}

FileHandle openExistingForAppend(const char *path)
{
    return openExisting(path, O_APPEND);
}

std::int64_t readUpToAt(const FileHandle &file, std::int64_t offset, char *buffer,
                        std::int64_t size, SystemError &failure)
{
    failure = 0;
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fdOf(file.native()), buffer + done, size_t(size - done),
                                  off_t(offset + done));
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

FileExtent fileExtent(const FileHandle &file)
{
    struct stat st;
    if (::fstat(fdOf(file.native()), &st) != 0)
        throwFromErrno();
    const bool regular = S_ISREG(st.st_mode);
    return {regular, regular ? std::int64_t(st.st_size) : 0};
}

SystemError writeAtEnd(FileHandle::Native file, const char *data, std::size_t size,
                       std::size_t &written)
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
    // EINVAL: a device such as /dev/full that cannot be synchronised.
    return errno == EINVAL ? 0 : errno;
}

SystemError closeFile(FileHandle::Native file)
{
    return ::close(fdOf(file)) == 0 ? 0 : errno;
}

void cutBack(const FileHandle &file, std::int64_t size)
{
    (void)::ftruncate(fdOf(file.native()), off_t(size));
}

FileHandle reopenForCutBack(const char *path)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    return FileHandle(fd < 0 ? FileHandle::Closed : fd);
}
