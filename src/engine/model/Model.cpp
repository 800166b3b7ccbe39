#include "engine/model/Model.h"

cModelReplicator cModel::s_Replicator("Model", nullptr, &cBoneStatic::s_Replicator);

void cModel::GetAABB(tAABB* box)
{
    if (!(m_wFlags & FLAG_TM_CHANGED)) {
        *box = m_CachedBound;
        return;
    }
    tAABB total(EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND);
    int flat = 0;
    for (int k = 0; k < 3; k++)
        if (total.max[k] - total.min[k] < 0.0001f)
            flat++;
    // No part box reaches the total here: the bones' exact bound stands in for it.
    if (flat >= 2)
        GetExactBound(&total);
    m_CachedBound = total;
    m_wFlags &= ~FLAG_TM_CHANGED;
    *box = total;
}

bool cModel::CreateFromDef(cModelDef* def, int flags)
{
    m_pDef = def;
    return true;
}
