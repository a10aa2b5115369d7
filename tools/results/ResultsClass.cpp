#include "ResultsClass.h"

#include "TextData.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

char16_t cyrillicTwin(char16_t c)
{
    switch (c) {
    case u'A':
        return u'А';
    case u'B':
        return u'В';
    case u'C':
        return u'С';
    case u'E':
        return u'Е';
    case u'H':
        return u'Н';
    case u'K':
        return u'К';
    case u'M':
        return u'М';
    case u'O':
        return u'О';
    case u'P':
        return u'Р';
    case u'T':
        return u'Т';
    case u'X':
        return u'Х';
    case u'Y':
        return u'У';
    case u'a':
        return u'а';
    case u'c':
        return u'с';
    case u'e':
        return u'е';
    case u'o':
        return u'о';
    case u'p':
        return u'р';
    case u'x':
        return u'х';
    case u'y':
        return u'у';
    default:
        return 0;
    }
}

QString latinLetters(const QString &text)
{
    QString letters;
    for (const QChar c : text) {
        if (cyrillicTwin(c.unicode()) != 0 && !letters.contains(c))
            letters += c;
    }
    return letters;
}

QString linesText(const QList<int> &lines)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < 8; ++i)
        shown << QString::number(lines[i]);
    QString text = shown.join(QLatin1String(", "));
    if (lines.size() > 8)
        text += ResultsLog::tr(" and %1 more").arg(lines.size() - 8);
    return (lines.size() == 1 ? ResultsLog::tr("line %1") : ResultsLog::tr("lines %1")).arg(text);
}

QString quoted(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

struct Variant
{
    int tests = 0;
    int latin = 0;
    int first = 0;  // the index of its first test, to keep the order stable
};

// The variants of one folded text, and which of them is the twin the others join.
QString twinOf(const QMap<QString, Variant> &variants)
{
    QString best;
    const Variant *bestVariant = nullptr;
    for (auto it = variants.cbegin(); it != variants.cend(); ++it) {
        const Variant &v = it.value();
        if (!bestVariant || v.latin < bestVariant->latin
            || (v.latin == bestVariant->latin && v.tests > bestVariant->tests)) {
            best = it.key();
            bestVariant = &v;
        }
    }
    return best;
}

// Joins the look-alike variants of the text `field` picks, within the scope
// `scope` gives (the whole class for groups, a group for names).
template<typename Field, typename Scope>
void join(QList<ResultEntry> &entries, Field field, Scope scope, int lineOffset, bool group, QList<ClassNote> &notes)
{
    // Texts equal but not shared only count separately here and are joined
    // by text below.
    struct Distinct
    {
        qsizetype first = 0;
        int tests = 0;
        const QString *twin = nullptr;  // what the variant is counted as
    };
    ByTextData<Distinct> distinct;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        ResultEntry &e = entries[i];
        bool added;
        Distinct &d = distinct.of(scope(e), field(e), &added);
        if (added)
            d.first = i;
        ++d.tests;
    }
    // Texts that differ only by look-alike letters have one of those Latin
    // letters in one of them at least: only the keys of such texts are
    // looked at, and a class without any is done here.
    QSet<QString> latinKeys;
    for (const Distinct &d : distinct.values()) {
        ResultEntry &e = entries[d.first];
        const QString &text = field(e);
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return cyrillicTwin(c.unicode()) != 0; }))
            latinKeys.insert(scope(e) + QChar(0) + foldLookAlikes(text));
    }
    if (latinKeys.isEmpty())
        return;
    QHash<QString, QMap<QString, Variant>> byKey;
    for (const Distinct &d : distinct.values()) {
        ResultEntry &e = entries[d.first];
        const QString &text = field(e);
        const QString key = scope(e) + QChar(0) + foldLookAlikes(text);
        if (!latinKeys.contains(key))
            continue;
        Variant &v = byKey[key][text];
        if (v.tests == 0) {
            v.latin = int(latinLetters(text).size());
            v.first = int(d.first);
        }
        v.tests += d.tests;
    }
    QHash<QString, QString> twin;  // scope + variant -> its twin
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        const QString chosen = twinOf(it.value());
        const QString scopeText = it.key().left(it.key().indexOf(QChar(0)));
        for (auto v = it.value().cbegin(); v != it.value().cend(); ++v) {
            if (v.key() != chosen)
                twin.insert(scopeText + QChar(0) + v.key(), chosen);
        }
    }
    if (twin.isEmpty())
        return;
    for (Distinct &d : distinct.values()) {
        ResultEntry &e = entries[d.first];
        const auto found = twin.constFind(scope(e) + QChar(0) + field(e));
        if (found != twin.cend())
            d.twin = &*found;
    }

    // The lines of each variant, per log, for the notes.
    QMap<std::pair<int, QString>, QList<int>> lines;
    QMap<std::pair<int, QString>, QString> twinText;
    for (ResultEntry &e : entries) {
        const QString *found = distinct.of(scope(e), field(e)).twin;
        if (!found)
            continue;
        const std::pair<int, QString> key{e.source, field(e)};
        lines[key].append(e.line + lineOffset);
        twinText[key] = *found;
        field(e) = *found;
    }
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const QString &variant = it.key().second;
        notes.append(
            {it.key().first, it.value().first(),
             (group ? ResultsLog::tr("group %1 (%2) differs from %3 only by Latin letters that look "
                                     "like Cyrillic ones (%4); counted as %3")
                    : ResultsLog::tr("name %1 (%2) differs from %3 only by Latin letters that look "
                                     "like Cyrillic ones (%4); counted as %3"))
                 .arg(quoted(variant), linesText(it.value()), quoted(twinText[it.key()]), latinLetters(variant))});
    }
}

}  // namespace

