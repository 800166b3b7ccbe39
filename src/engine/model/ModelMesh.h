#pragma once
// The mesh kind of model instance ("ModelMesh"): made from its definition with
// its own copy of the skeleton hanging below it and clones of the definition's
// parts, in index order, and, unless made with flag 0x1 or 0x4, a copy of its
// physics skeleton, which updates after the parts and goes first when the
// instance is destroyed (it hands its bones back). The parts update from the
// last one down. Tags, skins, drawing, rays and decals come with the rest of
// the mesh model.

#include <vector>

#include "engine/model/Model.h"

class cDynaSkeleton;

class cModelMesh : public cModel
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();
    // Creation flags that leave the physics skeleton out.
    static constexpr int CREATE_NO_DYNA_SKELETON = 0x1 | 0x4;

    cModelMesh() = default;
    // Destroys the physics skeleton copy, the part clones and the skeleton copy.
    ~cModelMesh() override;
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }

    int GetModelType() override { return MODEL_MESH; }
    using cBoneStatic::Create;
    // Binds the instance to the definition: copies its skeleton, clones its parts.
    virtual bool Create(cModelDef* def, int flags);
    bool CreateFromDef(cModelDef* def, int flags) override { return Create(def, flags); }
    using cModel::GetPart;
    cModelPart* GetPart(int index) override
    {
        return index >= 0 && size_t(index) < m_Parts.size() ? m_Parts[size_t(index)] : nullptr;
    }
    int GetPartCount() override { return int(m_Parts.size()); }
    void Update(float elapsed) override;
    // The light bones the definition lists, as bones of the instance's skeleton.
    virtual int GetLightCount();
    virtual cBoneStatic* GetLight(int index);

    std::vector<cModelPart*> m_Parts;
    cBoneSkeleton* m_pOwnSkeleton = nullptr;
    cDynaSkeleton* m_pDynaSkeleton = nullptr;  // owned; null for none
};
