// What the animation layer answers for the effects: model particles play their
// animation, and particles pass through entities unless their model is a brush.

#include <gtest/gtest.h>

#include "engine/core/math/RayHit.h"
#include "engine/core/system/Random.h"
#include "engine/fx/classes/FXGS.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/model/ModelManager.h"
#include "engine/object/ObjEntity.h"
#include "support/PartFixtures.h"

namespace {

// Hands out instances of one rig: root and fin, with a part whose "swim" puts the fin at x = 4.
class cRigModels : public cModelManager
{
public:
    // The manager in place is remembered before the body installs this one, and the destructor
    // puts it back, so a rig manager must end before the next is built.
    cRigModels() : m_Rig({ "root", "fin" }, { -1, 0 }), m_pSaved(g_pModelManager)
    {
        cModelPart* part = m_Rig.AddPart("body", "root");
        m_Rig.Gather();
        cModelAnimBone* swim = test::NewBoneAnim("swim", 2.0f, part->m_wBoneCount);
        // Both bones are driven to the same place, so a fin at x = 4 can only come from a control
        // that ran.
        for (uint16_t i = 0; i < part->m_wBoneCount; i++)
            swim->SetControl(i, test::cPosControl::Make(tVect3(4, 0, 0), swim));
        part->AddAnim(swim);
        g_pModelManager = this;
    }
    ~cRigModels() override { g_pModelManager = m_pSaved; }
    // The name and the number are ignored: each call gives a fresh instance over the one shared
    // definition, and RemoveModel destroys it and clears the holder's pointer.
    cModel* GetModel(const char*, int) override { return new test::cPartsInstance(&m_Rig.def); }
    void RemoveModel(cModel** model, int) override
    {
        (*model)->Destroy();
        *model = nullptr;
    }

    test::tPartRig m_Rig;
    cModelManager* m_pSaved;
};

class cTypedModel : public cModel
{
public:
    explicit cTypedModel(int type) : m_nType(type) {}
    int GetModelType() override { return m_nType; }
    int m_nType;
};

} // namespace

TEST(FxHooks, AModelParticlePlaysItsAnimationFromTheStart)
{
    SetRandomSeed(0);
    for (const char* anim : { "swim", "none such" }) {
        // Declared before the effect, so it is still the installed manager when gs.Destroy() gives
        // the particle's model back.
        cRigModels models;
        cFXGS gs;
        const char* names[] = { "rig.model" };
        gs.SetModels(names, 1);
        gs.SetAnimation(anim);
        gs.burstMin = gs.burstMax = 1;
        // A life of 100 against a step of 0.05 keeps the single particle alive for the checks.
        const float life[2] = { 100.0f, 100.0f };
        gs.lifeRange.Init(1);
        gs.lifeRange.Add(0.0f, life);
        gs.Init();
        gs.Update(0.05f);
        ASSERT_EQ(gs.count, 1);
        auto* model = static_cast<test::cPartsInstance*>(gs.particles[0].model);
        ASSERT_NE(model, nullptr);
        // The part has one animation, so playing it means index 0; an unknown name leaves -1 and
        // the fin at its rest x of 1.
        const bool known = std::string(anim) == "swim";
        EXPECT_EQ(model->GetPart(0)->m_nCurAnim, known ? 0 : -1) << anim;
        EXPECT_EQ(model->Bone("fin")->m_PosRel.x, known ? 4.0f : 1.0f) << anim << ": the bone moves";
        gs.Destroy();
    }
}

TEST(FxHooks, ParticlesPassThroughEntitiesWhoseModelIsNoBrush)
{
    const struct { int type; bool model, bounces; } cases[] = {
        { cModel::MODEL_BRUSH, true, true },
        { cModel::MODEL_MESH, true, false },
        { cModel::MODEL_PLAIN, true, false },
        { 0, false, true },  // an entity without a model
    };
    for (const auto& c : cases) {
        cTypedModel model(c.type);
        cObjEntity entity;
        entity.m_pModel = c.model ? &model : nullptr;
        tRayHit hit{};
        hit.m_nKind = RAYHIT_ENTITY;
        hit.m_pEntity = &entity;
        EXPECT_EQ(FXHitBounces(hit), c.bounces) << c.type << " " << c.model;
        // The model is a local that the entity only borrows, so the pointer is cleared before the
        // entity's destructor runs.
        entity.m_pModel = nullptr;
    }
    tRayHit level{};
    EXPECT_TRUE(FXHitBounces(level)) << "the level's own faces";
}
