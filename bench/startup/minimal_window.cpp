// The yardstick for Tester's start-up: the least a Qt Widgets program does to
// show one window of the start window's client size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(712, 440);
    window.show();
    return QApplication::exec();
}
