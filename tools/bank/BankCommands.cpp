// The bank tool's commands: reading and writing the files, checking and
// converting through the bank formats, and what each command reports.

#include "BankCommands.h"

#include "BankFiles.h"
#include "BankImage.h"
#include "BankSource.h"
#include "BankText.h"
#include "BoxFit.h"
#include "Cp1251.h"
#include "QuestionFile.h"
#include "ToolFiles.h"
#include "ToolOutput.h"
#include "Utf.h"

#include <cstdio>

void BankCommands::writeErr(std::string_view text)
{
    // A message ends at a NUL character that a teacher's file brought into it,
    // as it always has.
    writeText(stderr, text.substr(0, text.find('\0')));
}

namespace {

using BankCommands::writeErr;

int fail(const std::string &message)
{
    writeErr("tester-bank: " + message + "\n");
    return 1;
}

// Refuses a bank path that is a folder, the source itself, or an existing file
// without --force. Returns 0 when the bank may be written.
int checkBankTarget(const std::string &sourcePath, const std::string &bankPath, bool force)
{
    if (ToolFiles::isDirectory(bankPath))
        return fail(BankText::tr("%1 is a folder; give the bank's file name").arg(bankPath));
    if (ToolFiles::exists(bankPath)) {
        if (ToolFiles::canonical(bankPath) == ToolFiles::canonical(sourcePath))
            return fail(BankText::tr("%1 is the source itself; write the bank to another file").arg(bankPath));
        if (!force)
            return fail(BankText::tr("%1 already exists; give --force to replace it").arg(bankPath));
    }
    return 0;
}

// The bank is written to a temporary file beside it and renamed into place,
// so a failure never leaves half a bank.
int writeBank(const std::string &bankPath, const std::vector<std::string> &entries)
{
    std::string error;
    const BankFiles::Replaced result = BankFiles::replace(bankPath, makeBankFile(entries), error);
    if (result != BankFiles::Replaced::Done)
        return fail(BankFiles::replaceFailure(bankPath, result, error));
    return 0;
}

bool writeOut(std::string_view text)
{
    return writeText(stdout, text);
}

// Reads a bank the way the program does; `lines` gets its 170 lines.
int readBank(const std::string &bankPath, BankReading &bank)
{
    std::string file;
    std::string error;
    if (!BankFiles::read(bankPath, file, error, BankFileSize))
        return fail(error);
    bank = readBankFile(file, bankPath);
    if (!bank.error.empty())
        return fail(bank.error);
    return 0;
}

void noteExtraLines(const std::string &bankPath, const BankReading &bank)
{
    if (bank.windowLines > DealtLineCount)
        writeErr(BankText::tr("tester-bank: note: %1 holds %2 lines; the program reads only the first %3\n")
                     .arg(bankPath)
                     .arg(bank.windowLines)
                     .arg(DealtLineCount));
}

// The measurer of what the test window shows; without the window's font, a
// note says that nothing was measured.
std::unique_ptr<TextMeasure> measure()
{
    std::string missing;
    std::unique_ptr<TextMeasure> measure = windowTextMeasure(&missing);
    if (!measure) {
        writeErr(BankText::tr("tester-bank: note: cannot measure the questions and answers as "
                              "the test window shows them (%1 is missing)\n")
                     .arg(missing));
    }
    return measure;
}

// A warning for every entry the test window would not show whole; `place`
// names entry i's line.
template<typename Place> void warnFit(const std::vector<std::string> &entries, Place place)
{
    const std::unique_ptr<TextMeasure> measured = measure();
    if (!measured)
        return;
    const BoxFit fit(*measured);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string warning = fit.warning(int(i % LinesPerQuestion), entries[i]);
        if (!warning.empty())
            writeErr(place(int(i)) + BankText::tr("warning: %1").arg(warning) + "\n");
    }
}

// The chosen questions as a teacher checks them before writing: the right
// answer marked with '+', the other three with '-'.
std::string preview(const ImportResult &result)
{
    std::string text;
    for (std::size_t q = 0; q < result.picked.size(); ++q) {
        auto entry = [&](int k) { return utf8FromWindows1251(result.entries[q * LinesPerQuestion + k]); };
        text += BankText::tr("%1. (question %2, %3) %4\n")
                    .arg(q + 1)
                    .arg(result.picked[q])
                    .arg(result.pickedPlaces[q], entry(0));
        text += "   + " + entry(1) + '\n';
        for (int k = 2; k < LinesPerQuestion; ++k)
            text += "   - " + entry(k) + '\n';
    }
    return text;
}

}  // namespace

int BankCommands::build(const std::string &sourcePath, const std::string &bankPath, bool force)
{
    std::string source;
    std::string error;
    if (!BankFiles::read(sourcePath, source, error))
        return fail(error);
    if (const int refused = checkBankTarget(sourcePath, bankPath, force))
        return refused;

    const CheckedSource checked = checkSource(source);
    if (!checked.ok()) {
        for (const SourceProblem &problem : checked.problems)
            writeErr(describeProblem(sourcePath, problem) + '\n');
        return fail(BankText::tr("%1: %n problem(s) in %2", nullptr, int(checked.problems.size()))
                        .arg(BankText::tr("%1 not written").arg(bankPath), sourcePath));
    }
    warnFit(checked.entries, [&](int i) { return describeProblem(sourcePath, {i + 1, 0, std::string()}); });
    if (const int failed = writeBank(bankPath, checked.entries))
        return failed;

    writeOut("tester-bank: wrote " + bankPath + ": " + std::to_string(QuestionCount) + " questions, "
             + std::to_string(checked.textBytes) + " of " + std::to_string(TextWindowSize)
             + " text window bytes used\n");
    return 0;
}

