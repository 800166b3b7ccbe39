#pragma once
// A model instance: a bone of the hierarchy with a skin, a definition, a make-up,
// a cached world bound and an owner. Never made itself: the mesh model and the
// brush model of the level derive from it. Until the model parts are reachable
// from here, the bound is rebuilt from the skeleton's bones alone, and the
// operations on parts, tags and decals give their nothing-found answers.

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/model/BoneStatic.h"

class cStream;
class cObjEntity;
class cModelPart;
class cModelDef;
class cModelSkin;
class cModelMakeup;
struct tRayHit;

class cModel : public cBoneStatic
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

    // "Model": no factory of its own, the root of the instance classes.
    static cModelReplicator s_Replicator;

    ~cModel() override = default;
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }

    // Slots after those of the bone, in order.
    virtual void SetOwner(cObjEntity* owner) { m_pOwner = owner; }
    virtual int GetModelType() { return MODEL_PLAIN; }
    virtual int GetBlend() { return 0; }
    // The model drawn in the first-person view in place of this one, or null.
    virtual cModel* Get1stPersonModel() { return nullptr; }
    // Takes over the other model's animation state.
    virtual void SyncWithModel(cModel* model) {}
    // The cached world bound, rebuilt while the transform-changed flag is set.
    virtual void GetAABB(tAABB* box);
    virtual uint32_t SetCommand(uint32_t command) { return 0; }
    virtual void SetColor(const float* colour) {}
    // False when the model cannot switch to that skin name.
    virtual int SetSkin(const char* name, int flags) { return 0; }
    // Null for an index the model has no tag of.
    virtual cBoneStatic* GetTag(int index) { return nullptr; }
    // -1 for a name the model has no tag of.
    virtual int GetTagIndex(const char* tagName) { return -1; }
    virtual int GetTagCount() { return 0; }
    // Null for an index outside 0 to GetPartCount() - 1.
    virtual cModelPart* GetPart(int index) { return nullptr; }
    virtual int GetPartCount() { return 0; }
    virtual bool AttachModel(cModel* model, const char* tagName) { return false; }
    virtual void DettachModel(cModel* model) {}
    // Nonzero on a hit, with the record's point set.
    virtual int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, int flags) { return 0; }
    // 0 when the model blocks the segment.
    virtual int Point2Point(const tVect3* from, const tVect3* to, int flags) { return 0; }
    virtual void ClearDecals() {}
    virtual void DrawDebug() {}
    // The root bone of the model's skeleton, null when it has none.
    virtual cBoneStatic* GetSkeleton() { return nullptr; }
    // Sets the instance up for its definition (the definition's CreateInstance calls it); false refuses it.
    virtual bool CreateFromDef(cModelDef* def, int flags);

    void SetSavedOwner(void* owner) { m_pSavedOwner = owner; }

    tAABB m_CachedBound = tAABB(EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND);
    cObjEntity* m_pOwner = nullptr;
    void* m_pSavedOwner = nullptr;
    cModelDef* m_pDef = nullptr;
    cModelSkin* m_pSkin = nullptr;
    cModelMakeup* m_pMakeup = nullptr;
    float m_fFade = 1.0f;  // 1.0 opaque; the level's distance fading writes it before a draw

protected:
    cModel() { m_wFlags |= FLAG_TM_CHANGED; }
};
