// The effect entities: the placed model that waits for its bone effects, and
// the pure effect that follows its one instance and its makers.

#include "common/objects/ObjFx.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ObjPureFX.h"
#include "common/objects/ObjScrFx.h"
#include "engine/anim/bones/BoneFx.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/object/ObjManager.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "support/RecordingFX.h"

namespace {

// Names beginning with "missing" make no instance, names beginning with "ps"
// a real particle system of long-lived still particles; the class id of every
// other new instance is taken from m_nClassId.
class cEffects : public test::cRecordingFXManager
{
public:
    // The manager puts itself into g_fxManager for its lifetime and hands the old one back when it
    // goes, so effects made while it exists come through CreateFX below.
    cEffects() : m_pPrevious(g_fxManager) { g_fxManager = this; }
    ~cEffects() override { g_fxManager = m_pPrevious; }
    cFXBase* CreateFX(const char* name) override
    {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. These two branches never reach the base class, so they add their own entry
        // to m_Calls.
        if (std::string(name).rfind("missing", 0) == 0) {
            m_Calls.push_back(std::string("CreateFX ") + name);
            return nullptr;
        }
        if (std::string(name).rfind("ps", 0) == 0) {
            m_Calls.push_back(std::string("CreateFX ") + name);
            auto* ps = new cFXPS;
            ps->maxParticles = 16;
            // Both ends of the range are the same, so each particle gets the same long life and
            // none runs out during a test.
            const float life[2] = { 100.0f, 100.0f };
            ps->lifeRange.Init(1);
            ps->lifeRange.Add(0.0f, life);
            return ps;
        }
        cFXBase* fx = test::cRecordingFXManager::CreateFX(name);
        // CreatePureFxFromTo accepts an effect by its class id, so a test can have a recording
        // effect refused by setting another id.
        fx->classId = m_nClassId;
        return fx;
    }
    int32_t m_nClassId = CLASSID_CFXPS;
    cFXManager* m_pPrevious;
};

// A skeleton of a root and one effect bone, whose effect the test sets.
struct tFxSkeleton
{
    // The root is added first and the effect bone second, which is why BoneAt(1) can be cast to
    // cBoneFx. Each bone gets its pointer back to the skeleton before Rebuild runs.
    tFxSkeleton()
    {
        m_pSkeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
        for (int i = 0; i < 2; i++) {
            auto* bone = static_cast<cBoneStatic*>(i == 0 ? cBoneStatic::CreateModel() : cBoneFx::CreateModel());
            m_pSkeleton->AddBone(bone);
            bone->m_pSkeleton = m_pSkeleton;
        }
        m_pSkeleton->Rebuild();
        m_pBone = static_cast<cBoneFx*>(m_pSkeleton->BoneAt(1));
    }
    ~tFxSkeleton() { m_pSkeleton->Destroy(); }
    // A copy would hold the same skeleton and destroy it a second time.
    tFxSkeleton(const tFxSkeleton&) = delete;
    tFxSkeleton& operator=(const tFxSkeleton&) = delete;

    cBoneSkeleton* m_pSkeleton;
    cBoneFx* m_pBone;
};

constexpr int32_t kRemove = cObjEntity::ENTITY_REMOVE;

} // namespace

