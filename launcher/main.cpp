// tester-lab: what the menu entry runs on a lab machine. It changes to the
// working folder named in /etc/tester.conf and replaces itself with the
// program, which finds its question bank and results log there. Anything wrong
// with the folder is shown in a message box first; the program is started
// anyway, so that its own error box still tells the student what failed.

#include "LabFolder.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char *const ConfigFile = "/etc/tester.conf";
const char *const DefaultFolder = "/var/lib/tester";
// The program takes its window titles from its file name: it is installed as Tester.
const char *const ProgramName = "Tester";

const char *const HelpText =
    "Использование: tester-lab\n"
    "Запускает Tester в рабочей папке компьютерного класса. Папка указана одной\n"
    "строкой в " "/etc/tester.conf" " (по умолчанию /var/lib/tester); в ней должны быть\n"
    "файл вопросов rainbow.bmp и журнал результатов temp.txt, доступные для записи.\n"
    "Если с папкой что-то не так, сначала показывается окно с объяснением.\n"
    "Подробнее: man tester-lab\n"
    "\n"
    "Usage: tester-lab\n"
    "Starts Tester in the computer lab's working folder. The folder is named on one\n"
    "line of /etc/tester.conf (default /var/lib/tester); it must hold the question\n"
    "bank rainbow.bmp and the results log temp.txt, both writable. Anything wrong\n"
    "with the folder is shown in a message box first.\n"
    "More: man tester-lab\n";

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void showMessage(const QString &text, QMessageBox::Icon icon)
{
    std::fprintf(stderr, "tester-lab: %s\n", text.toLocal8Bit().constData());
    // The toolkit sees no command line of ours.
    int argc = 1;
    char name[] = "tester-lab";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMessageBox box(icon, QStringLiteral("Tester — рабочая папка"), text, QMessageBox::Ok);
    box.exec();
}

// The program is installed beside the launcher.
QByteArray programPath()
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return QByteArray("/usr/bin/") + ProgramName;
    QByteArray path(self, n);
    return path.left(path.lastIndexOf('/') + 1) + ProgramName;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        if (!help)
            std::fprintf(stderr, "tester-lab: неизвестный параметр / unknown argument: %s\n\n", argv[1]);
        std::fputs(HelpText, help ? stdout : stderr);
        return help ? 0 : 2;
    }

    // The program places its windows and counts their activations on X11;
    // under Wayland it runs through XWayland.
    if (isSet("WAYLAND_DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (!isSet("DISPLAY")) {
            showMessage(QStringLiteral("Tester работает только через XWayland, а он в этом сеансе недоступен.\n\n"
                                       "Tester needs XWayland, which this session does not offer."),
                        QMessageBox::Critical);
            return 1;
        }
    }

    // Tests point the launcher at a configuration of their own.
    const char *config = isSet("TESTER_LAB_CONFIG") ? std::getenv("TESTER_LAB_CONFIG") : ConfigFile;
    const LabFolder lab = inspectLabFolder(QFile::decodeName(config), QString::fromLatin1(DefaultFolder));
    if (!lab.problems.isEmpty())
        showMessage(describeProblems(lab.problems), QMessageBox::Warning);

    // A folder that cannot be entered: start in "/", where the program finds
    // no bank of anyone's and says so when a test starts.
    if (!lab.usable || ::chdir(QFile::encodeName(lab.path).constData()) != 0) {
        if (lab.usable) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            showMessage(QStringLiteral("Не удалось перейти в рабочую папку %1 (%2).\n\n"
                                       "Cannot change to the working folder %1 (%2).").arg(lab.path, reason),
                        QMessageBox::Warning);
        }
        if (::chdir("/") != 0)
            std::perror("tester-lab: /");
    }

    const QByteArray program = programPath();
    char name[] = "Tester";
    char *programArgv[] = {name, nullptr};
    ::execv(program.constData(), programArgv);
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    showMessage(QStringLiteral("Не удалось запустить %1 (%2).\n\nCannot start %1 (%2).")
                    .arg(QFile::decodeName(program), reason),
                QMessageBox::Critical);
    return 127;
}
