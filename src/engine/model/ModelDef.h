#pragma once
// A model definition: the loaded form of one ".model" file ("QVMF", 0x0310):
// its skeleton, its model parts, its data pool, custom properties, a matrix and
// a scale, with the skins, animation paks and live instances made from it.
// - Load reads the chunks in any order (the parts after the data pool); an
//   unknown chunk is reported and skipped, a file that ends before its end
//   chunk raises an error. A skeleton or physics skeleton id of no class is
//   reported and skipped, and so is a second one; a physics skeleton whose
//   record is refused is dropped.
// - Save writes beside the target and renames, so a failed save leaves the old
//   file; the matrix is written only when it is not exactly the identity.
// - The parts are in file order; a part's index in the list is its part index.
//   The definition owns them and reaches them through the model's part hooks.
// - At most 12 animation paks and 16 light bones: an extra one is refused.
// - Instances are made through the replicator of the definition's instance class
//   ("ModelMesh" when that class is not registered or flag 0x8 is asked).
// - The record of use of a precache pass: cleared by BeginPrecache, set by every
//   instance made and by MarkUsed; EndPrecache answers true when it stayed clear.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/model/ModelDataPool.h"

class cBoneSkeleton;
class cModel;
class cModelAnimPak;
class cModelFileLoad;
class cModelFileSave;
class cModelMakeup;
class cModelPart;
class cModelSkin;
class cDynaSkeleton;
class cModelReplicator;
class cBoneStatic;
class cMesh;
class cModelLOD;
struct tAABB;
struct tRayHit;

// The level of detail drawn for a box of the model (both corners at its
// position); null for a skin without levels.
cModelLOD* DefaultGetCurrentModelLOD(cModelSkin* skin, const tAABB* box);
// Whether a mesh takes part in the model's ray tests: 0 only when its shader's
// material says that rays pass ("ray_hit" off).
int ModelMeshRayHit(cMesh* mesh, cModelMakeup* makeup, cBoneSkeleton* skeleton);
// The material word of the make-up's shader of the mesh; -1 without a shader.
int ModelMeshMaterial(const cMesh* mesh, const cModelMakeup* makeup);

class cModelDef
{
public:
    static constexpr uint16_t FLAG_BOUNDS_MADE = 0x1;  // the animation bounds have been generated
    static constexpr uint16_t FLAG_KEEP = 0x2;         // kept by the manager's ClearCache
    static constexpr uint32_t MAX_LIGHT_BONES = 16;
    static constexpr uint32_t MAX_ANIM_PAKS = 12;
    static constexpr uint32_t SIGNATURE = 0x464D5651;  // "QVMF"
    static constexpr uint16_t VERSION = 0x0310;
    static constexpr int CREATE_DEFAULT_CLASS = 0x8;

    cModelDef() = default;
    // Destroys the instances, the skins, the animation paks, the parts and both skeletons.
    virtual ~cModelDef();
    cModelDef(const cModelDef&) = delete;
    cModelDef& operator=(const cModelDef&) = delete;
    // The physics skeleton, made once of that class (of the "DynaSkeletonBase" kind) and
    // kept; null while there is none and the class cannot make one.
    virtual cDynaSkeleton* CreateDynaSkel(const cModelReplicator* type);

    // Stored normalised (lower case, forward slashes).
    void SetName(const char* name);
    const char* GetName() const { return m_Name.c_str(); }

    // Opens the file the model manager resolves the name to and loads it, then
    // posts the skeleton's load; false for a wrong version.
    virtual bool Precache(const char* name);
    virtual void BeginPrecache() { m_bUsed = false; }
    virtual bool EndPrecache() { return !m_bUsed; }
    virtual bool Load(cModelFileLoad* reader);
    // False, reported, and the old file kept, when the file cannot be written whole.
    virtual bool Save(const char* fileName);
    // The file's bytes to any writer (Save's body); false when the writer failed.
    bool Write(cModelFileSave* writer);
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
    // Without regard to case.
    cModelSkin* GetSkin(const char* name) const;
    // The first make-up of that name any skin has.
    cModelMakeup* GetMakeup(const char* name) const;
    void AddSkin(cModelSkin* skin);
    // Takes the skin out of the list and deletes it.
    void RemoveSkin(cModelSkin* skin);
    // Without regard to case.
    cModelAnimPak* GetAnimPak(const char* name) const;
    // False, reported, when the definition holds its 12 paks already.
    bool AddAnimPak(cModelAnimPak* pak);
    // Takes the pak out of the list without destroying it.
    void RemoveAnimPak(cModelAnimPak* pak);

    // Null or empty means "ModelMesh".
    void SetMeshClass(const char* className);
    // Scales every part's animations and the skeleton's relative positions.
    void SetScale(const tVect3* scale);
    // Compared with case; an empty value is stored as none.
    void SetCustomProp(const char* key, const char* value);
    const char* GetCustomProp(const char* key) const;
    // Merges the bones of another skeleton that the definition's lacks.
    void AddSkeleton(cBoneSkeleton* other);
    // Once per definition: every animation of every part of the instance is sampled.
    void GenerateAnimBounds(cModel* instance);
    // The skeleton bones of the "BoneLight" kind, by index.
    uint32_t GetLightCount() const { return m_nLightBones; }

    using tLODSelector = cModelLOD* (*)(cModelSkin* skin, const tAABB* box);
    using tMeshRayFilter = int (*)(cMesh* mesh, cModelMakeup* makeup, cBoneSkeleton* skeleton);

    std::string m_Name;
    uint16_t m_wFlags = 0;
    // Per definition, so that a kind of model may choose its level or its ray meshes otherwise.
    tLODSelector m_pfnGetCurrentLOD = DefaultGetCurrentModelLOD;
    tMeshRayFilter m_pfnRayHitMesh = ModelMeshRayHit;
    cBoneSkeleton* m_pSkeleton = nullptr;
    cDynaSkeleton* m_pDynaSkel = nullptr;  // the physics skeleton's template; owned, null for none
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
    struct tCustomProp
    {
        std::string m_Key;
        std::string m_Value;  // empty: none
    };
    std::vector<tCustomProp> m_CustomProps;
    cModelDataPool m_DataPool;
    bool m_bUsed = false;

private:
    void LoadParts(cModelFileLoad* reader);
    void LoadDynaSkeleton(cModelFileLoad* reader);
};

// The nearest hit along the segment (world) of the level's meshes that the
// filter takes (null: ModelMeshRayHit): point, unit normal, the mesh's index as
// model part and its make-up material. boneOf gives a mesh's bone brought up to
// date, or null to leave the mesh out. 0 leaves the record.
// boneOf borrows the caller's callable for the one call, where a std::function
// would cost a copy and an indirect call through its manager each ray.
class cMeshBoneOf
{
public:
    template <class F>
    cMeshBoneOf(const F& f)
        : m_pContext(&f), m_pfnCall([](const void* context, cMesh* mesh) { return (*static_cast<const F*>(context))(mesh); })
    {
    }
    cBoneStatic* operator()(cMesh* mesh) const { return m_pfnCall(m_pContext, mesh); }

private:
    const void* m_pContext;
    cBoneStatic* (*m_pfnCall)(const void*, cMesh*);
};
int RayHitMeshes(cModelLOD* lod, cModelMakeup* makeup, cModelDef::tMeshRayFilter filter, cBoneSkeleton* skeleton,
                 cBoneStatic** bones, cMeshBoneOf boneOf, const tVect3& start, const tVect3& end, tRayHit* hit);

inline cModelDataPool* GetDataPool(cModelDef* def)
{
    return &def->m_DataPool;
}
