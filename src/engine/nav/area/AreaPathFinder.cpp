/*
 * Reads the level file's area path data, checks it, derives the tables that cell queries use and
 * can write the same data back. Load fills the raw lists; Attach then validates them before
 * building markers, edge table and per-area cells, in that order, as the last step reads the first
 * two. Reset runs before a load and after a refusal, so no half-read grid stays behind. CheckMask
 * and MovesOf answer for single cells, and CheckMask keeps the last area in m_Lookup, which Reset
 * and Attach must forget because it points into their data.
 */
#include "engine/nav/area/AreaPathFinder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/nav/PathChunk.h"
#include "engine/nav/area/AreaPathSol.h"

namespace {

constexpr char kSignature[] = "PathGen 3.2";
// The 11 characters and the terminating zero.
constexpr int kSignatureBytes = 12;
// Sizes in the file, not of the structs: an area is one 32-bit and six 16-bit fields, an edge one
// 16-bit field and two bytes, a link three 32-bit fields.
constexpr int kAreaBytes = 16;
constexpr int kEdgeBytes = 4;
constexpr int kLinkBytes = 12;

// Reads the payload with every count bound by the bytes it still holds.
class cPayloadReader
{
public:
    explicit cPayloadReader(const std::string& bytes) : m_Bytes(bytes) {}
    size_t Left() const { return m_Bytes.size() - m_nAt; }
    bool Has(uint64_t count) const { return count <= Left(); }
    // Does not check the length itself; Has or Count must have succeeded for these bytes first.
    const unsigned char* Take(size_t count)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(m_Bytes.data()) + m_nAt;
        m_nAt += count;
        return p;
    }
    bool U32(uint32_t& out)
    {
        if (!Has(4))
            return false;
        out = GetLe32(Take(4));
        return true;
    }
    bool I32(int32_t& out)
    {
        uint32_t v;
        if (!U32(v))
            return false;
        out = int32_t(v);
        return true;
    }
    bool F32(float& out)
    {
        uint32_t v;
        if (!U32(v))
            return false;
        memcpy(&out, &v, 4);
        return true;
    }
    // A count of records of the size, refused when negative or longer than what is left.
    bool Count(int32_t& count, size_t size)
    {
        // The product is formed in 64 bits, so a huge count cannot wrap round to a small size and
        // pass.
        return I32(count) && count >= 0 && Has(uint64_t(count) * size);
    }

private:
    // A reference, so the string must outlive the reader.
    const std::string& m_Bytes;
    size_t m_nAt = 0;
};

// The reason is optional: a null pointer drops the text and the answer is still false.
bool Refuse(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

}  // namespace

cAreaPathFinder::cAreaPathFinder()
    : m_pAreas(new cList<tAreaRecord>(16, 16)), m_pBytes(new cList<uint8_t>(16, 16)),
      m_pEdges(new cList<tAreaEdge>(16, 16)), m_pLinks(new cList<tAreaLink>(16, 16)),
      m_pOpen(new cNodePQueue<tAreaNode>(256, 128)), m_pPool(new tAreaNode[POOL_SIZE]),
      m_pBlockers(new cList<tAreaBlocker>(16, 16)), m_pAreaBlockers(new cList<uint16_t>(16, 16)),
      m_pDeflectors(new cList<tAreaDeflector>(16, 16)), m_pAreaDeflectors(new cList<uint16_t>(16, 16))
{
    // No layer of the grid is -1, so the first valid CheckMask call cannot mistake the empty
    // lookup for a cached area.
    m_Lookup.m_nLayer = m_Lookup.m_nArea = -1;
    m_Lookup.m_nOriginBlocker = -1;
    m_Lookup.m_nOriginLayer = -1;
}

cAreaPathFinder::~cAreaPathFinder()
{
    // Must come before the deletes, since it still uses the lists and detaches the queued
    // requests.
    Reset();
    delete[] m_pPool;
    delete m_pAreas;
    delete m_pBytes;
    delete m_pEdges;
    delete m_pLinks;
    delete m_pOpen;
    delete m_pBlockers;
    delete m_pAreaBlockers;
    delete m_pDeflectors;
    delete m_pAreaDeflectors;
}

