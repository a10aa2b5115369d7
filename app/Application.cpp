#include "Application.h"

#include "AppTitle.h"
#include "RandomSource.h"
#include "Shell.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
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
    QApplication app(onlyProgramName, argv);
    Shell shell(applicationTitleFromPath(QApplication::applicationFilePath()));
    createTesterWindows(shell);
    Form1->show();
    QApplication::exec();
    destroyTesterWindows();
    return 0;
}
