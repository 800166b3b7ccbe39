// Sources and prototypes at run time: a source made from a prototype with its
// driver sounds, refused when it may not start or a pool is spent, its play,
// stop and pause, its properties, its debug drawing, and the prototype's
// references, restore and report.

#include "engine/sound/Source.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/sound/SndProperty.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundFunction.h"
#include "support/SoundClasses.h"

namespace {

using Flag = cSound::cSoundSample::eFlags;
using Record = cSource::cSample;

class SoundSource : public test::cSoundClassesTest
{
};

} // namespace

TEST_F(SoundSource, FirstRefreshAfterPlaySendsTheSampleToTheDriver)
{
    Listener(tVect3(4.0f, 0.0f, 2.0f));
    Driver().Forget();
    cSound* sound = Prototype("reel", 1);
    cSource* source = Source(sound);
    ASSERT_NE(source, nullptr);
    // Making a source creates its driver sound and sends the first properties, but starts nothing.
    // The leading 0 of each Set is the new sound's handle.
    EXPECT_EQ(Driver().Calls(), (std::vector<std::string>{ "NewSound(w0)", "Set(0,10,0)", "Set(0,9,0)", "Set(0,7,100)",
                                                           "Set(0,20,1)", "Set(0,11,1)", "Set(0,12,20)", "Set(0,23,120)",
                                                           "Set(0,35,0)" }));
    EXPECT_EQ(sound->m_nRefs, 2) << "the source holds a reference";
    EXPECT_TRUE(source->Is(cSource::STATE_IN_USE | cSource::STATE_STOPPED));

    const tVect3 at(4.0f, 0.0f, 2.0f);
    source->Set_tVect3(SNDPROP_POSITION, &at);
    source->Play();
    Driver().Forget();
    Pass();
    // The whole list is compared because its order matters: the properties have to reach the
    // driver before Play, or the sound would begin with stale values.
    EXPECT_EQ(Driver().Calls(), (std::vector<std::string>{ "Set(0,21,0)", "Set(0,10,0)", "Set(0,27,0)", "Set(0,7,0)",
                                                           "Set(0,20,1)", "SetIDV3(0,22)", "SetIDV3(0,26)",
                                                           "SoundState(0)", "Play(0,0)" }));
    EXPECT_EQ(source->m_fDistance, 0.0f);
    EXPECT_FALSE(source->Is(cSource::STATE_RUNNING)) << "the default play procedure has ended";
    EXPECT_FALSE(source->Is(cSource::STATE_PLAYING)) << "nothing loops";
    EXPECT_FALSE(source->Is(cSource::STATE_STOPPED)) << "until a stop procedure or SetStopped runs";
    EXPECT_TRUE(source->m_pSamples[0]->Is(Record::FLAG_ACTIVE));
}

TEST_F(SoundSource, NewSourceRefusesAndGivesBackWhatItTook)
{
    // Two samples, so that the second can fail after the first has taken what it needs.
    cSound* sound = Prototype("splash", 2);
    sound->m_fNextStart = Manager().GetTime() + 1.0f;
    EXPECT_EQ(Source(sound), nullptr) << "before the next start time";
    sound->ResetTimer(Manager().GetTime());
    EXPECT_NE(Source(sound), nullptr) << "from a tenth of a second before the reset time on";

    // Every sample record but one taken: the first slot fills, the second does not.
    for (int i = 0; i < Manager().m_sample.GetCount(); ++i)
        Manager().m_sample[i].m_dwFlags |= Record::FLAG_IN_USE;
    Record& last = Manager().m_sample[Manager().m_sample.GetCount() - 1];
    last.m_dwFlags = 0;
    const int refs = sound->m_nRefs;
    Driver().Forget();
    EXPECT_EQ(sound->NewSource(0), nullptr);
    EXPECT_FALSE(last.Is(Record::FLAG_IN_USE)) << "the record taken goes back";
    EXPECT_EQ(sound->m_nRefs, refs);
    // The records for both samples are claimed before the driver is asked for a sound, so this
    // failure leaves nothing to release there.
    EXPECT_TRUE(Driver().Calls().empty());
    for (int i = 0; i < Manager().m_sample.GetCount(); ++i)
        Manager().m_sample[i].m_dwFlags &= ~Record::FLAG_IN_USE;
    // The loop above also cleared the flags of records that the first source still uses; without
    // this the next NewSource() could hand them out twice.
    for (int k = 0; k < 2; ++k)  // the first source's records
        static_cast<cSource*>(Manager().m_source[0])->m_pSamples[k]->m_dwFlags |= Record::FLAG_IN_USE;

    // The driver refuses the second wave: the first driver sound goes back.
    Driver().m_Failing.insert("w1");
    Driver().Forget();
    EXPECT_EQ(sound->NewSource(0), nullptr);
    EXPECT_EQ(Driver().Count("ReleaseSound"), 1);
    EXPECT_EQ(sound->m_nRefs, refs);
    // Entry 0 of the pool belongs to the first source. The refused one had to give its entry back,
    // so 1 is the next unused.
    EXPECT_EQ(Manager().GetUnusedSource(), &Manager().m_sourcePool[1]);
}

