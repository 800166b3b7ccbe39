#pragma once
// The pipeline manager: render pipelines by registered class name, one counted
// instance per class.
// - InstancePipeline hands out the live instance of the class with one more
//   reference, or makes it; DeletePipeline takes one off and, at the last, deletes
//   the instance and clears the caller's pointer;
// - across a device reset every instance saves its state into one block (a 32-bit
//   count, then each instance's bytes in list order), drops its device objects and
//   restores them from the same block, the list unchanged in between;
// - instances left at shutdown are reported once and deleted whatever their counts.
// Misuse (an unknown class, an instance added twice or not held) is logged on
// "SYSTEM" and changes nothing.

#include "engine/core/containers/List.h"

class cRenderPipeline;
struct cRenderPipelineReplicator;
struct lua_State;

class cRenderPipelineManager
{
public:
    cRenderPipelineManager();
    virtual ~cRenderPipelineManager();
    cRenderPipelineManager(const cRenderPipelineManager&) = delete;
    cRenderPipelineManager& operator=(const cRenderPipelineManager&) = delete;

    // Null when no class registered the name (exact comparison).
    static const cRenderPipelineReplicator* GetClass(const char* name);
    static const cRenderPipelineReplicator* GetClass(int index);
    static int GetNumClasses();
    static void RegisterClassesLuaInterface(lua_State* state);

    void Add(cRenderPipeline* pipeline);
    void Remove(cRenderPipeline* pipeline);
    // Position in the list, -1 when absent; by name, of the first instance of the class.
    int GetIndex(const cRenderPipeline* pipeline) const;
    int GetIndex(const char* name) const;
    // No range check: the index is below GetNumInstances().
    cRenderPipeline* GetInstance(int index) const { return *m_pInstances->GetAt(index); }
    int GetNumInstances() const { return m_pInstances->GetCount(); }

    // The instance of the class with one more reference; null (logged) for an unknown class.
    cRenderPipeline* InstancePipeline(const char* name);
    // One reference of *pipeline back; the last deletes it and sets *pipeline to null.
    void DeletePipeline(cRenderPipeline** pipeline);

    int GetPrecacheSize() const;
    void Precache(void* block) const;
    void DestroyPlatformData();
    void Restore(const void* block);

private:
    cList<cRenderPipeline*>* m_pInstances;
};

// Null until the render interface creates it.
extern cRenderPipelineManager* g_pRenderPipelineManager;
