// Moodle XML, as Moodle exports a question bank:
//
// <quiz>
//   <question type="category">
//     <category><text>$course$/top/Алгебра/Дроби</text></category>
//   </question>
//   <question type="multichoice">
//     <name><text>Дроби 1</text></name>
//     <questiontext format="html"><text><![CDATA[<p>Сколько будет ½ + ½?</p>]]></text></questiontext>
//     <single>true</single>
//     <answer fraction="100" format="html"><text>1</text><feedback>…</feedback></answer>
//     <answer fraction="0" format="html"><text>2</text></answer>
//     …
//   </question>
// </quiz>
//
// A category entry applies to the questions after it. The file is read as a
// stream: a course's export can run to hundreds of megabytes, most of it the
// pictures of its questions as base64 in <file> elements, which are passed
// over unread.

#include "BankText.h"
#include "HtmlText.h"
#include "QuizReaders.h"
#include "XmlStream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

using namespace quiz;

namespace {

// Compares bytes with the four blanks XML defines, so no locale has a say, and a no-break space,
// two bytes in UTF-8, counts as text.
bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Returns a view into the caller's text and copies nothing, so the result must not outlive the
// string it was cut from. Text that is blank throughout comes back empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Runs of blanks and line breaks made one space, none at the ends.
std::string collapsed(std::string_view text)
{
    // A blank is only remembered when met and written out when the next other character comes, so
    // a run of them gives one space: "a \n b" becomes "a b". Trimming first means that no space
    // can be pending before the first character.
    std::string out;
    bool blank = false;
    for (const char c : trimmed(text)) {
        if (isXmlSpace(c)) {
            blank = true;
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The content of a <text> element, and the line it begins on.
struct Text
{
    std::string utf8;
    // Stays 0 when the element had no <text>; entry() then falls back to the line of the element
    // around it.
    int line = 0;
};

// An element that holds a text: <questiontext>, <answer>, <feedback> ...
struct Rich
{
    int line = 0;
    // The attribute as written; entry() takes a missing one for "html".
    std::optional<std::string> format;
    Text text;
    std::optional<std::string> fileName;  // the first <file> attached to it
    int fileLine = 0;
};

struct Answer
{
    Rich rich;
    // Kept as text so that a message can quote it exactly as the file has it; number() reads it
    // later, and a missing one counts as "0".
    std::optional<std::string> fraction;
    bool feedback = false;
};

struct Question
{
    std::string type;
    int line = 0;
    std::string name;
    Rich text;
    // Absent and empty mean opposite things: without <single> the question takes one answer, with
    // an empty <single> it takes several.
    std::optional<std::string> single;
    std::vector<Answer> answers;
    std::string category;  // of a category entry
    bool feedback = false;
    bool generalFeedback = false;
    bool hints = false;
    bool tags = false;
};

// A category path's names: "$course$/top/Алгебра/Дроби" is {"Алгебра",
// "Дроби"}. Moodle writes a '/' inside a name as "//"; the context before the
// names ($course$, $system$, $module$, $cat1$ ...) and the top category are
// no part of what a teacher calls the category.
std::vector<std::string> categoryNames(std::string_view path)
{
    // Slashes are paired from the left: "a//b/c" gives {"a/b", "c"}. Blank names are dropped and
    // the others trimmed, so "/Алгебра / Дроби/" gives the same list as "Алгебра/Дроби". The
    // category in the import options and the paths in the file both go through here, which is what
    // makes them comparable.
    std::vector<std::string> names;
    std::string name;
    auto finish = [&] {
        // The trimmed view points into name, so it is copied before name is cleared for the next
        // part.
        std::string cut = std::string(trimmed(name));
        if (!cut.empty())
            names.push_back(cut);
        name.clear();
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/') {
            name += path[i];
        } else if (i + 1 < path.size() && path[i + 1] == '/') {
            name += '/';
            ++i;
        } else {
            finish();
        }
    }
    finish();
    // The context goes first because "top" is looked for at the front only once it is gone. Either
    // may be missing, and each is removed at most once, so a category called "top" further down
    // the path stays. The length test keeps a lone "$" from being taken for a context.
    if (!names.empty() && names.front().size() >= 2 && names.front().front() == '$' && names.front().back() == '$')
        names.erase(names.begin());
    if (!names.empty() && names.front() == "top")
        names.erase(names.begin());
    return names;
}

std::string categoryText(const std::vector<std::string> &names)
{
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : "/") + name;
    return text;
}

// What Moodle calls its question types, in the words the tool uses.
std::string kindName(std::string_view type)
{
    if (type == "multichoice")
        return BankText::tr("multiple-choice question");
    if (type == "truefalse")
        return BankText::tr("true/false question");
    if (type == "shortanswer")
        return BankText::tr("short-answer question");
    if (type == "numerical")
        return BankText::tr("numerical question");
    if (type == "matching" || type == "randomsamatch")
        return BankText::tr("matching question");
    if (type == "essay")
        return BankText::tr("essay question");
    if (type == "description")
        return BankText::tr("description");
    if (type == "multianswer")
        return BankText::tr("embedded answers (Cloze) question");
    // A prefix test, so that variants such as "calculatedsimple" and "calculatedmulti" get the
    // same words.
    if (type.starts_with("calculated"))
        return BankText::tr("calculated question");
    if (type == "ddwtos" || type == "gapselect")
        return BankText::tr("missing-word question");
    if (type == "random")
        return BankText::tr("random question");
    return BankText::tr("question of type %1").arg(std::string(type));
}

// The file as libxml2 is given it: the content of each <file> element, a
// picture's base64, left out but for its line breaks, so that every line
// keeps its number. Done here, before libxml2, because its reader keeps a
// text node whole, and the input it spans, until the node ends: a picture of
// 2 MB would take three times that in memory, and the pictures are never
// used. Only so much of XML is told apart here as to find <file> start tags
// for sure: comments, CDATA sections, processing instructions, declarations
// and quoted attribute values are passed over as they are, and the content
// is left out only while it is base64 and blanks.
class PictureFilter
{
public:
    explicit PictureFilter(const ImportSource &source)
        : m_source(source)
    {
    }

    // Fills the buffer for the XML reader and squeezes it in place: the bytes that stay move to
    // the front, and kept never passes i, so no unread byte is overwritten. An end or a failure of
    // the source, 0 or less, is handed on as it is. The parsing state lives in members, so a tag
    // cut in two by the end of a buffer is still recognised in the next call.
    std::int64_t read(char *buffer, std::size_t size, std::string &error)
    {
        for (;;) {
            const std::int64_t got = m_source.readAt(m_at, buffer, size, error);
            if (got <= 0)
                return got;
            // Counts the bytes taken from the source, not the bytes passed on, since it is the
            // offset of the next read.
            m_at += got;
            std::size_t kept = 0;
            for (std::int64_t i = 0; i < got; ++i) {
                const char c = buffer[i];
                // The two states nearly all bytes are read in, first.
                if (m_state == State::File && isBase64(c))
                    continue;
                // keep() moves the state, so it must see every byte that can change it. In plain
                // text only '<' can, and the other bytes are copied without the call.
                if ((m_state == State::Text && c != '<') || keep(c))
                    buffer[kept++] = c;
            }
            // A buffer that lay wholly inside a picture leaves nothing to hand on, so the loop
            // reads the next one.
            if (kept > 0)  // 0 would be the end of the file
                return std::int64_t(kept);
        }
    }

private:
    enum class State { Text, Open, Bang, Comment, CData, Instruction, Declaration, Name, Tag, Quoted, File };

    static bool isBase64(char c)
    {
        // Built at compile time, one flag for each byte value. The index is cast to unsigned char
        // because a plain char may be negative for bytes from 0x80 up.
        static constexpr auto table = [] {
            std::array<bool, 256> t{};
            for (const char b :
                 std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \t\r"))
                t[static_cast<unsigned char>(b)] = true;
            return t;
        }();
        return table[static_cast<unsigned char>(c)];
    }
    // Takes any byte of a multi-byte UTF-8 character for part of a name. That is looser than XML,
    // but enough to find where a name ends, and a looser name cannot equal "file".
    static bool isNameChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == '.' || c == ':' || (c & 0x80);
    }

    // Whether the byte goes on to libxml2; moves the state on.
    bool keep(char c)
    {
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::Open;
            return true;
        case State::Open:
            m_name.clear();
            if (c == '!') {
                m_state = State::Bang;
                m_matched = 0;
            } else if (c == '?') {
                m_state = State::Instruction;
                m_matched = 0;
            } else if (c == '/') {
                m_state = State::Tag;
            } else if (isNameChar(c)) {
                m_state = State::Name;
                m_name += c;
            } else {
                m_state = State::Text;
            }
            return true;
        case State::Bang: {
            // "<!--" or "<![CDATA[", told by their first characters.
            static constexpr std::string_view comment = "--", cdata = "[CDATA[";
            // m_bang gathers what follows "<!" for as long as it is a beginning of one of the two
            // markers. After "<!-" the comment is still possible; "<!D" fits neither and is a
            // declaration.
            if (m_bang.size() < cdata.size())
                m_bang += c;
            if (m_bang == comment) {
                m_state = State::Comment;
                m_bang.clear();
            } else if (m_bang == cdata) {
                m_state = State::CData;
                m_bang.clear();
            } else if (!comment.starts_with(m_bang) && !cdata.starts_with(m_bang)) {
                m_state = State::Declaration;
                m_depth = 0;
                m_bang.clear();
                // The byte that ruled out both markers is looked at again as part of the
                // declaration, because it may be the '>' that ends it. The state has changed by
                // then, so this goes one call deep.
                return keep(c);
            }
            return true;
        }
        case State::Comment:
            return until(c, "-->");
        case State::CData:
            return until(c, "]]>");
        case State::Instruction:
            return until(c, "?>");
        // The depth keeps a '>' inside the square brackets from ending the declaration: in
        // <!DOCTYPE quiz [ <!ENTITY a "b"> ]> the first '>' is met at depth 1 and passed over, the
        // last at depth 0.
        case State::Declaration:
            // <!DOCTYPE …[ <!ENTITY …> ]>, which the stream refuses anyway.
            if (c == '[')
                ++m_depth;
            else if (c == ']')
                --m_depth;
            else if (c == '>' && m_depth <= 0)
                m_state = State::Text;
            return true;
        case State::Name:
            if (isNameChar(c)) {
                // Eight characters are enough to tell "file" from longer names: "filename" is kept
                // whole and differs, and a name of twenty letters is cut to eight and differs too.
                // It also bounds the memory a malformed name can take.
                if (m_name.size() < 8)
                    m_name += c;
                return true;
            }
            m_file = m_name == "file";
            m_state = State::Tag;
            return keep(c);
        case State::Tag:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::Quoted;
            } else if (c == '>') {
                m_state = m_file && m_last != '/' ? State::File : State::Text;
                // Cleared at the end of each tag, because end tags do not pass through State::Name
                // and would otherwise inherit the flag.
                m_file = false;
            }
            m_last = c;
            return true;
        case State::Quoted:
            if (c == m_quote)
                m_state = State::Tag;
            m_last = c;
            return true;
        case State::File:
            if (isBase64(c))
                return false;
            m_state = c == '<' ? State::Open : State::Text;
            return true;
        }
        return true;
    }

