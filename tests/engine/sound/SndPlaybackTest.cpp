// The playback interface: sources by handle, the paced refresh, fades, and
// the zones a level brings.

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/lua/LuaApi.h"
#include "engine/sound/EnvironmentZone.h"
#include "support/SoundClasses.h"

namespace {

// The recording driver, with the steps of its per-frame refresh.
class cPacedDriver : public test::cRecordingSndDrv
{
public:
    // Each call leaves one entry, so the size of m_Steps counts the passes that reached the
    // driver, and each entry is that pass's step in seconds.
    int RefreshSound(float elapsed) override
    {
        m_Steps.push_back(elapsed);
        return 1;
    }
    std::vector<float> m_Steps;
};

class SndPlayback : public test::cSoundClassesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the next lines already work on Manager() and its
        // driver.
        cSoundClassesTest::SetUp();
        delete Manager().m_pDriver;
        // The old driver is deleted before its pointer is overwritten. m_pPaced is a second, typed
        // pointer to the manager's driver, kept to read m_Steps; the fixture itself does not
        // delete it.
        Manager().m_pDriver = m_pPaced = new cPacedDriver;
    }

    // A fire-and-forget sound: sample 0 once, then stopped.
    cSound* Shot()
    {
        cSound* sound = Prototype("shot", 1);
        Procedure(sound, cSound::PROC_PLAY,
                  { test::Task(TASK_PLAY, 0), test::Task(TASK_WAIT_END, 0), test::Task(TASK_SET_STOPPED) });
        return sound;
    }
    // ASSERT_EQ returns from the function it stands in, so a script that fails to load ends Define
    // and marks the test failed, but the calling test runs on.
    void Define(const char* text) { ASSERT_EQ(lua_dostring(Manager().m_pLuaState, text), 0) << Log(); }

    cPacedDriver* m_pPaced = nullptr;
};

TEST_F(SndPlayback, TheRefreshRunsAtMostTwentyTimesASecondUnlessForced)
{
    cSndManager& m = Manager();
    // 100 ms is above the 50 ms spacing of twenty passes a second, so the unforced call runs a
    // pass.
    m_Clock.Advance(100);
    m.Refresh3d(0);
    ASSERT_EQ(m_pPaced->m_Steps.size(), 1u);
    m_Clock.Advance(10);
    // The skipped call still returns 1, so the result does not tell whether a pass ran; only the
    // recorded steps do.
    EXPECT_EQ(m.Refresh3d(0), 1);
    EXPECT_EQ(m_pPaced->m_Steps.size(), 1u) << "0.01 s after the last pass";
    // An argument of 1 forces the pass. Its step is 0.01 s, counted from the last pass that ran.
    m.Refresh3d(1);
    ASSERT_EQ(m_pPaced->m_Steps.size(), 2u);
    EXPECT_NEAR(m_pPaced->m_Steps[1], 0.01f, 1e-4f);

    // After a gap of more than 3 s the pass starts from now.
    m_Clock.Advance(4000);
    m.Refresh3d(1);
    ASSERT_EQ(m_pPaced->m_Steps.size(), 3u);
    EXPECT_EQ(m_pPaced->m_Steps[2], 0.0f);

    // A clock gone back resets the sound clock and steps 0.1 s.
    cSound* sound = Shot();
    // The sound is made before the clock goes back, from 4110 ms to 2110 ms, so its start time
    // belongs to the later clock and has to be pulled back by the next pass.
    test::FakeNow() -= 2000;
    // This call is not forced: the backward jump alone is enough to make a pass run.
    m.Refresh3d(0);
    ASSERT_EQ(m_pPaced->m_Steps.size(), 4u);
    EXPECT_FLOAT_EQ(m_pPaced->m_Steps[3], 0.1f);
    EXPECT_FLOAT_EQ(sound->m_fNextStart, m.GetTime() - 0.1f);
    EXPECT_FLOAT_EQ(m.m_lastRefresh, m.GetTime());
}

