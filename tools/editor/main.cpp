// tester-editor: the teacher's question editor. It opens the lab's bank
// (rainbow.bmp in the working folder /etc/tester.conf names), or the file
// given: a bank, the bank tool's source text, or a file of another quiz
// system; and saves the bank as the bank tool builds it.

#include "EditorTranslator.h"
#include "EditorWindow.h"
#include "LabFolder.h"
#include "ToolText.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("tester"));
    QApplication::setApplicationName(QStringLiteral("tester-editor"));
    setToolLanguage(userToolLanguage());
    installEditorTranslations();

    EditorWindow window;
    window.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        window.openFile(arguments.at(1));
    else
        window.openLabBank(QString::fromLatin1(LabConfigFile));
    return QApplication::exec();
}
