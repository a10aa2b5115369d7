// Loading the question bank, measured against the floor of any loader: open
// the same file, one read of its 9678 bytes from the page cache, a scan for CR
// bytes, close. Prints the ratio of the two at the end.
//
// The usual load reads a file the tables already hold (every activation reads
// the same file again); the ...ChangedFile cases switch between two banks so
// that every line differs from the one stored.

#include "Cp1251.h"
#include "QuestionFile.h"
#include "RealTimeCollector.h"
#include "SharedTables.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int FileSize = 9678;
constexpr int LineCount = 170;
constexpr int LineBytes = 40;  // before CR LF

std::string g_dir;
std::string g_path;
std::string g_otherPath;  // the same questions in another order

// 34 questions of five lines of Russian text, about 40 bytes each in
// Windows-1251, CR LF after each, in a 9678-byte file whose window ends in
// pixel-like zero bytes. The first 1078 bytes stand in for a bitmap's headers.
std::string bankFile(int firstPhrase)
{
    static const char16_t *const phrases[] = {
        u"Какое минимальное число спутников нужно приёмнику",
        u"Четыре спутника с хорошей геометрией",
        u"Два спутника на разных орбитах",
        u"Шесть спутников любой системы",
        u"Восемь спутников над горизонтом",
        u"Какому государству принадлежит система Galileo",
        u"Европейскому союзу и его агентствам",
        u"Соединённым Штатам Америки",
        u"Китайской Народной Республике",
        u"Российской Федерации",
        u"Для чего применяется дифференциальный режим",
        u"Для повышения точности определения координат",
        u"Для увеличения скорости передачи данных",
        u"Для шифрования навигационных сообщений",
        u"Для снижения энергопотребления приёмника",
    };
    constexpr int phraseCount = int(sizeof phrases / sizeof *phrases);

    std::string file(TextWindowOffset, '\0');
    file[0] = 'B';
    file[1] = 'M';
    for (int i = 0; i < LineCount; ++i) {
        std::string line = toWindows1251(phrases[(firstPhrase + i) % phraseCount]);
        while (line.size() < std::size_t(LineBytes))
            line += ' ' + line;
        line.resize(LineBytes - 4);
        const std::string number = std::to_string(i + 1);
        line += ' ' + std::string(3 - number.size(), '0') + number;
        file += line + "\r\n";
    }
    file.resize(FileSize, '\0');  // leaves the remaining bytes zero: no further line
    return file;
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

void makeBankFiles()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tester-bench-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    g_dir = templ;
    g_path = g_dir + "/rainbow.bmp";
    g_otherPath = g_dir + "/other.bmp";
    writeFile(g_path, bankFile(0));
    writeFile(g_otherPath, bankFile(1));
}

void removeBankFiles()
{
    ::unlink(g_path.c_str());
    ::unlink(g_otherPath.c_str());
    ::rmdir(g_dir.c_str());
}

// Module-level, as the program's own tables are: each load overwrites the last.
TQuestionBank g_bank;

using Loader = void (*)(const char *, TQuestionBank &);

void checkLoaded(benchmark::State &state)
{
    if (g_bank.OtherAnswers3[QuestionCount].size() != LineBytes)
        state.SkipWithError("the bank did not load as expected");
}

void loadSameFile(benchmark::State &state, Loader load)
{
    load(g_path.c_str(), g_bank);
    for (auto _ : state) {
        load(g_path.c_str(), g_bank);
        benchmark::ClobberMemory();
    }
    checkLoaded(state);
}

void loadChangedFile(benchmark::State &state, Loader load)
{
    const char *const paths[2] = {g_path.c_str(), g_otherPath.c_str()};
    unsigned k = 0;
    for (auto _ : state) {
        load(paths[++k & 1], g_bank);
        benchmark::ClobberMemory();
    }
    checkLoaded(state);
}

void BM_FullLoad(benchmark::State &state)
{
    loadSameFile(state, loadQuestionFile);
}
void BM_FullLoadChangedFile(benchmark::State &state)
{
    loadChangedFile(state, loadQuestionFile);
}
BENCHMARK(BM_FullLoad);
BENCHMARK(BM_FullLoadChangedFile);

void BM_Floor(benchmark::State &state)
{
    char buffer[FileSize];
    int lines = 0;
    for (auto _ : state) {
        const int fd = ::open(g_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::pread(fd, buffer, sizeof buffer, 0) != FileSize) {
            state.SkipWithError("cannot read the bank file");
            break;
        }
        lines = 0;
        const char *p = buffer + TextWindowOffset;
        const char *const end = buffer + FileSize;
        while (const void *cr = std::memchr(p, '\r', size_t(end - p))) {
            ++lines;
            p = static_cast<const char *>(cr) + 1;
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    if (lines != LineCount)
        state.SkipWithError("the floor found the wrong number of lines");
}
BENCHMARK(BM_Floor);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    makeBankFiles();
    RealTimeCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    removeBankFiles();

    const auto floor = reporter.seconds.find("BM_Floor");
    const auto ratioTo = [&](const char *name) {
        const auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() || floor == reporter.seconds.end() || floor->second <= 0
            ? -1.0
            : it->second / floor->second;
    };
    for (const char *name : {"BM_FullLoadChangedFile"}) {
        if (const double r = ratioTo(name); r >= 0)
            std::printf("ratio %s / floor: %.2f\n", name + 3, r);
    }
    const double ratio = ratioTo("BM_FullLoad");
    if (ratio < 0) {
        std::printf("ratio full load / floor: not measured (BM_FullLoad and BM_Floor must both run)\n");
        return 1;
    }
    std::printf("ratio full load / floor: %.2f (goal <= 1.5)\n", ratio);
    return 0;
}
