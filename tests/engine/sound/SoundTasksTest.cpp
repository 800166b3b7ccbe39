// The task interpreter and the per-pass sample refresh: waits measured in
// passes, loops, random samples, fades, culling by distance, occlusion
// through the level, clamped tables, and tasks that name no sample.

#include "engine/sound/Sound.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/SndDrvEAX.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/Source.h"
#include "support/SoundClasses.h"

namespace {

using Flag = cSound::cSoundSample::eFlags;
using Record = cSource::cSample;
using test::Task;

class SoundTasks : public test::cSoundClassesTest
{
protected:
    // A playing source of a prototype with the play procedure given, run pass by pass.
    cSource* Playing(std::initializer_list<tSoundTask> tasks, int samples = 1, uint32_t flags = 0)
    {
        // Play() runs no task yet; the first one runs in the next Pass(), so a caller can still
        // alter the prototype or drop the driver calls made so far.
        cSound* sound = Prototype("tasks", samples, flags);
        Procedure(sound, cSound::PROC_PLAY, tasks);
        cSource* source = Source(sound);
        source->Play();
        return source;
    }
};

} // namespace

TEST_F(SoundTasks, WaitEndRunsTheNextTaskInTheFirstPassAfterTheWave)
{
    // The wave lasts 2 s and WaitEnd adds 0.5, which gives the 2.5 s below. The Wait of 100 s
    // keeps the procedure from ending right after SetPlaying.
    cSource* source = Playing({ Task(TASK_PLAY, 0.0f), Task(TASK_WAIT_END, 0.5f), Task(TASK_SET_PLAYING), Task(TASK_WAIT, 100.0f) });
    Pass();
    const float played = Manager().m_now;
    // The limit of 5 s ends the loop if the state is not raised; the checks below then fail
    // instead of the test hanging.
    while (!source->Is(cSource::STATE_PLAYING) && Manager().m_now < played + 5.0f)
        Pass();
    EXPECT_GE(Manager().m_now - played, 2.5f - 1e-3f);
    EXPECT_LT(Manager().m_now - played, 2.5f + 0.06f) << "the first pass at or after 2.5 s";
}

TEST_F(SoundTasks, LoopsRunTheirBodyTheirCount)
{
    // Each Rewind of the body is one driver call; passes end at every jump back.
    const struct { const char* what; std::vector<tSoundTask> tasks; int bodies; } cases[] = {
        { "three", { Task(TASK_BEGIN_LOOP, 3.0f), Task(TASK_REWIND), Task(TASK_END_LOOP) }, 3 },
        { "one", { Task(TASK_BEGIN_LOOP, 1.0f), Task(TASK_REWIND), Task(TASK_END_LOOP) }, 1 },
        { "two in three",
          { Task(TASK_BEGIN_LOOP, 2.0f), Task(TASK_BEGIN_LOOP, 3.0f), Task(TASK_REWIND), Task(TASK_END_LOOP), Task(TASK_END_LOOP) },
          6 },
        { "a fifth level is not kept: its body runs once",
          { Task(TASK_BEGIN_LOOP, 2.0f), Task(TASK_BEGIN_LOOP, 1.0f), Task(TASK_BEGIN_LOOP, 1.0f), Task(TASK_BEGIN_LOOP, 1.0f),
            Task(TASK_BEGIN_LOOP, 3.0f), Task(TASK_REWIND), Task(TASK_END_LOOP), Task(TASK_END_LOOP), Task(TASK_END_LOOP),
            Task(TASK_END_LOOP), Task(TASK_END_LOOP) },
          2 },
        { "an EndLoop without a loop goes on", { Task(TASK_END_LOOP), Task(TASK_REWIND) }, 1 },
    };
    for (const auto& c : cases) {
        cSound* sound = Prototype(c.what, 1);
        // The tasks are given straight to the prototype, past the BeginLoop() keyword, which
        // refuses a fifth level. In that row the innermost count of 3 is dropped and the rest give
        // 2 * 1 * 1 * 1 = 2 bodies, not 6.
        sound->SetProcedure(cSound::PROC_PLAY, c.tasks.data(), int(c.tasks.size()));
        cSource* source = Source(sound);
        source->Play();
        Driver().Forget();
        for (int pass = 0; pass < 20 && source->Is(cSource::STATE_RUNNING); ++pass)
            Pass();
        EXPECT_FALSE(source->Is(cSource::STATE_RUNNING)) << c.what;
        EXPECT_EQ(Driver().Count("Set(" + std::to_string(source->m_pSamples[0]->m_nHandle) + ",21,0)"), c.bodies) << c.what;
    }

    // An endless loop of tasks that never wait goes round once a pass.
    cSource* endless = Playing({ Task(TASK_BEGIN_LOOP, -1.0f), Task(TASK_REWIND), Task(TASK_END_LOOP) });
    // The jump back ends the pass; without that, an endless loop with no wait in it would keep the
    // interpreter from returning. Ten passes therefore give ten bodies.
    Driver().Forget();
    for (int pass = 0; pass < 10; ++pass)
        Pass();
    EXPECT_EQ(Driver().Count("Set(" + std::to_string(endless->m_pSamples[0]->m_nHandle) + ",21,0)"), 10);
    EXPECT_TRUE(endless->Is(cSource::STATE_RUNNING));
}