    // Passes over bytes until `end` has been seen.
    bool until(char c, std::string_view end)
    {
        m_matched = c == end[m_matched] ? m_matched + 1 : (c == end[0] ? 1 : 0);
        if (m_matched == end.size()) {
            m_state = State::Text;
            m_matched = 0;
        }
        return true;
    }

    const ImportSource &m_source;
    std::int64_t m_at = 0;
    State m_state = State::Text;
    std::string m_name;
    std::string m_bang;
    std::size_t m_matched = 0;
    int m_depth = 0;
    bool m_file = false;
    char m_quote = 0;
    char m_last = 0;
};

// Walks the XML once, from start to end. read() runs readQuiz(), which hands each <question> to
// readQuestion(); that gathers the element into a Question, and found() and entry() judge it and
// turn it into what the bank holds. The category state carries over from one question to the next,
// so the order of the file matters. The stream's callback holds a pointer to this object, and the
// counters are never reset, so an object must stay where it was made and serves for one read().
class MoodleReader
{
public:
    MoodleReader(const ImportSource &source, const ImportOptions &options)
        : m_filter(source)
        , m_xml(
              [this](char *buffer, std::size_t size, std::string &error) { return m_filter.read(buffer, size, error); })
    {
        if (options.category)
            m_wanted = categoryNames(*options.category);
        m_filtered = options.category.has_value();
        // A category that names nothing below the top, such as "$course$/top", leaves m_wanted
        // empty, and then questions that come before the first category entry are wanted too. With
        // a real name they are not, until a matching entry is met.
        m_inCategory = !m_filtered || m_wanted.empty();
    }

