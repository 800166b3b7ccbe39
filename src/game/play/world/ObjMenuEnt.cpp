/*
 * Shows a menu model that may have to wait for its pack to be read. SetModel either sets the model
 * at once or stores its name and queues a load; LoadAsyncMtpCallback later calls SetModel again
 * with the stored name and starts the fade. m_bReady is 0 while a load is awaited, m_nLoadTask
 * names that load, and s_apLoadRefs lists the entities a completion may still touch. Update runs
 * the fades, and between them TestModel looks for lost loads.
 */
#include "game/play/world/ObjMenuEnt.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/MenuServices.h"
#include "game/base/core/Offered.h"
#include "game/base/core/StrFuncs.h"
#include "game/play/host/WorldState.h"

IMPLEMENT_ENTITY_CLASS(cObjMenuEnt, "obj_mod_menu_ent", &cObjScriptedEntity::s_Replicator)

cObjMenuEnt* cObjMenuEnt::s_apLoadRefs[LOAD_REFS] = {};

namespace {

constexpr int kRetryTicks = 30;
constexpr size_t kNameSize = 260;

// An offered menu service goes before the global reader. The result can be null, and the callers
// test for it.
cMenuAsyncReader* Reader()
{
    const cMenuServices* menus = Offered<cMenuServices>();
    return menus ? menus->GetAsyncReader() : g_pMenuAsyncReader;
}

} // namespace

cObjMenuEnt::~cObjMenuEnt()
{
    CopyString(&m_pszPackName, nullptr);
    CopyString(&m_pszPendingModel, nullptr);
    RealRemoveModel();
    // Leaving the registry makes a late completion harmless: IsLoadRef compares the pointer's
    // value without reading through it, and the callback then stops.
    ReleaseLoadRef(this);
}

// Both go through the scripted entity: the counted delete, and its body and joint.
void cObjMenuEnt::Destroy()
{
    cObjScriptedEntity::Destroy();
}

void cObjMenuEnt::DestroyPhysModel()
{
    cObjScriptedEntity::DestroyPhysModel();
}

// Registering twice takes one slot and still returns 1; 0 means that the 16 slots are taken.
int cObjMenuEnt::AddLoadRef(cObjMenuEnt* entity)
{
    if (IsLoadRef(entity))
        return 1;
    for (cObjMenuEnt*& slot : s_apLoadRefs)
        if (!slot) {
            slot = entity;
            return 1;
        }
    return 0;
}

void cObjMenuEnt::ReleaseLoadRef(cObjMenuEnt* entity)
{
    for (cObjMenuEnt*& slot : s_apLoadRefs)
        if (slot == entity)
            slot = nullptr;
}

int cObjMenuEnt::IsLoadRef(const cObjMenuEnt* entity)
{
    for (const cObjMenuEnt* slot : s_apLoadRefs)
        if (slot == entity)
            return 1;
    return 0;
}

void cObjMenuEnt::RealRemoveModel()
{
    if (!m_pModel)
        return;
    if (g_pModelManager)
        g_pModelManager->RemoveModel(&m_pModel, 1);
    m_pModel = nullptr;
    if (m_pszModelName && m_pszModelName[0]) {
        cDebugSystem::SafeFree(m_pszModelName);
        m_pszModelName = nullptr;
    }
}

void cObjMenuEnt::QueueLoad()
{
    // Registration comes before the task is added, because the callback refuses an entity that is
    // not listed and may run inside AddAsyncTask.
    AddLoadRef(this);
    m_bReady = 0;
    cMenuAsyncReader* reader = Reader();
    if (!reader) {
        m_nLoadTask = -1;
        return;
    }
    // A pack that is not there completes inside the call: the id must be known by then,
    // and a completed load keeps what its completion set.
    const int id = reader->AddAsyncTask(m_pszPackName, LoadAsyncMtpCallback, nullptr, 0, this, nullptr, &m_nLoadTask,
                                        nullptr);
    if (!m_bReady)
        m_nLoadTask = id;
}

// Null drops the model and a waiting load. A name whose pack is still to be read is queued, or
// ignored while another load is awaited. Other names go straight to the base class.
void cObjMenuEnt::SetModel(const char* modelName)
{
    guard(cObjMenuEnt::SetModel);
    if (!modelName) {
        // A pending load goes with it: its late completion must not set a model.
        if (m_nLoadTask != -1 || IsLoadRef(this)) {
            ClearLoadTask();
            ReleaseLoadRef(this);
            CopyString(&m_pszPendingModel, nullptr);
        }
        RealRemoveModel();
        cObjScriptedEntity::SetModel(nullptr);
        m_bReady = 1;
        m_nLoadTask = -1;
        return;
    }
    if (m_pszPackName && !(g_pModelManager && g_pModelManager->FindModelSkin(modelName))) {
        if (m_bReady) {
            CopyString(&m_pszPendingModel, modelName);
            QueueLoad();
        }
        return;
    }
    cObjScriptedEntity::SetModel(modelName);
    m_nEntityFlags |= 0x300;
    m_bReady = 1;
    m_nLoadTask = -1;
    unguard;
}

