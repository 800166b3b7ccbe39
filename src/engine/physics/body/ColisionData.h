#pragma once
// The contact record of the body layer and of the narrow-phase tests, 244 bytes:
// - the tests fill point, normal and depth (and a box against a plane its point list);
// - the physics manager copies the whole record when it files a contact and puts its
//   own reference point into the second vector;
// - the body reads the second vector as the reference position of the body the record
//   was made for, and the second trailing word as a 32-bit word when it rolls back.
// Two names stand for the same storage where the two readings name a field apart.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/Vector.h"

struct tColisionData
{
    tVect3 m_vPoint;  // the contact point, world
    union {
        tVect3 m_vRefPos; // the position of the body the record was made for
        tVect3 m_vPoint2; // the second point, which no narrow-phase test touches
    };
    tVect3 m_vNormal; // unit; from the first shape towards the second, from a wall towards the body
    float m_fDepth;   // the penetration; a contact needs more than 0.001
    tVect3 m_aPoints[15];
    union {
        uint8_t m_nMergedCount; // the raw contacts merged into this record
        uint8_t m_nPointCount;  // the entries of m_aPoints
    };
    uint32_t m_dwEdgeFlag; // a box on a plane: two corners share the deepest penetration
    uint32_t m_dwFaceFlag; // three or four corners share it; read as a word by the roll-back
    uint32_t m_adwFurther[3];
};

static_assert(offsetof(tColisionData, m_vRefPos) == 12, "the second vector follows the point");
static_assert(offsetof(tColisionData, m_vNormal) == 24, "the normal is the third vector");
static_assert(offsetof(tColisionData, m_fDepth) == 36, "the depth follows the normal");
static_assert(offsetof(tColisionData, m_aPoints) == 40, "the point list follows the depth");
static_assert(offsetof(tColisionData, m_nPointCount) == 220, "the count follows the fifteen points");
static_assert(offsetof(tColisionData, m_dwEdgeFlag) == 224, "the five words start on a word boundary");
static_assert(offsetof(tColisionData, m_dwFaceFlag) == 228, "the second word follows the first");
static_assert(sizeof(tColisionData) == 244, "the record keeps its 244 bytes");
