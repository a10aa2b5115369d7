#include "ResultsLog.h"

#include "Cp1251.h"
#include "IoError.h"

#include <chrono>
#include <thread>

const LogFileOps &systemLogFileOps()
{
    static const LogFileOps ops{writeAtEnd, flushToDisk, closeFile};
    return ops;
}

SystemError lockWithinBound(const FileHandle &file)
{
    using namespace std::chrono;
    // Another program may hold the log (a copy of this one that is stuck, a
    // backup tool): wait a while instead of freezing the window.
    const auto deadline = steady_clock::now() + 2s;
    for (;;) {
        const SystemError err = tryLock(file);
        if (err != LockBusy)
            return err;
        if (steady_clock::now() >= deadline)
            return LockTimedOut;
        // Short steps: copies of the program finishing together each get
        // their turn soon after the lock comes free.
        std::this_thread::sleep_for(2ms);
    }
}

namespace {

// After a failed close the handle is gone: open the log again and cut our
// block off, but only while the log still ends with it. True when the log is
// as it was before the block.
bool cutBackByPath(const char *path, std::int64_t sizeBefore, std::int64_t blockSize)
{
    const FileHandle log = reopenForCutBack(path);
    if (log.native() == FileHandle::Closed || lockWithinBound(log) != 0)
        return false;
    try {
        const std::int64_t now = fileSize(log);
        if (now == sizeBefore)
            return true;
        return now == sizeBefore + blockSize && cutBack(log, sizeBefore);
    } catch (const IoError &) {
        return false;  // the close's own error is the one to report
    }
}

// A block that could not be taken back: the error says so, so that the
// teacher looks at the log's end.
[[noreturn]] void throwWithBlockLeft(SystemError err)
{
    throw IoError::fromSystemError(err).withNote(
        toWindows1251(u"Журнал результатов может содержать неполную запись этого теста."));
}

}  // namespace

void appendToResultsLog(const char *path, std::string_view block, const LogFileOps &ops)
{
    FileHandle log = openExistingForAppend(path);
    // A log that another program keeps locked is refused as a file held by
    // another program is: code 32, "I/O error 32".
    if (const SystemError err = lockWithinBound(log))
        throw err == LockTimedOut ? IoError(LogHeldByAnotherProgram) : IoError::fromSystemError(err);

    const std::int64_t sizeBefore = fileSize(log);
    // Room for the whole block first: a disk that fills up then refuses it
    // before a byte is written, which matters most where the log is
    // append-only and nothing written can be taken back.
    if (const SystemError err = reserveSpace(log, sizeBefore, std::int64_t(block.size())))
        throw IoError::fromSystemError(err);

    std::size_t done = 0;
    auto failAndCutBack = [&](SystemError err) {
        if (done == 0 || cutBack(log, sizeBefore))
            throw IoError::fromSystemError(err);
        // The system keeps what was written (an append-only log): end the
        // piece's line, so the next block starts on a line of its own.
        // The room reserved for the block has space for it.
        if (block[done - 1] != '\n') {
            const bool afterCr = block[done - 1] == '\r';
            std::size_t ignored = 0;
            ops.write(log.native(), afterCr ? "\n" : "\r\n", afterCr ? 1 : 2, ignored);
        }
        throwWithBlockLeft(err);
    };

    while (done < block.size()) {
        std::size_t written = 0;
        if (const SystemError err = ops.write(log.native(), block.data() + done, block.size() - done, written))
            failAndCutBack(err);
        if (written == 0)
            failAndCutBack(DiskFullError);
        done += written;
    }

    if (const SystemError err = ops.flush(log.native()))
        failAndCutBack(err);

    if (const SystemError err = ops.close(log.release())) {
        if (!cutBackByPath(path, sizeBefore, std::int64_t(block.size())))
            throwWithBlockLeft(err);
        throw IoError::fromSystemError(err);
    }
}
