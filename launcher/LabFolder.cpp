#include "LabFolder.h"

#include "WorkingFolder.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString BankName = QString::fromLatin1(QuestionFileName);
const QString LogName = QString::fromLatin1(ResultsLogName);

LabProblem reasonFor(int error, const QString &russianWriting, const QString &englishWriting)
{
    switch (error) {
    case ENOENT:
        return {QStringLiteral("не найден"), QStringLiteral("is missing")};
    case EACCES:
    case EPERM:
    case EROFS:
        return {russianWriting, englishWriting};
    case EISDIR:
    case ENXIO:
        return {QStringLiteral("не обычный файл"), QStringLiteral("is not a regular file")};
    default: {
        const QString text = QString::fromLocal8Bit(std::strerror(error));
        return {text, text};
    }
    }
}

// Opens the file as given, without changing it; 0 or the reason it fails.
// Anything but a regular file is refused (EISDIR), as the program refuses it.
int openError(const QString &path, int access, bool needsWriteBit)
{
    const int fd = ::open(QFile::encodeName(path).constData(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EISDIR;
    else if (needsWriteBit && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        error = EACCES;  // the program's own rule: nobody may write it, root included
    ::close(fd);
    return error;
}

// Adds the problem with `name` in the lab's folder; true when there is none.
bool checkFile(LabFolder &lab, const QString &name, int access, const QString &russianWhat, const QString &englishWhat,
               const LabProblem &refused)
{
    const QString path = lab.path + QLatin1Char('/') + name;
    const int error = openError(path, access, access != O_RDONLY);
    if (error == 0)
        return true;
    const LabProblem reason = reasonFor(error, refused.russian, refused.english);
    lab.problems.append({QStringLiteral("%1 %2 %3.").arg(russianWhat, path, reason.russian),
                         QStringLiteral("%1 %2 %3.").arg(englishWhat, path, reason.english)});
    return false;
}

bool isSetting(const QString &line, QString &key, QString &value)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    key = line.left(equals).trimmed();
    value = line.mid(equals + 1).trimmed();
    return key == QLatin1String("append-only");
}

}  // namespace

LabConfig readLabConfig(const QString &configPath, const QString &defaultFolder)
{
    LabConfig config;
    QFile file(configPath);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            QString key, value;
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
                continue;
            } else if (isSetting(trimmed, key, value)) {
                if (value == QLatin1String("yes") || value == QLatin1String("no")) {
                    config.appendOnly = value == QLatin1String("yes");
                } else {
                    config.problems.append(
                        {QStringLiteral("В файле настройки %1: «%2» — нужно yes или no; оставлено yes.")
                             .arg(configPath, trimmed),
                         QStringLiteral("The configuration file %1: \"%2\" must be yes or no; keeping yes.")
                             .arg(configPath, trimmed)});
                }
            } else {
                lines.append(trimmed);
            }
        }
        if (lines.isEmpty()) {
            config.problems.append({QStringLiteral("В файле настройки %1 не указана рабочая папка; взята папка %2.")
                                        .arg(configPath, defaultFolder),
                                    QStringLiteral("The configuration file %1 names no working folder; using %2.")
                                        .arg(configPath, defaultFolder)});
        }
    } else {
        config.problems.append({QStringLiteral("Не удалось прочитать файл настройки %1 (%2); взята папка %3.")
                                    .arg(configPath, file.errorString(), defaultFolder),
                                QStringLiteral("Cannot read the configuration file %1 (%2); using %3.")
                                    .arg(configPath, file.errorString(), defaultFolder)});
    }
    config.folder = lines.isEmpty() ? defaultFolder : lines.first();
    if (lines.size() > 1) {
        config.problems.append(
            {QStringLiteral("В файле настройки %1 больше одной папки; взята первая: %2.")
                 .arg(configPath, config.folder),
             QStringLiteral("The configuration file %1 names more than one folder; using the first: %2.")
                 .arg(configPath, config.folder)});
    }
    // The configured path is used as written, without resolving symbolic links.
    while (config.folder.size() > 1 && config.folder.endsWith(QLatin1Char('/')))
        config.folder.chop(1);
    return config;
}

LabFolder inspectLabFolder(const QString &configPath, const QString &defaultFolder)
{
    const LabConfig config = readLabConfig(configPath, defaultFolder);
    LabFolder lab;
    lab.path = config.folder;
    lab.appendOnly = config.appendOnly;
    lab.problems = config.problems;

    if (!lab.path.startsWith(QLatin1Char('/'))) {
        lab.problems.append(
            {QStringLiteral("Рабочая папка «%1» должна быть задана полным путём, от «/».").arg(lab.path),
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
        lab.problems.append(
            {QStringLiteral("%1 не папка.").arg(lab.path), QStringLiteral("%1 is not a folder.").arg(lab.path)});
        return lab;
    }
    if (error != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        lab.problems.append({QStringLiteral("Нет доступа к рабочей папке %1 (%2).").arg(lab.path, reason),
                             QStringLiteral("The working folder %1 cannot be entered (%2).").arg(lab.path, reason)});
        return lab;
    }
    lab.usable = true;
    lab.bankReady = checkFile(lab, BankName, O_RDONLY, QStringLiteral("Файл вопросов"),
                              QStringLiteral("The question bank"),
                              {QStringLiteral("недоступен для чтения"), QStringLiteral("cannot be read")});
    // As the program opens it: for appending only.
    lab.logReady = checkFile(lab, LogName, O_WRONLY | O_APPEND,
                             QStringLiteral("Журнал результатов"), QStringLiteral("The results log"),
                             {QStringLiteral("недоступен для записи"), QStringLiteral("cannot be written")});
    return lab;
}

QString describeProblems(const LabFolder &lab)
{
    QStringList russian, english;
    for (const LabProblem &problem : lab.problems) {
        russian.append(problem.russian);
        english.append(problem.english);
    }
    if (!lab.usable || !lab.bankReady) {
        russian.append(
            QStringLiteral("Программа всё равно будет запущена, но пройти тест не получится, пока это не исправлено. "
                           "Сообщите преподавателю (настройка: man tester-lab)."));
        english.append(
            QStringLiteral("The program starts anyway, but a test cannot be taken until this is fixed. "
                           "Tell the teacher (setup: man tester-lab)."));
    } else if (!lab.logReady) {
        russian.append(
            QStringLiteral("Тест пройти можно, но его результат не сохранится, пока это не исправлено. "
                           "Сообщите преподавателю (настройка: man tester-lab)."));
        english.append(
            QStringLiteral("A test can be taken, but its result cannot be saved until this is fixed. "
                           "Tell the teacher (setup: man tester-lab)."));
    } else {
        russian.append(
            QStringLiteral("Тест можно пройти как обычно. Сообщите преподавателю (настройка: man tester-lab)."));
        english.append(QStringLiteral("A test can be taken as usual. Tell the teacher (setup: man tester-lab)."));
    }
    return russian.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + english.join(QLatin1Char('\n'));
}
