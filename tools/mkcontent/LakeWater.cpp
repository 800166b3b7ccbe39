/*
 * Builds the water's tile skins and the riffle strip's model and skin, writes them to the content
 * tree, reads them back to check them, and places instances of both in a level. One table row per
 * tile skin drives the writer and the readers, so a skin's path, game name and shader stay
 * matched. Tile grids pass through a data item tree into a water stream, while the riffle strip is
 * a plain rigid mesh. The readers load each skin through the model manager and compare a fresh
 * save with the file's bytes, so the writer and its reader must save with the same model file
 * name. The placing functions only add names, bounds and placements to the level and list them in
 * the leafs they are given.
 */
#include "tools/mkcontent/LakeWater.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/meshrsd/MeshRSD.h"
#include "engine/model/Mesh.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/mkcontent/Basin.h"
#include "tools/mkcontent/EngineLog.h"
#include "tools/mkcontent/SampleSkins.h"
#include "tools/mkcontent/SavedBytes.h"
#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/Tree.h"
#include "tools/modelbuilder/SampleModels.h"
#include "tools/modelbuilder/SampleSkins.h"
#include "tools/modelbuilder/StaticBoxes.h"

namespace mkcontent {

namespace {

// Handed to the save by the writer and again by the reader's second save; two different names
// there could make the byte comparison fail.
constexpr const char* kModelFile = "water.model";

// Each water skin: its file, the name the game precaches it by, its shader.
struct tWaterSkin
{
    const char* m_pszPath;
    const char* m_pszGameName;
    const char* m_pszShader;
};
// A row's path is also the key by which its reader finds it again, so no two rows may share a
// path. A row added here is written and read without further code.
constexpr tWaterSkin kSkins[] = {
    { "Tolvar/Objects/Lake/water/water.skin", "Objects/Lake/water/water.skin", "Water" },
    { "Tolvar/Objects/Lake/water/water_sr1.skin", "Objects/Lake/water/water_sr1.skin", "Water_sr1" },
    { "Tolvar/Objects/Lake/water/water_sr2.skin", "Objects/Lake/water/water_sr2.skin", "Water_sr2" },
};
constexpr const char* kRiffleModelPath = "Tolvar/Objects/Lake/water/riffles_sr1.model";
constexpr const char* kRiffleSkinPath = "Tolvar/Objects/Lake/water/riffles_sr1.skin";
constexpr const char* kRiffleModelFile = "riffles_sr1.model";
constexpr const char* kRiffleShader = "Riffles_sr1";
constexpr int kGrid = kWaterTileGrid;
constexpr float kSide = kWaterTileSide;

// Transposes rows to columns: value i of column j is rows[i][j]. Two positions {1, 0, 2} and {3,
// 0, 4} with columns = 3 give the columns {1, 3}, {0, 0} and {2, 4}. Each row must hold at least
// that many values, since the index is not checked.
cDataItemCustom* Columns(const char* name, const std::vector<std::vector<float>>& rows, int columns)
{
    auto* item = new cDataItemCustom(name);
    for (int j = 0; j < columns; j++) {
        auto* column = new cDataItemFloat("column");
        for (size_t i = 0; i < rows.size(); i++)
            column->m_Values.Set(rows[i][size_t(j)], int(i));
        item->SetSubItem(column, j);
    }
    return item;
}

// The strip: a flat grid on the water, u across the channel (0 to 1 over its length), v
// down it (0 to 1 over its width); the foam's texture fades it out at its four edges.
void RiffleMesh(std::vector<tools::tMeshVertex>& verts, std::vector<uint16_t>& tris)
{
    // 10 x 3 points make 30 vertices and 9 x 2 cells, so 36 triangles. Both counts must stay above
    // 1, as u and v divide by the count less one.
    constexpr int kAcross = 10, kAlong = 3;
    const tVect3 up(0.0f, 1.0f, 0.0f);
    for (int j = 0; j < kAlong; ++j)
        for (int i = 0; i < kAcross; ++i) {
            const float u = float(i) / float(kAcross - 1), v = float(j) / float(kAlong - 1);
            verts.push_back({ tVect3((u - 0.5f) * kRiffleAcross, 0.0f, (v - 0.5f) * kRiffleAlong), up, u, v });
        }
    for (int j = 0; j + 1 < kAlong; ++j)
        for (int i = 0; i + 1 < kAcross; ++i) {
            // b lies one row further along z than a. The first cell has a = 0 and b = 10, giving
            // 0, 10, 1 and 1, 10, 11. Going from a to +z and then to +x winds the triangle about
            // +y, in agreement with the normals.
            const auto a = uint16_t(j * kAcross + i), b = uint16_t(a + kAcross);
            tris.insert(tris.end(), { a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1) });
        }
}

// The model takes only the bound of the strip's vertices; the triangles go into the skin. Both
// builders call RiffleMesh, so a change to the strip's size reaches the bound and the drawn mesh
// together.
void BuildRiffleModel(cModelDef& def)
{
    std::vector<tools::tMeshVertex> verts;
    std::vector<uint16_t> tris;
    RiffleMesh(verts, tris);
    tools::BuildOneBoneModel(def, kRiffleModelFile, tools::VerticesBound(verts));
}

void BuildRiffleSkin(cModelDef& def, cModelSkin& skin)
{
    std::vector<tools::tMeshVertex> verts;
    std::vector<uint16_t> tris;
    RiffleMesh(verts, tris);
    tools::OneMeshSkin(def, skin, kRiffleShader, tools::TriangleMesh("root", verts, tris, 0));
}

} // namespace

