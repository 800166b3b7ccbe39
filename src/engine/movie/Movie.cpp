#include "engine/movie/Movie.h"

#include "engine/core/debug/DebugSystem.h"
#include "platform/system/FileSystem.h"

void PlayIntroMovie(const char* path, void* window, const platform::tRect* rect, float value, int count)
{
    guard(PlayIntroMovie);
    if (!path || !FsFileExists(path)) {
        Printf(CH_SYSTEM, "movie not found : '%s'\n", path ? path : "");
        return;
    }
    Printf(CH_SYSTEM, "movie '%s' not played: there is no movie player yet\n", path);
    unguard;
}

void MovieReleaseResources() {}
