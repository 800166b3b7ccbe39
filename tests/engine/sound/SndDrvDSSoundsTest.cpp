// The device driver's sounds and waves, and the properties it keeps for them:
// none of it needs the device, so the driver here is never opened.

#include "engine/sound/SndDrvDS.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/sound/SndProperty.h"
#include "support/Files.h"
#include "support/SoundLog.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/WavWriter.h"

namespace {

// 1000 bytes of 16-bit mono at 22050 Hz: 44100 bytes a second.
std::string Wave(size_t bytes = 1000, uint16_t channels = 1)
{
    // The size covers the data chunk alone, which is also what s_nWaveMemory counts: a Wave() of
    // 1000 adds 1000, without its headers.
    return tools::Riff(tools::RiffChunk("fmt ", tools::PcmFormat(channels, 22050))
                       + tools::RiffChunk("data", tools::NoiseBytes(bytes, 5)));
}

class SndDrvDSSounds : public test::cSoundTest
{
protected:
    // The files are written before the home directory is added, because adding it lists them. The
    // two folders differ in case on purpose of no test's path: the names asked for below are found
    // whatever their case.
    void SetUp() override
    {
        cSoundTest::SetUp();
        m_pRoot = new test::cTempDir(true);
        test::WriteFile("game/Sound/Reel.wav", Wave());
        test::WriteFile("game/sound/splash.wav", Wave(2000));
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory("game", 0);
    }
    void TearDown() override
    {
        delete g_pFileManager;
        g_pFileManager = nullptr;
        delete m_pRoot;
        // The drivers are locals of the tests, so they are destroyed by now, and the static count
        // must be back at 0.
        EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 0) << "every wave goes with its driver";
        // The limit and the count are static and outlive a driver. Without these resets, a limit
        // of 1000 set by one test, or a count left by a failed one, would carry over into the
        // next.
        cSndDrvDS::s_nMemoryLimit = 8388608;
        cSndDrvDS::s_nWaveMemory = 0;
        cSoundTest::TearDown();
    }

    // The sound must exist, since its entry is read without a check. A sound that has no wave
    // gives 0.
    int References(const cSndDrvDS& driver, int sound) const
    {
        const cSndDrvDS::cWave* wave = driver.GetWave(driver.GetSound(sound)->m_nWave);
        return wave ? wave->m_nReferences : 0;
    }
    // The wave of that name and its references, 0 when none is loaded.
    int WaveReferences(const cSndDrvDS& driver, const char* name) const
    {
        // Walks the 384 wave entries and compares names as the driver does, so case and slash
        // direction do not matter but length does: "sound/reel.wav" does not find a wave loaded as
        // "./sound/reel.wav".
        for (int i = 0; i < 384; ++i)
            if (const cSndDrvDS::cWave* wave = driver.GetWave(i))
                if (cSndDrvDS::FileCompareNames(wave->m_pszName, name) == 0)
                    return wave->m_nReferences;
        return 0;
    }

    test::cTempDir* m_pRoot = nullptr;
};

} // namespace

TEST_F(SndDrvDSSounds, FileCompareNames)
{
    const struct { const char* a; const char* b; bool same; } cases[] = {
        { "Sound\\Reel.WAV", "sound/reel.wav", true },
        { "sound/reel.wav", "sound/reel.wav", true },
        { "./sound/reel.wav", "sound/reel.wav", false },  // other lengths never match
        { "sound/reel.wav", "sound/real.wav", false },
        { "sound\\reel.wav", "sound_reel.wav", false },
        { "", "", true },
    };
    // Both orders are tried, as equality must not depend on which name comes first.
    for (const auto& c : cases) {
        EXPECT_EQ(cSndDrvDS::FileCompareNames(c.a, c.b) == 0, c.same) << c.a << " / " << c.b;
        EXPECT_EQ(cSndDrvDS::FileCompareNames(c.b, c.a) == 0, c.same) << c.b << " / " << c.a;
    }
    // Different lengths give 1 even though "a" sorts before "ab", so the result tells equal from
    // unequal and is no order to sort by.
    EXPECT_EQ(cSndDrvDS::FileCompareNames("a", "ab"), 1);
}

