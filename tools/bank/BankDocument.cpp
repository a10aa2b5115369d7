/*
 * Holds the bank under edit as questions of a fixed number of entries, and keeps each entry's
 * characters, Windows-1251 bytes and problems in step with the window bytes used. Each way of
 * opening a file turns it into a flat list of entries and hands it to resetBank(), which also
 * empties the edit history; faults and notes are set around that call. Later text changes pass
 * through assign(), which checks the entry again, while a move only rotates the tables. The
 * history is a list of edits with m_done of them in force and m_saved marking the saved state.
 * bankFile() may be called only while canSave() holds.
 */
#include "BankDocument.h"

#include "BankImage.h"
#include "BankSource.h"
#include "BankText.h"
#include "Cp1251.h"
#include "FileKind.h"
#include "QuizFormats.h"
#include "TextCodec.h"
#include "Utf.h"

#include <algorithm>
#include <cassert>

namespace {

std::u32string fromBytes(std::string_view windows1251)
{
    std::u32string points;
    for (const char16_t c : fromWindows1251(windows1251))
        points += char32_t(c);  // every byte is one character of the basic plane
    return points;
}

// The characters that end a line in some editor, and a pasted CR LF, as one blank each.
bool breaksToBlanks(std::u32string &points)
{
    // Tells the caller whether the text was altered: "a\r\nb\n" becomes "a b " and gives true. An
    // entry is one line of the bank, so a break left inside it would split it in two.
    bool replaced = false;
    std::u32string out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (c == U'\r' || c == U'\n' || c == 0x85 || c == 0x2028 || c == 0x2029) {
            if (c == U'\r' && i + 1 < points.size() && points[i + 1] == U'\n')
                ++i;
            out += U' ';
            replaced = true;
        } else {
            out += c;
        }
    }
    points = std::move(out);
    return replaced;
}

// Latin and Cyrillic letters in one case, for finding.
char32_t folded(char32_t c)
{
    // Each mapping is one character to one, so a position found in folded text is also the
    // position in the original; find() relies on this.
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)  // А to Я
        return c + 0x20;
    // These letters lie 0x50 below their small forms, not 0x20: Ё is 0x401 and ё is 0x451.
    if (c >= 0x400 && c <= 0x40F)  // Ѐ to Џ, Ё among them
        return c + 0x50;
    return c;
}

}  // namespace

BankDocument::BankDocument(const TextMeasure *measure)
    : m_measure(measure)
{
    // Without a measurer m_fit stays empty, and assign() then gives no warnings about the fit.
    if (m_measure)
        m_fit.emplace(*m_measure);
    // Even a new document holds a full set of empty entries, each checked, so its problems and
    // byte count are valid from the start.
    resetBank({});
}

// ---- The rules, for one entry

void BankDocument::assign(int question, int field, std::u32string characters)
{
    Entry &e = m_bank[std::size_t(question)][std::size_t(field)];
    // The old share leaves the total here and the new one joins it below, so the sum never has to
    // be taken over the whole bank. An entry that grows from "abc" to "abcd" goes from 5 to 6
    // bytes with its CR LF, and m_used rises by 1.
    m_used -= e.windowBytes;
    e.points = std::move(characters);
    const CheckedEntry checked = checkEntry(e.points);
    e.bytes = checked.bytes;
    e.problems.clear();
    // A broken rule blocks saving, which is what the last value says.
    for (const EntryProblem &p : checked.problems)
        e.problems.push_back({field, p.index, p.message, true});
    // The fit is measured only for an entry that keeps the rules. Its warning has index -1, as it
    // belongs to no one character, and does not block saving.
    if (m_fit && checked.problems.empty()) {
        if (std::string warning = m_fit->warning(field, e.bytes); !warning.empty())
            e.problems.push_back({field, -1, std::move(warning), false});
    }
    // Every character takes a byte in the window, whether it has one or not.
    e.windowBytes = int(e.points.size()) + 2;
    m_used += e.windowBytes;
    gatherProblems(question);
}

