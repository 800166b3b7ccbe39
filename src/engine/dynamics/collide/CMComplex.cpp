/*
 * Treats a group of sub-models as one body with one box. The test drops the cached box, has
 * GetAABB join it afresh, fills the level's hit cache from it and only then runs the manager's
 * pass, since the sub-models' probes may read that cache.
 */
#include "engine/dynamics/collide/CMComplex.h"

#include "engine/world/LevelRays.h"

namespace {

constexpr float EMPTY_BOX = 9999999.0f;
constexpr float BOX_MARGIN = 0.05f;

} // namespace

cCMComplex::cCMComplex()
{
    m_dwState |= COLL_STATE_HIT_CACHE;
    // Assigned, not or-ed as in the other shapes, so no bit from the base constructor remains.
    m_dwType = COLL_MODEL_COMPLEX;
}

int cCMComplex::Load(cStream* stream)
{
    if (cCollModel::Load(stream) != 1)
        return 0;
    return cCollManager::Load(stream);
}

int cCMComplex::Save(cStream* stream)
{
    if (cCollModel::Save(stream) != 1)
        return 0;
    return cCollManager::Save(stream);
}

void cCMComplex::GetAABB(tAABB* box)
{
    if (!(m_dwState & COLL_STATE_BOX_VALID)) {
        // Starts inside out, so the first sub-model's box replaces both ends; without sub-models
        // it stays inverted.
        tAABB joined(EMPTY_BOX, EMPTY_BOX, EMPTY_BOX, -EMPTY_BOX, -EMPTY_BOX, -EMPTY_BOX);
        for (int32_t i = 0; i < m_Models.GetCount(); ++i) {
            cCollModel* const sub = *m_Models.GetAt(i);
            if (!sub)
                continue;
            // Without this a sub-model could answer with the box cached at an earlier position.
            sub->m_dwState &= ~COLL_STATE_BOX_VALID;
            tAABB part;
            sub->GetAABB(&part);
            for (int axis = 0; axis < 3; ++axis) {
                if (part.min[axis] < joined.min[axis])
                    joined.min[axis] = part.min[axis];
                if (part.max[axis] > joined.max[axis])
                    joined.max[axis] = part.max[axis];
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            joined.min[axis] -= BOX_MARGIN;
            joined.max[axis] += BOX_MARGIN;
        }
        m_Box = joined;
        m_dwState |= COLL_STATE_BOX_VALID;
    }
    *box = m_Box;
}

int cCMComplex::TestCollisions()
{
    // Without the flag the box and the hit cache stay as they are, yet the sub-models are still
    // tested.
    if (m_dwState & COLL_STATE_HIT_CACHE) {
        m_dwState &= ~COLL_STATE_BOX_VALID;
        tAABB box;
        GetAABB(&box);
        if (g_pLevel)
            BspSetHitCache(*g_pLevel, m_Box, COLL_CONTENT_MASK);
    }
    cCollManager::TestCollisions();
    return 1;
}

void cCMComplex::SetAABB(const tAABB& box)
{
    // Both sides need the flag: the complex model to build the cache, the sub-models to probe
    // through it.
    for (int32_t i = 0; i < m_Models.GetCount(); ++i)
        if (cCollModel* const sub = *m_Models.GetAt(i))
            sub->m_dwState |= COLL_STATE_HIT_CACHE;
    m_dwState |= COLL_STATE_HIT_CACHE;
}