TEST_F(SndDrvDSSounds, SoundsShareTheWaveOfOneName)
{
    cSndDrvDS driver;
    // Handles are indices into the sound table, so the first two sounds get 0 and 1.
    EXPECT_EQ(driver.NewSound("Sound\\Reel.WAV", 120, 0, 0), 0);
    EXPECT_EQ(driver.NewSound("sound/reel.wav", 120, 0, 0), 1);
    EXPECT_EQ(driver.GetSound(0)->m_nWave, driver.GetSound(1)->m_nWave);
    EXPECT_EQ(References(driver, 0), 2);
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 1000);
    // Sound 1 was asked for as "sound/reel.wav" but shows the spelling under which the wave was
    // first loaded.
    EXPECT_STREQ(driver.GetSound(1)->m_pszName, "Sound\\Reel.WAV") << "the wave's own name";
    EXPECT_FLOAT_EQ(driver.GetSound(1)->m_fLength, 1000.0f / 44100.0f);

    // The same file by a name of another length is a wave of its own.
    const int other = driver.NewSound("./sound/reel.wav", 120, 0, 0);
    // The leading "./" makes the name two characters longer, so it matches no loaded wave and the
    // same file is read again: 1000 more bytes.
    ASSERT_EQ(other, 2) << Log();
    EXPECT_NE(driver.GetSound(other)->m_nWave, driver.GetSound(0)->m_nWave);
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 2000);

    // The first release only lowers the count from 2 to 1. The second frees the wave, and the 1000
    // bytes that remain belong to the "./" copy.
    driver.ReleaseSound(0);
    EXPECT_EQ(References(driver, 1), 1);
    driver.ReleaseSound(1);
    EXPECT_EQ(WaveReferences(driver, "sound/reel.wav"), 0);
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 1000);
    driver.ReleaseSound(1);  // a handle of no sound is ignored
    // Handles are used again, so one kept after its release may come to mean another sound.
    EXPECT_EQ(driver.NewSound("sound/reel.wav", 120, 0, 0), 0) << "the freed entry is the first";
}

TEST_F(SndDrvDSSounds, MemoryLimitOnlyWarns)
{
    cSndDrvDS driver;
    // The limit is cut to a whole number: 1000.9 becomes 1000. The first wave of 1000 bytes
    // reaches it without passing it, so no warning is due.
    EXPECT_EQ(driver.SetDF(SNDPROP_MEMORYLIMIT, 1000.9f), 1);
    EXPECT_EQ(cSndDrvDS::s_nMemoryLimit, 1000);
    ASSERT_EQ(driver.NewSound("sound/reel.wav", 120, 0, 0), 0);
    EXPECT_EQ(Count("too much sound memory"), 0) << "exactly at the limit";
    // 1000 and 2000 make 3000, over the limit: the driver warns but still loads the wave and
    // returns a handle.
    ASSERT_EQ(driver.NewSound("sound/splash.wav", 120, 0, 0), 1);
    EXPECT_EQ(Count("[DS      ] You use too much sound memory\n"), 1) << Log();
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 3000);
    EXPECT_EQ(driver.NewSound("sound/splash.wav", 120, 0, 0), 2);
    EXPECT_EQ(Count("too much sound memory"), 1) << "a shared wave costs nothing";
}

