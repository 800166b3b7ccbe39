#pragma once
// What the level keeps in every entity, and the record of its link tables.
//  - tBspEntState lives inside cObjEntity (the object model embeds it); the
//    level reaches it through the accessor the object model registers, since
//    the level sits below the object model and cannot name the entity's class.
//  - tBspEntLink is one record of the per-side link tables: {entity, leaf,
//    prev, next}; in a cache record bit 16 of the leaf is the overlap flag.

#include <cstdint>

#include "engine/core/math/AABB.h"

class cModel;
class cObjEntity;
struct tVect3;

struct tBspEntState
{
    static constexpr uint8_t KIND_WATER = 8;
    // First flag byte.
    static constexpr uint8_t FIRST_NO_CULL = 0x1;
    static constexpr uint8_t FIRST_SHADOW = 0x10;
    // Flags word.
    static constexpr uint32_t FLAG_AI = 0x10;
    // Draw flags the queries and the marking read.
    static constexpr uint16_t DRAW_DEBUG_ONLY = 0x1;
    static constexpr uint16_t DRAW_RAY_TEST = 0x40;
    static constexpr uint16_t DRAW_TRANSLUCENT = 0x100;
    static constexpr uint16_t DRAW_DEPTH_SORT = 0x200;
    // Link colours of the debug view.
    static constexpr uint32_t COLOUR_CACHED = 0xFFFF7F00u;
    static constexpr uint32_t COLOUR_WALKED = 0xFFFFFFFFu;

    const tAABB* m_pBounds = nullptr;  // the entity's world bounds
    const tVect3* m_pOrigin = nullptr; // its origin; the depth of a sorted entity, else its bounds' centre
    cModel* const* m_ppModel = nullptr; // its model, null when none; a water entity's is a brush model
    int32_t m_nFirstLeafLink = -1;
    int32_t m_nFirstCacheLink = -1;
    tAABB m_CacheBox{};
    tAABB m_LinkedBounds{};
    uint32_t m_dwLinkColour = 0;
    uint32_t m_dwCheckStamp = 0xFFFFFFFFu;
    uint32_t m_dwViewMark = 0;
    uint32_t m_dwDebugColour = 0;
    uint8_t m_bKind = 0;
    uint8_t m_bFirstFlags = 0;
    uint8_t m_bExactLink = 0;  // the entity never moves: every re-link walks the tree
    uint32_t m_dwFlags = 0;
    uint16_t m_wDrawFlags = 0;
};

struct tBspEntLink
{
    static constexpr int32_t OVERLAP = 0x10000;
    static constexpr int32_t LEAF_MASK = 0xFFFF;

    cObjEntity* m_pEntity;
    int32_t m_nLeaf;
    int32_t m_nPrev;
    int32_t m_nNext;
};

// The object model's answer to "where is this entity's link state".
using tBspEntStateOf = tBspEntState* (*)(cObjEntity* entity);
void SetBspEntStateAccess(tBspEntStateOf access);
// The state of the entity; null for a null entity or before the object model registered.
tBspEntState* BspEntState(cObjEntity* entity);

// The object model's segment test of an entity: 0 when the entity blocks the segment.
using tBspEntSegmentTest = int (*)(cObjEntity* entity, const tVect3& p1, const tVect3& p2);
void SetBspEntSegmentTest(tBspEntSegmentTest test);
// The entity's answer; 0 (blocked by its bounds) before the object model registered.
int BspEntSegmentTest(cObjEntity* entity, const tVect3& p1, const tVect3& p2);

// The entity operations the level's flush asks of its visible entities, registered by the
// object model; an operation left null is skipped.
struct tBspEntDrawOps
{
    void (*m_pfnDraw)(cObjEntity* entity) = nullptr;
    void (*m_pfnPrecacheDynamicLight)(cObjEntity* entity) = nullptr;
    void (*m_pfnPrecacheShadow)(cObjEntity* entity) = nullptr;
    void (*m_pfnDrawDynamicLight)(cObjEntity* entity) = nullptr;
    void (*m_pfnDrawShadow)(cObjEntity* entity) = nullptr;
    // Draws the entity under a shadow map (shader, projection, strength) of another caster.
    void (*m_pfnDrawShadowed)(cObjEntity* entity, int shader, const float* projection, float strength) = nullptr;
};
void SetBspEntDrawOps(const tBspEntDrawOps* ops);
const tBspEntDrawOps* GetBspEntDrawOps();
