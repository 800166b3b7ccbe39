// The entity-to-leaf links: per side three tables of link records, the lists
// threaded through them, the cache of leaves around each entity and the two
// iterations. Every operation works on the side last selected.

#include "engine/core/debug/DebugSystem.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// The side whose links the queries read: 1 the server, 0 the client.
int s_nSide = 0;

// Until the object model sets this, BspEntState answers null, and the calls that check for it do
// nothing.
tBspEntStateOf s_pfnEntState = nullptr;

// A cache box reaches this far past the entity's bounds.
constexpr float kCacheMargin = 5.0f;

// Exact comparison on purpose of the early exit in UpdateEntity: the smallest change of one
// coordinate counts as a move.
bool SameBounds(const tAABB& a, const tAABB& b)
{
    return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x
           && a.max.y == b.max.y && a.max.z == b.max.z;
}

// Shared faces still count as inside, so an entity may move right up to the edge of its cache box
// before the tree is walked again.
bool Inside(const tAABB& box, const tAABB& outer)
{
    for (int i = 0; i < 3; ++i)
        if (box.min[i] < outer.min[i] || box.max[i] > outer.max[i])
            return false;
    return true;
}

// Strict on both ends: a box that only touches a face does not overlap it.
bool Overlaps(const tAABB& a, const tAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(a.max[i] > b.min[i] && a.min[i] < b.max[i]))
            return false;
    return true;
}

} // namespace

void SetBspEntStateAccess(tBspEntStateOf access)
{
    s_pfnEntState = access;
}

tBspEntState* BspEntState(cObjEntity* entity)
{
    return entity && s_pfnEntState ? s_pfnEntState(entity) : nullptr;
}

// Resolves against the side selected at this moment, so the side must not change between fetching
// an index and using it.
cBspTree::tLinkTable& cBspTree::Table(int kind)
{
    return m_aLinkTables[GetBspSide()][kind];
}

// Finds the variable that holds the first index of the list a record belongs to. Leaf lists keep
// one head per side in the leaf; the two entity lists keep theirs in the entity's state, which
// must still be reachable while records of it exist.
int32_t* cBspTree::ListHead(int kind, const tBspEntLink& record)
{
    if (kind == LINKS_LEAF_ENTS)
        return &m_Leafs[size_t(record.m_nLeaf)].m_anFirstLink[GetBspSide()];
    tBspEntState* state = BspEntState(record.m_pEntity);
    return kind == LINKS_ENT_LEAFS ? &state->m_nFirstLeafLink : &state->m_nFirstCacheLink;
}

// Puts the new record at the front of its list, so lists run newest first. With head 4 and 9
// records in use, record 9 gets next 4, record 4 gets prev 9 and the head becomes 9.
void cBspTree::AppendLink(int kind, int32_t* head, cObjEntity* entity, int32_t leaf)
{
    tLinkTable& table = Table(kind);
    if (table.m_nCount >= table.m_nCapacity) {
        const int32_t capacity = table.m_nCapacity + LINK_TABLE_STEP;
        // The block may move when it grows. Links are indexes and survive that, but a pointer or
        // reference to a record must not be held across an append to the same table.
        table.m_pRecords = static_cast<tBspEntLink*>(
            cDebugSystem::SafeRealloc(sizeof(tBspEntLink) * size_t(capacity), table.m_pRecords));
        table.m_nCapacity = capacity;
    }
    const int32_t index = table.m_nCount;
    table.m_pRecords[index] = { entity, leaf, -1, *head };
    if (*head != -1)
        table.m_pRecords[*head].m_nPrev = index;
    *head = index;
    ++table.m_nCount;
}