TEST_F(SndDrvDSSounds, TheSoundTableHolds384)
{
    cSndDrvDS driver;
    // i & 1 alternates 2D and 3D sounds: both kinds take entries of the same table and share one
    // wave.
    for (int i = 0; i < 384; ++i)
        ASSERT_EQ(driver.NewSound("sound/reel.wav", 120, i & 1, 0), i);
    // The table is full, so the load fails, after a dump of the sounds that fill it.
    EXPECT_EQ(driver.NewSound("sound/reel.wav", 120, 0, 0), -1);
    EXPECT_TRUE(InOrder({ "[SYSTEM  ] Sound: Too many sounds loaded\n", "[SYSTEM  ] Sound: 0: 'sound/reel.wav'\n",
                          "[SYSTEM  ] Sound: 383: 'sound/reel.wav'\n", "[SYSTEM  ] Sound: end dump\n",
                          "[DS      ] ****---Could not load sound: 'sound/reel.wav'\n" }))
        << Log();
    EXPECT_EQ(References(driver, 0), 384) << "the failed sound gave its reference back";
    // Frees the wave while the driver is still alive, not through its destructor.
    driver.ReleaseAllSounds();
    EXPECT_EQ(driver.GetSound(0), nullptr);
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 0);
}

TEST_F(SndDrvDSSounds, PrecacheHoldsWhatTheLoadAskedFor)
{
    cSndDrvDS driver;
    const int older = driver.NewSound("sound/reel.wav", 120, 0, 0);
    ASSERT_GE(older, 0);
    // Puts an extra reference on the wave already loaded, from 1 to 2, which EndPrecache takes
    // away again.
    driver.BeginPrecache();
    EXPECT_EQ(References(driver, older), 2);

    // Two parts of a pack, each read from where the pack stands.
    const std::string bytes = "pack" + Wave(300) + Wave(500);
    cMemFile pack;
    pack.Open(bytes.data(), int64_t(bytes.size()));
    // Skips the four bytes of "pack". There is no seek between the two loads, so reading the first
    // wave must leave the pack exactly at the start of the second.
    pack.Seek(4, 0);
    driver.PrecacheSample("SOUNDS\\A.WAV", &pack);
    driver.PrecacheSample("SOUNDS\\B.WAV", &pack);
    EXPECT_EQ(WaveReferences(driver, "sounds/a.wav"), 1);
    EXPECT_EQ(WaveReferences(driver, "sounds/b.wav"), 1);
    // 1000 for the reel, 300 for A and 500 for B.
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 1800);
    // Goes back to A's bytes and offers them under another spelling: the loaded wave is found by
    // name and is not loaded twice.
    pack.Seek(4, 0);
    driver.PrecacheSample("Sounds/A.wav", &pack);
    EXPECT_EQ(WaveReferences(driver, "sounds/a.wav"), 1) << "a pack's copy of a loaded wave takes no reference";

    // Two sound definitions ask for A.
    EXPECT_FLOAT_EQ(driver.PrecacheSample("sounds/a.wav", 0), 300.0f / 44100.0f);
    EXPECT_FLOAT_EQ(driver.PrecacheSample("Sounds\\A.WAV", 0), 300.0f / 44100.0f);
    // Drops the one reference the precache held on its waves. A goes from 3 to 2, the older
    // sound's wave from 2 to 1, and B from 1 to 0, which frees it: 1800 - 500 = 1300.
    driver.EndPrecache();
    EXPECT_EQ(WaveReferences(driver, "sounds/a.wav"), 2);
    EXPECT_EQ(WaveReferences(driver, "sounds/b.wav"), 0) << "nothing asked for B";
    EXPECT_EQ(References(driver, older), 1);
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 1300);

    // One release for each of the two requests. The second frees A's 300 bytes and leaves the
    // reel's 1000.
    driver.ReleaseSample("sounds/a.wav");
    driver.ReleaseSample("sounds/a.wav");
    EXPECT_EQ(WaveReferences(driver, "sounds/a.wav"), 0);
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 1000);
}