void BankDocument::gatherProblems(int question)
{
    // The question's list is a copy, rebuilt in field order from what its entries hold, so
    // assign() must call this after each change.
    std::vector<Problem> &all = m_problems[std::size_t(question)];
    all.clear();
    for (const Entry &e : m_bank[std::size_t(question)])
        all.insert(all.end(), e.problems.begin(), e.problems.end());
}

void BankDocument::resetBank(const std::vector<std::u32string> &entries)
{
    // Empty entries, each its CR LF; assign() then counts each entry's difference.
    for (auto &question : m_bank) {
        for (Entry &e : question)
            e = Entry();
    }
    // Must equal the sum of the windowBytes of the fresh entries, because assign() subtracts those
    // one by one; a different start would leave the count wrong for good.
    m_used = Questions * Fields * 2;
    for (int q = 0; q < Questions; ++q) {
        for (int f = 0; f < Fields; ++f) {
            // With five fields, question 2 and field 1 take entry 2 * 5 + 1 = 11. Entries the list
            // lacks become empty, and any beyond the bank are ignored.
            const std::size_t i = std::size_t(q * Fields + f);
            assign(q, f, i < entries.size() ? entries[i] : std::u32string());
        }
    }
    m_edits.clear();
    // Both at 0: a bank just opened counts as saved and has nothing to undo.
    m_done = m_saved = 0;
    m_sealed = true;
}

// ---- Opening

bool BankDocument::openBank(std::string_view file, std::string_view name, std::string &error)
{
    const BankReading reading = readBankFile(file, name);
    // Must come before the window is cut out, as substr() throws when the offset lies past the
    // end. A file that is long enough goes on even if the reading found an error.
    if (file.size() < std::size_t(BankFileSize)) {
        error = reading.error;
        return false;
    }
    const std::string_view window = file.substr(std::size_t(TextWindowOffset), std::size_t(TextWindowSize));
    std::vector<FileFault> faults;
    std::vector<std::u32string> entries;
    for (const std::string &line : reading.lines)
        entries.push_back(fromBytes(line));

    if (reading.windowLines < DealtLineCount) {
        // Lines that end in LF alone, as an editor on Linux saves them: the
        // program does not see them, but the teacher's text is there.
        std::vector<std::string_view> lfLines;
        std::vector<int> lfOnly;  // the questions of lines without their CR
        // Takes a line at every LF and drops the CR before it, if there is one; text after the
        // last LF is not a line.
        for (std::size_t begin = 0, end; (end = window.find('\n', begin)) != std::string_view::npos; begin = end + 1) {
            std::string_view line = window.substr(begin, end - begin);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            else if (const int q = int(lfLines.size()) / Fields; lfOnly.empty() || lfOnly.back() != q)
                lfOnly.push_back(q);
            lfLines.push_back(line);
        }
        // Enough lines by LF: they replace the lines found by CR LF altogether, as the two
        // divisions would not line up.
        if (lfLines.size() >= std::size_t(DealtLineCount)) {
            entries.clear();
            for (int i = 0; i < DealtLineCount; ++i)
                entries.push_back(fromBytes(lfLines[std::size_t(i)]));
            FileFault fault{BankText::tr("%1: its lines end in LF alone, not CR LF, so the program finds %2 of "
                                         "its %3 lines; they are shown as written, and saving ends them in CR LF")
                                .arg(name)
                                .arg(reading.windowLines)
                                .arg(DealtLineCount),
                            {}};
            for (const int q : lfOnly) {
                // The window may hold more lines than are dealt, and those belong to no question.
                if (q < Questions)
                    fault.questions.push_back(q);
            }
            faults.push_back(std::move(fault));
        } else if (entries.empty()) {
            // No lines either way, so the file is refused; nothing in the document has been
            // changed yet.
            error = reading.error;
            return false;
        } else {
            FileFault fault{reading.error, {}};
            // Starts at the first question that is not complete: 12 lines make two whole questions
            // of five, so 12 / 5 = 2 is the first one marked.
            for (int q = reading.windowLines / Fields; q < Questions; ++q)
                fault.questions.push_back(q);
            faults.push_back(std::move(fault));
        }
    }

    if (faults.empty()) {
        // The program ends a line at CR and drops LF: a line that ends in LF
        // alone runs on into the next one, and is shown so.
        int line = 1;
        for (std::size_t i = 0; i < window.size() && line <= DealtLineCount; ++i) {
            if (window[i] == '\r') {
                ++line;
            } else if (window[i] == '\n' && (i == 0 || window[i - 1] != '\r')) {
                faults.push_back({BankText::tr("line %1 ends in LF alone, not CR LF: the program shows it joined "
                                               "with the next line, as here")
                                      .arg(line),
                                  {(line - 1) / Fields}});
            }
        }
    }

    // Reached only when nothing can fail any more, so a refused file leaves the former bank, its
    // history and its faults in place.
    resetBank(entries);
    m_faults = std::move(faults);
    m_notes.clear();
    return true;
}