// The converter's input of the surface: a flat grid facing up, its texture repeated
// a whole number of times across it.
std::unique_ptr<cDataItemNode> LakeWaterInput(const char* shaderName)
{
    std::vector<std::vector<float>> positions, normals, uvs, triangles;
    for (int z = 0; z < kGrid; z++)
        for (int x = 0; x < kGrid; x++) {
            // The last column has u = 1 exactly, so a tile's edge lies at half a side from its
            // middle and meets the next tile's without a gap. The texture meets there too, as long
            // as kWaterTileTexture is whole.
            const float u = float(x) / float(kGrid - 1), v = float(z) / float(kGrid - 1);
            positions.push_back({ (u - 0.5f) * kSide, 0.0f, (v - 0.5f) * kSide });
            normals.push_back({ 0.0f, 1.0f, 0.0f });
            uvs.push_back({ u * kWaterTileTexture, v * kWaterTileTexture });
        }
    for (int z = 0; z + 1 < kGrid; z++)
        for (int x = 0; x + 1 < kGrid; x++) {
            // Indices are floats because Columns stores float values; whole numbers stay exact in
            // them up to 16777216. The winding is that of the strip: i, the point one row on in z,
            // then the next in x, which faces up.
            const float i = float(z * kGrid + x);
            triangles.push_back({ i, i + float(kGrid), i + 1 });
            triangles.push_back({ i + 1, i + float(kGrid), i + float(kGrid) + 1 });
        }
    auto* mesh = new cDataItemNode("mesh");
    auto* shader = new cDataItemString("shader");
    shader->Set(shaderName, 0);
    auto* bone = new cDataItemString("bone");
    bone->Set("water", 0);
    int slot = 0;
    // The list's order fixes the slots: shader 0, bone 1, positions 2, normals 3, texture
    // coordinates 4, triangles 5.
    for (cDataItem* item : std::initializer_list<cDataItem*>{ shader, bone, Columns("vertex_pos", positions, 3),
                                                              Columns("vertex_nor", normals, 3),
                                                              Columns("vertex_uv", uvs, 2),
                                                              Columns("triangle_indexed", triangles, 3) })
        mesh->Set(item, slot++);
    auto root = std::make_unique<cDataItemNode>("root");
    root->Set(mesh, 0);
    return root;
}