// Unlinks the record and then moves the table's last record into the hole, so the records in use
// stay contiguous. Indexes held by a caller stay valid except the removed one and the former last
// one.
void cBspTree::RemoveLink(int kind, int32_t index)
{
    tLinkTable& table = Table(kind);
    tBspEntLink* records = table.m_pRecords;
    const tBspEntLink removed = records[index];
    if (removed.m_nPrev != -1)
        records[removed.m_nPrev].m_nNext = removed.m_nNext;
    else
        *ListHead(kind, removed) = removed.m_nNext;
    if (removed.m_nNext != -1)
        records[removed.m_nNext].m_nPrev = removed.m_nPrev;
    const int32_t last = table.m_nCount - 1;
    if (index < last) {
        // Copied only after the unlinking above: if the last record was a neighbour of the removed
        // one, its links are already corrected. With 10 records and index 3, record 9 becomes
        // record 3 and its neighbours, or its list head, are pointed at 3.
        records[index] = records[last];
        const tBspEntLink& moved = records[index];
        if (moved.m_nPrev != -1)
            records[moved.m_nPrev].m_nNext = index;
        else
            *ListHead(kind, moved) = index;
        if (moved.m_nNext != -1)
            records[moved.m_nNext].m_nPrev = index;
    }
    --table.m_nCount;
}

// Tells whether the list is usable and resets a stale head to -1. Heads go stale when
// EmptyLinkTables drops the records, since it does not visit the entities.
bool cBspTree::CheckHead(int kind, int32_t& head, cObjEntity* entity)
{
    if (head == -1)
        return false;
    const tLinkTable& table = Table(kind);
    // A head the tables no longer hold, or that another entity owns, is stale: the entity is unlinked.
    if (head < 0 || head >= table.m_nCount || table.m_pRecords[head].m_pEntity != entity
        || table.m_pRecords[head].m_nPrev != -1) {
        head = -1;
        return false;
    }
    return true;
}

void cBspTree::FreeLinkTables()
{
    for (auto& side : m_aLinkTables)
        for (tLinkTable& table : side) {
            if (table.m_pRecords)
                cDebugSystem::SafeFree(table.m_pRecords);
            table = {};
        }
    // The two iteration cursors index the freed records, so they are ended too.
    m_nCurEntLeafLink = m_nCurLeafEntLink = -1;
}

void cBspTree::CreateLinkTables()
{
    // Freeing first makes a repeated call start over without leaking the earlier tables.
    FreeLinkTables();
    for (auto& side : m_aLinkTables)
        for (tLinkTable& table : side) {
            table.m_pRecords =
                static_cast<tBspEntLink*>(cDebugSystem::SafeMalloc(sizeof(tBspEntLink) * size_t(LINK_TABLE_STEP)));
            table.m_nCapacity = LINK_TABLE_STEP;
        }
}

void cBspTree::EmptyLinkTables(int side)
{
    // Only the counts drop to zero; the memory and capacity stay for the next links.
    for (tLinkTable& table : m_aLinkTables[side & 1])
        table.m_nCount = 0;
}

int32_t cBspTree::GetLinkCount(int side, int kind) const
{
    return m_aLinkTables[side & 1][kind].m_nCount;
}

int32_t cBspTree::GetLinkCapacity(int side, int kind) const
{
    return m_aLinkTables[side & 1][kind].m_nCapacity;
}

const tBspEntLink* cBspTree::GetLinks(int side, int kind) const
{
    return m_aLinkTables[side & 1][kind].m_pRecords;
}

void cBspTree::AddLeaf2Cache(cObjEntity* entity, int leaf)
{
    // The leaf is stored without the overlap flag, which UpdateEntity sets later when it compares
    // bounds.
    AppendLink(LINKS_ENT_CACHE, &BspEntState(entity)->m_nFirstCacheLink, entity, leaf);
}

void cBspTree::AddLeaf2Ent(int leaf, cObjEntity* entity)
{
    AppendLink(LINKS_ENT_LEAFS, &BspEntState(entity)->m_nFirstLeafLink, entity, leaf);
}