TEST_F(SndPlayback, ADisposableSourceIsFreedInThePassItsWaveEnds)
{
    cSndManager& m = Manager();
    const int proto = Shot()->m_nIndex;
    const int handle = m.NewSource(proto);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(m.CheckLoaded(handle));
    m.Set_tVect3(handle, SNDPROP_POSITION, tVect3(1.0f, 0.0f, 0.0f));
    // Flags go through the same float setter as other properties; 1.0 switches this one on.
    m.Set_float(handle, SNDPROP_DISPOSABLE, 1.0f);
    m.Play(handle);
    EXPECT_TRUE(m.IsPlaying(handle));
    // The wave starts in the first pass and lasts 2 s; passes every 0.1 s.
    int passes = 0;
    // The limit of 40 passes, 4 s of fake time, ends the loop if the source is not freed.
    while (m.m_source[handle] && passes < 40) {
        m_Clock.Advance(100);
        m.Refresh3d(0);
        ++passes;
    }
    // Pass 1 starts the wave and 20 further passes of 0.1 s cover its 2 s, which makes 21.
    EXPECT_EQ(passes, 21) << "freed in the pass that reaches the wave's end";
    EXPECT_FALSE(m.IsPlaying(handle));
    EXPECT_EQ(m.NewSource(proto), handle) << "the handle is free again";
}

TEST_F(SndPlayback, AtExitOnlyTheSourcesKeptByOthersAreReported)
{
    cSndManager& m = Manager();
    const int proto = Shot()->m_nIndex;
    // Both sources come from one prototype and are both played; only the disposable flag set below
    // tells them apart.
    const int disposable = m.NewSource(proto), kept = m.NewSource(proto);
    ASSERT_GE(kept, 0);
    m.Set_float(disposable, SNDPROP_DISPOSABLE, 1.0f);
    m.Play(disposable);
    m.Play(kept);
    ASSERT_TRUE(m.IsPlaying(disposable));
    // Deleting the manager writes the report. The pointer is cleared so that nothing later uses or
    // deletes it again, and the reference m must not be used from here on.
    delete m_pManager;
    m_pManager = nullptr;
    // The missing space before "has" belongs to the logged text and must stay for the search to
    // match.
    EXPECT_EQ(Count("Source " + std::to_string(disposable) + " ('shot')has not been released"), 0) << Log();
    EXPECT_EQ(Count("Source " + std::to_string(kept) + " ('shot')has not been released"), 1) << Log();
    EXPECT_EQ(Count("1 source(s) have not been released"), 1) << Log();
}

TEST_F(SndPlayback, ALoadOnceSourceIsSharedUntilItsLastDelete)
{
    cSndManager& m = Manager();
    cSound* sound = Prototype("once", 1);
    // The flag is set on the prototype before its first source is made, so both NewSource calls
    // below see it.
    sound->m_bLoadOnce = 1;
    const int handle = m.NewSource(sound->m_nIndex);
    ASSERT_GE(handle, 0);
    // The second request gets the same handle but counts as another user, so two deletes are
    // needed: the first leaves the source loaded, the second unloads it.
    EXPECT_EQ(m.NewSource(sound->m_nIndex), handle);
    EXPECT_EQ(m.FindSource(sound->m_nIndex), handle);
    m.DeleteSource(handle);
    EXPECT_TRUE(m.CheckLoaded(handle));
    m.DeleteSource(handle);
    EXPECT_FALSE(m.CheckLoaded(handle));
    EXPECT_EQ(m.FindSource(sound->m_nIndex), -1);
    // A delete too many is reported once in the log.
    m.DeleteSource(handle);
    EXPECT_EQ(Count("Source has been unloaded - DeleteSource"), 1);
}

TEST_F(SndPlayback, HandlesAreCheckedAndCarryUserIds)
{
    cSndManager& m = Manager();
    const int handle = m.NewSource(Prototype("id", 1)->m_nIndex);
    // The table's size is the first handle past its end; the Play(512) message below shows it to
    // be 512.
    const int table = m.m_source.GetCount();
    // The invalid handles cover three cases: negative, one past the end, and 7, which is inside
    // the table but holds no source. The user id 7 has nothing to do with that handle.
    const struct { int handle; bool valid; } cases[] = { { handle, true }, { -1, false }, { table, false }, { 7, false } };
    for (const auto& c : cases) {
        EXPECT_EQ(m.SourceSetId(c.handle, 7), c.valid) << c.handle;
        EXPECT_EQ(m.SourceHasId(c.handle, 7), c.valid) << c.handle;
        EXPECT_EQ(m.SourceGetId(c.handle), c.valid ? 7 : -1) << c.handle;
        EXPECT_EQ(m.Play(c.handle), c.valid) << c.handle;
    }
    EXPECT_EQ(m.GetByID(7), handle);
    EXPECT_EQ(m.GetByID(8), -1);
    // Both indices yield -1, yet the message checked below appears once for the two calls.
    EXPECT_EQ(m.NewSource(-1), -1);
    EXPECT_EQ(m.NewSource(200), -1);
    EXPECT_EQ(Count("Sound prototype has not been loaded, BUT VALID INDEX HAS BEEN SENT"), 1);
    EXPECT_EQ(Count("Invalid index: Play(512)"), 1);
    // The start value of -1 differs from the 0.25 expected later, so an output left unwritten
    // would show.
    float out = -1.0f;
    EXPECT_FALSE(m.Get_float(table, SNDPROP_PARAM1, &out));
    m.Set_float(handle, SNDPROP_PARAM1, 0.25f);
    EXPECT_TRUE(m.Get_float(handle, SNDPROP_PARAM1, &out));
    EXPECT_EQ(out, 0.25f);
}

