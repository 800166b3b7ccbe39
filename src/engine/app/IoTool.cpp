#include "engine/app/IoTool.h"


#include "engine/app/Application.h"
#include "engine/app/FrameWork.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/movie/Movie.h"
#include "engine/render/Render.h"
#include "engine/sound/SndManager.h"

namespace {

// The movie rectangle: the configured size, or the whole screen in full-screen mode,
// to which the window is then resized.
platform::tRect MovieRect()
{
    platform::tRect rect = { 0, 0, int(cFrameWork::ConsoleNumber("r_width", 640.0f)),
                             int(cFrameWork::ConsoleNumber("r_height", 480.0f)) };
    if (int(cFrameWork::ConsoleNumber("r_windowed", 1.0f)) == 0) {
        platform::GetScreenSize(&rect.m_nRight, &rect.m_nBottom);
        if (g_hMainWnd)
            platform::SetWindowPos(g_hMainWnd, 0, 0, rect.m_nRight, rect.m_nBottom);
    }
    return rect;
}

} // namespace

int EngIoToolPlayIntroMovie(const char* path, void* window, const platform::tRect* rect, float value, int count)
{
    guard(EngIoToolPlayIntroMovie);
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
    const platform::tRect rect = MovieRect();
    PlayIntroMovie(path, g_hMainWnd, &rect, value, count);
    if (g_pSndManager)
        g_pSndManager->Resume();
    if (g_pRender)
        g_pRender->RenderRestore();
    return 1;
    unguard;
}

void EngIoToolMovieReleaseResources()
{
    guard(EngIoToolMovieReleaseResources);
    MovieReleaseResources();
    unguard;
}
