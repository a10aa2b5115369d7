// The bank tool's commands: reading and writing the files, checking and
// converting through the bank formats, and what each command reports.

#include "BankCommands.h"

#include "BankImage.h"
#include "BankSource.h"
#include "BankText.h"
#include "BoxFit.h"
#include "CoreText.h"
#include "QuestionFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

void BankCommands::writeErr(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

namespace {

using BankCommands::writeErr;

int fail(const QString &message)
{
    writeErr(QStringLiteral("tester-bank: %1\n").arg(message));
    return 1;
}

// Reads at most `limit` bytes of `path` (all of it when limit < 0).
bool readFile(const QString &path, QByteArray &data, QString &error, qint64 limit = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = BankText::tr("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    data = limit < 0 ? file.readAll() : file.read(limit);
    if (file.error() != QFileDevice::NoError) {
        error = BankText::tr("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Refuses a bank path that is a folder, the source itself, or an existing file
// without --force. Returns 0 when the bank may be written.
int checkBankTarget(const QString &sourcePath, const QString &bankPath, bool force)
{
    const QFileInfo bankInfo(bankPath);
    if (bankInfo.isDir())
        return fail(BankText::tr("%1 is a folder; give the bank's file name").arg(bankPath));
    if (bankInfo.exists()) {
        if (bankInfo.canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath())
            return fail(BankText::tr("%1 is the source itself; write the bank to another file").arg(bankPath));
        if (!force)
            return fail(BankText::tr("%1 already exists; give --force to replace it").arg(bankPath));
    }
    return 0;
}

// QSaveFile writes a temporary file beside the bank and renames it into place
// on commit, so a failure never leaves half a bank.
int writeBank(const QString &bankPath, const QList<QByteArray> &entries)
{
    const QByteArray bank = makeBankFile(entries);
    QSaveFile out(bankPath);
    if (!out.open(QIODevice::WriteOnly)) {
        // The new bank is written beside the old one and then put in its
        // place, so that a failure never leaves half a bank: that needs the
        // folder, not only the file, to be writable.
        const QFileInfo info(bankPath);
        if (info.exists() && info.isWritable() && !QFileInfo(info.absolutePath()).isWritable())
            return fail(BankText::tr("cannot replace %1: its folder %2 is not writable for you, and the new bank "
                                     "is written beside the old one and then put in its place. In a computer lab, "
                                     "ask the administrator to add you to the group tester (sudo adduser NAME "
                                     "tester) and log in again; or write the bank to a file of your own and copy "
                                     "it over the old one: cp NEW.bmp %1")
                            .arg(bankPath, info.absolutePath()));
        return fail(BankText::tr("cannot write %1: %2").arg(bankPath, out.errorString()));
    }
    if (out.write(bank) != bank.size() || !out.commit())
        return fail(BankText::tr("cannot write %1: %2").arg(bankPath, out.errorString()));
    return 0;
}

bool writeOut(const QByteArray &text)
{
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size())
        && std::fflush(stdout) == 0;
}

// Reads a bank the way the program does; `lines` gets its 170 lines.
int readBank(const QString &bankPath, BankReading &bank)
{
    QByteArray file;
    QString error;
    if (!readFile(bankPath, file, error, BankFileSize))
        return fail(error);
    bank = readBankFile(file, bankPath);
    if (!bank.error.isEmpty())
        return fail(bank.error);
    return 0;
}

void noteExtraLines(const QString &bankPath, const BankReading &bank)
{
    if (bank.windowLines > DealtLineCount)
        writeErr(BankText::tr("tester-bank: note: %1 holds %2 lines; the program reads only the first %3\n")
                     .arg(bankPath)
                     .arg(bank.windowLines)
                     .arg(DealtLineCount));
}

// The measurer of what the test window shows; without the window's font, a
// note says that nothing was measured.
std::optional<BoxFit> boxFit()
{
    QString missing;
    std::optional<BoxFit> fit = BoxFit::create(&missing);
    if (!fit) {
        writeErr(BankText::tr("tester-bank: note: cannot measure the questions and answers as "
                              "the test window shows them (%1 is missing)\n")
                     .arg(missing));
    }
    return fit;
}

// A warning for every entry the test window would not show whole; `place`
// names entry i's line.
template<typename Place> void warnFit(const QList<QByteArray> &entries, Place place)
{
    const std::optional<BoxFit> fit = boxFit();
    if (!fit)
        return;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString warning = fit->warning(int(i % LinesPerQuestion), entries[i]);
        if (!warning.isEmpty())
            writeErr(place(int(i)) + BankText::tr("warning: %1").arg(warning) + QLatin1Char('\n'));
    }
}

// The chosen questions as a teacher checks them before writing: the right
// answer marked with '+', the other three with '-'.
QString preview(const ImportResult &result)
{
    QString text;
    for (qsizetype q = 0; q < result.picked.size(); ++q) {
        auto entry = [&](int k) {
            return qStringFromWindows1251(result.entries[q * LinesPerQuestion + k].toStdString());
        };
        text += BankText::tr("%1. (question %2, line %3) %4\n")
                    .arg(q + 1)
                    .arg(result.picked[q])
                    .arg(result.pickedLines[q])
                    .arg(entry(0));
        text += QStringLiteral("   + ") + entry(1) + u'\n';
        for (int k = 2; k < LinesPerQuestion; ++k)
            text += QStringLiteral("   - ") + entry(k) + u'\n';
    }
    return text;
}

}  // namespace

int BankCommands::build(const QString &sourcePath, const QString &bankPath, bool force)
{
    QByteArray source;
    QString error;
    if (!readFile(sourcePath, source, error))
        return fail(error);
    if (const int refused = checkBankTarget(sourcePath, bankPath, force))
        return refused;

    const CheckedSource checked = checkSource(source);
    if (!checked.ok()) {
        for (const SourceProblem &problem : checked.problems)
            writeErr(describeProblem(sourcePath, problem) + QLatin1Char('\n'));
        return fail(BankText::tr("%1: %n problem(s) in %2", nullptr, int(checked.problems.size()))
                        .arg(BankText::tr("%1 not written").arg(bankPath), sourcePath));
    }
    warnFit(checked.entries, [&](int i) { return describeProblem(sourcePath, {i + 1, 0, QString()}); });
    if (const int failed = writeBank(bankPath, checked.entries))
        return failed;

    std::printf("tester-bank: wrote %s: %d questions, %d of %d text window bytes used\n", qUtf8Printable(bankPath),
                QuestionCount, checked.textBytes, TextWindowSize);
    return 0;
}

int BankCommands::import(const QString &sourcePath, const QString &bankPath, bool force, bool dryRun,
                         const ImportOptions &options)
{
    QByteArray source;
    QString error;
    if (!readFile(sourcePath, source, error))
        return fail(error);
    if (!dryRun) {
        if (const int refused = checkBankTarget(sourcePath, bankPath, force))
            return refused;
    }

    ImportOptions measured = options;
    const std::optional<BoxFit> fit = boxFit();
    measured.fit = fit ? &*fit : nullptr;
    const ImportResult result = importQuiz(source, sourcePath, measured);
    if (!result.guessReason.isEmpty()) {
        writeErr(BankText::tr("tester-bank: reading %1 as %2, since %3 (give --format to choose)\n")
                     .arg(sourcePath, formatName(result.format), result.guessReason));
    }
    for (const QString &warning : result.warnings)
        writeErr(warning + QLatin1Char('\n'));
    if (!result.ok()) {
        for (const QString &problem : result.problems)
            writeErr(problem + QLatin1Char('\n'));
        if (!result.summary.isEmpty() && result.questionCount > 0)
            writeErr(QStringLiteral("tester-bank: %1: %2\n").arg(sourcePath, result.summary));
        const QString what = dryRun ? BankText::tr("nothing to preview") : BankText::tr("%1 not written").arg(bankPath);
        return fail(
            BankText::tr("%1: %n problem(s) in %2", nullptr, int(result.problems.size())).arg(what, sourcePath));
    }

    QString report;
    if (dryRun) {
        report += preview(result);
    } else {
        if (const int failed = writeBank(bankPath, result.entries))
            return failed;
        report += BankText::tr(
                      "tester-bank: wrote %1: %2 questions from %3 (%4), %5 of %6 text "
                      "window bytes used\n")
                      .arg(bankPath)
                      .arg(QuestionCount)
                      .arg(sourcePath, formatName(result.format))
                      .arg(result.textBytes)
                      .arg(TextWindowSize);
    }
    const bool allSuitable = result.suitableCount == result.questionCount;
    if (options.pick == ImportOptions::Pick::Random) {
        QStringList numbers;
        for (const int n : result.picked)
            numbers << QString::number(n);
        report += (allSuitable ? BankText::tr("tester-bank: picked at random with seed %1, of the "
                                              "file's %2 questions: %3\n")
                               : BankText::tr("tester-bank: picked at random with seed %1, of the "
                                              "file's %2 suitable questions: %3\n"))
                      .arg(options.seed)
                      .arg(result.suitableCount)
                      .arg(numbers.join(QLatin1String(", ")));
    } else if (result.suitableCount > QuestionCount) {
        report += (allSuitable ? BankText::tr("tester-bank: took the first %1 of the file's %2 questions\n")
                               : BankText::tr("tester-bank: took the first %1 of the file's %2 suitable "
                                              "questions\n"))
                      .arg(QuestionCount)
                      .arg(result.suitableCount);
    }
    report += QStringLiteral("tester-bank: %1: %2\n").arg(sourcePath, result.summary);
    if (dryRun)
        report += BankText::tr("tester-bank: a dry run: no bank written\n");
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}

int BankCommands::print(const QString &bankPath)
{
    BankReading bank;
    if (const int failed = readBank(bankPath, bank))
        return failed;

    QByteArray text;
    for (const QByteArray &line : bank.lines)
        text += qStringFromWindows1251(line.toStdString()).toUtf8() + '\n';
    if (!writeOut(text))
        return fail(BankText::tr("cannot write the text to standard output"));
    noteExtraLines(bankPath, bank);
    warnFit(bank.lines, [&](int i) { return describeProblem(bankPath, {i + 1, 0, QString()}); });
    return 0;
}

int BankCommands::exportBank(const QString &bankPath, QuizFormat format)
{
    BankReading bank;
    if (const int failed = readBank(bankPath, bank))
        return failed;

    QList<QString> entries;
    for (const QByteArray &line : bank.lines)
        entries.append(qStringFromWindows1251(line.toStdString()));
    const QByteArray text = writeQuiz(format, entries);

    // Read the text back as import would, and say where it would not give
    // this bank again: a teacher who exports, edits and imports should know.
    ImportOptions back;
    back.format = format;
    back.strict = true;
    const QString name = BankText::tr("the exported text");
    const ImportResult reread = importQuiz(text, name, back);
    if (!reread.ok()) {
        writeErr(
            BankText::tr("tester-bank: warning: the exported text will not import back "
                         "as it is:\n"));
        for (const QString &problem : reread.problems)
            writeErr(QStringLiteral("  ") + problem + QLatin1Char('\n'));
    } else {
        for (qsizetype i = 0; i < bank.lines.size(); ++i) {
            if (reread.entries[i] == bank.lines[i])
                continue;
            writeErr(BankText::tr("tester-bank: warning: question %1, %2 will import back as "
                                  "\"%3\", not \"%4\"\n")
                         .arg(i / LinesPerQuestion + 1)
                         .arg(entryRoleName(int(i % LinesPerQuestion)),
                              qStringFromWindows1251(reread.entries[i].toStdString()), entries[i]));
        }
    }

    if (!writeOut(text))
        return fail(BankText::tr("cannot write the text to standard output"));
    noteExtraLines(bankPath, bank);
    return 0;
}

std::optional<QuizFormat> BankCommands::parseFormat(const QString &name)
{
    if (name == QLatin1String("aiken"))
        return QuizFormat::Aiken;
    if (name == QLatin1String("gift"))
        return QuizFormat::Gift;
    return std::nullopt;
}

std::optional<SourceEncoding> BankCommands::parseEncoding(QString name)
{
    name = name.toLower();
    if (name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
        return SourceEncoding::Utf8;
    if (name == QLatin1String("windows-1251") || name == QLatin1String("cp1251"))
        return SourceEncoding::Windows1251;
    if (name == QLatin1String("utf-16") || name == QLatin1String("utf16"))
        return SourceEncoding::Utf16;
    return std::nullopt;
}

// A seed: decimal digits only, 0 to 4294967295.
std::optional<quint32> BankCommands::parseSeed(const QString &text)
{
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qulonglong value = text.toULongLong();
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(value);
}