void cAreaPathFinder::Reset()
{
    UnBlockAll();
    delete[] m_pSlots;
    delete[] m_pClosedMarks;
    m_pSlots = nullptr;
    m_pClosedMarks = nullptr;
    // Low above high stands for an empty range of touched mark bytes.
    m_nMarkLow = INT32_MAX;
    m_nMarkHigh = -1;
    m_nMarkBytes = 0;
    m_Blocks.clear();
    m_EdgeTable.clear();
    m_EdgeTableAt.clear();
    m_AreaCells.clear();
    m_Unusable.clear();
    m_Refused.clear();
    m_BandHeights.clear();
    m_ColumnArea.clear();
    m_RowArea.clear();
    m_CrookedSums.clear();
    m_pAreas->Reset();
    m_pBytes->Reset();
    m_pEdges->Reset();
    m_pLinks->Reset();
    m_pOpen->Clear();
    m_pCurrent = nullptr;
    // The queued requests learn that no finder holds them any more, so that
    // their own reset never reaches back into this one.
    for (cAreaPathSol* s = m_pQueue; s;) {
        // The link is saved first, as the next line clears it.
        cAreaPathSol* next = s->m_pNext;
        s->m_pNext = nullptr;
        s->m_pQueuedIn = nullptr;
        s = next;
    }
    m_pQueue = nullptr;
    m_nSide = m_nLayers = m_nCellsX = m_nRows = m_nCellsPerLayer = 0;
    m_fCellSize = 0.0f;
    m_nAreasX = m_nAreasZ = m_nAreasPerLayer = 0;
    // The lookup points into the area list and the height blocks emptied above.
    ForgetLookup();
}

int cAreaPathFinder::Load(cFile* file)
{
    guard(cAreaPathFinder::Load);
    Reset();
    if (!file)
        return 0;
    // Counts from the current position, so the chunk may begin anywhere in the file but must run
    // to its end.
    const int64_t size = file->GetSize() - file->Tell();
    if (size < kSignatureBytes)
        return 0;
    std::string bytes(size_t(size), '\0');
    if (file->Read(bytes.data(), size) != size)
        return 0;
    cPayloadReader r(bytes);
    char signature[kSignatureBytes];
    memcpy(signature, r.Take(kSignatureBytes), kSignatureBytes);
    // Ends the string whatever the file holds there, so strcmp stays inside the buffer; the
    // twelfth byte is therefore not compared.
    signature[kSignatureBytes - 1] = '\0';
    if (strcmp(signature, kSignature) != 0) {
        Printf(CH_PATH, "the area path data is refused: its signature is not %s\n", kSignature);
        return 0;
    }
    uint32_t tolerance = 0, agent = 0;
    int32_t n = 0, e = 0, b = 0, k = 0, m = 0;
    // From here on the first failed read turns the flag false, and the short-circuit tests skip
    // the later reads. The order of the fields is the file's layout and must stay the same as in
    // SaveBytes.
    bool read = r.U32(tolerance) && r.U32(m_dwParam2) && r.U32(agent) && r.U32(m_dwParam4);
    memcpy(&m_fTolerance, &tolerance, 4);
    memcpy(&m_fAgentHeight, &agent, 4);
    read = read && r.F32(m_Bounds.min.x) && r.F32(m_Bounds.min.y) && r.F32(m_Bounds.min.z) && r.F32(m_Bounds.max.x)
           && r.F32(m_Bounds.max.y) && r.F32(m_Bounds.max.z) && r.F32(m_fCellSize) && r.I32(m_nSide)
           && r.I32(m_nLayers) && r.I32(m_nCellsX) && r.I32(m_nRows);
    // Once Count has passed, the loop can take its records without testing the length again.
    read = read && r.Count(n, kAreaBytes);
    for (int i = 0; read && i < n; ++i) {
        const unsigned char* p = r.Take(kAreaBytes);
        const tAreaRecord area = { GetLe32(p), GetLe16(p + 4), int16_t(GetLe16(p + 6)), GetLe16(p + 8),
                                   GetLe16(p + 10), GetLe16(p + 12), GetLe16(p + 14) };
        m_pAreas->Add(area);
    }
    read = read && r.Count(e, kEdgeBytes);
    for (int i = 0; read && i < e; ++i) {
        const unsigned char* p = r.Take(kEdgeBytes);
        m_pEdges->Add(tAreaEdge{ GetLe16(p), p[2], p[3] });
    }
    read = read && r.Count(b, 1);
    for (int i = 0; read && i < b; ++i)
        m_pBytes->Add(*r.Take(1));
    read = read && r.Count(k, kLinkBytes);
    for (int i = 0; read && i < k; ++i) {
        const unsigned char* p = r.Take(kLinkBytes);
        m_pLinks->Add(tAreaLink{ int32_t(GetLe32(p)), int32_t(GetLe32(p + 4)), int32_t(GetLe32(p + 8)) });
    }
    const bool sided = m_nSide >= 1 && m_nSide <= MAX_SIDE;
    // The side is tested before it is used as a size, as a negative one would convert to an
    // enormous number. With a side of 16 a block is 256 bytes, so 3 blocks need 768 bytes left in
    // the payload.
    read = read && sided && r.Count(m, size_t(m_nSide) * size_t(m_nSide));
    std::string why = !read ? (sided ? "a count runs past the end of the chunk" : "its area side is not 1 to 256") : "";
    if (read) {
        m_Blocks.resize(size_t(m) * size_t(m_nSide) * size_t(m_nSide));
        if (!m_Blocks.empty())
            memcpy(m_Blocks.data(), r.Take(m_Blocks.size()), m_Blocks.size());
    }
    // Attach runs only when reading left no reason. It resets on its own refusals; the reset below
    // is needed for the failed reads.
    if (!why.empty() || !Attach(&why)) {
        Printf(CH_PATH, "the area path data is refused: %s\n", why.c_str());
        Reset();
        return 0;
    }
    return 1;
    unguard;
}