TEST_F(SndDrvDSSounds, MissingAndBrokenWaves)
{
    cSndDrvDS driver;
    // A failed precache answers with a length of 0, a failed sound with the handle -1.
    EXPECT_EQ(driver.PrecacheSample("x.wav", 0), 0.0f);
    EXPECT_TRUE(InOrder({ "[DS      ] File 'x.wav' not found or invalid\n" })) << Log();
    EXPECT_EQ(driver.NewSound("x.wav", 120, 0, 0), -1);

    // Has the RIFF and WAVE marks but no format or data chunk behind them, so it passes for a wave
    // file only by its first twelve bytes.
    const std::string broken = "RIFF....WAVEjunk";
    cMemFile pack;
    pack.Open(broken.data(), int64_t(broken.size()));
    driver.PrecacheSample("SOUNDS\\BROKEN.WAV", &pack);
    EXPECT_EQ(Count("[DS      ] File 'SOUNDS\\BROKEN.WAV' not found or invalid\n"), 1) << Log();
    EXPECT_EQ(WaveReferences(driver, "sounds/broken.wav"), 0);
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 0);
}

// Each damaged wave is refused by a line naming it and its fault, and takes no memory.
TEST_F(SndDrvDSSounds, DamagedWavesAreRefusedByName)
{
    std::string huge = Wave();
    // The chunk's size field follows its four-letter id, hence the + 4. The bytes ff ff ff 7f read
    // in little-endian order are 0x7fffffff, or 2147483647, while the chunk holds 1000. The length
    // given to std::string fixes the count at four bytes.
    huge.replace(huge.find("data") + 4, 4, std::string("\xff\xff\xff\x7f", 4));
    const struct
    {
        const char* name;
        std::string bytes;
        const char* line;
    } cases[] = {
        { "sound/menu.wav", "", "Wave sound/menu.wav refused: the file is empty\n" },
        { "sound/huge.wav", huge,
          "Wave sound/huge.wav refused: its data chunk claims 2147483647 bytes, more than the file holds\n" },
    };
    for (const auto& c : cases)
        test::WriteFile(std::string("game/") + c.name, c.bytes);
    // The home's files are listed when it is added.
    delete g_pFileManager;
    // SetUp's manager listed the home before these files were written and would not know them.
    // TearDown deletes this one in its place.
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory("game", 0);
    cSndDrvDS driver;
    // With a limit this low, counting the size the huge file claims would bring up the memory
    // warning, which must not appear.
    EXPECT_EQ(driver.SetDF(SNDPROP_MEMORYLIMIT, 1000.0f), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(driver.NewSound(c.name, 120, 0, 0), -1);
        EXPECT_EQ(Count(c.line), 1) << Log();
        EXPECT_EQ(Count("too much sound memory"), 0) << Log();
        EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 0);
    }
}

TEST_F(SndDrvDSSounds, StreamingSoundsHoldNoWave)
{
    // The loop's 0 and 1 serve both as the 3D flag and as the expected handle, since the table
    // starts out empty.
    cSndDrvDS driver;
    for (const int use3D : { 0, 1 })
        EXPECT_EQ(driver.NewStreamingSound("sound/reel.wav", use3D, 0), use3D) << use3D;
    EXPECT_EQ(driver.GetSound(1)->m_nWave, -1);
    EXPECT_NE(driver.GetSound(1)->m_nFlags & cSndDrvDS::SAMPLE_STREAMING, 0);
    // Streams and plain sounds take entries of the same table, so the third sound gets handle 2.
    EXPECT_EQ(driver.NewSound("sound/reel.wav", 120, 0, 0), 2);
    EXPECT_EQ(cSndDrvDS::s_nWaveMemory, 1000) << "only the plain sound loaded its wave";
}

