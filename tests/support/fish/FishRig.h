#pragma once
// A fish for the tests: species in the game data, and a fish entity that carries a
// small model whose part 0 is a fish part with the animations named, each moving
// along its own forward axis.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/play/fish/FishExtraInfo.h"
#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "support/PartFixtures.h"

namespace test {

struct tFishAnim
{
    const char* m_pszName;
    float m_fSpeed;  // along z, at speed factor 1
    uint8_t m_bLoop = 1;
};

// Species by name, with the four dimension values; the game data holds them for the scope.
class cFishSpecies
{
public:
    struct tSpecies
    {
        const char* m_pszName;
        float m_afDims[4];
    };
    explicit cFishSpecies(const std::vector<tSpecies>& species)
        : m_pPrevious(g_GameData.m_pFishes), m_pPrevManager(g_pGameDataManager)
    {
        g_GameData.m_pFishes = new cList<tFishStruct>(8, 8);
        for (const tSpecies& s : species) {
            tFishStruct fish = {};
            snprintf(fish.m_szName, sizeof fish.m_szName, "%s", s.m_pszName);
            for (int i = 0; i < 4; ++i)
                fish.m_afDims[i] = s.m_afDims[i];
            g_GameData.m_pFishes->Add(fish);
        }
        if (!g_pGameDataManager)
            g_pGameDataManager = m_pOwnManager = new cGameDataManager;
    }
    ~cFishSpecies()
    {
        delete g_GameData.m_pFishes;
        g_GameData.m_pFishes = m_pPrevious;
        if (m_pOwnManager) {
            delete m_pOwnManager;
            g_pGameDataManager = m_pPrevManager;
        }
    }
    cFishSpecies(const cFishSpecies&) = delete;
    cFishSpecies& operator=(const cFishSpecies&) = delete;

private:
    cList<tFishStruct>* m_pPrevious;
    cGameDataManager* m_pPrevManager;
    cGameDataManager* m_pOwnManager = nullptr;
};

// The size-class table with a row of the test's own after the fixed ones, for the scope.
class cExtraInfoRow
{
public:
    explicit cExtraInfoRow(const tFishExtraInfo& row) : m_Rows(FishExtraInfoTable().begin(), FishExtraInfoTable().end())
    {
        m_Rows.push_back(row);
        SetFishExtraInfoTable(m_Rows);
    }
    ~cExtraInfoRow() { SetFishExtraInfoTable({}); }
    cExtraInfoRow(const cExtraInfoRow&) = delete;
    cExtraInfoRow& operator=(const cExtraInfoRow&) = delete;

private:
    std::vector<tFishExtraInfo> m_Rows;
};

// A fish model: bones "fish", "spine", "hooked" and "fcapture", part 0 a fish part
// whose machine is the class named, or none. The model is an Instance made from its
// definition.
template <class Instance>
class cFishModelOf
{
public:
    explicit cFishModelOf(const std::vector<tFishAnim>& anims, const char* bsm = nullptr)
        : m_Rig({ "fish", "spine", "hooked", "fcapture" }, { -1, 0, 0, 0 })
    {
        cModelPart* part = m_Rig.def.CreateModelPart("FishPart");
        part->SetName("fish");
        part->SetBase("fish");
        if (bsm)
            part->SetParam("bsm", bsm);
        m_Rig.Gather();
        for (const tFishAnim& a : anims) {
            cModelAnimBone* anim = NewStillAnim(a.m_pszName, 1.0f, part->m_wBoneCount, a.m_bLoop);
            anim->m_vVelocity = tVect3(0.0f, 0.0f, a.m_fSpeed);
            part->AddAnim(anim);
        }
        m_pModel = std::make_unique<Instance>(&m_Rig.def);
    }
    Instance* Model() const { return m_pModel.get(); }
    cFishPart* Part() const { return static_cast<cFishPart*>(m_pModel->GetPart(0)); }

private:
    tPartRig m_Rig;
    std::unique_ptr<Instance> m_pModel;
};
using cFishModel = cFishModelOf<cPartsInstance>;

// A task that counts what the brain asks of it; given to a brain, it is active and the brain owns it.
class cRecordingTask : public cAiTaskMod
{
public:
    explicit cRecordingTask(int type = TASK_GOTO) : m_nType(type) {}
    static cRecordingTask* Give(cAiBrainMod* brain, int type = TASK_GOTO)
    {
        auto* task = new cRecordingTask(type);
        task->m_pBrain = brain;
        brain->m_AllTasks.Add(task);
        brain->m_ActiveTasks.Add(task);
        return task;
    }
    int32_t GetType() const override { return m_nType; }
    void Update(float) override { ++m_nUpdates; }
    void End() override
    {
        ++m_nEnds;
        EndAndReport();
    }
    void EndAnim(const char* name) override { m_EndedAnims.emplace_back(name); }

    int m_nType;
    int m_nUpdates = 0;
    int m_nEnds = 0;
    std::vector<std::string> m_EndedAnims;
};

// A new task of the type's class, active in the brain without having begun; the brain owns it.
template <class Task>
Task* GiveTask(cAiBrainMod* brain, int type)
{
    auto* task = static_cast<Task*>(CreateAiTask(type));
    task->m_pBrain = brain;
    brain->m_AllTasks.Add(task);
    brain->m_ActiveTasks.Add(task);
    return task;
}

// A set-hook task running with `left` seconds of its window: a strike on a fish without
// species parameters (a 3 s window) answers |1.5 - left| / 1.5.
inline cAiTaskMod_SetHook* HoldHook(cAiBrainMod* brain, float left)
{
    auto* hook = GiveTask<cAiTaskMod_SetHook>(brain, TASK_SETHOOK);
    hook->m_nFlags = cAiTaskMod::RUNNING;
    hook->m_fTime = left;
    return hook;
}

// A fish entity carrying the model for the scope, with a brain of its own (not yet initialised).
// With a machine class the model's parts make their machines for the fish.
struct tRiggedFish
{
    explicit tRiggedFish(cObjBaseFish& fish, const std::vector<tFishAnim>& anims, bool brain = true,
                         const char* bsm = nullptr)
        : m_Fish(fish), m_Model(anims, bsm)
    {
        if (bsm)
            m_Model.Model()->SetOwner(&fish);
        else
            m_Model.Model()->SetSavedOwner(&fish);
        fish.m_pModel = m_Model.Model();
        if (brain)
            fish.AdoptBrain(new cAiBrainMod);
    }
    ~tRiggedFish() { m_Fish.m_pModel = nullptr; }
    tRiggedFish(const tRiggedFish&) = delete;
    tRiggedFish& operator=(const tRiggedFish&) = delete;

    cAiBrainMod* Brain() const { return m_Fish.GetBrain(); }

    cObjBaseFish& m_Fish;
    cFishModel m_Model;
};

// A fish of the one species "lbass", rigged with the swim and three capture
// animations, at the scale given: 1 is the middle class of the three, 2 the largest.
struct tCaptureFish
{
    explicit tCaptureFish(float scale)
        : rigged(fish, { { "swim", 1.0f }, { "capture1", 0.0f, 0 }, { "capture2", 0.0f, 0 }, { "capture3", 0.0f, 0 } })
    {
        fish.m_nSpecies = 0;
        fish.m_fScale = scale;
    }

    cFishSpecies species{ { { "lbass", { 18.0f, 0.5f, -0.15f, 0.02f } } } };
    cObjBaseFish fish;
    tRiggedFish rigged;
};

} // namespace test
