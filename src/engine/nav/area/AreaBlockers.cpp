// The area finder's blockers and deflectors: slot lists whose indices are the
// ids handed out, each entry keeping the areas it touches, and per query area
// a short list of the entries registered there.

#include <algorithm>
#include <cmath>

#include "engine/nav/area/AreaPathFinder.h"

namespace {

// Removal leaves a slot in its list with id -1, so this scan finds the lowest id to hand out
// again; -1 means none is free.
template <typename T>
int FreeSlot(cList<T>& slots)
{
    for (int i = 0; i < slots.GetCount(); ++i)
        if (slots.GetAt(i)->m_sId == -1)
            return i;
    return -1;
}

// The slot for a new entry: the first free one, else a new one at the end.
template <typename T>
T* NewSlot(cList<T>& slots, int* id)
{
    *id = FreeSlot(slots);
    if (*id < 0)
        *id = slots.Add(T{});
    // Looked up by index for a reused and a new slot alike. The slot is then wiped, so a reused
    // one keeps nothing of the entry that held it before.
    T* slot = slots.GetAt(*id);
    *slot = T{};
    slot->m_sId = int16_t(*id);
    return slot;
}

// An id outside the list, such as the -1 of an entry never added, gives null, and the public
// methods then do nothing.
template <typename T>
T* InUse(cList<T>& slots, int id)
{
    return id >= 0 && id < slots.GetCount() ? slots.GetAt(id) : nullptr;
}

// The slots whose area lists hold the area, in slot order.
template <typename T>
void ListOfArea(const cList<T>& slots, cList<uint16_t>& list, int area)
{
    list.Reset();
    for (int i = 0; i < slots.GetCount(); ++i) {
        const T& slot = *slots.GetAt(i);
        // Removed slots are passed over, but inactive ones are listed: CellBlocked reads the
        // inactive flag itself, so switching a blocker on or off needs no new list.
        if (slot.m_sId >= 0 && std::find(slot.m_awAreas, slot.m_awAreas + slot.m_cAreas, area) != slot.m_awAreas + slot.m_cAreas)
            list.Add(uint16_t(i));
    }
}

}  // namespace

// Rounds to the nearest column, so a cell is centred on its grid point. With cells of 2 and a
// minimum of 0, x = 2.9 gives 1.95, column 1, and x = 3 gives column 2. The result is not limited
// to the grid; callers clamp it.
int cAreaPathFinder::ColumnOf(float x) const
{
    return TruncClamped((x - m_Bounds.min.x) / m_fCellSize + 0.5f);
}

int cAreaPathFinder::RowOf(float z) const
{
    return TruncClamped((z - m_Bounds.min.z) / m_fCellSize + 0.5f);
}

int cAreaPathFinder::HeightOf(float y) const
{
    return TruncClamped((y - m_Bounds.min.y) / m_fCellSize + 0.5f);
}

// Scales a height to the 0 to 255 bands of the area records: in a level from 0 to 100, y = 50
// gives 127.5 and so band 127. Heights outside the level give bands outside that range, which
// callers clamp.
int cAreaPathFinder::BandOf(float y) const
{
    return TruncClamped((y - m_Bounds.min.y) / (m_Bounds.max.y - m_Bounds.min.y) * 255.0f);
}

// Turns a rectangle of cells into areas by dividing by the area side: with a side of 16, columns
// 10 to 20 touch areas 0 and 1. The cells must already be clamped to the grid. Areas come out
// layer by layer, and collecting stops at the limit.
int cAreaPathFinder::CollectAreas(int firstX, int firstZ, int lastX, int lastZ, int low, int high, uint16_t* areas,
                                  int limit) const
{
    int count = 0;
    for (int layer = 0; layer < m_nLayers && count < limit; ++layer)
        for (int az = firstZ / m_nSide; az <= lastZ / m_nSide && count < limit; ++az)
            for (int ax = firstX / m_nSide; ax <= lastX / m_nSide; ++ax) {
                const int index = AreaIndex(ax, az, layer);
                const tAreaRecord& area = *m_pAreas->GetAt(index);
                // Both comparisons are strict, so an area whose band merely touches the range at
                // one end is not taken.
                if (area.m_sState != tAreaRecord::STATE_EMPTY && low < area.m_wHighest && high > area.m_wLowest)
                    areas[count++] = uint16_t(index);
                if (count >= limit)
                    break;
            }
    return count;
}

