#pragma once
// The angler's own model parts, named by its model in place of the engine's:
// - "HumanLegsC": the engine legs without their per-frame turning logic; the
//   animations play as on any part.
// - "HumanTorsoC": the engine torso, refusing a turn that would leave it more
//   than 135 degrees from the heading of the angler's place in the boat (the
//   pitch and roll still apply). Without an angler owner every turn passes.
// - "HumanHandC" and "HumanHeadC": plain parts of their own type.

#include "engine/anim/ModelPart.h"
#include "engine/anim/PartHumanLegs.h"
#include "engine/anim/PartHumanTorso.h"

class cPartHumanLegsMod : public cPartHumanLegs
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    void Update(float elapsed) override { cModelPart::Update(elapsed); }
};

class cPartHumanTorsoMod : public cPartHumanTorso
{
public:
    static constexpr float TURN_LIMIT = 135.0f;

    DECLARE_MODEL_CLASS()

    void Destroy() override;
    void Update(float elapsed) override { cPartHumanTorso::Update(elapsed); }
    void SetRotAngles(const tVect3& angles) override;

    // The requested angles with a turn too far from the place's heading refused.
    void ValidateAngle(const tVect3& requested, tVect3* result);
};

class cPartHumanHandMod : public cModelPart
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    void Update(float elapsed) override { cModelPart::Update(elapsed); }
    void SetSyncWith(cModelPart* master) override { cModelPart::SetSyncWith(master); }
};

class cPartHumanHead : public cModelPart
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    void Update(float elapsed) override { cModelPart::Update(elapsed); }
};

// The difference of two headings folded into [0, 180].
float FoldTurn(float difference);