void cBspTree::AddEnt2Leaf(cObjEntity* entity, int leaf)
{
    tBspLeaf& record = m_Leafs[size_t(leaf)];
    AppendLink(LINKS_LEAF_ENTS, &record.m_anFirstLink[GetBspSide()], entity, leaf);
    // The leaf has one water counter for both sides, and RemEntFromLeaf lowers it again for each
    // record it takes out.
    if (BspEntState(entity)->m_bKind == tBspEntState::KIND_WATER)
        ++record.m_wNumWaterEnts;
}

void cBspTree::AddEnt2Leafs(cObjEntity* entity)
{
    // This walk reads the entity's table while AddEnt2Leaf appends to the leaf's, so the reference
    // and the indexes stay good.
    const tLinkTable& table = Table(LINKS_ENT_LEAFS);
    for (int32_t i = BspEntState(entity)->m_nFirstLeafLink; i != -1; i = table.m_pRecords[i].m_nNext)
        AddEnt2Leaf(entity, table.m_pRecords[i].m_nLeaf);
}

void cBspTree::RemEntFromLeaf(cObjEntity* entity, int leaf)
{
    tBspLeaf& record = m_Leafs[size_t(leaf)];
    const bool water = BspEntState(entity)->m_bKind == tBspEntState::KIND_WATER;
    const tLinkTable& table = Table(LINKS_LEAF_ENTS);
    int32_t i = record.m_anFirstLink[GetBspSide()];
    while (i != -1) {
        // Must be read before RemoveLink, which may overwrite this slot with another record.
        int32_t next = table.m_pRecords[i].m_nNext;
        if (table.m_pRecords[i].m_pEntity != entity) {
            i = next;
            continue;
        }
        // The last record moves into the hole: a successor that was last now lies here.
        const int32_t last = table.m_nCount - 1;
        RemoveLink(LINKS_LEAF_ENTS, i);
        // Example: removing record 3 whose successor is 9, with 9 also the last, leaves that
        // successor at 3, and the walk goes on from there.
        if (next == last)
            next = i;
        if (water && record.m_wNumWaterEnts > 0)
            --record.m_wNumWaterEnts;
        i = next;
    }
}

// The entity's own leaf list says which leaves to visit, so this has to run before
// ClearEntityLeafs empties it.
void cBspTree::RemEntFromLeafs(cObjEntity* entity)
{
    const tLinkTable& table = Table(LINKS_ENT_LEAFS);
    for (int32_t i = BspEntState(entity)->m_nFirstLeafLink; i != -1; i = table.m_pRecords[i].m_nNext)
        RemEntFromLeaf(entity, table.m_pRecords[i].m_nLeaf);
}

void cBspTree::ClearEntityCache(cObjEntity* entity)
{
    // A reference, because RemoveLink rewrites the head both when it unlinks the first record and
    // when the new first record is the one moved into the hole. The loop therefore reads a current
    // index each time.
    int32_t& head = BspEntState(entity)->m_nFirstCacheLink;
    while (head != -1)
        RemoveLink(LINKS_ENT_CACHE, head);
}

void cBspTree::ClearEntityLeafs(cObjEntity* entity)
{
    int32_t& head = BspEntState(entity)->m_nFirstLeafLink;
    while (head != -1)
        RemoveLink(LINKS_ENT_LEAFS, head);
}

void cBspTree::ClearEntity(cObjEntity* entity)
{
    guard(cBspTree::ClearEntity);
    tBspEntState* state = BspEntState(entity);
    if (!state)
        return;
    // The answers are not needed: a stale head is now -1, which makes the walks below end at once
    // instead of running through another entity's records.
    CheckHead(LINKS_ENT_LEAFS, state->m_nFirstLeafLink, entity);
    CheckHead(LINKS_ENT_CACHE, state->m_nFirstCacheLink, entity);
    RemEntFromLeafs(entity);
    ClearEntityCache(entity);
    ClearEntityLeafs(entity);
    unguard;
}