// Expects the lists, blocks and header fields to be filled. The checks come before anything is
// derived, because the builders index by these values without testing them.
int cAreaPathFinder::Attach(std::string* why)
{
    const auto refuse = [&](const char* reason) {
        Refuse(why, reason);
        Reset();
        return 0;
    };
    if (m_nSide < 1 || m_nSide > MAX_SIDE)
        return refuse("its area side is not 1 to 256");
    // Written as a negation so that NaN is refused as well.
    if (!(m_fCellSize > 0.0f) || !std::isfinite(m_fCellSize))
        return refuse("its cell size is not above 0");
    const float bounds[6] = { m_Bounds.min.x, m_Bounds.min.y, m_Bounds.min.z, m_Bounds.max.x, m_Bounds.max.y, m_Bounds.max.z };
    if (!std::all_of(std::begin(bounds), std::end(bounds), [](float v) { return std::isfinite(v); })
        || m_Bounds.max.y < m_Bounds.min.y)
        return refuse("its bounds are not finite with the top above the bottom");
    if (!std::isfinite(m_fTolerance) || !std::isfinite(m_fAgentHeight))
        return refuse("its tolerance or agent height is not finite");
    if (m_nLayers < 0 || m_nCellsX < 0 || m_nRows < 0 || m_nCellsX > MAX_CELLS || m_nRows > MAX_CELLS
        || m_nCellsX % m_nSide != 0 || m_nRows % m_nSide != 0)
        return refuse("its cells are not whole areas of at most 65536 cells a side");
    // Worked out in 64 bits: at 65536 cells a side and the largest layer count, the products still
    // stay below 2 to the 63rd.
    const int64_t areasPerLayer = int64_t(m_nCellsX / m_nSide) * (m_nRows / m_nSide);
    const int64_t areas = areasPerLayer * m_nLayers;
    // Area indices are stored in 16 bits by CollectAreas, and so are the mark slots, so MAX_AREAS
    // must not exceed 65536.
    if (areas > MAX_AREAS || areas != m_pAreas->GetCount())
        return refuse("its count of areas is not the areas of its layers");
    const int64_t cells = int64_t(m_nCellsX) * m_nRows * m_nLayers;
    if (cells > INT32_MAX)
        return refuse("its cells do not fit a cell id");
    const size_t blockBytes = size_t(m_nSide) * size_t(m_nSide);
    const int edges = m_pEdges->GetCount();
    size_t blocks = 0;
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        const tAreaRecord& area = *m_pAreas->GetAt(i);
        if (area.m_sState != tAreaRecord::STATE_EMPTY) {
            ++blocks;
            if ((size_t(area.m_wBlock) + 1) * blockBytes > m_Blocks.size())
                return refuse("an area names a height block it does not hold");
        }
        // The band is 0 .. 255 of the level height, its top at or above its bottom.
        if (area.m_wLowest > area.m_wHighest || area.m_wHighest > 255)
            return refuse("an area's height band is not 0 to 255 with its highest at or above its lowest");
        // Added in 64 bits, since a first edge near the 32-bit limit would otherwise wrap past the
        // test.
        if (uint64_t(area.m_dwFirstEdge) + area.m_wEdges > uint64_t(edges))
            return refuse("an area's edge exceptions run past the list");
        for (int j = 0; j < area.m_wEdges; ++j) {
            const tAreaEdge& edge = *m_pEdges->GetAt(int(area.m_dwFirstEdge) + j);
            if (edge.m_bLayer >= m_nLayers)
                return refuse("an edge exception leads to a layer past the grid's");
            // One cell may have several exceptions, so equal neighbours are allowed.
            // BuildEdgeTable and MovesOf rely on the exceptions of a cell standing together.
            if (edge.m_wLocal >= blockBytes
                || (j > 0 && edge.m_wLocal < m_pEdges->GetAt(int(area.m_dwFirstEdge) + j - 1)->m_wLocal))
                return refuse("an area's edge exceptions are not its cells in order");
        }
    }
    // SaveBytes gets its block count from the areas that hold cells, so the two must agree for the
    // data to be written back whole.
    if (blocks * blockBytes != m_Blocks.size())
        return refuse("its height blocks are not one per area that holds cells");
    for (int i = 0; i < m_pLinks->GetCount(); ++i) {
        const tAreaLink& link = *m_pLinks->GetAt(i);
        if (link.m_nFrom < 0 || link.m_nFrom >= cells || link.m_nTo < 0 || link.m_nTo >= cells
            || (i > 0 && link.m_nFrom < m_pLinks->GetAt(i - 1)->m_nFrom))
            return refuse("a link leads from or to no cell, or the links are not in order");
    }
    m_nCellsPerLayer = m_nCellsX * m_nRows;
    m_nAreasX = m_nCellsX / m_nSide;
    m_nAreasZ = m_nRows / m_nSide;
    m_nAreasPerLayer = int(areasPerLayer);
    // The level's height in cell sizes: 40 units with cells of 2 give 20. Area bands are converted
    // to the same measure.
    m_fHeight = (m_Bounds.max.y - m_Bounds.min.y) / m_fCellSize;
    // One bit per cell, with the extra byte covering a remainder: a side of 3 has 9 cells and gets
    // 2 bytes, a side of 16 gets 33.
    m_nMaskBytes = m_nSide * m_nSide / 8 + 1;
    ForgetLookup();
    BuildMarkers();
    BuildEdgeTable();
    BuildAreaCells();
    return 1;
}

