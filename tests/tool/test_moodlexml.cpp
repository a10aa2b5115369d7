// The bank tool's Moodle XML (tools/bank/MoodleXml.cpp): the questions the
// bank can hold taken from an export, the others skipped with their reason,
// categories chosen, XML that cannot be trusted refused, and a bank written
// so that it reads back the same.

#include "BankImport.h"
#include "Cp1251.h"
#include "QuizReaders.h"
#include "Utf.h"

#include <doctest.h>

#include <string>
#include <vector>

namespace {

std::string quizXml(const std::string &body)
{
    // The body goes in as raw XML, and no line break is added after it: a body has to bring its
    // own to keep the closing root tag on a separate line.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + body + "</quiz>\n";
}

// One answer on three lines, its text on the second. The tests' line counts depend on that shape.
// The fraction is a string so that a case can pass "100.0000000", "33.33333" or even "x" just as
// it should stand in the file.
std::string answer(const char *fraction, const std::string &text, const char *format = "html")
{
    // The text is not escaped here. A caller wanting a literal < or & must escape it or use CDATA,
    // and HTML passed escaped is decoded twice: by the XML parser, then as HTML.
    return std::string("    <answer fraction=\"") + fraction + "\" format=\"" + format + "\">\n      <text>" + text
        + "</text>\n    </answer>\n";
}

// A multiple-choice question of four answers, the first right, after `inner`.
std::string multichoice(const std::string &name, const std::string &text, const std::string &inner = {},
                        const char *format = "html")
{
    // With a one-line text and no `inner` the question takes 18 lines: five up to the end of the
    // question text, four answers of three lines, and the closing tag. Its text is on the fourth
    // line and the right answer's text on the eighth. Each line in `inner` moves the answers down
    // by one.
    return "  <question type=\"multichoice\">\n    <name><text>" + name + "</text></name>\n"
        + "    <questiontext format=\"" + format + "\">\n      <text>" + text + "</text>\n    </questiontext>\n" + inner
        + answer("100", "а") + answer("0", "б") + answer("0", "в") + answer("0", "г") + "  </question>\n";
}

// Moodle's export sets the category through a pseudo-question that applies to the questions after
// it, until the next one. This one takes four lines, which the tests add when they count places.
std::string category(const std::string &path)
{
    return "  <question type=\"category\">\n    <category><text>" + path
        + "</text></category>\n    <info format=\"html\"><text></text></info>\n  </question>\n";
}

// Calls the Moodle reader directly, so a test sees each question found with its problems and
// lines, including the unsuitable ones. importQuiz, used where the whole import matters, gives the
// entries, warnings and summary instead.
ParsedQuiz read(const std::string &xml, const ImportOptions &options = {})
{
    return quiz::readMoodleXml(ImportSource(xml), options);
}

// Entries as UTF-8, in the bank's order: index 0 is the question text, 1 the right answer, and 2
// to 4 the other answers in the order of the file.
std::vector<std::string> texts(const ImportedQuestion &question)
{
    std::vector<std::string> out;
    for (const ImportedEntry &entry : question.entries)
        out.push_back(utf::toUtf8(entry.points));
    return out;
}

}  // namespace