TEST_F(SndDrvDSSounds, HandlesOfNoSoundChangeNothing)
{
    cSndDrvDS driver;
    ASSERT_EQ(driver.NewSound("sound/reel.wav", 120, 1, 0), 0);
    const tVect3 far(5.0f, 6.0f, 7.0f);
    // 65536 is entry 0 to a 16-bit table index.
    for (const int handle : { -1, 1, 383, 384, 65536 }) {
        // Values the driver would not write by itself, so a read that fails must leave them as
        // they are.
        float value = 42.0f;
        tVect3 vector(1.0f, 2.0f, 3.0f);
        EXPECT_EQ(driver.Set(handle, SNDPROP_VOLUME, -20.0f), 0) << handle;
        EXPECT_EQ(driver.Set(handle, SNDPROP_PRIORITY, 7.0f), 0) << handle;
        EXPECT_EQ(driver.SetIDV3(handle, SNDPROP_POSITION, &far), 0) << handle;
        EXPECT_EQ(driver.Get(handle, SNDPROP_LENGTH, &value), 0) << handle;
        EXPECT_EQ(driver.Get(handle, SNDPROP_POSITION, &vector), 0) << handle;
        EXPECT_EQ(driver.Play(handle, 0), 0) << handle;
        EXPECT_EQ(driver.Stop(handle), 0) << handle;
        EXPECT_EQ(driver.SoundState(handle), 0) << handle;
        driver.ReleaseSound(handle);
        EXPECT_EQ(value, 42.0f) << handle;
        EXPECT_EQ(vector.x, 1.0f) << handle;
    }
    // Sound 0 is the only live entry. Had 65536 been cut down to it, the calls above would have
    // left a volume of -2000, a priority of 7 and a position of 5.
    const cSndDrvDS::cSample* sound = driver.GetSound(0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_nVolume, 0);
    EXPECT_EQ(sound->m_nPriority, 120);
    EXPECT_EQ(sound->m_p3D->m_vPosition[0], 0.0f);
}

