/*
 * Gives the skeleton a chain of particles and, on the server side, collision models for them, and
 * moves the pair on and off the physics bridge. Create is the centre: it reads the chain from a
 * stream, clones the template's controls, makes the collision models and then numbers the
 * positions, each step using the results of earlier ones. Both models are deleted directly while
 * unregistered and through the bridge once registered, so the release methods test registration
 * first. Activation runs the base's hand-over before registering the chain; deactivation takes the
 * chain off before the bones are given back.
 */
#include "engine/anim/DynaSkeletonComplex.h"

#include "engine/anim/DynaControl.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/collide/CMComplex.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysComplex.h"
#include "engine/world/Level.h"

cModelReplicator cDynaSkeletonComplex::s_Replicator("DynaSkeleton", cDynaSkeletonComplex::CreateModel,
                                                    &cDynaSkeleton::s_Replicator);

namespace {

// The kind is tested before creation because the downcast is unchecked; a type of another kind
// creates nothing and gives null.
cPhysComplex* MakeChain(uint32_t type)
{
    if (PhysModelKind(type) != PHYS_MODEL_COMPLEX)
        return nullptr;
    return static_cast<cPhysComplex*>(PhysCreateModel(type));
}

} // namespace

void* cDynaSkeletonComplex::CreateModel()
{
    auto* skeleton = new cDynaSkeletonComplex;
    NewHelper(skeleton);
    // The pointer travels as void*, so it is converted to the root class first: a reader casting
    // it back to cDynaSkeleton then gets the right address.
    return static_cast<cDynaSkeleton*>(skeleton);
}

cDynaSkeletonComplex::~cDynaSkeletonComplex()
{
    // Controls go first, while the chain they work with still exists. The base destructor then
    // finds an empty list.
    DestroyControls();
    ReleasePhysModel();
    ReleaseCollModel();
}

void cDynaSkeletonComplex::ReleasePhysModel()
{
    if (!m_pPhysModel)
        return;
    // A chain with an owner is registered, and deleting it directly would leave the bridge with a
    // dangling pointer. The 1 passed to RemoveModel deletes the model; Create and PhysDeactivate
    // pass 0 to keep it. Clearing m_pCollModel when it belongs to the pair keeps ReleaseCollModel
    // from deleting it a second time.
    if (m_pPhysModel->GetOwner() && g_pPhysBridge) {
        // The bridge deletes the pair's collision model with it.
        if (g_pPhysBridge->GetAttachedModel(static_cast<cPhysBase*>(m_pPhysModel)) == m_pCollModel)
            m_pCollModel = nullptr;
        g_pPhysBridge->RemoveModel(static_cast<cPhysBase*>(m_pPhysModel), 1);
    } else {
        delete m_pPhysModel;
    }
    m_pPhysModel = nullptr;
}

void cDynaSkeletonComplex::ReleaseCollModel()
{
    if (!m_pCollModel)
        return;
    if (m_pCollModel->GetParent() && g_pPhysBridge)
        g_pPhysBridge->RemoveModel(m_pCollModel, 1);
    else
        delete m_pCollModel;
    m_pCollModel = nullptr;
}

bool cDynaSkeletonComplex::Load(cModelFileLoad* file)
{
    guard(cDynaSkeletonComplex::Load);
    if (!cDynaSkeleton::Load(file))
        return false;
    // The chain is read once on trial and thrown away. m_pPhysModel stays null, so WriteState
    // answers false for a loaded template and both Save and Clone use the stored bytes.
    cPhysComplex* scratch = MakeChain(m_dwPhysType);
    if (!scratch) {
        Printf(CH_MESHMAN, "Physics skeleton refused: its type %x makes no chain body\n", unsigned(m_dwPhysType));
        return false;
    }
    m_StateStream.Rewind();
    try {
        scratch->Load(&m_StateStream);
    } catch (...) {
        delete scratch;
        m_StateStream.Rewind();
        throw;
    }
    delete scratch;
    m_StateStream.Rewind();
    return true;
    unguard;
}

