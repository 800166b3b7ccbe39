/*
 * Joins two simulations to the engine's frame: the rigid world, and the managed bodies with their
 * collision models. The driver registered here creates, steps and deletes the one bridge through
 * g_pPhysBridge, and the bridge owns the world objects behind the other two globals. Update turns
 * frame time into fixed steps for each simulation. A tBridgeModel pairs a body with its collision
 * model; in each body step positions flow from bodies to collision models, the collision test
 * runs, and contacts flow back before they are solved. The time accumulators are static and
 * outlive a bridge until ResetBridgeTimes clears them.
 */
#include "engine/dynamics/PhysBridge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/dynamics/collide/CMComplex.h"
#include "engine/dynamics/collide/CollManager.h"
#include "engine/dynamics/collide/CollModel.h"
#include "engine/dynamics/vehicle/PhysVehicle.h"
#include "engine/dynamics/world/CollMan.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/physics/PhysDriver.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysComplex.h"
#include "engine/physics/pointmass/PhysMan.h"

cPhysBridge* g_pPhysBridge = nullptr;
cPhysWorld* g_pPhysWorld = nullptr;
cCollMan* g_pCollMan = nullptr;

namespace {

// Never reset by a bridge: one of each for the whole run.
float s_fWorldTime = 0.0f;
float s_fPhysTime = 0.0f;
// Limits the message about a bad frame time to one until ResetBridgeTimes runs.
bool s_bToldNotFinite = false;
// The bridge is linked wherever the rigid world is: saved vehicles load as vehicles.
[[maybe_unused]] const bool s_bVehicleKind = (RegisterPhysVehicleKind(), true);

void UpdateModel(cCollModel* coll, cPhysBase* model)
{
    // The old position and orientation are saved before the new ones overwrite them, so the
    // collision model holds both ends of the step's motion.
    coll->m_vPrevPosition = coll->m_vPosition;
    model->GetPosition(&coll->m_vPosition);
    Mat33Copy(coll->m_afPrevOrientation, coll->m_afOrientation);
    float orientation[9];
    Mat33Copy(coll->m_afOrientation, model->GetOrientation(orientation));
}

// The ray runs from the link's first model to its second.
void UpdateModel(cCollModel* coll, cPhysBaseLink* link)
{
    // An end whose model is null keeps the position it had.
    if (cPhysBase* const second = link->GetSecond())
        second->GetPosition(&coll->m_vPosition);
    if (cPhysBase* const first = link->GetFirst())
        first->GetPosition(&coll->m_vPrevPosition);
}

void CopyContacts(cCollModel* coll, cPhysBase* to)
{
    for (int i = 0; i < coll->GetContactCount(); ++i) {
        // The callback receives this local copy, after the contact has been added to the body, and
        // not the collision model's own entry.
        tPhysContact copy = coll->GetContact(i);
        to->AddContact(copy);
        if (coll->m_pfnContactCallback)
            coll->m_pfnContactCallback(coll->m_dwCallbackUser, &copy);
    }
}

// The driver the body layer's manager runs.
void MakeBridge()
{
    if (g_pPhysBridge)
        return;
    g_pPhysBridge = new cPhysBridge;
    g_pPhysBridge->Create();
}

void StepBridge(float dt)
{
    if (g_pPhysBridge)
        g_pPhysBridge->Update(dt);
}

void DeleteBridge()
{
    // The global still points at the bridge while its destructor runs, so guests leaving the world
    // can still reach it.
    delete g_pPhysBridge;
    g_pPhysBridge = nullptr;
}

const tPhysDriver s_Driver = { MakeBridge, StepBridge, DeleteBridge };

// Its constructor registers the driver during static initialisation, so linking this code in is
// enough to make the bridge available.
const struct tRegisterDriver
{
    tRegisterDriver() { RegisterPhysDriver(&s_Driver); }
} s_RegisterDriver;

} // namespace

float GetBridgeWorldTime()
{
    return s_fWorldTime;
}

float GetBridgePhysTime()
{
    return s_fPhysTime;
}

void ResetBridgeTimes()
{
    s_fWorldTime = 0.0f;
    s_fPhysTime = 0.0f;
    s_bToldNotFinite = false;
}

