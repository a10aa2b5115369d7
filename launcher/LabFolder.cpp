#include "LabFolder.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char16_t *BankName = u"rainbow.bmp";
const char16_t *LogName = u"temp.txt";

LabProblem reasonFor(int error)
{
    switch (error) {
    case ENOENT:
        return {QStringLiteral("не найден"), QStringLiteral("is missing")};
    case EACCES:
    case EPERM:
    case EROFS:
        return {QStringLiteral("недоступен для записи"), QStringLiteral("cannot be written")};
    case EISDIR:
        return {QStringLiteral("не обычный файл"), QStringLiteral("is not a regular file")};
    default: {
        const QString text = QString::fromLocal8Bit(std::strerror(error));
        return {text, text};
    }
    }
}

// Opens the file for reading and writing as the program does, without
// changing it, and applies the program's own rule that a file nobody may
// write is read-only (root's writes are not refused by the kernel).
int openError(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EISDIR;
    else if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        error = EACCES;
    ::close(fd);
    return error;
}

void checkFile(LabFolder &lab, const QString &name, const QString &russianWhat, const QString &englishWhat)
{
    const QString path = lab.path + QLatin1Char('/') + name;
    if (const int error = openError(path)) {
        const LabProblem reason = reasonFor(error);
        lab.problems.append({QStringLiteral("%1 %2 %3.").arg(russianWhat, path, reason.russian),
                             QStringLiteral("%1 %2 %3.").arg(englishWhat, path, reason.english)});
    }
}

} // namespace

LabFolder inspectLabFolder(const QString &configPath, const QString &defaultFolder)
{
    LabFolder lab;
    QFile config(configPath);
    QStringList lines;
    if (config.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(config.readAll()).split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
                lines.append(trimmed);
        }
        if (lines.isEmpty()) {
            lab.problems.append({QStringLiteral("В файле настройки %1 не указана рабочая папка; взята папка %2.")
                                     .arg(configPath, defaultFolder),
                                 QStringLiteral("The configuration file %1 names no working folder; using %2.")
                                     .arg(configPath, defaultFolder)});
        }
    } else {
        lab.problems.append({QStringLiteral("Не удалось прочитать файл настройки %1 (%2); взята папка %3.")
                                 .arg(configPath, config.errorString(), defaultFolder),
                             QStringLiteral("Cannot read the configuration file %1 (%2); using %3.")
                                 .arg(configPath, config.errorString(), defaultFolder)});
    }
    lab.path = lines.isEmpty() ? defaultFolder : lines.first();
    if (lines.size() > 1) {
        lab.problems.append({QStringLiteral("В файле настройки %1 больше одной строки; взята первая: %2.")
                                 .arg(configPath, lab.path),
                             QStringLiteral("The configuration file %1 has more than one line; using the first: %2.")
                                 .arg(configPath, lab.path)});
    }
    // The configured path is used as written, without resolving symbolic links.
    while (lab.path.size() > 1 && lab.path.endsWith(QLatin1Char('/')))
        lab.path.chop(1);

    if (!lab.path.startsWith(QLatin1Char('/'))) {
        lab.problems.append({QStringLiteral("Рабочая папка «%1» должна быть задана полным путём, от «/».").arg(lab.path),
                             QStringLiteral("The working folder \"%1\" must be an absolute path.").arg(lab.path)});
        return lab;
    }
    struct stat st;
    const QByteArray encoded = QFile::encodeName(lab.path);
    int error = 0;
    if (::stat(encoded.constData(), &st) != 0)
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    else if (::access(encoded.constData(), X_OK) != 0)
        error = errno;
    if (error == ENOENT) {
        lab.problems.append({QStringLiteral("Рабочая папка %1 не найдена.").arg(lab.path),
                             QStringLiteral("The working folder %1 is missing.").arg(lab.path)});
        return lab;
    }
    if (error == ENOTDIR) {
        lab.problems.append({QStringLiteral("%1 не папка.").arg(lab.path),
                             QStringLiteral("%1 is not a folder.").arg(lab.path)});
        return lab;
    }
    if (error != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        lab.problems.append({QStringLiteral("Нет доступа к рабочей папке %1 (%2).").arg(lab.path, reason),
                             QStringLiteral("The working folder %1 cannot be entered (%2).").arg(lab.path, reason)});
        return lab;
    }
    lab.usable = true;
    checkFile(lab, QString::fromUtf16(BankName), QStringLiteral("Файл вопросов"), QStringLiteral("The question bank"));
    checkFile(lab, QString::fromUtf16(LogName), QStringLiteral("Журнал результатов"), QStringLiteral("The results log"));
    return lab;
}

QString describeProblems(const QList<LabProblem> &problems)
{
    QStringList russian, english;
    for (const LabProblem &problem : problems) {
        russian.append(problem.russian);
        english.append(problem.english);
    }
    russian.append(QStringLiteral("Программа всё равно будет запущена; пройти тест не получится, пока это не исправлено. "
                                  "Сообщите преподавателю (настройка: man tester-lab)."));
    english.append(QStringLiteral("The program starts anyway; a test cannot be taken until this is fixed. "
                                  "Tell the teacher (setup: man tester-lab)."));
    return russian.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + english.join(QLatin1Char('\n'));
}