cPhysBase* cDynaSkeletonComplex::GetPhysModel()
{
    return m_pPhysModel;
}

// Null or a model of another kind leaves the field null, so the other methods can rely on the
// pointer being a chain.
void cDynaSkeletonComplex::SetPhysModel(cPhysBase* model)
{
    m_pPhysModel = model && PhysModelKind(model->GetTypeFlags()) == PHYS_MODEL_COMPLEX
                       ? static_cast<cPhysComplex*>(model)
                       : nullptr;
}

bool cDynaSkeletonComplex::CreatePhysModel(uint32_t type)
{
    // The type is kept because Save records it and Create makes the clones' chains from it.
    m_dwPhysType = type;
    ReleasePhysModel();
    m_pPhysModel = MakeChain(type);
    return m_pPhysModel != nullptr;
}

void cDynaSkeletonComplex::GetPhysModelPos(tVect3* out)
{
    cPhysBase* root = m_pPhysModel ? m_pPhysModel->GetRefModel() : nullptr;
    if (root)
        root->GetPosition(out);
    else
        *out = g_vZero;
}

void cDynaSkeletonComplex::GetAABB(tAABB* out)
{
    if (m_pCollModel)
        m_pCollModel->GetAABB(out);
    else
        *out = tAABB(0, 0, 0, 0, 0, 0);
}

// Needs a chain in m_pPhysModel, which Create ensures by returning early without one. The old
// collision models are released even when the side or the missing level means that no new ones are
// made.
void cDynaSkeletonComplex::CreateCollModels()
{
    ReleaseCollModel();
    if (GetBspSide() != 1 || !g_pLevel)
        return;
    auto* complex = static_cast<cCMComplex*>(CollCreateModel(COLL_MODEL_COMPLEX));
    if (!complex)
        return;
    m_pCollModel = complex;
    complex->cCollModel::SetBsp(g_pLevel);
    const tPhysForce weight = { tVect3(0.0f, PARTICLE_WEIGHT, 0.0f), g_vZero };
    for (int i = 0; cPhysBase* particle = m_pPhysModel->GetModel(i); i++) {
        cCollModel* sub = complex->cCollManager::GetModel(complex->cCollManager::AddModel(COLL_MODEL_PARTICLE));
        if (!sub)
            continue;
        sub->SetBsp(g_pLevel);
        // The link is set both ways, so the collision model can find its particle and the particle
        // its collision model.
        sub->SetAttached(particle);
        particle->SetCollModel(sub);
    }
    complex->RefreshCount();
    m_pPhysModel->ModifyPermForce(0, weight);
}

void cDynaSkeletonComplex::Create(cStream* stream)
{
    guard(cDynaSkeletonComplex::Create);
    DestroyControls();
    // A registered chain leaves the bridge before it is emptied; its collision model goes below.
    if (m_pPhysModel && m_pPhysModel->GetOwner() && g_pPhysBridge)
        g_pPhysBridge->RemoveModel(static_cast<cPhysBase*>(m_pPhysModel), 0);
    // An instance builds from its template; a skeleton without one uses its own type and clones no
    // controls.
    const cDynaSkeleton* source = m_pTemplate ? m_pTemplate : this;
    if (!m_pPhysModel)
        m_pPhysModel = MakeChain(source->m_dwPhysType);
    else
        m_pPhysModel->Clean();
    if (!m_pPhysModel) {
        Printf(CH_MESHMAN, "Physics skeleton of model %s: type %x makes no chain body\n",
               m_pModel && m_pModel->m_pName ? m_pModel->m_pName : "(none)", unsigned(source->m_dwPhysType));
        return;
    }
    // Only the chain's record is read. A collision record after it stays unread, since
    // CreateCollModels makes those models anew from the particles.
    m_pPhysModel->Load(stream);
    if (source != this)
        for (uint16_t i = 0; i < source->m_wControlCount; i++)
            if (cDynaControl* control = source->m_ppControls[i]->Clone(this))
                if (!AddControl(control))
                    control->Destroy();
    CreateCollModels();
    // Comes last because it asks the cloned link controls for their particles; the count it sets
    // is what GetPosCount answers.
    BuildPosMap();
    unguard;
}

