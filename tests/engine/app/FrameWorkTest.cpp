/*
 * Runs the application frame through start-up, console, frame counting, shader loading, window
 * changes and shutdown, and checks the file and movie helpers beside it. The tests work in a
 * temporary application world with a log that can be searched and a clock they set themselves.
 * Much of the outcome is read from engine globals such as g_pRender, g_pConsole and g_hMainWnd,
 * which InitApp sets up and Done takes down again. Settings that InitApp reads, such as the
 * dedicated flag, the movie list or r_width, must therefore be in place before it is called.
 */
#include "engine/app/FrameWork.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "engine/app/ConsolePanel.h"
#include "engine/app/IoTool.h"
#include "engine/core/io/IoPath.h"
#include "engine/input/InputNull.h"
#include "engine/render/Font.h"
#include "engine/render/front/Render.h"
#include "engine/sound/SndManager.h"
#include "engine/terrain/LightEngine.h"
#include "platform/audio/Device.h"
#include "support/AppWorld.h"
#include "tools/writers/PackWriter.h"

namespace {

class FrameWorkTest : public ::testing::Test
{
protected:
    test::cAppWorld m_World;
    // Declared after m_World, so the frame is built in a finished world and destroyed before that
    // world goes.
    cFrameWork m_Frame;
};

} // namespace

TEST_F(FrameWorkTest, TheConsoleViewIsTheDrawnPanel)
{
    EXPECT_NE(dynamic_cast<cConsolePanel*>(g_pConsole->GetView()), nullptr);
    delete g_pConsole;
    g_pConsole = new cConsole; // a console made afresh draws too
    EXPECT_NE(dynamic_cast<cConsolePanel*>(g_pConsole->PreallocView()), nullptr);
}

TEST_F(FrameWorkTest, CountsFramesOncePerSecond)
{
    const struct
    {
        uint32_t tick;
        float fps;
    } frames[] = {
        { 5000, 0.0f },  // the first measurement is against tick 0, with nothing counted
        { 5100, 0.0f }, { 5200, 0.0f }, { 5300, 0.0f }, { 5999, 0.0f },
        { 6000, 5.0f },  // five frames in 1000 ms
        { 8500, 0.4f },  // one frame in 2500 ms still counts at once
    };
    // With the last tick at 0, the update at 5000 closes a measurement at once and then counts
    // itself as a frame. The four updates up to 5999 make it five, so 6000 gives 5 * 1000 / 1000 =
    // 5. The update at 6000 is then the only frame until 8500, which gives 1 * 1000 / 2500 = 0.4.
    g_dwFPSLastTick = 0;
    g_nFPSFrames = 0;
    for (const auto& frame : frames) {
        test::FakeNow() = frame.tick;
        m_Frame.UpdateFPS();
        EXPECT_FLOAT_EQ(m_Frame.GetFPS(), frame.fps) << frame.tick;
    }
}

TEST_F(FrameWorkTest, ShaderNamesDifferingInCaseOrSlashAreOne)
{
    const struct
    {
        const char* name;
        int isNew;
    } names[] = {
        { "Shaders\\Water.script", 1 },
        { "shaders/WATER.SCRIPT", 0 },
        { "Shaders\\Sky.script", 1 },
        { "Shaders\\Water.scripts", 1 },
    };
    // Names are remembered between Begin and End. The second spelling of Water.script is found
    // again, while Water.scripts differs by one letter and counts as new.
    m_Frame.ShaderRegisterBegin();
    for (const auto& entry : names)
        EXPECT_EQ(m_Frame.ShaderRegisterName(entry.name), entry.isNew) << entry.name;
    m_Frame.ShaderRegisterEnd();
    // End has forgotten the names, so the same script is new once more. The End that follows
    // removes this entry too.
    EXPECT_EQ(m_Frame.ShaderRegisterName("shaders/water.script"), 1);
    m_Frame.ShaderRegisterEnd();
}

TEST_F(FrameWorkTest, LooseShaderScriptsRunOnceWithoutThePack)
{
    // The two directories differ in case, yet both scripts must be found; the log shows their
    // names in upper case with backslashes.
    test::WriteFile(m_World / "Shaders/Water.script", "");
    test::WriteFile(m_World / "shaders/sky.script", "");
    m_World.Remount();
    m_Frame.LoadShaders();
    EXPECT_TRUE(m_World.m_Log.Has("Loading shaders : 'SHADERS\\WATER.SCRIPT'"));
    EXPECT_TRUE(m_World.m_Log.Has("Loading shaders : 'SHADERS\\SKY.SCRIPT'"));

    // The pack is empty, so its mere presence is what keeps the loose scripts from running. The
    // remount is needed for the new file to be noticed.
    test::WriteFile(m_World / "shaders.mtp", tools::MakePack({}));
    m_World.Remount();
    m_World.m_Log.Clear();
    m_Frame.LoadShaders();
    EXPECT_FALSE(m_World.m_Log.Has("Loading shaders"));
}

