/*
 * Keeps the result of one path request and hands it out by index. The finder fills points, kinds
 * and count together when a search ends, and the getters check the index against that count, so a
 * request still queued or without a path reads as empty. Resetting unlinks the request from the
 * finder before emptying it, and destruction goes the same way, so the queue keeps no pointer to a
 * dead request.
 */
#include "engine/nav/area/AreaPathSol.h"

#include <cmath>

#include "engine/nav/area/AreaPathFinder.h"
#include "engine/render/front/Render.h"

cAreaPathSol::cAreaPathSol(int ownBlocker) : m_nOwnBlocker(ownBlocker) {}

cAreaPathSol::~cAreaPathSol()
{
    Reset();
}

int cAreaPathSol::Reset()
{
    // Must come before the state changes: AbortSearch reads m_nState to tell a running search,
    // whose marks and disabled blocker have to be undone, from a waiting one.
    if (m_pQueuedIn)
        m_pQueuedIn->AbortSearch(this);
    m_Points.clear();
    m_Kinds.clear();
    m_nCount = 0;
    m_nState = STATE_NONE;
    return 0;
}

tVect3* cAreaPathSol::GetNode(tVect3* out, int index)
{
    *out = index >= 0 && index < m_nCount ? m_Points[size_t(index)] : tVect3(0.0f, 0.0f, 0.0f);
    return out;
}

int cAreaPathSol::GetLinkType(int index)
{
    return index >= 0 && index < m_nCount ? m_Kinds[size_t(index)] : -1;
}

float cAreaPathSol::GetLength()
{
    if (m_nState != STATE_FOUND)
        return 0.0f;
    float length = 0.0f;
    for (int i = 1; i < m_nCount; ++i) {
        const tVect3& a = m_Points[size_t(i - 1)];
        const tVect3& b = m_Points[size_t(i)];
        length += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    }
    return length;
}

void cAreaPathSol::Draw()
{
    if (!g_pRender)
        return;
    const tVect3 up(0.0f, 1.0f, 0.0f);
    const auto lifted = [](const tVect3& p) { return tVect3(p.x, p.y + 0.6f, p.z); };
    const auto line = [&](const tVect3& a, const tVect3& b, uint32_t colour) {
        const tVect3 from = lifted(a), to = lifted(b);
        g_pRender->DrawLine3D(&from, &to, colour);
    };
    if (Completed())
        for (int i = 0; i < m_nCount; ++i) {
            const tVect3& p = m_Points[size_t(i)];
            const uint32_t colour = m_Kinds[size_t(i)] == tAreaNode::KIND_WALK ? 0xFFFF0000 : 0xFFFFFF00;
            g_pRender->DrawDart(&p, &up, colour, 0.6f);
            if (i + 1 < m_nCount)
                line(p, m_Points[size_t(i + 1)], colour);
            if (i == 0)
                line(p, m_vStart, colour);
            // A path that ended short of the goal gets no line to it.
            if (i + 1 == m_nCount && m_nReached)
                line(m_vGoal, p, colour);
        }
    g_pRender->DrawDart(&m_vGoal, &up, 0xFFFF0000, 1.0f);
    g_pRender->DrawDart(&m_vStart, &up, 0xFF0000FF, 1.0f);
}