TEST_CASE("a multiple-choice question in each text format")
{
    struct Case
    {
        const char *name;
        std::string question;
        std::vector<std::string> entries;
    };
    // The right answer stands third here, so a reader that merely kept the file's order would give
    // б, в, а, г instead of the expected а, б, в, г. In multichoice() it is already first, which
    // would hide such an error.
    const std::string answers = answer("0", "б") + answer("0", "в") + answer("100", "а") + answer("0", "г");
    // The formats differ in how often text is decoded. In the escaped HTML case &amp;lt; becomes
    // &lt; by the XML parser and then < by the HTML one. In plain text &amp;nbsp; is decoded once
    // and stays as the visible characters &nbsp;. Runs of spaces and line breaks become one space
    // in plain text and markdown alike.
    const Case cases[] = {
        {"HTML in CDATA, with entities",
         multichoice("Q1", "<![CDATA[<p>Сколько&nbsp;будет <b>2+2</b>?</p>\n<p>Один ответ.</p>]]>"),
         {"Сколько будет 2+2? Один ответ.", "а", "б", "в", "г"}},
        {"HTML escaped",
         multichoice("Q1", "&lt;p&gt;a &amp;lt; b &amp;amp; &amp;laquo;c&amp;raquo;&lt;/p&gt;"),
         {"a < b & «c»", "а", "б", "в", "г"}},
        {"Moodle's auto format",
         multichoice("Q1", "Первая строка\nвторая", {}, "moodle_auto_format"),
         {"Первая строка вторая", "а", "б", "в", "г"}},
        {"plain text, its signs kept and its breaks one space",
         multichoice("Q1", "  a &lt; &lt;b&gt; &amp;nbsp;\n\n\t c  ", {}, "plain_text"),
         {"a < <b> &nbsp; c", "а", "б", "в", "г"}},
        {"markdown as it is",
         multichoice("Q1", "**жирный**  и _курсив_", {}, "markdown"),
         {"**жирный** и _курсив_", "а", "б", "в", "г"}},
        {"no format is HTML",
         "<question type=\"multichoice\"><questiontext><text>&lt;i&gt;x&lt;/i&gt;</text>"
         "</questiontext>"
             + answers + "</question>",
         {"x", "а", "б", "в", "г"}},
        {"the right answer moves first, the others keep their order",
         "<question type=\"multichoice\"><questiontext format=\"html\"><text>В</text></questiontext><single>1"
         "</single>"
             + answers + "</question>",
         {"В", "а", "б", "в", "г"}},
        {"single true, fractions as Moodle writes them",
         "<question type=\"multichoice\"><questiontext format=\"html\"><text>В</text></questiontext><single>true"
         "</single>"
             + answer("0.0000000", "б") + answer("100.0000000", "а") + answer("0", "в") + answer("0", "г")
             + "</question>",
         {"В", "а", "б", "в", "г"}},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        const ParsedQuiz quiz = read(quizXml(c.question));
        // Problems are kept at two levels: those of the quiz concern the file as a whole, those of
        // a found question just that question. A good question must leave both empty.
        CHECK(quiz.problems.empty());
        // REQUIRE ends the test case here, since the lines below index the first question.
        REQUIRE(quiz.questions.size() == 1);
        const FoundQuestion &found = quiz.questions[0];
        CHECK(found.problems.empty());
        CHECK(texts(found.question) == c.entries);
        // Each code point of the cleaned text has its own place in the file. The two arrays must
        // stay equally long even where an entity became one character or several blanks became one
        // space; otherwise a place would be looked up for the wrong character.
        for (const ImportedEntry &entry : found.question.entries)
            CHECK(entry.where.size() == entry.points.size());
    }
}

TEST_CASE("places are the lines of the file")
{
    const std::string xml = quizXml(category("$course$/top/А")  // lines 3-6
                                    + multichoice("Q1", "<![CDATA[<p>Первая</p>\n<p>вторая</p>]]>"));
    const ParsedQuiz quiz = read(xml);
    REQUIRE(quiz.questions.size() == 1);
    const FoundQuestion &found = quiz.questions[0];
    CHECK(found.line == 7);
    const ImportedEntry &text = found.question.entries[0];
    CHECK(utf::toUtf8(text.points) == "Первая вторая");
    CHECK(text.start.line == 10);
    // The two paragraphs are joined by a space into one entry, yet the characters keep their own
    // lines: the first is on 10, the last on 11.
    CHECK(text.where.front().line == 10);
    CHECK(text.where.back().line == 11);
    CHECK(found.question.entries[1].start.line == 14);  // the right answer's <text>
    CHECK(found.question.entries[4].start.line == 23);
    CHECK(quiz.categories == 1);
}

