#pragma once
// A small world for the application tests: a fresh game directory as the file
// manager's home, a console, the dummy video driver and a clock driven by hand.

#include <cstdlib>
#include <string>

#include "engine/app/Main.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/input/Input.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/sound/SndManager.h"
#include "platform/system/Clock.h"
#include "platform/window/Window.h"
#include "support/FakeClock.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace test {

class cAppWorld
{
public:
    cAppWorld() : m_Dir(true)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        cDebugSystem::AddChannel(CH_APP, "APP");
        cDebugSystem::AddChannel(CH_CONSOLE, "CONSOLE");
        FakeNow() = 100000;
        platform::SetMsClockSource(FakeClock);
        Remount();
        g_pConsole = new cConsole;
        if (!g_pRenderInterface)
            g_pRenderInterface = new cRenderInterface;
        InitAppDescriptor(&g_AppDescriptor);
        g_AppDescriptor.m_pMovies = nullptr;
        g_AppDescriptor.m_nMovieCount = 0;
    }
    ~cAppWorld()
    {
        InputDone();
        DoneSound();
        if (g_pRenderInterface)
            g_pRenderInterface->DestroyRender();
        delete g_pRenderInterface;
        g_pRenderInterface = nullptr;
        delete g_pConsole;
        g_pConsole = nullptr;
        delete g_pFileManager;
        g_pFileManager = nullptr;
        g_bDedicated = 0;
        platform::SetMsClockSource(nullptr);
        platform::ShutdownWindows();
    }
    cAppWorld(const cAppWorld&) = delete;
    cAppWorld& operator=(const cAppWorld&) = delete;

    std::string operator/(const std::string& name) const { return m_Dir / name; }

    // A home directory's tree is read when it is added: files written later need a new file manager.
    void Remount()
    {
        delete g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Dir.Path().string() + "/").c_str(), 0);
    }

    cLogCapture m_Log;
    cTempDir m_Dir;
};

} // namespace test
