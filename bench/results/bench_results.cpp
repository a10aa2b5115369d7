// tester-results on three 200,000-block logs (a large college's year): a
// class of 30 taking the test again and again, 40,000 students in 40 groups,
// and 199,000 students in 40 groups, nearly every block another's, run as the
// teacher runs it (the table, the summary, the workbook), against
// the floor of any reader: read the same file and split it into lines, and
// decode them. Each run is a process of its own, so that its peak
// memory is its own (wait4's ru_maxrss); its time is the CPU time it took,
// user and system, which a machine busy with other builds disturbs less than
// the wall clock. Prints the time ratios to the floor and the peak memory as
// a multiple of the log's size; asserts nothing.

#include "Cp1251.h"
#include "RealTimeCollector.h"
#include "ResultBlock.h"
#include "Score.h"
#include "Utf.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Blocks = 200000;

std::string g_dir;
std::string g_log;
std::string g_namesLog;
std::string g_othersLog;
std::string g_emptyLog;
long g_logBytes = 0;
long g_namesLogBytes = 0;
long g_othersLogBytes = 0;

std::string cp1251(const char16_t *text)
{
    return toWindows1251(std::u16string_view(text));
}

void writeFile(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// One block as the program appends it (ResultBlock::write), the percentage
// the program's own.
void appendBlock(std::string &log, const std::string &name, const std::string &group, int ticket, int right)
{
    TStudentRecord student;
    student.StudentName = name;
    student.GroupNumber = group;
    student.TicketNumber = std::uint8_t(ticket);
    log += ResultBlock::write(student, std::uint8_t(right), percentRight(std::uint8_t(right)));
}

const char16_t *const Surnames[] = {u"Иванов",   u"Петров",   u"Сидоров",   u"Кузнецов", u"Смирнова", u"Попова",
                                    u"Васильев", u"Соколов",  u"Михайлова", u"Новиков",  u"Фёдоров",  u"Морозова",
                                    u"Волков",   u"Алексеев", u"Лебедева",  u"Семёнов",  u"Егоров",   u"Павлова",
                                    u"Козлов",   u"Степанов", u"Николаева", u"Орлов",    u"Андреев",  u"Макарова",
                                    u"Никитин",  u"Захаров",  u"Зайцева",   u"Соловьёв", u"Борисов",  u"Яковлева"};

// A class of 30 in three groups taking the test again and again, a college's
// year of 40,000 students in 40 groups taking it about five times each in no
// order, and 199,000 students in 40 groups nearly all taking it once (one
// block in 200 a retake of an earlier one), as the program appends them:
// Windows-1251, CR LF.
void makeLogs()
{
    static const char16_t *const groups[] = {u"ТС-21", u"ТС-22", u"2004"};
    std::string log;
    log.reserve(std::size_t(Blocks) * 140);
    for (int i = 0; i < Blocks; ++i) {
        const int s = i % 30;
        const int right = (i * 7 + s * 3) % 35;
        appendBlock(log, cp1251(Surnames[s]) + " " + cp1251(u"А.Б."), cp1251(groups[s % 3]), i % 256, right);
    }

    constexpr int Students = 40000;
    constexpr int Groups = 40;
    // Student k's name, another for every k below 30 * 30 * 27 * 27.
    const std::u16string initials = u"АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЭЮЯ";
    const auto nameOf = [&initials](int k) {
        std::u16string name = std::u16string(Surnames[k % 30]) + u"-" + Surnames[k / 30 % 30] + u" ";
        name += initials[std::size_t(k / 900 % 27)];
        name += u".";
        name += initials[std::size_t(k / (900 * 27) % 27)];
        name += u".";
        return toWindows1251(name);
    };
    std::vector<std::string> names;
    for (int k = 0; k < Students; ++k)
        names.push_back(nameOf(k));
    std::vector<std::string> groupNames;
    for (int g = 0; g < Groups; ++g)
        groupNames.push_back(cp1251(u"ТС") + (g < 10 ? "0" : "") + std::to_string(g));
    std::string namesLog;
    namesLog.reserve(std::size_t(Blocks) * 150);
    std::uint32_t random = 12345;
    for (int i = 0; i < Blocks; ++i) {
        random = random * 1664525u + 1013904223u;
        const int k = int((random >> 8) % Students);
        appendBlock(namesLog, names[std::size_t(k)], groupNames[std::size_t(k % Groups)], int(random >> 24),
                    int((random >> 4) % 35));
    }

    std::string othersLog;
    othersLog.reserve(std::size_t(Blocks) * 150);
    int students = 0;
    for (int i = 0; i < Blocks; ++i) {
        random = random * 1664525u + 1013904223u;
        const int k = i % 200 == 199 ? int((random >> 8) % unsigned(students)) : students++;
        appendBlock(othersLog, nameOf(k), groupNames[std::size_t(k % Groups)], int(random >> 24),
                    int((random >> 4) % 35));
    }

    char dir[] = "/tmp/bench-results-XXXXXX";
    if (!::mkdtemp(dir)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    g_dir = dir;
    g_log = g_dir + "/temp.txt";
    writeFile(g_log, log);
    g_logBytes = long(log.size());
    g_namesLog = g_dir + "/names.txt";
    writeFile(g_namesLog, namesLog);
    g_namesLogBytes = long(namesLog.size());
    g_othersLog = g_dir + "/others.txt";
    writeFile(g_othersLog, othersLog);
    g_othersLogBytes = long(othersLog.size());
    g_emptyLog = g_dir + "/empty.txt";
    writeFile(g_emptyLog, {});
}

// The floors, in a process of their own: read the file a piece at a time and
// split it into lines, each line taken out as a string; and the same with
// each line decoded from Windows-1251 into UTF-8, as any reader that shows
// the text must.
int floorMain(const char *path, bool decode)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return 1;
    std::vector<char> piece(1 << 16);
    struct Utf8Of
    {
        char bytes[4];
        int size;
    };
    Utf8Of utf8Of[256];
    for (int b = 0; b < 256; ++b) {
        const std::string bytes = utf::toUtf8(char32_t(b < 0x80 ? char16_t(b) : Windows1251HighHalf[b - 0x80]));
        utf8Of[b] = {{}, int(bytes.size())};
        std::memcpy(utf8Of[b].bytes, bytes.data(), bytes.size());
    }
    std::string line;
    std::string decoded;
    std::size_t lines = 0;
    std::size_t checksum = 0;
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0)
            return 1;
        if (got == 0)
            break;
        const char *p = piece.data();
        const char *end = p + got;
        while (p < end) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
            if (!lf) {
                line.append(p, end);
                break;
            }
            line.append(p, lf);
            ++lines;
            if (decode) {
                // A table of each byte's UTF-8, as a quick decoder has it.
                decoded.resize(line.size() * 3 + 4);
                char *out = decoded.data();
                for (const char c : line) {
                    const Utf8Of &u = utf8Of[static_cast<unsigned char>(c)];
                    std::memcpy(out, u.bytes, 4);
                    out += u.size;
                }
                checksum += std::size_t(out - decoded.data());
            } else {
                checksum += line.size();
            }
            line.clear();
            p = lf + 1;
        }
    }
    ::close(fd);
    std::printf("%zu lines, %zu bytes\n", lines, checksum);
    return lines == std::size_t(Blocks) * 6 ? 0 : 1;
}

