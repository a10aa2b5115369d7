#include "BankImport.h"

#include "BankSource.h"
#include "BankText.h"
#include "BoxFit.h"
#include "FileKind.h"
#include "QuestionFile.h"
#include "QuizReaders.h"
#include "Substitutes.h"
#include "Utf.h"

#include <algorithm>
#include <climits>
#include <map>
#include <random>

namespace {

// "A", "B" ... "Z", "AA" ...: a spreadsheet's column as it names them.
std::string columnLetters(int column)
{
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    return letters;
}

// Places in the file as its kind names them.
struct Placer
{
    std::string_view sourceName;
    ParsedQuiz::Places places = ParsedQuiz::Places::Lines;
    std::string sheet;

    std::string operator()(const TextPos &at) const
    {
        std::string text(sourceName);
        if (at.line <= 0)
            return text;
        switch (places) {
        case ParsedQuiz::Places::Lines:
            text += BankText::tr(": line %1").arg(at.line);
            if (at.column > 0)
                text += BankText::tr(", column %1").arg(at.column);
            break;
        case ParsedQuiz::Places::Paragraphs:
            text += BankText::tr(": paragraph %1").arg(at.line);
            if (at.column > 0)
                text += BankText::tr(", character %1").arg(at.column);
            break;
        case ParsedQuiz::Places::Cells:
            // CSV has rows and columns but no sheets.
            text += sheet.empty() ? BankText::tr(": row %1").arg(at.line)
                                  : BankText::tr(": sheet %1, row %2").arg(sheet).arg(at.line);
            if (at.column > 0)
                text += BankText::tr(", column %1").arg(columnLetters(at.column));
            break;
        }
        return text;
    }

    // The place without the file's name: "line 7", "paragraph 12", "row 3".
    std::string bare(const TextPos &at) const
    {
        const std::string text = Placer{{}, places, sheet}(at);
        return text.starts_with(": ") ? text.substr(2) : text;
    }
};

std::string lineList(const std::vector<int> &lines)
{
    std::string text;
    for (const int line : lines)
        text += (text.empty() ? "" : ", ") + std::to_string(line);
    return text;
}

std::string droppedText(Dropped kind)
{
    switch (kind) {
    case Dropped::Title:
        return BankText::tr("question titles (::title::) dropped; the bank has no titles");
    case Dropped::Feedback:
        return BankText::tr("answer feedback (#…) dropped; the program shows no feedback");
    case Dropped::GeneralFeedback:
        return BankText::tr("general feedback (####…) dropped; the program shows no feedback");
    case Dropped::Category:
        return BankText::tr("$CATEGORY lines ignored; the bank has no categories");
    }
    return {};
}

std::string reasonText(Unsuitable reason)
{
    switch (reason) {
    case Unsuitable::OtherKind:
        return BankText::tr("of another kind");
    case Unsuitable::NotFourOne:
        return BankText::tr("not four options with one right");
    case Unsuitable::Text:
        return BankText::tr("with text the program cannot show");
    case Unsuitable::Unreadable:
        return BankText::tr("not readable as a question");
    case Unsuitable::None:
        break;
    }
    return {};
}

// Whether the question, which the bank's rules refuse, would pass them with
// the symbols of the substitution table written plainly.
bool suitsWhenSubstituted(ImportedQuestion question)
{
    for (ImportedEntry &entry : question.entries) {
        substituteSymbols(entry);
        if (!checkEntry(entry.points).problems.empty())
            return false;
    }
    return true;
}

bool byPlace(const FormatProblem &a, const FormatProblem &b)
{
    const auto key = [](const TextPos &p) { return std::pair(p.line == 0 ? INT_MAX : p.line, p.column); };
    return key(a.at) < key(b.at);
}

}  // namespace

