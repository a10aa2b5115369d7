#include "FileSteps.h"

#include "IoError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileHandle::close()
{
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throwIoErrorFromErrno();
}

FileHandle openExistingForWriting(const char *path, int extraFlags)
{
    const int fd = ::open(path, O_RDWR | O_CLOEXEC | extraFlags);
    if (fd < 0)
        throwIoErrorFromErrno();
    FileHandle file(fd);

    struct stat st;
    if (::fstat(fd, &st) != 0)
        throwIoErrorFromErrno();
    // The kernel lets root write anything; a file nobody may write is read-only to us.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw IoError(IoCodes::AccessDenied);
    return file;
}

qint64 readUpToAt(const FileHandle &file, off_t offset, char *buffer, qint64 size, int &failure)
{
    failure = 0;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(file.fd(), buffer + done, size_t(size - done), offset + done);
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
