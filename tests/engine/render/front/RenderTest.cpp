/*
 * Checks the render front end from outside: the device lock under real threads, the mapping
 * between screen and camera space, the copied camera, the aspect correction and the screenshots.
 * The lock tests use the lock behind cRender::DeviceLock(), the space, camera and aspect tests a
 * recording render of a chosen display size. The screenshot callback and number are static, so
 * their test sets both first and clears the callback at its end.
 */
#include "engine/render/front/Render.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/front/RenderScreenShot.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"

TEST(RenderLock, NestsOnItsThreadAndKeepsOthersOut)
{
    // Each of four threads takes the lock and again inside it, and counts a
    // non-atomic total in two halves: a second thread let in between them, or a
    // nested take that let the lock go, would lose counts or tear the halves.
    int64_t total = 0, half = 0;
    bool torn = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; i++) {
                const cRenderLock outer;
                {
                    const cRenderLock inner;
                    half++;
                }
                // Between the two increments half is one ahead of total, 1 against 0 in the first
                // round. The flag never goes back to false, so one bad round is still seen after
                // the joins.
                torn = torn || half != total + 1;
                total++;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(total, 80000);
    EXPECT_FALSE(torn);
}

TEST(RenderLock, LetsGoForAWaitAndIsTakenBackAsDeep)
{
    // A frame holds the lock, and a call inside it again; a wait there for a thread
    // that draws under the lock ends only if the wait lets go of both holds, and the
    // frame must hold it again after, as deep as before.
    cRenderDeviceLock& lock = cRender::DeviceLock();
    {
        const cRenderUnlock notHeld;  // nothing to let go of
        EXPECT_FALSE(lock.HeldHere());
    }
    // Ending the scope above must not take a lock that was not held when it began.
    EXPECT_FALSE(lock.HeldHere());
    std::atomic<bool> drawn{ false };
    std::thread drawer;
    {
        const cRenderLock frame;
        {
            const cRenderLock nested;
            // Started while this thread holds the lock twice, so the drawer blocks on its first
            // line until both holds are gone.
            drawer = std::thread([&drawn] {
                const cRenderLock drawing;
                drawn = true;
            });
            {
                const cRenderUnlock wait;
                EXPECT_FALSE(lock.HeldHere());
                // Bounded to 10000 naps of a millisecond, so a wait that kept the lock ends in a
                // failed check and not in a hang.
                for (int i = 0; i < 10000 && !drawn; i++)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_TRUE(drawn);
            EXPECT_TRUE(lock.HeldHere());
        }
        // Had the wait taken back one hold and not two, the end of the nested scope would have
        // left the frame without the lock.
        EXPECT_TRUE(lock.HeldHere());
    }
    EXPECT_FALSE(lock.HeldHere());
    drawer.join();
}

TEST(Render, ScreenAndCameraSpaceMeetAtTheViewportsCentre)
{
    test::cRecordingRender render(640, 480);
    cRenderCamera camera;
    // A field of 90 degrees is tan(45) = 1 wide to each side at depth 1, and the ratio makes it
    // 0.75 high. Screen y grows downwards, camera y upwards: pixel (640, 0) at depth 2 gives x =
    // 320 / 320 * 2 = 2 and y = 240 / 240 * 0.75 * 2 = 1.5.
    camera.SetPerspective(90.0f, 0.75f, 1.0f);
    render.SetCamera(&camera);
    const struct
    {
        tVect3 screen;
        tVect3 seen;
    } cases[] = {
        { tVect3(320.0f, 240.0f, 7.0f), tVect3(0.0f, 0.0f, 7.0f) },
        { tVect3(640.0f, 0.0f, 2.0f), tVect3(2.0f, 1.5f, 2.0f) },   // the top right corner at depth 2
        { tVect3(0.0f, 480.0f, 1.0f), tVect3(-1.0f, -0.75f, 1.0f) },
    };
    for (const auto& c : cases) {
        tVect3 seen;
        render.ScreenToCamera(c.screen, &seen);
        EXPECT_NEAR(seen.x, c.seen.x, 1e-5f) << c.screen.x;
        EXPECT_NEAR(seen.y, c.seen.y, 1e-5f) << c.screen.x;
        EXPECT_FLOAT_EQ(seen.z, c.seen.z) << c.screen.x;
        float x, y;
        render.CameraToScreen(seen, &x, &y);
        EXPECT_NEAR(x, c.screen.x, 1e-3f);
        EXPECT_NEAR(y, c.screen.y, 1e-3f);
    }

    // Without perspective the depth of 3 does not scale the result: x = 160 / 640 * 64 = 16 and y
    // = 120 / 480 * 48 = 12.
    camera.SetParallel(64.0f, 48.0f);
    render.SetCamera(&camera);
    tVect3 seen;
    render.ScreenToCamera(tVect3(480.0f, 120.0f, 3.0f), &seen);
    EXPECT_FLOAT_EQ(seen.x, 16.0f);
    EXPECT_FLOAT_EQ(seen.y, 12.0f);
    float x, y;
    render.CameraToScreen(seen, &x, &y);
    EXPECT_FLOAT_EQ(x, 480.0f);
    EXPECT_FLOAT_EQ(y, 120.0f);
}

TEST(Render, TheCameraIsCopiedWithItsViewAndProjection)
{
    test::cRecordingRender render(640, 480);
    cRenderCamera camera;
    camera.SetZ(1.0f, 900.0f, 0.0f, 0.0f);
    camera.SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    render.SetCamera(&camera);
    // Moved after SetCamera, so a render that kept the pointer would report 9 below.
    camera.SetPosition(tVect3(9.0f, 9.0f, 9.0f));
    EXPECT_FLOAT_EQ(render.GetCamera().GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(render.m_fClipFar, 900.0f);
    EXPECT_FLOAT_EQ(render.m_fClipNear, 1.0f);
}

TEST(Render, TheAspectCorrectionIsOneOnAFourByThreeDisplay)
{
    const struct
    {
        int width, height;
        float correction;
    } cases[] = { { 640, 480, 1.0f }, { 1024, 768, 1.0f }, { 1280, 1024, 4096.0f / 3840.0f } };
    // The correction is 4 * height over 3 * width: 1280 by 1024 gives 4096 / 3840, about 1.067.
    for (const auto& c : cases) {
        test::cRecordingRender render(c.width, c.height);
        EXPECT_FLOAT_EQ(render.GetAspectCorrection(), c.correction) << c.width;
    }
}

TEST(Render, ScreenshotsAreNumberedAndNeedTheirCallback)
{
    test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    test::cRecordingRender render(640, 480);
    cRender::SetScreenShotCallback(nullptr);
    cRender::SetScreenShotNumber(1);
    render.TakeScreenShot();
    EXPECT_TRUE(log.Has("ScreenShot call back was not set\n"));
    EXPECT_FALSE(std::filesystem::exists("ScreenShoot01.tga"));

    cRender::SetScreenShotCallback([] {});
    render.BeginFrame();
    render.TakeScreenShot();
    EXPECT_TRUE(log.Has("ScreenShot can not be take inside BeginFrame() EndFrame()\n"));
    render.EndFrame();
    // Neither refused shot used up a number.
    EXPECT_EQ(cRender::GetScreenShotNumber(), 1);

    // Ten shots take the numbers 1 to 10 and leave 11 as the next. The number is padded to two
    // digits, so the tenth file has no extra zero.
    for (int i = 0; i < 10; ++i)
        render.TakeScreenShot();
    EXPECT_TRUE(std::filesystem::exists("ScreenShoot01.tga"));
    EXPECT_TRUE(std::filesystem::exists("ScreenShoot09.tga"));
    EXPECT_TRUE(std::filesystem::exists("ScreenShoot10.tga"));
    EXPECT_FALSE(std::filesystem::exists("ScreenShoot010.tga"));
    // The null back end reads no picture: the image is empty and so is its file.
    EXPECT_EQ(std::filesystem::file_size("ScreenShoot01.tga"), 0u);
    EXPECT_EQ(cRender::GetScreenShotNumber(), 11);
    cRender::SetScreenShotCallback(nullptr);
}

TEST(Render, AFilledScreenshotIsAThirtyTwoBitTopDownFile)
{
    test::cTempDir dir(true);
    cRenderScreenShot shot;
    shot.Allocate(2, 1);
    shot.GetPixels()[0] = 0x80102030u;
    shot.GetPixels()[1] = 0xFF0000FFu;
    shot.Save("shot.tga");
    const std::string bytes = test::ReadFile("shot.tga");
    // A TGA header of 18 bytes and two pixels of four. The bytes checked are the image type, the
    // low bytes of width and height, the bits per pixel and the descriptor, whose 0x20 puts the
    // first row at the top.
    ASSERT_EQ(bytes.size(), 18u + 8);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[12], 2);
    EXPECT_EQ(bytes[14], 1);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(bytes[17], 0x20);
    // Pixels are stored lowest byte first, so 0x80102030 becomes 30 20 10 80. The explicit length
    // of 8 is needed because the text holds zero bytes.
    EXPECT_EQ(bytes.substr(18), std::string("\x30\x20\x10\x80\xFF\x00\x00\xFF", 8));
}