bool BankDocument::openSource(std::string_view file, std::string_view name, std::string &error)
{
    (void)error;  // every UTF-8 or other text opens; its faults are named
    const std::vector<std::string_view> lines = splitSourceLines(file);
    std::vector<FileFault> faults;
    std::vector<std::u32string> entries;
    // Lines past the last dealt one are not even decoded, so they bring no faults of their own.
    for (std::size_t i = 0; i < lines.size() && i < std::size_t(DealtLineCount); ++i) {
        const Utf8Line decoded = decodeUtf8Line(lines[i]);
        if (decoded.ok()) {
            entries.push_back(decoded.points);
            continue;
        }
        // Not UTF-8: read as Windows-1251, which every byte is, and said so.
        entries.push_back(fromBytes(lines[i]));
        // Decided line by line: one line that is not UTF-8 does not change how the others are
        // read.
        faults.push_back({describeProblem(name, {int(i + 1), decoded.badColumn, invalidUtf8Message(decoded.badByte)})
                              + BankText::tr("; read as Windows-1251"),
                          {int(i) / Fields}});
    }
    // Too few lines mark the questions from the first incomplete one on. Too many mark none, since
    // min() holds the count at the dealt lines, and the message says instead which were left.
    if (lines.size() != std::size_t(DealtLineCount)) {
        FileFault fault{describeProblem(name, {0, 0, lineCountProblem(lines.size())}), {}};
        for (int q = int(std::min(lines.size(), std::size_t(DealtLineCount))) / Fields; q < Questions; ++q)
            fault.questions.push_back(q);
        if (lines.size() > std::size_t(DealtLineCount))
            fault.message += BankText::tr("; the lines after line %1 are not taken").arg(DealtLineCount);
        faults.push_back(std::move(fault));
    }
    resetBank(entries);
    m_faults = std::move(faults);
    m_notes.clear();
    return true;
}