TEST(FxEntity, StaysForThreeSecondsAndWhileABoneEffectRuns)
{
    struct tCase
    {
        const char* m_pszName;
        bool m_bBones;
        int32_t m_nState;
        int32_t m_nLife;
        int m_nUpdates;  // of 0.5 s until it is flagged; 0 for never within twenty
    };
    // Six updates of 0.5 s make exactly 3.0 s, which is not yet over the limit, so the flag comes
    // with the seventh. Only an effect that is playing and has a non-zero removeOwner holds the
    // entity longer: "lifeless" lacks the second, "ended" the first.
    const tCase cases[] = {
        { "no bones", false, 0, 0, 7 },
        { "looping", true, FXSTATE_PLAYING, 1, 0 },
        { "lifeless", true, FXSTATE_PLAYING, 0, 7 },
        { "ended", true, FXSTATE_REMOVE, 1, 7 },
    };
    for (const tCase& c : cases) {
        test::cFakeModelManager models;
        tFxSkeleton skeleton;
        // The effect is a local declared after the skeleton, so it is destroyed first; the bone's
        // pointer to it is therefore cleared at the end of each round.
        cFXBase effect;
        effect.state = c.m_nState;
        effect.removeOwner = c.m_nLife;
        skeleton.m_pBone->m_pFX = &effect;
        // Without a skeleton root the fake model offers no bones, and the entity's list stays
        // empty.
        if (c.m_bBones)
            models.m_Settings.m_pSkeletonRoot = skeleton.m_pSkeleton->BoneAt(0);
        cObjManager manager;
        auto* fx = static_cast<cObjFx*>(cObjManager::CreateEntity("obj_fx", 0));
        manager.AddEntity(fx);
        fx->HandleKey("model_name", "torch.mdl");
        EXPECT_EQ(fx->m_FxBones.GetCount(), c.m_bBones ? 1 : 0) << c.m_pszName;
        EXPECT_EQ(fx->m_wRenderFlags & cObjEntity::RENDER_BLEND9, cObjEntity::RENDER_BLEND9);
        EXPECT_FALSE(fx->m_State.m_wFlags & cObjEntity::STATE_LIT);
        int flaggedAt = 0;
        // The loop stops at the first update that raises the flag; flaggedAt stays 0 when twenty
        // updates, 10 s in all, never raise it.
        for (int i = 1; i <= 20 && !flaggedAt; i++) {
            fx->Update(0.5f);
            if (fx->m_nEntityFlags & kRemove)
                flaggedAt = i;
        }
        EXPECT_EQ(flaggedAt, c.m_nUpdates) << c.m_pszName;
        // Another model leaves no bone of the first listed.
        models.m_Settings.m_pSkeletonRoot = nullptr;
        fx->HandleKey("model_name", "plain.mdl");
        EXPECT_EQ(fx->m_FxBones.GetCount(), 0) << c.m_pszName;
        skeleton.m_pBone->m_pFX = nullptr;
    }
}

TEST(PureFx, FollowsItsEffectAndGoesWhenItEnds)
{
    // The value goes into the effect's removeOwner: once the effect has ended, 1 lets the entity
    // be removed and 0 keeps it.
    for (int32_t life : { 0, 1 }) {
        cEffects effects;
        cObjPureFX* fx = CreatePureFx(tVect3(1, 2, 3), tVect3(0, 90, 0), "splash");
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(effects.m_Calls, (std::vector<std::string>{ "LoadFX splash", "CreateFX splash", "Init" }));
        EXPECT_EQ(fx->m_pFx->pos.z, 3.0f);
        EXPECT_EQ(fx->m_pFx->rot.y, 90.0f);
        EXPECT_FALSE(fx->m_State.m_wFlags & cObjEntity::STATE_LIT);
        // The effect is changed directly, behind the entity's back. Update has to fetch the
        // position from it and UpdateAABB the box, since nothing else passes them on.
        fx->m_pFx->removeOwner = life;
        fx->m_pFx->pos = tVect3(4, 5, 6);
        fx->m_pFx->boxMax = tVect3(7, 8, 9);
        fx->Update(0.1f);
        fx->UpdateAABB();
        EXPECT_EQ(fx->m_vPos.y, 5.0f) << "the entity follows its effect";
        EXPECT_EQ(fx->m_AABB.max.z, 9.0f);
        EXPECT_FALSE(fx->m_nEntityFlags & kRemove);
        fx->m_pFx->state = FXSTATE_REMOVE;
        fx->Update(0.1f);
        EXPECT_EQ((fx->m_nEntityFlags & kRemove) != 0, life == 1) << life;
        fx->Draw();
        // The cast holds because "splash" starts with neither special prefix and so comes from the
        // recording manager. An ended effect is still drawn while its entity exists.
        EXPECT_EQ(static_cast<test::cRecordingFX*>(fx->m_pFx)->m_nDraws, 1);
        // Releasing the entity must also give back the effect's load, which brings the reference
        // count to 0 with UnloadFX as the last call.
        fx->InternalRelease();
        EXPECT_EQ(effects.m_nReferences, 0);
        EXPECT_EQ(effects.m_Calls.back(), "UnloadFX splash");
    }
}

