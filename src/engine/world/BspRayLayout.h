#pragma once
// The level's tables copied into the order the ray walks read them: each node
// with its plane beside its children, each leaf's brush groups' boxes four to
// a batch and axis by axis (one set of lane operations answers the box filter
// for four groups), and every brush side's plane in side order. The copies
// hold the same values, so every test computes what it computes on the
// tables; they are made again when the tables they came from change.

#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/world/BspClip.h"
#include "engine/world/BspRecords.h"

struct tBspRayLayout
{
    typedef float tLanes __attribute__((vector_size(16)));
    typedef int tMaskLanes __attribute__((vector_size(16)));

    struct tNode
    {
        tBspPlane m_Plane;
        int16_t m_nFront, m_nBack;
    };
    // Four groups' boxes; a lane past the leaf's last group is never read.
    struct tBatch
    {
        tLanes m_Lo[3], m_Hi[3];
    };
    // A leaf's groups: its batches start at m_nFirstBatch.
    struct tLeaf
    {
        uint32_t m_nFirstBatch;
    };

    std::vector<tNode> m_Nodes;
    std::vector<tLeaf> m_Leafs;
    std::vector<tBatch> m_Batches;
    std::vector<tBspPlane> m_SidePlanes;

    // What the copies were made from: a table moved, grown or shrunk makes them again.
    struct tKey
    {
        const void* m_apTable[5] = {};
        size_t m_anSize[5] = {};
    } m_Key;
    bool m_bMade = false;
};

// tSegmentBoxFilter on four boxes at once: Misses answers bit k for each box
// of a batch whose test there answers true. Both ends beyond a box's face by
// the slack is the nearer end beyond it: a subtraction rounds in order, so the
// smaller of the two differences is the difference from the nearer end, bit
// for bit. A coordinate that is not a number makes the slack none, and every
// comparison false, as in the test of the two ends.
struct tBatchBoxFilter
{
    using tLanes = tBspRayLayout::tLanes;
    tLanes m_Low[3], m_High[3], m_Slack[3];  // the segment's extent, axis by axis, in every lane

    tBatchBoxFilter(const tVect3& s, const tVect3& e)
    {
        for (int k = 0; k < 3; ++k) {
            const float slack = 1e-5f * (std::fabs(s[k]) + std::fabs(e[k]));
            const float low = s[k] < e[k] ? s[k] : e[k], high = s[k] < e[k] ? e[k] : s[k];
            m_Low[k] = tLanes{ low, low, low, low };
            m_High[k] = tLanes{ high, high, high, high };
            m_Slack[k] = tLanes{ slack, slack, slack, slack };
        }
    }
    unsigned Misses(const tBspRayLayout::tBatch& batch) const
    {
        tBspRayLayout::tMaskLanes beyond = (m_Low[0] - batch.m_Hi[0] > m_Slack[0]) | (batch.m_Lo[0] - m_High[0] > m_Slack[0]);
        for (int k = 1; k < 3; ++k)
            beyond |= (m_Low[k] - batch.m_Hi[k] > m_Slack[k]) | (batch.m_Lo[k] - m_High[k] > m_Slack[k]);
#if defined(__SSE__)
        return unsigned(_mm_movemask_ps(reinterpret_cast<__m128>(beyond)));
#else
        return (beyond[0] ? 1u : 0u) | (beyond[1] ? 2u : 0u) | (beyond[2] ? 4u : 0u) | (beyond[3] ? 8u : 0u);
#endif
    }
};
