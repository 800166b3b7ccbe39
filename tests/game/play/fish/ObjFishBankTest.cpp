// The fish school: its keys and guards, the scatter, the steering step (separation,
// speed limit, arrival), the fades, the drawing with one shared model and the missing
// model.

#include "game/play/fish/school/ObjFishBank.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/system/Random.h"
#include "engine/model/Model.h"
#include "game/base/core/ModChannels.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

// A model that notes where each draw was placed.
class cPlacedModel : public cModel
{
public:
    // The position is noted at the moment of the draw because the school moves this one model from
    // fish to fish; afterwards only the last place could be read.
    void Draw() override
    {
        tVect3 at;
        GetPos(&at);
        m_Draws.push_back(at);
    }
    // Adds up the time passed in, so a sum of zero proves that the animation was never advanced.
    void Update(float elapsed) override { m_fUpdated += elapsed; }

    std::vector<tVect3> m_Draws;
    float m_fUpdated = 0.0f;
};

// A school of count fish around the origin with the fake model, not spawned.
class School : public ::testing::Test
{
protected:
    // The count and the model have to be set before SetBankSize, which builds the array and
    // scatters the fish. A test that wants its own spread or position sets them before calling
    // this. The fixed seed makes the scatter the same in each run.
    void Make(int count)
    {
        m_School.m_nCount = count;
        m_School.m_pModel = &m_Model;
        SetRandomSeed(7);
        m_School.SetBankSize();
    }
    // The model is a member of the fixture and not the school's to keep, so the pointer is taken
    // back before the school's destructor runs.
    ~School() override { m_School.m_pModel = nullptr; }

    cPlacedModel m_Model;
    cObjFishBank m_School;
};

TEST_F(School, DefaultsAndKeys)
{
    EXPECT_EQ(m_School.m_nCount, 20) << "not the key's declared 10";
    EXPECT_EQ(m_School.m_nPhase, cObjFishBank::PHASE_IDLE);
    // HandleKey answers 1 for a key it took and 0 for an unknown one. The upper-case name shows
    // that keys match in any case.
    EXPECT_EQ(m_School.HandleKey("SPREAD", "1 2 3"), 1);
    EXPECT_FLOAT_EQ(m_School.m_vSpread.z, 3.0f);
    EXPECT_EQ(m_School.HandleKey("top_speed", "4.5"), 1);
    EXPECT_FLOAT_EQ(m_School.m_fTopSpeed, 4.5f);
    EXPECT_EQ(m_School.HandleKey("model_anim", "swim"), 1);
    EXPECT_STREQ(m_School.m_szModelAnim, "swim");
    EXPECT_EQ(m_School.HandleKey("target_name", "s1"), 1) << "the base entity's key";
    EXPECT_EQ(m_School.HandleKey("radius", "3"), 0);
    // The count is kept to an array the separation pass can afford.
    const struct
    {
        const char* m_pszValue;
        int m_nCount;
    } counts[] = { { "12", 12 }, { "0", 0 }, { "-5", 0 }, { "100000", cObjFishBank::MAX_COUNT } };
    // A value out of range is still accepted, hence the 1, but is brought to the nearest limit: -5
    // becomes 0 and 100000 becomes MAX_COUNT.
    for (const auto& c : counts) {
        EXPECT_EQ(m_School.HandleKey("count", c.m_pszValue), 1);
        EXPECT_EQ(m_School.m_nCount, c.m_nCount) << c.m_pszValue;
    }
}

TEST_F(School, ResetBankScattersAroundThePointAndHoldsForNoTime)
{
    // The spread is the full width of the box, so a fish lies at most half of it from the point:
    // 2, 1 and 4 allow 1, 0.5 and 2.
    m_School.m_vSpread = tVect3(2.0f, 1.0f, 4.0f);
    m_School.m_vPos = tVect3(10.0f, -3.0f, 5.0f);
    Make(20);
    ASSERT_EQ(m_School.GetFishCount(), 20);
    for (int i = 0; i < 20; ++i) {
        const tFishBankFish& fish = m_School.m_pFishes[i];
        EXPECT_LE(std::fabs(fish.m_vPos.x - 10.0f), 1.0f);
        EXPECT_LE(std::fabs(fish.m_vPos.y + 3.0f), 0.5f);
        EXPECT_LE(std::fabs(fish.m_vPos.z - 5.0f), 2.0f);
        EXPECT_GE(fish.m_vScale.x, 0.7f);
        EXPECT_LE(fish.m_vScale.x, 1.3f);
        // The scale is one draw shared by the axes, so a fish is made larger or smaller without
        // being distorted.
        EXPECT_EQ(fish.m_vScale.x, fish.m_vScale.z);
    }
    // The entity stands at the centre of the fish's box.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(m_School.m_vPos[axis], 0.5f * (m_School.m_AABB.min[axis] + m_School.m_AABB.max[axis]));
    EXPECT_EQ(m_School.m_nPhase, cObjFishBank::PHASE_HOLD);
    // With a stay time of zero, the first update of an active school ends the hold, however short
    // the step is.
    EXPECT_EQ(m_School.m_fStayTime, 0.0f);
    m_School.m_bActive = 1;
    m_School.Update(0.01f);
    EXPECT_EQ(m_School.m_nPhase, cObjFishBank::PHASE_HOLD_OVER);
}