TEST_CASE("pictures' base64 is passed over, and nothing else")
{
    // Three lines of base64, the middle one 100000 characters long. It is used twice below, so
    // passing over the data must still count six line breaks.
    const std::string base64 = "iVBORw0KGgo+/=\n" + std::string(100000, 'Q') + "\n" + std::string(1000, 'A') + "==\n";
    // Places where a search for the file tag in the raw bytes would go wrong: inside CDATA, inside
    // a comment, in a tag whose attribute value holds a >, in an empty element with no end tag to
    // look for, and with single quotes around the attribute. The letters QUFB look like base64 but
    // are ordinary text here and have to survive.
    const std::string first = "  <question type=\"multichoice\">\n"
                              "    <questiontext format=\"plain_text\"><text><![CDATA[<file>QUFB</file> x]]></text>"
                              "</questiontext>\n"
                              "    <!-- <file>QUFB</file> -->\n"
                              "    <generalfeedback><text></text><file name=\"a>b.png\" encoding=\"base64\">\n"
                            + base64 + "</file><file/><file name='c'>" + base64
                            + "</file></generalfeedback>\n"
                              "    <answer fraction=\"100\"><text>QUFB</text></answer>\n"
                            + answer("0", "<![CDATA[<file>QUFB</file>]]>") + answer("0", "в")
                            + answer("0", "&lt;file&gt;QUFB", "plain_text") + "  </question>\n";
    const ParsedQuiz quiz = read(quizXml(first + multichoice("Q2", "Второй")));
    CHECK(quiz.problems.empty());
    REQUIRE(quiz.questions.size() == 2);
    CHECK(quiz.questions[0].problems.empty());
    CHECK(texts(quiz.questions[0].question)
          == std::vector<std::string>{"<file>QUFB</file> x", "QUFB", "QUFB", "в", "<file>QUFB"});
    CHECK(quiz.questions[0].question.entries[1].start.line == 14);
    CHECK(quiz.questions[1].line == 25);  // the lines of the base64 still count
}

