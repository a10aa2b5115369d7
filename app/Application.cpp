#include "Application.h"

#include "AppTitle.h"
#include "RandomSource.h"
#include "Shell.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

void createTesterWindows(Shell &shell)
{
    TestState.TaskNumber = 0;
    seedRandomSource(clockSeed());

    // Both windows carry the program icon; its resources live in this library.
    Q_INIT_RESOURCE(tester);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/tester-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/tester-16.png"), QSize(16, 16));
    QApplication::setWindowIcon(icon);

    Form1 = new TForm1;
    shell.addWindow(Form1, StartWindowFrame);
    Form2 = new TForm2;
    shell.addWindow(Form2, TestWindowFrame);
    shell.setActivationHandler(Form2, [] { Form2->FormActivate(); });
}

void destroyTesterWindows()
{
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

int runTester(int &argc, char **argv)
{
    // The program takes no command line, not even the toolkit's own options.
    int onlyProgramName = argc > 0 ? 1 : 0;
    // The title follows the name the program was started by: a link named
    // LABTEST gives "Labtest", not the name of the file it points to.
    const QString startedAs = argc > 0 && argv[0] ? QFile::decodeName(argv[0]) : QString();
    QApplication app(onlyProgramName, argv);
    Shell shell(applicationTitleFromPath(startedAs.isEmpty() ? QApplication::applicationFilePath()
                                                            : startedAs));
    createTesterWindows(shell);
    Form1->show();
    QApplication::exec();
    destroyTesterWindows();
    return 0;
}