    ParsedQuiz read(const ImportOptions &options)
    {
        readQuiz();
        // Checked before the notes: in a file that broke off half way a category may seem missing
        // only because its entry comes later. The questions finished before the error stay in the
        // result beside the problem.
        if (m_xml.failed()) {
            m_quiz.problems.push_back({{m_xml.errorLine(), 0}, m_xml.error()});
            return m_quiz;
        }
        if (m_filtered)
            noteCategory(*options.category);
        noteDropped(m_feedback,
                    BankText::tr("feedback (<feedback>, <correctfeedback> …) dropped from %n question(s), "
                                 "the first on this line; the program shows no feedback",
                                 nullptr, m_feedback.count));
        noteDropped(m_generalFeedback,
                    BankText::tr("general feedback (<generalfeedback>) dropped from %n question(s), the first on "
                                 "this line; the program shows no feedback",
                                 nullptr, m_generalFeedback.count));
        noteDropped(m_hints,
                    BankText::tr("hints (<hint>) dropped from %n question(s), the first on this line; the "
                                 "program gives no hints",
                                 nullptr, m_hints.count));
        noteDropped(m_tags,
                    BankText::tr("tags (<tags>) dropped from %n question(s), the first on this line; the "
                                 "bank has no tags",
                                 nullptr, m_tags.count));
        return m_quiz;
    }

private:
    struct Drop
    {
        int count = 0;
        int line = 0;
        void add(int at)
        {
            // The line is taken from the first question added; later ones only raise the count,
            // which is what the messages promise with "the first on this line".
            if (count++ == 0)
                line = at;
        }
    };

