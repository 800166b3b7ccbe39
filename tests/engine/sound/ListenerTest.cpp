// The listener and the environment zones: the listener hands its vectors to
// the driver and walks the level's zones, entering and leaving them; the first
// listener in switches the zone's environment and plays its sources, the last
// out stops them.

#include "engine/sound/Listener.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/sound/EnvironmentZone.h"
#include "engine/sound/SndProperty.h"
#include "support/SoundClasses.h"

namespace {

// Leaves along x, 10 units each: zones 2, 2, 5 (no zone object), 7 (no
// preset), 300 (past the zone table). Zone 2 has preset 4, two sources and an
// entry whose sound did not load.
class SoundListener : public test::cSoundClassesTest
{
protected:
    // The zone table must be sized before zones are put in it, and the driver's record is cleared
    // last, so the tests count only calls made after the setup.
    void SetUp() override
    {
        cSoundClassesTest::SetUp();
        m_Level.m_LeafZones = { 2, 2, 5, 7, 300 };
        UseLevel(m_Level);
        // Eight entries, 0 to 7: zone 7 is the last that fits and zone 300 lies outside.
        Manager().m_zone.Init(8);
        cSound* ambient = Prototype("ambient", 1, cSound::cSoundSample::FLAG_LOOPABLE);
        m_pTwo = new cEnvironmentZone(3);
        m_pTwo->m_nPreset = 4;
        m_pTwo->m_pszName = "cave";
        // Fills entries 0 and 2, kept here as sources 0 and 1 through i / 2. Entry 1 stays without
        // a source.
        for (int i : { 0, 2 }) {
            m_aSources[i / 2] = Source(ambient);
            m_pTwo->m_entries[i].m_nSource = HandleOf(m_aSources[i / 2]);
        }
        Manager().m_zone[2] = m_pTwo;
        m_pSeven = new cEnvironmentZone(1);
        m_pSource7 = Source(ambient);
        m_pSeven->m_entries[0].m_nSource = HandleOf(m_pSource7);
        Manager().m_zone[7] = m_pSeven;
        Driver().Forget();
    }
    // One move and one pass. The zone is read after the pass, so a test that sets a position by
    // hand needs a Pass() of its own.
    void MoveTo(cSoundObject* listener, float x)
    {
        const tVect3 at(x, 1.0f, 0.0f);
        listener->Set_tVect3(SNDPROP_POSITION, &at);
        Pass();
    }
    // Looks at the first source only. A source asked to play may still have the play procedure
    // pending or may already be playing, and both count.
    bool ZoneTwoPlays() const { return m_aSources[0]->GetProcedure() == cSound::PROC_PLAY || m_aSources[0]->Is(cSource::STATE_PLAYING); }

    test::tFakeSoundLevel m_Level;
    cEnvironmentZone* m_pTwo = nullptr;
    cEnvironmentZone* m_pSeven = nullptr;
    cSource* m_aSources[2] = {};
    cSource* m_pSource7 = nullptr;
};

} // namespace

TEST_F(SoundListener, PassesItsVectorsAndTracksOnlyMoves)
{
    cSoundObject* listener = Listener(tVect3(5.0f, 1.0f, 0.0f));
    EXPECT_EQ(Manager().m_listenerMoved, 1);
    Pass();
    const tVect3 same(5.0f, 1.0f, 0.0f);
    listener->Set_tVect3(SNDPROP_POSITION, &same);
    EXPECT_EQ(Manager().m_listenerMoved, 0) << "the same position is no move";
    Pass();
    // One call comes from the listener's creation, since SetUp cleared the record before it, and
    // one from setting the same position again.
    EXPECT_EQ(Driver().Count("SetDV3(22)"), 2) << "the driver gets it every time";
    // Two passes ran, but only the first followed a move, so the level was asked for a leaf once.
    EXPECT_EQ(m_Level.m_nLeafQueries, 1) << "one zone track";

    const tVect3 front(1.0f, 0.0f, 0.0f), velocity(0.0f, 0.0f, 3.0f);
    listener->Set_tVect3(SNDPROP_FRONT, &front);
    listener->Set_tVect3(SNDPROP_VELOCITY, &velocity);
    // Pitch is not a vector of the listener, so it adds no fifth call to the list below.
    listener->Set_tVect3(SNDPROP_PITCH, &velocity);
    EXPECT_EQ(Driver().Calls("SetDV3"), (std::vector<std::string>{ "SetDV3(22)", "SetDV3(22)", "SetDV3(16)", "SetDV3(26)" }));
    tVect3 out(9.0f, 9.0f, 9.0f);
    listener->Get_tVect3(SNDPROP_FRONT, &out);
    EXPECT_EQ(out.x, 1.0f);
    listener->Get_tVect3(SNDPROP_TOP, &out);
    EXPECT_EQ(out.y, 1.0f);
    listener->Get_tVect3(SNDPROP_VELOCITY, &out);
    EXPECT_EQ(out.z, 3.0f);
    // The 3 is left over from the velocity read just before.
    listener->Get_tVect3(SNDPROP_PITCH, &out);
    EXPECT_EQ(out.z, 3.0f) << "other ids write nothing";
}

