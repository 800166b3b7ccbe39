#pragma once
// What the lights ask of the level they belong to. The level lives in a higher
// area and implements this; the light engine holds it from SetMap to Free.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/terrain/lights/ShadowProj.h"

class cObjEntity;
class cTerrain;

// What the shadow pass draws a shadow map onto: the shader, the projection matrix
// (row vectors, world to shadow-map u, v and depth) and the shadow's strength.
class cShadowReceiver
{
public:
    virtual void DrawShadowed(int shader, const float* projection, float strength) = 0;

protected:
    ~cShadowReceiver() = default;
};

// A static model or an entity of a leaf that may receive a shadow.
struct tShadowCandidate
{
    int32_t m_nModel = -1;                 // the level's static model, -1 for an entity
    cShadowReceiver* m_pModel = nullptr;   // the static model's instance
    cObjEntity* m_pEntity = nullptr;
    tAABB m_Bound{};
};

// The lightmap variants of a level surface: the wanted and the shown variant
// masks, and the flag word whose change flags the lights set.
struct tLightSurfVariants
{
    uint8_t* m_pWanted = nullptr;
    const uint8_t* m_pShown = nullptr;
    uint32_t* m_pFlags = nullptr;
};

// A level surface as a light spot draws on it: its plane, the positions and
// normals of its vertices (m_nStride bytes apart) and its triangle list.
struct tLightSurfGeometry
{
    tPlane m_Plane{};
    const tVect3* m_pPositions = nullptr;
    const tVect3* m_pNormals = nullptr;
    int32_t m_nStride = 0;
    int32_t m_nVerts = 0;
    const uint16_t* m_pIndexes = nullptr;
    int32_t m_nIndexes = 0;
};

class cLightLevel
{
public:
    // Both change flags of a surface's flag word.
    static constexpr uint32_t VARIANT_CHANGED = 0x300;

    virtual int GetLightSurfCount() const = 0;
    // False for a surface the level lacks.
    virtual bool GetLightSurfVariants(int surf, tLightSurfVariants& out) = 0;
    virtual bool GetLightSurfGeometry(int surf, tLightSurfGeometry& out) const = 0;
    // The surfaces in the box that a light at the point can reach, at most capacity.
    virtual void LightSurfsInBound(const tAABB& box, const tVect3& light, int32_t* surfs, int32_t* count,
                                   int32_t capacity) = 0;
    // 1 with the hit point when the ray meets the contents of the mask within the length.
    virtual int LightRayHit(const tVect3& start, const tVect3& dir, float length, tVect3* point, uint32_t mask) = 0;
    // Null when the level has no terrain.
    virtual cTerrain* GetLightTerrain() const = 0;

    // Shadows. A level without them answers nothing.
    // The shadow frame of a directional light over the bound; with build also the receiving
    // ground, faded to the strength, lifted off it. The projection is the level's until the next call.
    virtual void LightDirShadow(const tVect3& dir, float distance, const tAABB& bound, tShadowProj* proj, int build,
                                float strength, float lift)
    {
    }
    // Calls back for each leaf in the box while the callback answers 1; 0 when one ended the walk.
    virtual int LightLeafsInBound(const tAABB& box, int (*callback)(int leaf, void* user), void* user) { return 1; }
    // The leaf's static models drawn this frame and its entities of the current side that take
    // shadows, the caster left out; at most capacity, the number written.
    virtual int LightLeafReceivers(int leaf, const cObjEntity* caster, tShadowCandidate* out, int capacity)
    {
        return 0;
    }
    // Draws an entity under a shadow map.
    virtual void LightDrawEntityShadowed(cObjEntity* entity, int shader, const float* projection, float strength) {}

    virtual ~cLightLevel() = default;
};