    // The stream moved on; false at the end of the document or at an error.
    bool next() { return m_more = m_xml.next(); }
    bool skip() { return m_more = m_xml.skip(); }

    // The children of the element the stream stands on: `element` for each
    // child element, which reads or skips it (leaving the stream on the node
    // after it); `text` for each text node. Leaves the stream past the
    // element's end.
    template<typename Element, typename TextNode> void children(Element element, TextNode text)
    {
        // An empty element such as <hint/> has nothing to walk: one step leaves the stream past
        // it, and neither callback runs.
        if (m_xml.isEmpty()) {
            next();
            return;
        }
        // Taken before the first step, while the stream is still on the start tag; the End at this
        // same depth is then the element's own.
        const int depth = m_xml.depth();
        next();
        while (m_more) {
            switch (m_xml.node()) {
            case XmlStream::Node::End:
                if (m_xml.depth() == depth) {
                    next();
                    return;
                }
                next();
                break;
            case XmlStream::Node::Start:
                // There is no next() here, unlike in the other cases: the callback must move the
                // stream itself by reading or skipping the child. One that did neither would be
                // called with the same element for ever.
                element(m_xml.name());
                break;
            case XmlStream::Node::Text:
                text(m_xml.text());
                next();
                break;
            case XmlStream::Node::Other:
                next();
                break;
            }
        }
    }

    template<typename Element> void children(Element element)
    {
        children(element, [](std::string_view) {});
    }

    void readQuiz()
    {
        // Passes over what may stand before the root, such as comments. If the stream fails here
        // nothing is recorded, since read() reports the failure.
        while (next() && m_xml.node() != XmlStream::Node::Start) { }
        if (!m_more)
            return;
        if (m_xml.name() != "quiz") {
            m_quiz.problems.push_back({{m_xml.line(), 0},
                                       BankText::tr("the XML's root element is <%1>, not <quiz>: this is no Moodle XML")
                                           .arg(std::string(m_xml.name()))});
            return;
        }
        children([this](std::string_view name) {
            if (name == "question")
                readQuestion();
            else
                skip();
        });
    }

    // A <text> element's content; elements inside it, which Moodle does not
    // write, are passed over.
    Text readText()
    {
        Text text;
        // The line is asked for first, because children() moves the stream past the element.
        text.line = m_xml.line();
        // The parts are appended, since one text can come as several nodes, for example plain
        // characters followed by a CDATA section.
        children([this](std::string_view) { skip(); }, [&](std::string_view part) { text.utf8 += part; });
        return text;
    }