BankDocument::Reading BankDocument::readingOf(const ImportSource &file, std::string_view name)
{
    Reading reading;
    const auto endsWithBmp = [&] {
        constexpr std::string_view Bmp = ".bmp";
        if (name.size() < Bmp.size())
            return false;
        const std::string_view end = name.substr(name.size() - Bmp.size());
        // Compares without regard to ASCII case, so "Bank.BMP" counts as well.
        return std::equal(end.begin(), end.end(), Bmp.begin(),
                          [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a + 32) : a) == b; });
    };
    // Either sign is enough. A file named .bmp with a damaged head thus goes to openBank(), which
    // can say what is wrong with it, instead of being guessed at as text.
    const bool bank = file.head().starts_with("BM") || endsWithBmp();
    const FileKind kind = bank ? FileKind{} : fileKindOf(file);
    // A known format and a refusal both go to the import, which needs only the source, so the
    // bytes are not read here and `whole` is not set.
    if (kind.format || !kind.refusal.empty()) {
        reading.kind = Reading::Import;
        return reading;
    }
    // A bank is 9,678 bytes; no teacher's text of questions is near the limit.
    switch (file.readAll(reading.bytes, TextFileLimit, reading.error)) {
    case ImportSource::Whole::Read:
        break;
    case ImportSource::Whole::TooLarge:
        reading.kind = Reading::TooLarge;
        return reading;
    case ImportSource::Whole::Failed:
        reading.kind = Reading::Failed;
        return reading;
    }
    reading.whole = true;
    if (bank) {
        reading.kind = Reading::Bank;
        return reading;
    }
    std::string reason;
    const SourceText text = decodeSourceText(reading.bytes);
    const std::optional<QuizFormat> format = guessFormat(text, reason);
    // A guess of plain text or CSV is weak when the line count is exactly that of a bank source,
    // so the file then opens as a source. With 170 lines it is a source, with 171 an import;
    // without any guess it is a source too.
    const bool typed = format == QuizFormat::Text || format == QuizFormat::Csv;
    reading.kind =
        format && !(typed && text.lines.size() == std::size_t(DealtLineCount)) ? Reading::Import : Reading::Source;
    return reading;
}

bool BankDocument::openImport(std::string_view file, std::string_view name, std::optional<Choice> &choice,
                              std::string &error)
{
    return openImport(ImportSource(file), name, choice, error);
}

bool BankDocument::openImport(const ImportSource &file, std::string_view name, std::optional<Choice> &choice,
                              std::string &error, bool substitute)
{
    // Cleared first, so that a choice left from an earlier call cannot be taken for this file's.
    choice.reset();
    ImportOptions options;
    options.readPastTextProblems = true;
    options.substitute = substitute;
    const ImportResult result = importQuiz(file, name, options);
    // Set before the test below, so the count is current even when the import gives no question.
    m_substitutable = result.substitutableCount;
    // Without a single suitable question the problems, one to a line, become the error, and the
    // open bank stays as it was.
    if (result.suitable.empty()) {
        error.clear();
        for (const std::string &problem : result.problems)
            error += (error.empty() ? "" : "\n") + problem;
        return false;
    }
    // How the file was read comes first: the format, and the convention of its marks.
    std::vector<std::string> notes;
    notes.push_back(BankText::tr("%1: read as %2").arg(name, formatName(result.format))
                    + (result.understanding.empty() ? std::string() : "; " + result.understanding));
    notes.insert(notes.end(), result.warnings.begin(), result.warnings.end());
    if (result.suitable.size() > std::size_t(Questions)) {
        // More questions than the bank holds: the bank is left alone until the chosen ones are
        // passed to takeQuestions(), which adds the summary to the notes set here.
        choice = Choice{result.suitable, result.summary};
        m_notes = std::move(notes);
        return true;
    }
    // The order matters: takeQuestions() adds its summary to m_notes, so they are set before it,
    // and it clears m_faults, so the problems are added after it.
    m_notes = std::move(notes);
    takeQuestions(result.suitable, result.summary);
    for (const std::string &problem : result.problems) {
        FileFault fault{problem, {}};
        // Marks the places that stayed empty: with 30 suitable questions, those from index 30 on.
        for (int q = int(result.suitable.size()); q < Questions; ++q)
            fault.questions.push_back(q);
        m_faults.push_back(std::move(fault));
    }
    return true;
}

void BankDocument::takeQuestions(const std::vector<ImportedQuestion> &questions, const std::string &summary)
{
    std::vector<std::u32string> entries;
    for (std::size_t q = 0; q < questions.size() && q < std::size_t(Questions); ++q) {
        // The entries are laid end to end, so each question must bring exactly Fields of them; one
        // short would shift every entry after it.
        for (const ImportedEntry &e : questions[q].entries)
            entries.push_back(e.points);
    }
    resetBank(entries);
    m_faults.clear();
    // After the import's own notes (openImport), what was found and taken.
    if (!summary.empty())
        m_notes.push_back(summary);
}

// ---- Changes

