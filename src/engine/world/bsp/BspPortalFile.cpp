// The portal file beside the level file: the polygon of every leaf portal and
// the planes that bound every leaf, for the level tools. It carries no counts
// of its own: the level's portal and leaf counts say how many records follow.

#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/PakStream.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/Debug.h"

namespace {

constexpr uint32_t kPortalFileMagic = 0xABCDEF12u;

// The level file's folder and base name, with the extension ".prt".
std::string PortalFileName(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    const size_t slash = name.find_last_of("/\\");
    // The dot is looked for in the base name alone, so a dot in a folder survives:
    // "maps/v1.2/town.bsp" gives "maps/v1.2/town.prt", and a name without an extension simply
    // gains one.
    const size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = name.substr(0, baseStart);
    std::string base = name.substr(baseStart);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos)
        base.resize(dot);
    return folder + base + ".prt";
}

// The whole file's bytes; false when it cannot be opened or read whole.
bool ReadWhole(const std::string& name, int useFileManager, std::vector<uint8_t>& bytes)
{
    cFile* file = nullptr;
    if (useFileManager) {
        if (g_pFileManager)
            file = g_pFileManager->Open(name.c_str(), FILE_MODE_READ);
    } else {
        auto* disk = new cDiskFile;
        if (disk->Open(name.c_str(), 0))
            file = disk;
        else
            delete disk;
    }
    if (!file)
        return false;
    // The size is counted from the current position, so a file that opens at an offset is read
    // from there to its end. A negative result fails, and an empty file succeeds with no bytes; it
    // is the header check that refuses it later.
    const int64_t size = file->GetSize() - file->Tell();
    bool read = size >= 0;
    if (read) {
        bytes.resize(size_t(size));
        read = size == 0 || file->Read(bytes.data(), size) == size;
    }
    // Closed the way it was opened.
    if (useFileManager)
        g_pFileManager->Close(&file);
    else
        delete file;
    return read;
}

bool Invalid()
{
    // Shows and logs the message, then returns false, which LoadPrtFile passes on as its 0.
    platform::MessageBox("Error", "Invalid portal file!", platform::MSGBOX_OK);
    Printf(CH_BSP, "invalid portal file !\n");
    return false;
}

} // namespace

bool cBspTree::LinkPortalFile()
{
    // Works like the cursors of the level's pools: the records take runs of points and planes in
    // record order. A count is checked against what is left before the address is formed, and an
    // empty run gets null because the position may already be the end of the vector.
    size_t point = 0;
    for (tBspPortalWinding& winding : m_PortalWindings) {
        if (winding.m_nNumPoints < 0 || size_t(winding.m_nNumPoints) > m_PortalPoints.size() - point)
            return false;
        winding.m_pPoints = winding.m_nNumPoints ? &m_PortalPoints[point] : nullptr;
        point += size_t(winding.m_nNumPoints);
    }
    size_t plane = 0;
    for (tBspLeafHull& hull : m_LeafHulls) {
        if (hull.m_nNumPlanes < 0 || size_t(hull.m_nNumPlanes) > m_LeafHullPlanes.size() - plane)
            return false;
        hull.m_pPlanes = hull.m_nNumPlanes ? &m_LeafHullPlanes[plane] : nullptr;
        plane += size_t(hull.m_nNumPlanes);
    }
    // Both pools must be used up exactly; a remainder means that the counts do not describe the
    // data.
    return point == m_PortalPoints.size() && plane == m_LeafHullPlanes.size();
}

bool cBspTree::ReadLeafHulls(cBspReader& r)
{
    Printf(CH_BSP, "reading leaf hulls\n");
    // The number of hulls comes from m_Leafs, so the level's leaves must be loaded first. The
    // planes are needed too, for the range check of the indexes below.
    if (!r.Fits(int64_t(m_Leafs.size()), tBspLeafHull::DISK_SIZE, "leaf hulls"))
        return false;
    m_LeafHulls.resize(m_Leafs.size());
    // The sum is 64 bits wide, so many large 32-bit counts cannot overflow it before Fits compares
    // it with the bytes that remain.
    int64_t planes = 0;
    for (tBspLeafHull& hull : m_LeafHulls) {
        hull.m_nNumPlanes = r.I32();
        // This only moves the reader past the stored field; the pointer the tools use is set by
        // LinkPortalFile once the plane pool has its final size.
        r.Pointers(hull.m_pPlanes);
        if (hull.m_nNumPlanes < 0)
            return r.Fail("a leaf hull of " + std::to_string(hull.m_nNumPlanes) + " planes");
        planes += hull.m_nNumPlanes;
    }
    if (!r.Fits(planes, 2, "leaf hull planes"))
        return false;
    m_LeafHullPlanes.resize(size_t(planes));
    for (uint16_t& plane : m_LeafHullPlanes) {
        plane = r.U16();
        // The indexes are checked here, so code that follows a hull into m_Planes needs no range
        // test of its own.
        if (plane >= m_Planes.size())
            return r.Fail("a hull plane " + std::to_string(plane) + " of " + std::to_string(m_Planes.size()));
    }
    // Eight bytes for each hull record and two for each plane index: 10 leaves with 25 planes
    // report 130.
    Printf(CH_BSP, "size = %d\n", int(8 * m_Leafs.size() + 2 * size_t(planes)));
    Printf(CH_BSP, "done\n");
    return r.Ok();
}

