#include "ResultsText.h"

extern const Catalogue ResultsRussianCatalogue;

namespace {

ToolLanguage chosenLanguage = ToolLanguage::English;

}  // namespace

Message Results::tr(const char *source, const char *, int n)
{
    return translate(&ResultsRussianCatalogue, nullptr, chosenLanguage, source, n);
}

Message ResultsLog::tr(const char *source, const char *, int n)
{
    return translate(&ResultsRussianCatalogue, nullptr, chosenLanguage, source, n);
}

void setResultsLanguage(ToolLanguage language)
{
    chosenLanguage = language;
}