TEST_F(SndPlayback, TwoListenersPlaceEveryEntryAtTheOrigin)
{
    cSndManager& m = Manager();
    const int source = m.NewSource(Prototype("p", 1)->m_nIndex);
    m.NewListener();
    // With one listener the position is stored as given; once there are two, the same call stores
    // zero. The position is set again because it is the setter's result that is checked.
    m.Set_tVect3(source, SNDPROP_POSITION, tVect3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m.m_source[source]->m_vPosition.x, 1.0f);
    m.NewListener();
    m.Set_tVect3(source, SNDPROP_POSITION, tVect3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m.m_source[source]->m_vPosition.x, 0.0f);
    EXPECT_EQ(m.m_source[source]->m_vPosition.z, 0.0f);
}

TEST_F(SndPlayback, FadesMoveTheMasterGain)
{
    cSndManager& m = Manager();
    m.Set_global(cSndManager::GLOBAL_MASTER_GAIN, 80.0f);
    // Earlier driver calls are dropped so that only the volumes sent by the fade are read below.
    Driver().Forget();
    m.FadeOut(0.5f);
    std::vector<float> volumes;
    // The searched prefix is 9 characters long, so substr(9) starts at the volume itself.
    for (const std::string& call : Driver().Calls("SetDF(27,"))
        volumes.push_back(std::stof(call.substr(9)));
    // The calls are already there when FadeOut returns, with no refresh in between. The assertion
    // also keeps volumes.back() from being used on an empty vector.
    ASSERT_GT(volumes.size(), 10u);
    for (size_t i = 1; i < volumes.size(); ++i)
        EXPECT_LE(volumes[i], volumes[i - 1]) << i;
    EXPECT_EQ(volumes.back(), -100.0f);
    EXPECT_EQ(m.m_gain, 0);
    // The fade-out keeps the gain it took, 80, for the next fade-in to restore.
    EXPECT_EQ(m.m_fadeGain, 80);
    m.FadeIn(0.5f);
    EXPECT_EQ(m.m_gain, 80) << "what the fade-out took";

    // The first fade-in used up the kept gain, so this one goes to 100; -1 marks that nothing is
    // kept.
    m.FadeIn(0.5f);
    EXPECT_EQ(m.m_gain, 100) << "no fade-out before";
    EXPECT_EQ(m.m_fadeGain, -1);
}

// A zone whose preset no environment script defines keeps the environment it is entered
// in, and the level's load says which.
TEST_F(SndPlayback, AZoneOfAnUnknownPresetIsNamed)
{
    test::tFakeSoundLevel level;
    level.m_LeafZones = { 0 };
    level.m_nZones = 1;
    level.m_Records = { { -1, 1, "cave", tVect3(1.0f, 0.0f, 0.0f) } };
    SetSndLevelQueries(test::tFakeSoundLevel::Queries());
    cSndManager& m = Manager();
    // The driver answers the next preset load with -1, which the zone then holds as its preset.
    Driver().m_nNextPreset = -1;
    m.SetBSP(level.AsLevel());
    ASSERT_EQ(m.m_zone.GetCount(), 1);
    EXPECT_EQ(m.m_zone[0]->m_nPreset, -1);
    EXPECT_EQ(Count("Sound: zone 0 names the reverb preset 'cave', which no environment script defines: refused, "
                    "the zone keeps the environment it is entered in\n"),
              1)
        << Log();
    // The level is a local object, so the manager lets go of it before it is destroyed.
    m.SetBSP(nullptr);
}