TEST_F(SoundSource, StopAndPlayFollowTheProcedures)
{
    cSound* sound = Prototype("motor", 1, Flag::FLAG_LOOPABLE);
    Procedure(sound, cSound::PROC_STOP, { test::Task(TASK_WAIT, 1.0f), test::Task(TASK_STOP, 0.0f) });
    cSource* source = Source(sound);
    source->Play();
    Pass();
    EXPECT_TRUE(source->Is(cSource::STATE_PLAYING)) << "a looping sample goes on after the procedure";

    // The argument 0 asks for a soft stop: the stop procedure runs, and its Wait holds the source
    // for a second. An argument of 1 stops a source at once.
    source->Stop(0);
    Pass();
    EXPECT_TRUE(source->Is(cSource::STATE_WAITING));
    Pass(500);
    source->Stop(0);
    EXPECT_EQ(source->GetTaskIndex(), 0);
    EXPECT_TRUE(source->Is(cSource::STATE_WAITING)) << "a soft stop during the stop procedure does nothing";
    // Together 500 and 600 ms pass the Wait of one second. Had the second Stop() restarted the
    // procedure, 600 ms would not be enough and the source would still wait.
    Pass(600);
    EXPECT_TRUE(source->Is(cSource::STATE_STOPPED));
    EXPECT_EQ(Driver().Count("Stop(0)"), 1);

    // Play during the play procedure stops at once and starts over; during the
    // stop procedure it starts without stopping.
    Procedure(sound, cSound::PROC_PLAY, { test::Task(TASK_PLAY, 0.0f), test::Task(TASK_WAIT, 5.0f) });
    source->Play();
    Pass();
    Driver().Forget();
    source->Play();
    // No pass lies between, so it is Play() itself that silences the old run.
    EXPECT_EQ(Driver().Calls(), std::vector<std::string>{ "Stop(0)" });
    source->Stop(0);
    Driver().Forget();
    source->Play();
    EXPECT_TRUE(Driver().Calls().empty());
    EXPECT_EQ(source->GetProcedure(), cSound::PROC_PLAY);

    // A soft stop of a paused source stops it at once and ends the pause.
    source->Pause(1, 0);
    // A paused source is not refreshed, so a stop procedure could not run until the pause ended.
    source->Stop(0);
    EXPECT_TRUE(source->Is(cSource::STATE_STOPPED));
    EXPECT_FALSE(source->Is(cSource::STATE_PAUSED | cSource::STATE_RUNNING));
}

