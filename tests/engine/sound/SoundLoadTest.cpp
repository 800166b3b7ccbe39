// The sound definition scripts: files run once by name, prototypes built by
// their sound functions and shared by name, and the keywords' checks.

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaApi.h"
#include "engine/sound/SoundFunction.h"
#include "support/Files.h"
#include "support/SoundClasses.h"

namespace {

// Adds script files to the base fixture: a temporary directory and, once a test calls Write(), a
// file manager over its game directory. Scripts that need no file go straight into the sound state
// through Define() or Build().
class SoundLoad : public test::cSoundClassesTest
{
protected:
    void SetUp() override
    {
        cSoundClassesTest::SetUp();
        m_pRoot = new test::cTempDir(true);
    }
    void TearDown() override
    {
        // The manager goes before the directory its files lie in, and the base last, in reverse of
        // SetUp().
        delete g_pFileManager;
        g_pFileManager = nullptr;
        delete m_pRoot;
        cSoundClassesTest::TearDown();
    }

    // Writes the file under the home and mounts the home afresh: its tree is read when it is added.
    void Write(const std::string& path, const std::string& text)
    {
        test::WriteFile("game/" + path, text);
        // Each call replaces the global manager, so a test closes its open files first and keeps
        // no copy of the pointer across a Write().
        delete g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory("game", 0);
    }
    // Defines the script's functions in the sound state.
    void Define(const std::string& text)
    {
        // A failed ASSERT leaves this function but not the test that called it, so Build() still
        // goes on to LoadSound() after a script that does not parse.
        ASSERT_EQ(lua_dostring(Manager().m_pLuaState, text.c_str()), 0) << Log();
    }
    // The prototype a sound function builds from the body given, under the name "s".
    int Build(const std::string& body)
    {
        Define("function s()\n" + body + "\nend\n");
        return Manager().LoadSound("s");
    }
    cSound* Sound(int index) { return index >= 0 ? Manager().m_sound[index] : nullptr; }

