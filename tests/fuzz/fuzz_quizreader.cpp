// Fuzzes one quiz format's reader (FUZZ_QUIZ_FORMAT: Aiken or Gift) and the
// import behind it: any bytes, in any encoding the tool guesses, must give
// problems or questions, never a crash, a hang or a sanitizer report, and
// every character read must name a place inside the file.

#include "BankImport.h"
#include "QuizFormats.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "==== quiz reader fuzz finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void checkPlace(const SourceText &text, const TextPos &at)
{
    if (at.line < 0 || std::size_t(at.line) > text.lines.size())
        fail("a place names a line past the end of the file");
    if (at.line > 0 && (at.column < 0 || std::size_t(at.column) > text.lines[std::size_t(at.line) - 1].size() + 1))
        fail("a place names a column past the end of its line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const SourceText text = decodeSourceText(bytes);
    const ParsedQuiz quiz = parseQuiz(QuizFormat::FUZZ_QUIZ_FORMAT, text, ImportOptions{});
    for (const FormatProblem &p : quiz.problems)
        checkPlace(text, p.at);
    for (const FoundQuestion &q : quiz.questions) {
        if (q.problems.empty() != (q.reason == Unsuitable::None))
            fail("a question's reason disagrees with its problems");
        for (const FormatProblem &p : q.problems)
            checkPlace(text, p.at);
        if (!q.problems.empty())
            continue;
        for (const ImportedEntry &e : q.question.entries) {
            if (e.points.size() != e.where.size())
                fail("an entry's characters and places differ in number");
            for (const TextPos &at : e.where)
                checkPlace(text, at);
        }
    }

    ImportOptions options;
    options.format = QuizFormat::FUZZ_QUIZ_FORMAT;
    options.pick = ImportOptions::Pick::Random;
    options.seed = size;
    const ImportResult result = importQuiz(bytes, "fuzz", options);
    if (result.ok() && result.entries.size() != std::size_t(DealtLineCount))
        fail("an import that succeeded holds no whole bank");
    return 0;
}
