// Placement, model, tags and attachments of the entity base. Parents and children
// are named by slot, and every use checks that the slot still names a live entity.

#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelMesh.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

// The comparison is exact, with no tolerance, so the smallest change counts as a move. A NaN never
// equals itself, so a place holding one is never skipped as unchanged.
bool SameVect(const tVect3& a, const tVect3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Placement runs down the attachment chains. Attach refuses cycles, but the parent
// and child slots of a saved game may still form one; then, deeper than any chain
// of distinct entities can reach, the whole walk stops placing children.
int s_nPlaceDepth = 0;
// Once set, it holds for the whole walk: each level on the way back up also stops, instead of
// going down again through its next child.
bool s_bPlaceCut = false;

// SetPos and SetAngle each hold one of these while they visit children, so the depth equals the
// number of nested calls. Both functions share the counter, and the destructor keeps it right when
// an exception leaves the walk.
class cPlaceLevel
{
public:
    cPlaceLevel() { ++s_nPlaceDepth; }
    ~cPlaceLevel()
    {
        // Only the outermost level clears the cut, so the next walk starts fresh.
        if (--s_nPlaceDepth == 0)
            s_bPlaceCut = false;
    }
    cPlaceLevel(const cPlaceLevel&) = delete;
    cPlaceLevel& operator=(const cPlaceLevel&) = delete;

    static bool ChildrenFollow(const cObjEntity* entity)
    {
        if (s_bPlaceCut)
            return false;
        // The outermost entity counts as level 1. With 1024 slots a chain of distinct entities
        // reaches level 1024 at most, so level 1025 proves that one came up twice.
        if (s_nPlaceDepth <= cObjManager::MAX_ENTITIES)
            return true;
        // Set before the message, so one walk reports the loop once and not at every level it
        // leaves.
        s_bPlaceCut = true;
        Printf(CH_RUNTIME, "Attachment chain of entity %d leads back to itself: children not placed\n",
               entity->GetSlot());
        return false;
    }
};

} // namespace

// For a free entity the argument is the world place. For an attached one its value is not used:
// the place is worked out from the parent's tag and the stored offset.
void cObjEntity::SetPos(const tVect3* position)
{
    guard(cObjEntity::SetPos);
    // Copied first, because the caller may pass the address of a member that is written below.
    const tVect3 p = *position;
    if (!IsAttached()) {
        // Without a model an equal place is not skipped, so the record and the children are still
        // refreshed.
        if (m_pModel && SameVect(p, m_vLastPos))
            return;
        m_State.m_vOrigin = p;
        m_vPos = p;
    } else {
        m_State.m_vOrigin = g_vZero;
        // When the parent is gone, m_vPos keeps its last value and the entity stays where it was.
        if (cObjEntity* parent = GetLiveEntity(m_State.m_nParent)) {
            const int tag = m_State.m_nParentTag;
            parent->GetTagPos(tag, &m_vPos);
            if (m_State.m_bAttachFlags & ATTACH_OFFSET) {
                tVect3 offset = m_State.m_vAttachOffset;
                float rotation[9];
                bool turn = false;
                // The offset is given in the axes of the parent's model or of the tag's bone, so
                // it is turned before it is added. With neither it is added as it stands: a parent
                // without a model at (10,0,0), tag -1 and offset (0,2,0) give (10,2,0).
                if (parent->m_pModel) {
                    if (tag == -1) {
                        parent->m_pModel->GetRot(rotation);
                        turn = true;
                    } else if (cBoneStatic* bone = parent->m_pModel->GetTag(tag)) {
                        bone->GetRot(rotation);
                        turn = true;
                    }
                }
                if (turn)
                    VecMulMat33(&offset, rotation);
                VectAddTo(&m_vPos, &offset);
            }
        }
        if (SameVect(m_vPos, m_vLastPos))
            return;
    }
    // The own place and the model are brought up to date before the children, whose UpdatePos
    // reads them back through GetTagPos.
    m_vLastPos = m_vPos;
    if (m_pModel)
        m_pModel->SetPos(&m_vPos);
    // Most entities have no children: an empty slot is passed over without the manager's look-up.
    const cPlaceLevel level;
    for (const int16_t slot : m_aChildren)
        if (cObjEntity* child = slot >= 0 ? GetLiveEntity(slot) : nullptr) {
            if (!cPlaceLevel::ChildrenFollow(this))
                break;
            child->UpdatePos();
        }
    unguard;
}

