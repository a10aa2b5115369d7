// The file steps on Win32 handles.

#include "FileSteps.h"

#include "IoError.h"

#include <chrono>
#include <string>
#include <thread>

#include <windows.h>

const SystemError DiskFullError = ERROR_DISK_FULL;

// The system's numbers are the table's own: only the disk-full ones differ.
int tableCodeForSystemError(int err)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
        return IoCodes::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
        return IoCodes::InvalidFilename;
    case ERROR_TOO_MANY_OPEN_FILES:
        return IoCodes::TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
        return IoCodes::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return IoCodes::DiskFull;
    default:
        return 0;
    }
}

namespace {

HANDLE handleOf(FileHandle::Native native)
{
    return reinterpret_cast<HANDLE>(native);
}

SystemError lastError()
{
    return SystemError(GetLastError());
}

[[noreturn]] void throwLastError()
{
    throw IoError::fromSystemError(lastError());
}

// The program's paths are UTF-8; the system wants UTF-16.
std::wstring widePath(const char *path)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 1), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), length);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

// Others may read a file the program has open; the log's writers share it
// with readers only (openExistingForAppend).
constexpr DWORD ShareWithAll = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD ShareWithReaders = FILE_SHARE_READ;

HANDLE openExisting(const char *path, DWORD access, DWORD share = ShareWithAll)
{
    return CreateFileW(widePath(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// An open file that is a file on a disk and not read-only.
FileHandle checkedDiskFile(HANDLE handle)
{
    FileHandle file(reinterpret_cast<FileHandle::Native>(handle));
    // Only a file on a disk keeps what is written to it: NUL or a pipe would
    // take a result and lose it.
    SetLastError(NO_ERROR);
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        if (GetLastError() != NO_ERROR)
            throwLastError();
        throw IoError(IoCodes::AccessDenied);
    }
    // Windows refuses a read-only file at the open; where the open is let
    // through all the same (an administrator under Wine, a server that does
    // not enforce the attribute), the attribute still says read-only.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        throwLastError();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        throw IoError(IoCodes::AccessDenied);
    return file;
}

FileHandle openExistingOrThrow(const char *path, DWORD access)
{
    // A read-only file or a folder fails here with ERROR_ACCESS_DENIED.
    const HANDLE handle = openExisting(path, access);
    if (handle == INVALID_HANDLE_VALUE)
        throwLastError();
    return checkedDiskFile(handle);
}

OVERLAPPED at(std::int64_t offset)
{
    OVERLAPPED overlapped{};
    overlapped.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
    overlapped.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    return overlapped;
}

}  // namespace

FileHandle::~FileHandle()
{
    if (m_native != Closed)
        closeFile(m_native);
}

void FileHandle::close()
{
    if (!CloseHandle(handleOf(release())))
        throwLastError();
}

FileHandle openExistingForReading(const char *path)
{
    // Reading only: a lab's folder may let students read the bank and no more.
    return openExistingOrThrow(path, GENERIC_READ);
}

FileHandle openExistingForAppend(const char *path)
{
    // Appending only: nothing that may read the log or write over its bytes,
    // so that a lab's rights can let students add their results and read
    // nobody's. The attributes, to tell a read-only log.
    const DWORD access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    // While the log is open, others may read it but not write it: that is
    // what keeps two finishing copies from writing at once (Windows locks
    // bytes only through a handle that may read or write them). A copy that
    // finds the log held tries again for a while, in short steps, so that
    // copies finishing together each get their turn, and then reports it
    // held by another program: 32, ERROR_SHARING_VIOLATION.
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + 2s;
    for (;;) {
        const HANDLE handle = openExisting(path, access, ShareWithReaders);
        if (handle != INVALID_HANDLE_VALUE)
            return checkedDiskFile(handle);
        if (GetLastError() != ERROR_SHARING_VIOLATION || steady_clock::now() >= deadline)
            throwLastError();
        std::this_thread::sleep_for(2ms);
    }
}

std::int64_t readUpToAt(const FileHandle &file, std::int64_t offset, char *buffer, std::int64_t size,
                        SystemError &failure)
{
    failure = 0;
    std::int64_t done = 0;
    while (done < size) {
        OVERLAPPED where = at(offset + done);
        const std::int64_t chunk = size - done;
        DWORD got = 0;
        if (!ReadFile(handleOf(file.native()), buffer + done, DWORD(chunk > 0x10000000 ? 0x10000000 : chunk), &got,
                      &where)) {
            const SystemError err = lastError();
            if (err != ERROR_HANDLE_EOF)  // a read at the end: the file has no more
                failure = err;
            break;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// The log's writers hold it by their share mode (openExistingForAppend,
// reopenForCutBack): a handle of theirs is the lock itself.
SystemError tryLock(const FileHandle &)
{
    return 0;
}

SystemError waitForLock(const FileHandle &)
{
    return 0;
}

std::int64_t fileSize(const FileHandle &file)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handleOf(file.native()), &size))
        throwLastError();
    return std::int64_t(size.QuadPart);
}

namespace {

// The bytes this user may still write on the file's volume; -1 when that
// cannot be told.
std::int64_t roomOnVolume(HANDLE handle)
{
    std::wstring path(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= path.size())
        return -1;
    path.resize(length);
    std::wstring root(path.size() + 1, L'\0');
    ULARGE_INTEGER available;
    if (!GetVolumePathNameW(path.c_str(), root.data(), DWORD(root.size()))
        || !GetDiskFreeSpaceExW(root.c_str(), &available, nullptr, nullptr))
        return -1;
    return std::int64_t(available.QuadPart);
}

}  // namespace

SystemError reserveSpace(const FileHandle &file, std::int64_t size, std::int64_t bytes)
{
    // Allocating beyond the end leaves the end where it is.
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = size + bytes;
    if (SetFileInformationByHandle(handleOf(file.native()), FileAllocationInfo, &allocation, sizeof allocation))
        return 0;
    const SystemError err = lastError();
    if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL)
        return err;
    // A handle that may only append (allocating needs the right to write) or
    // a file system that cannot reserve: the block is small, so room for it
    // now is room for it a moment later. Nothing to go by: the write itself
    // will tell.
    const std::int64_t room = roomOnVolume(handleOf(file.native()));
    return room >= 0 && room < bytes ? DiskFullError : 0;
}

