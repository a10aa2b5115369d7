#pragma once

// The editor's texts, its window's (forms/EditorWindow.ui) and its code's,
// in the tools' language (setToolLanguage): Qt's tr() asks this translator,
// which answers from the editor's catalogue, translations/tester-editor_ru.ts,
// made into a table as the tools' catalogues are. Qt's own texts (its file
// dialog's) come from Qt's translations where the system has them.

#include <QTranslator>

class EditorTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs it, and Qt's translations of its own texts, in the application.
void installEditorTranslations();