TEST_F(School, DrawsOfTheScatterAreTakenZFirst)
{
    m_School.m_vSpread = tVect3(2.0f, 4.0f, 8.0f);
    m_School.m_vPos = tVect3(0.0f, 0.0f, 0.0f);
    // Make already scatters once and uses up draws, so the seed is set again below, before the
    // expected values are worked out.
    Make(1);
    SetRandomSeed(3);
    // A draw from 0 to 32767 is mapped to -0.5 to 0.5 and multiplied by the spread, so z runs from
    // -4 to 4. The three draws are separate statements because C++ does not fix the order in which
    // the arguments of one call are evaluated.
    const float z = (float(RandomInt()) / 32767.0f - 0.5f) * 8.0f;
    const float y = (float(RandomInt()) / 32767.0f - 0.5f) * 4.0f;
    const float x = (float(RandomInt()) / 32767.0f - 0.5f) * 2.0f;
    // The same seed again, so that ResetBank sees the very draws used for the expected values.
    SetRandomSeed(3);
    m_School.ResetBank(0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_School.m_pFishes[0].m_vPos.x, x);
    EXPECT_FLOAT_EQ(m_School.m_pFishes[0].m_vPos.y, y);
    EXPECT_FLOAT_EQ(m_School.m_pFishes[0].m_vPos.z, z);
}

TEST_F(School, CloseFishPushApartOnlyInsideHalfAUnit)
{
    const struct
    {
        float m_fApart;
        float m_fPush;
    } cases[] = { { 0.4f, 1.0f }, { 0.5f, 0.0f }, { 0.0f, 0.0f }, { 0.0005f, 0.0f } };
    // At 0.4 apart the pair gets a push of length 1 along the line between them. At exactly 0.5
    // the rule no longer applies, and at 0 or 0.0005 the fish are too close to give a usable
    // direction, so there is no push rather than a division by almost nothing.
    for (const auto& c : cases) {
        Make(2);
        // Make leaves the school in its hold phase; idle keeps phase changes out of this check.
        m_School.m_nPhase = cObjFishBank::PHASE_IDLE;
        m_School.m_bActive = 1;
        for (int i = 0; i < 2; ++i) {
            tFishBankFish& fish = m_School.m_pFishes[i];
            fish.m_vPos = tVect3(i ? c.m_fApart : 0.0f, 0.0f, 0.0f);
            // With the target on the spot and no velocity, the spring has nothing to pull, which
            // leaves separation as the only influence.
            fish.m_vTarget = fish.m_vPos;
            fish.m_vVel = g_vZero;
        }
        m_School.Update(0.1f);
        // Fish 0 lies on the lower side of x and is pushed towards minus. In the rows without a
        // push this compares with -0.0, which equals 0.
        EXPECT_FLOAT_EQ(m_School.m_pFishes[0].m_vSeparation.x, -c.m_fPush) << c.m_fApart;
        EXPECT_FLOAT_EQ(m_School.m_pFishes[1].m_vSeparation.x, c.m_fPush) << c.m_fApart;
    }
}

TEST_F(School, NoFishOutrunsTheTopSpeedTimesThePathFactor)
{
    Make(20);
    m_School.m_nPhase = cObjFishBank::PHASE_IDLE;
    m_School.m_bActive = 1;
    // Together with the path factor of 1.5 set in the loop, the limit is 3 * 1.5 = 4.5. The factor
    // is set again in each step, so the limit holds whatever the update does to it.
    m_School.m_fTopSpeed = 3.0f;
    for (int step = 0; step < 200; ++step) {
        // Goals far off keep the spring pulling hard.
        m_School.m_fSpeedFactor = 1.5f;
        for (int i = 0; i < 20; ++i)
            m_School.m_pFishes[i].m_vTarget = tVect3(500.0f, 0.0f, 500.0f);
        m_School.m_vGoal = tVect3(500.0f, 0.0f, 500.0f);
        m_School.Update(0.05f);
        for (int i = 0; i < 20; ++i)
            EXPECT_LE(VecLength(&m_School.m_pFishes[i].m_vVel), 4.5f + 1e-4f);
    }
    // The upper bound alone would also pass for a school that hardly moves, so this shows that the
    // limit was really reached.
    EXPECT_NEAR(VecLength(&m_School.m_pFishes[0].m_vVel), 4.5f, 1e-3f) << "at the limit by now";
    EXPECT_EQ(m_School.m_nPhase, cObjFishBank::PHASE_IDLE) << "an idle school never changes phase";
}

