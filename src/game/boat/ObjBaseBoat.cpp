/*
 * Keeps the boat's saved state and answers where its places are. Tag lookups ask the model when
 * there is one and otherwise use a bit mask. Loading and saving run the base entity first, then
 * one shared field table, so both follow the same order.
 */
#include "game/boat/ObjBaseBoat.h"

#include <cstddef>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjBaseBoat, "obj_simple_boat", &cObjScriptedEntity::s_Replicator)

const char* const cObjBaseBoat::s_apTagNames[TAG_COUNT] = { "fisher", "driver", "sit" };

namespace {

#define BOAT_FIELD(type, member, bytes) { type, (intptr_t)offsetof(cObjBaseBoat, member), 1, SaveFieldSize(bytes) }

// Load and Save both walk this table, so a member left out, such as m_dwPrevActions, is not kept
// by it.
const tSaveField s_aBoatFields[] = {
    BOAT_FIELD(SAVE_INT, m_nClientId, 4),
    { SAVE_RECORD, (intptr_t)offsetof(cObjBaseBoat, m_szBoatName), 1, SaveFieldSize(cObjBaseBoat::BOAT_NAME_SIZE) },
    BOAT_FIELD(SAVE_UCHAR, m_byBlockCommand, 1),
    BOAT_FIELD(SAVE_UCHAR, m_byMode, 1),
    BOAT_FIELD(SAVE_UCHAR, m_byTags, 1),
};
constexpr int kBoatFieldCount = int(sizeof(s_aBoatFields) / sizeof(s_aBoatFields[0]));

#undef BOAT_FIELD

} // namespace

void cObjBaseBoat::SetHasTag(int tag, bool present)
{
    if (tag < 0 || tag >= TAG_COUNT)
        return;
    if (present)
        m_byTags |= uint8_t(1 << tag);
    else
        m_byTags &= uint8_t(~(1 << tag));
}

int cObjBaseBoat::GetBoatTag(int tag)
{
    if (m_pModel)
        return GetTagIndex(s_apTagNames[tag]);
    // All three tags give a mask of 7; taking the driver away leaves 5, so tag 1 yields -1 and tag
    // 2 still yields 2.
    return (m_byTags & (1 << tag)) ? tag : -1;
}

int cObjBaseBoat::Load(cStream* stream)
{
    guard(cObjBaseBoat::Load);
    if (!cObjScriptedEntity::Load(stream) || !LoadFields(stream, "cObjBaseBoat", this, s_aBoatFields, kBoatFieldCount))
        return 0;
    // The name is loaded as a raw 16-byte record, which need not end in a NUL.
    m_szBoatName[BOAT_NAME_SIZE - 1] = 0;
    return 1;
    unguard;
}

int cObjBaseBoat::Save(cStream* stream)
{
    guard(cObjBaseBoat::Save);
    return cObjScriptedEntity::Save(stream) && SaveFields(stream, "cObjBaseBoat", this, s_aBoatFields, kBoatFieldCount)
               ? 1
               : 0;
    unguard;
}
