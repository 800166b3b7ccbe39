/*
 * Gives the spawn marker its team key and stores the chosen team after the base entity's own data,
 * in the same order for saving and loading.
 */
#include "common/objects/ObjSpawnPoint.h"

#include <cstddef>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/object/KeyProperty.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjSpawnPoint, "info_spawn_point", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjSpawnPoint, cObjBaseEntity, 2, 0x0000FF00, "spawning point for objects", "team,target_name",
                       tVect3(1.2f, 3.6f, 1.2f), tVect3(-1.2f, -3.6f, -1.2f))

namespace {

cKeyChoiceProperty s_kTeam("team", "team that can use this spawn point", cObjSpawnPoint::TEAM_ALL,
                           NewItemListElement(3, "all", NewItemListElement(0, "team A",
                                                                           NewItemListElement(1, "team B", nullptr))));
[[maybe_unused]] const int s_nKeys = cObjSpawnPoint::s_KeyList.Add({ &s_kTeam });

// Save and Load pass the length of this table as a literal 1, so a new entry needs both calls
// changed.
const tSaveField s_aSpawnFields[] = {
    { SAVE_INT, (intptr_t)offsetof(cObjSpawnPoint, m_nTeam), 1, SaveFieldSize(sizeof(int32_t)) },
};

} // namespace

cObjSpawnPoint::cObjSpawnPoint()
{
    m_wRenderFlags |= RENDER_DEBUG_ONLY;
}

// The key name matches in upper or lower case; a null key and all other names go to the base.
int cObjSpawnPoint::HandleKey(const char* key, const char* value)
{
    guard(cObjSpawnPoint::HandleKey);
    if (key && strcasecmp(key, s_kTeam.m_pszName) == 0) {
        m_nTeam = s_kTeam.Read(value);
        return 1;
    }
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

// The base's part is read first, as Save wrote it, and a failure there ends the load with 0 before
// the team is touched.
int cObjSpawnPoint::Load(cStream* stream)
{
    guard(cObjSpawnPoint::Load);
    if (!cObjBaseEntity::Load(stream))
        return 0;
    return LoadFields(stream, "cObjSpawnPoint", this, s_aSpawnFields, 1);
    unguard;
}

int cObjSpawnPoint::Save(cStream* stream)
{
    guard(cObjSpawnPoint::Save);
    if (!cObjBaseEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjSpawnPoint", this, s_aSpawnFields, 1);
    unguard;
}
