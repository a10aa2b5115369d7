#include "LabLayout.h"

#include "FileSteps.h"
#include "WorkingFolder.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t FolderMode = 02775;
constexpr mode_t BankMode = 0664;
constexpr mode_t LogMode = 0662;

const QString Setup = QStringLiteral("sudo tester-lab --setup");

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString modeText(mode_t mode)
{
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

QString ownerText(uid_t uid, gid_t gid)
{
    const struct passwd *user = ::getpwuid(uid);
    const struct group *group = ::getgrgid(gid);
    return (user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid)) + QLatin1Char(':')
        + (group ? QString::fromLocal8Bit(group->gr_name) : QString::number(gid));
}

// The append-only attribute of an open file: 1 set, 0 not, -1 unknown (errno).
int appendOnlyOf(int fd)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return -1;
    return (flags & FS_APPEND_FL) ? 1 : 0;
}

bool setAppendOnly(int fd, bool on)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    if (bool(flags & FS_APPEND_FL) == on)
        return true;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
}

// An open file that is closed when it goes out of scope.
struct Fd
{
    int fd = -1;
    explicit Fd(int descriptor)
        : fd(descriptor)
    {
    }
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

// Opens a file in the folder without following a link or blocking on a pipe.
// `mode` is the new file's mode when `access` creates one (umask applies;
// settle() sets the exact mode afterwards).
int openInFolder(const QString &path, int access, mode_t mode = 0)
{
    return ::open(encoded(path).constData(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
}

LabProblem notAFile(const QString &path, int error)
{
    if (error == ELOOP) {
        return {QStringLiteral("%1 — символьная ссылка; на её место нужен обычный файл.").arg(path),
                QStringLiteral("%1 is a symbolic link; put a regular file in its place.").arg(path)};
    }
    if (error == 0) {
        return {QStringLiteral("%1 — не обычный файл; на его место нужен обычный файл.").arg(path),
                QStringLiteral("%1 is not a regular file; put a regular file in its place.").arg(path)};
    }
    return {QStringLiteral("%1: %2.").arg(path, reason(error)), QStringLiteral("%1: %2.").arg(path, reason(error))};
}

LabProblem differs(const QString &path, const struct stat &st, const QString &wanted, const QString &russianWhy,
                   const QString &englishWhy)
{
    const QString now = ownerText(st.st_uid, st.st_gid) + QLatin1Char(' ') + modeText(st.st_mode);
    return {
        QStringLiteral("%1: %2, а по схеме класса %3: %4. Исправить: %5.").arg(path, now, wanted, russianWhy, Setup),
        QStringLiteral("%1 is %2; the lab layout is %3: %4. To fix: %5.").arg(path, now, wanted, englishWhy, Setup)};
}

QString groupName(gid_t group)
{
    const struct group *entry = ::getgrgid(group);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(group);
}

LabProblem failed(const QString &what, const QString &path, int error)
{
    return {QStringLiteral("Не удалось %1 %2: %3.").arg(what, path, reason(error)),
            QStringLiteral("Cannot set up %1: %2.").arg(path, reason(error))};
}

LabProblem noAppendOnly(const QString &path, int error)
{
    return {QStringLiteral("Файловая система журнала %1 не хранит признак «только дописывать» (%2): ученик, "
                           "который может дописать журнал, может и переписать его. Подробнее: man tester-lab.")
                .arg(path, reason(error)),
            QStringLiteral("The file system of the log %1 does not keep the append-only attribute (%2): a student "
                           "who can append to the log can also rewrite it. More: man tester-lab.")
                .arg(path, reason(error))};
}

// Sets owner and mode of an open file, taking the append-only attribute off
// for it (the system refuses changes to an append-only file) and putting the
// wanted one on after.
void settle(QList<LabProblem> &problems, const QString &path, int fd, uid_t owner, gid_t group, mode_t mode,
            int appendOnly /* 1 on, 0 off, -1 as it is */)
{
    const int was = appendOnlyOf(fd);
    if (was == 1 && !setAppendOnly(fd, false)) {
        problems.append(failed(QStringLiteral("настроить"), path, errno));
        return;
    }
    if (::fchown(fd, owner, group) != 0 || ::fchmod(fd, mode) != 0)
        problems.append(failed(QStringLiteral("настроить"), path, errno));
    const bool on = appendOnly < 0 ? was == 1 : appendOnly == 1;
    if (on && !setAppendOnly(fd, true))
        problems.append(noAppendOnly(path, errno));
}

bool copyFile(const QString &from, int to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(to, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(to) == 0;
}

}  // namespace

QList<LabProblem> checkLabLayout(const LabLayoutTarget &target)
{
    QList<LabProblem> problems;
    const QString wantedGroup = groupName(target.group);
    struct stat st;
    if (::stat(encoded(target.folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        problems.append(
            {QStringLiteral("Рабочей папки %1 нет. Создать: %2.").arg(target.folder, Setup),
             QStringLiteral("The working folder %1 is missing. To make it: %2.").arg(target.folder, Setup)});
        return problems;
    }
    if (st.st_uid != 0 || st.st_gid != target.group || (st.st_mode & 07777) != FolderMode) {
        problems.append(differs(
            target.folder, st, QStringLiteral("root:%1 2775").arg(wantedGroup),
            (st.st_mode & S_IWOTH)
                ? QStringLiteral("ученики могут удалить или подменить файл вопросов и журнал")
                : QStringLiteral("преподаватели из группы %1 должны класть в неё новый файл вопросов").arg(wantedGroup),
            (st.st_mode & S_IWOTH)
                ? QStringLiteral("students can remove or replace the bank and the log")
                : QStringLiteral("teachers in the group %1 must be able to put a new bank in it").arg(wantedGroup)));
    }

    const QString bank = target.folder + QLatin1Char('/') + QLatin1String(QuestionFileName);
    if (::lstat(encoded(bank).constData(), &st) != 0) {
        problems.append({QStringLiteral("Файла вопросов %1 нет.").arg(bank),
                         QStringLiteral("The question bank %1 is missing.").arg(bank)});
    } else if (!S_ISREG(st.st_mode)) {
        problems.append(notAFile(bank, S_ISLNK(st.st_mode) ? ELOOP : 0));
    } else if ((st.st_mode & S_IWOTH) || !(st.st_mode & S_IROTH)) {
        problems.append(
            differs(bank, st, QStringLiteral("%1 0664").arg(wantedGroup),
                    (st.st_mode & S_IWOTH) ? QStringLiteral("любой ученик может подменить вопросы следующему")
                                           : QStringLiteral("ученики не могут его прочитать"),
                    (st.st_mode & S_IWOTH) ? QStringLiteral("any student can change the bank the next one gets")
                                           : QStringLiteral("students cannot read it")));
    }

    const QString log = target.folder + QLatin1Char('/') + QLatin1String(ResultsLogName);
    if (::lstat(encoded(log).constData(), &st) != 0) {
        problems.append({QStringLiteral("Журнала результатов %1 нет. Создать: %2.").arg(log, Setup),
                         QStringLiteral("The results log %1 is missing. To make it: %2.").arg(log, Setup)});
        return problems;
    }
    if (!S_ISREG(st.st_mode)) {
        problems.append(notAFile(log, S_ISLNK(st.st_mode) ? ELOOP : 0));
        return problems;
    }
    if (st.st_uid != 0 || st.st_gid != target.group || (st.st_mode & 07777) != LogMode) {
        QString russianWhy, englishWhy;
        if (st.st_mode & S_IROTH) {
            russianWhy = QStringLiteral("любой ученик может прочитать результаты всех");
            englishWhy = QStringLiteral("any student can read everyone's results");
        } else if (!(st.st_mode & S_IWOTH)) {
            russianWhy = QStringLiteral("ученики не могут сохранить результат");
            englishWhy = QStringLiteral("students cannot save their results");
        } else {
            russianWhy = QStringLiteral("результаты читают преподаватели из группы %1").arg(wantedGroup);
            englishWhy = QStringLiteral("teachers in the group %1 read the results").arg(wantedGroup);
        }
        problems.append(differs(log, st, QStringLiteral("root:%1 0662").arg(wantedGroup), russianWhy, englishWhy));
    }
    if (target.appendOnly) {
        const Fd fd(openInFolder(log, O_RDONLY));
        const int appendOnly = fd.fd >= 0 ? appendOnlyOf(fd.fd) : -1;
        if (appendOnly == 0) {
            problems.append(
                {QStringLiteral("Журнал %1 не защищён признаком «только дописывать»: ученик может стереть или "
                                "переписать чужие результаты. Исправить: %2.")
                     .arg(log, Setup),
                 QStringLiteral("The log %1 is not append-only: a student can empty or rewrite others' "
                                "results. To fix: %2.")
                     .arg(log, Setup)});
        } else if (appendOnly < 0 && fd.fd >= 0) {
            problems.append(noAppendOnly(log, errno));
        }
    }
    return problems;
}

QList<LabProblem> applyLabLayout(const LabLayoutTarget &target)
{
    QList<LabProblem> problems;
    const QByteArray folder = encoded(target.folder);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        problems.append(failed(QStringLiteral("создать папку"), target.folder, errno));
        return problems;
    }
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        problems.append({QStringLiteral("%1 не папка.").arg(target.folder),
                         QStringLiteral("%1 is not a folder.").arg(target.folder)});
        return problems;
    }
    if (::chown(folder.constData(), 0, target.group) != 0 || ::chmod(folder.constData(), FolderMode) != 0)
        problems.append(failed(QStringLiteral("настроить папку"), target.folder, errno));

    // The bank: a new one from the sample, or the teacher's own, kept.
    const QString bank = target.folder + QLatin1Char('/') + QLatin1String(QuestionFileName);
    {
        Fd fd(openInFolder(bank, O_WRONLY | O_CREAT | O_EXCL, BankMode));
        if (fd.fd >= 0) {
            if (!copyFile(target.sampleBank, fd.fd))
                problems.append(failed(QStringLiteral("скопировать образец в"), bank, errno));
            settle(problems, bank, fd.fd, 0, target.group, BankMode, -1);
        } else if (errno == EEXIST) {
            Fd existing(openInFolder(bank, O_RDONLY));
            if (existing.fd < 0 || ::fstat(existing.fd, &st) != 0 || !S_ISREG(st.st_mode))
                problems.append(notAFile(bank, existing.fd < 0 ? errno : 0));
            else  // a teacher who replaced it keeps it as theirs
                settle(problems, bank, existing.fd, st.st_uid, target.group, BankMode, -1);
        } else {
            problems.append(failed(QStringLiteral("создать"), bank, errno));
        }
    }

    // The log: never replaced, since it holds the results.
    const QString log = target.folder + QLatin1Char('/') + QLatin1String(ResultsLogName);
    Fd fd(openInFolder(log, O_WRONLY | O_CREAT | O_EXCL, LogMode));
    if (fd.fd < 0 && errno == EEXIST)
        fd.fd = openInFolder(log, O_RDONLY);
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problems.append(notAFile(log, fd.fd < 0 ? errno : 0));
        return problems;
    }
    settle(problems, log, fd.fd, 0, target.group, LogMode, target.appendOnly ? 1 : 0);
    return problems;
}

QList<LabProblem> clearLabLog(const QString &folder)
{
    QList<LabProblem> problems;
    const QString log = folder + QLatin1Char('/') + QLatin1String(ResultsLogName);
    const Fd fd(openInFolder(log, O_RDONLY));
    struct stat st;
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problems.append(notAFile(log, fd.fd < 0 ? errno : 0));
        return problems;
    }
    // The program's lock: a test finishing now writes its block first. The
    // lock is the open file's; the descriptor stays this function's to close.
    FileHandle locked(fd.fd);
    const SystemError lockError = waitForLock(locked);
    locked.release();
    if (lockError != 0) {
        problems.append(failed(QStringLiteral("очистить"), log, lockError));
        return problems;
    }
    const bool appendOnly = appendOnlyOf(fd.fd) == 1;
    if (appendOnly && !setAppendOnly(fd.fd, false)) {
        problems.append(failed(QStringLiteral("очистить"), log, errno));
        return problems;
    }
    // Opened anew for writing, through the open file, so no link is followed.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.fd);
    const Fd writer(::open(self.constData(), O_WRONLY | O_CLOEXEC));
    if (writer.fd < 0 || ::ftruncate(writer.fd, 0) != 0)
        problems.append(failed(QStringLiteral("очистить"), log, errno));
    if (appendOnly && !setAppendOnly(fd.fd, true))
        problems.append(noAppendOnly(log, errno));
    return problems;
}

QString describeForConsole(const QList<LabProblem> &problems)
{
    QStringList russian, english;
    for (const LabProblem &problem : problems) {
        russian.append(problem.russian);
        english.append(problem.english);
    }
    return russian.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + english.join(QLatin1Char('\n'));
}
