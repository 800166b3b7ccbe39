// The area finder's debug view: a post per usable cell in its layer's colour,
// the moves and marked links with mode 2, blockers as boxes, deflectors as
// spheres with mode 3.

#include <algorithm>
#include <cmath>

#include "engine/core/math/Shapes.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/render/front/Render.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kLayerColours[11] = { 0xFF00FF00, 0xFFFFFF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF, 0xFFFF0000,
                                         0xFF7F7F7F, 0xFF257F7F, 0xFF253457, 0xFF251400, 0xFF007F7F };

// The table holds 11 colours; layers from 11 up share white.
uint32_t LayerColour(int layer)
{
    return layer < 11 ? kLayerColours[layer] : 0xFFFFFFFF;
}

// Newton steps from half the value, to within 0.1 % of it.
float RoughRoot(float value)
{
    // Values near zero leave early, as the step below divides by the current guess.
    if (value <= 0.000001f)
        return 0.0f;
    float x = value / 2.0f;
    // For 9 the guesses run 4.5, 3.25, 3.0096, 3.00002. The cap of 64 steps ends the loop even if
    // the tolerance is never met.
    for (int i = 0; i < 64 && std::fabs(x * x - value) > 0.001f * value; ++i)
        x = (x + value / x) / 2.0f;
    return x;
}

}  // namespace

void cAreaPathFinder::Draw(const tAABB* area, tVect3 eye, int mode)
{
    if (!g_pRender || !area || Empty())
        return;
    const tVect3 up(0.0f, 1.0f, 0.0f);
    const float half = m_fCellSize / 2.0f;
    // The same rounding to the nearest cell as ColumnOf and RowOf. The end values below are
    // exclusive, so the cell at the box's far edge is not drawn.
    const auto cellOf = [&](float v, float min) { return TruncClamped((v - min + half) / m_fCellSize); };
    const int firstX = std::max(0, cellOf(area->min.x, m_Bounds.min.x));
    const int firstZ = std::max(0, cellOf(area->min.z, m_Bounds.min.z));
    const int endX = std::min(m_nCellsX, cellOf(area->max.x, m_Bounds.min.x));
    const int endZ = std::min(m_nRows, cellOf(area->max.z, m_Bounds.min.z));

    tVect3 probe((area->min.x + area->max.x) / 2.0f, (area->min.y + area->max.y) / 2.0f,
                 (area->min.z + area->max.z) / 2.0f);
    tAreaInfo info{};
    // Looks up the middle of the box; its dart is drawn only when this succeeds.
    const bool probed = GetAreaInfo(&probe, &info, RADIUS_START);

    const auto topOf = [&](const tVect3& ground) {
        return tVect3(ground.x, ground.y + m_fAgentHeight, ground.z);
    };
    for (int layer = 0; layer < m_nLayers; ++layer) {
        const uint32_t colour = LayerColour(layer);
        for (int x = firstX; x < endX; ++x)
            for (int z = firstZ; z < endZ; ++z) {
                int local = 0, cell = -1;
                // Besides testing the cell, this moves the finder's cached lookup to the cell's
                // area. LookupHeight gets just the local index and depends on that, so the height
                // has to be read before a neighbour is checked.
                const int at = CheckMask(x, z, layer, &local, &cell);
                if (at < 0)
                    continue;
                const tVect3 ground = CellPoint(x, z, LookupHeight(local));
                const tVect3 top = topOf(ground);
                g_pRender->DrawLine3D(&ground, &top, colour);
                if (mode < 2)
                    continue;
                const tMoves moves = MovesOf(at, local, layer);
                for (int d = 0; d < 8; ++d) {
                    // A direction with its switching bit set leads to another layer, whose number
                    // MovesOf gives; the others stay in this one.
                    const int toLayer = (moves.m_bSwitching & (1 << d)) ? moves.m_anLayer[d] : layer;
                    int toLocal = 0;
                    const int x1 = x + kAreaStepX[d], z1 = z + kAreaStepZ[d];
                    if (CheckMask(x1, z1, toLayer, &toLocal, nullptr) < 0)
                        continue;
                    const tVect3 to = topOf(CellPoint(x1, z1, LookupHeight(toLocal)));
                    // Forbidden moves are drawn too, in black, as long as the neighbour is a
                    // usable cell.
                    g_pRender->DrawLine3D(&top, &to, (moves.m_bForbidden & (1 << d)) ? kBlack : kYellow);
                }
                // Walks the whole link list for each drawn cell, so this mode costs more with many
                // links.
                for (int i = 0; i < m_pLinks->GetCount(); ++i) {
                    const tAreaLink& link = *m_pLinks->GetAt(i);
                    if (link.m_nFrom == cell && link.m_nKind == 4)
                        g_pRender->DrawDart(&ground, &up, kMagenta, 1.0f);
                }
            }
        if (probed)
            g_pRender->DrawDart(&probe, &up, kRed, m_fAgentHeight);
    }

    for (int i = 0; i < m_pBlockers->GetCount(); ++i) {
        const tAreaBlocker& b = *m_pBlockers->GetAt(i);
        // Overlap of an inclusive rectangle with a half-open range: the first cell must lie before
        // the end, the last at or after the start.
        if (b.m_sId < 0 || !(b.m_wFirstX < endX && b.m_wLastX >= firstX && b.m_wFirstZ < endZ && b.m_wLastZ >= firstZ))
            continue;
        // Cells are centred on their points, so the box reaches half a cell further on each side:
        // with cells of 2, column 3 alone spans 5 to 7 from the minimum. The height comes from the
        // drawn area, as the code here has only the blocker's cell rectangle.
        const tAABB box((float(b.m_wFirstX) - 0.5f) * m_fCellSize + m_Bounds.min.x, area->min.y,
                        (float(b.m_wFirstZ) - 0.5f) * m_fCellSize + m_Bounds.min.z,
                        (float(b.m_wLastX) + 0.5f) * m_fCellSize + m_Bounds.min.x, area->max.y,
                        (float(b.m_wLastZ) + 0.5f) * m_fCellSize + m_Bounds.min.z);
        g_pRender->DrawBox(&box, b.m_bInactive ? kBlack : kRed);
    }
    if (mode < 3)
        return;
    for (int i = 0; i < m_pDeflectors->GetCount(); ++i) {
        const tAreaDeflector& d = *m_pDeflectors->GetAt(i);
        // The reach is a squared radius in cells, so its root times the cell size gives world
        // units again: 9 becomes 3 cells, or 6 with cells of 2.
        const tSphere sphere = { CellPoint(d.m_nX, d.m_nZ, float(d.m_nHeight)), RoughRoot(d.m_fReach) * m_fCellSize };
        g_pRender->DrawSphere(&sphere, kYellow);
    }
}
