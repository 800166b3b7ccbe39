/*
 * Creates stream-data objects through their class records, holds them in one list and walks that
 * list for the device reset steps. The render interface drives the manager's life and those steps
 * through the callback table registered here. The saved block carries neither a count nor sizes,
 * so the list, its order and each object's size must stay the same from Precache to Restore.
 */
#include "engine/render/pipeline/RSDManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/RenderBlock.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RSD.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"

cRSDManager* g_pRSDManager = nullptr;

namespace {

// Made first and deleted last; precached after the textures.
constexpr tRenderManager kRSDLife = {
    2,
    [] {
        // A repeated call keeps the existing manager and the objects it holds.
        if (!g_pRSDManager)
            g_pRSDManager = new cRSDManager;
    },
    [] {
        delete g_pRSDManager;
        // Cleared so that the callbacks below, which test the pointer, do nothing after shutdown,
        // and a later creation makes a new manager.
        g_pRSDManager = nullptr;
    },
    [] { return g_pRSDManager ? g_pRSDManager->GetPrecacheSize() : 0; },
    [](void* block) {
        if (g_pRSDManager)
            g_pRSDManager->Precache(block);
    },
    [] {
        if (g_pRSDManager)
            g_pRSDManager->DestroyPlatformData();
    },
    [](const void* block) {
        if (g_pRSDManager)
            g_pRSDManager->Restore(block);
    },
    0,
    40,
};
// The comma expression registers the table while this constant is initialized, then yields true.
[[maybe_unused]] const bool s_bRegistered = (RegisterRenderManager(&kRSDLife), true);

// Counts a negative answer as 0: the callers cast the size to size_t, where -1 would become a huge
// length.
int SizeOf(const cRSD* data)
{
    const int size = data->GetPrecacheSize();
    return size > 0 ? size : 0;
}

} // namespace

cRSDManager::cRSDManager() : m_pInstances(new cList<cRSD*>(16, 16)) {}

cRSDManager::~cRSDManager()
{
    guard(cRSDManager::~cRSDManager);
    if (m_pInstances->GetCount() > 0)
        Printf(CH_SYSTEM, "Stream Data List was not empty !!!!!!!!!!!!!!\n");
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        delete *m_pInstances->GetAt(i);
    // The loop deletes the objects but leaves their pointers in the list, so they are dropped
    // before the list itself goes.
    m_pInstances->Reset();
    delete m_pInstances;
    unguard;
}

const cRenderPipelineReplicator* cRSDManager::GetClass(const char* name)
{
    return FindStreamReplicator(name);
}

const cRenderPipelineReplicator* cRSDManager::GetClass(int index)
{
    return GetStreamReplicator(index);
}

int cRSDManager::GetNumClasses()
{
    return GetNumStreamReplicators();
}

int cRSDManager::GetIndex(const cRSD* data) const
{
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        if (*m_pInstances->GetAt(i) == data)
            return i;
    return -1;
}

void cRSDManager::Add(cRSD* data)
{
    // Objects are told apart by address, so several of one class can be held together; the same
    // one twice would be deleted twice at shutdown.
    if (GetIndex(data) != -1) {
        Printf(CH_SYSTEM, "Stream Instance %p (Name '%s') is allready registed\n", static_cast<void*>(data),
               data->GetClassName());
        return;
    }
    m_pInstances->Insert(data);
}

void cRSDManager::Remove(cRSD* data)
{
    const int index = GetIndex(data);
    if (index == -1) {
        Printf(CH_SYSTEM, "Stream Instance %p (Name '%s') is not managed\n", static_cast<void*>(data),
               data ? data->GetClassName() : "");
        return;
    }
    m_pInstances->RemoveFast(index);
}

cRSD* cRSDManager::InstanceStreamData(const char* name)
{
    guard(cRSDManager::InstanceStreamData);
    const cRenderPipelineReplicator* record = GetClass(name);
    if (!record || !record->InstanceFunction) {
        Printf(CH_SYSTEM, "Stream Data class is not register '%s'\n", name ? name : "");
        return nullptr;
    }
    // The cast from void* is unchecked: a record in the stream table must make a cRSD, not a
    // pipeline.
    cRSD* data = static_cast<cRSD*>(record->InstanceFunction());
    if (data)
        Add(data);
    return data;
    unguard;
}

cRSD* cRSDManager::InstanceStreamData(const char* name, cFile* file)
{
    guard(cRSDManager::InstanceStreamData);
    cRSD* data = InstanceStreamData(name);
    // The object is already in the list when Load runs, so a failed load goes through
    // DeleteStreamData, which takes it off the list and destroys it.
    if (data && !data->Load(file)) {
        DeleteStreamData(data);
        return nullptr;
    }
    return data;
    unguard;
}

void cRSDManager::DeleteStreamData(cRSD* data)
{
    guard(cRSDManager::DeleteStreamData);
    // Tested here as well as in Remove, because Remove only logs and returns; without this test
    // DeleteFunction would still run on an object the manager does not hold, or on null.
    if (GetIndex(data) == -1) {
        Printf(CH_SYSTEM, "Stream Instance %p (Name '%s') is not managed\n", static_cast<void*>(data),
               data ? data->GetClassName() : "");
        return;
    }
    Remove(data);
    data->DeleteFunction();
    unguard;
}

int cRSDManager::GetPrecacheSize() const
{
    int size = 0;
    // Sizes of 12, -1 and 8 add up to 20.
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        size += SizeOf(GetInstance(i));
    return size;
}

void cRSDManager::Precache(void* block) const
{
    guard(cRSDManager::Precache);
    cRenderBlockWriter out(block);
    for (int i = 0; i < m_pInstances->GetCount(); ++i) {
        cRSD* data = GetInstance(i);
        // Take is asked for the same clamped size that GetPrecacheSize summed, so a block of that
        // total is enough for the whole list.
        data->Precache(out.Take(size_t(SizeOf(data))));
    }
    unguard;
}

void cRSDManager::DestroyPlatformData()
{
    guard(cRSDManager::DestroyPlatformData);
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        GetInstance(i)->DestroyPlatformData();
    unguard;
}

void cRSDManager::Restore(const void* block)
{
    guard(cRSDManager::Restore);
    if (!block)
        return;
    cRenderBlockReader in(block);
    for (int i = 0; i < m_pInstances->GetCount(); ++i) {
        cRSD* data = GetInstance(i);
        // The size is asked again after the platform data is gone; an object that now answers
        // differently would shift the bytes of those after it.
        data->Restore(in.Take(size_t(SizeOf(data))));
    }
    unguard;
}
