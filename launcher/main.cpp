// tester-lab: what the menu entry runs on a lab machine. It makes the test a
// private folder of its own with a copy of the question bank from the working
// folder named in /etc/tester.conf and a link to the results log there, and
// replaces itself with the program, which finds both under their bare names.
// Anything wrong with the folder is shown in a message box first; the program
// is started anyway, so that its own error box still tells the student what
// failed. For the administrator: --check, --setup and --clear-log; for the
// teacher's menu entry, --results.

#include "LabFolder.h"
#include "LabLayout.h"
#include "PrivateFolder.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <unistd.h>

namespace {

// The program takes its window titles from its file name: it is installed as Tester.
const char *const ProgramName = "Tester";

const char *const HelpText =
    "Использование: tester-lab [--check | --setup | --clear-log | --results]\n"
    "Без параметров запускает Tester для ученика: каждый тест идёт в своей личной\n"
    "папке с копией файла вопросов rainbow.bmp из рабочей папки класса и ссылкой на\n"
    "её журнал результатов temp.txt. Рабочая папка указана в /etc/tester.conf\n"
    "(по умолчанию /var/lib/tester). Если с папкой что-то не так, сначала\n"
    "показывается окно с объяснением.\n"
    "  --check      проверить, что папка устроена по схеме класса, и сказать, что исправить\n"
    "  --setup      (root) устроить папку по схеме класса: группа tester, права, признак\n"
    "               «только дописывать» у журнала; файл вопросов и журнал сохраняются\n"
    "  --clear-log  (root) очистить журнал результатов\n"
    "  --results    (для учителя, из меню) записать результаты класса в книгу Excel\n"
    "               в папке «Документы» и открыть её в программе электронных таблиц\n"
    "Подробнее: man tester-lab\n"
    "\n"
    "Usage: tester-lab [--check | --setup | --clear-log | --results]\n"
    "Without options starts Tester for a student: each test runs in a private folder\n"
    "of its own with a copy of the question bank rainbow.bmp from the lab's working\n"
    "folder and a link to its results log temp.txt. The working folder is named in\n"
    "/etc/tester.conf (default /var/lib/tester). Anything wrong with the folder is\n"
    "shown in a message box first.\n"
    "  --check      check that the folder follows the lab layout and say what to change\n"
    "  --setup      (root) lay the folder out: group tester, modes, the log append-only;\n"
    "               an existing bank and log are kept\n"
    "  --clear-log  (root) empty the results log\n"
    "  --results    (for the teacher, from the menu) write the class's results as a\n"
    "               workbook in Documents and open it in the spreadsheet program\n"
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

// The sample bank the package installs: ../share/tester beside bin/.
QByteArray installedSample()
{
    const QByteArray program = programPath();
    const QByteArray bin = program.left(program.lastIndexOf('/'));
    return bin.left(bin.lastIndexOf('/') + 1) + "share/tester/rainbow.bmp";
}

const char *configPath()
{
    // Tests point the launcher at a configuration of their own.
    return isSet("TESTER_LAB_CONFIG") ? std::getenv("TESTER_LAB_CONFIG") : LabConfigFile;
}

void printProblems(const QList<LabProblem> &problems)
{
    std::fprintf(stderr, "%s\n", describeForConsole(problems).toLocal8Bit().constData());
}

// --check, --setup and --clear-log; `folder` and `sample` come from the
// options or the configuration and the installed sample.
int administer(const QString &command, QString folder, QString sample)
{
    const LabConfig config = readLabConfig(QFile::decodeName(configPath()), QString::fromLatin1(DefaultLabFolder));
    if (!config.problems.isEmpty())
        printProblems(config.problems);
    if (folder.isEmpty())
        folder = config.folder;
    if (command != QLatin1String("--check") && ::geteuid() != 0) {
        std::fprintf(stderr, "tester-lab %s: только для root / root only\n", command.toLocal8Bit().constData());
        return 1;
    }
    if (command == QLatin1String("--clear-log")) {
        const QList<LabProblem> problems = clearLabLog(folder);
        if (!problems.isEmpty())
            printProblems(problems);
        return problems.isEmpty() ? 0 : 1;
    }
    const struct group *group = ::getgrnam(LabGroup);
    if (!group) {
        std::fprintf(stderr,
                     "Группы %s нет; создать: sudo addgroup --system %s\n"
                     "There is no group %s; to make it: sudo addgroup --system %s\n",
                     LabGroup, LabGroup, LabGroup, LabGroup);
        return 1;
    }
    LabLayoutTarget target{folder, config.appendOnly, group->gr_gid, sample};
    const QList<LabProblem> problems =
        command == QLatin1String("--setup") ? applyLabLayout(target) : checkLabLayout(target);
    if (!problems.isEmpty())
        printProblems(problems);
    else if (command == QLatin1String("--check"))
        std::printf("%s: OK\n", QFile::encodeName(folder).constData());
    return problems.isEmpty() ? 0 : 1;
}

// The workbook's name in `folder`: "Результаты 2026-12-15.xlsx", or with
// " (2)" and on where the teacher already has one of that day.
QString workbookPath(const QString &folder)
{
    const QString stem = QStringLiteral("Результаты ") + QDate::currentDate().toString(Qt::ISODate);
    QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".xlsx");
    for (int n = 2; QFile::exists(path); ++n)
        path = folder + QLatin1Char('/') + stem + QStringLiteral(" (%1).xlsx").arg(n);
    return path;
}

