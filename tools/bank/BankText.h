#pragma once

// The bank tool's messages (tools/common/ToolText.h): its catalogues are
// translations/tester-bank_*.ts.

#include "ToolText.h"

struct BankText
{
    // The message `source` in the chosen language; with `n` >= 0, the plural
    // form for n, whose "%n" becomes the number.
    static Message tr(const char *source, const char *disambiguation = nullptr, int n = -1);
};
