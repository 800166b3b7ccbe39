// The running level's state and small requests: the clock, the wind, zone
// portals, the water fog, query stamps, brush-model instances for the model
// manager, the terrain's kind and shaders, and room for sound environments.

#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspTree.h"

namespace {

uint32_t s_dwWaterFogColour = 0;
float s_fWaterFogStart = 0.0f;
float s_fWaterFogEnd = 0.0f;
int32_t s_bWaterFog = 0;

// Unit length, unchanged when the length is 0.
tVect3 Unit(const tVect3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? tVect3(v.x / length, v.y / length, v.z / length) : v;
}

} // namespace

void cBspTree::SetTime(float time)
{
    m_fTime = time;
    if (m_pTerrain)
        m_pTerrain->m_fAnimTime = time;
    // The conversion drops the fraction, so a time of 1.2345 seconds gives 1234 milliseconds.
    m_nTimeMs = int32_t(time * 1000.0f);
}

void cBspTree::AdvanceTime(float dt)
{
    // Going through SetTime keeps the terrain's clock and the millisecond count in step. The grass
    // has its own clock that takes only the step, so a plain SetTime leaves it where it was.
    SetTime(m_fTime + dt);
    if (m_pGrass)
        m_pGrass->m_fTime += dt;
}

void cBspTree::SetWind(const tVect3& wind)
{
    m_fWindLength = std::sqrt(wind.x * wind.x + wind.y * wind.y + wind.z * wind.z);
    // Below this length the wind counts as none, and the two direction vectors keep their last
    // values, so m_bHasWind has to be checked before they are used.
    m_bHasWind = m_fWindLength > 0.0001f ? 1 : 0;
    if (!m_bHasWind)
        return;
    // The height part counts towards the length but not the direction. A purely vertical wind
    // therefore has m_bHasWind set with both vectors zero.
    m_vWindDir = Unit(tVect3(wind.x, 0.0f, wind.z));
    // A quarter turn in the ground plane: wind (3, 0, 4) has length 5, direction (0.6, 0, 0.8) and
    // perpendicular (0.8, 0, -0.6).
    m_vWindPerp = Unit(tVect3(m_vWindDir.z, 0.0f, -m_vWindDir.x));
}

void cBspTree::SetPortalState(int portal, int open)
{
    guard(cBspTree::SetPortalState);
    // A saved game names the portal: one the level does not hold changes nothing.
    if (portal < 0 || size_t(portal) >= m_ZonePortals.size()) {
        Printf(CH_BSP, "portal %d ignored: the level holds %d zone portals\n", portal, int(m_ZonePortals.size()));
        return;
    }
    uint32_t& state = m_ZonePortals[size_t(portal)].m_dwState;
    state = open ? state | BSP_PORTAL_OPEN : state & ~BSP_PORTAL_OPEN;
    unguard;
}

cModel* cBspTree::GetModel(const char* name)
{
    guard(cBspTree::GetModel);
    if (!name)
        return nullptr;
    // One leading '~' is skipped, so "~door" and "door" find the same brush model.
    if (*name == '~')
        ++name;
    // Case is ignored, and of two models with the same name the first wins.
    for (size_t i = 0; i < m_BrushModels.size(); ++i)
        if (strcasecmp(m_BrushModels[i].m_szName, name) == 0) {
            // Announced as every bone is, since the bone's Destroy takes the announcement back.
            cBspModel* model = new cBspModel(*this, int(i));
            NewHelper(model);
            return model;
        }
    return nullptr;
    unguard;
}

// Hands out a stamp of 1 or more, so an item stamped 0 never matches a current query. At the top
// of the range the stamps are cleared and counting restarts at 1, which avoids signed overflow.
int32_t cBspTree::NewCheckCount()
{
    if (m_nCheckCount == INT32_MAX) {
        ResetCheckCount();
        m_nCheckCount = 1;
        return m_nCheckCount;
    }
    return ++m_nCheckCount;
}

// The stamps must be cleared together with the counter. Otherwise an item still stamped 1 would
// look already visited to the first query after the reset.
void cBspTree::ResetCheckCount()
{
    for (tBspBezier& patch : m_Beziers)
        patch.m_dwStamp = 0;
    for (tBspInvBrush& brush : m_InvBrushes)
        brush.m_dwStamp = 0;
    for (tBspStaticModel& model : m_StaticModels)
        model.m_dwStamp = 0;
    m_nCheckCount = 0;
}

void cBspTree::ReloadTerrainShaders()
{
    if (m_pTerrain)
        m_pTerrain->ReloadShaders();
}

void cBspTree::CreateColormapTerrain()
{
    delete m_pTerrain;
    m_pTerrain = new cColormapTerrain;
}

void cBspTree::CreateBlendTerrain()
{
    delete m_pTerrain;
    m_pTerrain = new cBlendTerrain;
}

void cBspTree::ReallocSounds(int count)
{
    if (count < 0)
        return;
    m_Envs.resize(size_t(count), tBspEnv{});
    m_EnvNames.resize(size_t(count));
    // Has to come after both resizes, because growing a vector can move its elements and leave
    // earlier pointers into it stale.
    LinkEnvs();
}

void SetWaterFog(uint8_t red, uint8_t green, uint8_t blue, float start, float end, int32_t on)
{
    // Packed with red in bits 16 to 23: red 1, green 2, blue 3 gives 0x010203, which GetWaterFog
    // shifts apart again.
    s_dwWaterFogColour = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    s_fWaterFogStart = start;
    s_fWaterFogEnd = end;
    s_bWaterFog = on;
}

void GetWaterFog(uint8_t* red, uint8_t* green, uint8_t* blue, float* start, float* end, int32_t* on)
{
    *red = uint8_t(s_dwWaterFogColour >> 16);
    *green = uint8_t(s_dwWaterFogColour >> 8);
    *blue = uint8_t(s_dwWaterFogColour);
    *start = s_fWaterFogStart;
    *end = s_fWaterFogEnd;
    *on = s_bWaterFog;
}
