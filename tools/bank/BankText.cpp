#include "BankText.h"

extern const Catalogue BankRussianCatalogue;
extern const Catalogue BankEnglishCatalogue;

namespace {

ToolLanguage chosenLanguage = ToolLanguage::English;

}  // namespace

Message BankText::tr(const char *source, const char *, int n)
{
    return translate(&BankRussianCatalogue, &BankEnglishCatalogue, chosenLanguage, source, n);
}

void setBankLanguage(ToolLanguage language)
{
    chosenLanguage = language;
}