TEST_F(School, ArrivalEndsTheTravelAndPicksANewGoal)
{
    // One fish has no neighbours, so separation cannot disturb the distances below.
    Make(1);
    m_School.m_bActive = 1;
    tFishBankFish& fish = m_School.m_pFishes[0];
    // Closing in: within 0.71 only.
    m_School.m_nPhase = cObjFishBank::PHASE_TRAVEL;
    fish.m_vPos = fish.m_vTarget = tVect3(1.0f, 0.0f, 0.0f);
    fish.m_vVel = g_vZero;
    m_School.m_vGoal = g_vZero;
    // The huge start value makes the first measured distance count as closing in. At a squared
    // distance of 1.0, above 0.71, the school then travels on and stores 1.0 as the value to beat.
    m_School.m_fLastGoalDistSq = 9999999.0f;
    // A step of one millisecond hardly moves the fish, so the distances stay close to those set by
    // hand.
    m_School.Update(0.001f);
    EXPECT_EQ(m_School.m_nPhase, cObjFishBank::PHASE_TRAVEL);
    EXPECT_NEAR(m_School.m_fLastGoalDistSq, 1.0f, 1e-3f);
    // No longer closing in: d2 = 1.69, below sqrt(12).
    fish.m_vPos = fish.m_vTarget = tVect3(1.3f, 0.0f, 0.0f);
    fish.m_vVel = g_vZero;
    m_School.m_vFocusPoint = tVect3(50.0f, 0.0f, 0.0f);
    // 1.69 is more than the stored 1.0, so the school is no longer getting nearer. That brings in
    // the wider limit of about 3.46, and the travel ends.
    m_School.Update(0.001f);
    EXPECT_EQ(m_School.m_nPhase, cObjFishBank::PHASE_HOLD);
    EXPECT_NEAR(m_School.m_vGoal.x, 50.0f, 2.5f) << "the next goal lies around the focus point";
    // The stored distance returns to its huge start value, so that the next trip again begins as
    // closing in.
    EXPECT_EQ(m_School.m_fLastGoalDistSq, 9999999.0f);
}

TEST_F(School, FadesFollowTheActiveFlag)
{
    const struct
    {
        int32_t m_nState;
        float m_fAlpha;
        int32_t m_bActive;
        int32_t m_bVisible;
        int32_t m_nStateAfter;
        float m_fAlphaAfter;
    } cases[] = {
        { cObjFishBank::VIS_HIDDEN, 0.0f, 0, 1, cObjFishBank::VIS_HIDDEN, 0.0f },
        { cObjFishBank::VIS_SHOWN, 1.0f, 0, 1, cObjFishBank::VIS_FADE_OUT, 1.0f },
        { cObjFishBank::VIS_HIDDEN, 1.0f, 1, 1, cObjFishBank::VIS_FADE_IN, 0.0f },
        { cObjFishBank::VIS_FADE_OUT, 0.4f, 1, 1, cObjFishBank::VIS_FADE_IN, 0.4f },
        { cObjFishBank::VIS_SHOWN, 0.0f, 1, 0, cObjFishBank::VIS_FADE_OUT, 1.0f },
    };
    // The school fades in only when it is both active and asked to be visible, otherwise out. A
    // fade from rest starts at its proper end, whatever alpha was left behind: hidden with alpha 1
    // begins at 0, shown with alpha 0 begins at 1. A fade turned round halfway keeps its 0.4, so
    // the picture does not jump.
    for (const auto& c : cases) {
        m_School.m_nVisState = c.m_nState;
        m_School.m_fAlpha = c.m_fAlpha;
        m_School.m_bActive = c.m_bActive;
        m_School.SetVisible(c.m_bVisible, 0);
        EXPECT_EQ(m_School.m_nVisState, c.m_nStateAfter) << c.m_nState << " " << c.m_bActive;
        EXPECT_EQ(m_School.m_fAlpha, c.m_fAlphaAfter) << c.m_nState << " " << c.m_bActive;
    }
    // The second argument of 1 skips the fade and goes straight to the end state.
    m_School.SetVisible(1, 1);
    EXPECT_EQ(m_School.m_nVisState, cObjFishBank::VIS_SHOWN);
    EXPECT_EQ(m_School.m_fAlpha, 1.0f);
    // A fade lasts a second, active or not.
    Make(3);
    m_School.m_bActive = 0;
    m_School.m_nVisState = cObjFishBank::VIS_FADE_IN;
    m_School.m_fAlpha = 0.0f;
    m_School.Update(0.6f);
    EXPECT_EQ(m_School.m_nVisState, cObjFishBank::VIS_FADE_IN);
    // After 0.6 seconds the fade is still running; the second step brings it to 1.2, past the full
    // second, and it ends.
    m_School.Update(0.6f);
    EXPECT_EQ(m_School.m_nVisState, cObjFishBank::VIS_SHOWN);
    EXPECT_EQ(m_Model.m_fUpdated, 0.0f) << "an inactive school's animation stands";
}

