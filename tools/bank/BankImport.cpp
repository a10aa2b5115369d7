#include "BankImport.h"

#include "BankSource.h"
#include "BankText.h"
#include "BoxFit.h"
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
        text += BankText::tr(": line %1").arg(at.line);
        if (at.column > 0)
            text += BankText::tr(", column %1").arg(at.column);
    }
    return text;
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

QString reasonText(Unsuitable reason)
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

bool byPlace(const FormatProblem &a, const FormatProblem &b)
{
    const auto key = [](const TextPos &p) { return std::pair(p.line == 0 ? INT_MAX : p.line, p.column); };
    return key(a.at) < key(b.at);
}

}  // namespace

QList<int> pickAtRandom(int n, int count, quint32 seed)
{
    std::mt19937 generator(seed);
    // A number in [0, bound): raw 32-bit draws below 2^32 mod bound are thrown
    // away, so that every remainder is equally likely.
    auto below = [&generator](quint32 bound) {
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
    std::sort(order.begin(), order.end());
    return order;
}

ImportResult importQuiz(const QByteArray &bytes, const QString &sourceName, const ImportOptions &options)
{
    ImportResult result;
    QList<FormatProblem> problems;
    auto problem = [&](const TextPos &at, const QString &message) { problems.append({at, message}); };
    // The problems in the order of the file, those of the whole file last.
    auto finish = [&]() {
        std::stable_sort(problems.begin(), problems.end(), byPlace);
        for (const FormatProblem &p : problems)
            result.problems.append(place(sourceName, p.at) + QStringLiteral(": ") + p.message);
        return result;
    };

    const SourceText text = decodeSourceText(bytes, options.encoding);
    result.encoding = text.encoding;
    if (text.fallbackNote) {
        result.warnings.append(place(sourceName, text.fallbackNote->at) + BankText::tr(": note: ")
                               + text.fallbackNote->message);
    }
    for (const FormatProblem &p : text.problems)
        problem(p.at, p.message);
    if (!problems.isEmpty())
        return finish();

    if (options.format) {
        result.format = *options.format;
    } else {
        QString reason;
        const std::optional<QuizFormat> guessed = guessFormat(text, reason);
        if (!guessed) {
            problem({},
                    BankText::tr("cannot tell the format: %1; give --format aiken or "
                                 "--format gift")
                        .arg(reason));
            return finish();
        }
        result.format = *guessed;
        result.guessReason = reason;
    }

    ParsedQuiz quiz = parseQuiz(result.format, text);
    result.questionCount = int(quiz.questions.size());
    for (const FormatProblem &p : quiz.problems)
        problem(p.at, p.message);

    QMap<Dropped, QList<int>> dropped;
    for (const DroppedPart &part : quiz.dropped) {
        QList<int> &lines = dropped[part.kind];
        if (lines.isEmpty() || lines.last() != part.line)
            lines.append(part.line);
    }
    for (auto it = dropped.cbegin(); it != dropped.cend(); ++it) {
        result.warnings.append(BankText::tr("%1: warning: %2 (%3 %4)")
                                   .arg(sourceName, droppedText(it.key()),
                                        it.value().size() == 1 ? BankText::tr("line") : BankText::tr("lines"),
                                        lineList(it.value())));
    }

    // The bank's rules for every entry of every well-formed question.
    QList<QList<QByteArray>> converted(quiz.questions.size());
    for (qsizetype q = 0; q < quiz.questions.size(); ++q) {
        FoundQuestion &found = quiz.questions[q];
        if (!found.problems.isEmpty())
            continue;
        for (int k = 0; k < LinesPerQuestion; ++k) {
            const ImportedEntry &entry = found.question.entries[k];
            const CheckedEntry checked = checkEntry(entry.points);
            for (const EntryProblem &p : checked.problems) {
                found.fail(p.index < 0 ? TextPos{entry.start.line, 0} : entry.where[p.index],
                           QStringLiteral("%1: %2").arg(entry.label, p.message), Unsuitable::Text);
            }
            converted[q].append(checked.bytes);
        }
    }

    QList<int> suitable;  // indices into quiz.questions
    QMap<Unsuitable, int> skipped;
    for (qsizetype q = 0; q < quiz.questions.size(); ++q) {
        const FoundQuestion &found = quiz.questions[q];
        if (found.problems.isEmpty()) {
            suitable.append(int(q));
            continue;
        }
        if (options.strict) {
            for (const FormatProblem &p : found.problems)
                problem(p.at, p.message);
            continue;
        }
        // One line for the question: where and why it first fails.
        const FormatProblem &first = found.problems.first();
        TextPos at = first.at.line > 0 ? first.at : TextPos{found.line, 0};
        result.warnings.append(
            BankText::tr("%1: skipped (%2): %3").arg(place(sourceName, at), found.kind, first.message));
        ++skipped[found.reason];
    }
    result.suitableCount = int(suitable.size());

    const int found = result.questionCount;
    const int count = result.suitableCount;
    QStringList reasons;
    for (auto it = skipped.cbegin(); it != skipped.cend(); ++it)
        reasons << BankText::tr("%1: %2").arg(reasonText(it.key())).arg(it.value());
    auto summarize = [&](int taken) {
        result.summary = BankText::tr("questions found: %1; suitable: %2; taken: %3; skipped: %4")
                             .arg(found)
                             .arg(count)
                             .arg(taken)
                             .arg(found - count);
        if (!reasons.isEmpty())
            result.summary += QStringLiteral(" (") + reasons.join(QStringLiteral(", ")) + u')';
    };
    summarize(0);

    if (options.strict && !problems.isEmpty()) {
        // The file is refused for its questions already; counting them would only repeat it.
        result.summary.clear();
        return finish();
    }
    if (count < QuestionCount) {
        if (count == found) {
            problem({},
                    BankText::tr("the file holds %n question(s); the bank needs exactly %1", nullptr, found)
                        .arg(QuestionCount));
        } else {
            problem({},
                    BankText::tr("only %1 of the file's %2 questions suit the bank; it needs "
                                 "exactly %3")
                        .arg(count)
                        .arg(found)
                        .arg(QuestionCount));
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
    if (!problems.isEmpty())
        return finish();

    QList<int> chosen;
    if (options.pick == ImportOptions::Pick::Random) {
        for (const int i : pickAtRandom(count, QuestionCount, options.seed))
            chosen.append(suitable[i]);
    } else {
        chosen = suitable.mid(0, QuestionCount);
    }

    int firstOver = -1;
    for (const int q : chosen) {
        for (const QByteArray &entry : converted[q])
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

    if (options.fit) {
        for (const int q : chosen) {
            for (int k = 0; k < LinesPerQuestion; ++k) {
                const ImportedEntry &entry = quiz.questions[q].question.entries[k];
                const QString warning = options.fit->warning(k, converted[q][k]);
                if (!warning.isEmpty()) {
                    result.warnings.append(BankText::tr("%1: warning: %2")
                                               .arg(place(sourceName, {entry.start.line, 0}),
                                                    QStringLiteral("%1: %2").arg(entry.label, warning)));
                }
            }
        }
    }
    for (const int q : chosen) {
        result.picked.append(q + 1);
        result.pickedLines.append(quiz.questions[q].line);
        result.entries += converted[q];
    }
    summarize(int(chosen.size()));
    return result;
}
