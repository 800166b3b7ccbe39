#pragma once
// The rigid-body physics skeleton ("DynaSkeletonRigid"): a rag doll of rigid
// bodies, their joints and a cylinder per body.
// - Inactive, bodies and joints sit in the doll's own holding world and the
//   cylinders in its compound geometry; activation moves them into the bridge's
//   rigid world and contact generator, deactivation back.
// - The state: the holding world's record, then the compound geometry's; each
//   geometry names its body by id, bound again on load.
// - Positions: two per control, even the body's angles in degrees, odd its bone's
//   position.

#include "engine/anim/DynaSkeleton.h"
#include "engine/dynamics/PhysBridge.h"

class cCollComplex;
class cPhysSkelCtrl;

class cDynaSkeletonRigid : public cDynaSkeleton, private cPhysWorldGuest
{
public:
    // A doll wider than this across is reported at activation.
    static constexpr float MAX_BOUND = 15.0f;

    DECLARE_MODEL_CLASS()

    ~cDynaSkeletonRigid() override;
    void GetPhysModelPos(tVect3* out) override;
    // Binds every geometry of the compound to the holding world's body of its id.
    void LoadPhysCollConnections(cStream* stream) override;
    void GetAABB(tAABB* out) override;
    void Create(cStream* stream) override;
    // After the bones changed size: every body placed between its bones again, its
    // cylinder scaled, and the anchors of the holding world's joints scaled by the
    // size of their first body's bone.
    void Rescale() override;
    void PhysActivate(int addToWorld, int partMode) override;
    void PhysDeactivate(int removeFromWorld) override;
    void Impulse(const tVect3* point, const tVect3* vector, float radius) override;
    int GetPosCount() override { return 2 * m_wPosCount; }
    void GetPos(tVect3* out, int index) override;
    void SetPos(int index, const tVect3* pos) override;
    bool CreatePhysModel(uint32_t type) override;

    cPhysSkelCtrl* GetPhysWorld() const { return m_pPhysModel; }
    cCollComplex* GetCollComplex() const { return m_pCollModel; }

    cPhysSkelCtrl* m_pPhysModel = nullptr;
    cCollComplex* m_pCollModel = nullptr;

protected:
    bool WriteState(cStream* stream) override;

private:
    void ReleasePhysics();
    // The bridge going first takes the doll out of its world.
    void LeaveWorld() override { PhysDeactivate(1); }

    // The bridge whose world holds the doll while it is active.
    cPhysBridge* m_pHost = nullptr;
};
