// Fuzzes the question editor's opening of a file: any bytes, opened as a
// bank, as the bank tool's source text and as another quiz system's file,
// must open or be refused with a message, never crash, hang or trip a
// sanitizer; what opens keeps its rules' books straight, and a bank that may
// be saved reads back as the same entries.

#include "BankDocument.h"
#include "BankImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "==== editor fuzz finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void checkOpened(BankDocument &document)
{
    int used = 0;
    for (int q = 0; q < BankDocument::Questions; ++q) {
        for (int f = 0; f < BankDocument::Fields; ++f)
            used += int(document.characters(q, f).size()) + 2;
    }
    if (used != document.usedBytes())
        fail("the bytes used are not those of the entries");
    for (const BankDocument::FileFault &fault : document.faults()) {
        for (const int q : fault.questions) {
            if (q < 0 || q >= BankDocument::Questions)
                fail("a fault names a question that is none");
        }
    }
    if (document.canSave()) {
        const BankReading again = readBankFile(document.bankFile(), "saved");
        if (!again.error.empty() || again.lines != document.windowsEntries())
            fail("a bank that may be saved does not read back as its entries");
    }
    // An edit and its undo leave the bank as it was.
    const std::u32string before = document.characters(0, 0);
    document.setText(0, 0, "x");
    document.undo();
    if (document.characters(0, 0) != before)
        fail("undo does not restore the entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::string error;
    BankDocument document;
    if (document.openBank(bytes, "fuzz.bmp", error))
        checkOpened(document);
    else if (error.empty())
        fail("a bank refused without a message");
    if (document.openSource(bytes, "fuzz.txt", error))
        checkOpened(document);
    std::optional<BankDocument::Choice> choice;
    if (document.openImport(bytes, "fuzz.gift", choice, error)) {
        if (choice)
            document.takeQuestions(choice->questions);
        checkOpened(document);
    } else if (error.empty()) {
        fail("a quiz file refused without a message");
    }
    return 0;
}
