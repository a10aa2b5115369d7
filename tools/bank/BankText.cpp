#include "BankText.h"

extern const Catalogue BankRussianCatalogue;
extern const Catalogue BankEnglishCatalogue;

namespace {

BankLanguage chosenLanguage = BankLanguage::English;

}  // namespace

Message BankText::tr(const char *source, const char *, int n)
{
    return translate(&BankRussianCatalogue, &BankEnglishCatalogue, chosenLanguage, source, n);
}

void setBankLanguage(BankLanguage language)
{
    chosenLanguage = language;
}

BankLanguage userBankLanguage()
{
    return userToolLanguage();
}