int cBspTree::LoadPrtFile(const char* fileName, int useFileManager)
{
    guard(cBspTree::LoadPrtFile);
    const std::string name = PortalFileName(fileName);
    Printf(CH_BSP, "prt file: %s\n", name.c_str());
    std::vector<uint8_t> bytes;
    if (!ReadWhole(name, useFileManager, bytes)) {
        platform::MessageBox("Error", "Could not open portal file!", platform::MSGBOX_OK);
        Printf(CH_BSP, "could not open portal file !\n");
        return 0;
    }
    cBspReader r(bytes.data(), bytes.size());
    const uint32_t magic = r.U32();
    const uint32_t id = r.U32();
    // The id ties the file to this level. Because the file holds no counts, one belonging to
    // another level would be cut into records at the wrong places.
    if (!r.Ok() || magic != kPortalFileMagic || id != m_Info.m_dwPortalFileId)
        return Invalid();

    // Every count is bounded by the bytes left before anything is made of it.
    bool read = r.Fits(int64_t(m_Portals.size()), tBspPortalWinding::DISK_SIZE, "portal windings");
    int64_t points = 0;
    if (read) {
        m_PortalWindings.resize(m_Portals.size());
        // All the fixed-size records come first and the points follow in one block, so the counts
        // are summed in this pass and the pool is sized once.
        for (tBspPortalWinding& winding : m_PortalWindings) {
            winding.m_dwOpaque = r.U32();
            winding.m_nNumPoints = r.I32();
            r.Pointers(winding.m_pPoints);
            winding.m_avPos[0] = r.Vec3();
            winding.m_avPos[1] = r.Vec3();
            // A negative count must stop the loop before it is added, or it could cancel out
            // positive ones and make the sum look plausible.
            if (winding.m_nNumPoints < 0) {
                read = false;
                break;
            }
            points += winding.m_nNumPoints;
        }
    }
    // A point is three 4-byte floats, hence 12 bytes.
    if (read && r.Fits(points, 12, "winding points")) {
        m_PortalPoints.resize(size_t(points));
        for (tVect3& p : m_PortalPoints)
            p = r.Vec3();
        // Linking comes last, when all four vectors have their final size. ReadLeafHulls also
        // returns the reader's state, so a short read among the points above is caught there.
        read = ReadLeafHulls(r) && LinkPortalFile();
    } else {
        read = false;
    }
    if (!read) {
        Printf(CH_BSP, "portal file %s: %s\n", name.c_str(), r.Ok() ? "a negative count" : r.Why().c_str());
        // All four tables are dropped together, so nothing half read or unlinked remains for the
        // tools.
        m_PortalWindings.clear();
        m_PortalPoints.clear();
        m_LeafHulls.clear();
        m_LeafHullPlanes.clear();
        return Invalid();
    }
    m_bPortalFile = true;
    return 1;
    unguard;
}

int cBspTree::SavePrtFile(const char* fileName)
{
    guard(cBspTree::SavePrtFile);
    Printf(CH_BSP, "saving portal file...\n");
    const std::string name = PortalFileName(fileName);
    Printf(CH_BSP, "prt file: %s\n", name.c_str());
    FILE* out = PakFopen(name.c_str(), "wb");
    if (!out) {
        platform::MessageBox("Error", "Could not save portal file ! Check read only.", platform::MSGBOX_OK);
        Printf(CH_BSP, "could not save portal file !\n");
        return 0;
    }
    // The order must match what LoadPrtFile reads: magic, id, winding records, all points, hull
    // records, all plane indexes. The file is built in memory first and written with a single
    // call.
    cBspWriter w;
    w.U32(kPortalFileMagic);
    w.U32(m_Info.m_dwPortalFileId);
    for (const tBspPortalWinding& winding : m_PortalWindings) {
        w.U32(winding.m_dwOpaque);
        w.I32(winding.m_nNumPoints);
        w.Pointers(winding.m_pPoints);
        w.Vec3(winding.m_avPos[0]);
        w.Vec3(winding.m_avPos[1]);
    }
    for (const tVect3& p : m_PortalPoints)
        w.Vec3(p);
    for (const tBspLeafHull& hull : m_LeafHulls) {
        w.I32(hull.m_nNumPlanes);
        w.Pointers(hull.m_pPlanes);
    }
    for (uint16_t plane : m_LeafHullPlanes)
        w.U16(plane);
    const bool written = PakFwrite(w.Bytes().data(), 1, w.Size(), out) == w.Size();
    // PakFclose stands first in the condition so that the file is closed after a short write too.
    // A failing close counts as a failed save, since buffered bytes may be lost at that moment.
    if (PakFclose(out) != 0 || !written) {
        Printf(CH_BSP, "could not save portal file !\n");
        return 0;
    }
    Printf(CH_BSP, "done\n");
    return 1;
    unguard;
}
