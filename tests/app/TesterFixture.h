#pragma once

// Both windows and the shell, as start-up makes them, in a temporary working
// folder; the message boxes are answered by the fixture instead of a person.

#include "Application.h"
#include "CoreText.h"
#include "QuestionFile.h"
#include "RandomSource.h"
#include "Shell.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The widget tests hold bytes as QByteArray; the core keeps them in std::string.
inline QByteArray bytes(const std::string &b)
{
    return QByteArray::fromStdString(b);
}
inline QByteArray cp1251(QStringView text)
{
    return bytes(toWindows1251(text.toString()));
}

class TesterFixture
{
public:
    std::unique_ptr<QTemporaryDir> workDir;  // a fresh working folder per test
    std::unique_ptr<Shell> shell;
    TestSession session;           // the windows' test
    QStringList errorBoxes;        // "caption|text"
    QStringList informationBoxes;  // "caption|text"
    int activations = 0;           // of the test window
    std::function<void()> whileInformationShows;

    // How start() leaves the windows: as the tests mostly want them (test
    // window made, start window shown and active), or just made, as the
    // program makes them, with the test window still to come.
    enum class Windows { Ready, AsStartUpMakesThem };

    void start(Windows windows = Windows::Ready)
    {
        errorBoxes.clear();
        informationBoxes.clear();
        activations = 0;
        whileInformationShows = {};
        session = TestSession{};
        setRandomSourceForTesting({});
        m_oldDir = QDir::currentPath();
        workDir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(workDir->path());

        shell = std::make_unique<Shell>(QStringLiteral("Tester"));
        shell->setErrorBoxHook(
            [this](const QString &caption, const QString &text) { errorBoxes << caption + '|' + text; });
        shell->setInformationBoxHook([this](const QString &caption, const QString &text) {
            informationBoxes << caption + '|' + text;
            if (whileInformationShows)
                whileInformationShows();
        });
        createTesterWindows(*shell, session);
        if (windows == Windows::AsStartUpMakesThem)
            return;
        testWindow();  // at once, so that the tests can reach it from the start
        shell->setActivationHandler(Form2, [this] {
            ++activations;
            Form2->FormActivate();
        });
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        activate(Form1);
    }

    void stop()
    {
        setRandomSourceForTesting({});
        destroyTesterWindows();
        shell.reset();
        QDir::setCurrent(m_oldDir);
        workDir.reset();
    }

    QString filePath(const QString &name) const { return workDir->filePath(name); }

    // The window manager reports that `window` became active.
    static void activate(QWidget *window)
    {
        QEvent event(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window, &event);
    }

    // Makes `window` the active window as the platform does when the window
    // manager activates it, the focus going to the window's focus widget.
    [[nodiscard]] static bool makeActive(QWidget *window)
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // A bank whose question j reads "Qj", right answer "Rj", others "Aj", "Bj", "Cj".
    static QByteArray bankLines()
    {
        QByteArray lines;
        for (int j = 1; j <= QuestionCount; ++j) {
            for (const char *prefix : {"Q", "R", "A", "B", "C"})
                lines += prefix + QByteArray::number(j) + "\r\n";
        }
        return lines;
    }

    void writeBank(const QByteArray &lines = bankLines())
    {
        QByteArray file(TextWindowOffset, 'H');
        file += lines;
        file += QByteArray(TextWindowOffset + TextWindowSize - file.size(), ' ');
        writeFile("rainbow.bmp", file);
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray readFile(const QString &name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_oldDir;
};

// Scripted draws of the random source: questions (n = 34) and boxes (n = 4)
// come from their own queues as values 1..34 and 1..4; when a queue runs dry
// the draw gives 1. Every request is recorded.
struct ScriptedDraws
{
    QList<int> questions;
    QList<int> boxes;
    QList<int> requests;

    void install()
    {
        setRandomSourceForTesting([this](int n) {
            requests << n;
            QList<int> &queue = n == QuestionCount ? questions : boxes;
            return queue.isEmpty() ? 0 : queue.takeFirst() - 1;
        });
    }
};
