// Keystrokes in the question editor, each measured from the key event to the
// window's budget, problems and preview being updated and painted
// (QApplication::processEvents after the key, the event loop's paint
// included): the shipped bank, typing into a question and an answer field,
// then deleting it again. Prints p50, p99 and the worst against one 60 Hz
// frame (16.7 ms); asserts nothing.

#include "EditorWindow.h"
#include "ToolText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setToolLanguage(ToolLanguage::Russian);
    EditorWindow window;
    window.show();
    if (!window.openFile(QStringLiteral(TESTER_DATA_DIR "/rainbow.bmp")))
        return 1;
    QApplication::processEvents();

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::vector<double> times;
    QElapsedTimer timer;
    for (const char *name : {"questionEdit", "rightEdit"}) {
        auto *field = window.findChild<QPlainTextEdit *>(QString::fromLatin1(name));
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        for (int i = 0; i < 2 * rounds; ++i) {
            const bool typing = i < rounds;
            timer.start();
            QTest::keyClick(field, typing ? Qt::Key_A : Qt::Key_Backspace);
            QApplication::processEvents();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    constexpr double Frame = 1000.0 / 60;
    const double p99 = percentile(times, 0.99);
    std::printf(
        "Keystroke to budget, problems and preview painted (%zu keystrokes, %s): "
        "p50 %.2f ms, p99 %.2f ms, worst %.2f ms; one 60 Hz frame %.1f ms: p99 %s\n",
        times.size(), qPrintable(QGuiApplication::platformName()), percentile(times, 0.5), p99,
        *std::max_element(times.begin(), times.end()), Frame, p99 <= Frame ? "within" : "over");
    return 0;
}
