#pragma once
// The particle physics skeleton ("DynaSkeleton"): its physics model is a chain
// body of particles joined by links, which the bridge's point-mass layer steps
// while the skeleton is registered; its controls are link controls.
// - An instance's Create reads the chain from the template's state and clones
//   the template's controls. On the server side (with a level) each particle
//   gets a collision model of its own in a complex collision model, and every
//   particle weighs (0, -9.81, 0) as its permanent force 0; a client gets none.
// - PhysActivate(1, ...) registers the chain with the bridge (once) and empties
//   every particle's contact planes; PhysDeactivate(1) takes it off the bridge
//   without deleting it, also when the skeleton is inactive.
// - Rescale measures every link anew from its particles placed at the bones:
//   a rigid link's length becomes the distance, a range link keeps its bounds
//   in proportion; a distance of 0 leaves the link as it is, and another link
//   kind raises "PhysLink type %d not available on Rescale!" with the pose
//   restored first.
// - The state: the chain's record, then the collision model's when there is one.

#include "engine/anim/DynaSkeleton.h"

class cPhysComplex;

class cDynaSkeletonComplex : public cDynaSkeleton
{
public:
    // The permanent force 0 of every particle on the server side.
    static constexpr float PARTICLE_WEIGHT = -9.81f;
    // The draw flag the collision model takes.
    static constexpr uint32_t COLL_DRAWN = 0x10000;

    DECLARE_MODEL_CLASS()

    cDynaSkeletonComplex() = default;
    // Destroys the controls, then the chain and the collision model (through the bridge when registered).
    ~cDynaSkeletonComplex() override;
    // The base's record; a physics type that makes no chain body is refused, and a
    // damaged chain record raises the "PhysManager" error here, not at every clone.
    bool Load(cModelFileLoad* file) override;
    cPhysBase* GetPhysModel() override;
    cCollModel* GetCollModel() override { return m_pCollModel; }
    void SetPhysModel(cPhysBase* model) override;
    void SetCollModel(cCollModel* model) override { m_pCollModel = model; }
    // The root particle's position; the origin without one.
    void GetPhysModelPos(tVect3* out) override;
    // The collision model's box; an empty box at the origin without one.
    void GetAABB(tAABB* out) override;
    void Create(cStream* stream) override;
    void Rescale() override;
    void Draw() override;
    void PhysActivate(int addToWorld, int partMode) override;
    void PhysDeactivate(int removeFromWorld) override;
    // Every particle nearer than the radius gets vector x (radius^2 - distance^2).
    void Impulse(const tVect3* point, const tVect3* vector, float radius) override;
    int GetPosCount() override { return m_wPosCount; }
    // A new chain body of the type (which must make one); false when none was made.
    bool CreatePhysModel(uint32_t type) override;

    cPhysComplex* GetChain() const { return m_pPhysModel; }

    cPhysComplex* m_pPhysModel = nullptr;  // owned, or held by the bridge while registered
    cCollModel* m_pCollModel = nullptr;    // a cCMComplex; null on the client side

private:
    // The collision models of the server side, made afresh.
    void CreateCollModels();
    void ReleaseCollModel();
    void ReleasePhysModel();
};