namespace {

std::string SavedBytes(cModelSkin& skin)
{
    // Used by the writer and by the reader's check, so the two byte strings compared come from the
    // same way of saving.
    return SavedThroughScratch("saved.skin", [&](const char* file) { return skin.Save(file, kModelFile); });
}

// Checks go from loading to content, and a step that the later ones depend on returns after its
// fault. A path outside the table is passed over without a fault.
void ReadLakeWater(cVerify& verify, const std::string& path)
{
    const auto* made = std::find_if(std::begin(kSkins), std::end(kSkins),
                                    [&](const tWaterSkin& skin) { return path == skin.m_pszPath; });
    if (made == std::end(kSkins))
        return;
    const char* const gameName = made->m_pszGameName;
    if (!g_pModelManager) {
        verify.Fault(path, "no model manager precaches it");
        return;
    }
    try {
        if (!g_pModelManager->Precache(gameName)) {
            std::string why;
            // Only log lines that report a failure are kept, joined by "; ", so two such lines "a"
            // and "b" read "a; b" in the fault.
            for (const std::string& line : verify.TakeLog())
                if (ReportsFailure(line))
                    why += (why.empty() ? "" : "; ") + line;
            verify.Fault(path, "the model manager does not precache it: " + (why.empty() ? "no reason logged" : why));
            return;
        }
    } catch (const cBackTraceException&) {
        cDebugSystem::EnableMsgStorage(0);
        // The exception ends here as a fault of this one skin instead of unwinding into the caller
        // that runs the readers.
        verify.Fault(path, "MESHMAN refused it");
        return;
    }
    // The lookup below takes the skin's part of the name alone, so a make-up part is split off
    // first.
    char skinPath[MODEL_PATH_SIZE], makeup[MODEL_PATH_SIZE];
    SplitModelName(gameName, skinPath, sizeof skinPath, makeup, sizeof makeup);
    cModelSkin* skin = g_pModelManager->FindModelSkin(skinPath);
    if (!skin) {
        verify.Fault(path, "precached, the model manager does not find the skin");
        return;
    }
    const cModelLOD* lod = skin->GetLOD(0);
    // Null for a missing level of detail, for any mesh count but one, and for a mesh of another
    // class, so the one test below covers all three. The stream's class name must be the one
    // LakeWaterSkinBytes asks the manager for.
    const auto* mesh = lod && lod->GetMeshCount() == 1 ? dynamic_cast<const cMeshRSD*>(lod->GetMesh(0)) : nullptr;
    if (!mesh || !mesh->m_pRSD || strcmp(mesh->m_pRSD->GetClassName(), "RSDPertRRPC") != 0) {
        verify.Fault(path, "the skin does not hold one stream mesh with a water stream");
        return;
    }
    // A wrong make-up does not end the check: the bytes are still compared, and one run can report
    // both faults.
    const cModelMakeup* look = skin->FindMakeup("");
    if (!look || look->GetShaderCount() != 1 || look->FindShader(made->m_pszShader) != 0)
        verify.Fault(path, std::string("its make-up is not the one shader ") + made->m_pszShader);
    std::string bytes;
    verify.ReadThroughFiles(GameName(path), bytes);
    if (SavedBytes(*skin) != bytes)
        verify.Fault(path, "saved again, the skin differs from the file");
}

// The strip loads through the model manager as the level instances it: one rigid mesh flat
// on the water under its own shader, and saving it again gives the file's bytes.
void ReadRiffles(cVerify& verify, const std::string& path)
{
    if (!g_pModelManager) {
        verify.Fault(path, "no model manager loads it");
        return;
    }
    const std::string name = GameName(path);
    // A model that cannot be had leaves skin, level of detail, mesh and make-up null in turn, so
    // that failure ends in the same fault as a wrong mesh.
    cModel* model = g_pModelManager->GetModel(name.c_str(), 0);
    cModelSkin* skin = model ? model->m_pSkin : nullptr;
    const cModelLOD* lod = skin ? skin->GetLOD(0) : nullptr;
    cMesh* mesh = lod && lod->GetMeshCount() == 1 ? lod->GetMesh(0) : nullptr;
    const cModelMakeup* look = skin ? skin->FindMakeup("") : nullptr;
    if (!mesh || !mesh->GetReplicator()->IsKindOf("MeshRigid") || !look || look->GetShaderCount() != 1
        || look->FindShader(kRiffleShader) != 0) {
        verify.Fault(path, std::string("no instance of one rigid mesh under the one shader ") + kRiffleShader);
    } else {
        // Starts false for a mesh without vertices, so an empty strip is a fault too. Comparing
        // with exactly zero is right here because RiffleMesh writes 0.0f as the height, not a
        // computed value.
        bool flat = mesh->m_wVertCount > 0;
        for (uint16_t v = 0; v < mesh->m_wVertCount; ++v)
            flat = flat && mesh->GetVertPos(v)->y == 0.0f;
        if (!flat)
            verify.Fault(path, "the strip does not lie flat on the water");
        std::string bytes;
        verify.ReadThroughFiles(name, bytes);
        if (SavedThroughScratch("saved.skin", [&](const char* file) { return skin->Save(file, kRiffleModelFile); })
            != bytes)
            verify.Fault(path, "saved again, the skin differs from the file");
    }
    // Reached after a fault as well as after a good check, so the instance taken above is given
    // back either way.
    if (model)
        g_pModelManager->RemoveModel(&model, 1);
}

} // namespace