TEST_F(SoundTasks, RangedPlayPicksAnotherSampleEachTime)
{
    // With two or more samples to choose from, the pick leaves out the previous one. A range of
    // one sample has no other, so it repeats, and a range whose end lies below its start is taken
    // as its first.
    const struct { float first, second; std::set<int> allowed; bool repeats; } cases[] = {
        { 1.0f, 3.0f, { 1, 2, 3 }, false },
        { 2.0f, 2.0f, { 2 }, true },
        { 3.0f, 1.0f, { 3 }, true },  // given backwards: its first
    };
    for (const auto& c : cases) {
        cSource* source = Playing({ Task(TASK_PLAY, c.first, c.second) }, 4);
        cSound* sound = source->m_pSound;
        int previous = -1;
        bool repeated = false;
        std::set<int> seen;
        for (int play = 0; play < 1000; ++play) {
            source->Play();
            // Runs the prototype's refresh directly with no time passed, in place of a full
            // Pass(), as the pick is all that matters.
            sound->Refresh(source, 0.0f);
            const int picked = sound->m_nLastRandom;
            repeated |= picked == previous;
            seen.insert(picked);
            previous = picked;
        }
        EXPECT_EQ(seen, c.allowed) << c.first << " .. " << c.second;
        EXPECT_EQ(repeated, c.repeats) << c.first << " .. " << c.second;
    }
}

TEST_F(SoundTasks, FadesRunOverTheirSeconds)
{
    cSource* source = Playing({ Task(TASK_PLAY, 0.0f), Task(TASK_FADE_OUT, 0.0f, 2.0f), Task(TASK_WAIT_END, 0.0f),
                                Task(TASK_SET_PLAYING) },
                              1, Flag::FLAG_LOOPABLE);
    Record* record = source->m_pSamples[0];
    Pass();
    const float began = Manager().m_now;
    EXPECT_EQ(record->m_fFade, 1.0f);
    Pass(1000);
    // One second of two leaves the fade at 0.5, which turns the full gain of 100 into 50.
    EXPECT_NEAR(record->m_fFade, 0.5f, 1e-3f);
    EXPECT_NEAR(Driver().Value(record->m_nHandle, SNDPROP_VOLUME), cSndDrvEAX::Gain2DB(50.0f), 1e-3f);
    while (!source->Is(cSource::STATE_PLAYING) && Manager().m_now < began + 5.0f)
        Pass();
    EXPECT_EQ(record->m_fFade, 0.0f);
    EXPECT_NEAR(Manager().m_now - began, 2.0f, 0.051f) << "the WaitEnd after the fade waits for it";
    EXPECT_EQ(Driver().Count("Stop(" + std::to_string(record->m_nHandle) + ")"), 1) << "silenced at no gain";

    // A fade in of no duration is whole at the next pass.
    cSource* quick = Playing({ Task(TASK_PLAY, 0.0f), Task(TASK_FADE_IN, 0.0f, 0.0f) });
    // The pass must settle a duration of 0 to exactly 1; a quotient of 0 by 0 would give NaN,
    // which equals nothing.
    Pass();
    EXPECT_EQ(quick->m_pSamples[0]->m_fFade, 1.0f);
    EXPECT_FALSE(quick->m_pSamples[0]->Is(Record::FLAG_FADING_IN));
}

