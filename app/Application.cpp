#include "Application.h"

#include "CoreText.h"
#include "FocusRing.h"
#include "RandomSource.h"
#include "Shell.h"
#include "Unit1.h"
#include "Unit2.h"

#include "icons/TesterIcon.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

QPointer<Shell> windowsShell;
TestSession *windowsSession = nullptr;

// The icon's pixels are compiled in: no file to read, no image plugins to load.
QPixmap iconPixmap(int size, const quint32 *palette, const char *pixels)
{
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = palette[pixels[y * size + x] - 'a'];
    }
    return QPixmap::fromImage(image);
}

// Calls `action` once, right after the widget's first paint has been flushed.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *widget, std::function<void()> action)
        : QObject(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_action();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

}  // namespace

void createTesterWindows(Shell &shell, TestSession &session)
{
    session.TestState.TaskNumber = 0;
    seedRandomSource(clockSeed());
    windowsShell = &shell;
    windowsSession = &session;

    // Both windows carry the program icon.
    QIcon icon;
    icon.addPixmap(iconPixmap(TesterIcon32Size, TesterIcon32Palette, TesterIcon32Pixels));
    icon.addPixmap(iconPixmap(TesterIcon16Size, TesterIcon16Palette, TesterIcon16Pixels));
    QApplication::setWindowIcon(icon);

    new FocusRing(&shell);
    Form1 = new TForm1(session);
    shell.addWindow(Form1, StartWindowFrame);
    // Nothing needs the test window before the first click: it is made once
    // the start window shows its text, so that the text shows sooner.
    new AfterFirstPaint(Form1->controls().Memo1->viewport(), [] { testWindow(); });
}

QWidget *testWindow()
{
    if (!Form2 && windowsShell && windowsSession) {
        Form2 = new TForm2(*windowsSession);
        windowsShell->addWindow(Form2, TestWindowFrame);
        windowsShell->setActivationHandler(Form2, [] { Form2->FormActivate(); });
    }
    return Form2;
}

void destroyTesterWindows()
{
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    windowsSession = nullptr;
}

int runTester(int &argc, char **argv)
{
    // The program takes no command line, not even the toolkit's own options.
    int onlyProgramName = argc > 0 ? 1 : 0;
    // The title follows the name the program was started by: a link named
    // LABTEST gives "Labtest", not the name of the file it points to.
    const QString startedAs = argc > 0 && argv[0] ? QFile::decodeName(argv[0]) : QString();
    QApplication app(onlyProgramName, argv);
    Shell shell(applicationTitleFromPath(startedAs.isEmpty() ? QApplication::applicationFilePath() : startedAs));
    TestSession session;
    createTesterWindows(shell, session);
    Form1->show();
    QApplication::exec();
    destroyTesterWindows();
    return 0;
}