TEST_CASE("questions the bank cannot hold are told apart")
{
    struct Case
    {
        const char *name;
        std::string question;
        Unsuitable reason;
        int line;  // of the first problem
        const char *message;
    };
    auto withAnswers = [](const std::string &answers, const std::string &inner = {}) {
        return "  <question type=\"multichoice\">\n    <name><text>Имя</text></name>\n"
               "    <questiontext format=\"html\"><text>Вопрос</text></questiontext>\n"
            + inner + answers + "  </question>\n";
    };
    const std::string three = answer("100", "а") + answer("0", "б") + answer("0", "в");
    const std::string four = three + answer("0", "г");
    // The tag is escaped, so to the XML parser it is text; it becomes an image when that text is
    // read as HTML.
    const std::string picture = "&lt;img src=\"@@PLUGINFILE@@/a.png\"&gt;";
    const std::string file = "<file name=\"a.png\" path=\"/\" encoding=\"base64\">iVBORw0KGgo=</file>";
    const std::vector<Case> cases = {
        {"several answers may be chosen", withAnswers(four, "<single>false</single>\n"), Unsuitable::NotFourOne, 3,
         "several answers may be chosen (<single>false</single>)"},
        {"single empty is several", withAnswers(four, "<single/>\n"), Unsuitable::NotFourOne, 3,
         "several answers may be chosen"},
        {"three answers", withAnswers(three), Unsuitable::NotFourOne, 3, "3 answers; the bank needs exactly four"},
        {"five answers", withAnswers(four + answer("0", "д")), Unsuitable::NotFourOne, 3, "5 answers"},
        {"two right", withAnswers(answer("100", "а") + answer("100", "б") + answer("0", "в") + answer("0", "г")),
         Unsuitable::NotFourOne, 3, "several right answers: 2 answers have fraction 100"},
        {"none right", withAnswers(answer("0", "а") + answer("0", "б") + answer("0", "в") + answer("0", "г")),
         Unsuitable::NotFourOne, 3, "no answer has fraction 100"},
        {"partial credit", withAnswers(answer("50", "а") + answer("50", "б") + answer("0", "в") + answer("0", "г")),
         Unsuitable::NotFourOne, 6, "an answer of fraction 50: the bank has no partial credit"},
        {"a third and a penalty",
         withAnswers(answer("100", "а") + answer("33.33333", "б") + answer("-25", "в") + answer("0", "г")),
         Unsuitable::NotFourOne, 9, "fraction 33.33333"},
        {"a fraction that is no number",
         withAnswers(answer("100", "а") + answer("x", "б") + three.substr(0, 0) + answer("0", "в") + answer("0", "г")),
         Unsuitable::Unreadable, 9, "fraction \"x\" is no number"},
        {"a picture in the question",
         "  <question type=\"multichoice\">\n    <name><text>Имя</text></name>\n    <questiontext format=\"html\">"
         "\n      <text>Что это? "
             + picture + "</text>\n      " + file + "\n    </questiontext>\n" + four + "  </question>\n",
         Unsuitable::Text, 6, "the question text shows a picture (<img>)"},
        {"a file of the text in plain text",
         "  <question type=\"multichoice\">\n    <questiontext format=\"plain_text\">\n      <text>см. "
         "@@PLUGINFILE@@/a.pdf</text>\n    </questiontext>\n"
             + four + "  </question>\n",
         Unsuitable::Text, 5, "the question text uses a file stored with the question (@@PLUGINFILE@@)"},
        {"a file attached to an answer",
         withAnswers(answer("100", "а") + "<answer fraction=\"0\"><text>б</text>\n" + file + "</answer>\n"
                     + answer("0", "в") + answer("0", "г")),
         Unsuitable::Text, 10, "the other answer has a file attached (<file name=\"a.png\">)"},
        {"no type", "<question><questiontext><text>В</text></questiontext>" + four + "</question>",
         Unsuitable::Unreadable, 3, "a <question> with no type"},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        const ParsedQuiz quiz = read(quizXml(c.question));
        CHECK(quiz.problems.empty());
        // An unsuitable question is still returned, with its reason and problems, and the quiz
        // itself has no problem: one bad question does not spoil the file.
        REQUIRE(quiz.questions.size() == 1);
        const FoundQuestion &found = quiz.questions[0];
        REQUIRE_FALSE(found.problems.empty());
        CHECK(found.reason == c.reason);
        // The question's own line stays 3 even where its first problem is reported further down.
        CHECK(found.line == 3);
        CHECK(found.problems[0].at.line == c.line);
        CHECK_MESSAGE(found.problems[0].message.find(c.message) != std::string::npos, found.problems[0].message);
    }

    // Other types, whatever they hold.
    for (const char *type : {"truefalse", "shortanswer", "numerical", "matching", "multianswer", "essay", "ddwtos",
                             "gapselect", "description", "calculatedmulti", "random", "multichoiceset"}) {
        INFO(std::string(type));
        // Each of these has four answers, one of them right, and also a file in its text. The type
        // has to be judged before the contents, or the file would be given as the reason instead.
        // The name multichoiceset also shows that a type is compared whole, not by how it begins.
        const ParsedQuiz quiz = read(quizXml(std::string("  <question type=\"") + type
                                             + "\">\n    <name><text>Столица</text></name>\n"
                                               "    <questiontext><text>В</text>"
                                             + file + "</questiontext>\n" + four + "  </question>\n"));
        REQUIRE(quiz.questions.size() == 1);
        const FoundQuestion &found = quiz.questions[0];
        CHECK(found.reason == Unsuitable::OtherKind);
        CHECK(found.line == 3);
        // The name of the question is part of the kind, so that a person can find the skipped
        // question in the quiz it came from.
        CHECK(found.kind.find("«Столица»") != std::string::npos);
        CHECK(found.problems[0].message.find(std::string("type \"") + type + "\"") != std::string::npos);
    }
}

