// The stand-in sound manager drives its driver in the order the drivers expect:
// a probe of the device, then the driver snd_useSound asks for, the null one
// whenever the device does not open.

#include "engine/sound/SndManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndDrvNull.h"
#include "support/SoundLog.h"

namespace {

void* const kWindow = reinterpret_cast<void*>(uintptr_t(0x1000));

class SndManager : public test::cSoundTest
{
protected:
    void SetUp() override
    {
        cSoundTest::SetUp();
        m_pPrevious = g_pConsole;
        g_pConsole = &m_Console;
    }
    void TearDown() override
    {
        g_pConsole = m_pPrevious;
        cSoundTest::TearDown();
    }
    cConsole m_Console;
    cConsole* m_pPrevious = nullptr;
};

} // namespace

TEST_F(SndManager, TakesTheDeviceDriverWhenItOpens)
{
    cSndManager manager;
    manager.Init(kWindow);
    EXPECT_NE(dynamic_cast<cSndDrvDS*>(manager.GetDriver()), nullptr);
    EXPECT_EQ(manager.IsSound(), 1);
    EXPECT_EQ(manager.IsEAX(), 1);
    EXPECT_EQ(Count("Successfully initialized Direct Sound with EAX support"), 2) << "the probe, then the driver";
    EXPECT_EQ(Count("Using EAX"), 0) << "snd_useEAX is 0 by default";
    EXPECT_EQ(g_pCurrentSndDrv, manager.GetDriver());
    EXPECT_NE(m_Console.FindSlot("snd_apiReport"), nullptr);
}

TEST_F(SndManager, FallsBackToTheNullDriver)
{
    const struct { const char* what; void* window; const char* audio; int isSound; } cases[] = {
        { "no window, as a dedicated server", nullptr, nullptr, 0 },
        { "no output", kWindow, "none", 0 },
    };
    for (const auto& c : cases) {
        if (c.audio)
            setenv("TOLVAR_AUDIO", c.audio, 1);
        cSndManager manager;
        manager.Init(c.window);
        EXPECT_NE(dynamic_cast<cSndDrvNull*>(manager.GetDriver()), nullptr) << c.what;
        EXPECT_EQ(manager.IsSound(), c.isSound) << c.what;
        EXPECT_EQ(m_Console.FindSlot("snd_apiReport"), nullptr) << c.what << ": the device driver is gone";
        EXPECT_EQ(g_pCurrentSndDrv, nullptr) << c.what;
        unsetenv("TOLVAR_AUDIO");
    }
}

TEST_F(SndManager, FollowsItsConsoleVariables)
{
    m_Console.AddVar("snd_useSound", CVAR_INT, "0");
    m_Console.AddVar("snd_useEAX", CVAR_INT, "1");
    cSndManager manager;
    manager.Init(kWindow);
    EXPECT_NE(dynamic_cast<cSndDrvNull*>(manager.GetDriver()), nullptr) << "sound is switched off";
    EXPECT_EQ(manager.IsSound(), 1) << "the probe still found the device";

    manager.UseSound(1, 0);
    EXPECT_NE(dynamic_cast<cSndDrvDS*>(manager.GetDriver()), nullptr);
    EXPECT_EQ(Count("[DS      ] Using EAX\n"), 1) << "EAX asked for and offered";
    EXPECT_EQ(m_Console.FindSlot("snd_useSound")->GetNumber(), 1.0f);
    manager.UseSound(1, 0);
    EXPECT_EQ(Count("Using EAX"), 1) << "nothing changes without force";

    setenv("TOLVAR_AUDIO", "none", 1);
    manager.UseSound(1, 1);
    EXPECT_NE(dynamic_cast<cSndDrvNull*>(manager.GetDriver()), nullptr);
    EXPECT_EQ(m_Console.FindSlot("snd_useSound")->GetNumber(), 0.0f) << "a device that did not open turns sound off";
}

