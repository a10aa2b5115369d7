// banktool: the question author's tool. It builds the program's question bank
// "rainbow.bmp" from a plain UTF-8 text file and prints a bank back as text.

#include "BankImage.h"
#include "BankSource.h"
#include "Cp1251.h"
#include "QuestionFile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char Usage[] =
    "Usage: banktool build SOURCE.txt BANK.bmp [--force]\n"
    "       banktool print BANK.bmp\n"
    "       banktool --help\n"
    "\n"
    "Builds the Tester question bank (the file rainbow.bmp) from a text file, and\n"
    "prints a bank back as that text.\n"
    "\n"
    "  build   Reads SOURCE.txt and writes the bank BANK.bmp.\n"
    "  print   Writes the 170 lines of BANK.bmp to standard output, in the form\n"
    "          that build reads.\n"
    "\n"
    "SOURCE.txt is UTF-8 text of exactly 170 lines, 34 questions of 5 lines each:\n"
    "the question, the right answer, then the three other answers. Line ends may be\n"
    "LF or CR LF. Every character must have a Windows-1251 byte (Russian and Latin\n"
    "letters, digits, common punctuation), no entry may be empty, and the text,\n"
    "with CR LF after each line, must fit the bank's 8600-byte text window.\n"
    "A source that breaks a rule is refused with every problem named by line and\n"
    "column, and no bank is written.\n"
    "\n"
    "Options:\n"
    "  -f, --force   build: replace BANK.bmp if it already exists\n"
    "  -h, --help    show this help\n"
    "\n"
    "Exit status: 0 on success, 1 if a file is refused or cannot be read or\n"
    "written, 2 if the command line is wrong.\n";

void writeErr(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

int fail(const QString &message)
{
    writeErr(QStringLiteral("banktool: %1\n").arg(message));
    return 1;
}

int usageError(const QString &message)
{
    writeErr(QStringLiteral("banktool: %1\nTry 'banktool --help'.\n").arg(message));
    return 2;
}

// Reads at most `limit` bytes of `path` (all of it when limit < 0).
bool readFile(const QString &path, QByteArray &data, QString &error, qint64 limit = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    data = limit < 0 ? file.readAll() : file.read(limit);
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

int build(const QString &sourcePath, const QString &bankPath, bool force)
{
    QByteArray source;
    QString error;
    if (!readFile(sourcePath, source, error))
        return fail(error);

    const QFileInfo bankInfo(bankPath);
    if (bankInfo.isDir())
        return fail(QStringLiteral("%1 is a folder; give the bank's file name").arg(bankPath));
    if (bankInfo.exists()) {
        if (bankInfo.canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath())
            return fail(QStringLiteral("%1 is the source itself; write the bank to another file")
                            .arg(bankPath));
        if (!force)
            return fail(QStringLiteral("%1 already exists; give --force to replace it").arg(bankPath));
    }

    const CheckedSource checked = checkSource(source);
    if (!checked.ok()) {
        for (const SourceProblem &problem : checked.problems)
            writeErr(describeProblem(sourcePath, problem) + QLatin1Char('\n'));
        const qsizetype n = checked.problems.size();
        return fail(QStringLiteral("%1 not written: %2 in %3")
                        .arg(bankPath,
                             n == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(n),
                             sourcePath));
    }

    // QSaveFile writes a temporary file beside the bank and renames it into
    // place on commit, so a failure never leaves half a bank.
    const QByteArray bank = makeBankFile(checked.entries);
    QSaveFile out(bankPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(bankPath, out.errorString()));
    if (out.write(bank) != bank.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(bankPath, out.errorString()));

    std::printf("banktool: wrote %s: %d questions, %d of %d text window bytes used\n",
                qUtf8Printable(bankPath), QuestionCount, checked.textBytes, TextWindowSize);
    return 0;
}

int print(const QString &bankPath)
{
    QByteArray file;
    QString error;
    if (!readFile(bankPath, file, error, BankFileSize))
        return fail(error);
    const BankReading bank = readBankFile(file, bankPath);
    if (!bank.error.isEmpty())
        return fail(bank.error);

    QByteArray text;
    for (const QByteArray &line : bank.lines)
        text += fromWindows1251(line).toUtf8() + '\n';
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (std::fwrite(text.constData(), 1, size_t(text.size()), stdout) != size_t(text.size())
        || std::fflush(stdout) != 0)
        return fail(QStringLiteral("cannot write the text to standard output"));
    if (bank.windowLines > DealtLineCount)
        writeErr(QStringLiteral("banktool: note: %1 holds %2 lines; the program reads only the first %3\n")
                     .arg(bankPath)
                     .arg(bank.windowLines)
                     .arg(DealtLineCount));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption force({QStringLiteral("f"), QStringLiteral("force")},
                                   QStringLiteral("Replace an existing bank."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show the usage."));
    parser.addOption(force);
    parser.addOption(help);
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(Usage, stdout);
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString &command = args.first();
    if (command == QLatin1String("build")) {
        if (args.size() != 3)
            return usageError(QStringLiteral("build needs a source file and a bank file"));
        return build(args[1], args[2], parser.isSet(force));
    }
    if (command == QLatin1String("print")) {
        if (args.size() != 2)
            return usageError(QStringLiteral("print needs one bank file"));
        if (parser.isSet(force))
            return usageError(QStringLiteral("--force goes with build only"));
        return print(args[1]);
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(command));
}