// Maps the 0 to 255 band to cell sizes above the level's bottom. In a level 20 cells high, a band
// of 51 to 102 gives a base of 4 and a range of 4.
void cAreaPathFinder::AreaBand(const tAreaRecord& area, float* base, float* range) const
{
    *base = float(area.m_wLowest) * m_fHeight / 255.0f;
    *range = float(area.m_wHighest) * m_fHeight / 255.0f - *base;
}

// Gathers what a search needs of an area in one entry, with pointers into the blocks, height
// tables and edge data. Those containers must not grow afterwards, or the pointers would dangle.
void cAreaPathFinder::BuildAreaCells()
{
    const size_t blockBytes = size_t(m_nSide) * size_t(m_nSide);
    m_AreaCells.resize(size_t(m_pAreas->GetCount()));
    m_BandHeights.clear();
    // Areas with the same band share one table of 256 heights. The map keeps offsets, not
    // pointers, as the vector still grows in this loop; pointers are taken in the next one.
    std::map<std::pair<uint16_t, uint16_t>, size_t> bands;
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        const tAreaRecord& record = *m_pAreas->GetAt(i);
        if (record.m_sState == tAreaRecord::STATE_EMPTY
            || !bands.emplace(std::pair(record.m_wLowest, record.m_wHighest), m_BandHeights.size()).second)
            continue;
        float base, range;
        AreaBand(record, &base, &range);
        for (int h = 0; h < 256; ++h)
            m_BandHeights.push_back(BlockHeight(base, range, uint8_t(h)));
    }
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        const tAreaRecord& record = *m_pAreas->GetAt(i);
        tAreaCells& a = m_AreaCells[size_t(i)];
        // With 4 areas across, 12 per layer and a side of 16, area 18 is the 6th of its layer
        // counted from 0, so its first cell is column 32, row 16.
        const int inLayer = m_nAreasPerLayer > 0 ? i % m_nAreasPerLayer : 0;
        a.m_nFirstX = m_nAreasX > 0 ? inLayer % m_nAreasX * m_nSide : 0;
        a.m_nFirstZ = m_nAreasX > 0 ? inLayer / m_nAreasX * m_nSide : 0;
        AreaBand(record, &a.m_fBase, &a.m_fRange);
        const bool empty = record.m_sState == tAreaRecord::STATE_EMPTY;
        a.m_pBlock = empty ? nullptr : m_Blocks.data() + size_t(record.m_wBlock) * blockBytes;
        a.m_pHeights = empty ? nullptr : m_BandHeights.data() + bands[std::pair(record.m_wLowest, record.m_wHighest)];
        a.m_bFull = record.m_sState == tAreaRecord::STATE_FULL;
        // The number of the area's first bit in the mark arrays: slot 2 with 33 mask bytes starts
        // at bit 528. A cell's local index is added to it.
        a.m_nMarkBase = empty || !m_pSlots ? 0 : int(m_pSlots[i]) * m_nMaskBytes * 8;
        const int64_t edges = m_EdgeTableAt[size_t(i)];
        a.m_pEdgeFirst = edges < 0 ? nullptr : m_EdgeTable.data() + edges;
        a.m_pEdgeRun = edges < 0 ? nullptr : m_pEdges->GetAt(int(record.m_dwFirstEdge));
        a.m_pEdgeEnd = edges < 0 ? nullptr : a.m_pEdgeRun + record.m_wEdges;
    }
    // In an area that is not full, the byte 255 marks a cell that cannot be used; in a full area
    // it is an ordinary height, so those are skipped.
    m_Unusable.assign(size_t(m_nMarkBytes) + 2, 0);
    for (const tAreaCells& a : m_AreaCells)
        if (a.m_pBlock && !a.m_bFull)
            for (size_t local = 0; local < blockBytes; ++local)
                if (a.m_pBlock[local] == 255)
                    SetMark(m_Unusable.data(), a.m_nMarkBase + int(local));
    // Starts out equal to the unusable cells, the state ClearMarks restores.
    m_Refused = m_Unusable;
    for (int d = 0; d < 8; ++d) {
        // Index changes for the eight directions: one column and one row on is 17 with a side of
        // 16. A local step holds only while the neighbour lies in the same area, a cell step while
        // it stays on the grid.
        m_anLocalStep[d] = kAreaStepZ[d] * m_nSide + kAreaStepX[d];
        m_anCellStep[d] = kAreaStepZ[d] * m_nCellsX + kAreaStepX[d];
    }
    m_ColumnArea.resize(size_t(m_nCellsX));
    for (int x = 0; x < m_nCellsX; ++x)
        m_ColumnArea[size_t(x)] = uint16_t(x / m_nSide);
    m_RowArea.resize(size_t(m_nRows));
    for (int z = 0; z < m_nRows; ++z)
        m_RowArea[size_t(z)] = uint16_t(z / m_nSide);
    // Comes last because it reads the m_AreaCells entries filled above.
    BuildCrookedSums();
}