QString foldLookAlikes(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        if (const char16_t twin = cyrillicTwin(c.unicode()))
            c = QChar(twin);
    }
    return folded;
}

QList<ClassNote> joinLookAlikes(QList<ResultEntry> &entries)
{
    QList<ClassNote> notes;
    join(
        entries, [](ResultEntry &e) -> QString & { return e.group; },
        [](const ResultEntry &) -> const QString & {
            static const QString none;
            return none;
        },
        1, true, notes);
    join(
        entries, [](ResultEntry &e) -> QString & { return e.name; },
        [](const ResultEntry &e) -> const QString & { return e.group; }, 0, false, notes);
    std::stable_sort(notes.begin(), notes.end(), [](const ClassNote &a, const ClassNote &b) {
        return a.source != b.source ? a.source < b.source : a.line < b.line;
    });
    return notes;
}

void keepOneResult(QList<ResultEntry> &entries, Retakes retakes)
{
    if (retakes == Retakes::All)
        return;
    QHash<QString, qsizetype> kept;  // the student's key -> where the result stands
    // The same by the texts' data: the key is made once per name and group
    // read, not once per test.
    ByTextData<qsizetype> keptByText;
    QList<ResultEntry> results;
    for (const ResultEntry &e : entries) {
        bool added;
        qsizetype &at = keptByText.of(e.group, e.name, &added);
        if (added) {
            const QString key = e.group + QChar(0) + e.name.trimmed().toCaseFolded();
            const auto found = kept.constFind(key);
            if (found == kept.cend()) {
                at = results.size();
                kept.insert(key, at);
                results.append(e);
                results.last().attempts = 1;
                continue;
            }
            at = *found;
        }
        ResultEntry &result = results[at];
        const int attempts = result.attempts + 1;
        if (retakes == Retakes::Last || e.percent >= result.percent)
            result = e;
        result.attempts = attempts;
    }
    entries = std::move(results);
}

QList<ResultEntry> onlyGroup(const QList<ResultEntry> &entries, const QString &group)
{
    const QString wanted = foldLookAlikes(group.trimmed());
    QList<ResultEntry> chosen;
    for (const ResultEntry &e : entries) {
        if (foldLookAlikes(e.group.trimmed()) == wanted)
            chosen.append(e);
    }
    return chosen;
}
