#pragma once
// The stream-data manager: render stream data by registered class name, a new
// object for every request, held in one list until deleted.
// - the form with a file loads the new object and deletes it again when the load fails;
// - across a device reset every object saves its state into one block (each one's
//   bytes in list order, no header), drops its device objects and restores them;
// - objects left at shutdown are reported once and deleted.
// Misuse (an unknown class, an object added twice or not held) is logged on "SYSTEM"
// and changes nothing.

#include "engine/core/containers/List.h"

class cFile;
class cRSD;
struct cRenderPipelineReplicator;

class cRSDManager
{
public:
    cRSDManager();
    virtual ~cRSDManager();
    cRSDManager(const cRSDManager&) = delete;
    cRSDManager& operator=(const cRSDManager&) = delete;

    static const cRenderPipelineReplicator* GetClass(const char* name);
    static const cRenderPipelineReplicator* GetClass(int index);
    static int GetNumClasses();

    int GetIndex(const cRSD* data) const;
    void Add(cRSD* data);
    void Remove(cRSD* data);
    // No range check: the index is below GetNumInstances().
    cRSD* GetInstance(int index) const { return *m_pInstances->GetAt(index); }
    int GetNumInstances() const { return m_pInstances->GetCount(); }

    // A new object of the class; null (logged) for an unknown class.
    cRSD* InstanceStreamData(const char* name);
    // The same, read from the file; null when the class is unknown or the load fails.
    cRSD* InstanceStreamData(const char* name, cFile* file);
    void DeleteStreamData(cRSD* data);

    int GetPrecacheSize() const;
    void Precache(void* block) const;
    void DestroyPlatformData();
    void Restore(const void* block);

private:
    cList<cRSD*>* m_pInstances;
};

// Null until the render interface creates it.
extern cRSDManager* g_pRSDManager;
