#pragma once
// The physics control of a rigid-body skeleton ("DynaRigid"): one rigid body of
// the skeleton's own world, with a cylinder, between its bone and a second bone.
// - Record after the base's: body id (i32), geometry id (i32), second bone name,
//   offset flag (u32), the offset (three f32) only when the flag is set.
// - A clone shares the second bone's name and copies the ids and the offset.
// - A clone finds its body and cylinder by id in its skeleton's holding world
//   and compound geometry; it owns both.
// - Position 0 is the bone's, at the cylinder's lower end (and the offset, turned
//   with the body); any other the body's angles in degrees.

#include <cstdint>

#include "engine/anim/DynaControl.h"

class cCollCylinder;
class cPhysObject;
struct tPhysContactGeom;

class cDynaControlRigid : public cDynaControl
{
public:
    // An offset shorter than this is none.
    static constexpr float MIN_OFFSET = 0.0001f;

    DECLARE_MODEL_CLASS()

    cDynaControlRigid() = default;
    // Frees the second bone's name (template only); deletes the cylinder, the body
    // and the joints on it that are not contacts.
    ~cDynaControlRigid() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    cDynaControl* Clone(cDynaSkeleton* owner) override;
    // Binds the cylinder to the body and places the body between the bones, turned as the bone.
    void Preactivate() override;
    void GetPos(tVect3* out, int which) override;
    void SetPos(int which, const tVect3* pos) override;
    // The body's orientation scaled by the bone's relative x scale.
    void GetRot(float* out) override;
    // Body and cylinder take the bone's relative x scale (a body keeps its size).
    void Rescale();
    // The cylinder's level contacts reach the callback as a point and a normal;
    // a null callback takes the cylinder's away.
    void SetCollisionCall(tCollContactCallback callback, uint32_t context) override;
    cPhysObject* GetBody() const { return m_pBody; }
    cCollCylinder* GetGeom() const { return m_pGeom; }

    // "Setting offset: %g %g %g" on SYSTEM for an offset that counts.
    void SetBoneOffset(const tVect3& offset);
    void SetBone2Name(const char* name) { StoreText(&m_pBone2Name, name); }
    const char* GetBone2Name() const { return m_pBone2Name; }

    cPhysObject* m_pBody = nullptr;
    cCollCylinder* m_pGeom = nullptr;
    char* m_pBone2Name = nullptr;
    int32_t m_nBodyId = -1;
    int32_t m_nGeomId = -1;
    uint32_t m_bHasOffset = 0;
    tVect3 m_vOffset = g_vZero;
    tCollContactCallback m_pfnContactCallback = nullptr;
    uint32_t m_dwCallbackUser = 0;

protected:
    bool IsComplete() const override { return m_pBone && m_pBody && m_pGeom; }

private:
    static void ForwardContact(void* control, tPhysContactGeom* contact);
    // The cylinder's axis times half its length.
    tVect3 HalfAxis() const;
    tVect3 BoneScale() const;
};