TEST_F(SoundTasks, CullingFadesTheLastQuarterOfTheRange)
{
    Listener(tVect3(0.0f, 0.0f, 0.0f));
    cSource* source = Playing({ Task(TASK_PLAY, 0.0f) }, 1, Flag::FLAG_3D | Flag::FLAG_CULLING | Flag::FLAG_LOOPABLE);
    const int h = source->m_pSamples[0]->m_nHandle;
    // The range is 20, so the fade covers 15 to 20: at 17.5 it leaves (20 - 17.5) / 5 = 0.5 of the
    // gain. The rows share one source and their order counts, since the last one needs the sample
    // silenced by the row before.
    const struct { float distance; float volume; bool stopped; } cases[] = {
        { 17.5f, cSndDrvEAX::Gain2DB(50.0f), false },  // 0.875 of the range: half the gain
        { 10.0f, 0.0f, false },
        { 25.0f, -12345.0f, true },                     // beyond the range: silenced, nothing sent
        { 14.0f, 0.0f, false },                         // back within 0.75: full, and started again
    };
    for (const auto& c : cases) {
        const tVect3 at(c.distance, 0.0f, 0.0f);
        source->Set_tVect3(SNDPROP_POSITION, &at);
        // An old volume left in the fake driver would hide that the culled pass sends none.
        Driver().m_Values.clear();
        Driver().Forget();
        Pass();
        EXPECT_NEAR(Driver().Value(h, SNDPROP_VOLUME), c.volume, 1e-3f) << c.distance;
        EXPECT_EQ(source->m_pSamples[0]->Is(Record::FLAG_SILENCED), c.stopped) << c.distance;
        EXPECT_EQ(Driver().Count("Stop(" + std::to_string(h) + ")"), c.stopped ? 1 : 0) << c.distance;
    }
    EXPECT_EQ(Driver().Count("Play(" + std::to_string(h) + ",0)"), 1) << "the last pass started it again";
}

TEST_F(SoundTasks, OcclusionThroughTheLevel)
{
    test::tFakeSoundLevel level;
    level.m_LeafZones = { 0, 0, 0 };
    // The wall at 5 lies between the source at 8 and the listener at 2, both placed further down.
    level.m_Walls = { 5.0f };
    UseLevel(level);
    cSource* source = Playing({ Task(TASK_PLAY, 0.0f), Task(TASK_PLAY, 1.0f) }, 2, Flag::FLAG_3D | Flag::FLAG_LOOPABLE);
    // The refresh reads the flags from the prototype, so the change reaches a source that exists
    // already.
    source->m_pSound->m_samples[0]->m_dwFlags = Flag::FLAG_LOOPABLE;  // 2D: it sends no levels
    source->m_pSound->m_samples[1]->m_fOcclusion = 0.5f;
    const int h = source->m_pSamples[1]->m_nHandle;

    const tVect3 at(8.0f, 0.0f, 0.0f);
    source->Set_tVect3(SNDPROP_POSITION, &at);
    Pass();
    EXPECT_EQ(level.m_nSegmentQueries, 0) << "without a listener the segment is free";
    EXPECT_EQ(Driver().Value(h, SNDPROP_OBSTRUCTION), 0.0f);

    Listener(tVect3(2.0f, 0.0f, 0.0f));
    Driver().Forget();
    Pass();
    EXPECT_EQ(level.m_nSegmentQueries, 1);
    // The prefix selects the calls whose property id begins with 1, in the order sent, so that an
    // extra or reordered one fails as well.
    EXPECT_EQ(Driver().Calls("Set(" + std::to_string(h) + ",1"),
              (std::vector<std::string>{ "Set(" + std::to_string(h) + ",15,0)", "Set(" + std::to_string(h) + ",14,-1000)",
                                         "Set(" + std::to_string(h) + ",13,0)" }))
        << "a source reads zone -1: a wall between only obstructs";
    EXPECT_EQ(Driver().Count("Set(" + std::to_string(source->m_pSamples[0]->m_nHandle) + ",14"), 0);

    Driver().Forget();
    Pass();
    // Neither end has moved, so the former result stands: no new query into the level, and the
    // value is not sent again.
    EXPECT_EQ(level.m_nSegmentQueries, 1) << "nothing moved";
    EXPECT_EQ(Driver().Count("Set(" + std::to_string(h) + ",14"), 0);
}

