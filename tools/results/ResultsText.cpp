#include "ResultsText.h"

extern const Catalogue ResultsRussianCatalogue;

Message Results::tr(const char *source, const char *, int n)
{
    return translate(&ResultsRussianCatalogue, nullptr, toolLanguage(), source, n);
}

Message ResultsLog::tr(const char *source, const char *, int n)
{
    return translate(&ResultsRussianCatalogue, nullptr, toolLanguage(), source, n);
}