struct ChildRun
{
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Runs `args` with standard output and error to /dev/null.
ChildRun runChild(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ChildRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage
    {
    };
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return run;
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::map<std::string, long> g_peakKiB;  // the highest of each benchmark's runs

void measure(benchmark::State &state, const std::string &name, const std::vector<std::string> &args,
             long logBytes = g_logBytes)
{
    long peak = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(args);
        if (!run.ok) {
            state.SkipWithError("the process failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKiB);
    }
    g_peakKiB[name] = std::max(g_peakKiB[name], peak);
    state.counters["peak_MiB"] = double(peak) / 1024;
    state.counters["peak/log"] = double(peak) * 1024 / double(logBytes);
}

void BM_Floor(benchmark::State &state)
{
    measure(state, "BM_Floor", {"/proc/self/exe", "--floor", g_log});
}
BENCHMARK(BM_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FloorDecoded(benchmark::State &state)
{
    measure(state, "BM_FloorDecoded", {"/proc/self/exe", "--floor-decoded", g_log});
}
BENCHMARK(BM_FloorDecoded)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Summary(benchmark::State &state)
{
    measure(state, "BM_Summary", {RESULTS_TOOL_PATH, "--summary", g_log});
}
BENCHMARK(BM_Summary)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the tool costs before it reads a line: starting, loading Qt.
void BM_StartOnly(benchmark::State &state)
{
    measure(state, "BM_StartOnly", {RESULTS_TOOL_PATH, "--summary", g_emptyLog});
}
BENCHMARK(BM_StartOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Table(benchmark::State &state)
{
    measure(state, "BM_Table", {RESULTS_TOOL_PATH, g_log});
}
BENCHMARK(BM_Table)->UseManualTime()->Unit(benchmark::kMillisecond);

// The log of 40,000 students: a name seldom repeats near itself.
void BM_FloorNames(benchmark::State &state)
{
    measure(state, "BM_FloorNames", {"/proc/self/exe", "--floor", g_namesLog}, g_namesLogBytes);
}
BENCHMARK(BM_FloorNames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FloorDecodedNames(benchmark::State &state)
{
    measure(state, "BM_FloorDecodedNames", {"/proc/self/exe", "--floor-decoded", g_namesLog}, g_namesLogBytes);
}
BENCHMARK(BM_FloorDecodedNames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SummaryNames(benchmark::State &state)
{
    measure(state, "BM_SummaryNames", {RESULTS_TOOL_PATH, "--summary", g_namesLog}, g_namesLogBytes);
}
BENCHMARK(BM_SummaryNames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TableNames(benchmark::State &state)
{
    measure(state, "BM_TableNames", {RESULTS_TOOL_PATH, g_namesLog}, g_namesLogBytes);
}
BENCHMARK(BM_TableNames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BestNames(benchmark::State &state)
{
    measure(state, "BM_BestNames", {RESULTS_TOOL_PATH, "--best", "--summary", g_namesLog}, g_namesLogBytes);
}
BENCHMARK(BM_BestNames)->UseManualTime()->Unit(benchmark::kMillisecond);

// The log of 199,000 students: nearly every name is read once.
void BM_FloorOthers(benchmark::State &state)
{
    measure(state, "BM_FloorOthers", {"/proc/self/exe", "--floor", g_othersLog}, g_othersLogBytes);
}
BENCHMARK(BM_FloorOthers)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FloorDecodedOthers(benchmark::State &state)
{
    measure(state, "BM_FloorDecodedOthers", {"/proc/self/exe", "--floor-decoded", g_othersLog}, g_othersLogBytes);
}
BENCHMARK(BM_FloorDecodedOthers)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SummaryOthers(benchmark::State &state)
{
    measure(state, "BM_SummaryOthers", {RESULTS_TOOL_PATH, "--summary", g_othersLog}, g_othersLogBytes);
}
BENCHMARK(BM_SummaryOthers)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TableOthers(benchmark::State &state)
{
    measure(state, "BM_TableOthers", {RESULTS_TOOL_PATH, g_othersLog}, g_othersLogBytes);
}
BENCHMARK(BM_TableOthers)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BestOthers(benchmark::State &state)
{
    measure(state, "BM_BestOthers", {RESULTS_TOOL_PATH, "--best", "--summary", g_othersLog}, g_othersLogBytes);
}
BENCHMARK(BM_BestOthers)->UseManualTime()->Unit(benchmark::kMillisecond);

// The workbook, written where the logs are.
void BM_Xlsx(benchmark::State &state)
{
    measure(state, "BM_Xlsx", {RESULTS_TOOL_PATH, "--xlsx", g_dir + "/bench.xlsx", g_log});
}
BENCHMARK(BM_Xlsx)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_XlsxNames(benchmark::State &state)
{
    measure(state, "BM_XlsxNames", {RESULTS_TOOL_PATH, "--xlsx", g_dir + "/bench.xlsx", g_namesLog}, g_namesLogBytes);
}
BENCHMARK(BM_XlsxNames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_XlsxOthers(benchmark::State &state)
{
    measure(state, "BM_XlsxOthers", {RESULTS_TOOL_PATH, "--xlsx", g_dir + "/bench.xlsx", g_othersLog},
            g_othersLogBytes);
}
BENCHMARK(BM_XlsxOthers)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0)
        return floorMain(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--floor-decoded") == 0)
        return floorMain(argv[2], true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    makeLogs();
    std::printf(
        "logs: %d blocks each; a class of 30, %.1f MiB; 40,000 students, %.1f MiB; 199,000 students, "
        "%.1f MiB\n",
        Blocks, double(g_logBytes) / (1 << 20), double(g_namesLogBytes) / (1 << 20),
        double(g_othersLogBytes) / (1 << 20));
    RealTimeCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ::unlink(g_log.c_str());
    ::unlink(g_namesLog.c_str());
    ::unlink(g_othersLog.c_str());
    ::unlink(g_emptyLog.c_str());
    ::unlink((g_dir + "/bench.xlsx").c_str());
    ::rmdir(g_dir.c_str());

    // The goals: within 3 x the CPU time of the floor that decodes, which
    // any reader showing the text has to do, and 2 x the log's size in
    // memory (3 x for the workbook); the floor that only splits lines is
    // shown beside it.
    const auto print = [&](const char *floorName, const char *name, long logBytes, double memoryGoal, bool timeGoal) {
        const std::string decodedName = std::string("BM_FloorDecoded") + (floorName + 8);
        const auto floor = reporter.seconds.find(floorName);
        const auto decoded = reporter.seconds.find(decodedName);
        const auto it = reporter.seconds.find(name);
        if (floor == reporter.seconds.end() || floor->second <= 0 || decoded == reporter.seconds.end()
            || decoded->second <= 0 || it == reporter.seconds.end())
            return;
        std::printf(
            "%s: %.3f s, %.2f x the decoding floor's %.3f s%s, %.2f x the splitting floor's %.3f s; peak "
            "memory %.1f MiB, %.2f x the log (goal <= %.0f; the floor's %.2f x)\n",
            name + 3, it->second, it->second / decoded->second, decoded->second, timeGoal ? " (goal <= 3)" : "",
            it->second / floor->second, floor->second, double(g_peakKiB[name]) / 1024,
            double(g_peakKiB[name]) * 1024 / double(logBytes), memoryGoal,
            double(g_peakKiB[floorName]) * 1024 / double(logBytes));
    };
    if (reporter.seconds.count("BM_Floor") == 0 || reporter.seconds.count("BM_FloorDecoded") == 0) {
        std::printf("ratios: not measured (BM_Floor and BM_FloorDecoded must run)\n");
        return 1;
    }
    for (const char *name : {"BM_Summary", "BM_Table"})
        print("BM_Floor", name, g_logBytes, 2, true);
    print("BM_Floor", "BM_Xlsx", g_logBytes, 3, false);
    for (const char *name : {"BM_SummaryNames", "BM_TableNames", "BM_BestNames"})
        print("BM_FloorNames", name, g_namesLogBytes, 2, true);
    print("BM_FloorNames", "BM_XlsxNames", g_namesLogBytes, 3, false);
    for (const char *name : {"BM_SummaryOthers", "BM_TableOthers", "BM_BestOthers"})
        print("BM_FloorOthers", name, g_othersLogBytes, 2, true);
    print("BM_FloorOthers", "BM_XlsxOthers", g_othersLogBytes, 3, false);
    if (const auto start = reporter.seconds.find("BM_StartOnly"); start != reporter.seconds.end())
        std::printf("start-up alone (an empty log): %.3f s, peak memory %.1f MiB\n", start->second,
                    double(g_peakKiB["BM_StartOnly"]) / 1024);
    return 0;
}
