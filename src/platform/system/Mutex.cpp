#include "platform/system/Mutex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

struct tInstanceLock
{
    int m_nFile;
};

// The lock file lives in the user's runtime directory, else in /tmp with the
// user id in its name so that users do not share locks. Only letters, digits,
// '-', '_' and '.' of the name are kept.
std::string LockFilePath(const char* name)
{
    std::string directory;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    std::string file = "tolvar-";
    if (runtime && runtime[0] == '/') {
        directory = runtime;
    } else {
        directory = "/tmp";
        file += std::to_string(getuid()) + "-";
    }
    for (const char* p = name; *p && file.size() < 200; ++p) {
        const char c = *p;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        file += keep ? c : '_';
    }
    return directory + "/" + file + ".lock";
}

// Opens the file without truncating it and takes its lock without waiting: the
// descriptor, -1 when the file cannot be opened, with *pHeld telling who holds it.
int OpenLocked(const char* path, mode_t mode, bool* pHeld)
{
    *pHeld = false;
    const int file = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (file < 0)
        return -1;
    int result;
    do {
        result = flock(file, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (errno != EWOULDBLOCK) {
            close(file);
            return -1;
        }
        *pHeld = true;
    }
    return file;
}

} // namespace

std::string InstanceMutexPath(const char* name)
{
    return LockFilePath(name ? name : "");
}

void* CreateInstanceMutex(const char* name, bool* pAlreadyExists)
{
    const int file = OpenLocked(LockFilePath(name ? name : "").c_str(), 0600, pAlreadyExists);
    return file < 0 ? nullptr : new tInstanceLock{file};
}

int LockFile(const char* path)
{
    bool held = false;
    // A file others read, as the log is; the umask still applies.
    const int file = OpenLocked(path, 0666, &held);
    if (held) {
        close(file);
        return -1;
    }
    return file;
}

void UnlockFile(int lock)
{
    if (lock >= 0)
        close(lock);
}

void ReleaseInstanceMutex(void* handle)
{
    if (!handle)
        return;
    tInstanceLock* lock = static_cast<tInstanceLock*>(handle);
    close(lock->m_nFile); // closing drops the lock if this handle held it
    delete lock;
}

} // namespace platform