SystemError writeAtEnd(FileHandle::Native file, const char *data, std::size_t size, std::size_t &written)
{
    // Both halves of the offset all ones: the write goes after the file's last byte.
    OVERLAPPED end{};
    end.Offset = 0xFFFFFFFF;
    end.OffsetHigh = 0xFFFFFFFF;
    DWORD done = 0;
    const DWORD chunk = DWORD(size > 0x10000000 ? 0x10000000 : size);
    if (!WriteFile(handleOf(file), data, chunk, &done, &end)) {
        written = 0;
        return lastError();
    }
    written = done;
    return 0;
}

SystemError flushToDisk(FileHandle::Native file)
{
    if (FlushFileBuffers(handleOf(file)))
        return 0;
    const SystemError err = lastError();
    // A console or a pipe has nothing to flush.
    return err == ERROR_INVALID_HANDLE || err == ERROR_INVALID_FUNCTION ? 0 : err;
}

SystemError closeFile(FileHandle::Native file)
{
    return CloseHandle(handleOf(file)) ? 0 : lastError();
}

namespace {

bool setEnd(HANDLE handle, std::int64_t size)
{
    LARGE_INTEGER to;
    to.QuadPart = size;
    return SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

}  // namespace

bool cutBack(const FileHandle &file, std::int64_t size)
{
    // The log's own handle may only append, and while it is open no other
    // may write: what it wrote stays (the caller ends its line). A handle
    // that may write (reopenForCutBack's) cuts.
    return setEnd(handleOf(file.native()), size);
}

FileHandle reopenForCutBack(const char *path)
{
    // Held as the writers hold it, for readers only.
    const HANDLE handle = openExisting(path, GENERIC_WRITE, ShareWithReaders);
    return FileHandle(handle == INVALID_HANDLE_VALUE ? FileHandle::Closed
                                                     : reinterpret_cast<FileHandle::Native>(handle));
}
