#include "PrivateFolder.h"

#include "WorkingFolder.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// XDG_RUNTIME_DIR when it is the user's own private folder, as it should be.
QByteArray baseFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0)
        return runtime;
    return "/tmp";
}

int copyBank(const QByteArray &from, const QByteArray &to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int error = out < 0 ? errno : 0;
    struct stat st;
    if (!error && (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)))
        error = EISDIR;
    char buffer[65536];
    while (!error) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < n && !error;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno != EINTR)
                error = errno;
            else if (w > 0)
                done += w;
        }
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && !error)
        error = errno;
    return error;
}

LabProblem failure(const QString &russian, const QString &english, int error)
{
    const QString why = QString::fromLocal8Bit(std::strerror(error));
    return {russian.arg(why), english.arg(why)};
}

}  // namespace

PrivateFolder makePrivateFolder(const LabFolder &lab)
{
    PrivateFolder folder;
    QByteArray path = baseFolder() + "/tester-XXXXXX";
    if (!::mkdtemp(path.data())) {  // mode 0700
        folder.problems.append(failure(QStringLiteral("Не удалось создать личную папку для теста (%1)."),
                                       QStringLiteral("Cannot make a private folder for the test (%1)."), errno));
        return folder;
    }
    folder.path = QFile::decodeName(path);
    const QByteArray lab8 = encoded(lab.path);
    if (lab.bankReady) {
        if (const int error = copyBank(lab8 + '/' + QuestionFileName, path + '/' + QuestionFileName)) {
            folder.problems.append(failure(QStringLiteral("Не удалось скопировать файл вопросов для теста (%1)."),
                                           QStringLiteral("Cannot copy the question bank for the test (%1)."), error));
        }
    }
    // A link even to a log that is missing: the program then says so itself when the test ends.
    if (::symlink((lab8 + '/' + ResultsLogName).constData(), (path + '/' + ResultsLogName).constData()) != 0) {
        folder.problems.append(failure(QStringLiteral("Не удалось связать журнал результатов с папкой теста (%1)."),
                                       QStringLiteral("Cannot link the results log into the test's folder (%1)."),
                                       errno));
    }
    return folder;
}

void removeAfterProgram(const QString &path)
{
    const QByteArray folder = encoded(path);
    const QByteArray bank = folder + '/' + QuestionFileName;
    const QByteArray log = folder + '/' + ResultsLogName;
    // The program keeps the pipe's writing end without knowing it; when it
    // ends, the system closes it and the watcher reads the end of the pipe.
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        ::close(ends[1]);
        ::setsid();  // not stopped with the terminal the program may have come from
        if (::chdir("/") != 0) { }
        char byte;
        for (;;) {
            const ssize_t n = ::read(ends[0], &byte, 1);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
        }
        ::unlink(bank.constData());
        ::unlink(log.constData());
        ::rmdir(folder.constData());
        ::_exit(0);
    }
    ::close(ends[0]);
    if (watcher < 0)
        ::close(ends[1]);
}