void cBspTree::CacheLeafsRec(cObjEntity* entity, int node)
{
    // A negative child is a leaf stored as its complement: -1 is leaf 0 and -6 is leaf 5. A child
    // of 0 means none, as node 0 is the root where the walk starts.
    if (node < 0) {
        AddLeaf2Cache(entity, ~node);
        return;
    }
    const tBspNode& record = m_Nodes[size_t(node)];
    const tBspPlane& plane = m_Planes[record.m_wPlane];
    const tAABB& box = BspEntState(entity)->m_CacheBox;
    bool front = true, back = true;
    // On an axis plane a box that merely touches it goes down both sides.
    if (plane.m_wType < 3) {
        if (box.min[plane.m_wType] > plane.m_fDist)
            back = false;
        else if (box.max[plane.m_wType] < plane.m_fDist)
            front = false;
    } else {
        // For a slanted plane the signs of its normal choose the two corners to test: if the
        // nearest one already reaches the plane the whole box is in front, and if the farthest
        // does not pass it the whole box is behind.
        const uint8_t* corner = g_aBoxCorner[plane.m_wSignBits & 7];
        const tVect3 nearest(box[corner[0]], box[corner[1]], box[corner[2]]);
        const tVect3 farthest(box[corner[3]], box[corner[4]], box[corner[5]]);
        if (VecDot(&plane.m_vNormal, &nearest) >= plane.m_fDist)
            back = false;
        else if (!(VecDot(&plane.m_vNormal, &farthest) > plane.m_fDist))
            front = false;
    }
    if (front && record.m_nFront != 0)
        CacheLeafsRec(entity, record.m_nFront);
    if (back && record.m_nBack != 0)
        CacheLeafsRec(entity, record.m_nBack);
}

// Brings the links up to date in two stages. The tree is walked only when the entity leaves its
// enlarged cache box; smaller moves just test the cached leaves again, and the links are rebuilt
// only if that set of overlapped leaves changed.
void cBspTree::UpdateEntity(cObjEntity* entity)
{
    guard(cBspTree::UpdateEntity);
    tBspEntState* state = BspEntState(entity);
    if (!state || !state->m_pBounds || m_Nodes.empty())
        return;
    const bool linked = CheckHead(LINKS_ENT_LEAFS, state->m_nFirstLeafLink, entity);
    const bool cached = CheckHead(LINKS_ENT_CACHE, state->m_nFirstCacheLink, entity);
    const tAABB bounds = *state->m_pBounds;
    state->m_dwLinkColour = tBspEntState::COLOUR_CACHED;
    // The stored bounds are trusted only while the links exist; an unlinked entity is linked again
    // even if it has not moved.
    if (linked && SameBounds(bounds, state->m_LinkedBounds))
        return;
    state->m_LinkedBounds = bounds;
    bool walked = false;
    if (!cached || !Inside(bounds, state->m_CacheBox)) {
        ClearEntityCache(entity);
        state->m_CacheBox = bounds;
        // Bounds from 10 to 12 give a cache box from 5 to 17. An exact entity gets no margin, so
        // its cache holds just the leaves its own bounds reach.
        if (!state->m_bExactLink)
            for (int i = 0; i < 3; ++i) {
                state->m_CacheBox.min[i] -= kCacheMargin;
                state->m_CacheBox.max[i] += kCacheMargin;
            }
        CacheLeafsRec(entity, 0);
        state->m_dwLinkColour = tBspEntState::COLOUR_WALKED;
        walked = true;
    }
    const tLinkTable& cache = Table(LINKS_ENT_CACHE);
    // With no margin, the walk's leaves are taken as the links without an overlap test. The cache
    // is then dropped, so the next change of bounds walks the tree again.
    if (state->m_bExactLink) {
        RemEntFromLeafs(entity);
        ClearEntityLeafs(entity);
        for (int32_t i = state->m_nFirstCacheLink; i != -1; i = cache.m_pRecords[i].m_nNext)
            AddLeaf2Ent(cache.m_pRecords[i].m_nLeaf & tBspEntLink::LEAF_MASK, entity);
        ClearEntityCache(entity);
        AddEnt2Leafs(entity);
        return;
    }
    bool changed = false;
    for (int32_t i = state->m_nFirstCacheLink; i != -1; i = cache.m_pRecords[i].m_nNext) {
        tBspEntLink& record = cache.m_pRecords[i];
        const bool overlaps = Overlaps(bounds, m_Leafs[size_t(record.m_nLeaf & tBspEntLink::LEAF_MASK)].m_Bounds);
        // The flag shares the word with the leaf number: leaf 7 goes from 0x7 to 0x10007 when the
        // entity reaches it, and back when it leaves. Either switch marks the set as changed.
        const int32_t leaf = overlaps ? record.m_nLeaf | tBspEntLink::OVERLAP : record.m_nLeaf & ~tBspEntLink::OVERLAP;
        changed |= leaf != record.m_nLeaf;
        record.m_nLeaf = leaf;
    }
    // A new cache starts with no flag set, so its flags say nothing of the links the entity
    // holds: after a walk the links are always made again.
    if (!changed && !walked)
        return;
    // The old leaf list is used to leave the leaves before it is cleared; the new one is then
    // built from the flagged cache records and entered in the leaves last.
    RemEntFromLeafs(entity);
    ClearEntityLeafs(entity);
    for (int32_t i = state->m_nFirstCacheLink; i != -1; i = cache.m_pRecords[i].m_nNext)
        if (cache.m_pRecords[i].m_nLeaf & tBspEntLink::OVERLAP)
            AddLeaf2Ent(cache.m_pRecords[i].m_nLeaf & tBspEntLink::LEAF_MASK, entity);
    AddEnt2Leafs(entity);
    unguard;
}