// Fills the world globals without freeing earlier values, so only one bridge may exist at a time;
// MakeBridge sees to that.
cPhysBridge::cPhysBridge() : m_pPhysMan(nullptr), m_pCollManager(nullptr), m_lBridgeModels(16, 16), m_bCollInit(0)
{
    guard(cPhysBridge::cPhysBridge);
    g_pPhysWorld = new cPhysWorld;
    g_pCollMan = new cCollMan;
    g_pPhysWorld->m_pfnCollisionCallback = cCollMan::Test;
    g_pPhysWorld->InitContactList();
    unguard;
}

cPhysBridge::~cPhysBridge()
{
    // Guests leave first, while the world and both managers still exist. Each is taken off the
    // list before LeaveWorld, so the loop advances and a RemoveGuest call from inside finds
    // nothing to erase.
    while (!m_Guests.empty()) {
        cPhysWorldGuest* guest = m_Guests.back();
        m_Guests.pop_back();
        guest->LeaveWorld();
    }
    // Needs both managers to remove the models, so it comes before they are destroyed.
    Clean();
    if (m_pPhysMan)
        m_pPhysMan->Destroy(1);
    m_pPhysMan = nullptr;
    delete m_pCollManager;
    m_pCollManager = nullptr;
    delete g_pPhysWorld;
    g_pPhysWorld = nullptr;
    delete g_pCollMan;
    g_pCollMan = nullptr;
}

// A guest already on the list is not added twice, so it is told to leave only once.
void cPhysBridge::AddGuest(cPhysWorldGuest* guest)
{
    if (std::find(m_Guests.begin(), m_Guests.end(), guest) == m_Guests.end())
        m_Guests.push_back(guest);
}

void cPhysBridge::RemoveGuest(cPhysWorldGuest* guest)
{
    m_Guests.erase(std::remove(m_Guests.begin(), m_Guests.end(), guest), m_Guests.end());
}

void cPhysBridge::Create()
{
    guard(cPhysBridge::Create);
    m_pPhysMan = new cPhysMan;
    m_pCollManager = new cCollManager;
    CheckCollError();
    unguard;
}

// Clearing the error after dumping it keeps the next check from reporting it again.
void cPhysBridge::CheckCollError()
{
    if (const int32_t code = m_pCollManager->GetLastError()) {
        m_pCollManager->DumpLastError(code);
        m_pCollManager->ClearLastError();
    }
}

void cPhysBridge::Clean()
{
    // Runs backwards because RemoveModel takes the pair out of this list; each removal shortens
    // the list by one and the next lower index stays valid.
    for (int32_t i = m_lBridgeModels.GetCount() - 1; i >= 0; --i)
        RemoveModel(*m_lBridgeModels.GetAt(i), 1);
    m_lBridgeModels.Reset();
}

// Links the two models to each other only when both are present; a lone body is listed without
// links. Returns the list's answer, or -1 for a null pair.
int32_t cPhysBridge::AddModel1(tBridgeModel* pair)
{
    if (!pair)
        return -1;
    if (pair->m_pPhys && pair->m_pColl) {
        pair->m_pPhys->SetCollModel(pair->m_pColl);
        pair->m_pColl->SetAttached(pair->m_pPhys);
    }
    return m_lBridgeModels.Add(pair);
}

// Creates both models by type in their managers and pairs them. The pair stays on the bridge's
// list and is deleted by RemoveModel.
tBridgeModel* cPhysBridge::AddModel2(uint32_t physType, uint32_t collType)
{
    guard(cPhysBridge::AddModel2);
    auto* pair = new tBridgeModel;
    pair->m_pPhys = m_pPhysMan->GetModel(m_pPhysMan->AddModel(physType));
    const int32_t index = m_pCollManager->AddModel(collType);
    CheckCollError();
    pair->m_pColl = m_pCollManager->GetModel(index);
    CheckCollError();
    AddModel1(pair);
    return pair;
    unguard;
}

// Pairs models that already exist, after handing them to their managers. The result is the pair's
// position in the list, which may change when other pairs are removed.
int32_t cPhysBridge::AddModel3(cPhysBase* model, cCollModel* collModel)
{
    guard(cPhysBridge::AddModel3);
    m_pPhysMan->AddModel(model);
    // A model without a collision model (a client's) is paired alone.
    if (collModel) {
        m_pCollManager->AddModel(collModel);
        CheckCollError();
    }
    auto* pair = new tBridgeModel;
    pair->m_pPhys = model;
    pair->m_pColl = collModel;
    return AddModel1(pair);
    unguard;
}

