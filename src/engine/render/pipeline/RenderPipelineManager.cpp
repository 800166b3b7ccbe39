/*
 * Shares one counted instance of each pipeline class among its users and carries the live
 * instances through a device reset. A request goes from the class record to the list, and only a
 * class without a live instance reaches the record's creation function. The render interface
 * creates, deletes and resets the manager through the callback table registered here. Saving and
 * restoring walk the same list in the same order, so no instance may come or go between them.
 */
#include "engine/render/pipeline/RenderPipelineManager.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/RenderBlock.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"

cRenderPipelineManager* g_pRenderPipelineManager = nullptr;

namespace {

// Made after the stream-data manager and deleted before it; precached after the shaders.
constexpr tRenderManager kPipelineLife = {
    4,
    [] {
        // Keeps an existing manager, and with it the counted instances, when called again.
        if (!g_pRenderPipelineManager)
            g_pRenderPipelineManager = new cRenderPipelineManager;
    },
    [] {
        delete g_pRenderPipelineManager;
        // The other callbacks test this pointer, so after shutdown they do nothing and report a
        // size of 0.
        g_pRenderPipelineManager = nullptr;
    },
    [] { return g_pRenderPipelineManager ? g_pRenderPipelineManager->GetPrecacheSize() : 0; },
    [](void* block) {
        if (g_pRenderPipelineManager)
            g_pRenderPipelineManager->Precache(block);
    },
    [] {
        if (g_pRenderPipelineManager)
            g_pRenderPipelineManager->DestroyPlatformData();
    },
    [](const void* block) {
        if (g_pRenderPipelineManager)
            g_pRenderPipelineManager->Restore(block);
    },
    0,
    20,
};
// Initializing this constant is what registers the table; the comma expression's value is just
// true.
[[maybe_unused]] const bool s_bRegistered = (RegisterRenderManager(&kPipelineLife), true);

// A negative answer becomes 0, so it neither shrinks the total nor turns into a huge size_t when
// passed to Take.
int SizeOf(const cRenderPipeline* pipeline)
{
    const int size = pipeline->GetPrecacheSize();
    return size > 0 ? size : 0;
}

} // namespace

cRenderPipelineManager::cRenderPipelineManager() : m_pInstances(new cList<cRenderPipeline*>(4, 4)) {}

cRenderPipelineManager::~cRenderPipelineManager()
{
    guard(cRenderPipelineManager::~cRenderPipelineManager);
    if (m_pInstances->GetCount() > 0)
        Printf(CH_SYSTEM, "Not all the pipelines were freed\n");
    // Reference counts are not looked at here, so a pointer still held by a user dangles after
    // this loop.
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        delete *m_pInstances->GetAt(i);
    m_pInstances->Reset();
    delete m_pInstances;
    unguard;
}

const cRenderPipelineReplicator* cRenderPipelineManager::GetClass(const char* name)
{
    return FindPipelineReplicator(name);
}

const cRenderPipelineReplicator* cRenderPipelineManager::GetClass(int index)
{
    return GetPipelineReplicator(index);
}

int cRenderPipelineManager::GetNumClasses()
{
    return GetNumPipelineReplicators();
}

void cRenderPipelineManager::RegisterClassesLuaInterface(lua_State* state)
{
    guard(cRenderPipelineManager::RegisterClassesLuaInterface);
    // Walks the class records, not the live instances, so the script functions of a class are
    // registered before anyone has asked for its pipeline. Records without a Lua function are
    // skipped.
    for (int i = 0; i < GetNumClasses(); ++i)
        if (const cRenderPipelineReplicator* record = GetClass(i); record && record->RegisterLuaInterface)
            record->RegisterLuaInterface(state);
    unguard;
}

void cRenderPipelineManager::Add(cRenderPipeline* pipeline)
{
    // Compares addresses only: a second instance of a class already in the list is accepted here,
    // and InstancePipeline is what keeps classes to one instance.
    if (GetIndex(pipeline) != -1) {
        Printf(CH_SYSTEM, "Pipeline instance '%s' %p is allready managed\n", pipeline->GetClassName(),
               static_cast<void*>(pipeline));
        return;
    }
    m_pInstances->Insert(pipeline);
}

void cRenderPipelineManager::Remove(cRenderPipeline* pipeline)
{
    // A null pointer is normally not found either, which is why the message below tests it before
    // asking for the class name.
    const int index = GetIndex(pipeline);
    if (index == -1) {
        Printf(CH_SYSTEM, "Pipeline instance '%s' %p is not managed\n", pipeline ? pipeline->GetClassName() : "",
               static_cast<void*>(pipeline));
        return;
    }
    m_pInstances->RemoveFast(index);
}