// Starts the walk that GetEntNextLeaf continues. The tree keeps a single cursor for it, so walks
// cannot be nested, and neither the links nor the side may change before it ends.
int cBspTree::GetEntFirstLeaf(cObjEntity* entity)
{
    tBspEntState* state = BspEntState(entity);
    m_nCurEntLeafLink = -1;
    if (!state || !CheckHead(LINKS_ENT_LEAFS, state->m_nFirstLeafLink, entity))
        return -1;
    m_nCurEntLeafLink = state->m_nFirstLeafLink;
    return Table(LINKS_ENT_LEAFS).m_pRecords[m_nCurEntLeafLink].m_nLeaf;
}

int cBspTree::GetEntNextLeaf()
{
    if (m_nCurEntLeafLink == -1)
        return -1;
    const tLinkTable& table = Table(LINKS_ENT_LEAFS);
    m_nCurEntLeafLink = table.m_pRecords[m_nCurEntLeafLink].m_nNext;
    return m_nCurEntLeafLink == -1 ? -1 : table.m_pRecords[m_nCurEntLeafLink].m_nLeaf;
}

cObjEntity* cBspTree::GetLeafFirstEnt(int leaf)
{
    // Reset first, so after a bad leaf number GetLeafNextEnt also answers null instead of resuming
    // an older walk.
    m_nCurLeafEntLink = -1;
    if (leaf < 0 || size_t(leaf) >= m_Leafs.size())
        return nullptr;
    m_nCurLeafEntLink = m_Leafs[size_t(leaf)].m_anFirstLink[GetBspSide()];
    return m_nCurLeafEntLink == -1 ? nullptr : Table(LINKS_LEAF_ENTS).m_pRecords[m_nCurLeafEntLink].m_pEntity;
}

cObjEntity* cBspTree::GetLeafNextEnt()
{
    if (m_nCurLeafEntLink == -1)
        return nullptr;
    const tLinkTable& table = Table(LINKS_LEAF_ENTS);
    m_nCurLeafEntLink = table.m_pRecords[m_nCurLeafEntLink].m_nNext;
    return m_nCurLeafEntLink == -1 ? nullptr : table.m_pRecords[m_nCurLeafEntLink].m_pEntity;
}

// One setting for all trees; any nonzero value selects the server side.
void SetBspSide(int server)
{
    s_nSide = server ? 1 : 0;
}

int GetBspSide()
{
    return s_nSide;
}
