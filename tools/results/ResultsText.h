#pragma once

// The results tool's messages (tools/common/ToolText.h), in the contexts of
// its catalogue translations/tester-results_ru.ts: the tool's own, the log
// reader's, and the command line's.

#include "ToolText.h"

// lupdate finds the command line's messages by this mark.
#define QT_TRANSLATE_NOOP(context, source) source

struct Results
{
    static Message tr(const char *source, const char *disambiguation = nullptr, int n = -1);
};

struct ResultsLog
{
    static Message tr(const char *source, const char *disambiguation = nullptr, int n = -1);
};

// The language of the messages; English until chosen.
void setResultsLanguage(ToolLanguage language);
