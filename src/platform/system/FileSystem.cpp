#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name ignoring ASCII case; the first in
// byte order when several do.
bool FindFolded(const std::string& dir, const std::string& name, std::string& found)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool any = false;
    while (const dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) != 0)
            continue;
        if (!any || found.compare(e->d_name) > 0)
            found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

} // namespace

int FsResolvePath(const char* path, std::string& out)
{
    out.clear();
    if (!path || !*path)
        return 0;
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (Exists(text)) {
        out = text;
        return 1;
    }

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    std::string prefix = text[0] == '/' ? "/" : "";
    auto join = [](const std::string& a, const std::string& b) {
        if (a.empty())
            return b;
        return a.back() == '/' ? a + b : a + "/" + b;
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = join(prefix, part);
        std::string found;
        if (part == "." || part == ".." || Exists(next)) {
            prefix = next;
        } else if (FindFolded(prefix, part, found)) {
            prefix = join(prefix, found);
        } else {
            for (size_t j = i; j < parts.size(); ++j)
                prefix = join(prefix, parts[j]);
            out = prefix;
            return 0;
        }
    }
    out = prefix.empty() ? "." : prefix;
    return Exists(out) ? 1 : 0;
}

int FsOpenRead(const char* path)
{
    std::string real;
    if (!FsResolvePath(path, real))
        return -1;
    // The handle is asked whether it is a directory: one walk of the path less.
    const int handle = open(real.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (handle >= 0 && (fstat(handle, &st) != 0 || S_ISDIR(st.st_mode))) {
        close(handle);
        return -1;
    }
    return handle;
}

int64_t FsRead(int handle, void* dst, uint32_t count)
{
    for (;;) {
        ssize_t n = read(handle, dst, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

int64_t FsFileSize(int handle)
{
    struct stat st;
    if (handle >= 0 && fstat(handle, &st) == 0 && S_ISREG(st.st_mode))
        return static_cast<int64_t>(st.st_size);
    // Not a plain file: its size is where its end is, if it has one.
    const int64_t here = FsSeek(handle, 0, 1);
    const int64_t end = here < 0 ? -1 : FsSeek(handle, 0, 2);
    if (end < 0 || FsSeek(handle, here, 0) < 0)
        return -1;
    return end;
}

int64_t FsSeek(int handle, int64_t offset, int origin)
{
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    return lseek(handle, static_cast<off_t>(offset), whence);
}

void FsClose(int handle)
{
    if (handle >= 0)
        close(handle);
}

FILE* FsFopen(const char* path, const char* mode)
{
    if (!path || !mode || !*path)
        return nullptr;
    std::string flags;
    for (const char* m = mode; *m; ++m)
        if (*m != 't')
            flags += *m;
    std::string real;
    FsResolvePath(path, real);
    return fopen(real.c_str(), flags.c_str());
}

int FsFileExists(const char* path)
{
    std::string real;
    if (!FsResolvePath(path, real))
        return 0;
    struct stat st;
    return stat(real.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && access(real.c_str(), R_OK) == 0;
}

int FsRename(const char* from, const char* to)
{
    if (!from || !to || !*from || !*to)
        return 0;
    std::string source, target;
    FsResolvePath(from, source);
    FsResolvePath(to, target);
    return rename(source.c_str(), target.c_str()) == 0 ? 1 : 0;
}

int FsRemove(const char* path)
{
    if (!path || !*path)
        return 0;
    std::string real;
    if (!FsResolvePath(path, real))
        return 0;
    return unlink(real.c_str()) == 0 ? 1 : 0;
}

ssize_t (*g_pfnFsWrite)(int, const void*, size_t) = ::write;

int FsReplaceFile(const char* path, const void* bytes, size_t size)
{
    if (!path || !*path || (size && !bytes))
        return 0;
    std::string real;
    FsResolvePath(path, real);
    const std::string temporary = real + ".tmp";
    const int handle = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0)
        return 0;
    const char* at = static_cast<const char*>(bytes);
    size_t left = size;
    bool whole = true;
    while (left > 0 && whole) {
        const ssize_t written = g_pfnFsWrite(handle, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        whole = written > 0;
        if (whole) {
            at += written;
            left -= size_t(written);
        }
    }
    whole = whole && fsync(handle) == 0;
    whole = close(handle) == 0 && whole;
    if (!whole || rename(temporary.c_str(), real.c_str()) != 0) {
        unlink(temporary.c_str());
        return 0;
    }
    // The rename itself lasts only once the directory is on the disk.
    const size_t slash = real.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : real.substr(0, slash));
    const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
}

int FsListDir(const char* path, std::vector<tFsDirEntry>& entries)
{
    entries.clear();
    std::string real;
    if (!FsResolvePath(path, real))
        return 0;
    DIR* d = opendir(real.c_str());
    if (!d)
        return 0;
    while (const dirent* e = readdir(d)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            continue;
        tFsDirEntry entry;
        entry.m_Name = e->d_name;
        const std::string full = real + "/" + e->d_name;
        struct stat st;
        if (lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            entry.m_bLink = true;
        if (stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            entry.m_bDir = true;
        entries.push_back(std::move(entry));
    }
    closedir(d);
    std::sort(entries.begin(), entries.end(),
              [](const tFsDirEntry& a, const tFsDirEntry& b) { return a.m_Name < b.m_Name; });
    return 1;
}