// With ATTACH_ANGLES and a live parent, the world angles come from the parent's tag and the
// argument is only recorded. In the other cases the argument itself becomes the world angles.
void cObjEntity::SetAngle(const tVect3* angles)
{
    guard(cObjEntity::SetAngle);
    const tVect3 a = *angles;
    if (!IsAttached()) {
        if (SameVect(a, m_vLastAngles))
            return;
        m_vAngles = a;
        m_State.m_vAngles = a;
    } else {
        cObjEntity* parent = nullptr;
        if (m_State.m_bAttachFlags & ATTACH_ANGLES)
            parent = GetLiveEntity(m_State.m_nParent);
        if (parent)
            parent->GetTagAngle(m_State.m_nParentTag, &m_vAngles);
        else
            m_vAngles = a;
        if (SameVect(m_vAngles, m_vLastAngles))
            return;
        // The state keeps the angles relative to the parent.
        m_State.m_vAngles = a;
    }
    m_vLastAngles = m_vAngles;
    if (m_pModel)
        m_pModel->SetRotAngles(&m_vAngles);
    const cPlaceLevel level;
    for (const int16_t slot : m_aChildren)
        if (cObjEntity* child = slot >= 0 ? GetLiveEntity(slot) : nullptr) {
            if (!cPlaceLevel::ChildrenFollow(this))
                break;
            child->UpdateAngle();
        }
    unguard;
}

// The body is given m_vPos and not the argument, since SetPos may have worked out another place
// for an attached entity.
void cObjEntity::Move(const tVect3* position)
{
    guard(cObjEntity::Move);
    SetPos(position);
    if (m_pPhysObj)
        m_pPhysObj->SetPosition(m_vPos);
    unguard;
}

// The zero passed for an attached entity is a filler that SetPos does not use. A free entity
// passes its own place, which SetPos compares with the last one applied.
void cObjEntity::UpdatePos()
{
    const tVect3 p = IsAttached() ? g_vZero : m_vPos;
    SetPos(&p);
}

// An attached entity passes its recorded relative angles, so refreshing it does not overwrite them
// with world angles.
void cObjEntity::UpdateAngle()
{
    const tVect3 a = IsAttached() ? m_State.m_vAngles : m_vAngles;
    SetAngle(&a);
}

// Without a model the box keeps its last value.
void cObjEntity::UpdateAABB()
{
    if (m_pModel)
        m_pModel->GetAABB(&m_AABB);
}

void cObjEntity::SetModel(const char* modelName)
{
    guard(cObjEntity::SetModel);
    if (!modelName || !*modelName) {
        RemoveModel();
        FreeDynLightIds();
        m_State.m_wModelIndex = cObjManager::NO_MODEL_INDEX;
        return;
    }
    if (m_pObjManager) {
        uint16_t index = m_pObjManager->GetModelIndex(modelName);
        // A model not yet known to the manager is precached once and looked up again. If the
        // second look-up fails too, the index stays NO_MODEL_INDEX.
        if (index == cObjManager::NO_MODEL_INDEX) {
            m_pObjManager->PrecacheModel(modelName);
            index = m_pObjManager->GetModelIndex(modelName);
        }
        m_State.m_wModelIndex = index;
    }
    if (!m_pModel) {
        // A model already held is first asked to take the name as a skin. Only if it refuses is it
        // removed, with its light ids, and another fetched.
        m_pModel = g_pModelManager ? g_pModelManager->GetModel(modelName, 0) : nullptr;
    } else if (!m_pModel->SetSkin(modelName, 0)) {
        RemoveModel();
        FreeDynLightIds();
        m_pModel = g_pModelManager ? g_pModelManager->GetModel(modelName, 0) : nullptr;
    }
    // The index was set before loading, so a failed load takes it back: the record must not name a
    // model the entity does not have.
    if (!m_pModel) {
        m_State.m_wModelIndex = cObjManager::NO_MODEL_INDEX;
        return;
    }
    // Passed straight to the model, because SetPos and SetAngle would skip values equal to the
    // last ones and leave a new model unplaced.
    m_pModel->SetPos(&m_vPos);
    m_pModel->SetRotAngles(&m_vAngles);
    m_pModel->SetOwner(this);
    const int type = m_pModel->GetModelType();
    if (type == cModel::MODEL_BRUSH)
        m_pModel->Update(0.0f);
    m_pModel->GetAABB(&m_AABB);
    // Cleared as well as set, since a change of skin or model may end the blend mode that set it
    // earlier.
    if (m_pModel->GetBlend() == cModel::BLEND_MODE_9)
        m_wRenderFlags |= RENDER_BLEND9;
    else
        m_wRenderFlags &= (uint16_t)~RENDER_BLEND9;
    if (type == cModel::MODEL_MESH) {
        // The ids are made anew even when the model object was kept, as the new skin may have
        // another number of lights. Three lights give three entries of -1.
        FreeDynLightIds();
        const int lights = static_cast<cModelMesh*>(m_pModel)->GetLightCount();
        if (lights > 0) {
            m_pDynLightIds = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * lights));
            for (int i = 0; i < lights; i++)
                m_pDynLightIds[i] = -1;
        }
    }
    // The name may be the entity's own copy; an equal one in other letter case stays.
    if (!m_pszModelName) {
        m_pszModelName = sstrdup(modelName);
    } else if (strcasecmp(m_pszModelName, modelName) != 0) {
        cDebugSystem::SafeFree(m_pszModelName);
        m_pszModelName = sstrdup(modelName);
    }
    unguard;
}

