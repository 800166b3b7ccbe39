/*
 * Holds one path request with the grid's answer, hands out node positions by index and draws both
 * routes for debugging. The searching is the grid's work: ContinueSolution only passes it the
 * stored request. Counts and vectors are kept apart, and readers stop at the count, so a count of
 * zero hides whatever the vectors still hold.
 */
#include "engine/nav/grid/PathHandle.h"

#include <cmath>

#include "engine/core/math/OOBB.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/render/front/Render.h"

cPathHandle::cPathHandle(cPathGrid* grid, int ownBlocker) : m_nOwnerBlocker(ownBlocker), m_Request{}, m_pGrid(grid)
{
    m_Request.m_fWidth = m_Request.m_fStep = 0.0f;
    // Reset leaves width, step and height alone, so values set after construction survive it.
    m_Request.m_fHeight = -1.0f;
    Reset();
}

int cPathHandle::Reset()
{
    m_Request.m_nPrimary = m_Request.m_nPath = 0;
    m_Request.m_nStartLeaf = m_Request.m_nGoalLeaf = -1;
    m_Request.m_nStartNode = m_Request.m_nGoalNode = -1;
    m_Request.m_nSegment = -1;
    m_Request.m_Primary.clear();
    m_Request.m_Path.clear();
    return -1;
}

int cPathHandle::Empty()
{
    // Unlike Reset, this keeps start, goal, segment and the vector contents; only the counts drop.
    m_Request.m_nPrimary = m_Request.m_nPath = 0;
    return 0;
}

int cPathHandle::ContinueSolution()
{
    return m_pGrid ? m_pGrid->ContinueSolution(&m_Request, -1, -1, 0) : 0;
}

tVect3* cPathHandle::GetNode(tVect3* out, int index)
{
    // An index outside the count or the vector, or a missing grid, yields the origin.
    if (m_pGrid && index >= 0 && index < m_Request.m_nPath && size_t(index) < m_Request.m_Path.size())
        *out = m_pGrid->m_Nodes[size_t(m_Request.m_Path[size_t(index)])].m_vPos;
    else
        *out = tVect3(0.0f, 0.0f, 0.0f);
    return out;
}

void cPathHandle::Draw()
{
    if (!g_pRender || !m_pGrid)
        return;
    auto chain = [this](const std::vector<int32_t>& items, int count, bool balizes, float extent, uint32_t box, uint32_t dart) {
        const tVect3* previous = nullptr;
        for (int i = 0; i < count && size_t(i) < items.size(); ++i) {
            const int node = balizes ? m_pGrid->m_Balizes[size_t(items[size_t(i)])].m_nNode : items[size_t(i)];
            const tVect3& at = m_pGrid->m_Nodes[size_t(node)].m_vPos;
            if (previous) {
                tVect3 d(at.x - previous->x, at.y - previous->y, at.z - previous->z);
                const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                // Two nodes at one spot give length 0, and dividing would produce NaN. Otherwise
                // an offset of (3, 0, 4) has length 5 and direction (0.6, 0, 0.8).
                if (length > 0.0f)
                    d = tVect3(d.x / length, d.y / length, d.z / length);
                g_pRender->DrawDart(previous, &d, dart, length);
            }
            tOOBB marker;
            MakeBox(extent, extent, extent, &marker);
            marker.m_vPosition = at;
            TransformBox(&marker);
            g_pRender->DrawBox(&marker, box);
            previous = &at;
        }
    };
    chain(m_Request.m_Primary, m_Request.m_nPrimary, true, 0.3f, 0xFFFFFFFF, 0xFFFFFF00);
    chain(m_Request.m_Path, m_Request.m_nPath, false, 0.2f, 0xFF00FFFF, 0xFFFF00FF);
}