// Builds running totals, per layer, of the cells that are unusable or have an edge exception, so
// CrookedIn can count them in a rectangle at a fixed cost. The table stays empty without layers or
// when it would pass MAX_SUMS.
void cAreaPathFinder::BuildCrookedSums()
{
    m_CrookedSums.clear();
    const size_t stride = size_t(m_nCellsX) + 1, perLayer = stride * (size_t(m_nRows) + 1);
    if (m_nLayers < 1 || perLayer * size_t(m_nLayers) > MAX_SUMS)
        return;
    m_CrookedSums.assign(perLayer * size_t(m_nLayers), 0);
    for (int layer = 0; layer < m_nLayers; ++layer) {
        int32_t* sums = m_CrookedSums.data() + perLayer * size_t(layer);
        for (int z = 0; z < m_nRows; ++z) {
            int32_t row = 0;
            for (int x = 0; x < m_nCellsX; ++x) {
                int local = 0;
                const int area = UsableCell(x, z, layer, &local);
                const tAreaCells* a = area < 0 ? nullptr : &m_AreaCells[size_t(area)];
                row += !a || (a->m_pEdgeFirst && a->m_pEdgeFirst[local]);
                // The total for the rows above plus this row so far. Row 0 and column 0 of the
                // table stay zero, which spares the borders a special case.
                sums[(size_t(z) + 1) * stride + size_t(x) + 1] = sums[size_t(z) * stride + size_t(x) + 1] + row;
            }
        }
    }
}