int cAreaPathFinder::AddBlocker(const tAABB* box)
{
    int id;
    tAreaBlocker* blocker = NewSlot(*m_pBlockers, &id);
    // A rectangle no box maps to, so that the update below always places it.
    blocker->m_wFirstX = blocker->m_wFirstZ = 0xFFFF;
    UpdateBlocker(id, box);
    // Needed besides the update, which returns early without marking anything when there is no box
    // or no grid.
    MarkBlockersStale();
    return id;
}

// The slot stays in the list, so the ids of the other blockers keep their meaning. A short list
// that still names this slot does no harm, since CellBlocked skips ids below 0.
void cAreaPathFinder::RemoveBlocker(int id)
{
    if (tAreaBlocker* blocker = InUse(*m_pBlockers, id)) {
        blocker->m_sId = -1;
        blocker->m_bInactive = 1;
    }
}

void cAreaPathFinder::DisableBlocker(int id)
{
    if (tAreaBlocker* blocker = InUse(*m_pBlockers, id))
        blocker->m_bInactive = 1;
}

void cAreaPathFinder::EnableBlocker(int id)
{
    if (tAreaBlocker* blocker = InUse(*m_pBlockers, id))
        blocker->m_bInactive = 0;
}

void cAreaPathFinder::UpdateBlocker(int id, const tAABB* box)
{
    tAreaBlocker* blocker = InUse(*m_pBlockers, id);
    if (!blocker || !box || m_nSide < 1)
        return;
    // Clamping one end only on each side lets a box beyond the grid show itself: left of it the
    // last column is negative, right of it the first is at or past the column count.
    const int firstX = std::max(0, ColumnOf(box->min.x)), firstZ = std::max(0, RowOf(box->min.z));
    const int lastX = std::min(m_nCellsX - 1, ColumnOf(box->max.x)), lastZ = std::min(m_nRows - 1, RowOf(box->max.z));
    const bool outside = lastX < 0 || lastZ < 0 || firstX >= m_nCellsX || firstZ >= m_nRows;
    // A move within the same cells ends here. The outside flag must be tested too: an outside
    // blocker is stored as cells 0 to 0, and without the flag its return to exactly that corner
    // cell would look like no change.
    if (firstX == blocker->m_wFirstX && firstZ == blocker->m_wFirstZ && lastX == blocker->m_wLastX
        && lastZ == blocker->m_wLastZ && !blocker->m_bOutside)
        return;
    blocker->m_bOutside = outside;
    if (outside) {
        blocker->m_wFirstX = blocker->m_wFirstZ = blocker->m_wLastX = blocker->m_wLastZ = 0;
        blocker->m_cAreas = 0;
        MarkBlockersStale();
        return;
    }
    blocker->m_wFirstX = uint16_t(firstX);
    blocker->m_wFirstZ = uint16_t(firstZ);
    blocker->m_wLastX = uint16_t(lastX);
    blocker->m_wLastZ = uint16_t(lastZ);
    const int low = std::max(0, BandOf(box->min.y - m_fTolerance)), high = std::min(255, BandOf(box->max.y));
    // The count is kept in a signed byte, so MAX_AREAS must not exceed 127.
    blocker->m_cAreas =
        int8_t(CollectAreas(firstX, firstZ, lastX, lastZ, low, high, blocker->m_awAreas, tAreaBlocker::MAX_AREAS));
    MarkBlockersStale();
}

// Must run for a cell's area before CellBlocked is asked about it. Repeated calls for the same
// area cost nothing until the list is marked stale.
void cAreaPathFinder::BuildAreaBlockers(int area)
{
    if (area == m_nBlockerArea || m_pBlockers->GetCount() == 0)
        return;
    m_nBlockerArea = area;
    ListOfArea(*m_pBlockers, *m_pAreaBlockers, area);
}

