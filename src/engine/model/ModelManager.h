#pragma once
// The process-wide cache and factory of models.
// - Definitions are cached by their normalised name, in insertion order; each
//   owns its skins (with their make-ups and LODs), animation paks and live
//   instances. A name is a ".model" path, a ".skin" path with animation paks
//   after "," and a make-up after "$" ("Default" when absent), or "~" and the
//   name of a brush model of the level.
// - A precache pass (while state bit 0x1 is on, as the server sets it around a
//   game start) drops at its end every definition the game did not use;
//   ClearCache drops all but those with definition flag 0x2.
// - For the level: the table of its static models, and the queue that batches
//   their meshes (list 0 opaque, list 1 blending, drawn after list 0), the
//   entries of one mesh together, in the order of each mesh's first entry.
//   Consecutive opaque entries of one rigid mesh on its first bone under one
//   shader are drawn in one call, their vertices moved into the world here: a
//   software rasteriser's fixed cost of a draw is far above that of a reed's
//   or a bush's few vertices.
// Made by the render interface after its other managers; cleared when a map is
// unloaded, when the renderer is destroyed and at shutdown.

#include <cstdint>
#include <vector>

#include "engine/core/containers/List.h"

class cBoneSkeleton;
class cFile;
class cMesh;
class cShader;
class cModel;
class cModelDef;
class cModelSkin;
class cModelStatic;

// One queued mesh of a static model, chained to the next entry of its list.
struct tMeshEntry
{
    cMesh* m_pMesh;
    cModelStatic* m_pModel;
    tMeshEntry* m_pNext;
};

class cModelManager
{
public:
    static constexpr uint16_t NO_ENTRY = 0xFFFF;
    static constexpr uint16_t STATE_PRECACHE = 0x1;
    static constexpr uint16_t STATE_CLEARING = 0x2;
    // GetModel flag: the instance gets a private copy of its skin.
    static constexpr int MODEL_PRIVATE_SKIN = 0x10;
    // Load flag: the first-person skin of a skin is not precached.
    static constexpr uint16_t LOAD_NO_FIRST_PERSON = 0x4;
    // Load flag: skins read their first level of detail only.
    static constexpr uint16_t LOAD_FIRST_LOD = 0x8;

    using tPathHook = void (*)(const char* path, char* out, size_t outSize, void* extra);
    // The level's brush model of a "~" name, or null; the level installs it while it is loaded.
    using tBrushModelSource = cModel* (*)(const char* name);

    cModelManager();
    // Frees the queue and the static models, then every definition, kept ones too.
    virtual ~cModelManager();
    cModelManager(const cModelManager&) = delete;
    cModelManager& operator=(const cModelManager&) = delete;

    // A new instance for the name, or null (a bad name silently, a missing file with a warning).
    virtual cModel* GetModel(const char* name, int flags);
    // Releases the instance (with release: the cache entries it alone used) and empties the pointer.
    virtual void RemoveModel(cModel** model, int release);
    bool IsModelValid(const cModel* model) const;
    // True when everything the name needs is cached.
    virtual bool Precache(const char* name);
    cModelDef* PrecacheModel(const char* name);
    cModelSkin* PrecacheSkin(const char* name);
    // The three loads of a part of a multi-file pack.
    virtual cModelSkin* PrecacheSkin(const char* name, cFile* file);
    virtual void PrecacheModel(const char* name, cFile* file);
    virtual void PrecacheAnimPak(cModelSkin* skin, const char* path, cFile* file);
    // Every skin and definition of a model archive ("QVMA"); true.
    bool PrecacheArchive(const char* fileName);
    virtual void BeginPrecache();
    virtual void EndPrecache();
    void SetPrecacheMode(int on) { m_wState = on ? (m_wState | STATE_PRECACHE) : (m_wState & ~STATE_PRECACHE); }
    int GetPrecacheMode() const { return (m_wState & STATE_PRECACHE) ? 1 : 0; }
    virtual void ClearCache();
    // Releases a skin no instance uses; with dropDef, the definition once it has no instance.
    void Remove(cModelSkin* skin, bool dropDef);