TEST(PureFx, TheMakersLeaveNothingBehindWhenNoEffectComes)
{
    test::cLogCapture log;
    cEffects effects;
    // One character more than the 63 that the logged message allows.
    const std::string tooLong(64, 'x');
    struct tCase
    {
        const char* m_pszName;
        int m_nCount;
        int32_t m_nClassId;
        bool m_bMade;
    };
    // The rows fail in turn on an empty name, an effect that cannot be created, a name too long, a
    // count of zero, a negative count and a class that is not a particle system. The last row gets
    // a real cFXPS through its "ps" prefix, so it shows that the same call can succeed.
    const tCase cases[] = {
        { "", 1, CLASSID_CFXPS, false },           { "missing", 1, CLASSID_CFXPS, false },
        { tooLong.c_str(), 1, CLASSID_CFXPS, false }, { "spray", 0, CLASSID_CFXPS, false },
        { "spray", -2, CLASSID_CFXPS, false },     { "spray", 4, CLASSID_CFXTRAIL, false },
        { "ps spray", 4, CLASSID_CFXPS, true },
    };
    for (const tCase& c : cases) {
        effects.m_nClassId = c.m_nClassId;
        cObjPureFX* fx = CreatePureFxFromTo(tVect3(0, 0, 0), tVect3(0, 0, 10), c.m_nCount, 1.0f, c.m_pszName);
        EXPECT_EQ(fx != nullptr, c.m_bMade) << c.m_pszName << " " << c.m_nCount;
        if (fx) {
            // The effect's previous position is left at the far end of the segment.
            EXPECT_EQ(fx->m_pFx->prevPos.z, 10.0f);
            fx->InternalRelease();
        }
        // Checked after failures as well as successes: a maker that loaded the effect and then
        // gave up must have unloaded it again.
        EXPECT_EQ(effects.m_nReferences, 0) << c.m_pszName;
    }
    EXPECT_EQ(CreatePureFx(g_vZero, g_vZero, ""), nullptr);
    EXPECT_EQ(CreatePureFx(g_vZero, g_vZero, "missing"), nullptr);
    EXPECT_EQ(effects.m_nReferences, 0);
    EXPECT_TRUE(log.Has("is longer than 63 characters")) << log.Get();
    // A level's obj_purefx has no effect name: it goes in its first update.
    auto* placed = static_cast<cObjPureFX*>(cObjManager::CreateEntity("obj_purefx", 0));
    placed->Spawn();
    placed->Update(0.1f);
    EXPECT_TRUE(placed->m_nEntityFlags & kRemove);
    placed->InternalRelease();
}

TEST(PureFx, FromToLaysItsParticlesAlongTheSegment)
{
    cEffects effects;
    const tVect3 from(1, 2, 3), to(1, 2, 13);
    cObjPureFX* fx = CreatePureFxFromTo(from, to, 10, 1.0f, "ps line");
    ASSERT_NE(fx, nullptr);
    const auto* ps = static_cast<const cFXPS*>(fx->m_pFx);
    // Asserted before the loop, which reads particles 0 to 9 and would otherwise look at entries
    // that were never filled.
    ASSERT_EQ(ps->count, 10);
    // Particle k is born k tenths of the way along and aged by as much of the time.
    for (int k = 0; k < 10; ++k) {
        // The segment runs 10 units along z, so ten particles lie one unit apart from z 3 to z 12,
        // and the end at 13 gets none. The last one has age 0.9 of the 1.0 passed as the time.
        EXPECT_NEAR(ps->particles[k].pos.x, 1.0f, 1e-4f) << k;
        EXPECT_NEAR(ps->particles[k].pos.z, 3.0f + float(k), 1e-4f) << k;
        EXPECT_NEAR(ps->particles[k].age, float(k) / 10.0f, 1e-5f) << k;
    }
    fx->InternalRelease();
    EXPECT_EQ(effects.m_nReferences, 0);
}

TEST(ScrFx, SpawnsAsAScriptedEntityDrawnByDistance)
{
    test::cFakeModelManager models;
    cObjManager manager;
    auto* fx = static_cast<cObjScrFx*>(cObjManager::CreateEntity("obj_scrfx", 0));
    manager.AddEntity(fx);
    fx->HandleKey("model_name", "glow.mdl");
    // Loading a model sets the blend bits from the model, so whatever was there before is lost;
    // Spawn has to come after the model key to put them back.
    EXPECT_EQ(fx->m_wRenderFlags & cObjEntity::RENDER_BLEND9, 0) << "the model's blend cleared them";
    fx->Spawn();
    EXPECT_EQ(fx->m_wRenderFlags & cObjEntity::RENDER_BLEND9, cObjEntity::RENDER_BLEND9);
}
