#pragma once
// The physics control of a particle skeleton ("DynaLink"): drives its bone from
// one link of the skeleton's chain body. The bone sits at the link's first
// particle and turns by a rotation controller that looks at both particles;
// its second bone sits at the link's second particle.
// - Rotation types: 1 hinge, 2 swapped hinge, 3 ball and socket, 4 swapped
//   ball and socket; 0 picks 3, 4 or 1 from the pose when the controller is
//   made, and keeps the type it had when the bone's x axis is parallel to its
//   parent's. Any other value leaves the control without a controller.
// - Preactivate puts the link's particles at the bones with the animation's
//   velocity and moves a pelvis offset onto the bone of the root particle;
//   bones named "Phys..." are folded once per activation (flag 0x8000).
// - Record after the base's: link index (u16), rotation type (i32), second bone name.
// - Without its bone, second bone, link, controller or (at the root particle)
//   "BipPelvis", the control stays inactive; GetPos answers the origin and
//   GetRot the identity when the link or the controller is missing.

#include <cstdint>

#include "engine/anim/DynaControl.h"

class cBoneStatic;
class cDynaRotCtrl;
class cPhysBase;
class cPhysBaseLink;

class cDynaControlLink : public cDynaControl
{
public:
    static constexpr uint16_t NO_LINK = 0xFFFF;
    // The flag of a "Phys" bone folded for the current activation.
    static constexpr uint16_t FLAG_PHYS_FOLDED = 0x8000;
    // The particle flag that lets the control hand a collision call to its collision model.
    static constexpr uint32_t PARTICLE_COLLISION_CALL = 0x1000;
    // Seconds of animation between the two positions a particle is placed at.
    static constexpr float PLACE_STEP = 0.01f;

    DECLARE_MODEL_CLASS()

    cDynaControlLink() = default;
    // Deletes the controller and frees the second bone's name (template only).
    ~cDynaControlLink() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    // The base keys, then "bone2" and "link" (a decimal index).
    void SetParam(const char* key, const char* value) override;
    void Preactivate() override;
    void Deactivate() override;
    void SetCollisionCall(tCollContactCallback callback, uint32_t context) override;
    // The position of the link's particle 0 or 1.
    void GetPos(tVect3* out, int end) override;
    // The controller's rotation.
    void GetRot(float* out) override;
    // The particle takes the position; its old one becomes its previous position.
    void SetPos(int end, const tVect3* pos) override;
    void Draw() override;
    cDynaControl* Clone(cDynaSkeleton* owner) override;
    // Particle 0 or 1 of the link; null without a link.
    virtual cPhysBase* GetParticleId(int end);
    // Records the type and, with both bones, makes its controller (see above).
    virtual void SetRotType(int& type);

    const char* GetBone2Name() const { return m_pBone2Name; }

    cDynaRotCtrl* m_pRotCtrl = nullptr;  // owned
    cPhysBaseLink* m_pLink = nullptr;    // not owned
    cBone* m_pBone2 = nullptr;           // not owned
    int32_t m_nRotType = 0;
    char* m_pBone2Name = nullptr;
    uint16_t m_wLinkIndex = NO_LINK;

protected:
    bool IsComplete() const override;

private:
    // The owner chain body's root particle; null for none.
    cPhysBase* RootParticle() const;
    // The particle at the bone now, its previous position the bone's 0.01 s of animation earlier.
    void SetParticlePos(cPhysBase* particle, cBone* bone);
    // Folds the grandchild's rotation into the bone and its inverse into the child.
    void SetParticleRot(cBoneStatic* grandchild, cBoneStatic* child, cBone* bone);
    // The root particle at "BipPelvis", the other at its bone, and the pelvis's
    // offset moved onto offsetBone; without a pelvis the control is incomplete.
    void PlaceWithPelvis(cPhysBase* atPelvis, cPhysBase* other, cBone* otherBone, cBone* offsetBone);

    bool m_bNoPelvis = false;
};

// The particle takes the position; its old one becomes its previous position.
void MoveParticle(cPhysBase* particle, const tVect3& pos);