void PlaceRiffleModels(tools::cLevelBuilder& builder, cBspTree& level, const tBasinPlan& basin, float minZ,
                       float maxZ, float height, std::initializer_list<int> leafs)
{
    // Leaves before the name is added, so a basin without riffles gets no unused model name in its
    // level.
    if (basin.m_fRiffles <= 0.0f)
        return;
    tBspModelName name{};
    snprintf(name.m_szName, sizeof name.m_szName, "%s", kRiffleModelName);
    name.m_nTreeLevel = -1;
    level.m_ModelNames.push_back(name);
    // The bars rise with sin(2 pi z / step): their crests a quarter step past each whole one.
    const float step = basin.m_fRiffleStep, halfAcross = kRiffleAcross * 50.0f, halfAlong = kRiffleAlong * 50.0f;
    // Starts at the first crest not before minZ. With a step of 1000, minZ = 300 and maxZ = 2300,
    // ceil(0.3 - 0.25) = 1, so strips lie at z = 1250 and 2250; the crest at 250 is left out. The
    // step must be above zero for the loop to end.
    for (float k = std::ceil(minZ / step - 0.25f); (k + 0.25f) * step <= maxZ; k += 1.0f) {
        const float z = (k + 0.25f) * step, x = ChannelMiddle(basin, z), y = height + kRiffleLift;
        tBspStaticModel placed{};
        // The index of the name just added. It is held in a byte, so the name must be among the
        // level's first 256.
        placed.m_bName = uint8_t(level.m_ModelNames.size() - 1);
        placed.m_wBush = 0xFFFF;
        // The half sizes are metres times 50, which is half the length in centimetres. The 10
        // units above and below give the flat strip a bound with some height.
        placed.m_Bounds = tAABB(x - halfAcross, y - 10.0f, z - halfAlong, x + halfAcross, y + 10.0f, z + halfAlong);
        level.m_StaticModels.push_back(placed);
        // Pushed together with the static model, so that the two lists keep growing in step.
        level.m_Placements.push_back({ tVect3(x, y, z), tVect3(0.0f, 0.0f, 0.0f), tVect3(1.0f, 1.0f, 1.0f) });
        for (int leaf : leafs)
            builder.LeafModel(leaf, uint16_t(level.m_StaticModels.size() - 1));
    }
}