// Both ends are inclusive and must lie on the grid, and the table must not be empty. Columns 2 to
// 4 and rows 1 to 3 give at(5,4) - at(2,4) - at(5,1) + at(2,1); the last term returns the corner
// subtracted twice. Zero means that no cell in the rectangle is unusable or has an exception.
int cAreaPathFinder::CrookedIn(int firstX, int firstZ, int lastX, int lastZ, int layer) const
{
    const size_t stride = size_t(m_nCellsX) + 1;
    const int32_t* sums = m_CrookedSums.data() + stride * (size_t(m_nRows) + 1) * size_t(layer);
    const auto at = [&](int x, int z) { return sums[size_t(z) * stride + size_t(x)]; };
    return at(lastX + 1, lastZ + 1) - at(firstX, lastZ + 1) - at(lastX + 1, firstZ) + at(firstX, firstZ);
}

void cAreaPathFinder::BuildMarkers()
{
    if (m_nLayers == 0 || m_nAreasPerLayer == 0)
        return;
    const int areas = m_nAreasPerLayer * m_nLayers;
    delete[] m_pSlots;
    delete[] m_pClosedMarks;
    // Slots number only the areas that hold cells, so empty ones take no mark bytes. An empty area
    // keeps slot 0, which is also the first real slot, so its state must be tested before the slot
    // is used.
    m_pSlots = new uint16_t[size_t(areas)]();
    int slots = 0;
    for (int i = 0; i < areas; ++i)
        if (m_pAreas->GetAt(i)->m_sState != tAreaRecord::STATE_EMPTY)
            m_pSlots[i] = uint16_t(slots++);
    m_nMarkBytes = m_nMaskBytes * slots;
    m_pClosedMarks = new uint8_t[size_t(m_nMarkBytes) + 1]();
    m_nMarkLow = INT32_MAX;
    m_nMarkHigh = -1;
}

// Touches only the bytes between the lowest and highest mark, so a short search is cheap to undo:
// 40 to 43 clears 4 bytes. Code that sets marks must widen this range, or they survive into the
// next search.
void cAreaPathFinder::ClearMarks()
{
    if (m_pClosedMarks && m_nMarkLow <= m_nMarkHigh) {
        const size_t bytes = size_t(m_nMarkHigh - m_nMarkLow) + 1;
        memset(m_pClosedMarks + m_nMarkLow, 0, bytes);
        memcpy(m_Refused.data() + m_nMarkLow, m_Unusable.data() + m_nMarkLow, bytes);
    }
    m_nMarkLow = INT32_MAX;
    m_nMarkHigh = -1;
}

// Checks the whole arrays and not just the noted range, so a mark set outside it is found too.
bool cAreaPathFinder::MarksClear() const
{
    for (int i = 0; i < m_nMarkBytes; ++i)
        if (m_pClosedMarks[i] || m_Refused[size_t(i)] != m_Unusable[size_t(i)])
            return false;
    return true;
}

