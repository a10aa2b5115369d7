#pragma once

// The file steps the program uses: the one interface between the program and
// the platform's files. posix/FileSteps.cpp and win32/FileSteps.cpp implement
// it; CMake builds the one for the target. Paths are the system's bytes on
// POSIX and UTF-8 on Windows; the program itself opens bare names.

#include <cstddef>
#include <cstdint>

// A system error number: errno on POSIX, GetLastError() on Windows. 0 is none.
using SystemError = int;

// The platform's number for a full disk, which a write that takes nothing also means.
extern const SystemError DiskFullError;

// An open file that is closed when it goes out of scope, so a failing step
// never leaks it. close() is the checked close of a successful action.
class FileHandle
{
public:
    using Native = std::intptr_t;  // a descriptor, or a HANDLE
    static constexpr Native Closed = -1;

    FileHandle() = default;
    explicit FileHandle(Native native)
        : m_native(native)
    {
    }
    FileHandle(FileHandle &&other) noexcept
        : m_native(other.release())
    {
    }
    FileHandle &operator=(FileHandle &&) = delete;
    FileHandle(const FileHandle &) = delete;
    ~FileHandle();

    Native native() const { return m_native; }
    Native release()
    {
        const Native native = m_native;
        m_native = Closed;
        return native;
    }
    void close();  // throws IoError

private:
    Native m_native = Closed;
};

// Opens an existing file to read it (the bank); never creates one. Other
// programs may read and write it meanwhile. A read-only file, and anything
// that is no regular file on a disk (a folder, a device, a pipe, also behind a
// link), is refused with code 5, for the superuser too. POSIX opens it for
// reading and writing, so a file this user may not write is refused as well;
// Windows asks for reading only, so a bank the folder's rights let students
// only read still loads, and its read-only attribute alone refuses it.
FileHandle openExistingForReading(const char *path);

// Reads from byte `offset` on until `size` bytes are in, the file ends or a
// read fails, and returns the count read: setting the position and reading in
// one step. An offset past the end reads nothing. A failed read leaves its
// error in `failure`, otherwise 0, so the caller can still use the bytes that
// came before it.
std::int64_t readUpToAt(const FileHandle &file, std::int64_t offset, char *buffer, std::int64_t size,
                        SystemError &failure);

// --- The results log ----------------------------------------------------------

// Opens an existing log for appending only: nothing is read, and every write
// goes after the last byte, so a log the system keeps append-only, or that
// a lab's rights let students only append to, can be used. On Windows the
// handle may neither read nor write over the log, and while it is open other
// programs may read the log but not write it: that share mode is the log's
// lock there, and a copy that finds the log held tries again for about 2 s
// before it reports error 32. Never creates a log. A read-only log, and
// anything that is no regular file (a device such as /dev/null would swallow
// the block), is refused with code 5.
FileHandle openExistingForAppend(const char *path);

// One try at the log's lock, which every copy of the program takes before it
// writes: 0 once taken, LockBusy while another program holds it, or the error
// of the lock itself. Closing the file releases it. On Windows the log's
// handle is the lock (its share mode), and this is 0 at once.
inline constexpr SystemError LockBusy = -1;
SystemError tryLock(const FileHandle &file);
// Waits for the same lock as long as it takes: 0 once taken, or the error of
// the lock itself. The lab's tools take it to clear a log, so that a test
// finishing meanwhile writes its whole block first.
SystemError waitForLock(const FileHandle &file);

// The bytes in an open file. Throws IoError.
std::int64_t fileSize(const FileHandle &file);

// Secures room on the disk for `bytes` more after the first `size` bytes,
// without changing the file's size, so that a full disk cannot cut a block
// written there: 0, or the system's error (DiskFullError when there is no
// room). Where the file system cannot reserve, its free space is checked.
SystemError reserveSpace(const FileHandle &file, std::int64_t size, std::int64_t bytes);

// Writes at the end of the file: some of `size` bytes, their count in `written`.
SystemError writeAtEnd(FileHandle::Native file, const char *data, std::size_t size, std::size_t &written);
// Puts what was written onto the disk. A device that cannot flush is no failure.
SystemError flushToDisk(FileHandle::Native file);
// Releases the lock and closes.
SystemError closeFile(FileHandle::Native file);

// Cuts the file back to `size` bytes. False when the system refuses (an
// append-only log; on Windows the log's own handle, which may only append)
// and the bytes after `size` stay.
bool cutBack(const FileHandle &file, std::int64_t size);
// Opens the log again to cut it back after a failed close; an empty handle
// (Closed) when it cannot be opened. Never throws.
FileHandle reopenForCutBack(const char *path);
