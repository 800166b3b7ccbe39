/*
 * Plays movies with the window, renderer and sound prepared around them, and creates directories
 * for output files. An in-game movie suspends rendering, then sound, plays in the rectangle from
 * MovieRect and ends in IoToolResumeAfterMovie, which brings both back in the reverse order.
 * IoToolPlayMovieGuarded runs a playback callback and turns an exception into a log entry, a
 * release of the movie resources and false. IoToolMakePath walks a path from its top and hands
 * each directory prefix to IoToolMakeDirectory, which creates one level per call.
 */
#include "engine/core/app/IoTool.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/app/Application.h"
#include "engine/core/app/FrameWork.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/movie/Movie.h"
#include "engine/render/Render.h"
#include "engine/sound/SndManager.h"
#include "platform/system/FileSystem.h"

namespace {

constexpr size_t kMaxDirectoryPath = 1024;
constexpr size_t kMaxMakePath = 256;

// The movie rectangle: the configured size, or the whole screen in full-screen mode,
// to which the window is then resized.
platform::tRect MovieRect()
{
    platform::tRect rect = { 0, 0, int(cFrameWork::ConsoleNumber("r_width", 640.0f)),
                             int(cFrameWork::ConsoleNumber("r_height", 480.0f)) };
    // The float is cut to an integer before the test, so 0.5 counts as full screen just like 0.
    // Left and top stay 0, which lets right and bottom serve as width and height.
    if (int(cFrameWork::ConsoleNumber("r_windowed", 1.0f)) == 0) {
        platform::GetScreenSize(&rect.m_nRight, &rect.m_nBottom);
        if (g_hMainWnd)
            platform::SetWindowPos(g_hMainWnd, 0, 0, rect.m_nRight, rect.m_nBottom);
    }
    return rect;
}

// Probed with stat rather than by entering it: the working directory belongs to the whole process.
bool IsDirectory(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a directory counts as one; a path that cannot be
    // examined gives false.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The exception must not stand as the current error; text is a translated system
// exception's, null for any other.
void ReportMovieFailure(const char* text)
{
    cDebugSystem::EnableMsgStorage(0);
    Printf(CH_NONE, "\n");
    if (text)
        Printf(CH_SYSTEM, "DSHOW encountred an exception while atempting to play movie:\n'%s'\n", text);
    else
        Printf(CH_SYSTEM, "DSHOW encountred an exception while atempting to play movie\n");
    EngIoToolMovieReleaseResources();
}

} // namespace

int EngIoToolPlayIntroMovie(const char* path, void* window, const platform::tRect* rect, float value, int count)
{
    guard(EngIoToolPlayIntroMovie);
    // Only the window is resized here; the caller's rect goes to the player unchanged, unlike in
    // EngIoToolPlayMovieInGame, which computes its own.
    if (int(cFrameWork::ConsoleNumber("r_windowed", 1.0f)) == 0 && g_hMainWnd) {
        int width = 0, height = 0;
        platform::GetScreenSize(&width, &height);
        platform::SetWindowPos(g_hMainWnd, 0, 0, width, height);
    }
    PlayIntroMovie(path, window, rect, value, count);
    return 1;
    unguard;
}

int EngIoToolPlayMovieInGame(const char* path, float value, int count)
{
    guard(EngIoToolPlayMovieInGame);
    if (g_pRender)
        g_pRender->RenderSuspend();
    if (g_pSndManager)
        g_pSndManager->Suspend();
    // Taken after the suspends because in full-screen mode this call also resizes the window.
    const platform::tRect rect = MovieRect();
    PlayIntroMovie(path, g_hMainWnd, &rect, value, count);
    IoToolResumeAfterMovie();
    return 1;
    unguard;
}

void IoToolResumeAfterMovie()
{
    guard(IoToolResumeAfterMovie);
    if (g_pSndManager)
        g_pSndManager->Resume();
    if (g_pRender)
        g_pRender->RenderRestore();
    unguard;
}

void EngIoToolMovieReleaseResources()
{
    guard(EngIoToolMovieReleaseResources);
    MovieReleaseResources();
    unguard;
}

bool IoToolPlayMovieGuarded(const std::function<void()>& play)
{
    try {
        play();
        return true;
    } catch (const cStructuredException& e) {
        ReportMovieFailure(e.m_szText);
    } catch (...) {
        ReportMovieFailure(nullptr);
    }
    return false;
}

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
    // mkdir creates the last component only, so the parent must exist already; the process's umask
    // narrows the 0777.
    if (mkdir(resolved.c_str(), 0777) == 0)
        return 1;
    // The name is taken although the probe found no directory there, for example by a plain file:
    // 0 without a message.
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
    // Keeps the index below at 254 or less, so prefix has room for each character and for the
    // terminator.
    if (strlen(path) >= kMaxMakePath) {
        Printf(CH_SYSTEM, "Fail to create dir %s: path too long\n", path);
        return;
    }
    char prefix[kMaxMakePath];
    for (size_t i = 0; path[i]; ++i) {
        const char c = path[i];
        if (c == '\\' || c == '/') {
            // The prefix is ended here for the call, then continued with a backslash whichever
            // separator was read. "a/b/c.txt" creates "a", then "a\b"; "c.txt" has no separator
            // after it and is not created. A leading separator gives an empty prefix, which is
            // skipped.
            prefix[i] = '\0';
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
    // Whole components are compared, so "a/../b" is refused at its second one while "a..b" and
    // "..." pass.
    for (const char* component = name; *component;) {
        const size_t length = strcspn(component, "\\/");
        if (length == 2 && component[0] == '.' && component[1] == '.')
            return 0;
        component += length;
        if (*component)
            ++component;
    }
    return 1;
}
