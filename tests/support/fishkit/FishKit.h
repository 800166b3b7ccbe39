#pragma once
// A lake for the fish and tackle tests: the water surface at 0, a flat bottom at -5
// over x and z from -100 to 300, the game data's "lbass" and "sunfish", client 0's
// angler at the origin, and fish whose body is a stand-in for their body-state
// machine (cFakeFishBody).
//
// The fake body, for each command word the brain sends:
// - walk, attack, run or charge: the fish swims forward at 1 unit a second until
//   another command replaces it (not in a tick its part skips its move: like the
//   part's own update, the step clears that flag);
// - bite or bite-and-turn: the brain is asked to bite the lure, then whether to set the hook;
// - set-hook: "turn" plays and ends after 0.5 s;
// - jump or far jump: the jump begins, and ends after 0.8 s;
// - lay-out: "layout" plays through at once;
// - catch or dive jump: the task ends after 1 s.
//
// The kit's level stands in for the map's while the kit lives: open water over the
// bottom, or with SetWall a wall across the lake that stops rays and sight lines.

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/BodyCommand.h"
#include "engine/core/io/MemFile.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/data/GameData.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/managers/AiManager.h"
#include "support/TerrainFixture.h"
#include "support/angler/AnglerKit.h"
#include "support/fish/FishRig.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace test {

class cFakeFishBody : public cPartsInstance
{
public:
    static constexpr uint32_t SWIMMING = FISH_BODYCMD_WALK | FISH_BODYCMD_ATTACK | FISH_BODYCMD_RUN | FISH_BODYCMD_CHARGE;
    static constexpr float TURN_TIME = 0.5f;
    static constexpr float JUMP_TIME = 0.8f;
    static constexpr float TASK_TIME = 1.0f;
    static constexpr float SPEED = 1.0f;

    using cPartsInstance::cPartsInstance;

    uint32_t SetCommand(tBodyCommand* command) override
    {
        const uint32_t word = command->m_dwCommand;
        m_Words.push_back(word);
        if (word == FISH_BODYCMD_RESET)
            return 0;
        m_dwInForce = word;
        cAiBrainMod* brain = Brain();
        if (!brain)
            return 0;
        if (word & (FISH_BODYCMD_BITE | FISH_BODYCMD_BITEROTATE)) {
            brain->BiteLure();
            brain->ShouldSetHook();
        }
        if (word & FISH_BODYCMD_SETHOOK) {
            Part()->SetAnim("turn");
            m_fTurnLeft = TURN_TIME;
        }
        if (word & (FISH_BODYCMD_JUMP | FISH_BODYCMD_JUMPFAR)) {
            brain->BeginJump(true);
            m_fJumpLeft = JUMP_TIME;
        }
        if (word & FISH_BODYCMD_LAYOUT) {
            Part()->SetAnim("layout");
            if (const cModelAnimBone* anim = Part()->GetAnim(Part()->m_nCurAnim))
                Part()->SetAnimElapsedTime(anim->m_fLength);
            brain->EndAnim();
        }
        if (word & (FISH_BODYCMD_CATCH | FISH_BODYCMD_DJUMP))
            m_fTaskLeft = TASK_TIME;
        return 0;
    }

    // The body's share of a tick: the model turned as the fish, the swim, the timers.
    void Step(float dt)
    {
        if (!m_pFish)
            return;
        SetRotAngles(&m_pFish->m_vAngles);
        if ((m_dwInForce & SWIMMING) && !(Part()->m_byFishFlags & cFishPart::FLAG_SKIP_MOVE)) {
            float rot[9];
            GetRot(rot);
            tVect3 forward(rot[6], rot[7], rot[8]);
            VecNormalize(&forward);
            VecScale(&forward, SPEED * dt);
            VecAdd(&m_pFish->m_vPos, &m_pFish->m_vPos, &forward);
        }
        Part()->m_byFishFlags &= uint8_t(~cFishPart::FLAG_SKIP_MOVE);
        cAiBrainMod* brain = Brain();
        if (Ran(m_fTurnLeft, dt) && brain)
            brain->EndAnim();
        if (Ran(m_fJumpLeft, dt) && brain)
            brain->BeginJump(false);
        if (Ran(m_fTaskLeft, dt) && brain)
            brain->EndCurrentTask();
    }

    cFishPart* Part() { return static_cast<cFishPart*>(GetPart(0)); }
    cAiBrainMod* Brain() const { return m_pFish ? m_pFish->GetBrain() : nullptr; }

    cObjBaseFish* m_pFish = nullptr;  // not owned
    uint32_t m_dwInForce = 0;
    std::vector<uint32_t> m_Words;    // every word sent, resets too

private:
    // Counts a timer down; true in the tick it runs out. Below 0 it is off.
    static bool Ran(float& left, float dt)
    {
        if (left < 0.0f)
            return false;
        left -= dt;
        if (left > 1e-4f) // the ticks' sums round
            return false;
        left = -1.0f;
        return true;
    }

    float m_fTurnLeft = -1.0f;
    float m_fJumpLeft = -1.0f;
    float m_fTaskLeft = -1.0f;
};

// One fish of the kit: the entity, its fake body and its initialised brain.
struct tKitFish
{
    tKitFish(int species, const tVect3& position)
        : m_Model({ { "swim", 1.0f }, { "turn", 0.0f, 0 }, { "layout", 0.0f, 0 } })
    {
        m_Fish.m_nSpecies = species;
        m_Fish.m_vPos = position;
        m_Model.Model()->SetSavedOwner(&m_Fish);
        m_Model.Model()->m_pFish = &m_Fish;
        m_Fish.m_pModel = m_Model.Model();
        m_Fish.AdoptBrain(new cAiBrainMod);
        m_Fish.GetBrain()->Init();
    }
    ~tKitFish()
    {
        m_Fish.AdoptBrain(nullptr);
        m_Fish.m_pModel = nullptr;
    }
    tKitFish(const tKitFish&) = delete;
    tKitFish& operator=(const tKitFish&) = delete;

