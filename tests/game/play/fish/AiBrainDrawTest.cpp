// The brain's debug view: only with "DrawAi" 1, its names for states and routines,
// its senses and tasks drawn, and the cast darts while it follows a lure.

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "engine/render/front/Render.h"
#include "game/module/GameConsole.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/senses/AiSenseMod.h"
#include "support/RecordingRender.h"
#include "support/fish/FishRig.h"

namespace {

// Stands in for a sense and counts its Draw calls, which shows whether the brain passed the call
// on.
struct tCountingSense : cAiSenseMod
{
    void Draw() override { ++m_nDraws; }
    int m_nDraws = 0;
};

struct tCountingTask : test::cRecordingTask
{
    void Draw() override { ++m_nDraws; }
    int m_nDraws = 0;
};

// Gives the brain one counting sense and one counting task, and records what it renders. The
// render scope and camera are in place before a test calls Draw, and the lines are then read back
// as colours.
class BrainDraw : public ::testing::Test
{
protected:
    BrainDraw() : m_Render(640, 480), m_Scope(&m_Render), m_Rig(m_Fish, { { "swim", 1.0f } })
    {
        cRender::SetLineShader(1);
        cRender::SetTriangleShader(2);
        m_Camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
        m_Render.SetCamera(&m_Camera);
        // The manager is reached through a global pointer, which the destructor clears before m_Ai
        // itself is destroyed.
        g_pAiManager = &m_Ai;
        m_Brain = m_Rig.Brain();
        m_Brain->m_pFish = &m_Fish;
        m_Brain->m_Senses.Add(m_pSense);
        m_pTask->m_pBrain = m_Brain;
        // The task is entered in both lists, the one of all tasks and the one of those now active.
        m_Brain->m_AllTasks.Add(m_pTask);
        m_Brain->m_ActiveTasks.Add(m_pTask);
        // At z = 10 the fish lies between the camera's near and far limits of 0.3 and 500.
        m_Fish.m_vPos = tVect3(0.0f, 0.0f, 10.0f);
    }
    ~BrainDraw() override
    {
        g_byDrawAi = 0;
        g_pAiManager = nullptr;
    }
    // The colours of the lines drawn since the last call.
    std::vector<uint32_t> Colours()
    {
        // Flushing first moves pending lines into the recorded batches, which are what the loop
        // reads.
        m_Render.Flush();
        std::vector<uint32_t> found;
        for (const test::tBatch& batch : m_Render.m_Batches)
            if (batch.m_nPrimType == RENDER_PRIM_LINELIST) {
                const auto vertices = test::cRecordingRender::ColourVertices(batch);
                // Two indices make one line, and the colour of its first vertex stands for the
                // whole line. An index outside the vertices throws in at() and fails the test.
                for (size_t i = 0; i + 1 < batch.m_Indices.size(); i += 2)
                    found.push_back(vertices.at(batch.m_Indices[i]).m_dwColour);
            }
        // Empties the recording, so the next call sees only what is drawn after this one.
        m_Render.Reset();
        return found;
    }

    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    cRenderCamera m_Camera;
    cAiManager m_Ai;
    cObjBaseFish m_Fish;
    test::tRiggedFish m_Rig;
    cAiBrainMod* m_Brain = nullptr;
    tCountingSense* m_pSense = new tCountingSense;   // the brain owns both
    tCountingTask* m_pTask = new tCountingTask;
};

TEST_F(BrainDraw, OnlyDrawAiOneDrawsTheSensesAndTasks)
{
    m_Brain->m_nLureId = 3;
    // 3 shares its lowest bit with 1 and must still draw nothing, so the value is compared as a
    // whole and not tested as a bit.
    for (uint8_t value : { 0, 2, 3, 1 }) {
        g_byDrawAi = value;
        // Both counts start again for each value, so the expected 1 means exactly one call in this
        // round.
        m_pSense->m_nDraws = m_pTask->m_nDraws = 0;
        m_Brain->Draw();
        const std::vector<uint32_t> colours = Colours();
        EXPECT_EQ(m_pSense->m_nDraws, value == 1 ? 1 : 0) << int(value);
        EXPECT_EQ(m_pTask->m_nDraws, value == 1 ? 1 : 0) << int(value);
        EXPECT_EQ(colours.empty(), value != 1) << int(value);
    }
}

TEST_F(BrainDraw, TheCastDartsFollowALure)
{
    g_byDrawAi = 1;
    m_Brain->Draw();
    EXPECT_TRUE(Colours().empty()) << "no lure: no darts";
    m_Brain->m_nLureId = 3;
    m_Brain->Draw();
    const std::vector<uint32_t> colours = Colours();
    // Each of the three colours must appear at least once; more lines or other colours do not fail
    // the test.
    for (uint32_t colour : { 0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u })
        EXPECT_NE(std::find(colours.begin(), colours.end(), colour), colours.end()) << std::hex << colour;
}

TEST(BrainNames, StatesAndRoutinesByName)
{
    const struct
    {
        int m_nState;
        const char* m_pszName;
    } states[] = { { AISTATE_DAILYROUTINE, "DAILYROUTINE" }, { AISTATE_ATTACK, "ATTACK" }, { AISTATE_FIGHT, "FIGHT" },
                   { AISTATE_ESCAPE, "ESCAPE" },             { AISTATE_SETHOOK, "NONE" },   { AISTATE_CATCH, "NONE" },
                   { AISTATE_INVALID, "NONE" } };
    // Four states have names of their own. Set hook, catch and the invalid state share "NONE", so
    // that text does not tell them apart.
    for (const auto& s : states)
        EXPECT_STREQ(cAiBrainMod::StateName(s.m_nState), s.m_pszName) << s.m_nState;
    EXPECT_STREQ(cAiBrainMod::RoutineName(FISH_ROUTINE_EATING), "EAT");
    EXPECT_STREQ(cAiBrainMod::RoutineName(FISH_ROUTINE_RESTING), "REST");
    EXPECT_STREQ(cAiBrainMod::RoutineName(FISH_ROUTINE_WANDERING), "WANDER");
    // A number that is no known routine still gives a printable text and not a null pointer.
    EXPECT_STREQ(cAiBrainMod::RoutineName(7), "NONE");
}

} // namespace
