#pragma once
// A model definition: its skeleton, its model parts, its skins, its animation
// paks, its live instances and its data pool. Definition files are not read
// yet: Precache and Load find no file and fail, quietly, unless a subclass
// reads one.
// - The parts are in file order; a part's index in the list is its part index.
//   The definition owns them and destroys them through the model's part hooks.
// - Instances are made through the replicator of the definition's instance class
//   ("ModelMesh" when that class is not registered or flag 0x8 is asked).
// - The record of use of a precache pass: cleared by BeginPrecache, set by every
//   instance made and by MarkUsed; EndPrecache answers true when it stayed clear.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/model/ModelDataPool.h"

class cBoneSkeleton;
class cModel;
class cModelAnimPak;
class cModelFileLoad;
class cModelPart;
class cModelSkin;
class cDynaSkeletonBase;

class cModelDef
{
public:
    static constexpr uint16_t FLAG_BOUNDS_MADE = 0x1;  // the animation bounds have been generated
    static constexpr uint16_t FLAG_KEEP = 0x2;         // kept by the manager's ClearCache
    static constexpr uint32_t MAX_LIGHT_BONES = 16;
    static constexpr int CREATE_DEFAULT_CLASS = 0x8;

    cModelDef() = default;
    // Destroys the instances, the skins, the animation paks, the parts and the skeleton.
    virtual ~cModelDef();
    cModelDef(const cModelDef&) = delete;
    cModelDef& operator=(const cModelDef&) = delete;

    // Stored normalised (lower case, forward slashes).
    void SetName(const char* name);
    const char* GetName() const { return m_Name.c_str(); }

    virtual bool Precache(const char* name) { return false; }
    virtual void BeginPrecache() { m_bUsed = false; }
    virtual bool EndPrecache() { return !m_bUsed; }
    virtual bool Load(cModelFileLoad* reader) { return false; }
    virtual void Dump();
    virtual void RegenMeshRenderers();
    // A new instance in the instance list, or null when its class makes none or refuses the definition.
    virtual cModel* CreateInstance(int flags);

    virtual uint16_t GetPartCount() const { return uint16_t(m_Parts.size()); }
    // Null for an index outside the parts.
    virtual cModelPart* GetPart(int index) const
    {
        return index >= 0 && size_t(index) < m_Parts.size() ? m_Parts[size_t(index)] : nullptr;
    }
    // The first part of exactly that name (case-sensitive); null for none.
    virtual cModelPart* FindPart(const char* name) const;
    // A new part of the class, appended; null, the parts unchanged, for a name of
    // no class of the "ModelPart" kind.
    cModelPart* CreateModelPart(const char* className);
    // Appends a part the caller made; the definition owns it from then on.
    void AddPart(cModelPart* part);

    void MarkUsed() { m_bUsed = true; }
    // Takes the instance out of the list and destroys it.
    void RemoveInstance(cModel* model);
    bool HasInstance(const cModel* model) const;
    // Exact comparison of the stored name.
    cModelSkin* GetSkin(const char* name) const;
    void AddSkin(cModelSkin* skin);
    // Takes the skin out of the list and deletes it.
    void RemoveSkin(cModelSkin* skin);
    // Without regard to case.
    cModelAnimPak* GetAnimPak(const char* name) const;
    void AddAnimPak(cModelAnimPak* pak);

    std::string m_Name;
    uint16_t m_wFlags = 0;
    cBoneSkeleton* m_pSkeleton = nullptr;
    cDynaSkeletonBase* m_pDynaSkel = nullptr;  // none until dynamic skeletons land
    std::vector<cModelPart*> m_Parts;
    uint8_t m_aLightBones[MAX_LIGHT_BONES] = {};
    uint32_t m_nLightBones = 0;
    // Written back to the file as read; parts take it for the definition's variant.
    uint16_t m_wFileWord = 0;
    float m_Matrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    tVect3 m_vScale = tVect3(1.0f, 1.0f, 1.0f);
    std::vector<cModel*> m_Instances;
    std::vector<cModelSkin*> m_Skins;
    std::vector<cModelAnimPak*> m_AnimPaks;
    std::string m_InstanceClass;
    cModelDataPool m_DataPool;
    bool m_bUsed = false;
};

inline cModelDataPool* GetDataPool(cModelDef* def)
{
    return &def->m_DataPool;
}
