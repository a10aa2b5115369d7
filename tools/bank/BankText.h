#pragma once

// The bank tool's messages go through Qt's translation system: English in the
// source, Russian from the compiled-in catalogue where the locale is Russian.

#include <QCoreApplication>

struct BankText
{
    Q_DECLARE_TR_FUNCTIONS(BankText)
};

// Loads the catalogue for the user's locale; English needs none.
void installBankTranslation(QCoreApplication &app);