TEST_F(SndManager, PrototypesAreCountedByNameWithoutRegardToCase)
{
    cSndManager manager;
    manager.DefineSound("Reel_Click");
    const int proto = manager.LoadSound("reel_click");
    ASSERT_NE(proto, -1);
    EXPECT_EQ(manager.LoadSound("REEL_CLICK"), proto);
    EXPECT_EQ(manager.LoadSound("splash"), -1) << "never defined";
    EXPECT_EQ(manager.LoadSound(nullptr), -1);
    const int source = manager.NewSource(proto);
    ASSERT_NE(source, -1);
    manager.ReleaseSound(proto);
    EXPECT_NE(manager.GetSource(source), nullptr) << "one reference is left";
    manager.ReleaseSound(proto);
    EXPECT_EQ(manager.GetSource(source), nullptr) << "the last reference takes the sources with it";
    EXPECT_EQ(manager.GetSoundCount(), 0);
    EXPECT_EQ(manager.NewSource(proto), -1);
    manager.ReleaseSound(proto);
    EXPECT_EQ(Count("Invalid sound prototype: ReleaseSound"), 1);
    EXPECT_EQ(manager.LoadSound("reel_click"), proto) << "defined still, loaded again";
}

TEST_F(SndManager, SourcesPlayStopAndGoWhenStoppedAndDisposable)
{
    cSndManager manager;
    manager.DefineSound("splash");
    const int proto = manager.LoadSound("splash");
    const int listener = manager.NewListener();
    const int kept = manager.NewSource(proto);
    const int played = manager.NewSource(proto);
    const int unplayed = manager.NewSource(proto);
    EXPECT_EQ(std::vector<int>({ listener, kept, played, unplayed }), std::vector<int>({ 0, 1, 2, 3 }))
        << "sources and listeners share the handles";
    EXPECT_EQ(manager.IsPlaying(kept), 0) << "a new source is stopped";
    EXPECT_EQ(manager.Play(kept), 1);
    EXPECT_EQ(manager.IsPlaying(kept), 1);
    manager.Set_tVect3(kept, 22, tVect3(1, 2, 3));
    EXPECT_EQ(manager.GetSource(kept)->m_vPosition.z, 3.0f);
    EXPECT_EQ(manager.Set_float(kept, 18, 0.25f), 1);
    EXPECT_EQ(manager.GetSource(kept)->m_fParam1, 0.25f);
    float state = 7.0f;
    EXPECT_EQ(manager.Get_float(kept, 25, &state), 1);
    EXPECT_EQ(state, 0.0f) << "no sound procedure set the playing flag";

    for (const int source : { played, unplayed })
        manager.Set_float(source, 5, 1.0f);
    manager.Play(played);
    manager.Update();
    EXPECT_NE(manager.GetSource(played), nullptr) << "still playing";
    EXPECT_EQ(manager.GetSource(unplayed), nullptr) << "stopped and disposable, never started";
    EXPECT_EQ(manager.Stop(played, 1), 1);
    EXPECT_EQ(manager.GetSource(played), nullptr) << "a stopped disposable source is deleted";
    EXPECT_EQ(manager.NewSource(proto), played) << "the lowest free handle is reused";

    EXPECT_EQ(manager.Stop(kept, 1), 1);
    EXPECT_EQ(manager.IsPlaying(kept), 0);
    EXPECT_NE(manager.GetSource(kept), nullptr) << "not disposable";
    EXPECT_EQ(manager.Stop(listener, 1), 0);
    EXPECT_EQ(manager.Stop(-1, 1), 0);
    EXPECT_EQ(Count("Invalid index: Stop(0)"), 1);
    EXPECT_EQ(Count("Invalid index: Stop(-1)"), 1);
    EXPECT_EQ(manager.IsPlaying(99), 0);
    EXPECT_NE(manager.GetListener(listener), nullptr);
}
