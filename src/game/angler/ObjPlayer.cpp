#include "game/angler/ObjPlayer.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "game/module/ModHelpers.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjPlayer, "obj_player", &cObjScriptedEntity::s_Replicator)

namespace {

#define PLAYER_FIELD(type, member, bytes) { type, (intptr_t)offsetof(cObjPlayer, member), 1, SaveFieldSize(bytes) }

const tSaveField s_aPlayerFields[] = {
    PLAYER_FIELD(SAVE_INT, m_nClientId, 4),   PLAYER_FIELD(SAVE_UCHAR, m_byPlace, 1),
    PLAYER_FIELD(SAVE_UCHAR, m_byBlockInput, 1), PLAYER_FIELD(SAVE_UCHAR, m_byFishingState, 1),
    PLAYER_FIELD(SAVE_INT, m_nRod, 4),        PLAYER_FIELD(SAVE_INT, m_nLine, 4),
    PLAYER_FIELD(SAVE_INT, m_nBait, 4),
};
constexpr int kPlayerFieldCount = int(sizeof(s_aPlayerFields) / sizeof(s_aPlayerFields[0]));

#undef PLAYER_FIELD

} // namespace

void cObjPlayer::GoFishing()
{
    m_byPlace = PLACE_FISHING;
    m_byFishingState = FISHING_READY;
}

void cObjPlayer::GoSitting()
{
    m_byPlace = PLACE_SITTING;
    m_byFishingState = FISHING_SITTING;
}

void cObjPlayer::GoDriving()
{
    m_byPlace = PLACE_DRIVING;
}

int cObjPlayer::CanChangePos()
{
    guard(cObjPlayer::CanChangePos);
    if (m_byBlockInput)
        return 0;
    return IsModelInState(m_pModel, "Catch", 0) ? 0 : 1;
    unguard;
}

int cObjPlayer::CanChangeItem()
{
    guard(cObjPlayer::CanChangeItem);
    return IsModelInState(m_pModel, "Catch", 0) ? 0 : 1;
    unguard;
}

void cObjPlayer::RemoveItem(const char* name)
{
    if (!name)
        return;
    const auto found = std::find_if(m_Items.begin(), m_Items.end(),
                                    [name](const std::string& item) { return strcasecmp(item.c_str(), name) == 0; });
    if (found != m_Items.end())
        m_Items.erase(found);
}

int cObjPlayer::Load(cStream* stream)
{
    guard(cObjPlayer::Load);
    return cObjScriptedEntity::Load(stream) &&
                   LoadFields(stream, "cObjPlayer", this, s_aPlayerFields, kPlayerFieldCount)
               ? 1
               : 0;
    unguard;
}

int cObjPlayer::Save(cStream* stream)
{
    guard(cObjPlayer::Save);
    return cObjScriptedEntity::Save(stream) &&
                   SaveFields(stream, "cObjPlayer", this, s_aPlayerFields, kPlayerFieldCount)
               ? 1
               : 0;
    unguard;
}