TEST_F(SoundSource, PauseKeepsPositionsAndMovesStartTimes)
{
    cSound* sound = Prototype("wind", 1, Flag::FLAG_LOOPABLE);
    cSource* source = Source(sound);
    source->Play();
    Pass();
    Record* record = source->m_pSamples[0];
    const float started = record->m_fStartTime;
    // The driver reports a fraction of the wave while the record keeps seconds, which still hold
    // when the wave's length changes.
    Driver().m_fPlayPosition = 0.75f;
    source->Pause(1, 0);
    EXPECT_EQ(record->m_fSavedPosition, 1.5f) << "seconds: three quarters of the 2 s wave";
    EXPECT_FALSE(record->Is(Record::FLAG_ACTIVE));
    // The active state is moved aside into this flag, which tells the resume which samples to
    // bring back.
    EXPECT_TRUE(record->Is(Record::FLAG_SAVED_ACTIVE));
    const float age = source->m_fAge;
    Pass(1000);
    Pass(1000);
    EXPECT_EQ(source->m_fAge, age) << "a paused source is not refreshed";

    // The driver takes a fraction of what the wave lasts now.
    Driver().m_Lengths["w0"] = 3.0f;
    Driver().Forget();
    source->Pause(0, 0);
    // Two passes of 1000 ms were spent paused. Without the shift the sample would seem 2 s older
    // than what has been played of it.
    EXPECT_NEAR(record->m_fStartTime - started, 2.0f, 1e-3f) << "moved by the time paused";
    EXPECT_TRUE(record->Is(Record::FLAG_ACTIVE | Record::FLAG_SILENCED));
    // The saved 1.5 s of a wave now 3 s long is 0.5. Resuming sets the position but does not start
    // the sound: the record counts as silenced, and the next refresh starts it once it is audible.
    EXPECT_EQ(Driver().Calls(), std::vector<std::string>{ "Set(0,21,0.5)" });
    Pass();
    EXPECT_EQ(Driver().Count("Play(0,0)"), 1) << "audible again, it starts again";

    // A wave of unknown length keeps no position: it starts again at 0.
    Driver().m_Lengths["w0"] = 0.0f;
    source->Pause(1, 0);
    EXPECT_EQ(record->m_fSavedPosition, 0.0f);
    // The length is put right before the resume, so the 0 sent comes from the saved position and
    // not from a wave without length.
    Driver().m_Lengths["w0"] = 2.0f;
    Driver().Forget();
    source->Pause(0, 0);
    EXPECT_EQ(Driver().Calls(), std::vector<std::string>{ "Set(0,21,0)" });

    // A prototype that may not pause ignores Pause.
    sound->m_bPausable = 0;
    Driver().Forget();
    source->Pause(1, 0);
    EXPECT_FALSE(source->Is(cSource::STATE_PAUSED));
    EXPECT_TRUE(Driver().Calls().empty());
}

TEST_F(SoundSource, Properties)
{
    cSource* source = Source(Prototype("bell", 1));
    // The rows fit a value cut to an integer whose lowest bit decides: 3 and 1.9 (cut to 1) are
    // odd, 2 is even. NaN has no integer value and has to count as false.
    const struct { float value; bool disposable; } disposables[] = { { 3.0f, true }, { 2.0f, false }, { 1.9f, true }, { NAN, false } };
    for (const auto& c : disposables) {
        source->Set_float(SNDPROP_DISPOSABLE, c.value);
        EXPECT_EQ(source->Is(cSource::STATE_DISPOSABLE), c.disposable) << c.value;
    }
    source->Set_float(SNDPROP_USERID, 7.9f);
    source->Set_float(SNDPROP_PARAM1, 0.25f);
    source->Set_float(SNDPROP_PARAM2, 0.5f);
    // The volume is not among the ids a source answers to: reading it back further down leaves the
    // output at its marker of -1.
    source->Set_float(SNDPROP_VOLUME, 9.0f);
    float out = -1.0f;
    EXPECT_EQ(source->m_nUserId, 7);
    source->Get_float(SNDPROP_PARAM1, &out);
    EXPECT_EQ(out, 0.25f);
    source->Get_float(SNDPROP_PARAM2, &out);
    EXPECT_EQ(out, 0.5f);
    source->Get_float(SNDPROP_STATE, &out);
    EXPECT_EQ(out, 0.0f);
    out = -1.0f;
    source->Get_float(SNDPROP_VOLUME, &out);
    EXPECT_EQ(out, -1.0f) << "other ids leave the output";

    const tVect3 at(1.0f, 2.0f, 3.0f);
    source->Set_tVect3(SNDPROP_POSITION, &at);
    EXPECT_EQ(source->m_bMoved, 1);
    // Cleared by hand, so that a second raise by the same position would show.
    source->m_bMoved = 0;
    source->Set_tVect3(SNDPROP_POSITION, &at);
    EXPECT_EQ(source->m_bMoved, 0) << "the same position is no move";
    const tVect3 velocity(0.0f, 0.0f, 4.0f);
    source->Set_tVect3(SNDPROP_VELOCITY, &velocity);
    tVect3 back;
    source->Get_tVect3(SNDPROP_VELOCITY, &back);
    EXPECT_EQ(back.z, 4.0f);
    source->Get_tVect3(SNDPROP_POSITION, &back);
    EXPECT_EQ(back.y, 2.0f);
}

