// Fuzzes loadQuestionFile against a reference that reads the file one byte at
// a time, the plain way the file format is described, and compares the
// outcome (success or the I/O error code) and all six tables afterwards.
// Also watches for descriptors the loader leaves open.

#include "FuzzInput.h"

#include "IoError.h"
#include "QuestionFile.h"
#include "SharedTables.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fuzzinput;

namespace {

// ---------------------------------------------------------------------------
// The reference: plain vectors indexed from 1, every access bounds-checked.

constexpr int ReferenceLineCount = 180;
constexpr int ReferenceDealtLines = 170;
constexpr int CodeFileNotFound = 2;
constexpr int CodeAccessDenied = 5;
constexpr int CodeReadBeyondEnd = 100;

struct ReferenceBank
{
    // [0] BankLines, [1] QuestionTexts, [2] CorrectAnswers, [3..5] OtherAnswers1..3;
    // entry 0 of each is unused.
    std::array<std::vector<std::string>, TableCount> tables;
    ReferenceBank()
    {
        for (int t = 0; t < TableCount; ++t)
            tables[t].resize(TableSizes[t] + 1);
    }
};

// A file as the reference sees it: the bytes it holds and a read position.
class ReferenceFile
{
public:
    explicit ReferenceFile(const std::string &bytes)
        : m_bytes(bytes)
    {
    }
    void seek(std::size_t offset) { m_pos = offset; }  // past the end is allowed
    bool readByte(unsigned char &b)
    {
        if (m_pos >= m_bytes.size())
            return false;
        b = static_cast<unsigned char>(m_bytes[m_pos++]);
        return true;
    }

private:
    const std::string &m_bytes;
    std::size_t m_pos = 0;
};

// Returns 0 on success or the code of the I/O error the load must raise.
int referenceLoad(const FuzzCase &c, ReferenceBank &bank)
{
    switch (c.atPath) {
    case AtPath::Nothing:
        return CodeFileNotFound;
    case AtPath::ReadOnlyFile:
        return CodeAccessDenied;
    case AtPath::Folder:
        return CodeAccessDenied;  // refused like a locked file
    case AtPath::File:
        break;
    }

    ReferenceFile file(c.file);
    file.seek(WindowOffset);
    int n = 1;
    std::string line;
    for (std::size_t k = 0; k < WindowSize; ++k) {
        unsigned char b;
        if (!file.readByte(b))
            return CodeReadBeyondEnd;  // completed lines are already stored
        if (b == 13) {
            if (n <= ReferenceLineCount)
                bank.tables[0].at(n) = line;
            ++n;
            line.clear();
        } else if (b == 10) {
            // dropped
        } else {
            line.push_back(char(b));
        }
    }

    // Line i goes to question (i + 4) div 5; i mod 5 picks the table:
    // 1 text, 2 right answer, 3, 4, 0 the other answers.
    for (int i = 1; i <= ReferenceDealtLines; ++i) {
        const int table = i % 5 == 0 ? 5 : i % 5;
        bank.tables[table].at((i + 4) / 5) = bank.tables[0].at(i);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The program's tables.

QuestionTable &questionTable(TQuestionBank &b, int t)
{
    switch (t) {
    case 1:
        return b.QuestionTexts;
    case 2:
        return b.CorrectAnswers;
    case 3:
        return b.OtherAnswers1;
    case 4:
        return b.OtherAnswers2;
    default:
        return b.OtherAnswers3;
    }
}

std::string &entryOf(TQuestionBank &b, int table, int index)
{
    return table == 0 ? b.BankLines[index] : questionTable(b, table)[index];
}

const char *const TableNames[TableCount] = {
    "BankLines", "QuestionTexts", "CorrectAnswers", "OtherAnswers1", "OtherAnswers2", "OtherAnswers3",
};

std::string printable(const char *p, std::size_t n)
{
    std::string s = "\"";
    const std::size_t shown = n < 48 ? n : 48;
    for (std::size_t k = 0; k < shown; ++k) {
        const unsigned char ch = static_cast<unsigned char>(p[k]);
        if (ch >= 0x20 && ch < 0x7f && ch != '"' && ch != '\\') {
            s += char(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            s += hex;
        }
    }
    s += "\"";
    if (shown < n)
        s += "... (" + std::to_string(n) + " bytes)";
    return s;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "==== loader fuzz finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void compareTables(TQuestionBank &got, const ReferenceBank &want, const char *stage)
{
    int mismatches = 0;
    for (int t = 0; t < TableCount; ++t) {
        for (int i = 1; i <= TableSizes[t]; ++i) {
            const std::string &g = entryOf(got, t, i);
            const std::string &w = want.tables[t].at(i);
            if (g == w)
                continue;
            if (++mismatches <= 8) {
                std::fprintf(stderr, "%s: %s[%d] is %s, expected %s\n", stage, TableNames[t], i,
                             printable(g.data(), g.size()).c_str(), printable(w.data(), w.size()).c_str());
            }
        }
    }
    if (mismatches > 0) {
        std::fprintf(stderr, "%s: %d entries differ\n", stage, mismatches);
        fail("tables differ from the reference");
    }
}

// ---------------------------------------------------------------------------
// The file on disk.

std::string g_dir;
std::string g_path;
AtPath g_onDisk = AtPath::Nothing;

void cleanUp()
{
    ::unlink(g_path.c_str());
    ::rmdir(g_path.c_str());
    ::rmdir(g_dir.c_str());
}

void putOnDisk(const FuzzCase &c)
{
    const char *path = g_path.c_str();
    // Clear away what the previous input left.
    if (g_onDisk == AtPath::Folder) {
        if (::rmdir(path) != 0)
            fail("cannot remove the folder the previous input made");
    } else if (g_onDisk == AtPath::ReadOnlyFile || (g_onDisk == AtPath::File && c.atPath != AtPath::File)) {
        if (::unlink(path) != 0)
            fail("cannot remove the previous file");
    }
    g_onDisk = AtPath::Nothing;

    switch (c.atPath) {
    case AtPath::Nothing:
        break;
    case AtPath::Folder:
        if (::mkdir(path, 0755) != 0)
            fail("cannot make the folder");
        break;
    case AtPath::File:
    case AtPath::ReadOnlyFile: {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            fail("cannot create the question file");
        std::size_t done = 0;
        while (done < c.file.size()) {
            const ssize_t n = ::write(fd, c.file.data() + done, c.file.size() - done);
            if (n <= 0)
                fail("cannot write the question file");
            done += std::size_t(n);
        }
        if (::fchmod(fd, c.atPath == AtPath::ReadOnlyFile ? 0444 : 0644) != 0 || ::close(fd) != 0)
            fail("cannot finish the question file");
        break;
    }
    }
    g_onDisk = c.atPath;
}

// ---------------------------------------------------------------------------
// Descriptor accounting.

int countOpenDescriptors()
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        fail("cannot list /proc/self/fd");
    int count = 0;
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_name[0] != '.')
            ++count;
    }
    ::closedir(dir);
    return count - 1;  // the listing's own descriptor
}

// A leaked descriptor takes the lowest free number, so that number moves.
int lowestFreeDescriptor()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open /dev/null");
    ::close(fd);
    return fd;
}

// ---------------------------------------------------------------------------

std::vector<std::string> g_tags[TableCount];

void setEarlierContents(const FuzzCase &c, TQuestionBank &bank, ReferenceBank &ref)
{
    for (int t = 0; t < TableCount; ++t) {
        if (!(c.fillMask & (1 << t)))
            continue;
        for (int i = 1; i <= TableSizes[t]; ++i) {
            const std::string &tag = g_tags[t][i];
            entryOf(bank, t, i) = tag;
            ref.tables[t].at(i) = tag;
        }
    }
    for (const EarlierEntry &e : c.entries) {
        entryOf(bank, e.table, e.index) = e.value;
        ref.tables[e.table].at(e.index) = e.value;
    }
}

int programLoad(TQuestionBank &bank)
{
    try {
        loadQuestionFile(g_path.c_str(), bank);
    } catch (const IoError &e) {
        if (e.code() == 0)
            fail("an I/O error with code 0");
        return e.code();
    }
    return 0;
}

unsigned long g_runs = 0;

void loadAndCompare(const FuzzCase &c, TQuestionBank &bank, ReferenceBank &ref, const char *stage)
{
    const bool fullCount = g_runs % 16 == 0;
    const int openBefore = fullCount ? countOpenDescriptors() : 0;
    const int lowestBefore = lowestFreeDescriptor();

    const int got = programLoad(bank);

    const int lowestAfter = lowestFreeDescriptor();
    const int openAfter = fullCount ? countOpenDescriptors() : 0;
    if (lowestAfter != lowestBefore || openAfter != openBefore) {
        std::fprintf(stderr, "%s: lowest free descriptor %d -> %d, open descriptors %d -> %d\n", stage, lowestBefore,
                     lowestAfter, openBefore, openAfter);
        fail("the load left a descriptor open");
    }

    const int want = referenceLoad(c, ref);
    if (got != want) {
        std::fprintf(stderr, "%s: load ended with code %d, expected %d (0 = success); file of %zu bytes\n", stage, got,
                     want, c.file.size());
        fail("outcome differs from the reference");
    }
    compareTables(bank, ref, stage);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The file is rewritten for every input: a memory-backed folder keeps that cheap.
    const char *tmp = std::getenv("TMPDIR");
    const char *base = "/tmp";
    struct stat st;
    if (tmp && *tmp)
        base = tmp;
    else if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode))
        base = "/dev/shm";
    std::string templ = std::string(base) + "/tester-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data()))
        fail("cannot make a temporary folder");
    g_dir = templ;
    g_path = g_dir + "/rainbow.bmp";
    std::atexit(cleanUp);

    const char prefix[TableCount] = {'L', 'Q', 'R', 'A', 'B', 'C'};
    for (int t = 0; t < TableCount; ++t) {
        g_tags[t].resize(TableSizes[t] + 1);
        for (int i = 1; i <= TableSizes[t]; ++i)
            g_tags[t][i] = std::string(1, prefix[t]) + std::to_string(i);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ++g_runs;
    const FuzzCase c = decode(data, size);
    putOnDisk(c);

    TQuestionBank bank;
    ReferenceBank ref;
    setEarlierContents(c, bank, ref);

    loadAndCompare(c, bank, ref, "first load");
    if (c.loadTwice)
        loadAndCompare(c, bank, ref, "second load");
    return 0;
}
