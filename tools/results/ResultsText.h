#pragma once

// The results tool's messages (tools/common/ToolText.h), in the contexts of
// its catalogue translations/tester-results_ru.ts: the tool's own and the
// log reader's.

#include "ToolText.h"

struct Results
{
    static Message tr(const char *source, const char *disambiguation = nullptr, int n = -1);
};

struct ResultsLog
{
    static Message tr(const char *source, const char *disambiguation = nullptr, int n = -1);
};