// --results: the lab's logs as a workbook in the teacher's Documents, made by
// tester-results beside this launcher and opened with xdg-open.
// Whatever fails is said in a message box: the menu entry has no console.
int showResults()
{
    const LabConfig config = readLabConfig(QFile::decodeName(configPath()), QString::fromLatin1(DefaultLabFolder));
    int argc = 1;
    char name[] = "tester-lab";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const auto fail = [](const QString &text) {
        std::fprintf(stderr, "tester-lab: %s\n", text.toLocal8Bit().constData());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Результаты тестирования"), text, QMessageBox::Ok);
        box.exec();
        return 1;
    };

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir().mkpath(documents))
        return fail(QStringLiteral("Не удалось найти или создать папку «Документы» (%1).\n\n"
                                   "Cannot find or make the Documents folder (%1).")
                        .arg(documents));
    const QString path = workbookPath(documents);
    const QByteArray program = programPath();
    const QString tool = QFile::decodeName(program.left(program.lastIndexOf('/') + 1) + "tester-results");
    QProcess results;
    results.start(tool, {QStringLiteral("--xlsx"), path, config.folder});
    if (!results.waitForFinished(-1) || results.exitStatus() != QProcess::NormalExit || results.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(results.readAllStandardError()).trimmed();
        return fail(QStringLiteral("Не удалось записать результаты класса из папки %1.\n\n"
                                   "The class's results in %1 could not be written.\n\n%2")
                        .arg(config.folder, said.isEmpty() ? results.errorString() : said));
    }
    // xdg-open, as the desktop opens a file: the spreadsheet program the
    // teacher chose for .xlsx files.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {path}))
        return fail(QStringLiteral("Книга записана: %1, но открыть её не удалось: нет команды xdg-open.\n\n"
                                   "The workbook is written: %1, but there is no xdg-open to open it.")
                        .arg(path));
    std::printf("%s\n", QFile::encodeName(path).constData());
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc > 1) {
        const QString command = QString::fromLocal8Bit(argv[1]);
        if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (command == QLatin1String("--results") && argc == 2)
            return showResults();
        const bool known = command == QLatin1String("--check") || command == QLatin1String("--setup")
            || command == QLatin1String("--clear-log");
        QString folder, sample;
        int i = 2;
        for (; known && i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--folder") == 0)
                folder = QFile::decodeName(argv[i + 1]);
            else if (std::strcmp(argv[i], "--sample") == 0 && command == QLatin1String("--setup"))
                sample = QFile::decodeName(argv[i + 1]);
            else
                break;
        }
        if (!known || i != argc) {
            std::fprintf(stderr, "tester-lab: неизвестный параметр / unknown argument: %s\n\n",
                         argv[known ? std::min(i, argc - 1) : 1]);
            std::fputs(HelpText, stderr);
            return 2;
        }
        if (sample.isEmpty())
            sample = QFile::decodeName(installedSample());
        return administer(command, folder, sample);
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

    const LabFolder lab = inspectLabFolder(QFile::decodeName(configPath()), QString::fromLatin1(DefaultLabFolder));
    if (!lab.problems.isEmpty())
        showMessage(describeProblems(lab), QMessageBox::Warning);

    // The test's own folder; where none can be made, the lab's folder itself,
    // and where that cannot be entered, "/", where the program finds no bank
    // of anyone's and says so when a test starts.
    PrivateFolder own;
    if (lab.usable) {
        own = makePrivateFolder(lab);
        if (!own.problems.isEmpty())
            std::fprintf(stderr, "tester-lab: %s\n", describeForConsole(own.problems).toLocal8Bit().constData());
    }
    const QString folder = !own.path.isEmpty() ? own.path : lab.usable ? lab.path : QStringLiteral("/");
    if (::chdir(QFile::encodeName(folder).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        showMessage(QStringLiteral("Не удалось перейти в рабочую папку %1 (%2).\n\n"
                                   "Cannot change to the working folder %1 (%2).")
                        .arg(folder, reason),
                    QMessageBox::Warning);
        if (::chdir("/") != 0)
            std::perror("tester-lab: /");
    }

    const QByteArray program = programPath();
    char name[] = "Tester";
    char *programArgv[] = {name, nullptr};
    if (!own.path.isEmpty())
        removeAfterProgram(own.path);
    ::execv(program.constData(), programArgv);
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    showMessage(QStringLiteral("Не удалось запустить %1 (%2).\n\nCannot start %1 (%2).")
                    .arg(QFile::decodeName(program), reason),
                QMessageBox::Critical);
    return 127;
}