std::string cAreaPathFinder::SaveBytes() const
{
    // The explicit length also writes the terminating zero, which a plain string copy would leave
    // out.
    std::string out(kSignature, kSignatureBytes);
    PutF32(out, m_fTolerance);
    PutU32(out, m_dwParam2);
    PutF32(out, m_fAgentHeight);
    PutU32(out, m_dwParam4);
    for (int i = 0; i < 6; ++i)
        PutF32(out, m_Bounds[i]);
    PutF32(out, m_fCellSize);
    for (const int v : { m_nSide, m_nLayers, m_nCellsX, m_nRows, m_pAreas->GetCount() })
        PutU32(out, uint32_t(v));
    int blocks = 0;
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        const tAreaRecord& a = *m_pAreas->GetAt(i);
        PutU32(out, a.m_dwFirstEdge);
        for (const uint16_t v : { a.m_wEdges, uint16_t(a.m_sState), a.m_wLowest, a.m_wHighest, a.m_wBlock, a.m_wSpare })
            PutU16(out, v);
        // Counts the blocks to write: one for each area that is not empty, as Attach demands.
        blocks += a.m_sState != tAreaRecord::STATE_EMPTY;
    }
    PutU32(out, uint32_t(m_pEdges->GetCount()));
    for (int i = 0; i < m_pEdges->GetCount(); ++i) {
        const tAreaEdge& e = *m_pEdges->GetAt(i);
        PutU16(out, e.m_wLocal);
        out.push_back(char(e.m_bMask));
        out.push_back(char(e.m_bLayer));
    }
    PutU32(out, uint32_t(m_pBytes->GetCount()));
    for (int i = 0; i < m_pBytes->GetCount(); ++i)
        out.push_back(char(*m_pBytes->GetAt(i)));
    PutU32(out, uint32_t(m_pLinks->GetCount()));
    for (int i = 0; i < m_pLinks->GetCount(); ++i) {
        const tAreaLink& l = *m_pLinks->GetAt(i);
        PutU32(out, uint32_t(l.m_nFrom));
        PutU32(out, uint32_t(l.m_nTo));
        PutU32(out, uint32_t(l.m_nKind));
    }
    PutU32(out, uint32_t(blocks));
    const size_t bytes = size_t(blocks) * size_t(m_nSide) * size_t(m_nSide);
    // The smaller size keeps the append from reading past the end of m_Blocks.
    out.append(reinterpret_cast<const char*>(m_Blocks.data()), std::min(bytes, m_Blocks.size()));
    return out;
}

void cAreaPathFinder::Save(FILE* stream)
{
    if (!stream)
        return;
    const std::string bytes = SaveBytes();
    fwrite(bytes.data(), 1, bytes.size(), stream);
}

// Splits a cell id by layer, then row, then column. With 64 columns and 48 rows a layer has 3072
// cells, so cell 6283 is layer 2, remainder 139, row 2, column 11. Without a grid all three are
// -1, which also avoids a division by zero.
void cAreaPathFinder::CellCoords(int cell, int* column, int* row, int* layer) const
{
    if (m_nCellsPerLayer < 1) {
        *column = *row = *layer = -1;
        return;
    }
    *layer = cell / m_nCellsPerLayer;
    const int rest = cell - *layer * m_nCellsPerLayer;
    *row = rest / m_nCellsX;
    *column = rest - *row * m_nCellsX;
}

