/*
 * Checks the game's sound helpers against a sound table that notes the manager calls they cause.
 * The watched manager installs itself as the global one, so the helpers reach it without being
 * told, and hands its calls on to the table, which keeps real prototypes and sources. Tests
 * therefore look at two things: the order of the noted calls and the state of the source left
 * behind. The camera at a fixed place gives the distances and the default position.
 */
#include "game/base/core/SndFuncs.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/sound/SndManager.h"
#include "support/RecordingRender.h"
#include "support/SoundTable.h"

namespace {

// A sound manager that keeps the calls the game's sound functions make, installed as the
// one manager for its scope; a source can be told that its sound has set its playing flag.
class cWatchedSound : public test::cSoundTable
{
public:
    // The previous manager is saved before the body replaces the global, and the destructor puts
    // it back.
    cWatchedSound() : m_pPrevious(g_pSndManager)
    {
        g_pSndManager = this;
        DefineSound("reel");
    }
    ~cWatchedSound() override { g_pSndManager = m_pPrevious; }

    using test::cSoundTable::Stop;
    int LoadSound(const char* name) override
    {
        m_Calls.push_back("LoadSound");
        return test::cSoundTable::LoadSound(name);
    }
    void ReleaseSound(int proto) override
    {
        m_Calls.push_back("ReleaseSound");
        test::cSoundTable::ReleaseSound(proto);
    }
    void DeleteSource(int handle) override
    {
        m_Calls.push_back("DeleteSource");
        test::cSoundTable::DeleteSource(handle);
    }
    bool Play(int handle) override
    {
        m_Calls.push_back("Play");
        return test::cSoundTable::Play(handle);
    }
    // Overriding this form would hide the base's other Stop overloads, which is why they are
    // brought in by name above. The note tells an immediate stop from an ordinary one.
    bool Stop(int handle, int immediate) override
    {
        m_Calls.push_back(immediate ? "Stop at once" : "Stop");
        return test::cSoundTable::Stop(handle, immediate);
    }
    // Answers 1 for property 25 of the flagged source and leaves other queries to the table, so a
    // source can claim to play while the manager has it stopped.
    bool Get_float(int handle, int property, float* out) override
    {
        if (property == 25 && handle == m_nFlagged) {
            *out = 1.0f;
            return true;
        }
        return test::cSoundTable::Get_float(handle, property, out);
    }

    std::vector<std::string> m_Calls;
    int m_nFlagged = -1;

private:
    cSndManagerBase* m_pPrevious;
};

// The camera of the one renderer at (1, 2, 3).
class SndFuncsTest : public ::testing::Test
{
protected:
    // The scope takes the address of the renderer, so m_Render has to be declared before it.
    // m_Sound is built before the body runs, so LoadSound below already reaches it.
    SndFuncsTest() : m_Render(640, 480), m_Scope(&m_Render)
    {
        cRenderCamera camera;
        camera.SetPosition(tVect3(1, 2, 3));
        m_Render.SetCamera(&camera);
        m_nProto = LoadSound("reel");
        // Drops the note of the load above, so that tests see just the calls they cause
        // themselves.
        m_Sound.m_Calls.clear();
    }

    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    cWatchedSound m_Sound;
    int m_nProto = -1;
};

} // namespace

TEST_F(SndFuncsTest, PrototypesByNameAndTheirRelease)
{
    EXPECT_NE(m_nProto, -1);
    EXPECT_EQ(LoadSound(nullptr), -1);
    EXPECT_EQ(LoadSound(""), -1);
    EXPECT_TRUE(m_Sound.m_Calls.empty()) << "an empty name asks the manager nothing";
    EXPECT_EQ(LoadSound("REEL"), m_nProto);
    int proto = m_nProto;
    // The first call releases the prototype and sets the variable to -1; the second finds -1 and
    // does nothing.
    ClearSoundProto(&proto);
    EXPECT_EQ(proto, -1);
    ClearSoundProto(&proto);
    EXPECT_EQ(m_Sound.m_Calls, (std::vector<std::string>{ "LoadSound", "ReleaseSound" })) << "released once";
}