TEST_F(SoundListener, WalksThroughTheZones)
{
    cSoundObject* listener = Listener(tVect3(-50.0f, 1.0f, 0.0f));
    Pass();
    EXPECT_EQ(listener->m_nLeaf, -1);
    // Each change of zone leaves one line in the log, none a move within a zone.
    const struct { float x; int leaf, zone; bool twoPlays, sevenPlays; int presetSwitches; const char* logged; } steps[] = {
        { 5.0f, 0, 2, true, false, 1, "Listener enters zone 2 (cave)\n" },  // into zone 2: its preset and its sources
        { 15.0f, 1, 2, true, false, 1, "" },                                 // another leaf of the same zone
        { -5.0f, 1, 2, true, false, 1, "" },                                 // outside every leaf: leaf and zone stay
        { 25.0f, 2, 5, false, false, 1, "Listener enters zone 5 (no environment)\n" },  // no zone object
        { 45.0f, 4, 300, false, false, 1, "Listener enters zone 300 (no environment)\n" }, // past the table
        { 35.0f, 3, 7, false, true, 1, "Listener enters zone 7 (no environment)\n" },      // zone 7 has no preset
    };
    // The log is not cleared between steps, so the expected count runs on: 1, 1, 1, 2, 3, 4. An
    // empty logged string starts with its terminator and adds nothing.
    int changes = 0;
    for (const auto& s : steps) {
        MoveTo(listener, s.x);
        changes += *s.logged ? 1 : 0;
        EXPECT_EQ(Count("Listener enters zone"), changes) << s.x << Log();
        if (*s.logged) {
            EXPECT_EQ(Count(std::string("[SOUND   ] ") + s.logged), 1) << s.x << Log();
        }
        EXPECT_EQ(listener->m_nLeaf, s.leaf) << s.x;
        EXPECT_EQ(listener->m_nZone, s.zone) << s.x;
        EXPECT_EQ(Manager().m_listenerZone, s.zone) << s.x;
        EXPECT_EQ(ZoneTwoPlays(), s.twoPlays) << s.x;
        // A zone without a preset still plays its sources: zone 7 is logged as having no
        // environment, yet its source starts.
        EXPECT_EQ(m_pSource7->GetProcedure() == cSound::PROC_PLAY || m_pSource7->Is(cSource::STATE_PLAYING), s.sevenPlays) << s.x;
        // The count stays at 1 through the later steps: only zone 2 has a preset, and leaving it
        // sends the driver no other one.
        EXPECT_EQ(Driver().Count("SetDF(7,"), s.presetSwitches) << s.x;
    }
    EXPECT_EQ(Driver().Calls("SetDF(7,"), std::vector<std::string>{ "SetDF(7,4)" });
    // This is the source of entry 2, which ZoneTwoPlays() does not look at.
    EXPECT_EQ(m_aSources[1]->GetProcedure(), cSound::PROC_NONE) << "zone 2's stop procedure ran when it was left";
    EXPECT_TRUE(m_aSources[1]->Is(cSource::STATE_STOPPED));
}

