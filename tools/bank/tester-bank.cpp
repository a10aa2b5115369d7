// tester-bank: the question author's tool. It builds the program's question
// bank "rainbow.bmp" from a plain UTF-8 text file, prints a bank back as text,
// and moves questions from and to the Aiken and GIFT formats of other quiz
// systems. Its command line is BankCommands::run (BankCommandLine.cpp).

#include "BankCommands.h"
#include "ToolText.h"

#ifdef TESTER_BANK_QT_MEASURE
#include "QtTextMeasure.h"
#endif

#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// build, import and print measure texts with the test window's fonts, which
// takes the window system's start-up; a word that merely looks like a command
// costs only that start-up's few milliseconds.
bool measuresText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *command : {"build", "import", "print"}) {
            if (std::strcmp(argv[i], command) == 0)
                return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    // The user's locale: the system's wording of the rarer reasons a file
    // cannot be opened (ToolFiles::reason gives the common ones in English).
    std::setlocale(LC_ALL, "");
#ifdef TESTER_BANK_QT_MEASURE
    const std::shared_ptr<void> qt = startQtTextMeasure(argc, argv, measuresText(argc, argv));
#else
    (void)measuresText;
#endif
    setToolLanguage(userToolLanguage());
    return BankCommands::run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