TEST_CASE("a skipped question is named in the warning")
{
    std::string body = "  <question type=\"truefalse\">\n    <name><text>Столица</text></name>\n  </question>\n";
    for (int q = 1; q <= QuestionCount; ++q)
        body += multichoice("Q" + std::to_string(q), "Вопрос " + std::to_string(q));
    const ImportResult result = importQuiz(quizXml(body), "q.xml", {});
    CHECK(result.ok());
    REQUIRE(!result.warnings.empty());
    CHECK(result.warnings[0]
          == "q.xml: line 3: skipped (true/false question «Столица»): a question of type \"truefalse\"; the bank "
             "needs four options, one of them right");
    // The counts must add up: 34 suitable questions and the skipped one make the 35 found.
    CHECK(result.summary.find("questions found: 35; suitable: 34; taken: 34; skipped: 1 (of another kind: 1)")
          != std::string::npos);
}

TEST_CASE("questions of a category and the categories under it")
{
    // Алгебраическое begins with the same letters as Алгебра but is no category under it, so paths
    // have to be compared by whole parts. Алгебра is set a second time near the end, and question
    // 5 must join 1 and 2. A double slash is how Moodle writes a slash within a name.
    const std::string xml =
        quizXml(multichoice("без категории", "0")  // before any category
                + category("$course$/top/Алгебра") + multichoice("Q1", "1") + category("$course$/top/Алгебра/Дроби")
                + multichoice("Q2", "2") + category("$course$/top/Алгебраическое") + multichoice("Q3", "3")
                + category("$system$/Геометрия/Углы // дуги") + multichoice("Q4", "4")
                + category("$course$/top/Алгебра") + multichoice("Q5", "5"));
    struct Case
    {
        const char *category;
        std::vector<std::string> questions;
    };
    // A category may be given with or without its $course$ prefix, the top level or a closing
    // slash. Asking for top gives the whole file, including question 0, which stands before any
    // category, and question 4 from the $system$ context.
    const Case cases[] = {
        {"Алгебра", {"1", "2", "5"}}, {"top/Алгебра", {"1", "2", "5"}},  {"$course$/top/Алгебра/", {"1", "2", "5"}},
        {"Алгебра/Дроби", {"2"}},     {"Геометрия/Углы // дуги", {"4"}}, {"top", {"0", "1", "2", "3", "4", "5"}},
    };
    for (const Case &c : cases) {
        INFO(c.category);
        ImportOptions options;
        options.category = c.category;
        const ParsedQuiz quiz = read(xml, options);
        CHECK(quiz.problems.empty());
        std::vector<std::string> questions;
        for (const FoundQuestion &found : quiz.questions)
            questions.push_back(utf::toUtf8(found.question.entries[0].points));
        CHECK(questions == c.questions);
        // Counts the category elements in the file, whatever was chosen: there are five, though
        // Алгебра occurs twice and just four names differ.
        CHECK(quiz.categories == 5);
    }

    ImportOptions options;
    options.category = "Алгебра";
    // Three are 1, 2 and 5, out of all six questions in the file, so the total is counted before
    // the choice is applied.
    CHECK(read(xml, options).understanding
          == "the questions of the category «Алгебра» and those under it: 3 of the file's 6");
    CHECK(read(xml).questions.size() == 6);

    options.category = "Физика";
    ParsedQuiz quiz = read(xml, options);
    REQUIRE(quiz.problems.size() == 1);
    // The list helps to correct a mistyped name: each category once, without context or top, and
    // with the doubled slash shown as a single one.
    CHECK(quiz.problems[0].message
          == "no category «Физика»; the file's categories: «Алгебра», «Алгебра/Дроби», «Алгебраическое», "
             "«Геометрия/Углы / дуги»");
    CHECK(quiz.questions.empty());
    // Without categories in the file a requested one cannot be found either. It is a problem with
    // its own message, not a silent import of everything.
    quiz = read(quizXml(multichoice("Q", "1")), options);
    REQUIRE(quiz.problems.size() == 1);
    CHECK(quiz.problems[0].message.find("the file has no categories") != std::string::npos);
}

