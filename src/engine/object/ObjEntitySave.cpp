// The entity base's block of a saved game: its field table for the field
// serialiser, then one byte with the number of dynamic-light ids to make again.

#include <cstddef>
#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/ModelMesh.h"
#include "engine/object/ObjEntity.h"

// The offsets of members of a class with virtual operations; g++ lays them out
// as it does for plain records.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

#define ENTITY_FIELD(type, member, count, bytes) \
    { type, (intptr_t)offsetof(cObjEntity, member), count, SaveFieldSize(bytes) }

// The order and the types are the save format.
const tSaveField s_aEntityFields[] = {
    ENTITY_FIELD(SAVE_RECORD, m_State, 1, sizeof(tEntityState)),
    ENTITY_FIELD(SAVE_INT, m_nEntityFlags, 1, 4),
    ENTITY_FIELD(SAVE_SHORT, m_wRenderFlags, 1, 2),
    ENTITY_FIELD(SAVE_RECORD, m_AABB, 1, sizeof(tAABB)),
    ENTITY_FIELD(SAVE_DWORD, m_nUserWord, 1, 4),
    ENTITY_FIELD(SAVE_STRING, m_pszModelName, 1, 4),
    ENTITY_FIELD(SAVE_MODEL, m_pModel, 1, 4),
    ENTITY_FIELD(SAVE_VECTOR, m_vPos, 1, sizeof(tVect3)),
    ENTITY_FIELD(SAVE_VECTOR, m_vAngles, 1, sizeof(tVect3)),
    ENTITY_FIELD(SAVE_PHYS_BODY, m_pPhysObj, 1, 4),
    ENTITY_FIELD(SAVE_UINT, m_aUserWords[0], 1, 4),
    ENTITY_FIELD(SAVE_UINT, m_aUserWords[4], 1, 4),
    ENTITY_FIELD(SAVE_RECORD, m_aUserBlocks[0], 1, 24),
    ENTITY_FIELD(SAVE_RECORD, m_aUserBlocks[1], 1, 24),
    ENTITY_FIELD(SAVE_UINT, m_nUserWord2, 1, 4),
    ENTITY_FIELD(SAVE_DWORD, m_nUserWord3, 1, 4),
    ENTITY_FIELD(SAVE_USHORT, m_aChildren, cObjEntity::MAX_CHILDREN, 2 * cObjEntity::MAX_CHILDREN),
    ENTITY_FIELD(SAVE_UINT, m_nChildCount, 1, 4),
};

#undef ENTITY_FIELD

constexpr int ENTITY_FIELD_COUNT = (int)(sizeof(s_aEntityFields) / sizeof(s_aEntityFields[0]));

static_assert(sizeof(tAABB) == 24 && sizeof(tVect3) == 12, "the box and vectors are saved as raw bytes");

} // namespace

int cObjEntity::Save(cStream* stream)
{
    guard(cObjEntity::Save);
    if (!SaveFields(stream, "cObjEntity", this, s_aEntityFields, ENTITY_FIELD_COUNT))
        return 0;
    int lights = 0;
    if (m_pDynLightIds && m_pModel && m_pModel->GetModelType() == cModel::MODEL_MESH)
        lights = static_cast<cModelMesh*>(m_pModel)->GetLightCount();
    const uint8_t count = (uint8_t)lights;
    return StreamWrite(stream, &count, 1) ? 1 : 0;
    unguard;
}

int cObjEntity::Load(cStream* stream)
{
    guard(cObjEntity::Load);
    // The slot is the table's, given when the entity was placed: a block naming another
    // would have the table release the entity of that slot in place of this one.
    const int16_t placed = m_State.m_nSlot;
    const int loaded = LoadFields(stream, "cObjEntity", this, s_aEntityFields, ENTITY_FIELD_COUNT);
    if (m_State.m_nSlot != placed) {
        Printf(CH_RUNTIME, "saved entity %d names slot %d: it keeps its own\n", placed, m_State.m_nSlot);
        m_State.m_nSlot = placed;
    }
    // Every detach takes one off the count for a slot it clears: a count other
    // than the slots in use, also of a half-loaded block, would run past its range.
    int children = 0;
    for (const int16_t slot : m_aChildren)
        children += slot != -1 ? 1 : 0;
    if (m_nChildCount != children) {
        Printf(CH_RUNTIME, "saved entity %d counts %d children in %d child slots: the slots count\n", GetSlot(),
               m_nChildCount, children);
        m_nChildCount = children;
    }
    if (!loaded)
        return 0;
    FreeDynLightIds();
    uint8_t count = 0;
    if (!StreamRead(stream, &count, 1))
        return 0;
    // The next dynamic-light precache fills the ids in.
    if (count > 0) {
        m_pDynLightIds = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * count));
        for (int i = 0; i < count; i++)
            m_pDynLightIds[i] = -1;
    }
    return 1;
    unguard;
}

void cObjEntity::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjEntity::EnumEntities);
    ::EnumEntities(list, this, s_aEntityFields, ENTITY_FIELD_COUNT);
    unguard;
}