// Takes the pair off the list, removes both models from their managers and deletes the pair, so
// the caller's pointer is invalid afterwards. The destroy flag is passed on to the managers.
void cPhysBridge::RemoveModel(tBridgeModel* pair, int destroy)
{
    guard(cPhysBridge::RemoveModel);
    if (!pair)
        return;
    const int32_t index = GetModelIdx(pair);
    if (index >= 0)
        m_lBridgeModels.RemoveFast(index);
    if (pair->m_pPhys)
        m_pPhysMan->RemoveModel(m_pPhysMan->FindObj(pair->m_pPhys), destroy);
    if (pair->m_pColl)
        m_pCollManager->RemoveModel(pair->m_pColl, destroy);
    pair->m_pPhys = nullptr;
    pair->m_pColl = nullptr;
    delete pair;
    unguard;
}

void cPhysBridge::RemoveModel(cPhysBase* model, int destroy)
{
    for (int32_t i = 0; i < m_lBridgeModels.GetCount(); ++i)
        if ((*m_lBridgeModels.GetAt(i))->m_pPhys == model) {
            // The list has changed and the pair is gone, so the search must end here.
            RemoveModel(*m_lBridgeModels.GetAt(i), destroy);
            return;
        }
}

void cPhysBridge::RemoveModel(cCollModel* collModel, int destroy)
{
    for (int32_t i = 0; i < m_lBridgeModels.GetCount(); ++i)
        if ((*m_lBridgeModels.GetAt(i))->m_pColl == collModel) {
            RemoveModel(*m_lBridgeModels.GetAt(i), destroy);
            return;
        }
}

int32_t cPhysBridge::GetModelIdx(const tBridgeModel* pair)
{
    for (int32_t i = 0; i < m_lBridgeModels.GetCount(); ++i)
        if (*m_lBridgeModels.GetAt(i) == pair)
            return i;
    return -1;
}

// Null means either that the body is not listed or that it was paired without a collision model.
cCollModel* cPhysBridge::GetAttachedModel(const cPhysBase* model)
{
    for (int32_t i = 0; i < m_lBridgeModels.GetCount(); ++i)
        if ((*m_lBridgeModels.GetAt(i))->m_pPhys == model)
            return (*m_lBridgeModels.GetAt(i))->m_pColl;
    return nullptr;
}

cPhysBase* cPhysBridge::GetAttachedModel(const cCollModel* collModel)
{
    for (int32_t i = 0; i < m_lBridgeModels.GetCount(); ++i)
        if ((*m_lBridgeModels.GetAt(i))->m_pColl == collModel)
            return (*m_lBridgeModels.GetAt(i))->m_pPhys;
    return nullptr;
}

void cPhysBridge::Update(float dt)
{
    guard(cPhysBridge::Update);
    // A NaN would also stay in the static accumulators, where each later comparison fails and
    // stepping stops for good.
    if (!std::isfinite(dt)) {
        // The loops below would never end on it.
        if (!s_bToldNotFinite)
            Printf(CH_PHYS, "cPhysBridge::Update: frame time %g is not finite, ignored\n", double(dt));
        s_bToldNotFinite = true;
        return;
    }
    if (g_pPhysWorld) {
        s_fWorldTime += dt;
        float t = 0.0f;
        // Steps run until they pass the accumulated time, and the overshoot stays as a negative
        // remainder. From 0, a frame of 2.5 steps runs 3 and leaves -0.5; a next frame of 0.25
        // brings it to -0.25 and runs none.
        while (t <= s_fWorldTime) {
            g_pPhysWorld->Update(WORLD_STEP);
            t += WORLD_STEP;
        }
        s_fWorldTime -= t;
    }
    // Time is not gathered while no pair is listed, so the first model added does not set off a
    // burst of catch-up steps.
    if (m_lBridgeModels.GetCount() > 0) {
        s_fPhysTime += dt;
        float t = 0.0f;
        while (t <= s_fPhysTime) {
            StepPhys();
            t += PHYS_STEP;
        }
        s_fPhysTime -= t;
    }
    unguard;
}

