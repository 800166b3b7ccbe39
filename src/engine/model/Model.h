#pragma once
// A model instance: the root bone of its own instance, carried and drawn by a
// world object (its owner). The mesh model and the brush model of the level
// derive from it; the base answers "nothing found" to what needs meshes and
// implements what only needs the instance's model parts:
// - owner propagation (each part is initialised once per new owner), command
//   dispatch (last part first, the answers ORed), part lookup by name, taking
//   over another instance's animations by name, the save-game record;
// - the bound: the stored initial bound of the bone base is the cache, the
//   transform-changed flag (0x2) marks it stale; parts give boxes in their base
//   bone's frame, flat boxes are left out, and a flat total falls back to the
//   exact bound of the bones.
// - Parts live above the model code: their operations are reached through the
//   hooks the animation code registers (tModelPartHooks).
// - A plain instance has no skeleton and is its own only tag.

#include <cstdint>
#include <functional>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/model/BoneStatic.h"

class cStream;
class cModelFileLoad;
class cModelFileSave;
class cObjEntity;
class cModel;
class cModelPart;
class cModelDef;
class cModelSkin;
class cModelMakeup;
class cModelAnimPak;
struct tBodyCommand;
struct tRayHit;

// What the model code asks of a part. A missing entry answers as a part
// without that ability (nothing done, 0, null, false).
struct tModelPartHooks
{
    int (*Init)(cModelPart* part) = nullptr;
    uint32_t (*SetCommand)(cModelPart* part, tBodyCommand* command) = nullptr;
    const char* (*GetName)(const cModelPart* part) = nullptr;
    // Null until the part is bound to a skeleton.
    cBoneStatic* (*GetBaseBone)(const cModelPart* part) = nullptr;
    // The part's box in its base bone's frame.
    void (*GetBound)(cModelPart* part, tAABB* out) = nullptr;
    // Makes the part play what the source part plays, matched by animation name.
    void (*SyncWith)(cModelPart* part, cModelPart* source) = nullptr;
    bool (*GameSave)(cModelPart* part, cStream* stream) = nullptr;
    bool (*GameLoad)(cModelPart* part, cStream* stream) = nullptr;
    void (*Destroy)(cModelPart* part) = nullptr;
    // The part's record after its type id (a definition's file); false refuses it.
    bool (*Load)(cModelPart* part, cModelFileLoad* file) = nullptr;
    bool (*Save)(cModelPart* part, cModelFileSave* file) = nullptr;
    // Binds the part to the definition's skeleton: by the part numbers the bones
    // carry (Fast), or by walking the tree from the base bone.
    void (*FastGatherBones)(cModelPart* part, cModelDef* def, uint8_t index) = nullptr;
    void (*GatherBones)(cModelPart* part, cModelDef* def, uint8_t index) = nullptr;
    // The instance's copy of a definition's part.
    cModelPart* (*Clone)(cModelPart* part, cModel* instance) = nullptr;
    void (*Update)(cModelPart* part, float elapsed) = nullptr;
    // Every animation of the part made current in turn and its bound generated.
    void (*GenerateAnimBounds)(cModelPart* part) = nullptr;
    // Scales the animations of the part.
    void (*SetScale)(cModelPart* part, const tVect3& scale) = nullptr;
    // Back to the definition part's animations; then the paks add theirs.
    void (*ResetAnimSet)(cModelPart* part) = nullptr;
    void (*AddAnimPak)(cModelPart* part, cModelAnimPak* pak) = nullptr;
    // The part's bone whose box the segment meets first, with the hit point; null for none.
    cBoneStatic* (*RayHitBone)(cModelPart* part, const tVect3& from, const tVect3& to, tVect3* hit,
                               tVect3* hitLocal) = nullptr;
};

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
    // The process-wide part hooks; null clears them.
    static void SetPartHooks(const tModelPartHooks* hooks);
    static const tModelPartHooks& GetPartHooks();

    ~cModel() override = default;
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    // Position, rotation angles, relative scale, then every part's record in index order.
    bool GameSave(cStream* stream) override;
    bool GameLoad(cStream* stream) override;
    void Draw() override {}
    void Update(float elapsed) override {}
    void OnShow() override {}
    // Every tag but the model itself hears OnHide.
    void OnHide() override;
    void Dump(int depth) override;
    using cBoneStatic::DrawShadow;

    // Slots after those of the bone, in order.
    // A new owner initialises every part once.
    virtual void SetOwner(cObjEntity* owner);
    virtual int GetModelType() { return MODEL_PLAIN; }
    virtual int GetBlend() { return 0; }
    // The model drawn in the first-person view in place of this one, or null.
    virtual cModel* Get1stPersonModel() { return nullptr; }
    // Plays on each part what the other model's part of that index plays; nothing
    // when the part counts differ.
    virtual void SyncWithModel(cModel* model);
    // The cached world bound, rebuilt while the transform-changed flag is set.
    virtual void GetAABB(tAABB* box);
    // The OR of every part's answer, the last part asked first.
    virtual uint32_t SetCommand(tBodyCommand* command);
    virtual void SetColor(const float* colour) {}
    // False when the model cannot switch to that skin name.
    virtual int SetSkin(const char* name, int flags) { return 0; }
    virtual cBoneStatic* GetTag(int index) { return this; }
    virtual cBoneStatic* GetTag(const char* tagName) { return this; }
    virtual int GetTagIndex(const char* tagName) { return 0; }
    virtual int GetTagCount() { return 0; }
    // Null for an index outside 0 to GetPartCount() - 1.
    virtual cModelPart* GetPart(int index) { return nullptr; }
    // The first part of exactly that name; a null name finds nothing.
    virtual cModelPart* GetPart(const char* name);
    virtual int GetPartCount() { return 0; }
    virtual bool AttachModel(cModel* model, const char* tagName) { return false; }
    virtual void DettachModel(cModel* model) {}
    // The bone whose box the segment meets first, with the hit point; null for none.
    virtual cBoneStatic* RayHitBone(const tVect3* start, const tVect3* end, tVect3* hit, tVect3* hitLocal)
    {
        return nullptr;
    }
    // Nonzero on a hit, with the records' points set (the second in model space).
    virtual int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, tRayHit* hitLocal, int flags) { return 0; }
    virtual int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, int flags) { return 0; }
    // 0 when the model blocks the segment.
    virtual int Point2Point(const tVect3* from, const tVect3* to, int flags) { return 0; }
    virtual void ClearDecals() {}
    virtual bool AddDecal(const tVect3* pos, const tVect3* normal, int mesh, int style) { return false; }
    virtual void DrawWithShader(int shader) {}
    // Into a projected shadow: the light's shader, the shadow-map projection and a value passed on.
    virtual void DrawShadow(int shader, const float* projection, float strength) {}
    virtual void DrawDebug() {}
    // The root bone of the model's skeleton, null when it has none.
    virtual cBoneStatic* GetSkeleton() { return nullptr; }
    // Sets the instance up for its definition (the definition's CreateInstance calls it); false refuses it.
    virtual bool CreateFromDef(cModelDef* def, int flags);

    // The save-game loader's: the owner without initialising the parts.
    void SetSavedOwner(cObjEntity* owner) { m_pOwner = owner; }
    cObjEntity* GetOwner() const { return m_pOwner; }

    cObjEntity* m_pOwner = nullptr;  // not owned
    // The mesh model's: its definition, skin, make-up and distance fade.
    cModelDef* m_pDef = nullptr;
    cModelSkin* m_pSkin = nullptr;
    cModelMakeup* m_pMakeup = nullptr;
    float m_fFade = 1.0f;  // 1.0 opaque; the level's distance fading writes it before a draw

protected:
    cModel();
    // Each part that has a base bone and a box that is not flat, in order: the
    // part, its base bone brought up to date and the box in that bone's frame.
    void ForEachPartBox(const std::function<void(cModelPart* part, cBoneStatic* base, const tAABB& box)>& visit);
};

// Grows into so that it holds box.
void MergeAABB(tAABB* into, const tAABB& box);

// True when at least two of the box's extents lie below 0.0001 (an empty box too).
bool IsFlatBound(const tAABB& box);
