// The level file's reader: the chunk loop, one reader per structured chunk,
// the hand-over of other subsystems' chunks, and the check report.

#include <cinttypes>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/MemFile.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// A chunk that must come after another one, whose tables it is read against.
struct tChunkOrder
{
    // The chunk that is read against the other one's tables. CheckOrder refuses it while its
    // prerequisite has not been read.
    int32_t m_nDependent;
    // The chunk that has to be read first. Once the dependent has been read, CheckOrder refuses
    // another copy of this one.
    int32_t m_nPrerequisite;
};
// Each pair is tested in both directions by CheckOrder. A chunk with several prerequisites has one
// pair for each, as CHUNK_MODELS_VIS does, and needs all of them. A reader that sizes its data
// from another chunk's table, instead of from a count of its own, needs a pair here.
constexpr tChunkOrder kOrder[] = {
    { CHUNK_VIS, CHUNK_LEAFS },          { CHUNK_VIS_PACKED, CHUNK_LEAFS },   { CHUNK_MODELS_VIS, CHUNK_LEAFS },
    { CHUNK_TER_VIS, CHUNK_LEAFS },      { CHUNK_RAIN, CHUNK_LEAFS },         { CHUNK_MODELS_VIS, CHUNK_MODELS },
    { CHUNK_MODELS_VIS, CHUNK_VEG_MODELS }, { CHUNK_BEZIER, CHUNK_SURFS },    { CHUNK_INV_MODELS, CHUNK_INV_BRUSHES },
};

// What no level can be played without, in the order a refusal names the first one missing.
constexpr int32_t kRequired[] = { CHUNK_PLANES, CHUNK_NODES, CHUNK_LEAFS, CHUNK_MODELS, CHUNK_ENTITIES, CHUNK_INFO };

// The id must be one that BspChunkName has a name for, since a null pointer cannot be appended to
// a std::string. ReadChunks prints the bare number for ids that may have no name.
std::string ChunkText(int32_t id)
{
    return "chunk " + std::to_string(id) + " (" + BspChunkName(id) + ")";
}

// Reads records whose number is already known, from a count read earlier or a sum over another
// table. The room is checked before the vector grows, so a corrupt count fails instead of
// allocating. Decode is not checked record by record: r.Ok() at the end answers for all of them,
// and after a false the vector may hold records that were never filled.
template <class T>
bool ReadRecords(cBspReader& r, int64_t count, std::vector<T>& out, const char* what)
{
    if (!r.Fits(count, T::DISK_SIZE, what))
        return false;
    out.assign(size_t(count), T{});
    for (T& record : out)
        Decode(r, record);
    return r.Ok();
}

// An i32 count, then that many records.
template <class T>
bool ReadArray(cBspReader& r, std::vector<T>& out, const char* what)
{
    int32_t count = 0;
    // The order of the two calls matters: Count has to read and check the number before
    // ReadRecords may use it.
    return r.Count(count, T::DISK_SIZE, what) && ReadRecords(r, count, out, what);
}

// The count is in elements, not bytes. Callers pass sums of many 16-bit counts, so it is 64 bits
// wide and is narrowed only after Fits has accepted it.
bool ReadU16s(cBspReader& r, int64_t count, std::vector<uint16_t>& out, const char* what)
{
    if (!r.Fits(count, 2, what))
        return false;
    out.resize(size_t(count));
    for (uint16_t& v : out)
        v = r.U16();
    return r.Ok();
}

