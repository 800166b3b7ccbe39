/*
 * Supplies the behaviour a collision model starts from: a fixed-size record, a box swept over the
 * step, radii taken from the dimensions and a crossing test against a plane. SetDimension feeds
 * ComputeBoundSph, whose radius GetAABB and ComputeCollRad use, and PreTestCollision asks
 * ComputeCollRad anew for each plane. TestCollisions here only clears what an earlier test left
 * and finds nothing itself.
 */
#include "engine/dynamics/collide/CollModel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/dynamics/collide/CollManager.h"
#include "engine/physics/pointmass/PointMassRecord.h"

cCollModel::cCollModel()
    : m_pfnContactCallback(nullptr), m_dwCallbackUser(0), m_vPosition(g_vZero), m_afOrientation{},
      m_vPrevPosition(g_vZero), m_afPrevOrientation{}, m_dwState(0), m_dwTestFlags(0), m_dwUserFlags(0),
      m_pBsp(nullptr), m_fBoundRadius(0.0f), m_fCollRadius(0.0f),
      m_vDimensions(COLL_DEFAULT_HALF_SIZE, COLL_DEFAULT_HALF_SIZE, COLL_DEFAULT_HALF_SIZE), m_lContacts(16, 16),
      m_Box(g_vZero, g_vZero), m_pParent(nullptr), m_dwType(COLL_MODEL_BASE), m_pAttachedModel(nullptr),
      m_pAttachedLink(nullptr)
{
}

int cCollModel::Load(cStream* stream)
{
    guard(cCollModel::Load);
    uint8_t bytes[RECORD_BYTES];
    if (!stream || !StreamRead(stream, bytes, RECORD_BYTES))
        return 0;
    tRecordIn in{ bytes };
    m_dwType = in.U32();
    m_dwState = in.U32();
    m_dwUserFlags = in.U32();
    // m_fBoundRadius still belongs to the old dimensions after this, until ComputeBoundSph runs.
    m_vDimensions = in.Vect();
    return 1;
    unguard;
}

int cCollModel::Save(cStream* stream)
{
    guard(cCollModel::Save);
    uint8_t bytes[RECORD_BYTES];
    tRecordOut out{ bytes };
    out.U32(m_dwType);
    out.U32(m_dwState);
    out.U32(m_dwUserFlags);
    out.Vect(m_vDimensions);
    return stream && StreamWrite(stream, bytes, RECORD_BYTES) ? 1 : 0;
    unguard;
}

void cCollModel::GetAABB(tAABB* box)
{
    for (int axis = 0; axis < 3; ++axis) {
        const float a = m_vPosition[axis], b = m_vPrevPosition[axis];
        box->min[axis] = (a < b ? a : b) - m_fBoundRadius;
        box->max[axis] = (a > b ? a : b) + m_fBoundRadius;
    }
}

void cCollModel::ComputeBoundSph()
{
    m_fBoundRadius = VecLength(&m_vDimensions);
}

void cCollModel::ComputeCollRad(const tVect3& direction)
{
    ComputeBoundSph();
    m_fCollRadius = m_fBoundRadius;
}

int cCollModel::PreTestCollision(const tVect3& normal, float dist)
{
    ComputeCollRad(normal);
    // Signed distances of the current and previous centre from the shifted plane; opposite signs
    // make the product negative, whichever way the centre moved. With normal (0, 1, 0), dist 0 and
    // radius 0.1, a move from y 0.3 to 0.05 gives b = 0.2 and a = -0.05, a crossing.
    const float a = VecDot(&normal, &m_vPosition) - dist - m_fCollRadius;
    const float b = VecDot(&normal, &m_vPrevPosition) - dist - m_fCollRadius;
    if (a * b < 0.0f) {
        m_dwTestFlags |= COLL_TEST_CROSSED;
        return 1;
    }
    return 0;
}

int cCollModel::TestCollisions()
{
    if (m_dwState & COLL_STATE_OFF)
        return 0;
    m_lContacts.Reset();
    m_dwState &= ~COLL_STATE_CONTACT;
    return 0;
}

void cCollModel::SetDimension(const tVect3& dimensions)
{
    m_vDimensions = dimensions;
    ComputeBoundSph();
}

void cCollModel::DumpModel()
{
    // Without a parent there is nothing to look the model up in.
    if (m_pParent)
        m_pParent->GetModelIdx(this);
}

void cCollModel::SetBsp(cBspTree* level)
{
    guard(cCollModel::SetBsp);
    if (!level)
        error_exit(CH_PHYS, "No BSP set.\nExiting now.\n");
    m_pBsp = level;
    unguard;
}

void Int10to2(uint32_t value, char* text, size_t size)
{
    if (!text || size == 0)
        return;
    std::string digits;
    // The body runs before the check, which is what gives 0 its single digit; 6 builds "0", "10",
    // then "110".
    do {
        digits.insert(digits.begin(), char('0' + value % 2));
        value /= 2;
    } while (value != 0);
    // Joined in a separate string because text is both a source and the destination, and snprintf
    // must not read from the buffer it writes.
    const std::string result = digits + text;
    std::snprintf(text, size, "%s", result.c_str());
}