int cObjMenuEnt::LoadAsyncMtpCallback(const char* loaded, int status, void* owner, int taskId)
{
    auto* entity = static_cast<cObjMenuEnt*>(owner);
    // Only the load the entity still waits for: an older task of the same owner is stale.
    if (!IsLoadRef(entity) || entity->m_bReady || entity->m_nLoadTask != taskId)
        return 0;
    // The pack name must go before SetModel is called below: while it is set, a skin that is not
    // cached would be queued again instead of being set.
    CopyString(&entity->m_pszPackName, nullptr);
    char name[kNameSize] = "";
    if (entity->m_pszPendingModel)
        Copy2StaticString(name, entity->m_pszPendingModel, int(sizeof name));
    entity->SetModel(name);
    entity->m_byFade = FADE_IN;
    entity->m_fFadeTimer = FADE_TIME;
    entity->m_nLoadTask = -1;
    ReleaseLoadRef(entity);
    return 0;
}

void cObjMenuEnt::Spawn()
{
    guard(cObjMenuEnt::Spawn);
    char name[kNameSize] = "";
    if (m_pszModelName)
        Copy2StaticString(name, m_pszModelName, int(sizeof name));
    // The name is held in a local copy and cleared here, so that the base class spawns without a
    // model.
    CopyString(&m_pszModelName, nullptr);
    cObjScriptedEntity::Spawn();
    // The null call sets m_bReady to 1. Without it the flag would still be 0 from construction,
    // and the next call would ignore a name that needs its pack.
    SetModel(nullptr);
    SetModel(name);
    m_nEntityFlags |= 0x300;
    unguard;
}

void cObjMenuEnt::Update(float frameTime)
{
    guard(cObjMenuEnt::Update);
    if (g_bCameraInWater)
        m_nEntityFlags &= ~0x300;
    else
        m_nEntityFlags |= 0x300;
    cObjScriptedEntity::Update(frameTime);
    if (m_byFade & (FADE_IN | FADE_OUT)) {
        m_fFadeTimer -= frameTime;
        if (m_fFadeTimer < 0.0f) {
            if (m_byFade & FADE_OUT)
                m_nEntityFlags |= ENTITY_REMOVE;
            else
                m_byFade &= uint8_t(~FADE_IN);
        }
        // No check for lost loads is made during a fade.
        return;
    }
    TestModel();
    unguard;
}

void cObjMenuEnt::TestModel()
{
    if (m_byRetry < kRetryTicks) {
        ++m_byRetry;
        return;
    }
    m_byRetry = 0;
    cMenuAsyncReader* reader = Reader();
    // Queues again only when a load was asked for, nothing has arrived and the reader no longer
    // knows the task.
    if (m_pModel || m_bReady || m_nLoadTask == -1 || !reader || reader->HasTask(m_nLoadTask))
        return;
    QueueLoad();
}

void cObjMenuEnt::Draw()
{
    guard(cObjMenuEnt::Draw);
    if (!m_pModel)
        return;
    float alpha = 1.0f;
    // Five is one over FADE_TIME: fading in, a timer of 0.2 gives alpha 0, 0.1 gives 0.5 and 0
    // gives 1. Fading out runs the other way.
    if (m_byFade & FADE_IN)
        alpha = 1.0f - 5.0f * m_fFadeTimer;
    else if (m_byFade & FADE_OUT)
        alpha = 5.0f * m_fFadeTimer;
    const float colour[4] = { 1.0f, 1.0f, 1.0f, alpha };
    m_pModel->SetColor(colour);
    cObjScriptedEntity::Draw();
    unguard;
}

void cObjMenuEnt::FadeRemove()
{
    if (!(m_byFade & FADE_IN))
        m_fFadeTimer = FADE_TIME;
    m_byFade = FADE_OUT;
    if (!m_bReady) {
        ClearLoadTask();
        m_nEntityFlags |= ENTITY_REMOVE;
    }
}

void cObjMenuEnt::ClearLoadTask()
{
    if (m_nLoadTask == -1)
        return;
    if (cMenuAsyncReader* reader = Reader())
        reader->ClearTask(m_nLoadTask);
    // With the flag up, the callback turns away a completion that still comes for this task.
    m_bReady = 1;
}

void cObjMenuEnt::Release()
{
    guard(cObjMenuEnt::Release);
    ClearLoadTask();
    SetModel(nullptr);
    cObjScriptedEntity::Release();
    unguard;
}
