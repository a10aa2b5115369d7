#pragma once

// What the core's tests need around them, on every platform: scratch folders,
// files written and read back, and another program to run beside the test.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the scope.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const fs::path &path() const { return m_path; }
    fs::path file(const std::string &name) const { return m_path / name; }

private:
    fs::path m_path;
};

// The path as the core takes it: UTF-8.
std::string pathArg(const fs::path &path);

void writeFile(const fs::path &path, const std::string &bytes);
std::string readFile(const fs::path &path);  // "<unreadable>" when it cannot be read

// Read-only for everyone: the permission bits on POSIX, the read-only attribute on Windows.
void makeReadOnly(const fs::path &path);

// Things a program may meet in place of a file, each at a path of its own
// that opens without error: a device, a pipe. The kinds are the platform's.
std::vector<std::string> otherThanRegularFileKinds();
fs::path makeOtherThanRegularFile(const ScratchFolder &dir, const std::string &kind);

// Sets the system's append-only attribute (POSIX), which only the superuser
// may set and not every file system keeps. Returns an empty string, or why it
// could not be set. The attribute is taken off again when the guard goes.
class AppendOnlyGuard
{
public:
    explicit AppendOnlyGuard(fs::path path);
    ~AppendOnlyGuard();
    AppendOnlyGuard(const AppendOnlyGuard &) = delete;
    AppendOnlyGuard &operator=(const AppendOnlyGuard &) = delete;
    const std::string &failure() const { return m_failure; }

private:
    fs::path m_path;
    std::string m_failure;
};

// Files the process holds open now: descriptors, or handles on Windows.
int openFileCount();

// The log helper built beside the tests, run as another program. Its standard
// input and output are pipes to the test.
class HelperProcess
{
public:
    explicit HelperProcess(const std::vector<std::string> &args);
    ~HelperProcess();
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    std::string readLine();  // without its line end; empty at the end of the output
    void closeInput();       // the helper's signal to finish
    int wait();              // its exit status

private:
    struct Native;
    Native *m_native;
};
