#include "BankText.h"

extern const Catalogue BankRussianCatalogue;
extern const Catalogue BankEnglishCatalogue;

Message BankText::tr(const char *source, const char *, int n)
{
    return translate(&BankRussianCatalogue, &BankEnglishCatalogue, toolLanguage(), source, n);
}
