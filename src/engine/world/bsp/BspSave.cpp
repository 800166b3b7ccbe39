// The level file's writer: every record and list written exactly as the
// loader reads it, each chunk's body padded with zeros to 32 bytes.

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"
#include "engine/nav/PathChunk.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/Debug.h"

namespace {

// Appends one chunk: its header, its body and the zeros that pad the body.
void AddChunk(std::string& out, int32_t id, cBspWriter& body)
{
    // The outer remainder turns a full extra block into none. With an alignment of 32, a body of
    // 40 bytes gets 32 - 8 = 24 zeros, while one of 64 gets 32 % 32 = 0.
    const size_t pad = (BSP_CHUNK_ALIGN - body.Size() % BSP_CHUNK_ALIGN) % BSP_CHUNK_ALIGN;
    if (pad)
        Printf(CH_SYSTEM, "padded chunk %d with %d bytes\n", id, int(pad));
    body.Zero(pad);
    cBspWriter header;
    header.I32(id);
    // The size is taken after padding, so a 40 byte body is recorded as 64 and a reader can step
    // from chunk to chunk by it. The two header fields themselves are not counted.
    header.I32(int32_t(body.Size()));
    out += header.Bytes();
    out += body.Bytes();
}

// For subsystems that hand over their body as a finished string; it is copied into a writer so
// that it gets the same header and padding.
void AddChunk(std::string& out, int32_t id, const std::string& body)
{
    cBspWriter w;
    w.Bytes(body.data(), body.size());
    AddChunk(out, id, w);
}

// Writes no count, so the reader must learn it from elsewhere, such as a field written earlier.
// With a count of 0 the pointer is never read and may be null.
template <class T>
void WriteRecords(cBspWriter& w, const T* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Encode(w, records[i]);
}

template <class T>
void WriteArray(cBspWriter& w, const std::vector<T>& records)
{
    // The count goes first as 32 bits, and an empty list still writes its 0.
    w.I32(int32_t(records.size()));
    WriteRecords(w, records.data(), records.size());
}

void WriteU16s(cBspWriter& w, const uint16_t* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        w.U16(list[i]);
}

// Appends the chunk whose body fill writes; a chunk with a name is logged as written.
template <class Fill>
void AddChunk(std::string& out, int32_t id, const char* written, Fill&& fill)
{
    // The body is built in full before anything reaches the output, because the header in front of
    // it holds the final size.
    cBspWriter w;
    fill(w);
    AddChunk(out, id, w);
    if (written)
        Printf(CH_BSP, "written %s\n", written);
}

// A chunk that is one counted array.
template <class T>
void AddArrayChunk(std::string& out, int32_t id, const char* written, const std::vector<T>& records)
{
    AddChunk(out, id, written, [&](cBspWriter& w) { WriteArray(w, records); });
}

} // namespace

// Returns 1 once the whole file is written and closed, otherwise 0. The mode is checked before the
// file is opened for writing, so a refused save leaves an existing file alone.
int cBspTree::Save(const char* fileName, int saveFlags)
{
    guard(cBspTree::Save);
    Printf(CH_BSP, "saving bsp...\n");
    if (!IsBuilderMode()) {
        Printf(CH_BSP, "can only save from compiler !\n");
        return 0;
    }
    // A null name takes the same path as a file that cannot be opened.
    FILE* out = fileName ? PakFopen(fileName, "wb") : nullptr;
    if (!out) {
        platform::MessageBox("Error", "Could not save bsp file ! Check read only.", platform::MSGBOX_OK);
        Printf(CH_BSP, "could not save bsp file !\n");
        return 0;
    }
    Printf(CH_BSP, "saving\n");
    std::string bytes;
    // All chunks are gathered in memory and go out in a single write below, so one length
    // comparison covers the whole file.
    WriteChunks(bytes, saveFlags);
    Printf(CH_BSP, "done\n");
    // The portal file needs both the caller's flag and m_bPortalFile, and its outcome does not
    // change the value returned here.
    if ((saveFlags & BSP_SAVE_PORTALS) && m_bPortalFile)
        SavePrtFile(fileName);
    Report();
    const bool written = PakFwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The close stands first in the condition so that it runs even after a short write. It is
    // tested as well, since buffered data may fail to reach the disk only at that point.
    if (PakFclose(out) != 0 || !written) {
        Printf(CH_BSP, "could not save bsp file !\n");
        return 0;
    }
    return 1;
    unguard;
}

