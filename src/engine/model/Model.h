#pragma once
// A model instance as the entities use it: placement, tags, box, blend mode and
// the saved state. Stand-in until the model subsystem lands: the operations do
// nothing here, and the real model kinds override them.

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"

class cStream;
class cObjEntity;
class cBoneStatic;
class cModelPart;

class cModel
{
public:
    enum eModelType
    {
        MODEL_PLAIN = 0,
        MODEL_MESH = 1,    // a cModelMesh, with tags and lights
        MODEL_BRUSH = 2,   // a brush model of the level
    };
    // The blend mode that marks an entity's render flags 0x300.
    static constexpr int BLEND_MODE_9 = 9;

    virtual ~cModel() = default;

    virtual int GetModelType() { return MODEL_PLAIN; }
    virtual void SetPos(const tVect3* position) {}
    // Degrees: x pitch, y yaw, z roll.
    virtual void SetRotAngles(const tVect3* angles) {}
    // The scale relative to the model's own size, per axis.
    virtual void SetScaleRel(const tVect3* scale) {}
    // Nine floats, the rows right, up and forward.
    virtual void GetRot(float* matrix)
    {
        for (int i = 0; i < 9; i++)
            matrix[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    }
    virtual void SetOwner(cObjEntity* owner) {}
    virtual void Update(float frameSeconds) {}
    virtual void GetAABB(tAABB* box) { *box = tAABB(g_vZero, g_vZero); }
    virtual int GetBlend() { return 0; }
    // 0 when the model cannot switch to that name in place.
    virtual int SetSkin(const char* name, int flags) { return 0; }
    // -1 for a name the model has no tag of.
    virtual int GetTagIndex(const char* tagName) { return -1; }
    // Null for an index the model has no tag of.
    virtual cBoneStatic* GetTag(int index) { return nullptr; }
    // The root bone of the model's skeleton, null when it has none.
    virtual cBoneStatic* GetSkeleton() { return nullptr; }
    // The parts animated on their own: a plain model has none.
    virtual int GetPartCount() { return 0; }
    // Null for an index outside 0 to GetPartCount() - 1.
    virtual cModelPart* GetPart(int index) { return nullptr; }

    // The model drawn in the first-person view in place of this one, or null.
    virtual cModel* Get1stPersonModel() { return nullptr; }
    // Takes over the other model's animation state.
    virtual void SyncWithModel(cModel* model) {}
    virtual void Draw() {}

    // The instance's own state in a saved game.
    virtual int Save(cStream* stream) { return 1; }
    virtual int Load(cStream* stream) { return 1; }

    const char* GetName() const { return m_pszFileName; }
    void SetSavedOwner(void* owner) { m_pSavedOwner = owner; }

    const char* m_pszFileName = nullptr;
    void* m_pSavedOwner = nullptr;
};
