/*
 * Answers Qt's text lookups from the editor's own catalogue and installs that lookup in the
 * application. For Russian, Qt's own translations are installed first, if they load.
 */
#include "EditorTranslator.h"

#include "ToolText.h"

#include <QCoreApplication>
#include <QLibraryInfo>

extern const Catalogue EditorRussianCatalogue;

QString EditorTranslator::translate(const char *, const char *sourceText, const char *, int n) const
{
    // Nothing for a text the catalogue lacks, so that Qt's own translations answer for theirs.
    const std::optional<Message> found =
        findTranslation(&EditorRussianCatalogue, nullptr, toolLanguage(), sourceText, n);
    return found ? QString::fromStdString(*found) : QString();
}

void installEditorTranslations()
{
    auto *app = QCoreApplication::instance();
    if (toolLanguage() == ToolLanguage::Russian) {
        auto *qt = new QTranslator(app);
        if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
    }
    // Qt asks the translator installed last first, so the editor's catalogue comes before Qt's
    // texts.
    QCoreApplication::installTranslator(new EditorTranslator);
}