namespace {

// The hooks are plain function pointers, so their lambdas can capture nothing and write to this
// global instead. The test clears it before each drawing.
std::vector<std::string> g_Drawn;

// The entries follow the order of the struct's fields. The first three stay null, so DebugDraw()
// has to do with the line and the text hook.
const tSndFontHooks kDrawHooks = {
    nullptr,
    nullptr,
    nullptr,
    [](const tVect3& from, const tVect3& to, uint32_t colour) {
        char text[64];
        // Lines are noted by their direction and not by their ends, so the text does not depend on
        // the source's position.
        snprintf(text, sizeof(text), "%08X %g,%g,%g", colour, double(to.x - from.x), double(to.y - from.y), double(to.z - from.z));
        g_Drawn.push_back(text);
    },
    [](cFont*, const tVect3& at, const char* text) { g_Drawn.push_back(std::string(text) + " at y " + std::to_string(int(at.y))); },
};

} // namespace

TEST_F(SoundSource, DebugDrawShowsTheState)
{
    cSource* source = Source(Prototype("horn", 1, Flag::FLAG_LOOPABLE));
    const tVect3 at(0.0f, 5.0f, 0.0f);
    source->Set_tVect3(SNDPROP_POSITION, &at);
    SetSndFontHooks(&kDrawHooks);
    const struct { const char* when; const char* colour; } cases[] = {
        { "idle", "FFFF0000" }, { "running", "FFFFFF00" }, { "running and playing", "FF00FF00" },
    };
    // The rows build on one another: Play() raises running, which still holds when the third row
    // adds playing. A reordered table would draw other colours.
    for (const auto& c : cases) {
        g_Drawn.clear();
        if (std::string(c.when) == "running")
            source->Play();
        if (std::string(c.when) == "running and playing")
            source->Raise(cSource::STATE_PLAYING);
        source->DebugDraw(nullptr);
        const std::string colour = c.colour;
        // Three lines of length 2 run along the axes, and the name stands one above the source: 5
        // + 1 = 6.
        EXPECT_EQ(g_Drawn, (std::vector<std::string>{ colour + " 2,0,0", colour + " 0,2,0", colour + " 0,0,2", "horn at y 6" }))
            << c.when;
    }
    // The hooks are global and would stay set for the tests that follow.
    SetSndFontHooks(nullptr);
}

TEST_F(SoundSource, PrototypesAreCountedReleasedAndReported)
{
    cSound* sound = Prototype("x", 2);
    sound->m_samples[1]->m_fLength = 0.0f;  // a wave that never loaded
    Source(sound);
    // Gives up the reference that came with Prototype(); the source holds the other.
    Manager().ReleaseSound(sound->m_nIndex);
    EXPECT_EQ(sound->m_nRefs, 1) << "the source keeps it";
    // An index of -1 lies outside the table, while 5 is inside it but empty, so each call fails
    // another of the two checks.
    Manager().ReleaseSound(-1);
    Manager().ReleaseSound(5);
    EXPECT_EQ(Count("'protoIndex>=0 && protoIndex < m_sound.GetSize()' : 'Invalid sound index for release' in '"), 1);
    EXPECT_EQ(Count("'m_sound[protoIndex] != NULL' : 'sound already released ?' in '"), 1);

    Manager().Report();
    EXPECT_TRUE(InOrder({ "proto: ref:   1: x   ", "-- total:   1 prototypes --", "source   0: x   ", "-- total:   1 sources --" }))
        << Log();

    Driver().Forget();
    // The manager is deleted here because its destructor writes the lines checked below; the null
    // keeps TearDown() from deleting it again.
    delete m_pManager;
    m_pManager = nullptr;
    const std::string separator = "[SOUND   ] " + std::string(46, '=') + "\n";
    EXPECT_TRUE(InOrder({ separator, "Source 0 ('x')has not been released\n", "1 source(s) have not been released\n", separator }))
        << Log();
    // The destructor drops the source first and with it the last reference, so no prototype is
    // left to report.
    EXPECT_EQ(Count("Prototype"), 0) << "the source's reference was the last";
}