uint16_t cObjEntity::GetModelIndex()
{
    guard(cObjEntity::GetModelIndex);
    // Looked up on demand and then kept; while the manager does not know the model, each call asks
    // again.
    if (m_State.m_wModelIndex == cObjManager::NO_MODEL_INDEX && m_pModel && m_pObjManager)
        m_State.m_wModelIndex = m_pObjManager->GetModelIndex(m_pModel->GetName());
    return m_State.m_wModelIndex;
    unguard;
}

// The -1 for a missing model is also the tag GetTagPos and GetTagAngle take as the entity itself.
int cObjEntity::GetTagIndex(const char* tagName)
{
    return m_pModel ? m_pModel->GetTagIndex(tagName) : -1;
}

// The output is written in every case: a tag that has no bone gives the zero vector, not the
// entity's place.
void cObjEntity::GetTagPos(int tag, tVect3* out)
{
    if (tag == -1) {
        *out = m_vPos;
        return;
    }
    cBoneStatic* bone = m_pModel ? m_pModel->GetTag(tag) : nullptr;
    if (bone)
        bone->GetPos(out);
    else
        *out = g_vZero;
}

void cObjEntity::GetTagAngle(int tag, tVect3* out)
{
    if (tag == -1) {
        *out = m_vAngles;
        return;
    }
    cBoneStatic* bone = m_pModel ? m_pModel->GetTag(tag) : nullptr;
    if (bone)
        bone->GetRotAngles(out);
    else
        *out = g_vZero;
}

int cObjEntity::Attach(int parentSlot, int tag, int angleFlag, tVect3 offset)
{
    guard(cObjEntity::Attach);
    cObjEntity* parent = parentSlot == m_State.m_nSlot ? nullptr : GetLiveEntity(parentSlot);
    if (!parent)
        return 0;
    // Joining a chain that leads back here would make the placement recurse forever.
    int steps = 0;
    // The step limit ends loops further up that do not contain this entity, such as two ancestors
    // naming each other.
    for (cObjEntity* up = parent; up; up = up->GetLiveEntity(up->m_State.m_nParent))
        if (up == this || ++steps > cObjManager::MAX_ENTITIES)
            return 0;
    // Done before the search for a free child slot, so an entity attached again to a full parent
    // can reuse the slot it gives up.
    Detach();
    int child = 0;
    while (child < MAX_CHILDREN && parent->m_aChildren[child] != -1)
        child++;
    if (child == MAX_CHILDREN)
        return 0;
    m_State.m_bAttachFlags = 0;
    m_State.m_vAttachOffset = offset;
    // The parent, tag and flags must be in the record before SetPos and SetAngle, which read them
    // to place the entity.
    m_State.m_nParent = (int16_t)parentSlot;
    m_State.m_nParentTag = (int8_t)tag;
    if (angleFlag)
        m_State.m_bAttachFlags = ATTACH_ANGLES;
    if (!SameVect(offset, g_vZero))
        m_State.m_bAttachFlags |= ATTACH_OFFSET;
    parent->m_aChildren[child] = m_State.m_nSlot;
    parent->m_nChildCount++;
    SetPos(&offset);
    // On a real tag the relative angles start at zero; on tag -1 the entity's present angles are
    // recorded.
    const tVect3 angles = m_State.m_nParentTag != -1 ? g_vZero : m_vAngles;
    SetAngle(&angles);
    return 1;
    unguard;
}

void cObjEntity::Detach()
{
    guard(cObjEntity::Detach);
    if (!IsAttached())
        return;
    cObjEntity* parent = GetLiveEntity(m_State.m_nParent);
    if (!parent)
        return;
    // A parent slot reused by another entity holds no slot of this one: its count stays.
    for (int16_t& slot : parent->m_aChildren)
        if (slot == m_State.m_nSlot) {
            slot = -1;
            parent->m_nChildCount--;
            break;
        }
    // Cleared before SetPos and SetAngle so that they treat the entity as free. It stays at its
    // present world place, while its angles go to zero.
    m_State.m_nParent = -1;
    const tVect3 position = m_vPos;
    SetPos(&position);
    SetAngle(&g_vZero);
    // Both skip a place and angles equal to the last ones, which would leave the
    // record with the attached values, the zero origin and the relative angles.
    m_State.m_vOrigin = m_vPos;
    m_State.m_vAngles = m_vAngles;
    unguard;
}

void cObjEntity::DetachAll()
{
    guard(cObjEntity::DetachAll);
    for (int16_t& slot : m_aChildren) {
        if (slot == -1)
            continue;
        // Detach clears this same slot through the parent and lowers the count. Comparing with the
        // old value shows whether that happened, so each slot is taken off the count once.
        const int16_t before = slot;
        if (cObjEntity* child = GetLiveEntity(slot))
            child->Detach();
        // A child that was gone, or that no longer names this entity as parent.
        if (slot == before) {
            slot = -1;
            m_nChildCount--;
        }
    }
    unguard;
}