TEST_F(SndPlayback, ALevelBringsItsZonesAndTheirSounds)
{
    // The function's name is what the level's records use to ask for the sound.
    Define("function amb() BeginSound() BeginSample() WaveName('lake') Loopable() EndSample() EndSound() end");
    test::tFakeSoundLevel level;
    level.m_LeafZones = { 0, 1 };
    level.m_nZones = 2;
    // The second value tells an environment (1) from a sound (0). By position, x from 1 to 4 lies
    // in zone 0, 15 in zone 1 and -5 in no leaf.
    level.m_Records = {
        { -1, 1, "first", tVect3(1.0f, 0.0f, 0.0f) },       { -1, 0, "amb", tVect3(2.0f, 0.0f, 0.0f) },
        { -1, 0, "missing", tVect3(3.0f, 0.0f, 0.0f) },     { -1, 1, "lakeside", tVect3(4.0f, 0.0f, 0.0f) },
        { -1, 0, "amb", tVect3(15.0f, 0.0f, 0.0f) },        { -1, 0, "amb", tVect3(-5.0f, 0.0f, 0.0f) },
    };
    SetSndLevelQueries(test::tFakeSoundLevel::Queries());
    cSndManager& m = Manager();
    const int listener = m.NewListener();
    m.SetBSP(level.AsLevel());
    EXPECT_EQ(level.m_Records[4].m_nZone, 1);
    EXPECT_EQ(level.m_Records[5].m_nZone, -1) << "in no leaf";
    ASSERT_EQ(m.m_zone.GetCount(), 2);
    cEnvironmentZone* zone = m.m_zone[0];
    ASSERT_NE(zone, nullptr);
    // Only sound records become entries: "amb" is entry 0 and "missing" entry 1, which stays in
    // the list with sound -1.
    ASSERT_EQ(zone->m_entries.GetCount(), 2);
    EXPECT_STREQ(zone->m_pszName, "lakeside") << "the later environment wins";
    // Only the winning name reaches the driver; the earlier one is not loaded first.
    EXPECT_EQ(Driver().Count("LoadEnvironment(lakeside)"), 1);
    EXPECT_EQ(Driver().Count("LoadEnvironment(first)"), 0);
    EXPECT_EQ(Count("[SOUND   ] Cannot load sound missing"), 1) << Log();
    EXPECT_EQ(zone->m_entries[1].m_nSound, -1);
    const int source = zone->m_entries[0].m_nSource;
    ASSERT_TRUE(m.CheckLoaded(source));
    EXPECT_EQ(m.m_source[source]->m_vPosition.x, 2.0f);
    EXPECT_EQ(m.m_zone[1]->m_nPreset, -1);
    const int proto = zone->m_entries[0].m_nSound;
    // The "amb" record outside the leaves adds no reference.
    EXPECT_EQ(m.m_sound[proto]->m_nRefs, 4) << "two zones' loads and two sources";

    // The listener walks into zone 0: its sound plays and GetData names the zone, bounded.
    m.Set_tVect3(listener, SNDPROP_POSITION, tVect3(5.0f, 0.0f, 0.0f));
    m_Clock.Advance(100);
    m.Refresh3d(0);
    EXPECT_TRUE(m.IsPlaying(source));
    char name[5];
    // The fill makes a missing terminator visible: five bytes hold four letters of "lakeside" and
    // the closing zero.
    memset(name, 'x', sizeof(name));
    EXPECT_TRUE(m.GetData(cSndManager::kZoneNameProperty, name, 5));
    EXPECT_STREQ(name, "lake");
    // The parameter is passed on to the sound of the zone the listener is in.
    m.SetEnvParam1(0.5f);
    float param = 0.0f;
    m.Get_float(source, SNDPROP_PARAM1, &param);
    EXPECT_EQ(param, 0.5f);

    m.SetBSP(nullptr);
    EXPECT_EQ(m.m_zone.GetCount(), 0);
    EXPECT_FALSE(m.CheckLoaded(source));
    // Leaving the level gives back the four references, so the prototype goes too.
    EXPECT_EQ(m.m_sound[proto], nullptr);
    EXPECT_EQ(Count("Sound: warning"), 0);
    EXPECT_EQ(Count("Sound: ERROR"), 0);
    EXPECT_FALSE(m.GetData(cSndManager::kZoneNameProperty, name, 5));
}

} // namespace
