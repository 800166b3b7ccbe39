/*
 * Reads, checks, writes and rescales the navigation grid, and owns the queues and lists its
 * searches run on. Loading clears the old grid, decodes the arrays in file order, hands their
 * addresses to the containers and ends with a check of the indices that link the arrays. Saving
 * writes the same order back, and a converter turns the older layout into the current one. The
 * containers keep plain pointers into the node and balize vectors, so whatever replaces or resizes
 * those vectors must hand them out again.
 */
#include "engine/nav/grid/PathGrid.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/File.h"
#include "engine/nav/PathChunk.h"

int32_t cPathGrid::s_nSearchCount = 0;

namespace {

constexpr char kVersion[] = "Version 1.11";
// The text's 12 characters without its terminating zero, which the file does not hold either.
constexpr size_t kVersionBytes = 12;
constexpr size_t kOldNodeBytes = 40;

// Built byte by byte, lowest first, so neither the host's byte order nor the alignment of p
// matters: 0A 01 00 00 gives 266.
uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t I32At(const uint8_t* p) { return int32_t(U32At(p)); }
uint16_t U16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The bits are copied instead of cast through a pointer, which the aliasing rules forbid.
float F32At(const uint8_t* p)
{
    const uint32_t bits = U32At(p);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Reads from the chunk with every count bound by the bytes it still holds.
class cGridReader
{
public:
    explicit cGridReader(cFile* file) : m_pFile(file) {}
    int64_t Left() const { return m_pFile->GetSize() - m_pFile->Tell(); }
    // A count of 0 succeeds without touching the file, since an empty vector's data pointer may be
    // null.
    bool Bytes(void* out, int64_t count) { return count == 0 || m_pFile->Read(out, count) == count; }
    bool I32(int32_t& out)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        out = I32At(b);
        return true;
    }
    // count elements of size bytes, refused when the chunk is shorter.
    bool Block(int32_t count, size_t size, std::vector<uint8_t>& out)
    {
        // The product is taken in 64 bits, as 2,000,000,000 elements of 4 bytes would wrap in 32.
        // Testing it before the resize keeps a damaged count from asking for a huge allocation.
        if (count < 0 || int64_t(count) * int64_t(size) > Left())
            return false;
        out.resize(size_t(count) * size);
        return Bytes(out.data(), int64_t(out.size()));
    }
    // A count, then its int32 array when the count is above 0.
    bool Ints(int32_t& count, std::vector<int32_t>& out)
    {
        if (!I32(count))
            return false;
        return Array(count, out);
    }
    bool Array(int32_t count, std::vector<int32_t>& out)
    {
        out.clear();
        // A negative count also succeeds and leaves the array empty. Callers for whom it is an
        // error must test the count themselves, as Load does.
        if (count < 1)
            return true;
        std::vector<uint8_t> raw;
        if (!Block(count, 4, raw))
            return false;
        out.resize(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            out[size_t(i)] = I32At(&raw[size_t(i) * 4]);
        return true;
    }

private:
    cFile* m_pFile;
};

// Reads fixed offsets in bytes 0 to 35 of p. The padding is carried along so that EncodeNode can
// write it back unchanged.
tGridNode DecodeNode(const uint8_t* p)
{
    tGridNode n;
    n.m_vPos = tVect3(F32At(p), F32At(p + 4), F32At(p + 8));
    n.m_cLinks = int8_t(p[12]);
    memcpy(n.m_abPad0, p + 13, 3);
    n.m_nFirstLink = I32At(p + 16);
    n.m_wCluster = U16At(p + 20);
    memcpy(n.m_abPad1, p + 22, 2);
    n.m_nOpenPos = I32At(p + 24);
    n.m_nClosePos = I32At(p + 28);
    n.m_wFlags = U16At(p + 32);
    memcpy(n.m_abPad2, p + 34, 2);
    return n;
}

// Field order and widths must mirror DecodeNode's offsets, padding included; a change to one needs
// the same change in the other.
void EncodeNode(std::string& out, const tGridNode& n)
{
    PutF32(out, n.m_vPos.x);
    PutF32(out, n.m_vPos.y);
    PutF32(out, n.m_vPos.z);
    out.push_back(char(n.m_cLinks));
    out.append(reinterpret_cast<const char*>(n.m_abPad0), 3);
    PutU32(out, uint32_t(n.m_nFirstLink));
    PutU16(out, n.m_wCluster);
    out.append(reinterpret_cast<const char*>(n.m_abPad1), 2);
    PutU32(out, uint32_t(n.m_nOpenPos));
    PutU32(out, uint32_t(n.m_nClosePos));
    PutU16(out, n.m_wFlags);
    out.append(reinterpret_cast<const char*>(n.m_abPad2), 2);
}

// The older layout's 40 packed bytes, field by field; the padding starts zeroed.
tGridNode DecodeOldNode(const uint8_t* p)
{
    // Fields follow one another differently here: the first link starts at the unaligned byte 14
    // and the flags sit at byte 38. Bytes 13, 20, 21 and 30 to 37 are not read.
    tGridNode n;
    memset(&n, 0, sizeof(n));
    n.m_vPos = tVect3(F32At(p), F32At(p + 4), F32At(p + 8));
    n.m_cLinks = int8_t(p[12]);
    n.m_nFirstLink = I32At(p + 14);
    n.m_wCluster = U16At(p + 18);
    n.m_nOpenPos = I32At(p + 22);
    n.m_nClosePos = I32At(p + 26);
    n.m_wFlags = U16At(p + 38);
    return n;
}

bool Write(FILE* stream, const std::string& bytes)
{
    return bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

// The values must hold at least count elements. A count of 0 or below writes the count alone,
// which Ints reads back as an empty array.
std::string CountAndInts(int32_t count, const std::vector<int32_t>& values)
{
    std::string out;
    PutU32(out, uint32_t(count));
    for (int32_t i = 0; i < count; ++i)
        PutU32(out, uint32_t(values[size_t(i)]));
    return out;
}

// Widened to 64 bits so that first + count cannot overflow. An empty range may start right at the
// end: first 12, count 0 passes for size 12, while first 10, count 3 ends at 13 and fails.
bool InRange(int64_t first, int64_t count, int64_t size)
{
    return first >= 0 && count >= 0 && first + count <= size;
}

}  // namespace

// The containers start without nodes or balizes. Reset has to come last, because it ends in
// HandOut, which goes through the queues and closed lists made here.
cPathGrid::cPathGrid()
{
    m_pOpen = new cPathQueue(nullptr, 2000);
    m_apBalizeOpen[0] = new cPPathQueue(nullptr, nullptr, 2000);
    m_apBalizeOpen[1] = new cPPathQueue(nullptr, nullptr, 2000);
    m_pClosed = new cCloseList(nullptr, 2000);
    m_apBalizeClosed[0] = new cPCloseList(nullptr, nullptr, 2000);
    m_apBalizeClosed[1] = new cPCloseList(nullptr, nullptr, 2000);
    m_pRecords = new cBufList(this);
    m_Work.resize(MAX_PATH);
    m_pFailures = new cQueue<tClusterPair>(50);
    m_pBlockers = new cList<cBlocker*>(5, 1);
    m_pFreeIds = new cEmptyHeap(100, 20);
    Reset();
}

cPathGrid::~cPathGrid()
{
    // Runs while the containers still exist, since it reaches into them.
    Reset();
    delete m_pOpen;
    delete m_apBalizeOpen[0];
    delete m_apBalizeOpen[1];
    delete m_pClosed;
    delete m_apBalizeClosed[0];
    delete m_apBalizeClosed[1];
    delete m_pRecords;
    delete m_pFailures;
    // The list holds pointers only; the blockers behind them are owned by the grid and freed one
    // by one.
    for (int i = 0; i < m_pBlockers->GetCount(); ++i)
        delete *m_pBlockers->GetAt(i);
    delete m_pBlockers;
    delete m_pFreeIds;
}

void cPathGrid::Reset()
{
    ResetLists();
    m_bComponents = false;
    m_Components.clear();
    m_LeafFirst.clear();
    m_LeafSize.clear();
    m_ClusterFirst.clear();
    m_ClusterSize.clear();
    m_ClusterBalizes.clear();
    m_Balizes.clear();
    m_Adj.clear();
    m_BlockCounts.clear();
    m_Links.clear();
    m_Nodes.clear();
    // With -1 a cleared grid differs from a loaded one without nodes, whose node count is 0.
    m_nNodes = m_nLinks = m_nClusters = m_nBalizes = m_nAdj = m_nClusterBalizes = m_nLeafs = -1;
    // After the clears, so that the containers get null and keep no address of the old arrays.
    HandOut();
}

// The containers write their back-indices into the arrays held now.
void cPathGrid::HandOut()
{
    // An empty vector may still return a non-null data pointer, so emptiness is turned into null
    // explicitly.
    tGridNode* nodes = m_Nodes.empty() ? nullptr : m_Nodes.data();
    const tBalize* balizes = m_Balizes.empty() ? nullptr : m_Balizes.data();
    m_pOpen->SetNodes(nodes);
    m_pClosed->SetNodes(nodes);
    for (int i = 0; i < 2; ++i) {
        m_apBalizeOpen[i]->SetBalizes(balizes, nodes);
        m_apBalizeClosed[i]->SetBalizes(balizes, nodes);
    }
}

// Takes over arrays that were filled directly instead of through Load: the counts are derived from
// the vectors' sizes and the per-node block counts start at 0. It must run again whenever those
// arrays change size.
void cPathGrid::Attach()
{
    m_nNodes = int32_t(m_Nodes.size());
    m_nLinks = int32_t(m_Links.size());
    m_nClusters = int32_t(m_ClusterFirst.size());
    m_nBalizes = int32_t(m_Balizes.size());
    m_nAdj = int32_t(m_Adj.size());
    m_nClusterBalizes = int32_t(m_ClusterBalizes.size());
    m_nLeafs = int32_t(m_LeafFirst.size());
    // Firsts and sizes are read in pairs by index, so the size arrays are brought to the same
    // length; added entries are 0.
    m_ClusterSize.resize(m_ClusterFirst.size());
    m_LeafSize.resize(m_LeafFirst.size());
    m_BlockCounts.assign(m_Nodes.size(), 0);
    HandOut();
}

// Every index the searches follow lies inside its array; null, or what does not.
const char* cPathGrid::CheckGraph() const
{
    for (const tGridNode& node : m_Nodes) {
        if (!std::isfinite(node.m_vPos.x) || !std::isfinite(node.m_vPos.y) || !std::isfinite(node.m_vPos.z))
            return "a node's position is not finite";
        if (node.m_cLinks < 0 || !InRange(node.m_nFirstLink, node.m_cLinks, m_nLinks))
            return "a node's links run outside the link table";
        // The cluster number is unsigned, so only its upper end needs a test, and without clusters
        // it is not tested.
        if (node.m_wCluster >= m_nClusters && m_nClusters > 0)
            return "a node names a cluster it does not hold";
    }
    for (int32_t i = 0; i < m_nLinks; ++i)
        if (m_Links[size_t(i)] < 0 || m_Links[size_t(i)] >= m_nNodes)
            return "a link names a node it does not hold";
    // A search that steps from a node onto itself never moves its walker.
    for (int32_t i = 0; i < m_nNodes; ++i) {
        // Indexing the link table is possible here because the first loop has already proved every
        // node's link range to lie inside it.
        const tGridNode& node = m_Nodes[size_t(i)];
        for (int32_t k = 0; k < node.m_cLinks; ++k)
            if (m_Links[size_t(node.m_nFirstLink + k)] == i)
                return "a node links to itself";
    }
    // Without clusters no node names one: the searches then stay inside cluster 0.
    if (m_nClusters < 1 && m_nBalizes > 0)
        return "it has balizes but no clusters";
    // Checked in steps along the path: a cluster's range in the cluster-balize table, that table's
    // entries as balizes, each balize's node and adjacency range, and finally the adjacencies as
    // clusters.
    for (int32_t c = 0; c < m_nClusters; ++c)
        if (!InRange(m_ClusterFirst[size_t(c)], m_ClusterSize[size_t(c)], m_nClusterBalizes))
            return "a cluster's balizes run outside the cluster-balize table";
    for (int32_t i = 0; i < m_nClusterBalizes; ++i)
        if (m_ClusterBalizes[size_t(i)] < 0 || m_ClusterBalizes[size_t(i)] >= m_nBalizes)
            return "a cluster balize names a balize it does not hold";
    for (int32_t b = 0; b < m_nBalizes; ++b) {
        const tBalize& balize = m_Balizes[size_t(b)];
        if (balize.m_nNode < 0 || balize.m_nNode >= m_nNodes)
            return "a balize names a node it does not hold";
        if (!InRange(balize.m_nFirstAdj, balize.m_nAdjCount, m_nAdj))
            return "a balize's adjacency runs outside the adjacency table";
    }
    for (int32_t i = 0; i < m_nAdj; ++i)
        if (m_Adj[size_t(i)] < 0 || m_Adj[size_t(i)] >= m_nClusters)
            return "an adjacency names a cluster it does not hold";
    return nullptr;
}

// Returns 1 for a grid that passed every check or holds no nodes, and 0 after a refusal, whose
// reason is printed. Calls run in file order, since each read moves the file position for the
// next.
int cPathGrid::Load(cFile* file)
{
    guard(cPathGrid::Load);
    Reset();
    const auto refuse = [](const char* why) {
        Printf(CH_BSP, "the path grid is refused: %s\n", why);
        return 0;
    };
    constexpr const char* kShort = "a count runs past the end of the chunk";
    cGridReader r(file);
    char version[kVersionBytes];
    if (!r.Bytes(version, kVersionBytes))
        return refuse("it is shorter than its version text");
    // Another layout read as this one would give every later count a wrong meaning.
    if (memcmp(version, kVersion, kVersionBytes) != 0)
        return refuse("its version is not \"Version 1.11\"");
    int32_t n = 0;
    if (!r.I32(n))
        return refuse(kShort);
    if (n < 0)
        return refuse("its node count is below 0");
    if (n == 0) {
        // Nothing after a node count of 0 is read, so the other counts keep the -1 from Reset.
        m_nNodes = 0;
        return 1;
    }
    std::vector<uint8_t> raw;
    if (!r.Block(n, tGridNode::DISK_SIZE, raw))
        return refuse(kShort);
    m_nNodes = n;
    m_Nodes.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        m_Nodes[size_t(i)] = DecodeNode(&raw[size_t(i) * tGridNode::DISK_SIZE]);
        // Flags a search or a blocker set when the file was written mean nothing now.
        m_Nodes[size_t(i)].m_wFlags &= uint16_t(~GRIDNODE_RUNTIME);
    }
    m_BlockCounts.assign(size_t(n), 0);
    // The resize gave the nodes new storage, so the containers need its address; the same goes for
    // the balizes further down.
    HandOut();
    // All the clusters' firsts come before all their sizes; they are not interleaved.
    if (!r.Ints(m_nLinks, m_Links) || !r.I32(m_nClusters) || !r.Array(m_nClusters, m_ClusterFirst)
        || !r.Array(m_nClusters, m_ClusterSize) || !r.I32(m_nBalizes))
        return refuse(kShort);
    // Ints and Array let negative counts through, so they are caught here, before CheckGraph
    // relies on them.
    if (m_nLinks < 0 || m_nClusters < 0 || m_nBalizes < 0)
        return refuse("its link, cluster or balize count is below 0");
    if (m_nBalizes > 0) {
        if (!r.Block(m_nBalizes, tBalize::DISK_SIZE, raw))
            return refuse(kShort);
        m_Balizes.resize(size_t(m_nBalizes));
        for (int32_t i = 0; i < m_nBalizes; ++i) {
            const uint8_t* p = &raw[size_t(i) * tBalize::DISK_SIZE];
            m_Balizes[size_t(i)] = { I32At(p), I32At(p + 4), I32At(p + 8) };
        }
    }
    HandOut();
    if (!r.Ints(m_nAdj, m_Adj) || !r.Ints(m_nClusterBalizes, m_ClusterBalizes) || !r.I32(m_nLeafs)
        || !r.Array(m_nLeafs, m_LeafFirst) || !r.Array(m_nLeafs, m_LeafSize))
        return refuse(kShort);
    if (m_nAdj < 0 || m_nClusterBalizes < 0)
        return refuse("its adjacency or cluster-balize count is below 0");
    // Bad leaf ranges are repaired instead of refused. With 100 nodes, first 90 and size 20 end at
    // 110, so both become 0; first -5 and size 20 become first 0 and still size 20. A negative
    // leaf count skips the loop.
    for (int32_t i = 0; i < m_nLeafs; ++i) {
        int32_t& first = m_LeafFirst[size_t(i)];
        int32_t& size = m_LeafSize[size_t(i)];
        if (first < 0 || first > n)
            first = 0;
        const int64_t end = int64_t(first) + int64_t(size);
        if (end < 0 || end > n || size < 0)
            first = size = 0;
    }
    // Needs all the arrays and counts, as the indices in one array are tested against the size of
    // another.
    if (const char* why = CheckGraph())
        return refuse(why);
    return 1;
    unguard;
}

// Writes the sequence that Load reads, so the two must change together, along with the version
// text. A failed write ends the save at once.
void cPathGrid::Save(FILE* stream)
{
    guard(cPathGrid::Save);
    if (!Write(stream, std::string(kVersion, kVersionBytes)) || m_nNodes < 1 || m_Nodes.empty())
        return;
    std::string item;
    PutU32(item, uint32_t(m_nNodes));
    for (int32_t i = 0; i < m_nNodes; ++i)
        EncodeNode(item, m_Nodes[size_t(i)]);
    if (!Write(stream, item) || !Write(stream, CountAndInts(m_nLinks, m_Links)))
        return;
    item.clear();
    PutU32(item, uint32_t(m_nClusters));
    for (int32_t i = 0; i < m_nClusters; ++i)
        PutU32(item, uint32_t(m_ClusterFirst[size_t(i)]));
    for (int32_t i = 0; i < m_nClusters; ++i)
        PutU32(item, uint32_t(m_ClusterSize[size_t(i)]));
    if (!Write(stream, item))
        return;
    // Each balize is written as node, adjacency count, first adjacency: the count goes before the
    // index.
    item.clear();
    PutU32(item, uint32_t(m_nBalizes));
    for (int32_t i = 0; i < m_nBalizes; ++i) {
        const tBalize& b = m_Balizes[size_t(i)];
        PutU32(item, uint32_t(b.m_nNode));
        PutU32(item, uint32_t(b.m_nAdjCount));
        PutU32(item, uint32_t(b.m_nFirstAdj));
    }
    if (!Write(stream, item) || !Write(stream, CountAndInts(m_nAdj, m_Adj))
        || !Write(stream, CountAndInts(m_nClusterBalizes, m_ClusterBalizes)))
        return;
    item.clear();
    PutU32(item, uint32_t(m_nLeafs));
    for (int32_t i = 0; i < m_nLeafs; ++i)
        PutU32(item, uint32_t(m_LeafFirst[size_t(i)]));
    for (int32_t i = 0; i < m_nLeafs; ++i)
        PutU32(item, uint32_t(m_LeafSize[size_t(i)]));
    Write(stream, item);
    unguard;
}

// Writes one byte per cluster with no count in front. Having no components is a success, not a
// failure.
int cPathGrid::SaveExtra(FILE* stream)
{
    if (!m_bComponents)
        return 1;
    const size_t count = size_t(m_nClusters > 0 ? m_nClusters : 0);
    return count == 0 || fwrite(m_Components.data(), 1, count, stream) == count ? 1 : 0;
}

// The data carries no length of its own, so the grid must be loaded first: its cluster count says
// how many bytes to read. Without clusters nothing is read and the result is 1.
int cPathGrid::LoadExtra(cFile* file)
{
    if (m_nClusters < 1)
        return 1;
    m_Components.assign(size_t(m_nClusters), 0);
    m_bComponents = true;
    return file->Read(m_Components.data(), m_nClusters) == m_nClusters ? 1 : 0;
}

int cPathGrid::Load(const char* name)
{
    cDiskFile file;
    if (!file.Open(name))
        return 0;
    // The result is kept so that the file is closed after a refusal as well.
    const int loaded = Load(&file);
    file.Close();
    return loaded;
}

void cPathGrid::Save(const char* name)
{
    // Opening for writing empties an existing file before the first byte is saved.
    FILE* stream = fopen(name, "wb");
    if (!stream)
        return;
    Save(stream);
    fclose(stream);
}

// Rewrites a file of the older layout in place. That layout has no version text and 40-byte nodes;
// from the links up to the cluster balizes it is read in the same order as in Load. A node count
// below 1 returns 1 and leaves the file as it was.
int cPathGrid::Convert(const char* name)
{
    guard(cPathGrid::Convert);
    Reset();
    cDiskFile file;
    if (!file.Open(name))
        return 0;
    cGridReader r(&file);
    int32_t n = 0;
    if (!r.I32(n)) {
        file.Close();
        return 0;
    }
    if (n < 1) {
        file.Close();
        return 1;
    }
    std::vector<uint8_t> raw;
    if (!r.Block(n, kOldNodeBytes, raw)) {
        file.Close();
        return 0;
    }
    m_nNodes = n;
    m_Nodes.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        m_Nodes[size_t(i)] = DecodeOldNode(&raw[size_t(i) * kOldNodeBytes]);
    m_BlockCounts.assign(size_t(n), 0);
    // The chain stops at the first failed read, so no later count is taken from a wrong position.
    bool read = r.Ints(m_nLinks, m_Links) && r.I32(m_nClusters) && r.Array(m_nClusters, m_ClusterFirst)
                && r.Array(m_nClusters, m_ClusterSize) && r.I32(m_nBalizes);
    if (read && m_nBalizes > 0) {
        read = r.Block(m_nBalizes, tBalize::DISK_SIZE, raw);
        if (read) {
            m_Balizes.resize(size_t(m_nBalizes));
            for (int32_t i = 0; i < m_nBalizes; ++i) {
                const uint8_t* p = &raw[size_t(i) * tBalize::DISK_SIZE];
                m_Balizes[size_t(i)] = { I32At(p), I32At(p + 4), I32At(p + 8) };
            }
        }
    }
    HandOut();
    read = read && r.Ints(m_nAdj, m_Adj) && r.Ints(m_nClusterBalizes, m_ClusterBalizes);
    // Closed before Save, which opens the same name for writing. A failed read returns ahead of
    // that, with the old file untouched.
    file.Close();
    if (!read)
        return 0;
    // No leafs are read here, so their count is still the -1 from Reset. It is written as such,
    // and Load then takes it as two empty leaf arrays.
    Save(name);
    return 1;
    unguard;
}

// Positions and spacing must grow by the same factor to keep matching. The half is derived again
// from the new spacing: spacing 2 with factor 3 gives 6 and a half of 3.
void cPathGrid::Scale(float factor)
{
    for (tGridNode& node : m_Nodes) {
        node.m_vPos.x *= factor;
        node.m_vPos.y *= factor;
        node.m_vPos.z *= factor;
    }
    m_fSpacing *= factor;
    m_fHalfSpacing = m_fSpacing * 0.5f;
}
