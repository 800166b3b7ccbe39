#include "tools/mkcontent/Maps.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/app/WorldLoad.h"
#include "engine/core/math/RayHit.h"
#include "engine/fx/FXManager.h"
#include "engine/sound/SndManager.h"
#include "engine/world/BspRain.h"
#include "engine/world/BspTree.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"
#include "tools/mkcontent/Verify.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

// "Tolvar/Bsp/sl.bsp" gives "sl".
std::string MapName(const std::string& path)
{
    return fs::path(path).stem().string();
}

// The entity text of the map's source, false when it cannot be read.
bool EntityText(const fs::path& sources, const std::string& map, std::string& text)
{
    bool read = false;
    text = ReadBytes(sources / "Bsp" / (map + kEntityTextSuffix), &read);
    return read;
}

bool WriteLevel(cContentTree& tree, const char* path, cBspTree& level)
{
    std::string why;
    const std::string bytes = tools::SaveLevel(level, why);
    if (bytes.empty())
        return tree.Fail(std::string(path) + ": " + why);
    return tree.Write(path, bytes);
}

bool WriteLake(cContentTree& tree, const fs::path& sources)
{
    std::string text, why;
    if (!EntityText(sources, "sl", text))
        return tree.Fail((sources / "Bsp/sl.ents").string() + ": cannot be read");
    cBspTree level;
    if (!BuildLake(level, text, why))
        return tree.Fail(std::string(kLakeLevel) + ": " + why);
    return WriteLevel(tree, kLakeLevel, level);
}

bool WriteTestLevel(cContentTree& tree, const fs::path& sources)
{
    tools::tRoomsPlan plan;
    plan.m_nRooms = kTestLevelRooms;
    std::string why;
    if (!EntityText(sources, "t1", plan.m_EntityText))
        return tree.Fail((sources / "Bsp/t1.ents").string() + ": cannot be read");
    cBspTree level;
    if (!tools::BuildRooms(level, plan, why))
        return tree.Fail(std::string(kTestLevel) + ": " + why);
    return WriteLevel(tree, kTestLevel, level);
}

bool WriteHalfSky(cContentTree& tree, const fs::path& sources)
{
    tools::tRoomsPlan plan;
    plan.m_bHalfSky = true;
    cBspTree level;
    std::string why;
    if (!tools::BuildRooms(level, plan, why))
        return tree.Fail(std::string(kHalfSkyLevel) + ": " + why);
    return WriteLevel(tree, kHalfSkyLevel, level);
}

bool WriteShaderRooms(cContentTree& tree, const fs::path& sources)
{
    cBspTree level;
    std::string why;
    if (!tools::BuildShaderRooms(level, why))
        return tree.Fail(std::string(kShaderLevel) + ": " + why);
    return WriteLevel(tree, kShaderLevel, level);
}

bool WriteBoxRooms(cContentTree& tree, const fs::path& sources)
{
    cBspTree level;
    std::string why;
    if (!tools::BuildBoxRooms(level, why))
        return tree.Fail(std::string(kBoxLevel) + ": " + why);
    return WriteLevel(tree, kBoxLevel, level);
}

// Loads the map as the game does; the loaded level, or null with the fault told.
cBspTree* LoadMap(cVerify& verify, const std::string& path)
{
    // The game's sound definitions are loaded before any map: a map's zones build its sounds.
    if (g_pSndManager)
        g_pSndManager->LoadScript("sound/tolvar.snd");
    if (WorldLoadMap(MapName(path).c_str()) != 1 || !g_pLevel) {
        verify.Fault(path, "the map loader does not load it");
        return nullptr;
    }
    return g_pLevel;
}

// The map loader's unload closes the effects manager that verify's start-up opened.
void UnloadMap()
{
    WorldUnLoadMap(0);
    InitFX();
}

void CheckEntityText(cVerify& verify, const std::string& path, const cBspTree& level, const std::string& map)
{
    std::string text;
    EntityText(verify.Sources(), map, text);
    if (level.m_EntityText != text + std::string(1, '\0'))
        verify.Fault(path, "its entity text is not the text of Bsp/" + map + kEntityTextSuffix + " with its NUL");
}

void ReadLake(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    const bool shaped = level->m_Leafs.size() == 2 && level->m_Nodes.size() == 1 && level->m_Surfs.size() == 1
                        && level->m_Shaders.size() == 1;
    if (!shaped) {
        verify.Fault(path, "it holds " + std::to_string(level->m_Leafs.size()) + " leaves, "
                               + std::to_string(level->m_Surfs.size()) + " surfaces; written 2 and 1");
    } else {
        if (level->m_Leafs[0].m_wContent != 0 || level->m_Leafs[1].m_wContent != 1)
            verify.Fault(path, "its leaves are not air above water");
        if (strcmp(level->m_Shaders[0].m_szName, "LakeWater") != 0)
            verify.Fault(path, std::string("its surface has the shader ") + level->m_Shaders[0].m_szName);
        if (level->m_fWaterLevel != kLakeWater || level->m_Leafs[1].m_Bounds.max.y != kLakeWater)
            verify.Fault(path, "its water does not lie at the water height");
        if (level->m_Vis != std::vector<uint8_t>{ 0x03, 0x03 })
            verify.Fault(path, "its leaves do not see each other");
    }
    CheckEntityText(verify, path, *level, "sl");
    UnloadMap();
}