TEST_F(SndFuncsTest, DisposableSoundsPlayAtTheCameraWithin35Units)
{
    // Measured from the camera at (1, 2, 3), the first row is 36 units off along x and the second
    // exactly 35 along z, so the limit itself still plays.
    const struct { const char* what; tVect3 at; bool played; } cases[] = {
        { "36 units away", tVect3(1 + 36, 2, 3), false },
        { "35 units away", tVect3(1, 2, 3 - 35), true },
        { "no position", g_vZero, true },
    };
    for (const auto& c : cases) {
        m_Sound.m_Calls.clear();
        const float param = 0.75f;
        // The row without a position is recognised by its x of 0; the other rows have 37 and 1.
        const bool noPosition = c.at.x == 0.0f;
        const int source = PlayDisposableSound(m_nProto, noPosition ? nullptr : &c.at, &param);
        const test::cSoundTable::tSource* record = m_Sound.GetSource(source);
        if (!c.played) {
            EXPECT_EQ(source, -1) << c.what;
            EXPECT_TRUE(m_Sound.m_Calls.empty()) << c.what << ": nothing plays";
            // Too far away, the source exists but its handle is not returned, so the caller cannot
            // release it and the manager's update has to.
            ASSERT_EQ(m_Sound.GetSourceCount(), 1) << c.what << ": made, not started";
            m_Sound.Update();
            EXPECT_EQ(m_Sound.GetSourceCount(), 0) << c.what << ": gone after the update";
            continue;
        }
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_EQ(m_Sound.m_Calls, std::vector<std::string>{ "Play" }) << c.what;
        EXPECT_TRUE(record->m_bDisposable) << c.what;
        EXPECT_EQ(record->m_fParam1, 0.75f) << c.what;
        // Even the sound asked for at z = -32 sits at the camera: the given position decides
        // whether it plays, not where.
        EXPECT_EQ(record->m_vPosition.x, 1.0f) << c.what << ": at the camera";
        EXPECT_EQ(record->m_vPosition.z, 3.0f) << c.what << ": at the camera";
        // Ends the sound so that it does not go on playing into the next row.
        m_Sound.Stop(source, 1);
    }
    EXPECT_EQ(PlayDisposableSound(-1, nullptr, nullptr), -1);
}

TEST_F(SndFuncsTest, SourcesPlayStopAndAnswerWhetherTheyPlay)
{
    int source = m_Sound.NewSource(m_nProto);
    const tVect3 at(7, 8, 9);
    PlaySoundA(source, &at);
    EXPECT_EQ(m_Sound.GetSource(source)->m_vPosition.y, 8.0f);
    EXPECT_EQ(SoundIsPlaying(source), 1) << "the manager plays it";
    m_Sound.Stop(source, 1);
    EXPECT_EQ(SoundIsPlaying(source), 0);
    // The source was stopped just before, so the answer 1 can come from nothing but the flag.
    m_Sound.m_nFlagged = source;
    EXPECT_EQ(SoundIsPlaying(source), 1) << "its sound says it plays";
    EXPECT_EQ(SoundIsPlaying(-1), 0);
    PlaySoundA(source, nullptr);
    EXPECT_EQ(m_Sound.GetSource(source)->m_vPosition.z, 3.0f) << "at the camera";
    // A handle of -1 is accepted and ignored.
    PlaySoundA(-1, nullptr);

    m_Sound.m_Calls.clear();
    // The source is stopped at once before it is deleted, and the handle becomes -1, which makes
    // the second call do nothing.
    ClearSoundSource(&source);
    EXPECT_EQ(source, -1);
    ClearSoundSource(&source);
    EXPECT_EQ(m_Sound.m_Calls, (std::vector<std::string>{ "Stop at once", "DeleteSource" })) << "released once";
    EXPECT_EQ(m_Sound.GetSourceCount(), 0);
}
