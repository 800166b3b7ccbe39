#pragma once
// A place where a player or another object enters the level: an invisible
// marker with a position, angles, a target name and a team.

#include "common/objects/ObjBaseEntity.h"

class cObjSpawnPoint : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr int32_t TEAM_ALL = 3;

    cObjSpawnPoint();
    ~cObjSpawnPoint() override = default;

    int HandleKey(const char* key, const char* value) override;
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void Precache() override {}
    // Runs nothing of the entity base's spawn.
    void Spawn() override { Precache(); }

    int32_t GetTeam() const { return m_nTeam; }

    int32_t m_nTeam = TEAM_ALL;
};

cObjEntity* CreatecObjSpawnPoint();
