// The client side of a train: its sounds from the state record played as the movement
// state changes and as each sound ends, where they play, and the portals it opens.

#include "common/objects/ObjClTrain.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "common/objects/ObjTrain.h"
#include "engine/server/SpServer.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/world/bsp/BspTree.h"
#include "support/ConfigStrings.h"
#include "support/LogCapture.h"

namespace {

// Sounds by name and sources that play until the test ends them; "play <sound>" and
// "delete <sound>" in the order asked.
class cSourceSndManager : public cSndManagerBase
{
public:
    // A new source has no owner (-1) and is silent until SourceSetId and Play are called on it.
    struct tSource
    {
        int m_nSound;
        int m_nUserId = -1;
        bool m_bPlaying = false;
        tVect3 m_vPosition = g_vZero;
    };

    int LoadSound(const char* name) override
    {
        // The index in m_Known doubles as the sound handle, so "train_loop" loads as 2. An unknown
        // name gives -1 and leaves no entry in m_Loaded.
        for (size_t i = 0; i < m_Known.size(); i++)
            if (m_Known[i] == name) {
                m_Loaded.push_back(name);
                return int(i);
            }
        return -1;
    }
    void ReleaseSound(int sound) override { m_Released.push_back(sound); }
    int NewSource(int sound) override
    {
        m_Sources[m_nNext] = { sound };
        return m_nNext++;
    }
    void DeleteSource(int handle) override
    {
        // Deleting an unknown handle is harmless and isn't logged, so a "delete" in m_Calls means
        // a source that really existed.
        if (m_Sources.count(handle))
            m_Calls.push_back("delete " + m_Known[size_t(m_Sources[handle].m_nSound)]);
        m_Sources.erase(handle);
    }
    bool Play(int handle) override
    {
        // at() throws on a handle that was never created or is already deleted, which fails the
        // test instead of quietly making a source.
        m_Sources.at(handle).m_bPlaying = true;
        m_Calls.push_back("play " + m_Known[size_t(m_Sources.at(handle).m_nSound)]);
        return true;
    }
    // The count check comes first because operator[] would insert a source for an unknown handle.
    bool IsPlaying(int handle) override { return m_Sources.count(handle) && m_Sources[handle].m_bPlaying; }
    bool Set_tVect3(int handle, int property, const tVect3& value) override
    {
        if (property == SNDPROP_POSITION && m_Sources.count(handle))
            m_Sources[handle].m_vPosition = value;
        return true;
    }
    bool Set_float(int handle, int property, float value) override
    {
        m_Floats.push_back({ property, value });
        return true;
    }
    bool SourceSetId(int handle, int userId) override
    {
        m_Sources.at(handle).m_nUserId = userId;
        return true;
    }
    bool SourceHasId(int handle, int userId) override
    {
        return m_Sources.count(handle) && m_Sources[handle].m_nUserId == userId;
    }
    // The sound that plays ends.
    void EndPlaying()
    {
        // The sources stay in the map when they end. The train has to notice through IsPlaying and
        // delete them itself.
        for (auto& source : m_Sources)
            source.second.m_bPlaying = false;
    }

