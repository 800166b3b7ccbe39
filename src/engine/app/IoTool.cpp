/*
 * Plays movies in the main window and brings the engine back afterwards. Both play functions first
 * stretch the window over the screen in full-screen mode, then hand over to PlayIntroMovie. The
 * in-game one also suspends the renderer and sound around the movie and works out the rectangle
 * itself. A separate wrapper runs any movie-playing callable and turns an exception into a logged
 * failure and a false result.
 */
#include "engine/app/IoTool.h"

#include <cstring>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/FrameWork.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/movie/Movie.h"
#include "engine/render/front/Render.h"
#include "engine/sound/SndManager.h"

namespace {

// In full-screen mode the window covers the screen while a movie plays.
void CoverScreen()
{
    // In windowed mode, or before the main window exists, there is nothing to resize.
    if (int(cFrameWork::ConsoleNumber("r_windowed", 1.0f)) != 0 || !g_hMainWnd)
        return;
    int width = 0, height = 0;
    platform::GetScreenSize(&width, &height);
    platform::SetWindowPos(g_hMainWnd, 0, 0, width, height);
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
    CoverScreen();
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
    CoverScreen();
    // Measured after CoverScreen, so the window already has its final size.
    const platform::tRect rect = IoToolMovieRect();
    PlayIntroMovie(path, g_hMainWnd, &rect, value, count);
    IoToolResumeAfterMovie();
    return 1;
    unguard;
}

platform::tRect IoToolMovieRect()
{
    // The configured size stands only in windowed mode without a main window; the branches below
    // otherwise overwrite it.
    platform::tRect rect = { 0, 0, int(cFrameWork::ConsoleNumber("r_width", 640.0f)),
                             int(cFrameWork::ConsoleNumber("r_height", 480.0f)) };
    if (int(cFrameWork::ConsoleNumber("r_windowed", 1.0f)) == 0)
        platform::GetScreenSize(&rect.m_nRight, &rect.m_nBottom);
    else if (g_hMainWnd)
        platform::GetClientRect(g_hMainWnd, &rect);
    return rect;
}

// Resumes in the reverse order of the suspension: sound first, then the renderer. Either may be
// missing.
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

// Neither the renderer nor sound is resumed here: after false, a caller that had suspended them
// still has to call IoToolResumeAfterMovie.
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