std::vector<int> pickAtRandom(int n, int count, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    // A number in [0, bound): raw 32-bit draws below 2^32 mod bound are thrown
    // away, so that every remainder is equally likely.
    auto below = [&generator](std::uint32_t bound) {
        const std::uint32_t threshold = std::uint32_t(-bound) % bound;
        for (;;) {
            const std::uint32_t r = std::uint32_t(generator());
            if (r >= threshold)
                return r % bound;
        }
    };
    std::vector<int> order(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // The first `count` steps of a Fisher-Yates shuffle.
    for (int i = 0; i < count && i < n - 1; ++i) {
        const int j = i + int(below(std::uint32_t(n - i)));
        std::swap(order[i], order[j]);
    }
    order.resize(std::size_t(std::max(std::min(n, count), 0)));
    std::sort(order.begin(), order.end());
    return order;
}

ImportResult importQuiz(std::string_view bytes, std::string_view sourceName, const ImportOptions &options)
{
    return importQuiz(ImportSource(bytes), sourceName, options);
}

ImportResult importQuiz(const ImportSource &source, std::string_view sourceName, const ImportOptions &options)
{
    ImportResult result;
    Placer place{sourceName, ParsedQuiz::Places::Lines, {}};
    std::vector<FormatProblem> problems;
    auto problem = [&](const TextPos &at, std::string message) { problems.push_back({at, std::move(message)}); };
    // The problems in the order of the file, those of the whole file last.
    auto finish = [&]() {
        std::stable_sort(problems.begin(), problems.end(), byPlace);
        for (const FormatProblem &p : problems)
            result.problems.push_back(place(p.at) + ": " + p.message);
        return result;
    };

    std::optional<QuizFormat> format = options.format;
    if (!format) {
        const FileKind kind = fileKindOf(source);
        if (!kind.refusal.empty()) {
            problem({}, BankText::tr("cannot read the file: %1").arg(kind.refusal));
            return finish();
        }
        if (kind.format) {
            format = kind.format;
            result.guessReason = kind.reason;
        }
    }

    ParsedQuiz quiz;
    if (format && !isTextFormat(*format)) {
        result.format = *format;
        if (*format == QuizFormat::MoodleXml)
            quiz = quiz::readMoodleXml(source, options);
        else if (*format == QuizFormat::Docx || *format == QuizFormat::Odt)
            quiz = quiz::readDocument(*format, source, options);
        else
            quiz = quiz::readSpreadsheet(*format, source, options);
    } else {
        std::string bytes;
        std::string error;
        switch (source.readAll(bytes, TextFileLimit, error)) {
        case ImportSource::Whole::Read:
            break;
        case ImportSource::Whole::TooLarge:
            problem({},
                    BankText::tr("the file is larger than %1 MiB, and no text file of questions is so large")
                        .arg(TextFileLimit / (1024 * 1024)));
            return finish();
        case ImportSource::Whole::Failed:
            problem({}, error);
            return finish();
        }
        const SourceText text = decodeSourceText(bytes, options.encoding);
        result.encoding = text.encoding;
        if (text.fallbackNote) {
            result.warnings.push_back(place(text.fallbackNote->at) + BankText::tr(": note: ")
                                      + text.fallbackNote->message);
        }
        for (const FormatProblem &p : text.problems)
            problem(p.at, p.message);
        if (!problems.empty() && !options.readPastTextProblems)
            return finish();

        if (format) {
            result.format = *format;
        } else {
            std::string reason;
            const std::optional<QuizFormat> guessed = guessFormat(text, reason);
            if (!guessed) {
                problem({},
                        BankText::tr("cannot tell the format: %1; give --format aiken, gift, moodle-xml, docx, "
                                     "odt, text, xlsx, ods or csv")
                            .arg(reason));
                return finish();
            }
            result.format = *guessed;
            result.guessReason = reason;
        }
        quiz = parseQuiz(result.format, text, options);
    }
    place.places = quiz.places;
    place.sheet = quiz.sheet;
    result.understanding = quiz.understanding;
    result.questionCount = int(quiz.questions.size());
    for (const FormatProblem &p : quiz.problems)
        problem(p.at, p.message);
    if (quiz.overLimit) {
        problem({},
                BankText::tr("the file holds more than %1 questions, more than any bank of questions; split it (a "
                             "Moodle course can export one category)")
                    .arg(QuestionLimit));
        return finish();
    }
    for (const FormatProblem &note : quiz.notes)
        result.warnings.push_back(place(note.at) + BankText::tr(": note: ") + note.message);

    std::map<Dropped, std::vector<int>> dropped;
    for (const DroppedPart &part : quiz.dropped) {
        std::vector<int> &lines = dropped[part.kind];
        if (lines.empty() || lines.back() != part.line)
            lines.push_back(part.line);
    }
    for (const auto &[kind, lines] : dropped) {
        const std::string what = droppedText(kind);
        const std::string word = lines.size() == 1 ? BankText::tr("line") : BankText::tr("lines");
        result.warnings.push_back(BankText::tr("%1: warning: %2 (%3 %4)").arg(sourceName, what, word, lineList(lines)));
    }

    // The bank's rules for every entry of every well-formed question; with
    // --substitute, symbols that have a plain spelling are written so first.
    std::vector<std::vector<std::string>> converted(quiz.questions.size());
    std::vector<std::vector<FormatProblem>> substituted(quiz.questions.size());
    std::vector<int> symbolsSubstituted(quiz.questions.size());
    int wouldSuit = 0;  // questions that --substitute would let in
    for (std::size_t q = 0; q < quiz.questions.size(); ++q) {
        FoundQuestion &found = quiz.questions[q];
        if (!found.problems.empty())
            continue;
        for (int k = 0; k < LinesPerQuestion && options.substitute; ++k) {
            ImportedEntry &entry = found.question.entries[k];
            for (const Replacement &r : substituteSymbols(entry)) {
                symbolsSubstituted[q] += int(r.symbols.size());
                substituted[q].push_back({r.at,
                                          BankText::tr("%1: '%2' written as '%3'")
                                              .arg(entry.label, utf::toUtf8(r.symbols), utf::toUtf8(r.spelling))});
            }
        }
        for (int k = 0; k < LinesPerQuestion; ++k) {
            const ImportedEntry &entry = found.question.entries[k];
            const CheckedEntry checked = checkEntry(entry.points);
            for (const EntryProblem &p : checked.problems) {
                found.fail(p.index < 0 ? TextPos{entry.start.line, 0} : entry.where[p.index],
                           entry.label + ": " + p.message, Unsuitable::Text);
            }
            converted[q].push_back(checked.bytes);
        }
        if (!options.substitute && !found.problems.empty() && suitsWhenSubstituted(found.question))
            ++wouldSuit;
    }
    result.substitutableCount = wouldSuit;

    std::vector<int> suitable;  // indices into quiz.questions
    std::map<Unsuitable, int> skipped;
    for (std::size_t q = 0; q < quiz.questions.size(); ++q) {
        const FoundQuestion &found = quiz.questions[q];
        if (found.problems.empty()) {
            suitable.push_back(int(q));
            continue;
        }
        if (options.strict) {
            for (const FormatProblem &p : found.problems)
                problem(p.at, p.message);
            continue;
        }
        // One line for the question: where and why it first fails.
        const FormatProblem &first = found.problems.front();
        TextPos at = first.at.line > 0 ? first.at : TextPos{found.line, 0};
        result.warnings.push_back(BankText::tr("%1: skipped (%2): %3").arg(place(at), found.kind, first.message));
        ++skipped[found.reason];
    }
    result.suitableCount = int(suitable.size());
    for (const int q : suitable)
        result.suitable.push_back(quiz.questions[std::size_t(q)].question);

    const int found = result.questionCount;
    const int count = result.suitableCount;
    std::string reasons;
    for (const auto &[reason, n] : skipped)
        reasons += (reasons.empty() ? "" : ", ") + BankText::tr("%1: %2").arg(reasonText(reason)).arg(n);
    int replacements = 0;  // symbols written plainly in the questions taken
    auto summarize = [&](int taken) {
        result.summary = BankText::tr("questions found: %1; suitable: %2; taken: %3; skipped: %4")
                             .arg(found)
                             .arg(count)
                             .arg(taken)
                             .arg(found - count);
        if (!reasons.empty())
            result.summary += " (" + reasons + ")";
        if (quiz.categories > 0)
            result.summary += BankText::tr("; categories, which are no questions: %1").arg(quiz.categories);
        if (wouldSuit > 0)
            result.summary += BankText::tr("; with --substitute %n more question(s) would suit", nullptr, wouldSuit);
        if (replacements > 0)
            result.summary += BankText::tr("; symbols written plainly: %1").arg(replacements);
    };
    summarize(0);

    if (options.strict && !problems.empty()) {
        // The file is refused for its questions already; counting them would only repeat it.
        result.summary.clear();
        return finish();
    }
    // A file the reader could find no question in for a reason it gave (no
    // such sheet or category, XML that breaks off) needs no count besides.
    const bool saidWhy = found == 0 && !quiz.problems.empty();
    if (count < QuestionCount && !saidWhy) {
        if (count == found) {
            problem({},
                    BankText::tr("the file holds %n question(s); the bank needs exactly %1", nullptr, found)
                        .arg(QuestionCount));
        } else {
            std::string enough;
            if (count + wouldSuit >= QuestionCount)
                enough = BankText::tr("; with --substitute %1 would suit, enough for the bank").arg(count + wouldSuit);
            problem({},
                    BankText::tr("only %1 of the file's %2 questions suit the bank; it needs "
                                 "exactly %3")
                            .arg(count)
                            .arg(found)
                            .arg(QuestionCount)
                        + enough);
        }
    } else if (count > QuestionCount && options.pick == ImportOptions::Pick::All) {
        problem({},
                (count == found ? BankText::tr("the file holds %1 questions")
                                : BankText::tr("the file holds %1 suitable questions"))
                        .arg(count)
                    + BankText::tr("; the bank holds exactly %1: pick them with --first %1 or "
                                   "--random %1 --seed NUMBER")
                          .arg(QuestionCount));
    }
    if (!problems.empty())
        return finish();

    std::vector<int> chosen;
    if (options.pick == ImportOptions::Pick::Random) {
        for (const int i : pickAtRandom(count, QuestionCount, options.seed))
            chosen.push_back(suitable[i]);
    } else {
        chosen.assign(suitable.begin(), suitable.begin() + std::min<std::ptrdiff_t>(QuestionCount, suitable.size()));
    }

    int firstOver = -1;
    for (const int q : chosen) {
        for (const std::string &entry : converted[q])
            result.textBytes += int(entry.size()) + 2;
        if (result.textBytes > TextWindowSize && firstOver < 0)
            firstOver = q;
    }
    if (firstOver >= 0) {
        const int over = result.textBytes - TextWindowSize;
        problem({quiz.questions[firstOver].line, 0},
                BankText::tr("the %1 questions take %2 bytes in Windows-1251 with CR LF after "
                             "each entry, %n byte(s) more than the %3-byte text window holds; the "
                             "question on this line is the first that does not fit",
                             nullptr, over)
                    .arg(QuestionCount)
                    .arg(result.textBytes)
                    .arg(TextWindowSize));
        return finish();
    }

    // Each replacement where the teacher wrote the symbol, for the questions taken.
    for (const int q : chosen) {
        for (const FormatProblem &note : substituted[q])
            result.warnings.push_back(place(note.at) + BankText::tr(": note: ") + note.message);
        replacements += symbolsSubstituted[q];
    }
    if (options.fit) {
        for (const int q : chosen) {
            for (int k = 0; k < LinesPerQuestion; ++k) {
                const ImportedEntry &entry = quiz.questions[q].question.entries[k];
                const std::string warning = options.fit->warning(k, converted[q][k]);
                if (!warning.empty()) {
                    result.warnings.push_back(BankText::tr("%1: warning: %2")
                                                  .arg(place({entry.start.line, 0}), entry.label + ": " + warning));
                }
            }
        }
    }
    for (const int q : chosen) {
        result.picked.push_back(q + 1);
        result.pickedLines.push_back(quiz.questions[q].line);
        result.pickedPlaces.push_back(place.bare({quiz.questions[q].line, 0}));
        result.entries.insert(result.entries.end(), converted[q].begin(), converted[q].end());
    }
    summarize(int(chosen.size()));
    return result;
}