TEST_F(SoundTasks, ReverbAndGainClassesAreClamped)
{
    // The fields are set past the keywords, which refuse such values. Classes 9 and -2 fall to the
    // ends 7 and 0, given gains of their own below; reverb is held within 0 to 100, where 50 gives
    // 2000 * log10(0.5), about -602.
    const struct { float reverb; int gainClass; float send; float volume; } cases[] = {
        { 150.0f, 9, 0.0f, cSndDrvEAX::Gain2DB(30.0f) },
        { -5.0f, -2, -10000.0f, cSndDrvEAX::Gain2DB(60.0f) },
        { 50.0f, 3, -602.0f, 0.0f },
    };
    Manager().m_gainClass[0] = 60.0f;
    Manager().m_gainClass[7] = 30.0f;
    for (const auto& c : cases) {
        cSource* source = Playing({ Task(TASK_PLAY, 0.0f) });
        source->m_pSound->m_samples[0]->m_fReverbGain = c.reverb;
        source->m_pSound->m_nGainClass = c.gainClass;
        Pass();
        const int h = source->m_pSamples[0]->m_nHandle;
        EXPECT_EQ(Driver().Value(h, SNDPROP_ENVIRONMENT), c.send) << c.reverb;
        EXPECT_NEAR(Driver().Value(h, SNDPROP_VOLUME), c.volume, 1e-3f) << c.gainClass;
    }
}

TEST_F(SoundTasks, TasksWithoutTheirSampleDoNothing)
{
    cSound* empty = Prototype("empty", 0);
    cSource* source = Source(empty);
    ASSERT_NE(source, nullptr);
    source->Play();
    Pass();
    source->Stop(0);
    Pass();
    EXPECT_TRUE(source->Is(cSource::STATE_STOPPED));
    EXPECT_TRUE(Driver().Calls().empty());

    // Tasks naming sample 3 of a one-sample source, and an empty procedure.
    cSource* one = Playing({ Task(TASK_PLAY, 3.0f), Task(TASK_FADE_OUT, 3.0f, 1.0f), Task(TASK_STOP, 3.0f), Task(TASK_REWIND, 3.0f) });
    Driver().Forget();
    Pass();
    EXPECT_TRUE(Driver().Calls().empty());
    // A Play or a fade of an absent sample must leave no end time behind.
    EXPECT_EQ(one->m_fEndTime, 0.0f);
    // A procedure without tasks has nothing to wait for, so the source counts as stopped after one
    // pass.
    one->m_pSound->SetProcedure(cSound::PROC_STOP, nullptr, 0);
    one->Stop(0);
    Pass();
    EXPECT_TRUE(one->Is(cSource::STATE_STOPPED));
}

TEST_F(SoundTasks, SingleSoundsAndRandomPositions)
{
    cSource* source = Playing({ Task(TASK_PLAY, 0.0f), Task(TASK_SET_SINGLE, 1.0f), Task(TASK_RANDOM_POS, 2.0f, 3.0f) });
    // The three coordinates lie 10 apart, so an offset taken from the wrong axis or from the
    // origin falls outside the range. Each axis is moved by 2 to 3 to either side, hence the
    // absolute values below.
    const tVect3 ear(10.0f, 20.0f, 30.0f);
    Manager().m_listenerPos = ear;
    Pass();
    cSound* sound = source->m_pSound;
    EXPECT_NEAR(sound->m_fNextStart - Manager().GetTime(), 3.0f, 1e-3f) << "the wave's 2 s and 1 s more";
    EXPECT_EQ(sound->NewSource(0), nullptr);
    const float offsets[] = { source->m_vPosition.x - ear.x, source->m_vPosition.y - ear.y, source->m_vPosition.z - ear.z };
    for (const float d : offsets) {
        EXPECT_GE(fabsf(d), 2.0f);
        EXPECT_LE(fabsf(d), 3.0f);
    }
    // This is 10 ms past the 3 s. The clock alone moves: NewSource() needs no pass to see that the
    // time has come.
    m_Clock.Advance(3010);
    EXPECT_NE(sound->NewSource(0), nullptr);
}
