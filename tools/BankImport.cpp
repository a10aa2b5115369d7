/*
 * Turns the bytes of a quiz file into bank entries, or into a list of problems. The bytes are
 * decoded, the format is taken from the options or guessed, the quiz is parsed and its questions
 * checked, and then the needed number is picked and measured against the text window. Problems
 * collect in one local list, which a helper sorts and words at each early return, so
 * result.entries and result.picked are filled only when that list is empty. The later steps index
 * the converted questions and rely on the earlier returns to make those indices valid.
 */
#include "BankImport.h"

#include "BankSource.h"
#include "QuestionFile.h"

#include <QMap>

#include <algorithm>
#include <climits>
#include <random>

namespace {

QString place(const QString &sourceName, const TextPos &at)
{
    QString text = sourceName;
    if (at.line > 0) {
        text += QStringLiteral(": line %1").arg(at.line);
        if (at.column > 0)
            text += QStringLiteral(", column %1").arg(at.column);
    }
    return text;
}

QString questionsWord(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 question") : QStringLiteral("%1 questions").arg(n);
}

QString lineList(const QList<int> &lines)
{
    QStringList parts;
    for (const int line : lines)
        parts << QString::number(line);
    return parts.join(QLatin1String(", "));
}

QString droppedText(Dropped kind)
{
    switch (kind) {
    case Dropped::Title:
        return QStringLiteral("question titles (::title::) dropped; the bank has no titles");
    case Dropped::Feedback:
        return QStringLiteral("answer feedback (#…) dropped; the program shows no feedback");
    case Dropped::GeneralFeedback:
        return QStringLiteral("general feedback (####…) dropped; the program shows no feedback");
    case Dropped::Category:
        return QStringLiteral("$CATEGORY lines ignored; the bank has no categories");
    }
    return {};
}

} // namespace

// Gives min(n, count) distinct indices from 0 to n - 1 in ascending order. The C++ standard fixes
// the output of mt19937, and the reduction to a range is done here rather than by a library
// distribution, so one seed gives the same pick with any standard library.
QList<int> pickAtRandom(int n, int count, quint32 seed)
{
    std::mt19937 generator(seed);
    // A number in [0, bound): raw 32-bit draws below 2^32 mod bound are thrown
    // away, so that every remainder is equally likely.
    auto below = [&generator](quint32 bound) {
        // Unsigned negation gives 2^32 - bound, which has the same remainder as 2^32. For bound 10
        // the threshold is 6, and the 4294967290 draws left divide evenly by 10. bound must not be
        // 0; the loop below passes at least 2.
        const quint32 threshold = quint32(-bound) % bound;
        for (;;) {
            const quint32 r = quint32(generator());
            if (r >= threshold)
                return r % bound;
        }
    };
    QList<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // The first `count` steps of a Fisher-Yates shuffle.
    for (int i = 0; i < count && i < n - 1; ++i) {
        const int j = i + int(below(quint32(n - i)));
        std::swap(order[i], order[j]);
    }
    order.resize(qMin(n, count));
    // Sorting puts the picked questions back in file order, so the size check in importQuiz names
    // the first one in the file that does not fit.
    std::sort(order.begin(), order.end());
    return order;
}

