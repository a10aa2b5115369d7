#pragma once

// The file steps the program uses, on POSIX descriptors. Every step either
// succeeds or throws IoError with the code the user is shown.

#include <QtGlobal>

#include <sys/types.h>

// An open descriptor that is closed when it goes out of scope, so a failing
// step never leaks it. close() is the checked close of a successful action.
class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(FileHandle &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileHandle &operator=(FileHandle &&) = delete;
    FileHandle(const FileHandle &) = delete;
    ~FileHandle();

    int fd() const { return m_fd; }
    int release() { const int fd = m_fd; m_fd = -1; return fd; }
    void close();  // throws IoError

private:
    int m_fd = -1;
};

// Opens an existing file for reading and writing; never creates one. A file
// whose permission bits grant write access to nobody counts as read-only and
// is refused with code 5, for the superuser too.
FileHandle openExistingForWriting(const char *path, int extraFlags = 0);

// Reads from byte `offset` on until `size` bytes are in, the file ends or a
// read fails, and returns the count read: setting the position and reading in
// one step. An offset past the end reads nothing. A failed read leaves its
// errno in `failure`, otherwise 0, so the caller can still use the bytes that
// came before it.
qint64 readUpToAt(const FileHandle &file, off_t offset, char *buffer, qint64 size, int &failure);
