#pragma once
// A model definition: its skeleton, its skins, its animation paks, its live
// instances and its data pool. Stand-in until definition files are read:
// Precache and Load find no file and fail, quietly, unless a subclass reads one.
// - Instances are made through the replicator of the definition's instance class
//   ("ModelMesh" when that class is not registered or flag 0x8 is asked).
// - The record of use of a precache pass: cleared by BeginPrecache, set by every
//   instance made and by MarkUsed; EndPrecache answers true when it stayed clear.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/ModelDataPool.h"

class cBoneSkeleton;
class cModel;
class cModelAnimPak;
class cModelFileLoad;
class cModelSkin;

class cModelDef
{
public:
    static constexpr uint16_t FLAG_KEEP = 0x2;  // kept by the manager's ClearCache
    static constexpr int CREATE_DEFAULT_CLASS = 0x8;

    cModelDef() = default;
    // Destroys the instances, the skins, the animation paks and the skeleton.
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