TEST_F(SoundListener, TheFirstInAndTheLastOutCount)
{
    cSoundObject* first = Listener(tVect3(-50.0f, 1.0f, 0.0f));
    cSoundObject* second = Listener(tVect3(-50.0f, 1.0f, 0.0f));
    MoveTo(first, 5.0f);
    EXPECT_EQ(Driver().Count("SetDF(7,4)"), 1);
    EXPECT_TRUE(ZoneTwoPlays());
    // Lets the sources age past 0.2, so that a restart at the second entry would show in m_fAge.
    for (int pass = 0; pass < 4; ++pass)
        Pass();
    // x 15 is leaf 1 and x 5 is leaf 0, but both belong to zone 2, so the zone counts two
    // listeners.
    MoveTo(second, 15.0f);
    EXPECT_EQ(m_pTwo->m_nInside, 2);
    EXPECT_EQ(Driver().Count("SetDF(7,4)"), 1) << "the second entry switches nothing";
    EXPECT_GT(m_aSources[0]->m_fAge, 0.2f) << "nor plays the sources again";

    // The count inside goes from 2 to 1 and then to 0, and the sources stop only at 0.
    MoveTo(first, 25.0f);
    EXPECT_TRUE(ZoneTwoPlays()) << "one listener is still inside";
    MoveTo(second, 25.0f);
    EXPECT_FALSE(ZoneTwoPlays());
    EXPECT_EQ(m_pTwo->m_nInside, 0);
}

TEST_F(SoundListener, ZoneParametersReachEverySource)
{
    m_pTwo->SetParam1(0.5f);
    m_pTwo->SetParam2(0.25f);
    for (cSource* source : m_aSources) {
        EXPECT_EQ(source->m_fParam1, 0.5f);
        EXPECT_EQ(source->m_fParam2, 0.25f);
    }
    // Zone 7's source keeps its 0: the parameters go to the entries of the one zone.
    EXPECT_EQ(m_pSource7->m_fParam1, 0.0f);
    EXPECT_EQ(Count("Invalid source index"), 0) << "the entry without a source is skipped";
}

TEST_F(SoundListener, EnvironmentOfAZoneByIndex)
{
    // The listener stands outside every leaf, so a preset switch can only come from the property
    // set below.
    cSoundObject* listener = Listener(tVect3(-50.0f, 1.0f, 0.0f));
    Driver().Forget();
    const struct { int id; float zone; const char* switched; } cases[] = {
        { SNDPROP_ENVIRONMENT, 2.9f, "SetDF(7,4)" },
        { SNDPROP_ENVIRONMENT, 7.0f, nullptr },    // no preset
        { SNDPROP_ENVIRONMENT, 5.0f, nullptr },    // no zone object
        { SNDPROP_ENVIRONMENT, 300.0f, nullptr },  // past the table
        { SNDPROP_ENVIRONMENT, -1.0f, nullptr },
        { SNDPROP_PARAM1, 2.0f, nullptr },
    };
    // The whole record is compared, so a refused index must cause no driver call of whatever kind.
    // The float is cut to an index: 2.9 selects zone 2.
    for (const auto& c : cases) {
        Driver().Forget();
        listener->Set_float(c.id, c.zone);
        EXPECT_EQ(Driver().Calls(), c.switched ? std::vector<std::string>{ c.switched } : std::vector<std::string>{ }) << c.zone;
    }
}

TEST_F(SoundListener, ResetLeavesAtOnceAndEntersAgain)
{
    auto* listener = static_cast<cListener*>(Listener(tVect3(-50.0f, 1.0f, 0.0f)));
    MoveTo(listener, 5.0f);
    ASSERT_TRUE(ZoneTwoPlays());
    Driver().Forget();
    // No pass follows before the checks: the reset itself must have stopped the sources.
    listener->Reset();
    EXPECT_TRUE(m_aSources[0]->Is(cSource::STATE_STOPPED)) << "stopped at once";
    EXPECT_FALSE(m_aSources[0]->Is(cSource::STATE_RUNNING));
    EXPECT_EQ(listener->m_nLeaf, -1);
    EXPECT_EQ(listener->m_nZone, -1);
    // The far position matters for the next move: going back to x 5 differs from it and counts as
    // a move, whereas the same position set twice does not.
    EXPECT_EQ(listener->m_vPosition.z, -1000000.0f);
    EXPECT_EQ(Driver().Count("SetDV3"), 0) << "the driver is not told";

    MoveTo(listener, 5.0f);
    EXPECT_EQ(listener->m_nZone, 2);
    EXPECT_TRUE(ZoneTwoPlays());
    // 1 and not 2: the reset had taken the listener out of the zone's count.
    EXPECT_EQ(m_pTwo->m_nInside, 1);
}