    std::vector<std::string> m_Known{ "train_start", "train_stop", "train_loop" };
    std::vector<std::string> m_Loaded;
    std::vector<int> m_Released;
    std::vector<std::string> m_Calls;
    std::vector<std::pair<int, float>> m_Floats;
    std::map<int, tSource> m_Sources;
    // Starts above the sound indices so the two kinds of handle can't be mixed up unnoticed, and
    // only counts up, so a deleted handle is never reused.
    int m_nNext = 10;
};

class ClTrain : public ::testing::Test
{
protected:
    ClTrain() : m_pPrevious(g_pSndManager)
    {
        g_pSndManager = &m_Sound;
        // The server's sound list: entries 0 to 2, and 3 a sound no definition has.
        const char* names[] = { "train_start", "train_stop", "train_loop", "missing" };
        for (int i = 0; i < 4; i++)
            test::cConfigStrings::Table()[cSpServer::CONFIG_SOUNDS + i] = names[i];
    }
    ~ClTrain() override
    {
        // The train goes first, while m_Sound is still the global manager, because its destructor
        // releases its sounds there. A test that deleted the train itself leaves null here, which
        // delete ignores.
        delete m_pTrain;
        g_pSndManager = m_pPrevious;
    }
    // The record of a train with these sound entries (-1 none) in that movement state.
    void Publish(int start, int stop, int loop, uint8_t state)
    {
        const int entries[] = { start, stop, loop };
        // The record stores the entry plus one, so 0 means no sound: -1 becomes 0 and entry 3
        // becomes 4.
        for (int slot = 0; slot < 3; slot++)
            cObjTrain::SoundId(m_pTrain->m_State, slot) = int16_t(entries[slot] + 1);
        cObjTrain::MoveState(m_pTrain->m_State) = state;
        m_pTrain->CustomDataChanged();
    }
    std::vector<std::string> TakeCalls()
    {
        // The swap empties the log, so each check sees only the calls made since the one before.
        std::vector<std::string> calls;
        calls.swap(m_Sound.m_Calls);
        return calls;
    }

    test::cConfigStrings m_Config;
    cSourceSndManager m_Sound;
    cSndManagerBase* m_pPrevious;
    cObjClTrain* m_pTrain = new cObjClTrain;
};

using tCalls = std::vector<std::string>;

} // namespace

TEST_F(ClTrain, ARunPlaysTheStartThenTheLoopOverAndOverThenTheStop)
{
    Publish(0, 1, 2, cObjTrain::MOVE_NONE);
    EXPECT_EQ(m_Sound.m_Loaded, (tCalls{ "train_start", "train_stop", "train_loop" }));
    EXPECT_EQ(TakeCalls(), tCalls{}) << "a train that never moved is silent";

    // The start sound comes from the record change itself, before any Update.
    Publish(0, 1, 2, cObjTrain::MOVE_RUNNING);
    EXPECT_EQ(TakeCalls(), tCalls{ "play train_start" });
    m_pTrain->Update(0.1f);
    EXPECT_EQ(TakeCalls(), tCalls{}) << "the start sound still plays";
    // The loop is not one repeating source: each time a sound ends, Update deletes its source and
    // plays a new one. The first pass replaces train_start, the next two replace train_loop.
    for (int loop = 0; loop < 3; loop++) {
        m_Sound.EndPlaying();
        m_pTrain->Update(0.1f);
        EXPECT_EQ(TakeCalls(), (tCalls{ "delete " + std::string(loop ? "train_loop" : "train_start"),
                                        "play train_loop" }))
            << "loop " << loop;
    }
    // EndPlaying is not called first, so the loop is cut off while it still plays.
    Publish(0, 1, 2, cObjTrain::MOVE_STOPPED);
    EXPECT_EQ(TakeCalls(), (tCalls{ "delete train_loop", "play train_stop" })) << "the loop stops at once";
    m_Sound.EndPlaying();
    m_pTrain->Update(0.1f);
    // A second Update, now with no source left, shows that the stop sound is not repeated and the
    // loop does not come back.
    m_pTrain->Update(0.1f);
    EXPECT_EQ(TakeCalls(), tCalls{ "delete train_stop" }) << "nothing after the stop sound";
    EXPECT_EQ(m_Sound.m_Loaded.size(), 3u) << "each sound is loaded once";
    // One entry for each source created: one start, three loops and one stop make five.
    EXPECT_EQ(m_Sound.m_Floats, (std::vector<std::pair<int, float>>(5, { SNDPROP_DISPOSABLE, 1.0f })));

    delete m_pTrain;
    // Keeps the fixture's destructor from deleting the train a second time.
    m_pTrain = nullptr;
    EXPECT_EQ(m_Sound.m_Released, (std::vector<int>{ 0, 1, 2 }));
}

