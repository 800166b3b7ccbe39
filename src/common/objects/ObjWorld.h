#pragma once
// The level's world properties and its water volumes.
//
// - The world entity publishes fog (config string 2) and sky (config string 3)
//   when it spawns, and always answers to the target name "world"; its script
//   object carries the level's game-flow script.
// - A water entity marks its model's boxes as water for the level's queries; it
//   is never drawn, never re-bounded and takes no damage.

#include "common/objects/ObjScriptedEntity.h"

class cObjWorld : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // Bits of the "options" key.
    static constexpr uint32_t OPT_USE_SKY = 1;
    static constexpr uint32_t OPT_TESSELATE_SKY = 2;
    static constexpr uint32_t OPT_USE_FOG = 4;
    static constexpr uint32_t OPT_TNL_SKY = 8;
    static constexpr uint32_t OPT_HALF_SKY = 16;
    static constexpr uint32_t OPT_SKY_NO_BOTTOM = 32;
    static constexpr uint32_t OPT_HALF_SKY_FIT = 64;
    static constexpr int CS_FOG = 2;
    static constexpr int CS_SKY = 3;

    cObjWorld() = default;
    ~cObjWorld() override;

    DECLARE_ENTITY_RECORD()
    void Draw() override {}
    void Spawn() override;
    void UpdateAABB() override {}
    void CheckPhysics() override {}

    uint32_t m_dwOptions = 0;
    char* m_szSkyUp = nullptr;
    char* m_szSkyDown = nullptr;
    char* m_szSkyNorth = nullptr;
    char* m_szSkyWest = nullptr;
    char* m_szSkySouth = nullptr;
    char* m_szSkyEast = nullptr;
    uint32_t m_dwFogColor = 0x00FF0000;
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 50.0f;
    // Saved and loaded only; a level without the key leaves it zero.
    uint32_t m_dwAmbientLight = 0;
    char* m_szTrackName = nullptr;
    float m_fWaterReflectionPlane = 0.0f;
    float m_fSkyBoxHeightScale = 1.0f;
};

class cObjWater : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjWater();
    ~cObjWater() override = default;

    void Draw() override {}
    void UpdateAABB() override {}
    void CheckPhysics() override {}
    void OnHurt(cObjEntity*, float, int, const tVect3&, const tVect3&) override {}
    void OnDie() override {}
};

cObjEntity* CreatecObjWorld();
cObjEntity* CreatecObjWater();
