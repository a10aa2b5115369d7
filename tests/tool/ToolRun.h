#pragma once

// Running a command-line tool as a process, and the small file helpers its
// tests share.

#include "CoreText.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>

struct ToolRun
{
    int code = -1;  // -1: crashed, hung or reported by a sanitizer
    QByteArray out;
    QByteArray err;
};

// Runs `tool` with `args`; with `stdoutFile`, its standard output goes there;
// with `env`, in that environment.
inline ToolRun runProcess(const QString &tool, const QStringList &args, const QString &stdoutFile = QString(),
                          const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(tool, args);
    ToolRun run;
    const bool finished = process.waitForFinished(60000);
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (finished && process.exitStatus() == QProcess::NormalExit && !run.err.contains("Sanitizer")
        && !run.err.contains("runtime error:"))
        run.code = process.exitCode();
    return run;
}

// A well-formed bank source of 34 questions, five lines each.
inline QStringList wellFormedSourceLines()
{
    QStringList lines;
    for (int q = 1; q <= 34; ++q) {
        lines << QStringLiteral("Вопрос %1: какой ответ верный?").arg(q) << QStringLiteral("Верный ответ %1").arg(q)
              << QStringLiteral("Неверный ответ %1.1").arg(q) << QStringLiteral("Неверный ответ %1.2").arg(q)
              << QStringLiteral("Неверный ответ %1.3").arg(q);
    }
    return lines;
}

// The tool tests hold the program's Windows-1251 bytes as QByteArray.
inline QByteArray windows1251(const QString &text)
{
    return QByteArray::fromStdString(toWindows1251(text));
}
inline QString fromWindows1251Bytes(const QByteArray &bytes)
{
    return qStringFromWindows1251(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