TEST_F(ClTrain, MissingSoundsAreSkipped)
{
    test::cLogCapture log;
    Publish(-1, -1, 2, cObjTrain::MOVE_RUNNING);
    EXPECT_EQ(TakeCalls(), tCalls{ "play train_loop" }) << "without a start sound the loop comes first";
    // Entry 3 is "missing", which LoadSound refuses. The 1 in the message is the stop slot, not
    // the entry number.
    Publish(-1, 3, 2, cObjTrain::MOVE_STOPPED);
    EXPECT_TRUE(log.Has("Could not load sound 1:missing from on train's client side")) << log.Get();
    EXPECT_EQ(TakeCalls(), tCalls{}) << "without a stop sound the loop plays on";
    m_Sound.EndPlaying();
    m_pTrain->Update(0.1f);
    EXPECT_EQ(TakeCalls(), tCalls{ "delete train_loop" }) << "and nothing follows it";

    // A movement state the server never writes names no sound: nothing is read past the three.
    Publish(0, 1, 2, 7);
    // All three sounds are valid here, so the silence can only come from the state 7.
    m_pTrain->Update(0.1f);
    EXPECT_EQ(TakeCalls(), tCalls{});

    // This train never goes through Publish, so its sound slots keep the values they were
    // constructed with.
    cObjClTrain silent;
    cObjTrain::MoveState(silent.m_State) = cObjTrain::MOVE_RUNNING;
    silent.CustomDataChanged();
    silent.Update(0.1f);
    EXPECT_EQ(TakeCalls(), tCalls{}) << "a record without sounds plays none";
}

TEST_F(ClTrain, TheLoopFollowsTheTrainAtTheTopOfItsBox)
{
    const tVect3 at(1.0f, 2.0f, 3.0f);
    m_pTrain->SetPos(&at);
    // The box spans y from 2 to 6 and the train stands at y 2, so its position and the top of its
    // box can be told apart.
    m_pTrain->m_AABB = tAABB(0.0f, 2.0f, 2.0f, 2.0f, 6.0f, 4.0f);
    Publish(-1, -1, 2, cObjTrain::MOVE_RUNNING);
    const int source = m_pTrain->m_nSource;
    ASSERT_NE(source, -1);
    EXPECT_FLOAT_EQ(m_Sound.m_Sources[source].m_vPosition.y, 2.0f) << "a new sound starts at the entity";
    // Only Update moves the source to the top of the box, so y goes from 2 to 6 here.
    m_pTrain->Update(0.1f);
    EXPECT_FLOAT_EQ(m_Sound.m_Sources[source].m_vPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(m_Sound.m_Sources[source].m_vPosition.y, 6.0f);

    // A source the sound manager no longer gives this train is dropped.
    m_Sound.m_Sources[source].m_nUserId = 0;
    m_pTrain->Update(0.1f);
    EXPECT_NE(m_pTrain->m_nSource, source);
}

TEST_F(ClTrain, ThePortalValueOpensAndClosesAPortalOfTheLevel)
{
    cBspTree level;
    level.m_ZonePortals.resize(3);
    struct tLevelScope
    {
        cBspTree* m_pPrevious;
        // Declared after level and so destroyed before it, which puts the old pointer back while
        // level is still alive, even if the test leaves early.
        ~tLevelScope() { g_pLevel = m_pPrevious; }
    } scope{ g_pLevel };
    g_pLevel = &level;
    test::cLogCapture log;
    // The value is the portal's index plus one, and its sign opens or closes: 3 opens index 2 and
    // -3 closes it. The order matters, as 0 names no portal and finds it closed by the case
    // before.
    const struct { int16_t value; bool open; } cases[] = { { 3, true }, { -3, false }, { 0, false } };
    for (const auto& c : cases) {
        cObjTrain::PortalValue(m_pTrain->m_State) = c.value;
        m_pTrain->CustomDataChanged();
        EXPECT_EQ(m_pTrain->m_nPortal, c.value);
        EXPECT_EQ((level.m_ZonePortals[2].m_dwState & BSP_PORTAL_OPEN) != 0, c.open) << c.value;
    }
    EXPECT_EQ(log.Get(), "");

    // A value from the server outside the level's table changes nothing and says so once.
    cObjTrain::PortalValue(m_pTrain->m_State) = 200;
    m_pTrain->CustomDataChanged();
    m_pTrain->CustomDataChanged();
    EXPECT_EQ(log.Count("portal 199 ignored"), 1) << log.Get();
}