TEST_F(School, OneModelIsDrawnAtEveryFish)
{
    Make(5);
    m_School.Draw();
    EXPECT_TRUE(m_Model.m_Draws.empty()) << "hidden";
    m_School.SetVisible(1, 1);
    m_School.Draw();
    ASSERT_EQ(m_Model.m_Draws.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(m_Model.m_Draws[size_t(i)].x, m_School.m_pFishes[i].m_vPos.x);
    // The school is still marked as shown, so it is the phase alone that stops the drawing; the
    // count stays at the 5 draws from before.
    m_School.m_nPhase = cObjFishBank::PHASE_DISABLED;
    m_School.Draw();
    EXPECT_EQ(m_Model.m_Draws.size(), 5u) << "disabled";
}

TEST_F(School, AnEmptySchoolStandsStill)
{
    m_School.m_vPos = tVect3(1.0f, 2.0f, 3.0f);
    Make(0);
    EXPECT_EQ(m_School.GetFishCount(), 0);
    m_School.m_bActive = 1;
    m_School.m_nPhase = cObjFishBank::PHASE_TRAVEL;
    m_School.Update(0.1f);
    // The position is otherwise taken from the box around the fish. With no fish there is no box,
    // and the entity must stay where it was placed.
    EXPECT_FLOAT_EQ(m_School.m_vPos.y, 2.0f);
    EXPECT_EQ(m_School.m_nPhase, cObjFishBank::PHASE_TRAVEL);
    // A count raised after the spawn is not walked past the array.
    m_School.m_nCount = 50;
    // The loops have to go by the size of the array that was built, which is 0, and not by the
    // key's value of 50.
    m_School.Update(0.1f);
    m_School.SetVisible(1, 1);
    m_School.Draw();
    EXPECT_TRUE(m_Model.m_Draws.empty());
}

TEST(SchoolSpawn, AMissingModelDisablesTheSchool)
{
    cDebugSystem::AddChannel(CH_MOD_OBJECTS, "MOD_OBJECTS");
    test::cLogCapture log;
    cObjFishBank school;
    school.m_pszModelName = sstrdup("x.skin");
    school.Spawn();
    EXPECT_TRUE(log.Has("Unable to find the model x.skin on model type obj_fish_bank\n")) << log.Text();
    EXPECT_EQ(school.m_nPhase, cObjFishBank::PHASE_DISABLED);
    EXPECT_EQ(school.GetFishCount(), 0);
    school.m_bActive = 1;
    // A fade is started by hand, since half a second of it would lift alpha to 0.5 if a disabled
    // school were still updated.
    school.m_nVisState = cObjFishBank::VIS_FADE_IN;
    school.Update(0.5f);
    EXPECT_EQ(school.m_fAlpha, 0.0f) << "never updated";
}

TEST(SchoolSpawn, TheEditorBlockListsTheFourKeys)
{
    test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    const std::string path = log.Dir() / "school.lua";
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The block is written once per run, guarded by this static flag, so it is cleared in case an
    // earlier export has set it.
    cObjFishBank::s_bKeysExported = false;
    cObjFishBank school;
    school.ExportKeys(file);
    // Closing writes out the buffered text; read any earlier, the file could be incomplete.
    fclose(file);
    const std::string text = test::ReadFile(path);
    const std::string block =
        "\n-- keys for 'cObjFishBank'\n"
        "id = create_class(\"obj_fish_bank\", {2.00, 2.00, 2.00, -2.00, -2.00, -2.00}, {0, 255, 255}, "
        "\"fishbank\", \"obj_base_entity\",\n"
        "\t2, \"target,count,spread,top_speed,model_name,model_anim\")\n";
    const size_t at = text.find(block);
    ASSERT_NE(at, std::string::npos) << text;
    const char* const keys[] = { "\"count\"", "\"spread\"", "\"top_speed\"", "\"model_anim\"" };
    // The search begins behind the header and moves on from each hit, so the keys must follow in
    // this order. If one is missing, the position becomes npos and the later keys fail too.
    size_t from = at + block.size();
    for (const char* key : keys) {
        const size_t found = text.find(key, from);
        EXPECT_NE(found, std::string::npos) << key;
        from = found;
    }
    EXPECT_NE(text.find("number of fishes"), std::string::npos);
    EXPECT_TRUE(log.Has("exporting 'cObjFishBank' (extends 'cObjBaseEntity')\n"));
}

} // namespace