TEST_F(SoundSource, SuspendAndResumeGiveSourcesSoundsOfTheDriverThatPlays)
{
    cSound* pausable = Prototype("engine", 1, Flag::FLAG_LOOPABLE);
    cSound* fixed = Prototype("menu", 1, Flag::FLAG_LOOPABLE);
    // Pause() passes over a source of this prototype, so a suspend has to stop it instead.
    fixed->m_bPausable = 0;
    cSource* a = Source(pausable);
    cSource* b = Source(fixed);
    a->Play();
    b->Play();
    Pass();
    ASSERT_TRUE(a->m_pSamples[0]->Is(Record::FLAG_ACTIVE) && b->m_pSamples[0]->Is(Record::FLAG_ACTIVE));

    // A change of driver: the old driver's handles and waves die with it.
    Manager().UseSound(1, 1);
    EXPECT_EQ(Driver().Count("PrecacheSample(w0)"), 2) << "both prototypes load their wave again";
    EXPECT_EQ(Driver().Count("NewSound"), 2) << "the source that cannot pause gets new sounds too";
    EXPECT_EQ(Driver().Count("ReleaseSound"), 0) << "no handle of the old driver reaches the new one";
    EXPECT_FALSE(a->Is(cSource::STATE_PAUSED | cSource::STATE_STOPPED)) << "the paused source goes on";
    EXPECT_TRUE(b->Is(cSource::STATE_STOPPED));
    Driver().Forget();
    Pass();
    const int handle = a->m_pSamples[0]->m_nHandle;
    EXPECT_EQ(Driver().Count("Play(" + std::to_string(handle) + ",0)"), 1);

    // Around a movie the driver stays: the old sounds go back, the waves are kept.
    Driver().Forget();
    Manager().Suspend();
    Manager().Resume();
    EXPECT_EQ(Driver().Count("ReleaseSound(" + std::to_string(handle) + ")"), 1);
    EXPECT_EQ(Driver().Count("PrecacheSample"), 0);
    EXPECT_NE(a->m_pSamples[0]->m_nHandle, handle);
    EXPECT_FALSE(a->Is(cSource::STATE_PAUSED | cSource::STATE_STOPPED));

    // A sound the driver cannot make again leaves the record silent, and its calls out.
    Driver().m_Failing.insert("w0");
    Manager().Suspend();
    Manager().Resume();
    EXPECT_EQ(a->m_pSamples[0]->m_nHandle, -1);
    Driver().Forget();
    for (int pass = 0; pass < 3; ++pass)
        Pass();
    // A handle is the first argument, so this search finds calls for a missing sound but not
    // values such as -1000, which follow a comma.
    for (const std::string& call : Driver().Calls())
        EXPECT_EQ(call.find("(-1"), std::string::npos) << call;
}