ImportResult importQuiz(const QByteArray &bytes, const QString &sourceName,
                        const ImportOptions &options)
{
    ImportResult result;
    QList<FormatProblem> problems;
    auto problem = [&](const TextPos &at, const QString &message) {
        problems.append({at, message});
    };
    // The problems in the order of the file, those of the whole file last.
    auto finish = [&]() {
        std::stable_sort(problems.begin(), problems.end(),
                         [](const FormatProblem &a, const FormatProblem &b) {
                             const auto key = [](const TextPos &p) {
                                 return std::pair(p.line == 0 ? INT_MAX : p.line, p.column);
                             };
                             return key(a.at) < key(b.at);
                         });
        for (const FormatProblem &p : problems)
            result.problems.append(place(sourceName, p.at) + QStringLiteral(": ") + p.message);
        return result;
    };

    const SourceText text = decodeSourceText(bytes);
    for (const FormatProblem &p : text.problems)
        problem(p.at, p.message);
    // Lines that failed to decode are empty by now, and the parsers would take them for blank
    // lines, so nothing is parsed.
    if (!problems.isEmpty())
        return finish();

    if (options.format) {
        result.format = *options.format;
    } else {
        QString reason;
        const std::optional<QuizFormat> guessed = guessFormat(text, reason);
        if (!guessed) {
            problem({}, QStringLiteral("cannot tell the format: %1; give --format aiken or "
                                       "--format gift")
                            .arg(reason));
            return finish();
        }
        result.format = *guessed;
        result.guessReason = reason;
    }

    const ParsedQuiz quiz = parseQuiz(result.format, text);
    result.questionCount = quiz.questionCount;
    for (const FormatProblem &p : quiz.problems)
        problem(p.at, p.message);

    QMap<Dropped, QList<int>> dropped;
    for (const DroppedPart &part : quiz.dropped) {
        QList<int> &lines = dropped[part.kind];
        if (lines.isEmpty() || lines.last() != part.line)
            lines.append(part.line);
    }
    for (auto it = dropped.cbegin(); it != dropped.cend(); ++it) {
        // One call with all the arguments fills the places in a single pass, so a file name that
        // contains %2 is not substituted again.
        result.warnings.append(QStringLiteral("%1: warning: %2 (%3 %4)")
                                   .arg(sourceName, droppedText(it.key()),
                                        it.value().size() == 1 ? QStringLiteral("line")
                                                               : QStringLiteral("lines"),
                                        lineList(it.value())));
    }

    // Every question of the file must suit the bank, picked or not: which ones
    // are picked must not decide whether the file is accepted.
    QList<QList<QByteArray>> converted;
    for (qsizetype q = 0; q < quiz.questions.size(); ++q) {
        QList<QByteArray> entries;
        for (int k = 0; k < LinesPerQuestion; ++k) {
            const ImportedEntry &entry = quiz.questions[q].entries[k];
            const CheckedEntry checked = checkEntry(entry.points);
            for (const EntryProblem &p : checked.problems) {
                // where runs parallel to points, so a problem's index finds the character's place
                // even after escapes were resolved; a negative index means the entry as a whole.
                problem(p.index < 0 ? TextPos{entry.start.line, 0} : entry.where[p.index],
                        QStringLiteral("%1: %2").arg(entry.label, p.message));
            }
            entries.append(checked.bytes);
        }
        converted.append(entries);
    }

    const int found = quiz.questionCount;
    if (found < QuestionCount) {
        problem({}, QStringLiteral("the file holds %1; the bank needs exactly %2")
                        .arg(questionsWord(found))
                        .arg(QuestionCount));
    } else if (found > QuestionCount && options.pick == ImportOptions::Pick::All) {
        problem({}, QStringLiteral("the file holds %1; the bank holds exactly %2: pick them with "
                                   "--first %2 or --random %2 --seed NUMBER")
                        .arg(questionsWord(found))
                        .arg(QuestionCount));
    }
    // Past this point each counted question was parsed, since a refused one leaves a problem, so
    // converted has found elements and at least QuestionCount of them.
    if (!problems.isEmpty())
        return finish();

    QList<int> chosen;
    if (options.pick == ImportOptions::Pick::Random) {
        chosen = pickAtRandom(found, QuestionCount, options.seed);
    } else {
        for (int i = 0; i < QuestionCount; ++i)
            chosen.append(i);
    }

    int firstOver = -1;
    for (const int q : chosen) {
        for (const QByteArray &entry : converted[q])
            result.textBytes += int(entry.size()) + 2;
        // The sum goes on after the limit is passed because the message needs the full total. A
        // 20-byte entry counts as 22, and a total equal to TextWindowSize still fits.
        if (result.textBytes > TextWindowSize && firstOver < 0)
            firstOver = q;
    }
    if (firstOver >= 0) {
        const int over = result.textBytes - TextWindowSize;
        problem({quiz.questions[firstOver].line, 0},
                QStringLiteral("the %1 questions take %2 bytes in Windows-1251 with CR LF after "
                               "each entry, %3 more than the %4-byte text window holds; the "
                               "question on this line is the first that does not fit")
                    .arg(QuestionCount)
                    .arg(result.textBytes)
                    .arg(over == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(over))
                    .arg(TextWindowSize));
        return finish();
    }

    for (const int q : chosen) {
        result.picked.append(q + 1);
        result.entries += converted[q];
    }
    return result;
}