void ReadTestLevel(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    if (level->m_Leafs.size() != size_t(kTestLevelRooms))
        verify.Fault(path, "it holds " + std::to_string(level->m_Leafs.size()) + " leaves, written "
                               + std::to_string(kTestLevelRooms));
    if (!level->m_pRain || level->m_Beziers.empty() || level->m_BrushModels.empty() || level->m_aSkyMeshes[0].m_Verts.empty()
        || !level->m_bPackedVis || !level->m_bModelsVis || level->m_LightBlock.empty())
        verify.Fault(path, "it lacks a chunk the level builder writes");
    CheckEntityText(verify, path, *level, "t1");
    UnloadMap();
}

void ReadHalfSky(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    const tBspSkyMesh& side = level->m_aSkyMeshes[0];
    if (side.m_Verts.size() != 45 || side.m_Indexes.size() != 192 || level->m_aSkyMeshes[1].m_Verts.size() != 81
        || !level->m_aSkyMeshes[4].m_Verts.empty())
        verify.Fault(path, "its sky is not a half sky without a bottom face");
    UnloadMap();
}

void ReadShaderRooms(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    // Every surface has a place in the draw order.
    for (const tBspSurf& surf : level->m_Surfs)
        if (surf.m_nDrawPos < 0) {
            verify.Fault(path, "a surface has no place in the draw order");
            break;
        }
    UnloadMap();
}

void ReadBoxRooms(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    // Loaded at a hundredth: a ray down in the first room meets its floor brush 0.16 up.
    tRayHit hit{};
    const int result = level->RayHit(tVect3(1.0f, 2.0f, 1.0f), tVect3(0.0f, -1.0f, 0.0f), 4.0f, &hit, RAYMASK_COMMON);
    if (result != 1 || hit.m_nKind != RAYHIT_BRUSH || hit.m_nBrush != 0 || std::fabs(hit.m_vPoint.y - 0.16f) > 1e-4f)
        verify.Fault(path, "a ray down onto the first room's floor does not meet its floor brush");
    if (level->Point2Point(tVect3(1.0f, 2.0f, 1.0f), tVect3(1.0f, 2.0f, 4.0f), RAYMASK_COMMON) != 1)
        verify.Fault(path, "the first room is not clear across");
    // A ray up under its trough meets the patch's coarse triangles at the height of the outer columns.
    const int up = level->RayHit(tVect3(0.7f, 0.5f, 2.57f), tVect3(0.0f, 1.0f, 0.0f), 3.0f, &hit, RAYMASK_COMMON);
    if (up != 1 || hit.m_nKind != RAYHIT_PATCH || hit.m_nPatch != 0 || std::fabs(hit.m_vPoint.y - 1.8f) > 1e-4f)
        verify.Fault(path, "a ray up under the first room's trough does not meet its patch");
    UnloadMap();
}

std::vector<tReader> LakeReaders()
{
    return { { kLakeLevel, ReadLake } };
}

std::vector<tReader> TestLevelReaders()
{
    return { { kTestLevel, ReadTestLevel } };
}

} // namespace

bool BuildLake(cBspTree& level, const std::string& entityText, std::string& why)
{
    tools::cLevelBuilder b(level);
    const float h = kLakeHalfSize;
    const int shader = b.Shader("LakeWater");
    const int water = b.Plane(tVect3(0.0f, 1.0f, 0.0f), kLakeWater);
    b.Node(water, -1, -2, tAABB(-h, kLakeBottom, -h, h, kLakeTop, h));
    b.Leaf(tAABB(-h, kLakeWater, -h, h, kLakeTop, h), 0);
    const tVect3 corners[4] = { tVect3(-h, kLakeWater, -h), tVect3(h, kLakeWater, -h), tVect3(h, kLakeWater, h),
                                tVect3(-h, kLakeWater, h) };
    b.Quad(shader, water, corners);
    b.Leaf(tAABB(-h, kLakeBottom, -h, h, kLakeWater, h), 1);
    level.m_fWaterLevel = kLakeWater;
    b.PlainVis({ 0x03, 0x03 });
    b.Zone(tAABB(-h, kLakeBottom, -h, h, kLakeTop, h), 0, 2);
    // The water's sound, over the middle of the lake, in the lake's one zone.
    tBspEnv ambience{};
    ambience.m_vPos = tVect3(0.0f, kLakeWater + 100.0f, 0.0f);
    level.m_Envs.push_back(ambience);
    level.m_EnvNames.push_back("lake_ambience");
    b.EntityText(entityText);
    return b.Finish(why);
}

const tContentPart& LakePart()
{
    static const tContentPart part = { "sl", WriteLake, LakeReaders };
    return part;
}

const tContentPart& TestLevelPart()
{
    static const tContentPart part = { "t1", WriteTestLevel, TestLevelReaders };
    return part;
}

const tContentPart& HalfSkyPart()
{
    static const tContentPart part = { "hsky", WriteHalfSky,
                                       [] { return std::vector<tReader>{ { kHalfSkyLevel, ReadHalfSky } }; } };
    return part;
}

const tContentPart& ShaderRoomsPart()
{
    static const tContentPart part = { "shd6", WriteShaderRooms,
                                       [] { return std::vector<tReader>{ { kShaderLevel, ReadShaderRooms } }; } };
    return part;
}

} // namespace mkcontent

namespace mkcontent {

const tContentPart& BoxRoomsPart()
{
    static const tContentPart part = { "box", WriteBoxRooms,
                                       [] { return std::vector<tReader>{ { kBoxLevel, ReadBoxRooms } }; } };
    return part;
}

} // namespace mkcontent