TEST_F(FrameWorkTest, DedicatedServerBringsUpEverythingButTheWindow)
{
    // Must be set before InitApp, which decides by it whether to create a window.
    g_bDedicated = 1;
    m_Frame.InitApp(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0);
    EXPECT_EQ(g_hMainWnd, nullptr);
    ASSERT_NE(dynamic_cast<cInputNull*>(g_pInput), nullptr); // no devices without a window
    ASSERT_NE(g_pRender, nullptr);
    EXPECT_NE(g_pSndManager, nullptr);
    // The renderer took the camera's projection before the camera moved up.
    EXPECT_FLOAT_EQ(g_pRender->GetCamera().m_fZFar, 500.0f);
    // The aspect is height over width: 0.75 is a 4:3 picture, where width over height would be
    // 1.33.
    EXPECT_FLOAT_EQ(g_pRender->GetCamera().m_fAspect, 0.75f);
    EXPECT_FLOAT_EQ(g_pRender->GetCamera().GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(m_Frame.GetCamera().GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(m_Frame.GetCamera().m_fZFar, 500.0f);
    EXPECT_FLOAT_EQ(m_Frame.GetSmallFont()->m_fScaleX, 0.8f);
    EXPECT_FLOAT_EQ(m_Frame.GetLargeFont()->m_fScaleY, 1.8f);
    EXPECT_FALSE(m_World.m_Log.Has("Application '"));
    // No sound device is opened for a dedicated server, nor after it.
    platform::audio::Device device;
    EXPECT_EQ(device.Open(platform::audio::Device::KIND_LOOPBACK), platform::audio::DSERR_NODRIVER);
    // The refusal outlasts the frame and holds for the whole process, so it is lifted here for the
    // tests that follow.
    platform::audio::Device::RefuseOutput(false);
    // The sound system's debug drawing writes through the fonts.
    ASSERT_NE(GetSndFontHooks(), nullptr);
    GetSndFontHooks()->SetCharSize(m_Frame.GetSmallFont(), 2.5f);
    EXPECT_FLOAT_EQ(m_Frame.GetSmallFont()->m_f3DSize, 2.5f);

    // Done resets the global renderer, the fonts and the console slots, so nothing keeps pointing
    // at what was destroyed.
    m_Frame.Done();
    EXPECT_EQ(g_pRender, nullptr);
    EXPECT_EQ(m_Frame.GetSmallFont(), nullptr);
    EXPECT_EQ(g_pConsole->FindSlot("r_width"), nullptr);
}

TEST_F(FrameWorkTest, WindowTakesTheConfiguredSizeAndMoviesAreLookedFor)
{
    // The descriptor keeps a pointer to this array, so it is static and stays valid after the test
    // returns.
    static const tAppMovie movies[] = { { "Movies\\there.avi", 0.5f, -1 }, { "Movies\\missing.avi", 0.5f, -1 } };
    g_AppDescriptor.m_pMovies = movies;
    g_AppDescriptor.m_nMovieCount = 2;
    test::WriteFile(m_World / "Movies/there.avi", "x");
    // The variable exists before InitApp, whose own registration must keep the 800. The height is
    // not configured and stays at 480.
    g_pConsole->RealExec("addvar r_width int; r_width 800");

    m_Frame.InitApp(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0);
    platform::tRect client;
    ASSERT_TRUE(platform::GetClientRect(g_hMainWnd, &client));
    EXPECT_EQ(client.m_nRight, 800);
    EXPECT_EQ(client.m_nBottom, 480);
    EXPECT_FLOAT_EQ(g_pRender->GetDefaultTarget().GetViewWidth(), 800.0f);
    EXPECT_TRUE(m_World.m_Log.Has("Application 'JX Engine' started\n"));
    // The present file is no movie: it plays nothing, and it is not reported missing.
    EXPECT_FALSE(m_World.m_Log.Has("there.avi'\n"));
    EXPECT_TRUE(m_World.m_Log.Has("movie not found : '"));
    EXPECT_TRUE(m_World.m_Log.Has("missing.avi'\n"));

    // A close only asks to quit.
    platform::SendMessage(g_hMainWnd, platform::WM_CLOSE, 0, 0);
    // The window outlives the close message and is destroyed only in Done, so the main loop can
    // finish its frame first.
    EXPECT_TRUE(m_Frame.IsQuitting());
    EXPECT_TRUE(platform::IsWindow(g_hMainWnd));
    m_Frame.Done();
    EXPECT_EQ(g_hMainWnd, nullptr);
}

TEST_F(FrameWorkTest, ResolutionAndWindowModeChangeOnlyWhenDifferent)
{
    m_Frame.InitApp(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0);
    m_World.m_Log.Clear();
    // 640x480 in a window is what InitApp has just set up, so neither call may disturb the render
    // target.
    m_Frame.SetResolution(640, 480);
    m_Frame.SetWindowed(1);
    EXPECT_FLOAT_EQ(g_pRender->GetDefaultTarget().GetViewWidth(), 640.0f);

    m_Frame.SetResolution(1024, 768);
    EXPECT_FLOAT_EQ(g_pRender->GetDefaultTarget().GetViewWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(g_pRender->GetDefaultTarget().GetViewHeight(), 768.0f);
    // The new width is also written back to the console variable, which keeps the setting in step
    // with the window.
    EXPECT_FLOAT_EQ(cFrameWork::ConsoleNumber("r_width", 0.0f), 1024.0f);
    m_Frame.Done();
}

TEST_F(FrameWorkTest, MakePathCreatesTheDirectoriesButNotTheFile)
{
    const struct
    {
        const char* path;
        const char* dir;
        const char* notCreated;
    } cases[] = {
        { "one\\two\\file.tga", "one/two", "one/two/file.tga" },
        { "three/four\\", "three/four", "" },
    };
    for (const auto& c : cases) {
        // Only what stands before the last backslash is created. A path ending in a backslash
        // therefore has all its parts made, and its row leaves the third column empty to skip the
        // file check.
        IoToolMakePath(c.path);
        EXPECT_TRUE(std::filesystem::is_directory(m_World / c.dir)) << c.path;
        if (c.notCreated[0]) {
            EXPECT_FALSE(std::filesystem::exists(m_World / c.notCreated)) << c.path;
        }
    }
    // A path that does not fit is refused as a whole and logged; no directory with a shortened
    // name may appear.
    const std::string tooLong(300, 'a');
    IoToolMakePath((tooLong + "\\x").c_str());
    // A name of 300 characters can make the lookup itself fail; with an error code, exists reports
    // that instead of throwing.
    std::error_code error;
    EXPECT_FALSE(std::filesystem::exists(m_World / tooLong, error));
    EXPECT_TRUE(m_World.m_Log.Has("path too long"));
}

TEST_F(FrameWorkTest, MakeDirectoryTellsWhyItFailed)
{
    // A plain file under the wanted name makes the call fail, but without the path message. The
    // repeated row shows that a directory already there counts as success, and the last one that a
    // missing parent is not created, unlike in IoToolMakePath.
    test::WriteFile(m_World / "taken", "");
    const struct
    {
        const char* path;
        int result;
        const char* message;
    } cases[] = {
        { "fresh", 1, "" },
        { "fresh", 1, "" },
        { "taken", 0, "" },
        { "missing\\child", 0, "Fail to create dir missing\\child: path not found\n" },
    };
    for (const auto& c : cases) {
        m_World.m_Log.Clear();
        EXPECT_EQ(IoToolMakeDirectory(c.path), c.result) << c.path;
        if (c.message[0])
            EXPECT_TRUE(m_World.m_Log.Has(c.message)) << c.path;
        else
            EXPECT_FALSE(m_World.m_Log.Has("Fail to create dir")) << c.path;
    }
}

TEST_F(FrameWorkTest, AMovieThatThrowsIsLoggedAndTheRunGoesOn)
{
    const struct
    {
        const char* what;
        void (*play)();
        bool played;
        const char* message;
    } cases[] = {
        { "plays", [] {}, true, nullptr },
        { "faults",
          [] {
              // This exception type carries a text, which the log line must quote. The int thrown
              // in the next row has none, so the message ends without a reason.
              cStructuredException fault;
              snprintf(fault.m_szText, sizeof fault.m_szText, "access violation");
              throw fault;
          },
          false,
          "\nDSHOW encountred an exception while atempting to play movie:\n'access violation'\n" },
        { "throws", [] { throw 7; }, false, "\nDSHOW encountred an exception while atempting to play movie\n" },
    };
    for (const auto& c : cases) {
        m_World.m_Log.Clear();
        // The result says whether the movie ran to its end; an exception of either kind is turned
        // into false and goes no further.
        EXPECT_EQ(IoToolPlayMovieGuarded(c.play), c.played) << c.what;
        if (c.message)
            EXPECT_TRUE(m_World.m_Log.Has(c.message)) << c.what << ": " << m_World.m_Log.Get();
        else
            EXPECT_FALSE(m_World.m_Log.Has("DSHOW")) << c.what;
    }
}