TEST_CASE("feedback, hints and tags are dropped with a note")
{
    // Four different kinds of extra, one element each, in two questions: the reader has to gather
    // them into four notes rather than eight.
    const std::string extras =
        "<generalfeedback format=\"html\"><text>Общий</text></generalfeedback>\n"
        "<correctfeedback format=\"html\"><text>Верно</text></correctfeedback>\n"
        "<hint format=\"html\"><text>Подсказка</text></hint>\n"
        "<tags><tag><text>тег</text></tag></tags>\n";
    const std::string empty =
        "<generalfeedback format=\"html\"><text></text></generalfeedback>\n"
        "<correctfeedback format=\"html\"><text> </text></correctfeedback>\n";
    const ParsedQuiz quiz =
        read(quizXml(multichoice("Q1", "1", empty) + multichoice("Q2", "2", extras) + multichoice("Q3", "3", extras)));
    REQUIRE(quiz.notes.size() == 4);
    // The 18 lines of a plain question and the two of `empty` make 20, so the next question opens
    // on 23.
    const int second = 23;  // the first question takes lines 3 to 22
    for (const FormatProblem &note : quiz.notes) {
        CHECK(note.at.line == second);
        CHECK(note.message.find("dropped from 2 questions, the first on this line") != std::string::npos);
    }
    // The notes come in a fixed order of kinds, not the file's: general feedback is written first
    // in `extras` but noted second.
    CHECK(quiz.notes[0].message.starts_with("feedback (<feedback>, <correctfeedback> …)"));
    CHECK(quiz.notes[1].message.starts_with("general feedback"));
    CHECK(quiz.notes[2].message.starts_with("hints"));
    CHECK(quiz.notes[3].message.starts_with("tags"));

    // Feedback inside an answer is noticed too, and a single question gets the singular wording.
    const std::string answerFeedback =
        "<question type=\"multichoice\"><questiontext><text>В</text></questiontext>"
        "<answer fraction=\"100\"><text>а</text><feedback><text>Да</text></feedback>"
        "</answer>"
        + answer("0", "б") + answer("0", "в") + answer("0", "г") + "</question>";
    const ParsedQuiz one = read(quizXml(answerFeedback));
    REQUIRE(one.notes.size() == 1);
    CHECK(one.notes[0].message.find("dropped from 1 question,") != std::string::npos);
}

