#pragma once
// The one light engine. Stand-in until the lights land: the two shader slots
// the framework fills, the ambient colour and light mask its callers read,
// the terrain switches, the level's static-light block kept as it was handed
// over, and counts of the calls that will light models.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/AABB.h"

class cBspTree;

// What the shadow pass draws into a light's shadow map: the light's shader, the
// address of its shadow-map projection and a further value, passed on as given.
class cShadowReceiver
{
public:
    virtual void DrawShadowed(int shader, const float* projection, uint32_t value) = 0;

protected:
    ~cShadowReceiver() = default;
};

class cLightEngine
{
public:
    virtual ~cLightEngine() = default;

    // The level being loaded; its static lights come next.
    virtual void SetMap(cBspTree* level) { m_pLevel = level; }
    cBspTree* GetMap() const { return m_pLevel; }
    // Takes the static lights from the level file's static-light block.
    virtual void Load(const uint8_t* block, size_t size)
    {
        m_StaticLights.assign(reinterpret_cast<const char*>(block), size);
    }
    // Frees the static lights.
    virtual void Free()
    {
        m_StaticLights.clear();
        m_pLevel = nullptr;
    }

    // Enables the lights that reach the box for the next model drawn.
    virtual void EnableLights(const tAABB& box, uint32_t mask) { ++m_nEnableCalls; }
    // Every static light back to its initial state.
    virtual void ResetLights() { ++m_nResets; }
    // No dynamic lights for the new view; the view's shadow records and shaders reset (counted).
    virtual void ReleaseAllDynamicLights() { ++m_nDynamicReleases; }
    virtual void ReleaseAllShadowShaders()
    {
        ++m_nShadowReleases;
        m_ShadowRecords.clear();
    }

    // The view's shadow records: a light's shader, its shadow-map projection, the
    // value passed on, and the receivers under it. Until the shadows land the
    // records are made by their callers and every receiver of a record is drawn.
    struct tShadowRecord
    {
        int32_t m_nShader = -1;
        float m_afProjection[16] = {};
        uint32_t m_dwValue = 0;
        std::vector<cShadowReceiver*> m_Receivers;
    };
    int AddShadowRecord(int shader, const float* projection, uint32_t value);
    // False for a record the view lacks.
    bool AddShadowReceiver(int record, cShadowReceiver* receiver);
    // The shadow pass of one record: each of its receivers draws itself into the shadow.
    virtual void DrawShadowsOnBound(int record);
    std::vector<tShadowRecord> m_ShadowRecords;

    // Shaders of the dynamic lights, -1 when none.
    int32_t m_nDynamicLightsDecalShader = -1;
    int32_t m_nRenderIntoShadowShader = -1;
    // The shadow-map shaders at the configured resolution; counted until the shadows land.
    virtual void LoadShadowMapShaders() { ++m_nShadowMapLoads; }
    virtual void DeleteShadowMapShader() { ++m_nShadowMapDeletes; }

    int32_t m_nShadowMapRes = 256;
    int32_t m_nShadowMapLoads = 0;
    int32_t m_nShadowMapDeletes = 0;
    float m_afAmbient[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    uint32_t m_dwLightMask = 0xFFFFFFFF;
    cBspTree* m_pLevel = nullptr;
    std::string m_StaticLights;
    int32_t m_nEnableCalls = 0;
    int32_t m_nResets = 0;
    int32_t m_nDynamicReleases = 0;
    int32_t m_nShadowReleases = 0;
};

// Null until the render interface creates it.
extern cLightEngine* g_pLightEngine;
// Drawing of the terrain grass, toggled by a developer key.
extern int32_t g_bDrawTerrainGrass;
// The terrain detail level, 0 to 4.
extern int32_t g_nTerrainQuality;
// Sets the terrain detail level, clamped to 0 to 4.
void SetTerrainQuality(int level);
// The blend distance of the blended terrain.
extern float bspBlendDistance;

// Switches of the light engine that console variables link to.
extern int32_t rDrawLights;
extern int32_t rUseLights;
extern float rShadowDist;
