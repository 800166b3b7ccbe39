#pragma once
// The mesh kind of model instance ("ModelMesh"): made from its definition with
// its own copy of the skeleton hanging below it and clones of the definition's
// parts, in index order, and, unless made with flag 0x1 or 0x4, a copy of its
// physics skeleton, which updates after the parts and goes first when the
// instance is destroyed (it hands its bones back). The parts update from the
// last one down.
// - SetSkin dresses it from a full name: skin path, "$" and a make-up ("Default"
//   when empty), then animation paks after ",". A missing skin or make-up, or a
//   skeleton of another bone count, answers 0 with nothing changed.
// - The skin is the source's own or a copy (flag 0x1 of the skin); the copy is
//   the instance's. Decals hang on the copy's meshes: they go with it.
// - A first-person model (the skin's first-person skin) is owned through the
//   model manager.
// - The skeleton's bones are the tags; bones ask, by their request mask, to be
//   updated (0x1), drawn (0x2) or to add their box to the bound (0x4).
// - Rays, segments and decals work on the first level of detail, whatever
//   level is drawn; a mesh without a shader of its make-up draws and tests with
//   no material.

#include <cstdint>
#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"

class cDynaSkeleton;
class cMesh;
class cModelLOD;

class cModelMesh : public cModel
{
public:
    DECLARE_MODEL_CLASS()
    // Creation flags that leave the physics skeleton out.
    static constexpr int CREATE_NO_DYNA_SKELETON = 0x1 | 0x4;
    // SetSkin flags: no first-person model; the copy's renderers are not rebuilt.
    static constexpr int SKIN_NO_FIRST_PERSON = 0x1;
    static constexpr int SKIN_KEEP_RENDERERS = 0x2;
    // Capacity asked of a rigid mesh's decal mesh.
    static constexpr int DECAL_CAPACITY = 100;

    cModelMesh() = default;
    // Releases the first-person model, the skin copy, the decals, the physics
    // skeleton, the skeleton copy and the part clones; attached models stay.
    ~cModelMesh() override;

    int GetModelType() override { return MODEL_MESH; }
    using cBoneStatic::Create;
    // Binds the instance to the definition: copies its skeleton, clones its parts, builds the bone masks.
    virtual bool Create(cModelDef* def, int flags);
    bool CreateFromDef(cModelDef* def, int flags) override { return Create(def, flags); }
    using cModel::GetPart;
    cModelPart* GetPart(int index) override
    {
        return index >= 0 && size_t(index) < m_Parts.size() ? m_Parts[size_t(index)] : nullptr;
    }
    int GetPartCount() override { return int(m_Parts.size()); }
    cBoneStatic* GetSkeleton() override;

    // Attached models, bones that asked, parts from the last, the physics skeleton.
    void Update(float elapsed) override;
    int SetSkin(const char* name, int flags) override;
    // 1 when the make-up of that name is active afterwards; 0 keeps the one before.
    virtual int SetMakeup(const char* name);
    virtual cModelMakeup* SetMakeup(cModelMakeup* makeup);
    int GetBlend() override;
    cModel* Get1stPersonModel() override;
    // The same definition: bone for bone the other's pose; another: as the base.
    void SyncWithModel(cModel* model) override;

    // Null outside 0 .. count - 1 and without a skeleton.
    cBoneStatic* GetTag(int index) override;
    cBoneStatic* GetTag(const char* tagName) override;
    // -1 for a name no bone has.
    int GetTagIndex(const char* tagName) override;
    int GetTagCount() override;
    // The light bones the definition lists; null for an entry past the skeleton's bones.
    virtual int GetLightCount();
    virtual cBoneStatic* GetLight(int index);
    virtual int GetLightIndex(const char* name);
    // False for a null model and a tag the skeleton lacks.
    bool AttachModel(cModel* model, const char* tagName) override;
    void DettachModel(cModel* model) override;
    // The bits on every bone of the skeleton.
    virtual void SetFlagRec(uint16_t bits);
    virtual void ResetFlagRec(uint16_t bits);

    // Drawing and the level of detail (ModelMeshDraw.cpp).
    void Draw() override;
    virtual void DrawLod(cModelLOD* lod);
    virtual void DrawLodWithShader(cModelLOD* lod, int shader);
    void DrawWithShader(int shader) override;
    using cModel::DrawShadow;
    void DrawShadow(int shader, const float* projection, float strength) override;
    void DrawDebug() override;
    // Null without a skin.
    virtual cModelLOD* GetCurrentLOD();
    // The diffuse colour (r, g, b, a) of every make-up shader.
    void SetColor(const float* colour) override;

    // Queries and decals on the first level (ModelMeshQuery.cpp).
    // The first mesh of the level bound to the named bone; null for none.
    virtual cMesh* GetMesh(const char* boneName, uint16_t lod);
    void GetAABB(tAABB* box) override;
    cBoneStatic* RayHitBone(const tVect3* start, const tVect3* end, tVect3* hit, tVect3* hitLocal) override;
    int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, tRayHit* hitLocal, int flags) override
    {
        return 0;
    }
    int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, int flags) override;
    int Point2Point(const tVect3* from, const tVect3* to, int flags) override;
    bool AddDecal(const tVect3* pos, const tVect3* dir, int mesh, int style) override;
    void ClearDecals() override;

    std::vector<cModelPart*> m_Parts;
    cBoneSkeleton* m_pOwnSkeleton = nullptr;
    cDynaSkeleton* m_pDynaSkeleton = nullptr;  // owned; null for none
    cModelMesh* m_p1stPersonModel = nullptr;   // owned through the model manager
    cModelLOD* m_pDecals = nullptr;            // one decal mesh slot per mesh of level 0; owned
    uint64_t m_UpdateMask = 0;
    uint64_t m_DrawMask = 0;
    uint64_t m_BoundMask = 0;
    std::vector<cModel*> m_AttachedModels;  // not owned

private:
    // Bone b of the skeleton brought up to date; null past the bones.
    cBoneStatic* Refresh(int b) const;
    cBoneStatic* MeshBone(const cMesh* mesh) const;
    cBoneStatic** Bones() const;
    // The make-up's shader of the mesh's entry, -1 without one.
    int MeshShader(const cMesh* mesh) const;
    // Every bone of the mask in ascending index, skipping 16-bit groups without bits.
    template <class F>
    void ForMask(uint64_t mask, F&& f) const
    {
        for (int group = 0; group < 4; group++) {
            const uint64_t bits = (mask >> (group * 16)) & 0xFFFF;
            for (int i = 0; bits && i < 16; i++)
                if (bits & (uint64_t(1) << i))
                    if (cBoneStatic* bone = m_pOwnSkeleton ? m_pOwnSkeleton->BoneAt(group * 16 + i) : nullptr)
                        f(bone);
        }
    }
    // Destroys the skin when it is the instance's copy.
    void ReleaseSkinCopy();
    void DressFirstPerson(const char* name, int flags);
};