TEST_F(SndDrvDSSounds, PropertiesKeptForTheNextStart)
{
    cSndDrvDS driver;
    const int flat = driver.NewSound("sound/reel.wav", 120, 0, 0);
    const int spatial = driver.NewSound("sound/reel.wav", 200, 1, 1);
    // References into the driver's own entries, so they show each Set at once. They hold as long
    // as the two sounds are not released.
    const cSndDrvDS::cSample& f = *driver.GetSound(flat);
    const cSndDrvDS::cSample& s = *driver.GetSound(spatial);
    EXPECT_EQ(s.m_nFlags & cSndDrvDS::SAMPLE_HRTF, cSndDrvDS::SAMPLE_HRTF);
    EXPECT_EQ(f.m_nFlags & cSndDrvDS::SAMPLE_HRTF, 0) << "hrtf is for positional sounds";
    EXPECT_EQ(s.m_p3D->m_flMaxDistance, 300.0f);

    // A property and a value, then what the sound holds.
    const struct { int id; float value; int result; int volume; float pitch; float position; int occlusion; } cases[] = {
        { SNDPROP_VOLUME, -6.0f, 1, -600, 1.0f, 0.0f, 0 },
        { SNDPROP_VOLUME, -150.0f, 1, -10000, 1.0f, 0.0f, 0 },
        { SNDPROP_VOLUME, 3.0f, 1, 0, 1.0f, 0.0f, 0 },
        { SNDPROP_PITCH, 0.9995f, 1, 0, 1.0f, 0.0f, 0 },
        { SNDPROP_PITCH, 1.00005f, 1, 0, 1.0f, 0.0f, 0 },
        { SNDPROP_PITCH, 0.999f, 1, 0, 0.999f, 0.0f, 0 },
        { SNDPROP_PITCH, 1.0f, 1, 0, 1.0f, 0.0f, 0 },
        { SNDPROP_PITCH, 1.0002f, 1, 0, 1.0002f, 0.0f, 0 },
        { SNDPROP_PLAYPOSITION, -0.5f, 1, 0, 1.0002f, 0.0f, 0 },
        { SNDPROP_PLAYPOSITION, 1.5f, 1, 0, 1.0002f, 1.0f, 0 },
        { SNDPROP_OCCLUSION, -9000.0f, 1, 0, 1.0002f, 1.0f, -7200 },
        { SNDPROP_OCCLUSION, 500.0f, 1, 0, 1.0002f, 1.0f, 450 },  // no upper bound
        { 9, 1.0f, 0, 0, 1.0002f, 1.0f, 450 },
        { SNDPROP_HEADRELATIVE, 1.0f, 0, 0, 1.0002f, 1.0f, 450 },  // a 2D sound has no 3D mode
    };
    // The rows build on each other: the expected fields include what earlier rows set. Volume is
    // kept in hundredths of a decibel from -10000 to 0, so -6 becomes -600 and -150 stops at
    // -10000. Pitches close to 1 are held as 1.0, in a band wider below than above: 0.9995 is
    // taken as 1, 1.0002 is kept. The position stays within 0 and 1. Occlusion is scaled by 0.9
    // and stops at -7200: 500 gives 450, while -9000 would give -8100.
    for (const auto& c : cases) {
        EXPECT_EQ(driver.Set(flat, c.id, c.value), c.result) << c.id << " " << c.value;
        EXPECT_EQ(f.m_nVolume, c.volume) << c.id << " " << c.value;
        EXPECT_FLOAT_EQ(f.m_fPitch, c.pitch) << c.id << " " << c.value;
        EXPECT_EQ(f.m_fPosition, c.position) << c.id << " " << c.value;
        EXPECT_EQ(f.m_nOcclusion, c.occlusion) << c.id << " " << c.value;
    }

    driver.Set(spatial, SNDPROP_HEADRELATIVE, 1.0f);
    driver.Set(spatial, SNDPROP_MINDISTANCE, 2.0f);
    driver.Set(spatial, SNDPROP_MAXDISTANCE, 50.0f);
    // Cut to a whole number, not rounded: 17.9 gives 17.
    driver.Set(spatial, SNDPROP_PRIORITY, 17.9f);
    // A negative value turns looping on as well.
    driver.Set(spatial, SNDPROP_LOOP, -1.0f);
    EXPECT_EQ(s.m_p3D->m_dwMode, platform::audio::kBuffer3DModeHeadRelative);
    EXPECT_EQ(s.m_p3D->m_flMinDistance, 2.0f);
    EXPECT_EQ(s.m_p3D->m_flMaxDistance, 50.0f);
    EXPECT_EQ(s.m_nPriority, 17);
    EXPECT_EQ(s.m_nFlags & cSndDrvDS::SAMPLE_LOOPING, cSndDrvDS::SAMPLE_LOOPING);

    const tVect3 where(1.0f, 2.0f, 3.0f), speed(0.0f, 0.0f, -4.0f);
    EXPECT_EQ(driver.SetIDV3(spatial, SNDPROP_POSITION, &where), 1);
    EXPECT_EQ(driver.SetIDV3(spatial, SNDPROP_VELOCITY, &speed), 1);
    // A 2D sound refuses a position, yet answers 1 to a front vector, so the result 1 does not
    // mean that something was stored.
    EXPECT_EQ(driver.SetIDV3(flat, SNDPROP_POSITION, &where), 0);
    EXPECT_EQ(driver.SetIDV3(flat, SNDPROP_FRONT, &where), 1);
    tVect3 got(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(driver.Get(spatial, SNDPROP_POSITION, &got), 1);
    EXPECT_EQ(got.z, 3.0f);
    EXPECT_EQ(driver.Get(spatial, SNDPROP_VELOCITY, &got), 1);
    EXPECT_EQ(got.z, -4.0f);
    EXPECT_EQ(driver.Get(flat, SNDPROP_VELOCITY, &got), 0);

    // What a sound reads back.
    const struct { int id; float value; } reads[] = {
        { SNDPROP_LENGTH, 1000.0f / 44100.0f },
        { SNDPROP_FREQUENCY, 22050.0f },
        { SNDPROP_PLAYPOSITION, 0.0f },
        { 24, 10.0f },
        { SNDPROP_STATE, 0.0f },
        { SNDPROP_VOLUME, 0.0f },
        { 9, -1.0f },  // unknown: written nothing
    };
    // The value starts at -1 for each read, which shows that id 9 writes nothing although Get
    // answers 1, where Set answered 0 for the same id. The play position reads 0 even though the
    // field still holds 1.0 from the table above: the sound has not been played and has no
    // channel.
    for (const auto& r : reads) {
        float value = -1.0f;
        EXPECT_EQ(driver.Get(flat, r.id, &value), 1) << r.id;
        EXPECT_FLOAT_EQ(value, r.value) << r.id;
    }
}

TEST_F(SndDrvDSSounds, ListenerAndDevice)
{
    cSndDrvDS driver;
    const tVect3 front(0.0f, 0.0f, 1.0f), top(0.0f, 1.0f, 0.0f), where(4.0f, 5.0f, 6.0f), speed(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(driver.SetDV3(SNDPROP_FRONT, &front), 1);
    EXPECT_EQ(driver.SetDV3(SNDPROP_TOP, &top), 1);
    EXPECT_EQ(driver.SetDV3(SNDPROP_POSITION, &where), 1);
    EXPECT_EQ(driver.SetDV3(SNDPROP_VELOCITY, &speed), 1);
    const struct { int id; tVect3 value; } vectors[] = {
        { SNDPROP_FRONT, front }, { SNDPROP_TOP, top }, { SNDPROP_POSITION, where }, { SNDPROP_VELOCITY, speed },
    };
    for (const auto& v : vectors) {
        // Starts from a value none of the vectors contains, so a read that wrote nothing would
        // fail the comparison.
        tVect3 got(9.0f, 9.0f, 9.0f);
        EXPECT_EQ(driver.Get(v.id, &got), 1);
        EXPECT_TRUE(got.x == v.value.x && got.y == v.value.y && got.z == v.value.z) << v.id;
    }

    // The driver's own volume reads back in decibels, as it was set.
    EXPECT_EQ(driver.SetDF(SNDPROP_VOLUME, -6.0f), 1);
    float volume = 0.0f;
    EXPECT_EQ(driver.Get(SNDPROP_VOLUME, &volume), 1);
    EXPECT_FLOAT_EQ(volume, -6.0f);
    // The memory limit can be set through SetDF but not read back.
    EXPECT_EQ(driver.Get(SNDPROP_MEMORYLIMIT, &volume), 0);
}

TEST_F(SndDrvDSSounds, StartsOnAWholeFrame)
{
    tWaveFormat stereo = {};
    stereo.m_nBlockAlign = 4;
    tWaveFormat mono = {};
    mono.m_nBlockAlign = 2;
    const struct { const tWaveFormat* format; int size; float fraction; uint32_t start; } cases[] = {
        { &stereo, 4000, 0.0003f, 0 },     // 1.2 bytes in
        { &stereo, 4000, 0.5f, 2000 },
        { &stereo, 4000, 0.5007f, 2000 },  // 2002.8
        { &mono, 1001, 1.0f, 1000 },
        { &mono, 1000, 0.0f, 0 },
    };
    // The start is the size times the fraction, cut down to a multiple of the block alignment:
    // 4000 * 0.5007 is 2002.8, which becomes 2000 for frames of four bytes, and the odd size 1001
    // gives 1000 for frames of two. A start inside a frame would pair up the wrong bytes and, in
    // stereo, could swap left and right.
    for (const auto& c : cases) {
        cSndDrvDS::cWave wave;
        wave.m_nSize = c.size;
        wave.m_pFormat = static_cast<tWaveFormat*>(cDebugSystem::SafeMalloc(sizeof(tWaveFormat)));
        *wave.m_pFormat = *c.format;
        EXPECT_EQ(cSndDrvDS::StartByte(wave, c.fraction), c.start) << c.size << " at " << c.fraction;
    }
}