    // Whether the element holds a text that is not blank, in a <text> at any depth.
    bool holdsText()
    {
        bool any = false;
        children([&](std::string_view name) {
            // The call stands to the left of || on purpose. With "any ||" in front, the call would
            // be left out once a text had been found, the stream would stay on the same child, and
            // children() would not end.
            if (name == "text")
                any = !trimmed(readText().utf8).empty() || any;
            else if (name == "file")
                skip();
            else
                any = holdsText() || any;
        });
        return any;
    }

    void readRich(Rich &rich, Answer *answer = nullptr)
    {
        // The line and the attributes belong to the start tag and must be read before children()
        // leaves it.
        rich.line = m_xml.line();
        rich.format = m_xml.attribute("format");
        children([&](std::string_view name) {
            if (name == "text") {
                rich.text = readText();
            } else if (name == "file") {
                // Only the first file is kept, as one is enough to refuse the text; the message
                // gives its name and line.
                if (!rich.fileName) {
                    rich.fileName = m_xml.attribute("name").value_or(std::string());
                    rich.fileLine = m_xml.line();
                }
                // Later attachments are passed over here too, since the callback has to move the
                // stream whether or not it noted the file.
                skip();  // the base64 of a picture, which can be megabytes
            } else if (answer && name == "feedback") {
                // Feedback is looked for only where the caller passed an answer; under any other
                // element a <feedback> is skipped like an unknown child.
                answer->feedback = holdsText() || answer->feedback;
            } else {
                skip();
            }
        });
    }

    void readQuestion()
    {
        Question q;
        q.type = m_xml.attribute("type").value_or(std::string());
        q.line = m_xml.line();
        const bool multichoice = q.type == "multichoice";
        children([&](std::string_view name) {
            if (name == "name") {
                Rich rich;
                readRich(rich);
                q.name = collapsed(rich.text.utf8);
            } else if (q.type == "category" && name == "category") {
                Rich rich;
                readRich(rich);
                q.category = rich.text.utf8;
            } else if (!multichoice) {
                // Questions of other kinds are refused whatever they hold, so only their type,
                // line and name are gathered. The branches below therefore run for multiple choice
                // alone.
                skip();
            } else if (name == "questiontext") {
                readRich(q.text);
            } else if (name == "single") {
                q.single = readText().utf8;
            } else if (name == "answer") {
                Answer answer;
                // Read before readRich(), which leaves the <answer> start tag behind.
                answer.fraction = m_xml.attribute("fraction");
                readRich(answer.rich, &answer);
                q.answers.push_back(std::move(answer));
            } else if (name == "generalfeedback") {
                q.generalFeedback = holdsText();
            } else if (name == "correctfeedback" || name == "partiallycorrectfeedback" || name == "incorrectfeedback") {
                q.feedback = holdsText() || q.feedback;
            } else if (name == "hint") {
                q.hints = holdsText() || q.hints;
            } else if (name == "tags") {
                q.tags = holdsText() || q.tags;
            } else {
                skip();
            }
        });
        // After an error the question may be half read: its missing answers would be reported as
        // the teacher's mistake. It is dropped, and read() reports the error instead.
        if (m_xml.failed())
            return;

        if (q.type == "category") {
            ++m_quiz.categories;
            const std::vector<std::string> names = categoryNames(q.category);
            if (m_filtered) {
                // Whole names are compared from the front: the wanted {"Алгебра"} takes in
                // {"Алгебра", "Дроби"} but not {"Алгебраические дроби"}. The size test comes first
                // because std::equal is given no end for the second list and would read past a
                // shorter one. Each entry decides anew, so the next unrelated category ends the
                // selection.
                m_inCategory =
                    names.size() >= m_wanted.size() && std::equal(m_wanted.begin(), m_wanted.end(), names.begin());
                if (m_inCategory)
                    ++m_matchedCategories;
                const std::string text = categoryText(names);
                if (std::find(m_categoryList.begin(), m_categoryList.end(), text) == m_categoryList.end())
                    m_categoryList.push_back(text);
            }
            return;
        }
        // Counted before the category test, as the closing message sets the questions taken
        // against the number in the whole file.
        ++m_questionsInFile;
        if (!m_inCategory)
            return;
        FoundQuestion taken = found(q);
        // Noted before the question is moved from. What was dropped is reported for suitable
        // questions only, and a question with feedback in several places counts once.
        const bool suitable = taken.problems.empty();
        m_quiz.add(std::move(taken));
        if (suitable) {
            if (q.feedback
                || std::any_of(q.answers.begin(), q.answers.end(), [](const Answer &a) { return a.feedback; }))
                m_feedback.add(q.line);
            if (q.generalFeedback)
                m_generalFeedback.add(q.line);
            if (q.hints)
                m_hints.add(q.line);
            if (q.tags)
                m_tags.add(q.line);
        }
    }