    cAiBrainMod* Brain() const { return m_Fish.GetBrain(); }
    cFakeFishBody* Body() const { return m_Model.Model(); }

    cObjBaseFish m_Fish;
    cFishModelOf<cFakeFishBody> m_Model;
};

class cFishKit
{
public:
    static constexpr float BOTTOM = -5.0f;
    static constexpr float LAKE_MIN = -100.0f;
    static constexpr float LAKE_MAX = 300.0f;
    // The species' indices in the game data.
    static constexpr int LBASS = 0;
    static constexpr int SUNFISH = 1;

    cFishKit()
    {
        g_fWaterLevel = 0.0f;
        if (!g_pAiManager)
            g_pAiManager = m_pOwnAiManager = new cAiManager;
        m_Anglers.SpawnPlayer();
        if (cObjPlayer* angler = cAnglerKit::Angler())
            angler->m_vPos = g_vZero;
        m_pMapLevel = g_pLevel;
        Build(false, 0.0f);
    }
    ~cFishKit()
    {
        m_Fish.clear();
        if (m_pOwnAiManager) {
            delete m_pOwnAiManager;
            g_pAiManager = nullptr;
        }
        g_pLevel = m_pMapLevel;
        g_fWaterLevel = 0.0f;
    }
    cFishKit(const cFishKit&) = delete;
    cFishKit& operator=(const cFishKit&) = delete;

    tKitFish& AddFish(int species, const tVect3& position)
    {
        m_Fish.push_back(std::make_unique<tKitFish>(species, position));
        return *m_Fish.back();
    }
    // One tick: each fish's body, then its brain.
    void Tick(float dt)
    {
        for (const auto& fish : m_Fish) {
            fish->Body()->Step(dt);
            fish->Brain()->Update(dt);
        }
    }
    static cObjPlayer* Angler() { return cAnglerKit::Angler(); }
    // The species likes the item fully, and lures of 10 to 20 cm at scale 1.
    static void LikeLure(int species, uint8_t item)
    {
        tFishStruct* row = g_GameData.m_pFishes->GetAt(species);
        row->m_aLures[0] = { 100, item };
        row->m_cLureCount = 1;
        row->m_abyLureSizes[0] = 10;
        row->m_abyLureSizes[1] = 20;
        row->m_abyLureSizes[2] = 40;
    }

    // A wall across the lake at that x, facing -x; beyond it the level is solid.
    void SetWall(float x) { Build(true, x); }
    void RemoveWall() { Build(false, 0.0f); }
    cBspTree* Level() const { return m_pLevel.get(); }

    cAnglerKit m_Anglers;
    // The game data's rows of the two species.
    cFishSpecies m_Species{ { { "lbass", { 18.0f, 0.5f, -0.15f, 0.02f } },
                              { "sunfish", { 7.0f, 0.05f, -0.02f, 0.01f } } } };
    std::vector<std::unique_ptr<tKitFish>> m_Fish;

private:
    void Build(bool wall, float x)
    {
        cBspTree built;
        tools::cLevelBuilder b(built);
        const tAABB lake(LAKE_MIN - 50.0f, BOTTOM - 50.0f, LAKE_MIN - 50.0f, LAKE_MAX + 50.0f, 100.0f, LAKE_MAX + 50.0f);
        if (wall) {
            const int plane = b.Plane(tVect3(1.0f, 0.0f, 0.0f), x);
            b.Node(plane, 0, -1, lake);
            tAABB open = lake;
            open.max.x = x;
            b.Leaf(open, 0);
            const tVect3 corners[4] = { tVect3(x, lake.min.y, lake.min.z), tVect3(x, lake.max.y, lake.min.z),
                                        tVect3(x, lake.max.y, lake.max.z), tVect3(x, lake.min.y, lake.max.z) };
            b.Quad(b.Shader("LakeWall"), plane, corners);
        } else {
            // One node over the lake, so that points inside it are found in its leaf.
            const int plane = b.Plane(tVect3(1.0f, 0.0f, 0.0f), lake.max.x);
            b.Node(plane, 0, -1, lake);
            b.Leaf(lake, 0);
        }
        b.PlainVis({ 0x01 });
        std::string why;
        auto level = std::make_unique<cBspTree>();
        const std::string bytes = b.Finish(why) ? tools::SaveLevel(built, why) : std::string();
        if (!tools::ReadLevel(*level, bytes)) {
            ADD_FAILURE() << "the kit's level: " << why;
            return;
        }
        // 4 x 4 blocks of 16 cells, 6.25 units a cell: 400 units a side.
        tools::tTerrainPlan plan = tools::TerrainOf(4, 4, 4, [](int, int) { return uint16_t(0); });
        plan.origin[0] = plan.origin[2] = LAKE_MIN;
        plan.origin[1] = BOTTOM;
        plan.cell[0] = plan.cell[2] = (LAKE_MAX - LAKE_MIN) / 64.0f;
        level->m_pTerrain = FinishedTerrain(plan).release();
        g_pLevel = level.get();
        m_pLevel = std::move(level);
    }

    std::unique_ptr<cBspTree> m_pLevel;
    cBspTree* m_pMapLevel = nullptr;
    cAiManager* m_pOwnAiManager = nullptr;
};

} // namespace test