void cDynaSkeletonComplex::PhysActivate(int addToWorld, int partMode)
{
    // The base part runs only on the first activation, but the rest runs on each call, so a
    // skeleton activated without the world can be registered by a later call.
    if (!m_bPhysActive)
        cDynaSkeleton::PhysActivate(addToWorld, partMode);
    if (!m_pPhysModel)
        return;
    // A chain already held by the bridge is not added twice.
    if (addToWorld && g_pPhysBridge && !m_pPhysModel->GetOwner())
        g_pPhysBridge->AddModel3(m_pPhysModel, m_pCollModel);
    for (int i = 0; cPhysBase* particle = m_pPhysModel->GetModel(i); i++)
        particle->ResetContacts();
}

void cDynaSkeletonComplex::PhysDeactivate(int removeFromWorld)
{
    // Done before the base call, which returns at once for an inactive skeleton.
    if (removeFromWorld && g_pPhysBridge && m_pPhysModel)
        g_pPhysBridge->RemoveModel(static_cast<cPhysBase*>(m_pPhysModel), 0);
    cDynaSkeleton::PhysDeactivate(removeFromWorld);
}

void cDynaSkeletonComplex::Impulse(const tVect3* point, const tVect3* vector, float radius)
{
    if (m_pPhysModel)
        m_pPhysModel->CompImpulse(point, vector, radius);
}

void cDynaSkeletonComplex::Draw()
{
    cDynaSkeleton::Draw();
    if (m_pPhysModel)
        m_pPhysModel->Draw();
    if (m_pCollModel) {
        m_pCollModel->m_dwState |= COLL_DRAWN;
        m_pCollModel->Draw();
    }
}

void cDynaSkeletonComplex::Rescale()
{
    guard(cDynaSkeletonComplex::Rescale);
    cBoneSkeleton* skeleton = m_pModel ? m_pModel->m_pSkeleton : nullptr;
    if (!m_pPhysModel || !skeleton)
        return;
    // The pose is borrowed: Preactivate works from the bones to place the particles, and each way
    // out below restores the saved pose.
    skeleton->SaveState();
    for (uint16_t i = 0; i < m_wControlCount; i++)
        m_ppControls[i]->Preactivate();
    for (int i = 0; cPhysBaseLink* link = m_pPhysModel->GetLink(i); i++) {
        cPhysBase* first = link->GetFirst();
        cPhysBase* second = link->GetSecond();
        if (!first || !second)
            continue;
        tVect3 a, b, d;
        first->GetPosition(&a);
        second->GetPosition(&b);
        VecSub(&d, &b, &a);
        const float length = VecLength(&d);
        float params[PHYS_LINK_PARAMS];
        for (int k = 0; k < PHYS_LINK_PARAMS; k++)
            params[k] = link->GetParams()[k];
        // Tested before the length, so an unsupported link is reported even when its particles
        // coincide. The pose is restored first because error_exit does not come back here.
        if (link->GetTypeId() != PHYS_LINK_RIGID && link->GetTypeId() != PHYS_LINK_RANGE) {
            skeleton->RestoreState();
            error_exit(CH_MESHMAN, "PhysLink type %d not available on Rescale!\n", int(link->GetTypeId()));
        }
        // Particles at one place give no length to measure.
        if (length <= 0.0f)
            continue;
        // The bounds scale with the length: a stored length of 2 with bounds 1 and 3, measured as
        // 3, gives a ratio of 1.5 and bounds 1.5 and 4.5. A stored length of 0 would divide by
        // zero, so then the bounds stay and only the length is set.
        if (link->GetTypeId() == PHYS_LINK_RANGE && params[4] != 0.0f) {
            const float ratio = length / params[4];
            params[2] *= ratio;
            params[3] *= ratio;
        }
        params[4] = length;
        link->SetParams(params);
    }
    skeleton->RestoreState();
    unguard;
}