// Compares column and row only; layer and height were settled when the blocker was registered with
// its areas.
int cAreaPathFinder::CellBlocked(int column, int row) const
{
    for (int i = 0; i < m_pAreaBlockers->GetCount(); ++i) {
        const tAreaBlocker& b = *m_pBlockers->GetAt(*m_pAreaBlockers->GetAt(i));
        if (b.m_sId >= 0 && !b.m_bInactive && b.m_wFirstX <= column && column <= b.m_wLastX && b.m_wFirstZ <= row
            && row <= b.m_wLastZ)
            return 1;
    }
    return 0;
}

int cAreaPathFinder::AddDeflector(const tVect3* centre, float radius, float strength)
{
    int id;
    tAreaDeflector* deflector = NewSlot(*m_pDeflectors, &id);
    deflector->m_wCells = 0xFFFF;
    UpdateDeflector(id, centre, radius, strength);
    MarkDeflectorsStale();
    return id;
}

void cAreaPathFinder::RemoveDeflector(int id)
{
    if (tAreaDeflector* deflector = InUse(*m_pDeflectors, id)) {
        deflector->m_sId = -1;
        deflector->m_bInactive = 1;
    }
}

void cAreaPathFinder::EnableDeflector(int id, int enable)
{
    if (tAreaDeflector* deflector = InUse(*m_pDeflectors, id))
        deflector->m_bInactive = enable == 0;
}

void cAreaPathFinder::UpdateDeflector(int id, const tVect3* centre, float radius, float strength)
{
    tAreaDeflector* d = InUse(*m_pDeflectors, id);
    if (!d || !centre || m_nSide < 1)
        return;
    const int column = ColumnOf(centre->x), row = RowOf(centre->z), height = HeightOf(centre->y);
    // 65535 stays the mark of a deflector never placed.
    const int cells = std::clamp(TruncClamped(radius / m_fCellSize + 0.5f), 0, 0xFFFE);
    // Set before the test for an unchanged position, so a new strength takes effect even when the
    // deflector stays put.
    d->m_fStrength = strength;
    // The squared radius in cells: a radius of 6 with cells of 2 gives 9, the square of 3. Squared
    // distances can be compared with it without a root.
    d->m_fReach = radius * radius / m_fCellSize / m_fCellSize;
    d->m_fFalloff = radius != 0.0f ? strength / (radius * radius) : 0.0f;
    if (column == d->m_nX && row == d->m_nZ && height == d->m_nHeight && cells == d->m_wCells)
        return;
    d->m_nX = column;
    d->m_nZ = row;
    d->m_nHeight = height;
    d->m_wCells = uint16_t(cells);
    const int firstX = std::max(0, column - cells), firstZ = std::max(0, row - cells);
    const int lastX = std::min(m_nCellsX - 1, column + cells), lastZ = std::min(m_nRows - 1, row + cells);
    // The stored position is kept here, unlike a blocker's rectangle, so coming back onto the grid
    // counts as a move without a separate flag.
    if (lastX < 0 || lastZ < 0 || firstX >= m_nCellsX || firstZ >= m_nRows) {
        d->m_cAreas = 0;
        MarkDeflectorsStale();
        return;
    }
    const int low = std::max(0, BandOf(centre->y - radius - m_fTolerance));
    const int high = std::min(255, BandOf(centre->y + radius));
    d->m_cAreas = int8_t(CollectAreas(firstX, firstZ, lastX, lastZ, low, high, d->m_awAreas, tAreaDeflector::MAX_AREAS));
    MarkDeflectorsStale();
}

void cAreaPathFinder::BuildAreaDeflectors(int area)
{
    if (area == m_nDeflectorArea || m_pDeflectors->GetCount() == 0)
        return;
    m_nDeflectorArea = area;
    ListOfArea(*m_pDeflectors, *m_pAreaDeflectors, area);
}

// Empties the slot lists themselves, so ids handed out earlier no longer name an entry and owners
// must add theirs again.
void cAreaPathFinder::UnBlockAll()
{
    m_pBlockers->Reset();
    m_pAreaBlockers->Reset();
    m_pDeflectors->Reset();
    m_pAreaDeflectors->Reset();
    MarkBlockersStale();
    MarkDeflectorsStale();
}