    test::cTempDir* m_pRoot = nullptr;
};

// Leaves the sound open after samples 0 and 1, so that a test can append a procedure. Play(1) then
// names the last valid index and Play(2) the first bad one.
constexpr const char* kTwoSamples = "BeginSound() BeginSample() WaveName('a') EndSample() "
                                    "BeginSample() WaveName('b') EndSample() ";

TEST_F(SoundLoad, ScriptsRunOnceUnderTheirNormalisedName)
{
    Write("sound/a.snd", "runs = (runs or 0) + 1\n");
    EXPECT_TRUE(Manager().LoadScript("Sound\\A.snd"));
    EXPECT_TRUE(Manager().LoadScript("sound/a.SND"));
    lua_getglobal(Manager().m_pLuaState, "runs");
    EXPECT_EQ(lua_tonumber(Manager().m_pLuaState, -1), 1.0);
    lua_pop(Manager().m_pLuaState, 1);

    EXPECT_FALSE(Manager().LoadScript("sound/none.snd"));
    EXPECT_EQ(Count("[SOUND   ] ERROR: file 'SOUND/NONE.SND' not found"), 1) << Log();
    // A missing file is remembered like a loaded one, so the same name in another spelling answers
    // true. True therefore means that the name is dealt with, not that its script ran.
    EXPECT_TRUE(Manager().LoadScript("Sound\\None.snd"));
    EXPECT_EQ(Count("ERROR: file"), 1) << "the second load is silent";
    EXPECT_FALSE(Manager().LoadScript(""));
    EXPECT_EQ(Count("Invalid script name"), 1);

    // A script that fails is not run again either.
    Write("sound/bad.snd", "x = = 1\n");
    EXPECT_FALSE(Manager().LoadScript("sound/bad.snd"));
    EXPECT_TRUE(Manager().LoadScript("sound/bad.snd"));
}

TEST_F(SoundLoad, NestedScriptsLoadUnlessTheOpenFileForbidsThem)
{
    Write("sound/inner.snd", "inner = (inner or 0) + 1\n");
    Write("sound/outer.snd", "LoadScript('sound/inner.snd')\n");
    // This overload takes a file that is already open, and its last argument of 1 forbids nested
    // loads. The refused LoadScript() is no error: the outer script still answers true.
    cFile* file = g_pFileManager->Open("sound/outer.snd", FILE_MODE_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(Manager().LoadScript(file, "outer.snd", 1));
    g_pFileManager->Close(&file);
    lua_State* L = Manager().m_pLuaState;
    lua_getglobal(L, "inner");
    EXPECT_TRUE(lua_isnil(L, -1)) << "no nested load from a pack's script";
    lua_pop(L, 1);
    // The ban ends with the script that carried it; otherwise it would also hold back the nested
    // load of outer2.snd below.
    EXPECT_EQ(Manager().m_nestedLoading, 1);

    Write("sound/outer2.snd", "LoadScript('sound/inner.snd')\n");
    EXPECT_TRUE(Manager().LoadScript("sound/outer2.snd"));
    lua_getglobal(L, "inner");
    // Had the refused load listed inner.snd as run, this one would skip it and the global would
    // still be nil.
    EXPECT_EQ(lua_tonumber(L, -1), 1.0);
    lua_pop(L, 1);
}

TEST_F(SoundLoad, TheStateHoldsTheLanguageAndNoTableLibrary)
{
    lua_State* L = Manager().m_pLuaState;
    const struct { const char* global; int type; } cases[] = {
        { "BeginSound", LUA_TFUNCTION }, { "LoadScript", LUA_TFUNCTION }, { "_ERRORMESSAGE", LUA_TFUNCTION },
        { "FP_PARAM2", LUA_TNUMBER },    { "strupper", LUA_TFUNCTION },   { "table", LUA_TNIL },
        { "tinsert", LUA_TNIL },
    };
    for (const auto& c : cases) {
        lua_getglobal(L, c.global);
        EXPECT_EQ(lua_type(L, -1), c.type) << c.global;
        lua_pop(L, 1);
    }
}

TEST_F(SoundLoad, PrototypesAreSharedByNameAndReleasedPerReference)
{
    Define("function Lake() BeginSound() BeginSample() WaveName('lake') Loopable() EndSample() EndSound() end");
    const int first = Manager().LoadSound("Lake");
    ASSERT_GE(first, 0) << Log();
    EXPECT_EQ(Manager().LoadSound("LAKE"), first);
    EXPECT_EQ(Sound(first)->m_nRefs, 2);
    EXPECT_EQ(Sound(first)->m_nSamples, 1);
    EXPECT_EQ(Driver().Count("PrecacheSample(lake)"), 1);
    Manager().ReleaseSound(first);
    ASSERT_NE(Sound(first), nullptr);
    Manager().ReleaseSound(first);
    EXPECT_EQ(Sound(first), nullptr);
    EXPECT_EQ(Driver().Count("ReleaseSample(lake)"), 1);
    Manager().ReleaseSound(first);
    EXPECT_EQ(Count("sound already released ?"), 1);

    EXPECT_EQ(Manager().LoadSound("nosuch"), -1);
    EXPECT_EQ(Count("[SYSTEM  ] ********Sound: Cannot execute function 'nosuch' (a nil value)*******"), 1) << Log();
    EXPECT_EQ(Manager().m_sound.FindFree(), 0) << "no entry stays taken";

    // A wave that does not load discards the sound; a later load runs the function anew.
    Driver().m_Lengths["gone"] = 0.0f;
    Define("function Gone() BeginSound() BeginSample() WaveName('ok') EndSample() "
           "BeginSample() WaveName('gone') EndSample() EndSound() end");
    // The first sample's wave was precached before the second failed, so discarding the sound has
    // to release it. A length of 0 makes the fake driver's load fail.
    EXPECT_EQ(Manager().LoadSound("Gone"), -1);
    EXPECT_EQ(Count("Wave 'gone' could not be loaded - from sound 'Gone'"), 1);
    EXPECT_EQ(Driver().Count("ReleaseSample(ok)"), 1);
    EXPECT_EQ(Manager().m_sound.FindFree(), 0);
}

TEST_F(SoundLoad, AFullPrototypeTableRefusesANewSound)
{
    Define("function s() BeginSound() EndSound() end");
    for (int i = 0; i < Manager().m_sound.GetCount(); ++i)
        Manager().m_sound[i] = new cSound("taken", 0.0f);
    EXPECT_EQ(Manager().LoadSound("s"), -1);
    for (int i = 0; i < Manager().m_sound.GetCount(); ++i) {
        // These entries did not come through LoadSound(), so the test deletes them itself and
        // nulls the slots before TearDown() runs.
        delete Manager().m_sound[i];
        Manager().m_sound[i] = nullptr;
    }
}

TEST_F(SoundLoad, AnErrorInAKeywordNamesTheFunctionAndDiscardsTheSound)
{
    EXPECT_EQ(Build(std::string(kTwoSamples) + "BeginPlayProcedure()\nPlay(2)\nEndPlayProcedure() EndSound()"), -1);
    EXPECT_TRUE(InOrder({ "SCRIPT ERROR", "Func:'s' (ln 3):'Assertion fail in function 'Play''",
                          "ERROR in function 's': LUA_ERRRUN" }))
        << Log();
    EXPECT_EQ(Manager().m_sound.FindFree(), 0);
    // The error cuts the function off before EndSound(), so the loader itself has to clear the
    // current sound.
    EXPECT_EQ(Manager().m_nCurrentSound, -1);
}

// The keyword checks: each body fails with the text given, or builds.
TEST_F(SoundLoad, KeywordsCheckTheirStateAndArguments)
{
    const std::string play = std::string(kTwoSamples) + "BeginPlayProcedure() ";
    // The row with this body pins a limit of at most sixteen tasks in a procedure; the nine
    // samples below do the same for eight in a sound, and the five nested BeginLoop() calls for
    // four levels.
    std::string seventeen = play;
    for (int i = 0; i < 17; ++i)
        seventeen += "SetPlaying() ";
    std::string nine = "BeginSound() ";
    for (int i = 0; i < 9; ++i)
        nine += "BeginSample() WaveName('w') EndSample() ";
    // An error ends the Lua function at the keyword that raised it, so the failing bodies stop
    // there without their End keywords. Play() with no argument fails the assertion, while
    // Play(nil) logs a nil param. A key table gives its number of points and then two numbers for
    // each, so a count of 2 followed by 0, 100, 1 is one number short.
    const struct
    {
        std::string body;
        const char* error;  // null: the sound builds
    } cases[] = {
        { play + "Play(0, 1) Stop(1) EndPlayProcedure() EndSound()", nullptr },
        { play + "Play(1, 0)", "Assertion fail in function 'Play'" },
        { play + "Play()", "Assertion fail in function 'Play'" },
        { play + "Play(nil)", "In 'Play': nil param" },
        { play + "Wait(nil)", "Assertion fail in function 'Wait'" },
        { play + "Stop(2)", "Assertion fail in function 'Stop'" },
        { seventeen, "Assertion fail in function 'SetPlaying'" },
        { play + "BeginLoop(0)", "ERROR: Illegal number of loops - must be -1 or >=1" },
        { play + "BeginLoop(-2)", "ERROR: Illegal number of loops - must be -1 or >=1" },
        { play + "BeginLoop(3, 2)", "ERROR: Illegal 2nd parameter to BeginLoop: must be greater than 1st" },
        { play + "BeginLoop(-1, 4)", "ERROR: Illegal 2nd parameter to BeginLoop: must be greater than 1st" },
        { play + "BeginLoop(-1) BeginLoop(2, 5) EndLoop() EndLoop() EndPlayProcedure() EndSound()", nullptr },
        { play + "BeginLoop(1) BeginLoop(1) BeginLoop(1) BeginLoop(1) BeginLoop(1)",
          "Assertion fail in function 'BeginLoop'" },
        { play + "EndLoop()", "Assertion fail in function 'EndLoop'" },
        { nine, "Assertion fail in function 'BeginSample'" },
        { "BeginSound() LoadOnce()", "Assertion fail in function 'LoadOnce'" },
        { "BeginSound() GainClass(8)", "Assertion fail in function 'GainClass'" },
        { "BeginSound() GainClass(-1)", "Assertion fail in function 'GainClass'" },
        { "BeginSound() BeginSample() ReverbGain(101)", "Assertion fail in function 'ReverbGain'" },
        { "BeginSound() BeginSample() WaveName()", "Assertion fail in function 'WaveName'" },
        { "BeginSound() BeginSample() WaveName(nil)", "In 'WaveName': nil param" },
        { "BeginSound() BeginSample() Gain(SF_CONSTANT, 80, SF_RANDOM, 0, 1, 1, 1, 1)",
          "Assertion fail in function 'Gain'" },
        { "BeginSound() BeginSample() Gain(SF_KEY, FP_TIME, 0)", "Assertion fail in function 'Gain'" },
        { "BeginSound() BeginSample() Pitch(SF_KEY, FP_TIME, 1000000000, 0, 1)", "Assertion fail in function 'Pitch'" },
        { "BeginSound() BeginSample() Gain(SF_KEY, FP_TIME, 2, 0, 100, 1)", "Assertion fail in function 'Gain'" },
        { "BeginSound() BeginSample() Gain(SF_CONSTANT, nil)", "In 'Gain': nil param" },
        { "BeginSound() EndSample()", "Assertion fail in function 'EndSample'" },
    };
    for (const auto& c : cases) {
        cDebugSystem::ClearLogFile();
        const int index = Build(c.body);
        if (!c.error) {
            EXPECT_GE(index, 0) << c.body << "\n" << Log();
            // Without this the next Build() would find s still loaded and share it, and its own
            // body would not run.
            if (index >= 0)
                Manager().ReleaseSound(index);
            continue;
        }
        EXPECT_EQ(index, -1) << c.body;
        EXPECT_EQ(Count(c.error), 1) << c.body << "\n" << Log();
        EXPECT_EQ(Manager().m_sound.FindFree(), 0) << c.body;
    }
}

TEST_F(SoundLoad, KeywordsOutsideASoundFunctionAreErrors)
{
    const char* cases[] = { "BeginSound()", "WaveName('x')", "Play(0)", "EndSound()", "GainClass(1)" };
    for (const char* text : cases) {
        cDebugSystem::ClearLogFile();
        // No sound function is being loaded here, so even BeginSound() raises an error, which
        // lua_dostring() hands back as a non-zero result.
        EXPECT_NE(lua_dostring(Manager().m_pLuaState, text), 0) << text;
        EXPECT_EQ(Count("Assertion fail in function"), 1) << text << "\n" << Log();
    }
}

TEST_F(SoundLoad, TheKeywordsFillThePrototype)
{
    // LoadOnce() and NonPausable() come before BeginSound(), as LoadOnce() fails after it, and
    // still have to reach the prototype.
    const int index = Build("LoadOnce() NonPausable() BeginSound() GainClass(3)\n"
                            "BeginSample() WaveName('loop') Loopable() Use3D(2) Culling(0) Priority(300)\n"
                            "  ReverbGain(40) MinDistance(2) MaxDistance(30) Occlusion(0.5) Hrtf()\n"
                            "  Gain(50) Pitch(SF_KEY, FP_PARAM1, 2, 0, 0.5, 1, 2)\n"
                            "EndSample()\n"
                            "BeginSample() WaveName(7) Gain(SF_RANDOM, 40, 100, 0.5, 2, 30, SF_CONSTANT, 0.5) EndSample()\n"
                            "BeginPlayProcedure() Play(0) BeginLoop(2, 5) Play(1) WaitEnd(0) EndLoop() EndPlayProcedure()\n"
                            "BeginStopProcedure() FadeOut(0, 0.5) SetStopped() EndStopProcedure()\n"
                            "EndSound()");
    ASSERT_GE(index, 0) << Log();
    const cSound* sound = Sound(index);
    EXPECT_EQ(sound->m_bLoadOnce, 1);
    EXPECT_EQ(sound->m_bPausable, 0);
    EXPECT_EQ(sound->m_nGainClass, 3);
    EXPECT_EQ(sound->m_nSamples, 2);
    const cSound::cSoundSample* loop = sound->m_samples[0];
    EXPECT_STREQ(loop->m_pszWaveName, "loop");
    // Compares the whole word: Use3D(2) and Culling(0) must leave their flags clear.
    EXPECT_EQ(loop->m_dwFlags, uint32_t(cSound::cSoundSample::FLAG_LOOPABLE | cSound::cSoundSample::FLAG_HRTF));
    // The priority is kept in eight bits: 300 - 256 = 44.
    EXPECT_EQ(loop->m_bPriority, 300 & 0xFF);
    EXPECT_FLOAT_EQ(loop->m_fReverbGain, 40.0f);
    EXPECT_FLOAT_EQ(loop->m_fMaxDistance, 30.0f);
    auto* gain = dynamic_cast<cSoundFunctionConstant*>(loop->m_pGain[0]);
    ASSERT_NE(gain, nullptr);
    EXPECT_FLOAT_EQ(gain->m_fValue, 50.0f);
    EXPECT_EQ(loop->m_pGain[1], nullptr);
    auto* pitch = dynamic_cast<cSoundFunctionKey*>(loop->m_pPitch[0]);
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->m_nInput, FP_PARAM1);
    // The two points are (0, 0.5) and (1, 2), so halfway between them lies 0.5 + 0.5 * 1.5 = 1.25.
    EXPECT_FLOAT_EQ(pitch->GetValue(0.5f), 1.25f);
    const cSound::cSoundSample* second = sound->m_samples[1];
    EXPECT_STREQ(second->m_pszWaveName, "7");
    // One Gain() call can chain functions: SF_RANDOM takes five numbers, and the SF_CONSTANT after
    // them fills the second slot.
    EXPECT_NE(dynamic_cast<cSoundFunctionRandom*>(second->m_pGain[0]), nullptr);
    EXPECT_NE(dynamic_cast<cSoundFunctionConstant*>(second->m_pGain[1]), nullptr);
    ASSERT_EQ(sound->m_nTasks[cSound::PROC_PLAY], 5);
    const tSoundTask& loopTask = *sound->m_pTasks[cSound::PROC_PLAY][1];
    EXPECT_EQ(loopTask.m_nOpcode, TASK_BEGIN_LOOP);
    EXPECT_EQ(loopTask.m_bRange, 1);
    EXPECT_FLOAT_EQ(loopTask.m_fSecond, 5.0f);
    ASSERT_EQ(sound->m_nTasks[cSound::PROC_STOP], 2);
    EXPECT_EQ(sound->m_pTasks[cSound::PROC_STOP][0]->m_nOpcode, TASK_FADE_OUT);
    Manager().ReleaseSound(index);
}

TEST_F(SoundLoad, EnvironmentScriptsGoToTheDriverAndAreListedOnce)
{
    EXPECT_TRUE(lua_dostring(Manager().m_pLuaState, "LoadEnvironmentScript('env/Lake.env')") == 0);
    Manager().LoadEnvironmentScript("ENV/LAKE.ENV");
    Manager().LoadEnvironmentScript("env/river.env");
    ASSERT_EQ(Manager().m_envScripts.GetCount(), 2);
    // Names that differ in case alone share an entry, and the list keeps the first spelling; it is
    // not normalised as a script's name is.
    EXPECT_STREQ(*Manager().m_envScripts.GetAt(0), "env/Lake.env");
}

TEST_F(SoundLoad, FileNamesAreNormalised)
{
    // An array and not a literal, since FormatFileName() rewrites the name in place.
    char name[] = "Sound\\Sub/a_z.Snd";
    FormatFileName(name);
    EXPECT_STREQ(name, "SOUND/SUB/A_Z.SND");
}

} // namespace