int cRenderPipelineManager::GetIndex(const cRenderPipeline* pipeline) const
{
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        if (*m_pInstances->GetAt(i) == pipeline)
            return i;
    return -1;
}

int cRenderPipelineManager::GetIndex(const char* name) const
{
    if (!name)
        return -1;
    // Compares the name the instance itself answers, not its record's name. The two must agree: if
    // they differed, InstancePipeline would never find the live instance and would make a new one
    // for each request.
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        if (strcmp((*m_pInstances->GetAt(i))->GetClassName(), name) == 0)
            return i;
    return -1;
}

cRenderPipeline* cRenderPipelineManager::InstancePipeline(const char* name)
{
    guard(cRenderPipelineManager::InstancePipeline);
    const cRenderPipelineReplicator* record = GetClass(name);
    // The record is checked before the list, so an instance put in by Add alone cannot be
    // requested unless its class is registered.
    if (!record || !record->InstanceFunction) {
        Printf(CH_SYSTEM, "Pipeline class is not register '%s'\n", name ? name : "");
        return nullptr;
    }
    const int index = GetIndex(name);
    if (index != -1) {
        cRenderPipeline* pipeline = GetInstance(index);
        ++pipeline->m_nRefCount;
        return pipeline;
    }
    // A new instance starts with a count of 1, which is this caller's reference, so nothing is
    // added to it here.
    cRenderPipeline* pipeline = static_cast<cRenderPipeline*>(record->InstanceFunction());
    if (pipeline)
        Add(pipeline);
    return pipeline;
    unguard;
}

void cRenderPipelineManager::DeletePipeline(cRenderPipeline** pipeline)
{
    guard(cRenderPipelineManager::DeletePipeline);
    if (!pipeline || !*pipeline)
        return;
    cRenderPipeline* instance = *pipeline;
    // The count is touched only once the instance is known to be in the list, so a foreign one
    // keeps its count. The pointer is looked up by address, but the message calls into the object,
    // so it must still be alive.
    if (GetIndex(instance) == -1) {
        Printf(CH_SYSTEM, "Pipeline instance '%s' %p is not managed\n", instance->GetClassName(),
               static_cast<void*>(instance));
        return;
    }
    // Three requests leave the count at 3; two releases bring it to 1 and return here, and the
    // third brings it to 0 and goes on.
    if (--instance->m_nRefCount > 0)
        return;
    // Taken off the list first, while the pointer is still valid, so the list never holds a
    // deleted instance.
    Remove(instance);
    instance->DeleteFunction();
    *pipeline = nullptr;
    unguard;
}

int cRenderPipelineManager::GetPrecacheSize() const
{
    // Starts with the 4 bytes of the count word, so an empty list still needs a block; instances
    // of 16 and 8 bytes make it 28.
    int size = 4;
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        size += SizeOf(GetInstance(i));
    return size;
}

void cRenderPipelineManager::Precache(void* block) const
{
    guard(cRenderPipelineManager::Precache);
    cRenderBlockWriter out(block);
    // Must come first, because Restore reads this word before any instance's bytes.
    out.Word(uint32_t(m_pInstances->GetCount()));
    for (int i = 0; i < m_pInstances->GetCount(); ++i) {
        cRenderPipeline* pipeline = GetInstance(i);
        const int size = SizeOf(pipeline);
        // An instance with nothing to save is still called, with a stretch of length 0.
        pipeline->Precache(out.Take(size_t(size)));
    }
    unguard;
}

void cRenderPipelineManager::DestroyPlatformData()
{
    guard(cRenderPipelineManager::DestroyPlatformData);
    for (int i = 0; i < m_pInstances->GetCount(); ++i)
        GetInstance(i)->DestroyPlatformData();
    unguard;
}

void cRenderPipelineManager::Restore(const void* block)
{
    guard(cRenderPipelineManager::Restore);
    // Without a block there is not even a count to read, so the instances are left as they are.
    if (!block)
        return;
    cRenderBlockReader in(block);
    // The block belongs to this very list; a count beyond it has no instance to restore.
    const uint32_t count = in.Word();
    // Stops at the smaller of the two counts: with 3 saved and 2 in the list, 2 are restored.
    for (int i = 0; i < m_pInstances->GetCount() && uint32_t(i) < count; ++i) {
        cRenderPipeline* pipeline = GetInstance(i);
        // The size is asked afresh, so it must match the one given at Precache or later instances
        // read the wrong bytes.
        pipeline->Restore(in.Take(size_t(SizeOf(pipeline))));
    }
    unguard;
}
