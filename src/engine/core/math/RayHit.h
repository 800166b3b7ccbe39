#pragma once
// The hit record of the level's ray and segment queries, filled also by the
// terrain's and the static models' own ray tests. Its entity pointer shifts
// every later field on 64-bit: read the fields by name, never by word.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/Vector.h"

class cObjEntity;

// What a ray met.
enum eRayHitKind : int32_t
{
    RAYHIT_INSIDE = -1,  // the start lies inside something solid (level use only)
    RAYHIT_SOLID = 1,
    RAYHIT_BRUSH = 2,
    RAYHIT_SKY = 4,
    RAYHIT_CONTENT = 8,
    RAYHIT_MODEL = 16,
    RAYHIT_ENTITY = 64,
    RAYHIT_TERRAIN = 128,
    RAYHIT_PATCH = 256,
    RAYHIT_INV_BRUSH = 512,  // before it becomes 2, 4 or 16 (level use only)
};

// Bits of the query mask.
enum eRayMask : uint32_t
{
    RAYMASK_BRUSHES = 0x1,
    RAYMASK_CONTENT_CLASSES = 0x10387E,
    RAYMASK_PATCH_CLASSES = 0x100016,
    RAYMASK_INV_BRUSHES = 0x8,
    RAYMASK_PATCHES = 0x180,
    RAYMASK_PATCH_DETAIL = 0x100,
    RAYMASK_TERRAIN = 0x200,
    RAYMASK_CONTENT_CHANGE = 0x400,
    RAYMASK_SURFACE = 0x4000,
    RAYMASK_MATERIAL = 0x8000,
    RAYMASK_MODEL_BOUNDS = 0x10000,
    RAYMASK_MODEL_RAY = 0x20000,
    RAYMASK_MODELS = 0x30000,
    RAYMASK_ENTITIES = 0x40000,
    RAYMASK_ENTITY_AT_START = 0x80000,
    RAYMASK_BRUSH_MODELS = 0x20000000,
    RAYMASK_COMMON = 0x107ABD,
};

struct tRayHit
{
    int32_t m_nKind;
    tVect3 m_vPoint;
    tVect3 m_vLocalPoint;   // in a brush model's own space
    tVect3 m_vNormal;
    tVect3 m_vLocalNormal;  // in a brush model's own space
    int32_t m_nLeaf;
    int32_t m_nMaterial;    // -1 none
    cObjEntity* m_pEntity;
    int32_t m_nSurf;        // -1 none
    int32_t m_nBrush;       // -1 none
    int32_t m_nPatch;
    int32_t m_nSide;        // a brush's side, or the position in an invisible brush's plane list
    int32_t m_nStaticModel;
    int32_t m_nModelPart;   // -1 from bounds or an invisible brush
    int32_t m_nContentBefore;
    int32_t m_nContentAfter;
    int32_t m_anReserved[4];
};

// Clears the record as `*hit = {}` does. The compiler makes that clear a string store, whose
// start-up costs tens of cycles on every query; eight wide stores cost a few. The zero is
// hidden from the compiler, which would turn the stores back into the string store.
inline void ClearRayHit(tRayHit* hit)
{
#if defined(__SSE2__)
    typedef long long tWide __attribute__((vector_size(16), aligned(1), may_alias));
    static_assert(sizeof(tRayHit) >= sizeof(tWide));
    tWide zero{};
    __asm__("" : "+x"(zero));
    auto* bytes = reinterpret_cast<char*>(hit);
    for (size_t at = 0; at + sizeof(tWide) < sizeof(tRayHit); at += sizeof(tWide))
        *reinterpret_cast<tWide*>(bytes + at) = zero;
    *reinterpret_cast<tWide*>(bytes + sizeof(tRayHit) - sizeof(tWide)) = zero;
#else
    *hit = {};
#endif
}