    cModelDef* FindModelDef(const char* name) const;
    cModelSkin* FindModelSkin(const char* name) const;
    // The position is the hit's index, or the count when absent.
    cModelDef* SearchModelDef(const char* name, int* position) const;
    // The position is always -1.
    cModelSkin* SearchSkin(const char* name, int* position) const;
    void AddModelDef(cModelDef* def, int position);
    void AddSkin(cModelSkin* skin, int position) {}
    void RemoveModelDef(cModelDef* def);
    void RemoveSkin(cModelSkin* skin);
    int GetModelDefCount() const { return m_ModelDefs.GetCount(); }
    cModelDef* GetModelDef(int index) const { return *m_ModelDefs.GetAt(index); }

    virtual void Dump();
    void RegenMeshRenderers();
    void ClearDecals();
    void SetPathHook(tPathHook hook) { m_pfnPathHook = hook; }
    void ProcessModelPath(const char* path, char* out, size_t outSize, void* extra) const;
    static void SetBrushModelSource(tBrushModelSource source);
    // An instance that shows only the meshes of one bone of the instance's skin.
    cModel* CreateModelFromMesh(cModel* instance, int boneIndex);

    // The level's static models: a table of count default entries, handed out in
    // order; a count outside 0 to 65,535 is refused (the table is then empty).
    bool SetStaticModelCount(int count);
    // Null for a bad name, a skin that cannot be loaded and a full table; the target
    // unchanged when the skin has no such make-up.
    cModelStatic* GetModelStatic(const char* name, int flags, cModelStatic* target);
    // The table goes with the last static model given back.
    void RemoveModel(cModelStatic** model, int ignored);
    uint16_t GetStaticModelCount() const { return m_wStaticCount; }
    uint16_t GetStaticModelsUsed() const { return m_wStaticUsed; }

    // The mesh queue of capacity count; it never holds more than count - 1 entries.
    void SetVisibleStaticModelCount(int count);
    void AddStaticModel(cModelStatic* model);
    void AddMeshEntry(cMesh* mesh, cModelStatic* model);
    // Draws and empties the queue: list 0, then list 1.
    void FlushMeshes();
    uint16_t GetEntriesUsed() const { return m_wEntriesUsed; }
    uint16_t GetListHead(int list) const { return m_awHead[list]; }
    uint16_t GetListTail(int list) const { return m_awTail[list]; }
    cModelStatic* GetCurStaticModel() const { return m_pCurStaticModel; }
    void SetCurStaticModel(cModelStatic* model) { m_pCurStaticModel = model; }

    uint16_t m_wLoadFlags = 0;

protected:
    // The objects the cache makes; a test puts its own kinds in.
    virtual cModelDef* NewModelDef();
    virtual cModelSkin* NewModelSkin(cModelDef* def);

private:
    void DeleteStaticModels();
    // Undoes a skin made for the cache that did not reach a definition.
    void DropLooseSkin(cModelSkin* skin);
    // How many entries from this one draw as one call (1 when it draws alone).
    int MergeRun(const tMeshEntry* entry, int shader, const cShader* object) const;
    void DrawMerged(const tMeshEntry* entry, int count, int shader, cBoneSkeleton* skeleton);

    tMeshEntry* m_pMeshEntries = nullptr;
    uint16_t m_wEntryCapacity = 0;
    uint16_t m_wEntriesUsed = 0;
    uint16_t m_awTail[2] = { 0, 0 };
    uint16_t m_awHead[2] = { NO_ENTRY, NO_ENTRY };
    uint16_t m_wState = 0;
    uint16_t m_wStaticCount = 0;
    uint16_t m_wStaticUsed = 0;
    cModelStatic* m_pStaticModels = nullptr;
    cModelStatic* m_pCurStaticModel = nullptr;
    cList<cModelDef*> m_ModelDefs;
    tPathHook m_pfnPathHook = nullptr;
    // The merged draw's world-space copy, kept between flushes.
    std::vector<uint8_t> m_MergedVertices;
    std::vector<uint16_t> m_MergedIndices;
};

// Null until the render interface creates the model manager.
extern cModelManager* g_pModelManager;

// Switches of the model drawing that console variables link to.
extern int32_t rDrawTotalAABB;
extern int32_t rDrawSkel;
extern int32_t rDrawModel;
extern int32_t rDrawBound;
extern int32_t rDrawAxis;
extern float rLodLevel;
extern float rShadowLod;
