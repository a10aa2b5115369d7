#include "BankText.h"

#include <QLocale>
#include <QTranslator>

void installBankTranslation(QCoreApplication &app)
{
    // The English catalogue holds only the plural forms of the English source.
    const bool russian = QLocale::system().language() == QLocale::Russian;
    auto *translator = new QTranslator(&app);
    if (translator->load(russian ? QStringLiteral(":/i18n/tester-bank_ru.qm")
                                 : QStringLiteral(":/i18n/tester-bank_en.qm")))
        QCoreApplication::installTranslator(translator);
}
