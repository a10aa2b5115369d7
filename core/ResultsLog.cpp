#include "ResultsLog.h"

#include "Cp1251.h"
#include "FileSteps.h"
#include "IoError.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

quint8 countRightAnswers(const TaskTable &givenAnswers, const TaskTable &correctPositions)
{
    quint8 score = 0;
    for (int task = 1; task <= QuestionCount; ++task) {
        if (givenAnswers[task] == correctPositions[task])
            ++score;
    }
    return score;
}

quint8 percentRight(quint8 score)
{
    // Divided first, multiplied after; no score lies on a half, so the rounding never ties.
    return quint8(std::lround(double(score) / QuestionCount * 100));
}

QByteArray resultBlock(const TStudentRecord &student, quint8 score, quint8 percent)
{
    const QByteArray crlf("\r\n");
    QByteArray block;
    block += toWindows1251(u"Студент ") + student.StudentName + crlf;
    block += toWindows1251(u"группа ") + student.GroupNumber + crlf;
    block += toWindows1251(u"Номер билета - ") + QByteArray::number(student.TicketNumber) + crlf;
    block += toWindows1251(u"число правильных ответов = ") + QByteArray::number(score) + crlf;
    block += toWindows1251(u"процент правильных ответов = ") + QByteArray::number(percent) + crlf;
    block += QByteArray("******") + crlf;
    return block;
}

QString scoreMessage(quint8 score, quint8 percent)
{
    return QStringLiteral("Число правильных ответов равно = %1; процент = %2").arg(score).arg(percent);
}

const LogFileOps &systemLogFileOps()
{
    static const LogFileOps ops{::write, ::fsync, ::close};
    return ops;
}

namespace {
const LogFileOps *opsForTesting = nullptr;
}

const LogFileOps &finishLogFileOps()
{
    return opsForTesting ? *opsForTesting : systemLogFileOps();
}

void setLogFileOpsForTesting(const LogFileOps *ops)
{
    opsForTesting = ops;
}

namespace {

// Another program may hold the log (a copy of this one that is stuck, a backup
// tool): wait a while in small steps instead of freezing the window. Returns 0
// once locked, EWOULDBLOCK when the wait ran out, or the error of the lock.
int lockWithinBound(int fd)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + 2s;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return errno;
        if (steady_clock::now() >= deadline)
            return EWOULDBLOCK;
        // Short steps: copies of the program finishing together each get
        // their turn soon after the lock comes free.
        std::this_thread::sleep_for(2ms);
    }
}

// A log that another program keeps locked is refused as a file held by another
// program is: code 32, "I/O error 32".
void lockExclusive(int fd)
{
    if (const int err = lockWithinBound(fd))
        throw err == EWOULDBLOCK ? IoError(LogHeldByAnotherProgram) : IoError::fromErrno(err);
}

// After a failed close the descriptor is gone: open the log again and cut our
// block off, but only while the log still ends with it.
void cutBackByPath(const char *path, off_t sizeBefore, qsizetype blockSize)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (lockWithinBound(fd) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && st.st_size == sizeBefore + blockSize) {
        (void)::ftruncate(fd, sizeBefore);
    }
    ::close(fd);
}

} // namespace

void appendToResultsLog(const char *path, QByteArrayView block, const LogFileOps &ops)
{
    FileHandle log = openExistingForWriting(path, O_APPEND);
    lockExclusive(log.fd());

    struct stat st;
    if (::fstat(log.fd(), &st) != 0)
        throwIoErrorFromErrno();
    const bool regular = S_ISREG(st.st_mode);
    const off_t sizeBefore = st.st_size;

    // A device such as /dev/full has no size to cut back to; nothing reached it.
    auto failAndCutBack = [&](int err) {
        if (regular)
            (void)::ftruncate(log.fd(), sizeBefore);
        throw IoError::fromErrno(err);
    };

    qsizetype written = 0;
    while (written < block.size()) {
        const ssize_t n = ops.write(log.fd(), block.data() + written, size_t(block.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failAndCutBack(errno);
        if (n == 0)
            failAndCutBack(ENOSPC);
        written += n;
    }

    if (ops.fsync(log.fd()) != 0 && !(errno == EINVAL && !regular))
        failAndCutBack(errno);

    const int fd = log.release();
    if (ops.close(fd) != 0) {
        const int err = errno;
        if (regular)
            cutBackByPath(path, sizeBefore, block.size());
        throw IoError::fromErrno(err);
    }
}
