/*
 * Reads the clock and a file's modification time, both cut to 32-bit seconds so that the two can
 * be compared directly.
 */
#include "game/base/core/SysFuncs.h"

#include <ctime>
#include <string>
#include <sys/stat.h>

#include "platform/system/FileSystem.h"

int32_t GetSysTime()
{
    return int32_t(time(nullptr));
}

int32_t GetFileWriteTime(const char* path)
{
    std::string resolved;
    struct stat status;
    // Only a regular file counts: a folder gives 0 too.
    if (!path || !FsResolvePath(path, resolved) || stat(resolved.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return int32_t(status.st_mtime);
}
