#pragma once
// A fresh directory under /tmp for a benchmark's fixtures, removed on every way
// out of the run: when it is destroyed (at the run's end, or by exit), and when
// a signal ends the run (an interrupt, a termination, a crash, an abort). The
// signal handler removes the directories with system calls alone, which a
// handler may make whatever the program was doing, and on a stack of its own,
// so that a stack overflow too leaves nothing behind.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace bench {

namespace detail {

constexpr int kMaxDirs = 8;
constexpr size_t kPathBytes = 64;
inline char g_aDirPaths[kMaxDirs][kPathBytes];
inline std::atomic<bool> g_aDirLive[kMaxDirs];

inline bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Empties and removes the directory name under the directory parent; true when it is gone.
inline bool RemoveTreeAt(int parent, const char* name)
{
    const int dir = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0) {
        alignas(dirent64) char buffer[4096];
        // A removal while the entries are listed may hide others: list again
        // from the start until a pass removes nothing.
        for (bool removed = true; removed;) {
            removed = false;
            lseek(dir, 0, SEEK_SET);
            long got;
            while ((got = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
                for (long at = 0; at < got;) {
                    const dirent64* entry = reinterpret_cast<const dirent64*>(buffer + at);
                    at += entry->d_reclen;
                    if (IsDotOrDotDot(entry->d_name))
                        continue;
                    if (unlinkat(dir, entry->d_name, 0) == 0 || RemoveTreeAt(dir, entry->d_name))
                        removed = true;
                }
            }
        }
        close(dir);
    }
    return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

inline void RemoveLiveDirs()
{
    for (int i = 0; i < kMaxDirs; i++)
        if (g_aDirLive[i].exchange(false))
            RemoveTreeAt(AT_FDCWD, g_aDirPaths[i]);
}

// The handler is reset on entry: the signal raised again ends the run as it would have.
inline void OnEndingSignal(int sig)
{
    RemoveLiveDirs();
    raise(sig);
}

inline void InstallHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    static char handlerStack[1 << 17];
    stack_t stack = {};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
        sigaction(sig, &action, nullptr);
}

} // namespace detail

class cBenchDir
{
public:
    cBenchDir()
    {
        char name[] = "/tmp/tolvar-bench-XXXXXX";
        static_assert(sizeof name <= detail::kPathBytes, "the handler's copy of the path holds it");
        if (!mkdtemp(name))
            throw std::runtime_error("no temporary directory for the benchmark's fixtures");
        m_Path = name;
        detail::InstallHandlers();
        for (int i = 0; i < detail::kMaxDirs && m_nSlot < 0; i++) {
            if (detail::g_aDirLive[i].load())
                continue;
            snprintf(detail::g_aDirPaths[i], detail::kPathBytes, "%s", name);
            detail::g_aDirLive[i].store(true);
            m_nSlot = i;
        }
    }
    ~cBenchDir()
    {
        if (m_nSlot >= 0)
            detail::g_aDirLive[m_nSlot].store(false);
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    cBenchDir(const cBenchDir&) = delete;
    cBenchDir& operator=(const cBenchDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return (m_Path / name).string(); }

private:
    std::filesystem::path m_Path;
    int m_nSlot = -1;
};

} // namespace bench