std::string BankDocument::text(int question, int field) const
{
    return utf::toUtf8(entry(question, field).points);
}

bool BankDocument::setText(int question, int field, std::string_view utf8)
{
    // Text that is not valid UTF-8 is taken up to its first bad byte; npos means that all of it is
    // valid.
    const std::size_t bad = TextCodec::invalidUtf8At(utf8);
    return setCharacters(question, field,
                         TextCodec::utf32FromUtf8(bad == std::string_view::npos ? utf8 : utf8.substr(0, bad)));
}

bool BankDocument::setCharacters(int question, int field, std::u32string characters)
{
    const bool replaced = breaksToBlanks(characters);
    const std::u32string &now = entry(question, field).points;
    // Compared after the breaks became blanks. An unchanged entry makes no edit, but the caller
    // still learns that its text was altered.
    if (characters == now)
        return replaced;
    // Typing on in one entry extends the last edit, so "a", "ab", "abc" are undone in one step.
    // That needs an unsealed history with nothing undone and the same entry; the last edit must
    // also not be the saved state, or m_saved would stand for text that was never saved.
    const bool typingOn = !m_sealed && m_done == m_edits.size() && m_done > 0 && m_saved != m_done
        && m_edits.back().kind == Edit::Text && m_edits.back().question == question && m_edits.back().field == field;
    if (typingOn) {
        m_edits.back().after = characters;
    } else {
        // Saved after 5 edits and undone to 3, the bank on disk cannot be reached once a new edit
        // drops the other two. If m_saved stayed 5, two more edits would make a different bank
        // look saved; -1 matches no count.
        if (m_saved > m_done && m_saved != std::size_t(-1))
            m_saved = std::size_t(-1);  // the saved bank was among the edits dropped
        m_edits.resize(m_done);
        // `now` refers to the entry itself, so its text is copied into the edit before assign()
        // replaces it.
        m_edits.push_back({Edit::Text, question, field, now, characters, 0, 0});
        ++m_done;
    }
    m_sealed = false;
    assign(question, field, std::move(characters));
    return replaced;
}

void BankDocument::swapQuestions(int from, int to)
{
    // Moves one question and shifts those between, rather than exchanging two: from 1 to 3, A B C
    // D becomes A C D B. Calling it with the two places exchanged restores the order, which is how
    // undo works.
    auto rotate = [from, to](auto &table) {
        if (from < to)
            std::rotate(table.begin() + from, table.begin() + from + 1, table.begin() + to + 1);
        else
            std::rotate(table.begin() + to, table.begin() + from, table.begin() + from + 1);
    };
    rotate(m_bank);
    // The problems move with their questions, so nothing needs checking again, and the byte count
    // does not change.
    rotate(m_problems);
}

void BankDocument::moveQuestion(int from, int to)
{
    // A move to the same place or outside the bank leaves no edit behind and does not drop what
    // could be redone.
    if (from == to || from < 0 || to < 0 || from >= Questions || to >= Questions)
        return;
    if (m_saved > m_done && m_saved != std::size_t(-1))
        m_saved = std::size_t(-1);
    m_edits.resize(m_done);
    m_edits.push_back({Edit::Move, 0, 0, {}, {}, from, to});
    ++m_done;
    // Typing after a move starts an edit of its own.
    m_sealed = true;
    swapQuestions(from, to);
}

std::optional<BankDocument::Position> BankDocument::undo()
{
    if (!canUndo())
        return std::nullopt;
    m_sealed = true;
    // m_done counts the edits in force, so the last of them is at m_done - 1. It stays in the list
    // for redo().
    const Edit &e = m_edits[--m_done];
    if (e.kind == Edit::Move) {
        swapQuestions(e.to, e.from);
        return Position{e.from, 0, 0};
    }
    // Calls assign() and not setCharacters(), which would record the undoing as a new edit.
    assign(e.question, e.field, e.before);
    return Position{e.question, e.field, 0};
}