// Gives the area's index for a usable cell, else -1. The local index is written even for an
// unusable cell of an area that holds cells, the cell id only on success; either pointer may be
// null.
int cAreaPathFinder::CheckMask(int column, int row, int layer, int* local, int* cell)
{
    // Inside the cached area nothing is refreshed, nor divided.
    const bool cached = layer == m_Lookup.m_nLayer && unsigned(column - m_Lookup.m_nFirstX) < unsigned(m_nSide)
                        && unsigned(row - m_Lookup.m_nFirstZ) < unsigned(m_nSide);
    if (!cached) {
        // Cells off the grid return before the lookup is touched, so the cached area remains
        // valid.
        if (column < 0 || column >= m_nCellsX || row < 0 || row >= m_nRows || layer < 0 || layer >= m_nLayers)
            return -1;
        const int areaX = column / m_nSide, areaZ = row / m_nSide;
        m_Lookup.m_nAreaX = areaX;
        m_Lookup.m_nAreaZ = areaZ;
        m_Lookup.m_nLayer = layer;
        m_Lookup.m_nFirstX = areaX * m_nSide;
        m_Lookup.m_nFirstZ = areaZ * m_nSide;
        m_Lookup.m_nArea = AreaIndex(areaX, areaZ, layer);
        m_Lookup.m_pRecord = m_pAreas->GetAt(m_Lookup.m_nArea);
        AreaBand(*m_Lookup.m_pRecord, &m_Lookup.m_fBase, &m_Lookup.m_fRange);
        // An empty area has no block, and the state test below returns before this null could be
        // read.
        m_Lookup.m_pBlock = m_Lookup.m_pRecord->m_sState == tAreaRecord::STATE_EMPTY
                                ? nullptr
                                : m_Blocks.data() + size_t(m_Lookup.m_pRecord->m_wBlock) * size_t(m_nSide) * size_t(m_nSide);
    }
    const int state = m_Lookup.m_pRecord->m_sState;
    if (state == tAreaRecord::STATE_EMPTY)
        return -1;
    const int at = (row - m_Lookup.m_nFirstZ) * m_nSide + (column - m_Lookup.m_nFirstX);
    if (local)
        *local = at;
    // A full area does not use 255 as a marker, so its bytes are not tested here.
    if (state != tAreaRecord::STATE_FULL && m_Lookup.m_pBlock[at] == 255)
        return -1;
    if (cell)
        *cell = CellIndex(column, row, layer);
    return m_Lookup.m_nArea;
}

// Gives each area with exceptions a table from local cell to its first exception, counted from 1,
// with 0 for none. Exceptions on cells 5, 5 and 9 set entry 5 to 1 and entry 9 to 3. An area
// without a table has offset -1.
void cAreaPathFinder::BuildEdgeTable()
{
    const int blockBytes = m_nSide * m_nSide;
    m_EdgeTableAt.assign(size_t(m_pAreas->GetCount()), -1);
    m_EdgeTable.clear();
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        const tAreaRecord& area = *m_pAreas->GetAt(i);
        // Cells of an empty area are never looked at; their table would cost what no block pays for.
        if (area.m_wEdges == 0 || area.m_sState == tAreaRecord::STATE_EMPTY)
            continue;
        m_EdgeTableAt[size_t(i)] = int64_t(m_EdgeTable.size());
        m_EdgeTable.resize(m_EdgeTable.size() + size_t(blockBytes), 0);
        // Taken after the resize, which may move the storage; for the same reason m_EdgeTableAt
        // holds offsets.
        uint16_t* table = m_EdgeTable.data() + m_EdgeTableAt[size_t(i)];
        // Runs are sorted: the first exception of a cell is met first, back to front it is the last one written.
        for (int j = area.m_wEdges - 1; j >= 0; --j)
            table[m_pEdges->GetAt(int(area.m_dwFirstEdge) + j)->m_wLocal] = uint16_t(j + 1);
    }
}

// Collects the exceptions of one cell into a mask of forbidden directions and a mask of directions
// that change layer. The entries of m_anLayer mean something only where the switching bit is set.
cAreaPathFinder::tMoves cAreaPathFinder::MovesOf(int area, int local, int layer) const
{
    tMoves moves = { 0, 0, { 0 } };
    const tAreaEdge* end = nullptr;
    for (const tAreaEdge* e = CellEdges(area, local, &end); e && e < end && e->m_wLocal == local; ++e) {
        const tAreaEdge& edge = *e;
        // An exception naming the cell's own layer forbids its directions; one naming another
        // layer sends them there. On layer 0, mask 5 with layer 2 makes directions 0 and 2 lead to
        // layer 2.
        if (edge.m_bLayer == layer) {
            moves.m_bForbidden |= edge.m_bMask;
            continue;
        }
        for (int d = 0; d < 8; ++d)
            if ((edge.m_bMask & (1 << d)) && !(moves.m_bSwitching & (1 << d))) {
                // The first exception for a direction wins, as later ones find its bit already
                // set.
                moves.m_bSwitching |= uint8_t(1 << d);
                moves.m_anLayer[d] = edge.m_bLayer;
            }
    }
    return moves;
}