    static std::optional<double> number(std::string_view text)
    {
        text = trimmed(text);
        // std::from_chars takes a minus sign but no plus, so a leading '+' is removed here. It
        // reads '.' as the decimal point in every locale.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double value = 0;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number: "100.00000" gives 100, while "50%" stops at the '%' and
        // gives nothing, as does an empty text or a lone "+".
        if (text.empty() || error != std::errc() || stop != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    // The checks go from the kind of question to its details, and each one returns before the
    // next, which relies on it. The entries are filled in only when exactly one of four answers is
    // right; entry() may still add problems of its own then.
    FoundQuestion found(const Question &q) const
    {
        FoundQuestion found;
        found.line = q.line;
        found.question.line = q.line;
        found.kind = kindName(q.type);
        if (!q.name.empty()) {
            // A long name is cut: it only tells the teacher which question this is.
            std::u32string name = utf::toUtf32(q.name);
            // Counted in code points, so no letter is cut in two. A name of 60 stays whole; one of
            // 61 becomes its first 59 and the ellipsis, 60 again.
            if (name.size() > 60)
                name = name.substr(0, 59) + U'…';
            found.kind += " «" + utf::toUtf8(name) + "»";
        }
        const TextPos at{q.line, 0};
        if (q.type.empty()) {
            found.fail(at, BankText::tr("a <question> with no type"), Unsuitable::Unreadable);
            return found;
        }
        if (q.type != "multichoice") {
            found.fail(
                at,
                BankText::tr("a question of type \"%1\"; the bank needs four options, one of them right").arg(q.type),
                Unsuitable::OtherKind);
            return found;
        }
        // As Moodle reads it: <single> absent is one answer, and "false", "0" or nothing is several.
        if (q.single) {
            const std::string_view single = trimmed(*q.single);
            if (single.empty() || single == "false" || single == "0") {
                found.fail(at,
                           BankText::tr("several answers may be chosen (<single>%1</single>); the bank needs one "
                                        "right answer of four")
                               .arg(std::string(single)),
                           Unsuitable::NotFourOne);
                return found;
            }
        }
        if (q.answers.size() != 4) {
            found.fail(at, BankText::tr("%n answer(s); the bank needs exactly four", nullptr, int(q.answers.size())),
                       Unsuitable::NotFourOne);
            return found;
        }
        std::vector<const Answer *> rights, others;
        for (const Answer &answer : q.answers) {
            // A missing fraction is read as "0", which always parses and is no partial credit, so
            // both messages below can use *answer.fraction: they are reached only when the
            // attribute is there. The loop goes on after a failure, so that all the faulty answers
            // of a question are named at once.
            const std::optional<double> fraction = number(answer.fraction.value_or("0"));
            if (!fraction) {
                found.fail({answer.rich.line, 0},
                           BankText::tr("the answer's fraction \"%1\" is no number").arg(*answer.fraction),
                           Unsuitable::Unreadable);
            } else if (*fraction == 100) {
                rights.push_back(&answer);
            } else if (*fraction == 0) {
                others.push_back(&answer);
            } else {
                found.fail({answer.rich.line, 0},
                           BankText::tr("an answer of fraction %1: the bank has no partial credit; it needs one "
                                        "answer of fraction 100 and three of 0")
                               .arg(*answer.fraction),
                           Unsuitable::NotFourOne);
            }
        }
        if (!found.problems.empty())
            return found;
        if (rights.empty()) {
            found.fail(at, BankText::tr("no answer has fraction 100; the bank needs one right answer"),
                       Unsuitable::NotFourOne);
            return found;
        }
        if (rights.size() > 1) {
            found.fail(at,
                       BankText::tr("several right answers: %n answers have fraction 100; the bank has exactly one "
                                    "right answer per question",
                                    nullptr, int(rights.size())),
                       Unsuitable::NotFourOne);
            return found;
        }
        ImportedQuestion &question = found.question;
        // The order is fixed: the question, the right answer, then the others as the file has
        // them. With four answers, no problems and one right, others holds exactly three, so the
        // indexes below are in range.
        question.entries[0] = entry(q.text, at, BankText::tr("question text"), found);
        question.entries[1] = entry(rights.front()->rich, at, BankText::tr("right answer"), found);
        for (int i = 0; i < 3; ++i)
            question.entries[2 + i] = entry(others[i]->rich, at, BankText::tr("other answer"), found);
        return found;
    }

    // The text of a <questiontext> or <answer> as the bank would hold it.
    static ImportedEntry entry(const Rich &rich, const TextPos &questionAt, const std::string &what,
                               FoundQuestion &found)
    {
        ImportedEntry e;
        e.label = what;
        // The nearest line known: of the <text>, else of the element around it, else of the
        // question when the element is missing altogether.
        const int line = rich.text.line > 0 ? rich.text.line : rich.line > 0 ? rich.line : questionAt.line;
        e.start = {line, 0};
        const std::string_view format = rich.format ? std::string_view(*rich.format) : std::string_view("html");
        const bool plain = format == "plain_text" || format == "markdown";
        const std::string &utf8 = rich.text.utf8;

        if (plain) {
            const std::u32string points = utf::toUtf32(collapsed(utf8));
            // Lines as the text runs: its leading blanks and its line breaks count.
            int at = line;
            std::size_t i = 0;
            for (; i < utf8.size() && isXmlSpace(utf8[i]); ++i)
                at += utf8[i] == '\n';
            for (const char32_t c : points) {
                if (c == U' ') {
                    for (; i < utf8.size() && isXmlSpace(utf8[i]); ++i)
                        at += utf8[i] == '\n';
                } else {
                    // i counts bytes and points holds characters, so it moves on by the
                    // character's length in UTF-8: 1 for "A", 2 for "Д".
                    i += utf::toUtf8(c).size();
                }
                e.points += c;
                e.where.push_back({at, 0});
            }
        } else {
            std::u32string points = utf::toUtf32(utf8);
            std::vector<TextPos> where;
            where.reserve(points.size());
            int at = line;
            for (const char32_t c : points) {
                where.push_back({at, 0});
                at += c == U'\n';
            }
            PlainText text = htmlToText(points, where);
            if (text.picture) {
                found.fail(*text.picture,
                           BankText::tr("the %1 shows a picture (<img>); the bank holds text only").arg(what),
                           Unsuitable::Text);
            }
            e.points = std::move(text.points);
            e.where = std::move(text.where);
        }
        // Moves the start from the element's line to that of its first visible character; an entry
        // left with no text keeps the line found above.
        if (!e.where.empty())
            e.start = e.where.front();

        // Looked for in the raw markup, because the marker commonly stands in an attribute, such
        // as the src of an <img>. The attached file is reported only when the marker is absent, so
        // that a picture both used and attached does not give two messages about one file.
        if (const std::size_t file = utf8.find("@@PLUGINFILE@@"); file != std::string::npos) {
            const int fileAt = line + int(std::count(utf8.begin(), utf8.begin() + std::ptrdiff_t(file), '\n'));
            found.fail({fileAt, 0},
                       BankText::tr("the %1 uses a file stored with the question (@@PLUGINFILE@@); the bank "
                                    "holds text only")
                           .arg(what),
                       Unsuitable::Text);
        } else if (rich.fileName) {
            found.fail({rich.fileLine, 0},
                       BankText::tr("the %1 has a file attached (<file name=\"%2\">); the bank holds text only")
                           .arg(what, *rich.fileName),
                       Unsuitable::Text);
        }
        return e;
    }

    void noteCategory(const std::string &given)
    {
        // Counts matching category entries, not questions, so a category that exists but is empty
        // is not reported as missing.
        if (m_matchedCategories == 0) {
            std::string list;
            constexpr std::size_t Shown = 20;
            for (std::size_t i = 0; i < m_categoryList.size() && i < Shown; ++i)
                list += (list.empty() ? "«" : ", «") + m_categoryList[i] + "»";
            if (m_categoryList.size() > Shown)
                list += BankText::tr(" and %1 more").arg(m_categoryList.size() - Shown);
            m_quiz.problems.push_back(
                {{},
                 m_categoryList.empty()
                     ? BankText::tr("no category «%1»: the file has no categories (<question type=\"category\">)")
                           .arg(given)
                     : BankText::tr("no category «%1»; the file's categories: %2").arg(given, list)});
            return;
        }
        m_quiz.understanding =
            BankText::tr("the questions of the category «%1» and those under it: %2 of the file's %3")
                .arg(categoryText(m_wanted))
                .arg(m_quiz.questions.size())
                .arg(m_questionsInFile);
    }

    // The messages are built by the caller whatever the count; one for zero questions is dropped
    // here.
    void noteDropped(const Drop &drop, const std::string &message)
    {
        if (drop.count > 0)
            m_quiz.notes.push_back({{drop.line, 0}, message});
    }

    // Must stay declared before m_xml: members are constructed in this order and destroyed in
    // reverse, so the filter exists for as long as the stream may call it.
    PictureFilter m_filter;
    XmlStream m_xml;
    bool m_more = true;
    ParsedQuiz m_quiz;
    bool m_filtered = false;
    std::vector<std::string> m_wanted;
    bool m_inCategory = true;
    int m_matchedCategories = 0;
    std::vector<std::string> m_categoryList;  // in the file's order, each once
    int m_questionsInFile = 0;
    Drop m_feedback, m_generalFeedback, m_hints, m_tags;
};

// Text as XML element content. Written here: three characters to escape do
// not call for an XML writer.
std::string escaped(std::string_view text)
{
    std::string out;
    // A lower bound, exact when nothing needs escaping; each escape makes the result longer.
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

}  // namespace

ParsedQuiz quiz::readMoodleXml(const ImportSource &source, const ImportOptions &options)
{
    return MoodleReader(source, options).read(options);
}

// Entries come in groups of LinesPerQuestion: the question, the right answer, then the others, the
// order found() fills. The format, <single> and the fractions are those readMoodleXml() accepts,
// so a written file can be read back.
std::string quiz::writeMoodleXml(const std::vector<std::string> &entries)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
    // Steps by whole groups, and the bound is tested on the group's end, so entries[q + k] below
    // stays in range; a last group that is not full is not written.
    for (std::size_t q = 0; q + LinesPerQuestion <= entries.size(); q += LinesPerQuestion) {
        const std::string number = std::to_string(q / LinesPerQuestion + 1);
        out += "<!-- question: " + number + "  -->\n";
        out += "  <question type=\"multichoice\">\n";
        out += "    <name>\n      <text>Вопрос " + number + "</text>\n    </name>\n";
        // Declared as plain text, so that a "<" typed in a question is shown as a character and
        // not taken for markup once the XML escape is undone.
        out += "    <questiontext format=\"plain_text\">\n      <text>" + escaped(entries[q])
            + "</text>\n    </questiontext>\n";
        // Written empty: holdsText() finds no text in it, so reading the file back reports no
        // dropped feedback.
        out += "    <generalfeedback format=\"plain_text\">\n      <text></text>\n    </generalfeedback>\n";
        out += "    <defaultgrade>1.0000000</defaultgrade>\n";
        out += "    <penalty>0.3333333</penalty>\n";
        out += "    <hidden>0</hidden>\n";
        out += "    <idnumber></idnumber>\n";
        out += "    <single>true</single>\n";
        out += "    <shuffleanswers>true</shuffleanswers>\n";
        out += "    <answernumbering>abc</answernumbering>\n";
        for (int k = 1; k < LinesPerQuestion; ++k) {
            // The right answer is the first of its group, so only k == 1 gets the full fraction.
            out += std::string("    <answer fraction=\"") + (k == 1 ? "100" : "0") + "\" format=\"plain_text\">\n";
            out += "      <text>" + escaped(entries[q + k]) + "</text>\n    </answer>\n";
        }
        out += "  </question>\n";
    }
    out += "</quiz>\n";
    return out;
}