// Build info and debug shapes are written whatever the flags say; the world and the entity text
// each depend on their own flag. Optional chunks are left out entirely when their data is missing.
// Within a chunk the order of writes is the file format, so a change here needs the same change in
// the loader.
void cBspTree::WriteChunks(std::string& out, int saveFlags)
{
    AddChunk(out, CHUNK_INFO, "build info", [&](cBspWriter& w) { Encode(w, m_Info); });
    AddChunk(out, CHUNK_DEBUG, nullptr, [&](cBspWriter& w) {
        // All three counts come before the first record, unlike WriteArray, which puts each count
        // directly before its own list.
        w.I32(int32_t(m_DebugLines.size()));
        w.I32(int32_t(m_DebugTris.size()));
        w.I32(int32_t(m_DebugBoxes.size()));
        WriteRecords(w, m_DebugLines.data(), m_DebugLines.size());
        WriteRecords(w, m_DebugTris.data(), m_DebugTris.size());
        WriteRecords(w, m_DebugBoxes.data(), m_DebugBoxes.size());
    });
    if (saveFlags & BSP_SAVE_WORLD) {
        // The kind of path finder decides the chunk: an area finder is written here, a grid finder
        // near the end as two chunks. At most one of the two branches runs.
        if (m_pPathFinder && m_pPathFinder->GetType() == cPathFinderInterface::KIND_AREA) {
            const std::string body = PathChunkBody(*m_pPathFinder, PATHCHUNK_MAIN);
            AddChunk(out, CHUNK_NEWPATHGRID, body);
            Printf(CH_BSP, "written new pathgrid\n");
        }
        if (m_pTerrain) {
            Printf(CH_BSP, "written terrain split level\n");
            std::string body;
            m_pTerrain->Save(body);
            // The chunk id carries the terrain's kind. Any kind other than KIND_BLEND is stored
            // under the colormap id.
            AddChunk(out, m_pTerrain->GetType() == cTerrain::KIND_BLEND ? CHUNK_BLEND_TERRAIN : CHUNK_COLORMAP_TERRAIN,
                     body);
            Printf(CH_BSP, "written terrain\n");
            if (m_pTerrain->HasDirMap()) {
                // The string still holds the terrain's own body and is emptied before it is used
                // for the second chunk.
                body.clear();
                m_pTerrain->SaveDirMap(body);
                AddChunk(out, CHUNK_DIRMAP, body);
                Printf(CH_BSP, "written dirmap\n");
            }
        }
        AddChunk(out, CHUNK_WATERREFLECTION, "water reflection", [&](cBspWriter& w) { w.F32(m_fWaterLevel); });
        if (m_pGrass) {
            std::string body;
            m_pGrass->Save(body);
            AddChunk(out, CHUNK_TERRAIN_GRASS, body);
            Printf(CH_BSP, "written terrain grass\n");
        }
        AddChunk(out, CHUNK_FOG, nullptr, [&](cBspWriter& w) { Encode(w, m_Fog); });
        AddChunk(out, CHUNK_SKY_INFO, "sky info", [&](cBspWriter& w) { Encode(w, m_SkyInfo); });
        // The sky records go in without a count.
        if (!m_Sky.empty())
            AddChunk(out, CHUNK_SKY, "sky", [&](cBspWriter& w) { WriteRecords(w, m_Sky.data(), m_Sky.size()); });
        AddChunk(out, CHUNK_ORIGIN, "origin", [&](cBspWriter& w) { w.Vec3(m_vOrigin); });
        AddChunk(out, CHUNK_ZONES, "zones", [&](cBspWriter& w) {
            WriteArray(w, m_Zones);
            // The lists follow all the zone records, end to end in zone order and with no counts
            // between them. Leafs, fog groups and inv brushes below use the same layout.
            for (const tBspZone& zone : m_Zones)
                WriteU16s(w, zone.m_pList, zone.m_wNumList);
            WriteArray(w, m_ZoneLeafs);
            WriteArray(w, m_ZonePortals);
        });
        AddArrayChunk(out, CHUNK_DRAWZONES, "draw zones", m_DrawZones);
        AddArrayChunk(out, CHUNK_PLANES, "planes", m_Planes);
        AddArrayChunk(out, CHUNK_NODES, "nodes", m_Nodes);
        AddChunk(out, CHUNK_LEAFS, "leafs", [&](cBspWriter& w) {
            WriteArray(w, m_Leafs);
            // The four lists are grouped by leaf: portals, patches, models and inv brushes of leaf
            // 0, then the same four of leaf 1.
            for (const tBspLeaf& leaf : m_Leafs) {
                WriteU16s(w, leaf.m_pPortals, leaf.m_wNumPortals);
                WriteU16s(w, leaf.m_pPatches, leaf.m_wNumPatches);
                WriteU16s(w, leaf.m_pModels, leaf.m_wNumModels);
                WriteU16s(w, leaf.m_pInvBrushes, leaf.m_wNumInvBrushes);
            }
        });
        if (!m_Surfs.empty())
            AddChunk(out, CHUNK_SURFS, "surfs", [&](cBspWriter& w) {
                WriteArray(w, m_Surfs);
                for (const tBspSurf& surf : m_Surfs) {
                    // The record of such a surf is already in the array above; only its vertices
                    // and indexes are left out.
                    if (surf.m_dwFlags & BSP_SURF_STORED_EMPTY)
                        continue;
                    // A negative count is taken as 0, since converting it straight to size_t would
                    // give a huge number.
                    WriteRecords(w, surf.m_pVerts, size_t(surf.m_nNumVerts > 0 ? surf.m_nNumVerts : 0));
                    WriteU16s(w, surf.m_pIndexes, surf.m_wNumIndexes);
                }
                // One run of infos after all the surf geometry, again without a count.
                WriteRecords(w, m_SurfInfos.data(), m_SurfInfos.size());
            });
        if (!m_Brushes.empty())
            AddChunk(out, CHUNK_BRUSHES, "brushes", [&](cBspWriter& w) {
                WriteArray(w, m_Brushes);
                WriteArray(w, m_BrushSides);
                WriteArray(w, m_BrushGroups);
            });
        if (!m_InvBrushes.empty()) {
            AddChunk(out, CHUNK_INV_BRUSHES, "inv brushes", [&](cBspWriter& w) {
                WriteArray(w, m_InvBrushes);
                for (const tBspInvBrush& brush : m_InvBrushes)
                    for (int i = 0; i < brush.m_nNumPlanes; ++i)
                        w.U32(brush.m_pPlanes[i]);
            });
            AddChunk(out, CHUNK_INV_MODELS, "inv models", [&](cBspWriter& w) {
                // There is one owner for each inv brush, so the count is that of the chunk before.
                // Where the owner list is shorter, -1 fills in: five brushes with three owners end
                // in two entries of -1.
                for (size_t i = 0; i < m_InvBrushes.size(); ++i)
                    w.I32(i < m_InvOwners.size() ? m_InvOwners[i] : -1);
            });
        }
        if (!m_Beziers.empty())
            AddChunk(out, CHUNK_BEZIER, "bezier", [&](cBspWriter& w) {
                WriteArray(w, m_Beziers);
                // Patch data is written in three passes over all patches: first the strips, then
                // the attributes, then the points. Merging the loops would change the file layout.
                for (const tBspBezier& patch : m_Beziers)
                    for (int r = 0; r < patch.m_nNumStrips; ++r)
                        EncodeStrip(w, patch.m_pStrips[r]);
                for (const tBspBezier& patch : m_Beziers) {
                    // A cap without attributes writes nothing, while one that has them writes one
                    // more than the patch width.
                    for (const tBspPatchPart& cap : patch.m_aCaps)
                        if (cap.m_pAttrs)
                            WriteRecords(w, cap.m_pAttrs, size_t(patch.m_wWidth) + 1);
                    // Each strip has two rows of attributes. For width 5 and 4 strips that is 4 *
                    // 2 * 5 = 40 records.
                    for (int r = 0; r < patch.m_nNumStrips; ++r)
                        WriteRecords(w, patch.m_pStrips[r].m_pAttrs, 2 * size_t(patch.m_wWidth));
                }
                for (const tBspBezier& patch : m_Beziers)
                    for (size_t i = 0; i < (size_t(patch.m_nNumStrips) + 1) * patch.m_wWidth; ++i)
                        w.Vec3(patch.m_pPoints[i]);
            });
        // Both lists must hold something; with either one empty the chunk is left out.
        if (!m_BrushModelShaders.empty() && !m_BrushModels.empty())
            AddChunk(out, CHUNK_BRUSH_MODELS, "brushModels", [&](cBspWriter& w) {
                WriteArray(w, m_BrushModelShaders);
                WriteArray(w, m_BrushModels);
                for (const tBspBrushModel& model : m_BrushModels)
                    WriteRecords(w, model.m_pHulls, size_t(model.m_nNumHulls));
                // Faces follow the hulls of all models, in model and then hull order.
                for (const tBspBrushModel& model : m_BrushModels)
                    for (int h = 0; h < model.m_nNumHulls; ++h)
                        WriteRecords(w, model.m_pHulls[h].m_pFaces, size_t(model.m_pHulls[h].m_nNumFaces));
                // Points and then extras follow the flat face array instead of the hulls, so they
                // line up with the faces above as long as that array is in model and hull order.
                for (const tBspBrushModelFace& face : m_BrushModelFaces)
                    for (int p = 0; p < face.m_nNumPoints; ++p)
                        w.Vec3(face.m_pPoints[p]);
                for (const tBspBrushModelFace& face : m_BrushModelFaces)
                    WriteRecords(w, face.m_pExtras, size_t(face.m_nNumPoints));
                for (const tBspBrushModel& model : m_BrushModels)
                    WriteRecords(w, model.m_pMeshes, size_t(model.m_nNumMeshes));
                // The kind selects the vertex type behind the untyped pointer, so the cast has to
                // match it. A mesh of any other kind writes neither vertices nor indexes.
                for (const tBspBrushModelMesh& mesh : m_BrushModelMeshes) {
                    if (mesh.m_wKind == 0)
                        WriteRecords(w, static_cast<const tBspMeshVertex*>(mesh.m_pVerts), mesh.m_wNumVerts);
                    else if (mesh.m_wKind == 1)
                        WriteRecords(w, static_cast<const tBspVertex*>(mesh.m_pVerts), mesh.m_wNumVerts);
                    else
                        continue;
                    WriteU16s(w, mesh.m_pIndexes, mesh.m_wNumIndexes);
                }
            });
        // Written empty too: the loader refuses a level without it.
        AddChunk(out, CHUNK_MODELS, "models", [&](cBspWriter& w) {
            WriteArray(w, m_ModelNames);
            WriteArray(w, m_StaticModels);
            // Placements go by index with the static models and carry no count of their own.
            WriteRecords(w, m_Placements.data(), m_Placements.size());
        });
        // Tied to the static models being present, not to the values themselves.
        if (!m_StaticModels.empty())
            AddChunk(out, CHUNK_VEG_MODELS, nullptr, [&](cBspWriter& w) {
                for (uint32_t value : m_adwVegModels)
                    w.U32(value);
            });
        AddArrayChunk(out, CHUNK_PORTALS, "portals", m_Portals);
        if (!m_TexVecs.empty())
            AddArrayChunk(out, CHUNK_TEXVECS_INFO, "texvecs infos", m_TexVecs);
        if (!m_FogInfos.empty())
            AddArrayChunk(out, CHUNK_FOG_INFO, "fog infos", m_FogInfos);
        if (!m_FogGroups.empty())
            AddChunk(out, CHUNK_FOG_GROUPS, "fog groups", [&](cBspWriter& w) {
                WriteArray(w, m_FogGroups);
                for (const tBspFogGroup& group : m_FogGroups)
                    WriteU16s(w, group.m_pList, group.m_wNumList);
            });
        AddArrayChunk(out, CHUNK_SHADERS, "shaders", m_Shaders);
        // Packed visibility takes precedence, so a level with both forms stores only the packed
        // one.
        if (m_bPackedVis) {
            Printf(CH_BSP, "write vis packed\n");
            AddChunk(out, CHUNK_VIS_PACKED, "vis packed", [&](cBspWriter& w) {
                // The offsets have no count, but the packed bytes do, because the padded chunk
                // size can be larger than the data.
                for (uint32_t offset : m_VisOffsets)
                    w.U32(offset);
                w.U32(uint32_t(m_VisPacked.size()));
                w.Bytes(m_VisPacked.data(), m_VisPacked.size());
            });
        } else if (m_bPlainVis) {
            Printf(CH_BSP, "write vis\n");
            // No length is stored here. A body of 40 bytes makes a chunk of 64, so the reader has
            // to work out the true size from other data.
            AddChunk(out, CHUNK_VIS, "vis", [&](cBspWriter& w) { w.Bytes(m_Vis.data(), m_Vis.size()); });
        }
        if (m_bModelsVis) {
            Printf(CH_BSP, "write models vis\n");
            AddChunk(out, CHUNK_MODELS_VIS, "models vis",
                     [&](cBspWriter& w) { w.Bytes(m_ModelsVis.data(), m_ModelsVis.size()); });
        }
        // The flag alone is not enough: without a terrain this chunk is skipped.
        if (m_pTerrain && m_bTerVis) {
            Printf(CH_BSP, "write freeform ter vis %d\n", int(m_TerVis.size()));
            AddChunk(out, CHUNK_TER_VIS, "ter vis", [&](cBspWriter& w) {
                w.U32(m_dwTerVisLevel);
                w.Bytes(m_TerVis.data(), m_TerVis.size());
            });
        }
        // Written even for a level without lightmaps. The samples and texels are then missing, but
        // the fields before them and the length of the light block are still there.
        AddChunk(out, CHUNK_LIGHT, "lightmap", [&](cBspWriter& w) {
            w.I32(int32_t(m_LightSamples.size()));
            w.I32(m_nLightmaps);
            w.I32(m_nLightmapWidth);
            w.I32(m_nLightmapHeight);
            w.U32(m_dwLightOpaque);
            w.F32(m_fLightWorldSize);
            if (!m_LightSamples.empty()) {
                WriteRecords(w, m_LightSamples.data(), m_LightSamples.size());
                // Texels depend on the sample list: with no samples they are not written, even if
                // m_Lightmaps holds some.
                for (uint32_t texel : m_Lightmaps)
                    w.U32(texel);
            }
            w.U32(uint32_t(m_LightBlock.size()));
            w.Bytes(m_LightBlock.data(), m_LightBlock.size());
        });
        if (!m_Envs.empty())
            AddChunk(out, CHUNK_ENV, "env info", [&](cBspWriter& w) {
                w.I32(int32_t(m_Envs.size()));
                for (const tBspEnv& env : m_Envs) {
                    // A missing name is stored as length 0. A name goes in without its terminator,
                    // so "cave" becomes the number 4 and four bytes.
                    const size_t length = env.m_pszName ? strlen(env.m_pszName) : 0;
                    w.U32(env.m_dwValue);
                    w.U32(uint32_t(length));
                    w.Bytes(env.m_pszName, length);
                    w.Vec3(env.m_vPos);
                }
            });
        if (m_bEax)
            AddChunk(out, CHUNK_EAX, "env info", [&](cBspWriter& w) {
                // One record per zone.
                w.U32(EAX_VERSION);
                w.I32(int32_t(m_Zones.size()));
                // The zone count rules: with four zones and two EAX zones, two default records
                // fill up the rest, and entries beyond the last zone are not written.
                for (size_t i = 0; i < m_Zones.size(); ++i)
                    Encode(w, i < m_EaxZones.size() ? m_EaxZones[i] : tBspEaxZone{});
                WriteArray(w, m_EaxRecords);
            });
        if (m_pPathFinder && m_pPathFinder->GetType() == cPathFinderInterface::KIND_GRID) {
            // The grid finder gives two bodies, each in a chunk of its own with its own padding.
            AddChunk(out, CHUNK_PATH, PathChunkBody(*m_pPathFinder, PATHCHUNK_MAIN));
            Printf(CH_BSP, "written path\n");
            AddChunk(out, CHUNK_PATHEXTRA, PathChunkBody(*m_pPathFinder, PATHCHUNK_EXTRA));
            Printf(CH_BSP, "written path extra\n");
        }
        if (m_pRain)
            AddChunk(out, CHUNK_RAIN, "rain", [&](cBspWriter& w) { m_pRain->Save(w); });
    }
    // Independent of the world flag, so the entity text can be saved without the world. Its length
    // is stored because the zeros of the padding would otherwise read as part of the text.
    if ((saveFlags & BSP_SAVE_ENTITIES) && !m_EntityText.empty())
        AddChunk(out, CHUNK_ENTITIES, "ents", [&](cBspWriter& w) {
            w.U32(uint32_t(m_EntityText.size()));
            w.Bytes(m_EntityText.data(), m_EntityText.size());
        });
}
