/*
 * Creates directories one level at a time and judges output names by their text alone.
 * IoToolMakePath cuts a path at its separators and hands each prefix to IoToolMakeDirectory, which
 * resolves it and calls mkdir only when no directory is found there. IoToolIsSafeOutputName
 * touches no disk and is not called by the other two, so a caller must ask it first.
 */
#include "engine/core/io/IoPath.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "engine/core/debug/DebugSystem.h"
#include "platform/system/FileSystem.h"

namespace {

constexpr size_t kMaxDirectoryPath = 1024;
constexpr size_t kMaxMakePath = 256;

// Probed with stat rather than by entering it: the working directory belongs to the whole process.
bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

int IoToolMakeDirectory(const char* path)
{
    guard(IoToolMakeDirectory);
    if (!path || !path[0])
        return 0;
    if (strlen(path) >= kMaxDirectoryPath) {
        Printf(CH_SYSTEM, "Fail to create dir %s: path too long\n", path);
        return 0;
    }
    std::string resolved;
    FsResolvePath(path, resolved);
    if (IsDirectory(resolved))
        return 1;
    if (mkdir(resolved.c_str(), 0777) == 0)
        return 1;
    if (errno == EEXIST)
        return 0;
    if (errno == ENOENT)
        Printf(CH_SYSTEM, "Fail to create dir %s: path not found\n", path);
    else
        Printf(CH_SYSTEM, "Fail to create dir %s\n", path);
    return 0;
    unguard;
}

void IoToolMakePath(const char* path)
{
    guard(IoToolMakePath);
    if (!path)
        return;
    if (strlen(path) >= kMaxMakePath) {
        Printf(CH_SYSTEM, "Fail to create dir %s: path too long\n", path);
        return;
    }
    char prefix[kMaxMakePath];
    for (size_t i = 0; path[i]; ++i) {
        const char c = path[i];
        if (c == '\\' || c == '/') {
            prefix[i] = '\0';
            // For a/b/c.txt this makes a, then a\b; the text after the last separator is never
            // made. A leading separator would give an empty prefix and is passed over.
            if (i > 0)
                IoToolMakeDirectory(prefix);
            prefix[i] = '\\';
        } else {
            prefix[i] = c;
        }
    }
    unguard;
}

int IoToolIsSafeOutputName(const char* name)
{
    if (!name || !name[0] || name[0] == '\\' || name[0] == '/' || strchr(name, ':'))
        return 0;
    for (const char* component = name; *component;) {
        const size_t length = strcspn(component, "\\/");
        // Only a component of exactly two dots is refused: a/../b fails, while a..b passes.
        if (length == 2 && component[0] == '.' && component[1] == '.')
            return 0;
        component += length;
        if (*component)
            ++component;
    }
    return 1;
}
