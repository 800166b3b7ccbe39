// The bed of floating weed: its clumps scattered on the water, pushed aside by a boat
// near them and held level as they drift.

#include "game/play/boat/ObjWeedBed.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "engine/core/system/Random.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXBS.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"

namespace {

class cBareModel : public cModel
{
};

// Hands out a bare model for any name and takes it back.
class cBareModels : public cModelManager
{
public:
    cModel* GetModel(const char* name, int flags) override
    {
        ++m_nMade;
        return new cBareModel;
    }
    void RemoveModel(cModel** model, int release) override
    {
        delete *model;
        *model = nullptr;
        ++m_nRemoved;
    }
    int m_nMade = 0;
    int m_nRemoved = 0;
};

// Makes the bed's effect as its shipped script sets it: weightless, slowed by the water.
class cWeedEffects : public cFXManager
{
public:
    // The comparison yields 1 for the bed's own effect name and 0 for any other.
    int32_t LoadFX(const char* name) override { return std::strcmp(name, cObjWeedBed::kEffect) == 0; }
    cFXBase* CreateFX(const char* name) override
    {
        auto* bs = new cFXBS;
        bs->massScale = 0.0f;
        bs->frictionMode = 1;
        bs->friction = 1.5f;
        return bs;
    }
};

// Height is left out, so a boat riding 0.4 above the water is no farther from a clump than one
// level with it.
float Horizontal(const tVect3& a, const tVect3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

class WeedBed : public ::testing::Test
{
protected:
    WeedBed() : m_pPrevModels(g_pModelManager), m_pPrevFx(g_fxManager)
    {
        g_pModelManager = &m_Models;
        g_fxManager = &m_Fx;
        SetRandomSeed(0);
    }
    ~WeedBed() override
    {
        // Each effect is detached from its bed before it is destroyed, so the bed's own
        // destructor, which runs after this body, finds a null pointer. A bed the test never
        // spawned is skipped.
        for (cObjWeedBed* bed : { &m_Bed, &m_Other })
            if (bed->m_pFx) {
                cFXBase* fx = bed->m_pFx;
                bed->m_pFx = nullptr;
                m_Fx.DestroyFX(&fx);
            }
        g_pModelManager = m_pPrevModels;
        g_fxManager = m_pPrevFx;
    }
    void Spawn(cObjWeedBed& bed, const char* count, const char* radius)
    {
        bed.m_vPos = kAt;
        bed.HandleKey("count", count);
        bed.HandleKey("radius", radius);
        bed.Spawn();
        ASSERT_NE(bed.m_pFx, nullptr);
    }

    const tVect3 kAt = tVect3(10.0f, 0.02f, 5.0f);
    cBareModels m_Models;
    cWeedEffects m_Fx;
    cModelManager* m_pPrevModels;
    cFXManager* m_pPrevFx;
    cObjWeedBed m_Bed;
    cObjWeedBed m_Other;
};

} // namespace

TEST_F(WeedBed, ScattersItsClumpsOnTheWaterWithinItsRadiusTheSameEveryTime)
{
    Spawn(m_Bed, "14", "3");
    // The random seed is not set again between these two calls, so the equal positions below must
    // come from the beds themselves.
    Spawn(m_Other, "14", "3");
    ASSERT_EQ(m_Bed.m_pFx->count, 14);
    float farthest = 0.0f;
    for (int i = 0; i < m_Bed.m_pFx->count; ++i) {
        const tBSParticle& p = m_Bed.m_pFx->particles[i];
        ASSERT_NE(p.model, nullptr) << i;
        EXPECT_LE(Horizontal(p.pos, kAt), 3.0f + 1e-4f) << i;
        EXPECT_FLOAT_EQ(p.pos.y, kAt.y) << i;
        EXPECT_FLOAT_EQ(p.pos.x, m_Other.m_pFx->particles[i].pos.x) << i;
        EXPECT_FLOAT_EQ(p.pos.z, m_Other.m_pFx->particles[i].pos.z) << i;
        farthest = std::fmax(farthest, Horizontal(p.pos, kAt));
    }
    // Half the radius of 3; one clump beyond it is enough.
    EXPECT_GT(farthest, 1.5f) << "spread over the bed, not heaped at its middle";

    // A count past the most a bed holds is cut to it; none makes an empty set.
    cObjWeedBed big, none;
    Spawn(big, "1000", "3");
    Spawn(none, "0", "3");
    EXPECT_EQ(big.m_pFx->count, 64);
    EXPECT_EQ(none.m_pFx->count, 0);
    // These beds are locals that the fixture's destructor does not reach, so their effects are
    // released here.
    for (cObjWeedBed* bed : { &big, &none }) {
        cFXBase* fx = bed->m_pFx;
        bed->m_pFx = nullptr;
        m_Fx.DestroyFX(&fx);
    }
    // 64 clumps from the big bed and 0 from the empty one; the fixture's two beds still hold
    // theirs.
    EXPECT_EQ(m_Models.m_nRemoved, 64) << "the effect gives its clumps back";
}

TEST_F(WeedBed, ABoatPushesTheClumpsNearItsHullAsideAndTheyDriftLevel)
{
    Spawn(m_Bed, "14", "3");
    // The boat at the bed's middle, a little high on its hull.
    const tVect3 boat(kAt.x, kAt.y + 0.4f, kAt.z);
    std::vector<tVect3> before;
    for (int i = 0; i < m_Bed.m_pFx->count; ++i)
        before.push_back(m_Bed.m_pFx->particles[i].pos);

    // Just under the speed threshold, so every velocity must stay exactly zero.
    m_Bed.PushFrom(boat, cObjWeedBed::kPushSpeed * 0.9f);
    for (int i = 0; i < m_Bed.m_pFx->count; ++i)
        EXPECT_EQ(VecLength(&m_Bed.m_pFx->particles[i].vel), 0.0f) << "a boat that barely moves pushes nothing: " << i;

    m_Bed.PushFrom(boat, 2.0f);
    int pushed = 0;
    for (int i = 0; i < m_Bed.m_pFx->count; ++i) {
        const tBSParticle& p = m_Bed.m_pFx->particles[i];
        const float d = Horizontal(p.pos, boat);
        if (d >= cObjWeedBed::kHullRadius) {
            EXPECT_EQ(VecLength(&p.vel), 0.0f) << "clear of the hull: " << i;
            continue;
        }
        ++pushed;
        // The dot product of the clump's offset from the boat and its velocity: offset (1, 0) with
        // velocity (0.5, 0.2) gives 0.5, positive and so outward.
        const float away = (p.pos.x - boat.x) * p.vel.x + (p.pos.z - boat.z) * p.vel.z;
        EXPECT_GT(away, 0.0f) << "shoved away from the boat: " << i;
    }
    // Without a clump inside the hull radius the loop above would pass with no push tested.
    ASSERT_GT(pushed, 0) << "no clump lies under the hull";

    // 30 steps of 0.05 make 1.5 seconds of drift, advanced by Draw alone from the frame time set
    // before it.
    for (int frame = 0; frame < 30; ++frame) {
        m_Bed.m_fLastDt = 0.05f;
        m_Bed.Draw();
    }
    for (int i = 0; i < m_Bed.m_pFx->count; ++i) {
        const tBSParticle& p = m_Bed.m_pFx->particles[i];
        EXPECT_FLOAT_EQ(p.pos.y, kAt.y) << "on the water: " << i;
        EXPECT_EQ(p.rot.x, 0.0f) << i;
        EXPECT_EQ(p.rot.z, 0.0f) << i;
        // Sorted by where the clump lay before the push, since a pushed one may by now have
        // drifted out past the hull radius.
        if (Horizontal(before[size_t(i)], boat) < cObjWeedBed::kHullRadius)
            EXPECT_GT(Horizontal(p.pos, boat), Horizontal(before[size_t(i)], boat)) << "drifted off: " << i;
        else
            EXPECT_LT(Horizontal(p.pos, before[size_t(i)]), 1e-4f) << "left where it lay: " << i;
    }
}
