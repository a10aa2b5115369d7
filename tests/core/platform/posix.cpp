// The tests' platform parts on POSIX.

#include "../Support.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

int openFileCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

std::vector<std::string> otherThanRegularFileKinds()
{
    return {"link_to_null_device", "link_to_full_device", "named_pipe", "folder"};
}

fs::path makeOtherThanRegularFile(const ScratchFolder &dir, const std::string &kind)
{
    const fs::path path = dir.file("other");
    if (kind == "link_to_null_device")
        fs::create_symlink("/dev/null", path);
    else if (kind == "link_to_full_device")
        fs::create_symlink("/dev/full", path);
    else if (kind == "named_pipe")
        ::mkfifo(path.c_str(), 0666);
    else
        fs::create_directory(path);
    return path;
}

namespace {

// Sets or clears FS_APPEND_FL; an empty string or the reason it failed.
std::string setAppendOnly(const fs::path &path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    int flags = 0;
    std::string failure;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        failure = std::strerror(errno);
    } else {
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            failure = std::strerror(errno);
    }
    ::close(fd);
    return failure;
}

}  // namespace

AppendOnlyGuard::AppendOnlyGuard(fs::path path)
    : m_path(std::move(path))
    , m_failure(setAppendOnly(m_path, true))
{
}

AppendOnlyGuard::~AppendOnlyGuard()
{
    if (m_failure.empty())
        setAppendOnly(m_path, false);
}

struct HelperProcess::Native
{
    pid_t pid = -1;
    int input = -1;  // the helper's standard input
    FILE *output = nullptr;
    int status = -1;  // once it has ended
};

HelperProcess::HelperProcess(const std::vector<std::string> &args)
    : m_native(new Native)
{
    const fs::path helper = fs::read_symlink("/proc/self/exe").parent_path() / "log_append_helper";
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    for (const int fd : {in[0], in[1], out[0], out[1]})
        posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<std::string> all{helper.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&m_native->pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (failed != 0)
        throw std::runtime_error("cannot start " + helper.string());
    m_native->input = in[1];
    m_native->output = ::fdopen(out[0], "r");
}

HelperProcess::~HelperProcess()
{
    wait();
    delete m_native;
}

std::string HelperProcess::readLine()
{
    char line[256];
    if (!m_native->output || !std::fgets(line, sizeof line, m_native->output))
        return {};
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void HelperProcess::closeInput()
{
    if (m_native->input >= 0)
        ::close(m_native->input);
    m_native->input = -1;
}

int HelperProcess::wait()
{
    closeInput();
    if (m_native->pid < 0)
        return m_native->status;
    int status = 0;
    ::waitpid(m_native->pid, &status, 0);
    m_native->pid = -1;
    if (m_native->output)
        std::fclose(m_native->output);
    m_native->output = nullptr;
    m_native->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_native->status;
}
