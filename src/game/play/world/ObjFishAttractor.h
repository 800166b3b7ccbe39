#pragma once
// Invisible map entities that shape where fish live. An attractor marks a place
// that draws fish and is one of the level's fish spawn points; a repulsor marks a
// horizontal circle fish avoid. Both only carry their keys: the spawn manager and
// the AI manager copy them when a game is entered and flag them for removal.

#include <cstdint>

#include "common/objects/ObjBaseEntity.h"

// What both kinds declare: their keys, the box of their place, and the debug
// draw (called by the entity draw while debug drawing is on) of that place.
#define DECLARE_FISH_PLACE_SLOTS()                              \
    DECLARE_ENTITY_TEARDOWN()                                   \
    int HandleKey(const char* key, const char* value) override; \
    void Spawn() override;                                      \
    void DrawDebug() override;                                  \
    void DrawDebugInfo();

class cObjFishAttractor : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // HandleKey: the class's keys by name, ignoring case; others go to the base entity.
    // Spawn: the box of the radius around the position, the height centred on it.
    DECLARE_FISH_PLACE_SLOTS()

    float m_fRadius = 5.0f;      // metres
    float m_fHeight = 2.0f;      // metres; 0 means no limit
    float m_fDirection = 0.0f;   // of the water current
    float m_fSpeed = 0.0f;       // of the water current
    int32_t m_nId = -1;          // -1: from the target name, else automatic
    int32_t m_nLight = 100;      // percent
    int32_t m_nAttraction = 100; // percent
    int32_t m_nWind = 1;         // flag
    int32_t m_nTrophy = 0;       // flag
};

class cObjFishRepulsor : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // Spawn: the box of the outer radius around the position, 5 m up and down.
    DECLARE_FISH_PLACE_SLOTS()

    float m_fRadiusMin = 5.0f;   // no fish at all within
    float m_fRadiusMax = 20.0f;  // fish pass within but leave quickly
};

cObjEntity* CreatecObjFishAttractor();
cObjEntity* CreatecObjFishRepulsor();
