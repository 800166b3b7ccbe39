/*
 * Checks when the angler's sound effects start, restart, stop and give back their sources, using a
 * sound table that counts plays and stops by name. The fixture spawns an angler first, and each
 * test then initialises a separate effects object on that angler and drives it directly. The
 * spawned characters hold sounds in the same table, so several counts are compared with a value
 * taken beforehand. The last test also runs an effects object that was never initialised.
 */
#include "game/play/angler/PlayerFxs.h"

#include <gtest/gtest.h>

#include "game/play/angler/ObjPlayer.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/angler/AnglerKit.h"

namespace {

class PlayerFxs : public ::testing::Test
{
protected:
    PlayerFxs() { m_Kit.SpawnPlayer(); }
    static cObjPlayer* Angler() { return test::cAnglerKit::Angler(); }
    test::cFxSounds& Sounds() { return m_Kit.m_Sounds.Sounds(); }

    test::cAnglerKit m_Kit;
};

// Each pass runs 1000 updates of 0.01 s, ten seconds in all. With a fish on, the creak comes at
// about 0, 3, 6 and 9 seconds, which makes the four plays.
TEST_F(PlayerFxs, TheTensedLineCreaksEveryThreeSecondsOnlyWithAFishOn)
{
    ASSERT_TRUE(Angler()->UseRod(7, 0));
    cObjFishingRod* rod = Angler()->GetPlayerRod();
    ASSERT_NE(rod, nullptr);
    cPlayerFxs fxs;
    fxs.Init(Angler());
    for (const bool hooked : { false, true }) {
        Angler()->m_byFighting = hooked ? 1 : 0;
        // Ten seconds is already past the three second interval, so a creak is due at once.
        // Silence in the first pass therefore comes from the missing fish and not from the timer.
        fxs.m_fTensionTimer = 10.0f;
        const int before = Sounds().Plays("line_tensed");
        for (int i = 0; i < 1000; ++i) {
            // The tension is written again before each update so that all of them read the same
            // taut line.
            rod->m_fLineTension = 0.61f;
            fxs.Update(0.01f);
        }
        EXPECT_EQ(Sounds().Plays("line_tensed") - before, hooked ? 4 : 0) << hooked;
    }
    Angler()->m_byFighting = 0;
}

TEST_F(PlayerFxs, ReelingKeepsOneSourceAndALaunchRestartsTheRunningLine)
{
    // The spawned angler and guide have sets of their own.
    const int sources = Sounds().Sources("reel_line"), plays = Sounds().Plays("reel_line");
    // Taken before Init, so the three stops expected below are counted from here: one from ReelOff
    // and one from each of the two launches.
    const int stops = Sounds().Stops("line_loose");
    cPlayerFxs fxs;
    fxs.Init(Angler());
    EXPECT_EQ(Sounds().Sources("reel_line"), sources + 1);
    // Reel is called repeatedly while the angler reels; a source that already sounds is left
    // running, so twenty calls add one play.
    for (int i = 0; i < 20; ++i)
        fxs.Reel();
    EXPECT_EQ(Sounds().Sources("reel_line"), sources + 1);
    EXPECT_EQ(Sounds().Plays("reel_line"), plays + 1);
    EXPECT_TRUE(Sounds().IsPlaying(fxs.m_nReelSource));
    fxs.ReelOff();
    EXPECT_FALSE(Sounds().IsPlaying(fxs.m_nReelSource));

    fxs.Launch();
    fxs.Launch();
    EXPECT_EQ(Sounds().Plays("line_loose"), 2);
    EXPECT_EQ(Sounds().Stops("line_loose"), stops + 3) << "the reel's end, then each launch stops it first";
    EXPECT_EQ(Sounds().Plays("overhand_cast"), 2);
    EXPECT_FLOAT_EQ(Sounds().GetSource(fxs.m_nLineRunSource)->m_fParam1, 1.0f) << "the launch speed factor, at most 10";
}

TEST_F(PlayerFxs, TheDragSoundStartsWhenDraggingBeginsAndStopsWhenItEnds)
{
    cPlayerFxs fxs;
    fxs.Init(Angler());
    // Only the change from 0 to 1 starts the sound. The two further calls with 1 neither restart
    // nor stop it.
    for (const float on : { 0.0f, 1.0f, 1.0f, 1.0f })
        fxs.Dragging(on);
    EXPECT_TRUE(Sounds().IsPlaying(fxs.m_nDragSource)) << "still dragging: still sounding";
    EXPECT_EQ(Sounds().Plays("drag_hard"), 1);
    fxs.Dragging(0.0f);
    EXPECT_FALSE(Sounds().IsPlaying(fxs.m_nDragSource));
    fxs.Dragging(1.0f);
    EXPECT_EQ(Sounds().Plays("drag_hard"), 2) << "a second drag sounds again";
}

TEST_F(PlayerFxs, ReleaseLetsGoOfEverySoundAndMissingSoundsAreSkipped)
{
    const int sources = Sounds().GetSourceCount();
    {
        // The inner block ends the object's life, so its destructor has to return the three
        // sources that Init took.
        cPlayerFxs fxs;
        fxs.Init(Angler());
        EXPECT_EQ(Sounds().GetSourceCount(), sources + 3);
    }
    EXPECT_EQ(Sounds().GetSourceCount(), sources);
    cPlayerFxs none; // no owner, no sound manager reached by name
    none.Reel();
    none.Launch();
    none.Dragging(1.0f);
    none.Update(0.1f);
    // -1 stands for no source, and the calls above must pass over it without starting anything.
    EXPECT_EQ(none.m_nReelSource, -1);
}

} // namespace