std::optional<BankDocument::Position> BankDocument::redo()
{
    if (!canRedo())
        return std::nullopt;
    m_sealed = true;
    // The first undone edit is at m_done, which then steps past it.
    const Edit &e = m_edits[m_done++];
    if (e.kind == Edit::Move) {
        swapQuestions(e.from, e.to);
        return Position{e.to, 0, 0};
    }
    assign(e.question, e.field, e.after);
    return Position{e.question, e.field, 0};
}

void BankDocument::markSaved()
{
    m_saved = m_done;
    // Further typing in the same entry must become a new edit, so that undo can come back to
    // exactly the saved text.
    m_sealed = true;
}

// ---- What the rules say

std::optional<std::string> BankDocument::budgetProblem() const
{
    // A window filled to its last byte is still allowed.
    if (m_used <= TextWindowSize)
        return std::nullopt;
    return BankText::tr(
               "the questions take %1 bytes in Windows-1251 with CR LF after each entry, %n byte(s) "
               "more than the %2-byte text window holds",
               nullptr, m_used - TextWindowSize)
        .arg(m_used)
        .arg(TextWindowSize);
}

bool BankDocument::canSave() const
{
    return m_used <= TextWindowSize && questionsBlockingSave().empty();
}

std::vector<int> BankDocument::questionsBlockingSave() const
{
    std::vector<int> questions;
    for (int q = 0; q < Questions; ++q) {
        const auto &all = m_problems[std::size_t(q)];
        // Warnings about the fit are in the same list but do not count here.
        if (std::any_of(all.begin(), all.end(), [](const Problem &p) { return p.blocksSaving; }))
            questions.push_back(q);
    }
    return questions;
}

std::vector<std::string> BankDocument::windowsEntries() const
{
    std::vector<std::string> entries;
    for (const auto &question : m_bank) {
        for (const Entry &e : question)
            entries.push_back(e.bytes);
    }
    return entries;
}

std::string BankDocument::bankFile() const
{
    // Checks debug builds only, so the caller has to ask canSave() first.
    assert(canSave());
    return makeBankFile(windowsEntries());
}

std::string BankDocument::sourceText() const
{
    std::string text;
    for (const auto &question : m_bank) {
        for (const Entry &e : question)
            text += utf::toUtf8(e.points) + '\n';
    }
    return text;
}

std::string BankDocument::exportText(QuizFormat format) const
{
    std::vector<std::string> entries;
    for (const auto &question : m_bank) {
        for (const Entry &e : question)
            entries.push_back(utf::toUtf8(e.points));
    }
    return writeQuiz(format, entries);
}

std::optional<BankDocument::Position> BankDocument::find(std::u32string_view needle, Position from) const
{
    if (needle.empty())
        return std::nullopt;
    std::u32string wanted(needle);
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), folded);
    // The place becomes one flat entry number, held within the bank even if the caller's question
    // or field is not.
    const int start = std::clamp(from.question, 0, Questions - 1) * Fields + std::clamp(from.field, 0, Fields - 1);
    // Round the bank once, and back into the first entry before `from`.
    for (int step = 0; step <= Questions * Fields; ++step) {
        const int i = (start + step) % (Questions * Fields);
        const std::u32string &points = m_bank[std::size_t(i / Fields)][std::size_t(i % Fields)].points;
        std::u32string hay(points);
        std::transform(hay.begin(), hay.end(), hay.begin(), folded);
        // Only the first entry is searched from the index on. A match right at the index is found
        // again, so the search for the next one must start behind it.
        const std::size_t begin = step == 0 ? from.index : 0;
        const std::size_t at = begin <= hay.size() ? hay.find(wanted, begin) : std::u32string::npos;
        if (at == std::u32string::npos)
            continue;
        // On the last step only a match before the starting index is new. With the only match at 2
        // and a start at 5, the first step misses it and this one returns it.
        if (step == Questions * Fields && at >= from.index)
            break;  // back where it started
        return Position{i / Fields, i % Fields, at};
    }
    return std::nullopt;
}
