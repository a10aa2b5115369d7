// Fuzzes the bank tool's import of the formats read with libraries (Moodle
// XML, the zip containers of documents and spreadsheets, marked text and
// CSV): any bytes must give problems or questions, never a crash, a hang, a
// sanitizer report or memory without bound. The first byte chooses the
// format from the target's list (FUZZ_IMPORT_FORMATS), or the guess.

#include "BankImport.h"
#include "QuestionFile.h"
#include "QuizFormats.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

constexpr QuizFormat Formats[] = {FUZZ_IMPORT_FORMATS};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "==== import fuzz finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t choice = data[0] % (std::size(Formats) + 1);
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    ImportOptions options;
    if (choice < std::size(Formats))
        options.format = Formats[choice];
    options.pick = ImportOptions::Pick::First;
    options.substitute = (data[0] & 0x80) != 0;
    const ImportResult result = importQuiz(bytes, "fuzz", options);
    if (result.ok() && result.entries.size() != std::size_t(DealtLineCount))
        fail("an import that succeeded holds no whole bank");
    if (result.suitableCount != int(result.suitable.size()) || result.suitableCount > result.questionCount)
        fail("the counts of suitable questions disagree");
    for (const ImportedQuestion &q : result.suitable) {
        for (const ImportedEntry &e : q.entries) {
            if (e.points.size() != e.where.size())
                fail("an entry's characters and places differ in number");
        }
    }
    return 0;
}