int BankCommands::import(const std::string &sourcePath, const std::string &bankPath, bool force, bool dryRun,
                         const ImportOptions &options)
{
    std::string error;
    const std::optional<ImportSource> source = ImportSource::open(sourcePath, error);
    if (!source)
        return fail(error);
    if (!dryRun) {
        if (const int refused = checkBankTarget(sourcePath, bankPath, force))
            return refused;
    }

    ImportOptions measured = options;
    const std::unique_ptr<TextMeasure> measurer = measure();
    const std::optional<BoxFit> fit = measurer ? std::optional<BoxFit>(*measurer) : std::nullopt;
    measured.fit = fit ? &*fit : nullptr;
    const ImportResult result = importQuiz(*source, sourcePath, measured);
    if (!result.guessReason.empty()) {
        writeErr(BankText::tr("tester-bank: reading %1 as %2, since %3 (give --format to choose)\n")
                     .arg(sourcePath, formatName(result.format), result.guessReason));
    }
    if (!result.understanding.empty())
        writeErr(BankText::tr("tester-bank: %1: %2\n").arg(sourcePath, result.understanding));
    for (const std::string &warning : result.warnings)
        writeErr(warning + '\n');
    if (!result.ok()) {
        for (const std::string &problem : result.problems)
            writeErr(problem + '\n');
        if (!result.summary.empty() && result.questionCount > 0)
            writeErr("tester-bank: " + sourcePath + ": " + result.summary + "\n");
        const std::string what =
            dryRun ? BankText::tr("nothing to preview") : BankText::tr("%1 not written").arg(bankPath);
        return fail(
            BankText::tr("%1: %n problem(s) in %2", nullptr, int(result.problems.size())).arg(what, sourcePath));
    }

    std::string report;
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
        std::string numbers;
        for (const int n : result.picked)
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
        report += (allSuitable ? BankText::tr("tester-bank: picked at random with seed %1, of the "
                                              "file's %2 questions: %3\n")
                               : BankText::tr("tester-bank: picked at random with seed %1, of the "
                                              "file's %2 suitable questions: %3\n"))
                      .arg(options.seed)
                      .arg(result.suitableCount)
                      .arg(numbers);
    } else if (result.suitableCount > QuestionCount) {
        report += (allSuitable ? BankText::tr("tester-bank: took the first %1 of the file's %2 questions\n")
                               : BankText::tr("tester-bank: took the first %1 of the file's %2 suitable "
                                              "questions\n"))
                      .arg(QuestionCount)
                      .arg(result.suitableCount);
    }
    report += "tester-bank: " + sourcePath + ": " + result.summary + "\n";
    if (dryRun)
        report += BankText::tr("tester-bank: a dry run: no bank written\n");
    writeOut(report);
    return 0;
}

int BankCommands::print(const std::string &bankPath)
{
    BankReading bank;
    if (const int failed = readBank(bankPath, bank))
        return failed;

    std::string text;
    for (const std::string &line : bank.lines)
        text += utf8FromWindows1251(line) + '\n';
    if (!writeOut(text))
        return fail(BankText::tr("cannot write the text to standard output"));
    noteExtraLines(bankPath, bank);
    warnFit(bank.lines, [&](int i) { return describeProblem(bankPath, {i + 1, 0, std::string()}); });
    return 0;
}

int BankCommands::exportBank(const std::string &bankPath, QuizFormat format)
{
    BankReading bank;
    if (const int failed = readBank(bankPath, bank))
        return failed;

    std::vector<std::string> entries;
    for (const std::string &line : bank.lines)
        entries.push_back(utf8FromWindows1251(line));
    const std::string text = writeQuiz(format, entries);

    // Read the text back as import would, and say where it would not give
    // this bank again: a teacher who exports, edits and imports should know.
    ImportOptions back;
    back.format = format;
    back.strict = true;
    const std::string name = BankText::tr("the exported text");
    const ImportResult reread = importQuiz(text, name, back);
    if (!reread.ok()) {
        writeErr(
            BankText::tr("tester-bank: warning: the exported text will not import back "
                         "as it is:\n"));
        for (const std::string &problem : reread.problems)
            writeErr("  " + problem + '\n');
    } else {
        for (std::size_t i = 0; i < bank.lines.size(); ++i) {
            if (reread.entries[i] == bank.lines[i])
                continue;
            writeErr(
                BankText::tr("tester-bank: warning: question %1, %2 will import back as "
                             "\"%3\", not \"%4\"\n")
                    .arg(i / LinesPerQuestion + 1)
                    .arg(entryRoleName(int(i % LinesPerQuestion)), utf8FromWindows1251(reread.entries[i]), entries[i]));
        }
    }

    if (!writeOut(text))
        return fail(BankText::tr("cannot write the text to standard output"));
    noteExtraLines(bankPath, bank);
    return 0;
}

std::optional<QuizFormat> BankCommands::parseFormat(std::string_view name)
{
    return formatFromOption(name);
}

std::optional<SourceEncoding> BankCommands::parseEncoding(std::string_view text)
{
    std::string name(text);
    for (char &c : name)
        c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    if (name == "utf-8" || name == "utf8")
        return SourceEncoding::Utf8;
    if (name == "windows-1251" || name == "cp1251")
        return SourceEncoding::Windows1251;
    if (name == "utf-16" || name == "utf16")
        return SourceEncoding::Utf16;
    return std::nullopt;
}

// A seed: decimal digits only, 0 to 4294967295.
std::optional<std::uint32_t> BankCommands::parseSeed(std::string_view text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return std::uint32_t(value);
}