TEST_F(SoundSource, AGamePauseOutlastsASuspend)
{
    cSound* sound = Prototype("engine", 1, Flag::FLAG_LOOPABLE);
    cSource* held = Source(sound);
    held->Play();
    Pass();
    // The game's pause and a suspend both hold sources but are undone apart: held was paused by
    // the game, and Resume() may not wake it.
    Manager().Pause(1);
    // Started during the game's pause, as a menu's sound is.
    cSource* playing = Source(sound);
    playing->Play();
    Pass();
    ASSERT_TRUE(held->Is(cSource::STATE_PAUSED));
    ASSERT_TRUE(playing->m_pSamples[0]->Is(Record::FLAG_ACTIVE));

    // A focus loss, then its return: a movie, or a change of driver.
    for (const bool newDriver : { false, true }) {
        if (newDriver) {
            Manager().UseSound(1, 1);
        } else {
            Manager().Suspend();
            Manager().Resume();
        }
        EXPECT_TRUE(held->Is(cSource::STATE_PAUSED)) << newDriver;
        EXPECT_FALSE(held->m_pSamples[0]->Is(Record::FLAG_ACTIVE)) << newDriver;
        // Though silent, the held source needs its new handle now, as the game's resume at the end
        // starts it through that handle.
        EXPECT_NE(held->m_pSamples[0]->m_nHandle, -1) << newDriver << ": a sound of the driver that plays now";
        EXPECT_FALSE(playing->Is(cSource::STATE_PAUSED)) << newDriver;
        Driver().Forget();
        Pass();
        EXPECT_EQ(Driver().Count("Play(" + std::to_string(playing->m_pSamples[0]->m_nHandle) + ",0)"), 1) << newDriver;
        EXPECT_EQ(Driver().Count("Play(" + std::to_string(held->m_pSamples[0]->m_nHandle) + ","), 0) << newDriver;
    }

    // The game's own resume lets the held source go on.
    Manager().Pause(0);
    EXPECT_FALSE(held->Is(cSource::STATE_PAUSED));
    Driver().Forget();
    Pass();
    EXPECT_EQ(Driver().Count("Play(" + std::to_string(held->m_pSamples[0]->m_nHandle) + ",0)"), 1);
}

TEST_F(SoundSource, HandleOperationsReachTheSources)
{
    cSound* sound = Prototype("shot", 1);
    cSource* kept = Source(sound);
    cSource* once = Source(sound);
    once->Set_float(SNDPROP_DISPOSABLE, 1.0f);
    const int keptHandle = HandleOf(kept), onceHandle = HandleOf(once);

    // The four calls run while the table is initialised, in row order, so the log already holds
    // all the messages when the loop counts them. Index 9 is valid but has no source behind it.
    const struct { const char* what; bool answer; const char* logged; } cases[] = {
        { "Play(-1)", Manager().Play(-1), "Invalid index: Play(-1)\n" },
        { "Stop(512)", Manager().Stop(512, 1), "Invalid index: Stop(512)\n" },
        { "Set_float(-1)", Manager().Set_float(-1, SNDPROP_PARAM1, 1.0f),
          "'index>=0 && index<m_source.GetSize()' : 'Invalid source index - Set' in '" },
        { "Set_float(9)", Manager().Set_float(9, SNDPROP_PARAM1, 1.0f),
          "'m_source[index] != NULL' : 'Source has been unloaded - Set' in '" },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.answer) << c.what;
        EXPECT_EQ(Count(c.logged), 1) << c.what;
    }
    EXPECT_TRUE(Manager().Set_float(keptHandle, SNDPROP_PARAM1, 0.5f));
    EXPECT_EQ(kept->m_fParam1, 0.5f);

    EXPECT_TRUE(Manager().Play(onceHandle));
    EXPECT_EQ(once->GetProcedure(), cSound::PROC_PLAY);
    EXPECT_TRUE(Manager().Stop(onceHandle, 1));
    // No Pass() is needed: an immediate stop of a disposable source drops it within the call. The
    // pointer can still be read below because it points into the manager's pool.
    EXPECT_EQ(Manager().m_source[onceHandle], nullptr) << "stopped and disposable: gone";
    EXPECT_FALSE(once->Is(cSource::STATE_IN_USE)) << "its pool entry is free again";

    // The game's pause reaches every source; a stop of everything stops them at once.
    Manager().Pause(1);
    EXPECT_TRUE(kept->Is(cSource::STATE_PAUSED));
    Manager().Pause(0);
    EXPECT_FALSE(kept->Is(cSource::STATE_PAUSED));
    kept->Play();
    // The float argument selects the overload that stops every source; a handle would be an int.
    EXPECT_EQ(Manager().Stop(0.0f), 1);
    EXPECT_TRUE(kept->Is(cSource::STATE_STOPPED));
    EXPECT_EQ(Manager().m_source[keptHandle], kept) << "not disposable: kept";
}