// Splits seconds into hours, minutes and seconds: 3725 gives 1h 2m 5s, as 3725 / 3600 is 1, 3725 /
// 60 is 62 with 2 left over the hour, and 3725 % 60 is 5.
void TimeLine(const char* what, int32_t seconds)
{
    Printf(CH_BSP, "%s time = %dh %dm %ds\n", what, seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

} // namespace

// Loads a whole level and returns 1, or returns 0 with the tree emptied. The exceptions are the
// early returns before Free: a null name, no file manager or a file that does not open leave the
// level loaded before untouched.
int cBspTree::Load(const char* fileName, int loadFlags, int useFileManager)
{
    guard(cBspTree::Load);
    if (!fileName)
        return 0;
    cFile* file = nullptr;
    if (useFileManager) {
        if (!g_pFileManager)
            return 0;
        file = g_pFileManager->Open(fileName, FILE_MODE_READ);
    } else {
        auto* disk = new cDiskFile;
        if (disk->Open(fileName, 0))
            file = disk;
        else
            delete disk;
    }
    if (!file)
        return 0;
    // The old level goes only now that the new file is open. Everything after this line has to end
    // in a full load or in another Free.
    Free();
    m_FileName = fileName;
    // The light engine learns its map before the chunks are read, because ReadLight hands it the
    // static-light block in the middle of that.
    if (g_pLightEngine)
        g_pLightEngine->SetMap(this);
    int taken = 0;
    try {
        taken = ReadChunks(file, loadFlags);
    } catch (...) {
        // An exception, such as a failed allocation, must not leak the file or leave half-read
        // tables behind, so both are dealt with before it travels on.
        if (useFileManager)
            g_pFileManager->Close(&file);
        else
            delete file;
        Free();
        throw;
    }
    // Closed the way it was opened.
    if (useFileManager)
        g_pFileManager->Close(&file);
    else
        delete file;
    // A refusal can come after several chunks were stored, so the tables already filled are
    // dropped as well.
    if (!taken) {
        Free();
        return 0;
    }
    // The portal file is read by the level tools alone; the map loader never asks for it.
    if ((loadFlags & BSP_LOAD_PORTALS) && !LoadPrtFile(fileName, useFileManager)) {
        Free();
        return 0;
    }
    Reset();
    if (!AfterLoad(loadFlags)) {
        Free();
        return 0;
    }
    Report();
    ShaderReport();
    return 1;
    unguard;
}

// Walks the file from its current position, one header and body at a time, and gives each wanted
// body to ReadChunk. The first refusal ends the load with 0. After the last chunk come two tests
// that need the whole file: that the required chunks were there, and Validate.
int cBspTree::ReadChunks(cFile* file, int loadFlags)
{
    guard(cBspTree::ReadChunks);
    // CheckOrder and the test for required chunks rely on these marks. Marks left from an earlier
    // level would let a chunk pass without the table it needs.
    m_abChunkRead.fill(false);
    const int64_t size = file->GetSize();
    int64_t pos = file->Tell();
    std::vector<uint8_t> body;
    while (pos < size) {
        // A header needs 8 bytes; what is left short of one ends the file.
        if (size - pos < int64_t(BSP_CHUNK_HEADER))
            break;
        uint8_t header[BSP_CHUNK_HEADER];
        if (file->Read(header, sizeof header) != int64_t(sizeof header)) {
            Printf(CH_BSP, "the chunk header at %" PRId64 " cannot be read\n", pos);
            return 0;
        }
        // A header is two little-endian 32-bit values: the id in bytes 0 to 3 and the body's size
        // in bytes 4 to 7. The size does not count the header.
        const int32_t id = int32_t(GetLe32(header));
        const int32_t chunkSize = int32_t(GetLe32(header + 4));
        // With a header at 80 in a file of 100 bytes, the body starts at 88 and 12 bytes are left:
        // a size of 12 passes and 13 is refused. The comparison is made by subtracting in 64 bits,
        // so a huge size cannot wrap around.
        const int64_t start = pos + int64_t(BSP_CHUNK_HEADER);
        const char* name = BspChunkName(id);
        Printf(CH_BSP, "reading chunk %d (%s); size = %d; pos = %d\n", id, name ? name : "UNKNOWN", chunkSize,
               int(start));
        // A size below 0 would read one header forever; one past the end reads what is not there.
        if (chunkSize < 0 || chunkSize > size - start) {
            Printf(CH_BSP,
                   "level '%s': chunk %d at %" PRId64 " refused: a size of %d bytes, %" PRId64 " bytes are left\n",
                   m_FileName.c_str(), id, start, chunkSize, size - start);
            return 0;
        }
        // An empty chunk is passed over without being marked as read. A required chunk of size 0
        // is therefore refused after the loop as if it were absent, and it does not satisfy
        // CheckOrder either.
        if (chunkSize == 0) {
            if (name)
                Printf(CH_BSP, "warning: zero sized chunk (%s)!!!\n", name);
        } else if (BspChunkSkipped(id)) {
            Printf(CH_BSP, "skipping unknown chunk: id %d; size %d\n", id, chunkSize);
        } else if (const uint32_t flag = BspChunkLoadFlag(id); !flag || (uint32_t(loadFlags) & flag)) {
            // A chunk without a load flag is read in every load; one with a flag only when the
            // caller asked for it. An unwanted chunk is stepped over in silence and stays
            // unmarked, so a chunk that depends on it is refused if it is read.
            std::string why;
            if (!CheckOrder(id, why)) {
                Printf(CH_BSP, "level '%s': %s refused: %s\n", m_FileName.c_str(), ChunkText(id).c_str(), why.c_str());
                return 0;
            }
            // One buffer serves all the chunks, so the next resize and read overwrite these bytes.
            // A reader has to copy whatever it keeps and must not hold on to a pointer from
            // r.Here().
            body.resize(size_t(chunkSize));
            if (file->Read(body.data(), chunkSize) != chunkSize) {
                Printf(CH_BSP, "level '%s': %s refused: its body cannot be read\n", m_FileName.c_str(),
                       ChunkText(id).c_str());
                return 0;
            }
            cBspReader r(body.data(), body.size());
            if (!ReadChunk(id, r, loadFlags)) {
                // A reader that said why itself left the reader whole.
                if (!r.Ok())
                    Printf(CH_BSP, "level '%s': %s refused: %s\n", m_FileName.c_str(), ChunkText(id).c_str(),
                           r.Why().c_str());
                return 0;
            }
            // Marked only after the reader succeeded, so a mark means that the chunk was read and
            // accepted.
            m_abChunkRead[id] = true;
        }
        // The next position comes from the header, not from how far a reader got. Padding, skipped
        // chunks and bodies left partly unread therefore cannot shift the next header.
        pos = start + chunkSize;
        file->Seek(pos, 0);
    }
    for (const int32_t id : kRequired) {
        const uint32_t flag = BspChunkLoadFlag(id);
        // A required chunk is demanded only if these load flags would have had it read. A partial
        // load is not refused for what it did not ask for.
        if ((!flag || (uint32_t(loadFlags) & flag)) && !m_abChunkRead[id]) {
            Printf(CH_BSP, "level '%s' refused: it has no %s\n", m_FileName.c_str(), ChunkText(id).c_str());
            return 0;
        }
    }
    std::string why;
    // Checks between tables wait until here, because apart from the pairs in kOrder the chunks may
    // come in any order and one table can arrive before another that it refers to.
    if (!Validate(why)) {
        Printf(CH_BSP, "level '%s' refused: %s\n", m_FileName.c_str(), why.c_str());
        return 0;
    }
    return 1;
    unguard;
}

// Tests the chunk about to be read against the marks of those already read, and fills why only
// when it refuses. It has to run before the body is read, while the tables the dependents were
// read against are still in place.
bool cBspTree::CheckOrder(int32_t id, std::string& why) const
{
    for (const tChunkOrder& order : kOrder) {
        if (order.m_nDependent == id && !m_abChunkRead[order.m_nPrerequisite]) {
            why = "it comes before " + ChunkText(order.m_nPrerequisite) + ", which it needs";
            return false;
        }
        // This catches a repeated prerequisite. In the order leaves, vis, leaves, the third chunk
        // would replace the leaves that the vis rows were counted by, so it is refused. The order
        // leaves, leaves, vis passes, since nothing depended on the first copy yet.
        if (order.m_nPrerequisite == id && m_abChunkRead[order.m_nDependent]) {
            why = "it comes after " + ChunkText(order.m_nDependent) + ", which was read against the one before";
            return false;
        }
    }
    return true;
}

// Returns false to refuse the whole level. The reason is then either in r, which ReadChunks
// prints, or was printed here with r still good, as for a wrong version. A part the level can do
// without returns true even when it was turned down.
bool cBspTree::ReadChunk(int32_t id, cBspReader& r, int loadFlags)
{
    switch (id) {
    case CHUNK_PLANES:
        if (!ReadArray(r, m_Planes, "planes"))
            return false;
        // The sign bits follow from the normal, so they are computed here and whatever the record
        // held is replaced. Code that changes a plane's normal later has to compute them again.
        for (tBspPlane& plane : m_Planes)
            plane.m_wSignBits = BspSignBits(plane.m_vNormal);
        return true;
    case CHUNK_NODES:
        return ReadArray(r, m_Nodes, "nodes");
    case CHUNK_LEAFS:
        return ReadLeafs(r);
    case CHUNK_BRUSHES:
        return ReadBrushes(r);
    case CHUNK_PORTALS:
        return ReadArray(r, m_Portals, "portals");
    case CHUNK_SHADERS:
        if (!ReadArray(r, m_Shaders, "shaders"))
            return false;
        for (tBspShader& shader : m_Shaders)
            shader.m_nIndex = -1;
        return true;
    case CHUNK_LIGHT:
        return ReadLight(r);
    case CHUNK_ENTITIES: {
        const uint32_t length = r.U32();
        if (!r.Fits(length, 1, "the entity text"))
            return false;
        // The text keeps its bytes as read; c_str() ends it whether the file counted a NUL or not.
        m_EntityText.assign(reinterpret_cast<const char*>(r.Here()), length);
        // Here() gives the current position without moving the reader, so the bytes just copied
        // have to be stepped over by hand. The other readers that copy a block in one piece do the
        // same.
        r.Skip(length);
        return r.Ok();
    }
    case CHUNK_ORIGIN:
        m_vOrigin = r.Vec3();
        return r.Ok();
    case CHUNK_EAX:
        return ReadEax(r);
    case CHUNK_BRUSH_MODELS:
        return ReadBrushModels(r);
    case CHUNK_INFO:
        Decode(r, m_Info);
        if (!r.Ok())
            return false;
        // The high byte is the major version and the low byte the minor: 0x0102 is 1.2. Only the
        // major has to match, so a level with another minor version still loads.
        if (m_Info.m_wVersion >> 8 != LATEST_MAJOR) {
            Printf(CH_BSP, "ERROR: wrong map version!!! this %d.%d; latest %d.%d\n", m_Info.m_wVersion >> 8,
                   m_Info.m_wVersion & 0xFF, LATEST_MAJOR, LATEST_MINOR);
            return false;
        }
        return true;
    case CHUNK_SKY:
        return ReadSky(r);
    case CHUNK_RAIN:
        return ReadRain(r, loadFlags);
    case CHUNK_FOG:
        Decode(r, m_Fog);
        return r.Ok();
    case CHUNK_ZONES:
        return ReadZones(r);
    case CHUNK_ENV:
        return ReadEnv(r);
    case CHUNK_DRAWZONES:
        return ReadArray(r, m_DrawZones, "draw zones");
    case CHUNK_VIS_PACKED:
        return ReadVisPacked(r);
    case CHUNK_TEXVECS_INFO:
        return ReadArray(r, m_TexVecs, "texture vectors");
    case CHUNK_FOG_INFO:
        return ReadArray(r, m_FogInfos, "fog infos");
    case CHUNK_BEZIER:
        return ReadBezier(r);
    case CHUNK_DEBUG:
        return ReadDebug(r);
    case CHUNK_MODELS_VIS:
        return ReadModelsVis(r);
    case CHUNK_VIS:
        return ReadVis(r);
    case CHUNK_INV_BRUSHES:
        return ReadInvBrushes(r);
    case CHUNK_MODELS:
        return ReadModels(r);
    case CHUNK_FOG_GROUPS:
        return ReadFogGroups(r);
    case CHUNK_TER_VIS:
        return ReadTerVis(r);
    case CHUNK_VEG_MODELS:
        for (uint32_t& value : m_adwVegModels)
            value = r.U32();
        return r.Ok();
    case CHUNK_INV_MODELS:
        // The chunk carries no count of its own: it holds one 32-bit owner for each invisible
        // brush, in the same order. That is why kOrder puts the invisible brushes before it.
        if (!r.Fits(int64_t(m_InvBrushes.size()), 4, "invisible-brush owners"))
            return false;
        m_InvOwners.resize(m_InvBrushes.size());
        for (int32_t& owner : m_InvOwners)
            owner = r.I32();
        return r.Ok();
    case CHUNK_SURFS:
        return ReadSurfs(r);
    case CHUNK_SKY_INFO:
        Decode(r, m_SkyInfo);
        // A scale of zero, below zero or nearly zero is replaced by 1: 0 becomes 1.0 while 0.5
        // stays as it is.
        if (m_SkyInfo.m_fHeightScale < 0.0001f)
            m_SkyInfo.m_fHeightScale = 1.0f;
        return r.Ok();
    case CHUNK_WATERREFLECTION:
        // The level's check names the water level and its value itself.
        m_fWaterLevel = r.AnyF32();
        return r.Ok();
    default:
        return ReadSubsystem(id, r, loadFlags);
    }
}

// The leaf records hold only counts. The lists themselves follow as one run of 16-bit values for
// all the leaves, which LinkLeafLists then shares out.
bool cBspTree::ReadLeafs(cBspReader& r)
{
    if (!ReadArray(r, m_Leafs, "leaves"))
        return false;
    int64_t lists = 0;
    for (tBspLeaf& leaf : m_Leafs) {
        // A leaf with 2 portals, no patches, 3 models and 1 invisible brush adds 6 entries. The
        // first term is widened, so the sum over all leaves is made in 64 bits.
        lists += int64_t(leaf.m_wNumPortals) + leaf.m_wNumPatches + leaf.m_wNumModels + leaf.m_wNumInvBrushes;
        leaf.m_anFirstLink[0] = leaf.m_anFirstLink[1] = -1;
    }
    if (!ReadU16s(r, lists, m_LeafLists, "the leaves' lists"))
        return false;
    return LinkLeafLists() || r.Fail("the leaves' lists do not fit their counts");
}

// After the surface table comes the geometry, surface by surface: first its vertices, then its
// indexes. The infos follow in one block, one for each surface. The two geometry vectors grow
// during the loop and may move in memory, so LinkSurfaces comes only after it.
bool cBspTree::ReadSurfs(cBspReader& r)
{
    if (!ReadArray(r, m_Surfs, "surfaces"))
        return false;
    m_SurfVerts.clear();
    m_SurfIndexes.clear();
    for (size_t i = 0; i < m_Surfs.size(); ++i) {
        const tBspSurf& surf = m_Surfs[i];
        // Such a surface has no geometry in the chunk whatever its counts say, and reading some
        // would shift every surface after it. It still has its info record below.
        if (surf.m_dwFlags & BSP_SURF_STORED_EMPTY)
            continue;
        if (!r.Fits(surf.m_nNumVerts, tBspVertex::DISK_SIZE, "a surface's vertices"))
            return false;
        const size_t first = m_SurfVerts.size();
        m_SurfVerts.resize(first + size_t(surf.m_nNumVerts));
        for (size_t k = first; k < m_SurfVerts.size(); ++k)
            Decode(r, m_SurfVerts[k]);
        if (!r.Fits(surf.m_wNumIndexes, 2, "a surface's indexes"))
            return false;
        for (int k = 0; k < surf.m_wNumIndexes; ++k)
            m_SurfIndexes.push_back(r.U16());
    }
    if (!ReadRecords(r, int64_t(m_Surfs.size()), m_SurfInfos, "surface infos"))
        return false;
    for (tBspSurfInfo& info : m_SurfInfos) {
        info.m_dwZero = 0;
        info.m_bCurFrame = 0;
        info.m_bWantFrame = 0;
    }
    return LinkSurfaces() || r.Fail("the surfaces' geometry does not fit their counts");
}

// Builds each group's box from the bounds of its brushes, replacing the one that was read. Brushes
// spanning 0 to 10 and 5 to 20 on an axis give -0.5 to 20.5 after the margin.
void cBspTree::RecomputeBrushGroupBounds()
{
    for (tBspBrushGroup& group : m_BrushGroups) {
        // The box starts inside out, so the first brush sets all six sides. A group without
        // brushes keeps it that way, with its minimum above its maximum.
        tAABB box(9999999.0f, 9999999.0f, 9999999.0f, -9999999.0f, -9999999.0f, -9999999.0f);
        for (int i = group.m_wFirstBrush; i < group.m_wFirstBrush + group.m_wNumBrushes; ++i) {
            // A brush outside the table is refused by the check after the chunks.
            if (size_t(i) >= m_Brushes.size())
                break;
            const tAABB& b = m_Brushes[i].m_Bounds;
            for (int k = 0; k < 3; ++k) {
                box.min[k] = b.min[k] < box.min[k] ? b.min[k] : box.min[k];
                box.max[k] = b.max[k] > box.max[k] ? b.max[k] : box.max[k];
            }
        }
        for (int k = 0; k < 3; ++k) {
            box.min[k] -= 0.5f;
            box.max[k] += 0.5f;
        }
        group.m_Bounds = box;
    }
}

bool cBspTree::ReadBrushes(cBspReader& r)
{
    if (!ReadArray(r, m_Brushes, "brushes") || !ReadArray(r, m_BrushSides, "brush sides")
        || !ReadArray(r, m_BrushGroups, "brush groups"))
        return false;
    // Needs both the brushes and the groups, so it waits until the whole chunk is read.
    RecomputeBrushGroupBounds();
    return true;
}

bool cBspTree::ReadInvBrushes(cBspReader& r)
{
    if (!ReadArray(r, m_InvBrushes, "invisible brushes"))
        return false;
    int64_t planes = 0;
    for (const tBspInvBrush& brush : m_InvBrushes) {
        // Tested brush by brush, because the sum would hide it: counts of 5 and -2 add up to a
        // plausible 3, and the planes would then be shared out wrongly.
        if (brush.m_nNumPlanes < 0)
            return r.Fail("an invisible brush with " + std::to_string(brush.m_nNumPlanes) + " planes");
        planes += brush.m_nNumPlanes;
    }
    if (!ReadRecordsU32(r, planes))
        return false;
    return LinkInvBrushes() || r.Fail("the invisible brushes' planes do not fit their counts");
}

// Despite its general name, it fills only m_InvBrushPlanes, and its error text is that table's
// own.
bool cBspTree::ReadRecordsU32(cBspReader& r, int64_t count)
{
    if (!r.Fits(count, 4, "the invisible brushes' planes"))
        return false;
    m_InvBrushPlanes.resize(size_t(count));
    for (uint32_t& plane : m_InvBrushPlanes)
        plane = r.U32();
    return r.Ok();
}

// Reads the patches in layers: the patch records, all strips, all attributes, then all grid
// points. Each layer's length is a sum over the patch records, so their width and strip count are
// checked before anything is added up.
bool cBspTree::ReadBezier(cBspReader& r)
{
    // The surfaces the patches built before stop pointing into what is replaced.
    for (const tBspBezier& patch : m_Beziers)
        for (int s = 0; s < patch.m_wNumSurfs; ++s)
            if (size_t(patch.m_nFirstSurf + s) < m_Surfs.size()) {
                // This matters when a file has a second patch chunk. On the first one m_Beziers is
                // still empty and the loop does nothing. An index below 0 turns into a huge size_t
                // and fails the range test above.
                tBspSurf& surf = m_Surfs[patch.m_nFirstSurf + s];
                surf.m_nNumVerts = 0;
                surf.m_wNumIndexes = 0;
                surf.m_pVerts = nullptr;
                surf.m_pIndexes = nullptr;
            }
    m_PatchStrips.clear();
    m_PatchVerts.clear();
    if (!ReadArray(r, m_Beziers, "patches"))
        return false;
    int64_t strips = 0;
    for (size_t i = 0; i < m_Beziers.size(); ++i) {
        const tBspBezier& patch = m_Beziers[i];
        // The width multiplies into the attribute and point totals below, so it has to be in range
        // before they are made. The message spells out the limits as text and has to change
        // together with BSP_PATCH_MAX_WIDTH.
        if (patch.m_wWidth < 2 || patch.m_wWidth > BSP_PATCH_MAX_WIDTH)
            return r.Fail("patch " + std::to_string(i) + ": a width of " + std::to_string(patch.m_wWidth)
                          + " points, not 2 to 17");
        if (patch.m_nNumStrips < 0)
            return r.Fail("patch " + std::to_string(i) + ": " + std::to_string(patch.m_nNumStrips) + " strips");
        strips += patch.m_nNumStrips;
    }
    if (!r.Fits(strips, tBspBezier::STRIP_DISK_SIZE, "the patches' strips"))
        return false;
    m_PatchStrips.resize(size_t(strips));
    for (tBspPatchPart& strip : m_PatchStrips)
        DecodeStrip(r, strip);
    int64_t attrs = 0, points = 0;
    for (const tBspBezier& patch : m_Beziers) {
        const int64_t width = patch.m_wWidth;
        const int64_t caps = (patch.m_aCaps[0].m_dwStored ? 1 : 0) + (patch.m_aCaps[1].m_dwStored ? 1 : 0);
        // Each stored cap has one attribute more than the width, and each strip has two rows of
        // the width. A patch 3 points wide with 2 strips and one stored cap takes 1 * 4 + 2 * 2 *
        // 3 = 16.
        attrs += caps * (width + 1) + int64_t(patch.m_nNumStrips) * 2 * width;
        // Strips lie between rows of points, so there is one row more than there are strips: 2
        // strips at a width of 3 take 3 * 3 = 9 points.
        points += (int64_t(patch.m_nNumStrips) + 1) * width;
    }
    if (!ReadRecords(r, attrs, m_PatchAttrs, "the patches' attributes"))
        return false;
    if (!r.Fits(points, 12, "the patches' grid points"))
        return false;
    m_PatchPoints.resize(size_t(points));
    for (tVect3& point : m_PatchPoints)
        point = r.Vec3();
    if (!r.Ok())
        return false;
    std::string why;
    // The contents are checked before LinkPatches shares the flat arrays out among the patches,
    // and the check gives the more exact message of the two.
    if (!CheckPatches(why))
        return r.Fail(why);
    return LinkPatches() || r.Fail("the patches' parts do not fit their counts");
}

// Models count hulls and meshes, hulls count faces, and faces count points. Each level is read as
// one flat array whose length is the sum of the counts one level up: models with 1 and 2 hulls are
// followed by 3 hull records. The order of the reads is the order in the chunk.
bool cBspTree::ReadBrushModels(cBspReader& r)
{
    if (!ReadArray(r, m_BrushModelShaders, "brush-model shaders") || !ReadArray(r, m_BrushModels, "brush models"))
        return false;
    for (tBspShader& shader : m_BrushModelShaders)
        shader.m_nIndex = -1;
    int64_t hulls = 0, meshes = 0, faces = 0, points = 0;
    for (const tBspBrushModel& model : m_BrushModels) {
        if (model.m_nNumHulls < 0 || model.m_nNumMeshes < 0)
            return r.Fail(std::string("brush model '") + model.m_szName + "' with a count below 0");
        hulls += model.m_nNumHulls;
        meshes += model.m_nNumMeshes;
    }
    if (!ReadRecords(r, hulls, m_BrushModelHulls, "brush-model hulls"))
        return false;
    for (const tBspBrushModelHull& hull : m_BrushModelHulls) {
        if (hull.m_nNumFaces < 0)
            return r.Fail("a brush-model hull with " + std::to_string(hull.m_nNumFaces) + " faces");
        faces += hull.m_nNumFaces;
    }
    if (!ReadRecords(r, faces, m_BrushModelFaces, "brush-model faces"))
        return false;
    for (const tBspBrushModelFace& face : m_BrushModelFaces) {
        if (face.m_nNumPoints < 0)
            return r.Fail("a brush-model face with " + std::to_string(face.m_nNumPoints) + " points");
        points += face.m_nNumPoints;
    }
    if (!r.Fits(points, 12, "brush-model face points"))
        return false;
    m_FacePoints.resize(size_t(points));
    for (tVect3& point : m_FacePoints)
        point = r.Vec3();
    // The same total serves twice, because every face point has a position and a separate record.
    // Entry i of m_FaceExtras belongs to entry i of m_FacePoints.
    if (!ReadRecords(r, points, m_FaceExtras, "brush-model face point records")
        || !ReadRecords(r, meshes, m_BrushModelMeshes, "brush-model meshes"))
        return false;
    m_MeshVerts0.clear();
    m_MeshVerts1.clear();
    m_MeshIndexes.clear();
    for (size_t i = 0; i < m_BrushModelMeshes.size(); ++i) {
        const tBspBrushModelMesh& mesh = m_BrushModelMeshes[i];
        if (mesh.m_wKind > 1)
            return r.Fail("brush-model mesh " + std::to_string(i) + ": vertices of kind " + std::to_string(mesh.m_wKind)
                          + ", not 0 or 1");
        // The kind picks both the size of a vertex in the file and the array it goes to. A mesh's
        // first vertex is therefore found by counting only the earlier meshes of its own kind,
        // while the indexes of both kinds share one array.
        if (mesh.m_wKind == 0) {
            if (!r.Fits(mesh.m_wNumVerts, tBspMeshVertex::DISK_SIZE, "a brush-model mesh's vertices"))
                return false;
            for (int k = 0; k < mesh.m_wNumVerts; ++k)
                Decode(r, m_MeshVerts0.emplace_back());
        } else {
            if (!r.Fits(mesh.m_wNumVerts, tBspVertex::DISK_SIZE, "a brush-model mesh's vertices"))
                return false;
            for (int k = 0; k < mesh.m_wNumVerts; ++k)
                Decode(r, m_MeshVerts1.emplace_back());
        }
        if (!r.Fits(mesh.m_wNumIndexes, 2, "a brush-model mesh's indexes"))
            return false;
        for (int k = 0; k < mesh.m_wNumIndexes; ++k)
            m_MeshIndexes.push_back(r.U16());
    }
    // The linking runs only when everything was read, so it does not work on records cut short.
    return r.Ok() && (LinkBrushModels() || r.Fail("the brush models' parts do not fit their counts"));
}

// The names have a count of their own. The second count covers two tables, so a model and its
// placement share the same index.
bool cBspTree::ReadModels(cBspReader& r)
{
    int32_t models = 0;
    if (!ReadArray(r, m_ModelNames, "model names") || !r.Count(models, tBspStaticModel::DISK_SIZE, "static models")
        || !ReadRecords(r, models, m_StaticModels, "static models")
        || !ReadRecords(r, models, m_Placements, "static-model placements"))
        return false;
    return true;
}

bool cBspTree::ReadZones(cBspReader& r)
{
    if (!ReadArray(r, m_Zones, "zones"))
        return false;
    int64_t lists = 0;
    for (const tBspZone& zone : m_Zones)
        lists += zone.m_wNumList;
    if (!ReadU16s(r, lists, m_ZoneLists, "the zones' lists") || !ReadArray(r, m_ZoneLeafs, "zone leaves")
        || !ReadArray(r, m_ZonePortals, "zone portals"))
        return false;
    // Every portal starts open, whatever state the file gives. The bit is added, so the other bits
    // of the state are kept.
    for (tBspZonePortal& portal : m_ZonePortals)
        portal.m_dwState |= BSP_PORTAL_OPEN;
    return LinkZones() || r.Fail("the zones' lists do not fit their counts");
}

// Laid out as the zones are: the groups first, then one run of 16-bit entries as long as the
// groups' counts together. Two groups of 3 and 4 entries are followed by 7 values.
bool cBspTree::ReadFogGroups(cBspReader& r)
{
    if (!ReadArray(r, m_FogGroups, "fog groups"))
        return false;
    int64_t lists = 0;
    for (const tBspFogGroup& group : m_FogGroups)
        lists += group.m_wNumList;
    if (!ReadU16s(r, lists, m_FogGroupLists, "the fog groups' lists"))
        return false;
    return LinkFogGroups() || r.Fail("the fog groups' lists do not fit their counts");
}

// Six header values come first, then samples and lightmaps if there are any samples, and last the
// static-light block with its length. That block follows in either case, so a chunk without
// samples can still carry it.
bool cBspTree::ReadLight(cBspReader& r)
{
    const int32_t samples = r.I32();
    m_nLightmaps = r.I32();
    m_nLightmapWidth = r.I32();
    m_nLightmapHeight = r.I32();
    m_dwLightOpaque = r.U32();
    m_fLightWorldSize = r.F32();
    m_LightSamples.clear();
    m_Lightmaps.clear();
    if (!r.Ok())
        return false;
    if (samples < 0)
        return r.Fail(std::to_string(samples) + " light samples");
    // With no samples the chunk has no lightmap data either, so the lightmap counts in the header
    // are neither checked nor used for reading.
    if (samples) {
        if (m_nLightmaps < 0 || m_nLightmapWidth < 0 || m_nLightmapHeight < 0)
            return r.Fail(std::to_string(m_nLightmaps) + " lightmaps of " + std::to_string(m_nLightmapWidth) + " x "
                          + std::to_string(m_nLightmapHeight));
        if (!ReadRecords(r, samples, m_LightSamples, "light samples"))
            return false;
        // In 64 bits: width x height x 4 x count passes 32 bits for large lightmaps.
        const uint64_t texels = uint64_t(m_nLightmapWidth) * uint64_t(m_nLightmapHeight);
        // One lightmap is taken as one record here: 128 x 128 texels of 4 bytes make 65536 bytes.
        // Two sides that are not negative give less than 2^62 texels, so the multiplication by 4
        // still fits in 64 bits.
        if (!r.Fits(m_nLightmaps, size_t(texels * 4), "lightmaps"))
            return false;
        m_Lightmaps.resize(size_t(texels) * size_t(m_nLightmaps));
        for (uint32_t& texel : m_Lightmaps)
            texel = r.U32();
    }
    const uint32_t block = r.U32();
    if (!r.Fits(block, 1, "the static-light block"))
        return false;
    // The block is copied into the tree before the light engine gets it, because the chunk buffer
    // is reused for the next chunk.
    m_LightBlock.assign(r.Here(), r.Here() + block);
    r.Skip(block);
    if (!m_LightBlock.empty() && g_pLightEngine)
        g_pLightEngine->Load(m_LightBlock.data(), m_LightBlock.size());
    return r.Ok();
}

bool cBspTree::ReadEnv(cBspReader& r)
{
    int32_t count = 0;
    // Each point holds at least its value, its name's length and its position.
    if (!r.Count(count, 20, "environment points"))
        return false;
    // Both arrays get their full length first, and entry i of one belongs to entry i of the other.
    // The names differ in length, so the check on the count covers only the smallest possible
    // points and each name is checked again in the loop.
    m_Envs.assign(size_t(count), tBspEnv{});
    m_EnvNames.assign(size_t(count), std::string());
    for (int32_t i = 0; i < count; ++i) {
        m_Envs[i].m_dwRunTime = 0;
        m_Envs[i].m_dwValue = r.U32();
        const uint32_t length = r.U32();
        if (!r.Fits(length, 1, "an environment point's name"))
            return false;
        m_EnvNames[i].assign(reinterpret_cast<const char*>(r.Here()), length);
        r.Skip(length);
        m_Envs[i].m_vPos = r.Vec3();
    }
    return r.Ok() && LinkEnvs();
}

bool cBspTree::ReadEax(cBspReader& r)
{
    m_bEax = false;
    m_EaxZones.clear();
    m_EaxRecords.clear();
    const uint32_t version = r.U32();
    if (!r.Ok())
        return false;
    // Another version is not an error. The level loads without audio zones, the tables stay empty
    // and the rest of the body is stepped over by ReadChunks.
    if (version != EAX_VERSION)
        return true;
    if (!ReadArray(r, m_EaxZones, "audio zones") || !ReadArray(r, m_EaxRecords, "audio records"))
        return false;
    // Set only when both tables were read in full, so the flag vouches for them.
    m_bEax = true;
    return true;
}

bool cBspTree::ReadSky(cBspReader& r)
{
    Printf(CH_BSP, "reading sky\n");
    // The number of faces is fixed and not stored in the chunk.
    return ReadRecords(r, tBspSkyFace::FACES, m_Sky, "sky faces");
}

// The chunk is nothing but rows, one for each leaf and each VisRowBytes() long, with no count to
// compare against. The length left over is the only sign that the leaves are not the ones it was
// made for.
bool cBspTree::ReadVis(cBspReader& r)
{
    const size_t row = VisRowBytes();
    if (!r.Fits(int64_t(m_Leafs.size()), row, "visibility rows"))
        return false;
    m_Vis.assign(r.Here(), r.Here() + m_Leafs.size() * row);
    r.Skip(m_Vis.size());
    // Rows that do not fit are dropped and the flag stays false, but r is still good, so the level
    // itself goes on loading.
    m_bPlainVis = DropsRowsLeftOver(r, CHUNK_VIS, m_Vis, "a row for each of its " + std::to_string(m_Leafs.size())
                                                            + " leaves");
    return r.Ok();
}

bool cBspTree::ReadVisPacked(cBspReader& r)
{
    // The flag stays off until every row has been expanded once, so a refusal on the way cannot
    // leave it on.
    m_bPackedVis = false;
    if (!r.Fits(int64_t(m_Leafs.size()), 4, "packed row offsets"))
        return false;
    m_VisOffsets.resize(m_Leafs.size());
    for (uint32_t& offset : m_VisOffsets)
        offset = r.U32();
    const uint32_t length = r.U32();
    if (!r.Fits(length, 1, "the packed rows"))
        return false;
    m_VisPacked.assign(r.Here(), r.Here() + length);
    r.Skip(length);
    // Each row lies in the block after the one before and fills exactly one row.
    const size_t rowBytes = VisRowBytes();
    std::vector<uint8_t> row(rowBytes);
    for (size_t i = 0; i < m_VisOffsets.size(); ++i) {
        const uint32_t start = m_VisOffsets[i];
        // A row ends where the next begins, and the last at the end of the block. Offsets 0, 10
        // and 25 in a block of 40 bytes give rows of 10, 15 and 15 bytes.
        const uint32_t end = i + 1 < m_VisOffsets.size() ? m_VisOffsets[i + 1] : length;
        if (start > end || end > length)
            return r.Fail("packed row " + std::to_string(i) + " runs from " + std::to_string(start) + " to "
                          + std::to_string(end) + " of " + std::to_string(length));
        // A trial run: the expanded bytes are thrown away and only their number counts. Later code
        // can then expand any row of this block and get a full one.
        const size_t expanded = DecompressVis(row.data(), rowBytes, m_VisPacked.data() + start, end - start);
        if (expanded != rowBytes)
            return r.Fail("packed row " + std::to_string(i) + " does not expand to one row of "
                          + std::to_string(rowBytes) + " bytes");
    }
    m_bPackedVis = true;
    return r.Ok();
}

bool cBspTree::ReadModelsVis(cBspReader& r)
{
    // A start equal to the number of models passes, as a range with nothing in it. Only a start
    // beyond the table is refused.
    if (m_adwVegModels[0] > m_StaticModels.size())
        return r.Fail("the vegetation range starts at " + std::to_string(m_adwVegModels[0]) + " of "
                      + std::to_string(m_StaticModels.size()) + " static models");
    const size_t row = ModelRowBytes();
    if (!r.Fits(int64_t(m_Leafs.size()), row, "models-vis rows"))
        return false;
    m_ModelsVis.assign(r.Here(), r.Here() + m_Leafs.size() * row);
    r.Skip(m_ModelsVis.size());
    m_bModelsVis = DropsRowsLeftOver(r, CHUNK_MODELS_VIS, m_ModelsVis,
                                     "a row for each of its " + std::to_string(m_Leafs.size()) + " leaves");
    return r.Ok();
}

bool cBspTree::ReadTerVis(cBspReader& r)
{
    // The rows are measured by the terrain, so without one they cannot be read and are passed
    // over. The terrain has to be loaded before this chunk, and kOrder does not enforce that.
    if (!m_pTerrain)
        return true;
    m_dwTerVisLevel = r.U32();
    if (!r.Ok())
        return false;
    const int64_t blocks = m_pTerrain->GetBlockCount();
    const int64_t side = m_pTerrain->GetBlockSide();
    // The limits keep the arithmetic below sound: the shift stays well within 64 bits, and side -
    // 1 cannot fall below 0.
    if (m_dwTerVisLevel > 30 || blocks < 0 || side < 1)
        return r.Fail("terrain visibility at level " + std::to_string(m_dwTerVisLevel));
    // Each level halves the cells along a block's side. A side of 33 at level 2 gives 32 >> 2 = 8
    // cells, or 64 for a block; 10 blocks make 640 cells, which at one bit each take 80 bytes a
    // row. The + 7 rounds up, so 641 cells would take 81.
    const int64_t cellSide = (side - 1) >> m_dwTerVisLevel;
    const int64_t cells = blocks * cellSide * cellSide;
    const int64_t bytes = (cells + 7) / 8;
    Printf(CH_SYSTEM, "loading ter vis %d;  vislevel %d; cells %d\n", int(bytes), int(m_dwTerVisLevel), int(cells));
    if (bytes < 0 || !r.Fits(int64_t(m_Leafs.size()), size_t(bytes), "terrain visibility rows"))
        return false;
    m_TerVis.assign(r.Here(), r.Here() + m_Leafs.size() * size_t(bytes));
    r.Skip(m_TerVis.size());
    m_bTerVis = DropsRowsLeftOver(r, CHUNK_TER_VIS, m_TerVis,
                                  "rows of " + std::to_string(bytes) + " bytes at visibility level "
                                      + std::to_string(m_dwTerVisLevel));
    return r.Ok();
}

// Returns true when the rows are kept, false when they were dropped; callers store the answer as
// the flag that says the rows can be used. It does not fail the reader: it uses up the rest of the
// chunk so that the load goes on.
bool cBspTree::DropsRowsLeftOver(cBspReader& r, int32_t id, std::vector<uint8_t>& rows, const std::string& what)
{
    // The rows fill their chunk up to its padding: more left after them means the counts they were
    // read by (the leaves, the level) are not those they were written for, and every row is misread.
    if (r.Left() < BSP_CHUNK_ALIGN)
        return true;
    Printf(CH_BSP, "level '%s': %s refused: %zu bytes are left after %s; the level goes without them\n",
           m_FileName.c_str(), ChunkText(id).c_str(), r.Left(), what.c_str());
    r.Skip(r.Left());
    rows.clear();
    return false;
}

bool cBspTree::ReadDebug(cBspReader& r)
{
    // The three counts stand together ahead of all the records, so ReadArray, which expects a
    // count right before its own records, cannot be used here.
    const int32_t lines = r.I32();
    const int32_t tris = r.I32();
    const int32_t boxes = r.I32();
    return ReadRecords(r, lines, m_DebugLines, "debug lines") && ReadRecords(r, tris, m_DebugTris, "debug triangles")
           && ReadRecords(r, boxes, m_DebugBoxes, "debug boxes");
}

// Returns true in every case, so bad rain does not refuse the level. An earlier rain is deleted
// first, and m_pRain is null afterwards if the new one fails to load.
bool cBspTree::ReadRain(cBspReader& r, int loadFlags)
{
    delete m_pRain;
    m_pRain = new cBspRain;
    m_pRain->SetTree(this);
    // The rain reads from a reader of its own: what it refuses leaves the level without rain.
    cBspReader own(r.Here(), r.Left());
    if (!m_pRain->Load(own, loadFlags & BSP_LOAD_SHADERS)) {
        delete m_pRain;
        m_pRain = nullptr;
    }
    return true;
}

// Makes the object that owns the chunk and lets it read the body. If the owner refuses, the object
// is deleted, its pointer is set to null and true is returned, so the level runs without that
// part. Only an id that no case handles refuses the level.
bool cBspTree::ReadSubsystem(int32_t id, cBspReader& r, int loadFlags)
{
    // Each owner reads the chunk's body as a file of its own.
    cMemFile body;
    body.Open(reinterpret_cast<const char*>(r.Here()), int64_t(r.Left()));
    // What its owner refuses names the level.
    body.SetName(m_FileName.c_str());
    const int shaders = loadFlags & BSP_LOAD_SHADERS;
    switch (id) {
    case CHUNK_PATH: {
        // Both kinds of path chunk fill this one pointer, so the later one in the file replaces
        // the earlier, even if it then fails to load.
        delete m_pPathFinder;
        auto* grid = new cPathGrid;
        grid->SetBSP(this);
        m_pPathFinder = grid;
        if (!grid->Load(&body)) {
            Printf(CH_BSP, "the path grid is refused: the level runs without path finding\n");
            delete grid;
            m_pPathFinder = nullptr;
        } else if (grid->m_nNodes == 0) {
            // An empty grid is a grid, but a level's walkers find no way on it.
            Printf(CH_BSP,
                   "the path grid of level '%s' is refused: it has no nodes; the level runs without path finding\n",
                   m_FileName.c_str());
            delete grid;
            m_pPathFinder = nullptr;
        }
        return true;
    }
    case CHUNK_PATHEXTRA:
        // Goes to whichever path finder is in place at this point. With none, because no path
        // chunk came before or it was refused, the extra data is ignored.
        if (m_pPathFinder)
            m_pPathFinder->LoadExtra(&body);
        return true;
    case CHUNK_NEWPATHGRID:
        delete m_pPathFinder;
        m_pPathFinder = new cAreaPathFinder;
        if (!m_pPathFinder->Load(&body)) {
            Printf(CH_BSP, "WARNING: failed loading new pathgrid !\n");
            delete m_pPathFinder;
            m_pPathFinder = nullptr;
        }
        return true;
    case CHUNK_COLORMAP_TERRAIN:
    case CHUNK_BLEND_TERRAIN:
        Printf(CH_BSP, id == CHUNK_COLORMAP_TERRAIN ? "reading colormap terrain\n" : "reading blend terrain\n");
        // The grass belongs to the terrain it replaces.
        delete m_pGrass;
        m_pGrass = nullptr;
        delete m_pTerrain;
        m_pTerrain = id == CHUNK_COLORMAP_TERRAIN ? static_cast<cTerrain*>(new cColormapTerrain)
                                                  : static_cast<cTerrain*>(new cBlendTerrain);
        if (!m_pTerrain->Load(&body, shaders, 0)) {
            Printf(CH_BSP, "WARNING: failed loading terrain !\n");
            // With the pointer null, the direction map, grass and terrain visibility chunks that
            // follow find no terrain and are passed over without an error.
            delete m_pTerrain;
            m_pTerrain = nullptr;
        }
        return true;
    case CHUNK_DIRMAP:
        if (m_pTerrain)
            m_pTerrain->LoadDirMap(&body);
        return true;
    case CHUNK_TERRAIN_GRASS:
        if (!m_pTerrain)
            return true;
        // The grass is tied to the terrain by SetMap before it loads. It must never outlive that
        // terrain, which is why the terrain cases delete the grass first.
        delete m_pGrass;
        m_pGrass = new cTerrainGrass;
        m_pGrass->SetMap(m_pTerrain);
        if (!m_pGrass->Load(&body, shaders)) {
            delete m_pGrass;
            m_pGrass = nullptr;
        }
        return true;
    default:
        return r.Fail("no reader");
    }
}

// Prints a report on a level file without loading the level: it walks the chunk headers and
// decodes only the info chunk. It writes into the tree's own m_Info and leaves the other tables
// alone. The result is 1 once the file is open, even if the walk stops at a bad chunk.
int cBspTree::Load(const char* fileName)
{
    guard(cBspTree::Load);
    cDiskFile file;
    if (!fileName || !file.Open(fileName, 0))
        return 0;
    // Indexed by chunk id. An id is used as an index only when BspChunkName has a name for it,
    // which keeps unknown ids out of the array.
    std::array<bool, CHUNK_COUNT> found{};
    const int64_t size = file.GetSize();
    int64_t pos = 0;
    while (size - pos >= int64_t(BSP_CHUNK_HEADER)) {
        uint8_t header[BSP_CHUNK_HEADER];
        if (file.Read(header, sizeof header) != int64_t(sizeof header))
            break;
        const int32_t id = int32_t(GetLe32(header));
        const int32_t chunkSize = int32_t(GetLe32(header + 4));
        const int64_t start = pos + int64_t(BSP_CHUNK_HEADER);
        if (chunkSize < 0 || chunkSize > size - start) {
            Printf(CH_BSP,
                   "level '%s': chunk %d at %" PRId64 " refused: a size of %d bytes, %" PRId64 " bytes are left\n",
                   fileName, id, start, chunkSize, size - start);
            // Ends the walk but not the report, which then covers the chunks seen up to here.
            break;
        }
        const char* name = BspChunkName(id);
        if (name && chunkSize == 0)
            Printf(CH_BSP, "warning: zero sized chunk (%s)!!!\n", name);
        // Only a chunk with a body counts as found, so an empty one gets its warning above and is
        // listed as missing as well.
        if (name && chunkSize > 0)
            found[id] = true;
        if (id == CHUNK_INFO && chunkSize > 0) {
            std::vector<uint8_t> body(static_cast<size_t>(chunkSize));
            if (file.Read(body.data(), chunkSize) == chunkSize) {
                cBspReader r(body.data(), body.size());
                Decode(r, m_Info);
            }
        }
        // The position is set from the header whether or not the body was read, so the info chunk
        // and the unread ones are left in the same way.
        pos = start + chunkSize;
        file.Seek(pos, 0);
    }
    Printf(CH_BSP, "========= bsp check report ===========\n");
    Printf(CH_BSP, "%s\n", fileName);
    Printf(CH_BSP, "builder version %d.%d\n", m_Info.m_wVersion >> 8, m_Info.m_wVersion & 0xFF);
    Printf(CH_BSP, "computer = %s\n", m_Info.m_szComputer);
    Printf(CH_BSP, "merge = %d\n", m_Info.m_nMerge);
    Printf(CH_BSP, "tjunc = %d\n", m_Info.m_nTJunc);
    Printf(CH_BSP, "flood = %d\n", m_Info.m_nFlood);
    Printf(CH_BSP, "full vis = %d\n", m_Info.m_nFullVis);
    Printf(CH_BSP, "light samples = %d\n", m_Info.m_nLightSamples);
    Printf(CH_BSP, "onlyents = %d\n", m_Info.m_nOnlyEnts);
    Printf(CH_BSP, "onlyshaders = %d\n", m_Info.m_nOnlyShaders);
    TimeLine("bsp", m_Info.m_nBspTime);
    TimeLine("vis", m_Info.m_nVisTime);
    TimeLine("light", m_Info.m_nLightTime);
    TimeLine("path", m_Info.m_nPathTime);
    TimeLine("eax", m_Info.m_nEaxTime);
    // Lists every chunk id the file lacks, including those a level can do without. Such a line
    // does not mean that the level would be refused: that is decided by kRequired and the load
    // flags.
    for (int id = 0; id < CHUNK_COUNT; ++id)
        if (!found[id])
            Printf(CH_BSP, "%s not found !!\n", BspChunkName(id));
    Printf(CH_BSP, "======================================\n");
    return 1;
    unguard;
}