void PlaceWaterModels(tools::cLevelBuilder& builder, cBspTree& level, float minX, float minZ, float maxX,
                      float maxZ, float height, std::initializer_list<int> leafs, const char* model)
{
    tBspModelName name{};
    snprintf(name.m_szName, sizeof name.m_szName, "%s", model);
    name.m_nTreeLevel = -1;
    level.m_ModelNames.push_back(name);
    // Level units are centimetres; the skin's are metres. The waves lift the surface a little.
    const float side = kWaterTileSide * 100.0f, half = side / 2.0f, lift = 50.0f;
    // Rounded up so that the tiles cover the whole extent: 2.5 sides take 3 tiles, the last
    // reaching half a side past maxX. An extent of zero still gets one tile.
    const int across = std::max(1, int(std::ceil((maxX - minX) / side)));
    const int down = std::max(1, int(std::ceil((maxZ - minZ) / side)));
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
            // Tiles are laid from the minimum corner, so any excess falls beyond maxX and maxZ.
            const tVect3 centre(minX + half + float(i) * side, height, minZ + half + float(j) * side);
            tBspStaticModel placed{};
            placed.m_bName = uint8_t(level.m_ModelNames.size() - 1);
            placed.m_wBush = 0xFFFF;
            placed.m_Bounds = tAABB(centre.x - half, height - lift, centre.z - half, centre.x + half, height + lift,
                                    centre.z + half);
            level.m_StaticModels.push_back(placed);
            level.m_Placements.push_back({ centre, tVect3(0.0f, 0.0f, 0.0f), tVect3(1.0f, 1.0f, 1.0f) });
            // Every tile is listed in every leaf given, without a test of its bounds against the
            // leaf; the caller chooses the leafs.
            for (int leaf : leafs)
                builder.LeafModel(leaf, uint16_t(level.m_StaticModels.size() - 1));
        }
}

// Gives an empty string when the sample model, the stream or its instance cannot be made;
// WriteLakeWater takes that as the failure.
std::string LakeWaterSkinBytes(const char* shaderName)
{
    // The writer may run before any render interface: then the streams have a manager of their own.
    std::unique_ptr<cRSDManager> own;
    if (!g_pRSDManager) {
        own = std::make_unique<cRSDManager>();
        g_pRSDManager = own.get();
    }
    std::string bytes;
    {
        // The inner block ends the skin and then the model definition it points to while the
        // stream manager is still set. The definition is declared first because locals are
        // destroyed in reverse order.
        cModelDef def;
        if (tools::BuildSampleModel("water", def)) {
            cModelSkin skin;
            skin.m_pDef = &def;
            cModelMakeup* makeup = skin.CreateMakeup();
            makeup->SetName("Default");
            const uint16_t shader = makeup->AddShader(shaderName);
            auto* lod = static_cast<cModelLOD*>(cModelLOD::CreateModel());
            skin.CreateLOD(lod);
            auto* mesh = static_cast<cMeshRSD*>(cMeshRSD::CreateModel());
            lod->AddMesh(mesh);
            mesh->m_wShaderSlot = shader;
            // Null when the manager gives no stream or one that is not geometry; the test below
            // then leaves the bytes empty.
            mesh->m_pRSD = dynamic_cast<cRSDGeometry*>(g_pRSDManager->InstanceStreamData("RSDPertRRPC"));
            const auto tree = LakeWaterInput(shaderName);
            if (mesh->m_pRSD && mesh->m_pRSD->Instance(tree.get()))
                bytes = SavedBytes(skin);
        }
    }
    // Only a manager made here is taken out of the global, which would otherwise point at a
    // destroyed object once this function returns. One that was already there stays.
    if (own)
        g_pRSDManager = nullptr;
    return bytes;
}

bool WriteLakeWater(cContentTree& tree)
{
    bool written = true;
    for (const tWaterSkin& skin : kSkins) {
        const std::string bytes = LakeWaterSkinBytes(skin.m_pszShader);
        // The earlier result stands last in the "and", so a failed skin does not keep the
        // following ones from being written. The riffle files below are tried for the same reason
        // whatever came before.
        written = (bytes.empty() ? tree.Fail(std::string(skin.m_pszPath) + ": the skin could not be built and saved")
                                 : tree.Write(skin.m_pszPath, bytes))
                  && written;
    }
    return WriteStaticModel(tree, kRiffleModelPath, kRiffleSkinPath, kRiffleModelFile, BuildRiffleModel,
                            BuildRiffleSkin)
           && written;
}

std::vector<tReader> LakeWaterReaders()
{
    std::vector<tReader> readers;
    // All tile skins share one reader function, which tells them apart by the path registered
    // here; it must therefore be the table's own.
    for (const tWaterSkin& skin : kSkins)
        readers.push_back({ skin.m_pszPath, ReadLakeWater });
    readers.push_back({ kRiffleSkinPath, ReadRiffles });
    return readers;
}

} // namespace mkcontent