TEST_CASE("XML that is broken or not to be trusted is refused")
{
    // Deeper than the reader goes and than libxml2 lets a document go.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    for (int i = 0; i < 300; ++i)
        deep += "</a>";
    deep = quizXml("<question type=\"multichoice\"><tags>\n" + deep + "</tags></question>\n");
    struct Case
    {
        const char *name;
        std::string xml;
        int line;  // 0: any line; -1: the file as a whole
        const char *message;
    };
    // The entity bomb is small, 6 × 6 × 10 = 360 letters when expanded, so it must be refused for
    // what it declares and not for its size. The cut at 700 bytes falls within the second
    // question, leaving the first complete.
    const Case cases[] = {
        {"an entity bomb",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;\">\n"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\">\n]>\n<quiz><question type=\"multichoice\"><questiontext><text>&c;"
         "</text></questiontext></question></quiz>\n",
         0, ""},
        {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz>\n<quiz></quiz>\n", -1, "declares a document type"},
        {"nesting too deep", deep, 4, "nests deeper than 128 elements"},
        {"cut off", quizXml(multichoice("Q1", "1") + multichoice("Q2", "2")).substr(0, 700), 0, ""},
        {"tags that do not match", quizXml("<question type=\"multichoice\">\n<name><text>x</name>\n</question>\n"), 4,
         ""},
        {"not XML", "Вопрос {=а ~б ~в ~г}\n", 1, ""},
        {"another root", "<?xml version=\"1.0\"?>\n<questions/>\n", 2, "root element is <questions>, not <quiz>"},
    };
    for (const Case &c : cases) {
        INFO(std::string(c.name));
        const ParsedQuiz quiz = read(c.xml);
        // Exactly one problem: reading stops at the first fault, with no trail of errors that
        // follow from it.
        REQUIRE(quiz.problems.size() == 1);
        if (c.line != 0)
            CHECK(quiz.problems[0].at.line == std::max(c.line, 0));
        else
            CHECK(quiz.problems[0].at.line > 0);
        CHECK_FALSE(quiz.problems[0].message.empty());
        CHECK_MESSAGE(quiz.problems[0].message.find(c.message) != std::string::npos, quiz.problems[0].message);

        // The format is set outright, so that the outcome depends on the Moodle reader. The text
        // in the "not XML" case looks like a quiz in another notation.
        ImportOptions options;
        options.format = QuizFormat::MoodleXml;
        options.pick = ImportOptions::Pick::First;
        const ImportResult result = importQuiz(c.xml, "q.xml", options);
        CHECK_FALSE(result.ok());
        // All or nothing: even the complete first question of the file cut off must not reach the
        // result.
        CHECK(result.entries.empty());
    }
}

TEST_CASE("a bank written as Moodle XML reads back the same")
{
    // Five entries for each question, with the right answer second. The texts hold what is special
    // to XML, CDATA and HTML, and a near miss of the @@PLUGINFILE@@ mark that must not count as a
    // stored file. They have no outer or doubled spaces, since the reader folds those and the
    // comparison would fail.
    std::vector<std::string> entries;
    for (int q = 1; q <= QuestionCount; ++q) {
        entries.push_back("Вопрос " + std::to_string(q) + ": a < b && c > d, \"]]>\" 'x' &amp; <b>");
        entries.push_back("Верный ]]> " + std::to_string(q));
        entries.push_back("<![CDATA[ x ]]>");
        entries.push_back("@PLUGINFILE@ &nbsp; №1");
        entries.push_back("-->");
    }
    const std::string xml = quiz::writeMoodleXml(entries);
    CHECK(xml.find("<single>true</single>") != std::string::npos);

    const ParsedQuiz quiz = read(xml);
    CHECK(quiz.problems.empty());
    // No notes either: what the writer puts in must not be something the reader then has to drop.
    CHECK(quiz.notes.empty());
    REQUIRE(quiz.questions.size() == std::size_t(QuestionCount));
    std::vector<std::string> back;
    for (const FoundQuestion &found : quiz.questions) {
        CHECK(found.problems.empty());
        for (const std::string &text : texts(found.question))
            back.push_back(text);
    }
    // Compares the flat list, so a question out of place or a right answer moved from second place
    // fails as well as a changed character.
    CHECK(back == entries);

    // The same file goes through the whole import, with strictness on, to show that the bank's own
    // output is accepted there too.
    ImportOptions options;
    options.strict = true;
    const ImportResult result = importQuiz(xml, "bank.xml", options);
    REQUIRE(result.ok());
    REQUIRE(result.entries.size() == entries.size());
    // The import gives its entries in Windows-1251, so they are converted back before comparing.
    // The sample texts must stay within that code page, as Cyrillic and № do.
    for (std::size_t i = 0; i < entries.size(); ++i)
        CHECK(utf8FromWindows1251(result.entries[i]) == entries[i]);
}