// The order matters: bodies move and their constraints are applied before the collision models
// copy their positions, and contacts must be back on the bodies before SolveCollisions uses them.
void cPhysBridge::StepPhys()
{
    m_pPhysMan->CountActors();
    m_pPhysMan->ComputeForces();
    m_pPhysMan->ComputeConstraints();
    m_pPhysMan->Integrate(PHYS_STEP);
    m_pPhysMan->ApplyConstraints();
    UpdateCollModels();
    m_pCollManager->TestCollisions();
    UpdatePhysModels();
    m_pPhysMan->SolveCollisions();
}

void cPhysBridge::UpdateCollModels()
{
    for (int32_t i = 0; i < m_lBridgeModels.GetCount(); ++i) {
        cCollModel* const coll = (*m_lBridgeModels.GetAt(i))->m_pColl;
        if (!coll)
            continue;
        UpdateCollModel(coll);
        if (coll->GetType() & COLL_MODEL_COMPLEX) {
            // The type bit makes the cast valid. The complex model has already been updated like
            // the others; its sub-models now follow their own bodies.
            auto* const complex = static_cast<cCMComplex*>(coll);
            complex->RefreshCount();
            // The qualified GetModel picks the manager side of the complex model, which holds the
            // sub-models.
            for (int32_t s = 0; s < complex->GetSubCount(); ++s)
                if (cCollModel* const sub = complex->cCollManager::GetModel(s))
                    UpdateCollModel(sub);
        }
    }
    m_bCollInit = 1;
}

void cPhysBridge::UpdateCollModel(cCollModel* model)
{
    // The first pass runs twice, so that previous and current values start equal.
    const int passes = m_bCollInit ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass) {
        // A ray takes its two ends from a link, while other models follow the body they are
        // attached to; with neither attached, the model is left as it is.
        if (model->GetType() & COLL_MODEL_RAY) {
            if (cPhysBaseLink* const link = model->GetAttachedLink())
                UpdateModel(model, link);
        } else if (cPhysBase* const attached = model->GetAttachedModel()) {
            UpdateModel(model, attached);
        }
    }
}

void cPhysBridge::UpdatePhysModels()
{
    for (int32_t h = 0; h < m_pCollManager->GetHitCount(); ++h) {
        cCollModel* const coll = m_pCollManager->GetModel(m_pCollManager->GetHit(h));
        cPhysBase* const model = coll ? coll->GetAttachedModel() : nullptr;
        // A ray follows a link, which takes no contacts here.
        if (!model)
            continue;
        // Old contacts are dropped before new ones are copied, or they would pile up from step to
        // step. Only bodies on the hit list are reached here.
        model->ResetContacts();
        UpdatePhysModel(model);
        // Both sides must be complex before either cast below is made.
        if (!(model->GetTypeFlags() & PHYS_MODEL_COMPLEX) || !(coll->GetType() & COLL_MODEL_COMPLEX))
            continue;
        auto* const chain = static_cast<cPhysComplex*>(model);
        // Clears all active particles first, including those not hit this time, so none of them
        // keeps contacts from an earlier step.
        for (int32_t p = 0; p < chain->m_nActModels; ++p)
            if (cPhysBase* const particle = chain->cPhysMan::GetModel(p))
                particle->ResetContacts();
        auto* const complex = static_cast<cCMComplex*>(coll);
        for (int32_t s = 0; s < complex->GetHitCount(); ++s) {
            cCollModel* const sub = complex->cCollManager::GetModel(complex->GetHit(s));
            cPhysBase* const particle = sub ? sub->GetAttachedModel() : nullptr;
            if (!particle)
                continue;
            particle->ResetContacts();
            // Finds the contacts through the particle's own collision model, so the link from body
            // to collision model must be set as well as the one used to get here.
            UpdatePhysModel(particle);
        }
    }
}

void cPhysBridge::UpdatePhysModel(cPhysBase* model)
{
    if (cCollModel* const coll = model->GetCollModel())
        CopyContacts(coll, model);
}

// Contacts of a link's ray go to the link's second model, the end where the ray's current position
// lies.
void cPhysBridge::UpdatePhysModel(cPhysBaseLink* link)
{
    cCollModel* const coll = link->GetCollModel();
    if (coll && link->GetSecond())
        CopyContacts(coll, link->GetSecond());
}
