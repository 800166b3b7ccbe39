/*
 * Runs an item that is switched on and off through the body-state machine of its model's first
 * part. The item keeps no state of its own: GetState translates the machine's current state name,
 * and Activate and ForceDeactivate send the machine to another state. SetModel stores the model's
 * box relative to the position, and UpdateAABB moves that box along with the item.
 */
#include "common/objects/ObjItem.h"

#include <cstring>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/object/ObjManager.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"

IMPLEMENT_ENTITY_CLASS(cObjItem, "obj_item", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjItem, cObjScriptedEntity, 2, 0x0000FF00, "generic item", "an item",
                       tVect3(1.2f, 3.6f, 1.2f), tVect3(-1.2f, -3.6f, -1.2f))

namespace {

constexpr uint16_t kItemRenderFlags =
    cObjScriptedEntity::FLAG_PHYS_ANGLES | cObjScriptedEntity::FLAG_RAY_HITTABLE | 0x0800;
// Stands for "no tag" in every early exit of GetAttachTag, so callers get a string and not null.
constexpr const char* kNoTag = ".";

} // namespace

cObjItem::cObjItem() : m_vLocalMin(-1.0f, -1.0f, -1.0f), m_vLocalMax(1.0f, 1.0f, 1.0f)
{
    SetScriptClassName("cScrItem");
    m_wRenderFlags |= kItemRenderFlags;
    m_nEntityFlags |= ENTITY_SEEN_BY_AI;
}

cObjItem::~cObjItem() = default;

void cObjItem::Destroy()
{
    cObjScriptedEntity::Destroy();
}

void cObjItem::DestroyPhysModel()
{
    cObjScriptedEntity::DestroyPhysModel();
}

int cObjItem::HandleKey(const char* key, const char* value)
{
    return cObjScriptedEntity::HandleKey(key, value);
}

void cObjItem::Update(float frameTime)
{
    guard(cObjItem::Update);
    UpdateBodyState();
    cObjScriptedEntity::Update(frameTime);
    unguard;
}

void cObjItem::SetModel(const char* modelName)
{
    guard(cObjItem::SetModel);
    cObjScriptedEntity::SetModel(modelName);
    // Without a model the previous local box stays, at first the one of plus and minus 1 from the
    // constructor.
    if (!m_pModel)
        return;
    tAABB box;
    m_pModel->GetAABB(&box);
    // The model's box is in world coordinates. With the item at x 10, a box from 9.5 to 10.5 is
    // kept as -0.5 to 0.5; after a move to 12 UpdateAABB gives 11.5 to 12.5.
    VecSub(&m_vLocalMin, &box.min, &m_vPos);
    VecSub(&m_vLocalMax, &box.max, &m_vPos);
    unguard;
}

void cObjItem::UpdateAABB()
{
    VecAdd(&m_AABB.min, &m_vPos, &m_vLocalMin);
    VecAdd(&m_AABB.max, &m_vPos, &m_vLocalMax);
}

cBodyStateMachine* cObjItem::Machine()
{
    if (!m_pModel || m_pModel->GetPartCount() < 1)
        return nullptr;
    cModelPart* first = m_pModel->GetPart(0);
    return first ? first->m_pstmBody : nullptr;
}

const char* cObjItem::GetCurrentState()
{
    cBodyStateMachine* machine = Machine();
    const char* name = machine ? machine->GetCurrentState() : nullptr;
    // Null becomes "", which lets GetState pass the result straight to strcmp.
    return name ? name : "";
}

int cObjItem::GetState()
{
    const char* name = GetCurrentState();
    if (strcmp(name, "Activate") == 0)
        return STATE_ACTIVATING;
    if (strcmp(name, "Deactivate") == 0)
        return STATE_DEACTIVATING;
    if (strcmp(name, "Inactive") == 0)
        return STATE_INACTIVE;
    // Every other name counts as active, including the "" of an item without a machine.
    return STATE_ACTIVE;
}

void cObjItem::Activate(int on)
{
    guard(cObjItem::Activate);
    if (!m_pModel)
        return;
    const int state = GetState();
    // Just the settled states are filtered out; a repeated call during "Activate" or "Deactivate"
    // enters that state again.
    if ((!on && state == STATE_INACTIVE) || (on && state == STATE_ACTIVE))
        return;
    if (cBodyStateMachine* machine = Machine()) {
        // Pending latent work of the old state is ended before the new state is entered.
        machine->LatentKill();
        machine->GotoState(on ? "Activate" : "Deactivate");
    }
    unguard;
}

void cObjItem::ForceDeactivate()
{
    guard(cObjItem::ForceDeactivate);
    if (GetState() == STATE_INACTIVE || !m_pModel)
        return;
    cBodyStateMachine* machine = Machine();
    if (!machine)
        return;
    const char* model = m_pModel->GetName() ? m_pModel->GetName() : "";
    machine->LatentKill();
    // The warnings do not stop the sequence; each later step still runs.
    if (machine->m_bLatent)
        Printf(CH_AI, "Warning: LatenKill didn't work (Model: %s State: %s)!\n", model, GetCurrentState());
    machine->GotoState("Deactivate");
    if (GetState() != STATE_DEACTIVATING)
        Printf(CH_AI, "Warning: Item not deactivating (Model: %s State: %s)!\n", model, GetCurrentState());
    machine->GotoState("Inactive");
    if (GetState() != STATE_INACTIVE)
        Printf(CH_AI, "Warning: Item not deactivated (Model: %s State: %s)!\n", model, GetCurrentState());
    // An index of -1 means the item has no script object.
    if (m_nScriptObject != -1 && g_pClassManager)
        g_pClassManager->ForceReturn(m_nScriptObject);
    // Entered once more after the forced script return, so that "Inactive" is the last state
    // requested.
    machine->GotoState("Inactive");
    unguard;
}

const char* cObjItem::GetAttachTag()
{
    guard(cObjItem::GetAttachTag);
    if (!m_pObjManager)
        return kNoTag;
    cObjEntity* parent = m_pObjManager->GetEntity(m_State.m_nParent);
    if (!parent || !parent->m_pModel || m_State.m_nParentTag < 0)
        return kNoTag;
    cBoneStatic* tag = parent->m_pModel->GetTag(int(m_State.m_nParentTag));
    const char* name = tag ? tag->GetName() : nullptr;
    return name ? name : kNoTag;
    unguard;
}
