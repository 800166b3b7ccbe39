#include "tools/mkcontent/RiverLife.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/io/MemFile.h"
#include "engine/core/math/AABB.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"
#include "engine/object/ObjEntity.h"
#include "engine/world/bsp/BspChunk.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/levelbuilder/AreaPathBuilder.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/mkcontent/Basin.h"
#include "tools/mkcontent/Content.h"
#include "tools/mkcontent/LakeLand.h"
#include "tools/mkcontent/Maps.h"
#include "tools/mkcontent/SampleSkins.h"
#include "tools/mkcontent/ScriptProject.h"
#include "tools/mkcontent/Sources.h"
#include "tools/modelbuilder/SampleSkins.h"
#include "tools/modelbuilder/StaticBoxes.h"

namespace mkcontent {

namespace {

constexpr const char* kLifeMap = "sr1";
constexpr const char* kLifeLevel = "Tolvar/Bsp/sr1.bsp";
constexpr const char* kLifeProject = "Tolvar/scripts/levels/sr1/life.spj";
constexpr const char* kLifeCompiled = "Tolvar/scripts/levels/sr1/life.xsc";

// Level units. The bridge crosses 20 m downstream of the boat's start, clear of its way to
// the fishing place 8 m ahead; its deck stands 3.6 m over the water, so the boat passes
// under it and the banks under its ends keep a walker's height of room.
constexpr float kBridgeZ = -2000.0f;
constexpr float kBridgeHalfWidth = 80.0f;
constexpr float kDeckTop = 360.0f;
constexpr float kDeckThickness = 15.0f;
constexpr float kDeckWest = -2450.0f;
constexpr float kDeckEast = 650.0f;
// A ramp down from the deck at each end, 5.1 m long, to the bank: a walker's body slides up a
// slope, where a riser stops it.
constexpr float kRampRun = 512.0f;
constexpr float kRampThickness = 20.0f;
// How far the bridge's zone reaches either side of the deck's middle.
constexpr float kShelterReach = 300.0f;
// The heron's post on the west bank, 1.2 m high. The heron lands on the mark "post" over
// its top, where the bird's body, 10 cm to its middle, stands on the wood.
constexpr float kPostX = -2500.0f;
constexpr float kPostZ = -1200.0f;
constexpr float kPostHalf = 8.0f;
constexpr float kPostHeight = 120.0f;
constexpr float kPerchOverTop = 10.0f;
// Where the walker turns on either bank.
constexpr float kNearEndX = -3050.0f;
constexpr float kFarEndX = 1250.0f;

// The area grid in game units (metres): 48 m by 8 m in cells of 25 cm, along the bridge.
constexpr float kToMetres = 0.01f;
constexpr float kGridWest = -34.0f;
constexpr float kGridSouth = -24.0f;
constexpr int kGridCellsX = 192;
constexpr int kGridRows = 32;
constexpr float kCell = 0.25f;
constexpr float kAgentHeight = 180.0f;
// Ground this little over the water is its wet edge, not a floor.
constexpr float kDryGround = 10.0f;

struct tPart
{
    std::string m_Name;  // of its model, at most 7 characters, and its entity
    tVect3 m_vOrigin;
    tVect3 m_vHalf;
    bool m_bFloor;         // its top is walked on
    float m_fRoll = 0.0f;  // degrees about z: the +x end up
    // A ramp's top: its height at the low end, the low end's x and the rise per run along x.
    float m_fLow = 0.0f, m_fLowX = 0.0f, m_fSlope = 0.0f;

    float Top(float x) const { return m_fSlope == 0.0f ? m_vOrigin.y + m_vHalf.y : m_fLow + (x - m_fLowX) * m_fSlope; }
    float Bottom(float x) const { return m_fSlope == 0.0f ? m_vOrigin.y - m_vHalf.y : Top(x) - kRampThickness; }
};

std::vector<tPart> BridgeParts(const tLandPlan& land)
{
    std::vector<tPart> parts;
    const float deckMiddle = kDeckTop - kDeckThickness / 2;
    parts.push_back({ "deck", tVect3((kDeckWest + kDeckEast) / 2, deckMiddle, kBridgeZ),
                      tVect3((kDeckEast - kDeckWest) / 2, kDeckThickness / 2, kBridgeHalfWidth), true });
    for (int side = 0; side < 2; ++side) {
        const float top = side == 0 ? kDeckWest : kDeckEast;
        const float low = side == 0 ? kDeckWest - kRampRun : kDeckEast + kRampRun;
        const float ground = BasinHeight(land.m_Basin, low, kBridgeZ);
        const float slope = (kDeckTop - ground) / (top - low);
        const float angle = std::atan(slope);
        const float length = std::sqrt(kRampRun * kRampRun + (kDeckTop - ground) * (kDeckTop - ground));
        // The box's middle lies half its thickness under the middle of its top.
        const tVect3 middle((top + low) / 2 + std::sin(angle) * kRampThickness / 2,
                            (kDeckTop + ground) / 2 - std::cos(angle) * kRampThickness / 2, kBridgeZ);
        tPart ramp{ side == 0 ? "rampw" : "rampe", middle, tVect3(length / 2, kRampThickness / 2, kBridgeHalfWidth), true,
                    angle * 180.0f / 3.14159265f };
        ramp.m_fLow = ground;
        ramp.m_fLowX = low;
        ramp.m_fSlope = slope;
        parts.push_back(ramp);
    }
    return parts;
}

const tLandPlan& LifeLand()
{
    return *RiverLands()[0];
}

tVect3 Metres(const tVect3& v)
{
    return tVect3(v.x * kToMetres, v.y * kToMetres, v.z * kToMetres);
}

tPart Post(const tLandPlan& land)
{
    const float ground = BasinHeight(land.m_Basin, kPostX, kPostZ);
    return { "postbox", tVect3(kPostX, ground + kPostHeight / 2, kPostZ),
             tVect3(kPostHalf, kPostHeight / 2, kPostHalf), false };
}

// The line of the entity text that marks where the heron stands on its post.
std::string PerchEntity(const tLandPlan& land)
{
    const tPart post = Post(land);
    char line[200];
    snprintf(line, sizeof line,
             "entity(\"obj_scripted_entity\") property(\"position\",\"%g %g %g\") property(\"target_name\",\"post\") "
             "property(\"script class name\",\"cScrEntity\")",
             double(post.m_vOrigin.x), double(post.Top(post.m_vOrigin.x) + kPerchOverTop), double(post.m_vOrigin.z));
    return line;
}

// The drawn bridge: one model of wooden boxes over the bodies' boxes, with posts and rails
// along both sides, beams under the deck's edges and legs at its ends, and the heron's
// post. Its origin is the middle of the deck's top; the crate's planks give the wood.
constexpr const char* kBridgeModel = "footbridge.model";
constexpr const char* kBridgeModelPath = "Tolvar/Objects/Static/footbridge/footbridge.model";
constexpr const char* kBridgeSkinPath = "Tolvar/Objects/Static/footbridge/footbridge.skin";
constexpr const char* kBridgeSkinName = "objects/static/footbridge/footbridge.skin";
constexpr const char* kBridgeShader = "box/crate";
const tVect3 kBridgeOrigin((kDeckWest + kDeckEast) / 2, kDeckTop, kBridgeZ);
// Level units: posts 8 cm square about every 2 m, a hand rail at 1 m and a knee rail at half that.
constexpr float kPostSpacing = 200.0f;
constexpr float kRailHeight = 100.0f;
constexpr float kBeamDepth = 20.0f;
// A texture's planks are a quarter of it: a repeat per metre across a plank's grain gives
// planks 25 cm wide; along the grain one repeat per 2 m.
constexpr float kAcrossRepeat = 100.0f;
constexpr float kAlongRepeat = 200.0f;

struct tDrawnBox
{
    tVect3 m_vMiddle;  // level units
    tVect3 m_vHalf;
    float m_fRoll;     // degrees about z, as a part's
    int m_nGrain;      // the axis the wood's grain runs along
};

// The box's right and up axes, turned as an entity of that roll is.
void RollAxes(float roll, tVect3& right, tVect3& up)
{
    const tVect3 angles(0.0f, 0.0f, roll);
    float m[9];
    EntityRotMatrix(&angles, m);
    right = tVect3(m[0], m[1], m[2]);
    up = tVect3(m[3], m[4], m[5]);
}

tVect3 Along(const tVect3& at, const tVect3& axis, float d)
{
    return tVect3(at.x + axis.x * d, at.y + axis.y * d, at.z + axis.z * d);
}

std::vector<tDrawnBox> DrawnBridge(const tLandPlan& land)
{
    std::vector<tDrawnBox> boxes;
    const std::vector<tPart> parts = BridgeParts(land);
    for (const tPart& part : parts) {
        boxes.push_back({ part.m_vOrigin, part.m_vHalf, part.m_fRoll, 2 });
        tVect3 right, up;
        RollAxes(part.m_fRoll, right, up);
        const tVect3 top = Along(part.m_vOrigin, up, part.m_vHalf.y);
        const bool deck = part.m_fSlope == 0.0f;
        // The part's run over the ground: the deck's whole length, a ramp's from its foot to the deck's end.
        const float head = part.m_fLowX < 0.0f ? kDeckWest : kDeckEast;
        const float west = deck ? kDeckWest : std::min(part.m_fLowX, head);
        const float east = deck ? kDeckEast : std::max(part.m_fLowX, head);
        for (const float side : { -1.0f, 1.0f }) {
            const float z = kBridgeZ + side * (part.m_vHalf.z - 4.0f);
            for (const float height : { kRailHeight, kRailHeight / 2 }) {
                tVect3 rail = top;
                rail.y += height;
                rail.z = z;
                boxes.push_back({ rail, tVect3(part.m_vHalf.x, 4.0f, 3.0f), part.m_fRoll, 0 });
            }
            if (deck) {
                tVect3 beam = Along(part.m_vOrigin, up, -part.m_vHalf.y - kBeamDepth / 2);
                beam.z = kBridgeZ + side * (part.m_vHalf.z - 6.0f);
                boxes.push_back({ beam, tVect3(part.m_vHalf.x, kBeamDepth / 2, 6.0f), 0.0f, 0 });
                // Legs at both ends down into the bank.
                for (const float x : { kDeckWest + 10.0f, kDeckEast - 10.0f }) {
                    const float low = BasinHeight(land.m_Basin, x, z) - 30.0f;
                    const float high = kDeckTop - kDeckThickness - kBeamDepth;
                    boxes.push_back({ tVect3(x, (low + high) / 2, z), tVect3(8.0f, (high - low) / 2, 8.0f), 0.0f, 1 });
                }
            }
            // Upright posts from the walked top to the hand rail; a ramp leaves the deck's end to the deck.
            const int spans = std::max(1, int(std::lround((east - west) / kPostSpacing)));
            for (int i = 0; i <= spans; ++i) {
                const float x = west + (east - west) * float(i) / float(spans);
                if (!deck && std::fabs(x - head) < 1.0f)
                    continue;
                const float foot = part.Top(x) - 5.0f, cap = part.Top(x) + kRailHeight + 4.0f;
                boxes.push_back({ tVect3(x, (foot + cap) / 2, z), tVect3(4.0f, (cap - foot) / 2, 4.0f), 0.0f, 1 });
            }
        }
    }
    const tPart post = Post(land);
    boxes.push_back({ post.m_vOrigin, post.m_vHalf, 0.0f, 1 });
    return boxes;
}

// The boxes' faces in the model's space (metres from the origin), four vertices each with
// its normal, the texture laid along each box's grain.
void BridgeMesh(const tLandPlan& land, std::vector<tools::tMeshVertex>& vertices, std::vector<uint16_t>& triangles)
{
    // Per face: the axis it faces, its sign, and the two axes spanning it, wound outwards.
    static const int kFaces[6][4] = { { 0, 1, 1, 2 }, { 0, -1, 2, 1 }, { 1, 1, 2, 0 },
                                      { 1, -1, 0, 2 }, { 2, 1, 0, 1 }, { 2, -1, 1, 0 } };
    for (const tDrawnBox& box : DrawnBridge(land)) {
        tVect3 axes[3];
        RollAxes(box.m_fRoll, axes[0], axes[1]);
        axes[2] = tVect3(0.0f, 0.0f, 1.0f);
        const float half[3] = { box.m_vHalf.x, box.m_vHalf.y, box.m_vHalf.z };
        for (const auto& face : kFaces) {
            const uint16_t at = uint16_t(vertices.size());
            for (int c = 0; c < 4; ++c) {
                float local[3];
                local[face[0]] = float(face[1]) * half[face[0]];
                local[face[2]] = (c == 1 || c == 2) ? half[face[2]] : -half[face[2]];
                local[face[3]] = c >= 2 ? half[face[3]] : -half[face[3]];
                tVect3 p = box.m_vMiddle;
                for (int a = 0; a < 3; ++a)
                    p = Along(p, axes[a], local[a]);
                const tVect3 n = Along(g_vZero, axes[face[0]], float(face[1]));
                // Along the grain when the face holds it, else across both ways.
                const int s = face[2], t = face[3];
                float u = local[s] / kAcrossRepeat, v = local[t] / kAcrossRepeat;
                if (s == box.m_nGrain)
                    u = local[s] / kAlongRepeat;
                else if (t == box.m_nGrain)
                    u = local[t] / kAlongRepeat, v = local[s] / kAcrossRepeat;
                vertices.push_back({ Metres(VecDiff(p, kBridgeOrigin)), n, u, v });
            }
            triangles.insert(triangles.end(),
                             { at, uint16_t(at + 1), uint16_t(at + 2), at, uint16_t(at + 2), uint16_t(at + 3) });
        }
    }
}

void BuildBridgeModel(cModelDef& def)
{
    std::vector<tools::tMeshVertex> vertices;
    std::vector<uint16_t> triangles;
    BridgeMesh(LifeLand(), vertices, triangles);
    tools::BuildOneBoneModel(def, kBridgeModel, tools::VerticesBound(vertices));
}

void BuildBridgeSkin(cModelDef& def, cModelSkin& skin)
{
    std::vector<tools::tMeshVertex> vertices;
    std::vector<uint16_t> triangles;
    BridgeMesh(LifeLand(), vertices, triangles);
    tools::OneMeshSkin(def, skin, kBridgeShader, tools::TriangleMesh("root", vertices, triangles, 0));
}

// The entity text's line that draws the bridge: a static model at the model's origin.
std::string BridgeEntity()
{
    char line[200];
    snprintf(line, sizeof line, "entity(\"obj_static\") property(\"model_name\",\"%s\") property(\"position\",\"%g %g %g\")",
             kBridgeSkinName, double(kBridgeOrigin.x), double(kBridgeOrigin.y), double(kBridgeOrigin.z));
    return line;
}

// The line of the entity text that places a bridge part: a scripted model of its model at its
// origin, whose script makes it a body that does not move.
std::string PartEntity(const tPart& part)
{
    char line[300];
    snprintf(line, sizeof line,
             "entity(\"obj_scripted_model\") property(\"position\",\"%g %g %g\") property(\"angle\",\"0 0 %g\") "
             "property(\"target_name\",\"%s\") "
             "property(\"model_name\",\"~%s\") property(\"script file name\",\"scripts/levels/sr1/life.spj\") property(\"script class name\",\"cFixedSr1\")",
             double(part.m_vOrigin.x), double(part.m_vOrigin.y), double(part.m_vOrigin.z), double(part.m_fRoll),
             part.m_Name.c_str(), part.m_Name.c_str());
    return line;
}

tools::tAreaPlan LifeAreaPlan()
{
    tools::tAreaPlan plan;
    plan.m_Bounds = tAABB(kGridWest, -1.0f, kGridSouth, kGridWest + kCell * kGridCellsX, 6.0f,
                          kGridSouth + kCell * kGridRows);
    plan.m_fCellSize = kCell;
    plan.m_nSide = 8;
    plan.m_nCellsX = kGridCellsX;
    plan.m_nRows = kGridRows;
    plan.m_fMaxStep = 0.4f;
    plan.m_fAgentHeight = kAgentHeight * kToMetres;
    plan.m_fTolerance = 0.1f;
    return plan;
}

bool Over(const tPart& part, float x, float z)
{
    const float middle = part.m_fSlope == 0.0f ? part.m_vOrigin.x : part.m_fLowX + (part.m_fLowX < 0.0f ? 0.5f : -0.5f) * kRampRun;
    const float half = part.m_fSlope == 0.0f ? part.m_vHalf.x : kRampRun / 2;
    return std::fabs(x - middle) <= half && std::fabs(z - part.m_vOrigin.z) <= part.m_vHalf.z;
}

// Each cell's floors: the dry bank where no part takes the room a walker needs over it, and the
// tops of the deck and the steps.
tools::tAreaFloors LifeFloors(const tLandPlan& land, const std::vector<tPart>& parts)
{
    tools::tAreaFloors floors;
    floors.m_nCellsX = kGridCellsX;
    floors.m_nRows = kGridRows;
    floors.m_Cells.resize(size_t(kGridCellsX) * size_t(kGridRows));
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridCellsX; ++column) {
            const float x = (kGridWest + kCell * (float(column) + 0.5f)) / kToMetres;
            const float z = (kGridSouth + kCell * (float(row) + 0.5f)) / kToMetres;
            std::vector<float>& cell = floors.m_Cells[size_t(row) * size_t(kGridCellsX) + size_t(column)];
            const float ground = BasinHeight(land.m_Basin, x, z);
            bool open = ground > land.m_Basin.m_fWater + kDryGround;
            for (const tPart& part : parts) {
                if (!Over(part, x, z))
                    continue;
                const float bottom = part.Bottom(x), top = part.Top(x);
                if (top > ground && bottom < ground + kAgentHeight)
                    open = false;
                if (part.m_bFloor && top > ground)
                    cell.push_back(top * kToMetres);
            }
            if (open)
                cell.push_back(ground * kToMetres);
            std::sort(cell.begin(), cell.end());
        }
    }
    return floors;
}

const tScriptProjectSpec& LifeProject()
{
    static const tScriptProjectSpec spec{ "the upper river's life project",
                                          "scripts/levels/sr1/life.spj",
                                          kLifeCompiled,
                                          { { "cFixedSr1", "cScrEntity", { "Spawn" }, {} },
                                            { "cWalkerSr1", "cScrHuman", { "Spawn", "Walk", "Update" }, {} },
                                            { "cHeronSr1", "cScrCharacter", { "Spawn", "Update" }, {} } } };
    return spec;
}

tVect3 WalkEnd(float x)
{
    return tVect3(x * kToMetres, (BasinHeight(LifeLand().m_Basin, x, kBridgeZ) + 50.0f) * kToMetres, kBridgeZ * kToMetres);
}

// The grid of chunk 18 in two layers, which walks the walker from one bank over the deck to the other.
void ReadLifeLevel(cVerify& verify, const std::string& path)
{
    bool read = false;
    const std::string file = ReadBytes(verify.Root() / path, &read);
    const tools::tLevelChunk* grid = nullptr;
    const std::vector<tools::tLevelChunk> chunks = tools::SplitLevel(file);
    for (const tools::tLevelChunk& chunk : chunks)
        if (chunk.m_nId == CHUNK_NEWPATHGRID)
            grid = &chunk;
    if (!grid) {
        verify.Fault(path, "it holds no area path grid (chunk 18)");
        return;
    }
    cMemFile body;
    body.Open(grid->m_Body.data(), int64_t(grid->m_Body.size()));
    cAreaPathFinder finder;
    if (!finder.Load(&body)) {
        verify.Fault(path, "cAreaPathFinder::Load refuses its chunk 18");
        return;
    }
    if (finder.m_nLayers != 2)
        verify.Fault(path, "its area path grid does not lie in two layers, the banks under the bridge and the deck");
    cPathSolInterface* solution = finder.CreateSolution(-1);
    const tVect3 from = WalkEnd(kNearEndX), to = WalkEnd(kFarEndX);
    finder.FindSolution(&from, &to, solution);
    for (int i = 0; i < 1000 && !solution->Completed(); ++i)
        finder.Update();
    // The water has no floor but the deck: a walk that ends on the far bank crossed by it.
    tVect3 last(0.0f, 0.0f, 0.0f);
    const int count = solution->Completed() ? solution->GetNodeCount() : 0;
    if (count >= 2)
        solution->GetNode(&last, count - 1);
    if (count < 2 || std::fabs(last.x - to.x) > 1.0f || std::fabs(last.z - to.z) > 1.0f)
        verify.Fault(path, "its area path grid finds no walk from the west bank over the bridge to the east bank");
    finder.DestroySolution(&solution);
    const std::string text = ReadBytes(verify.Sources() / "Bsp" / (std::string(kLifeMap) + kEntityTextSuffix));
    std::vector<tPart> parts = BridgeParts(LifeLand());
    parts.push_back(Post(LifeLand()));
    for (const tPart& part : parts)
        if (text.find(PartEntity(part)) == std::string::npos)
            verify.Fault(path, "its entity text does not place the bridge's part: " + PartEntity(part));
    if (text.find(BridgeEntity()) == std::string::npos)
        verify.Fault(path, "its entity text does not draw the bridge: " + BridgeEntity());
    if (text.find(PerchEntity(LifeLand())) == std::string::npos)
        verify.Fault(path, "its entity text does not mark the heron's place on its post: " + PerchEntity(LifeLand()));
    // Turned as the game turns an entity, each ramp's top meets the bank at its foot and the deck at its head.
    for (const tPart& part : parts) {
        if (part.m_fSlope == 0.0f)
            continue;
        tVect3 right, up;
        RollAxes(part.m_fRoll, right, up);
        const tVect3 top = Along(part.m_vOrigin, up, part.m_vHalf.y);
        const tVect3 ends[2] = { Along(top, right, -part.m_vHalf.x), Along(top, right, part.m_vHalf.x) };
        const tVect3& foot = (ends[0].x < ends[1].x) == (part.m_fLowX < 0.0f) ? ends[0] : ends[1];
        const tVect3& head = &foot == &ends[0] ? ends[1] : ends[0];
        if (std::fabs(foot.y - BasinHeight(LifeLand().m_Basin, foot.x, kBridgeZ)) > 5.0f
            || std::fabs(head.y - kDeckTop) > 5.0f)
            verify.Fault(path, "the ramp " + part.m_Name + " does not lead from the bank up to the deck");
    }
}

// The drawn bridge precached as the entity names it: one bone, one level of one mesh under
// the wood's shader, over the deck's and the ramps' length.
void ReadBridgeSkin(cVerify& verify, const std::string& path)
{
    if (!g_pModelManager || !g_pModelManager->Precache(kBridgeSkinName)) {
        verify.Fault(path, std::string("the model manager does not precache ") + kBridgeSkinName);
        return;
    }
    char skinPath[MODEL_PATH_SIZE], makeup[MODEL_PATH_SIZE];
    SplitModelName(kBridgeSkinName, skinPath, sizeof skinPath, makeup, sizeof makeup);
    cModelSkin* skin = g_pModelManager->FindModelSkin(skinPath);
    cModelDef* def = skin ? skin->m_pDef : nullptr;
    const cModelLOD* lod = skin ? skin->GetLOD(0) : nullptr;
    const cModelMakeup* look = skin ? skin->FindMakeup("") : nullptr;
    if (!def || !def->m_pSkeleton || def->m_pSkeleton->GetBoneCount() != 1 || !lod || lod->GetMeshCount() != 1
        || !look || look->GetShaderCount() != 1 || look->FindShader(kBridgeShader) != 0) {
        verify.Fault(path, "the skin is not one mesh under the shader box/crate on a one-bone definition");
        return;
    }
    // Its mesh reaches from the west ramp's foot to the east one's.
    cMesh* mesh = lod->GetMesh(0);
    float west = 0.0f, east = 0.0f;
    for (uint16_t v = 0; mesh && v < mesh->m_wVertCount; ++v) {
        west = std::min(west, mesh->GetVertPos(v)->x);
        east = std::max(east, mesh->GetVertPos(v)->x);
    }
    if (east - west < (kDeckEast - kDeckWest + 2 * kRampRun) * kToMetres - 0.1f)
        verify.Fault(path, "its mesh is shorter than the bridge with its ramps");
}

void ReadLifeProject(cVerify& verify, const std::string& path)
{
    ReadScriptProject(verify, path, LifeProject());
}

void CheckLifeSources(cVerify& verify, const std::string& path)
{
    CheckScriptSources(verify, path, LifeProject());
}

} // namespace

bool AddRiverLife(cContentTree& tree, const std::filesystem::path& sources, cBspTree& level, const tLandPlan& land,
                  std::string& why)
{
    if (std::string(land.m_pszMap) != kLifeMap)
        return true;
    std::vector<tPart> parts = BridgeParts(land);
    parts.push_back(Post(land));
    // A shader of their own: the lake's first one is its water's.
    tBspShader wood{};
    snprintf(wood.m_szName, sizeof wood.m_szName, "%s", "DefaultBSPShader");
    wood.m_nIndex = -1;
    const int shader = int(level.m_BrushModelShaders.size());
    level.m_BrushModelShaders.push_back(wood);
    // In level units like the rest of the level: the loader scales the brush models' boxes to metres.
    for (const tPart& part : parts)
        tools::AddBoxBrushModel(level, part.m_Name.c_str(), cBspModel::DEF_BOX_BOUNDS, tVect3(0.0f, 0.0f, 0.0f),
                                part.m_vHalf, shader);
    if (!level.LinkBrushModels()) {
        why = "the brush models do not fit their counts";
        return false;
    }
    if (!level.Validate(why))
        return false;
    auto* finder = new cAreaPathFinder;
    level.m_pPathFinder = finder;
    if (!tools::BuildAreaPath(LifeFloors(land, parts), LifeAreaPlan(), *finder, why))
        return false;
    return WriteScriptProject(tree, sources, LifeProject())
           && WriteStaticModel(tree, kBridgeModelPath, kBridgeSkinPath, kBridgeModel, BuildBridgeModel,
                               BuildBridgeSkin);
}

const tShelter* RiverShelter(const tLandPlan& land)
{
    static const tShelter bridge{ tAABB(kDeckWest, kLakeWater, kBridgeZ - kShelterReach, kDeckEast, kLakeWater + 400.0f,
                                        kBridgeZ + kShelterReach),
                                  kUnderBridgePreset, tVect3((kDeckWest + kDeckEast) / 2, 150.0f, kBridgeZ) };
    return std::string(land.m_pszMap) == kLifeMap ? &bridge : nullptr;
}

std::vector<tReader> RiverLifeReaders()
{
    return { { kLifeLevel, ReadLifeLevel },
             { kLifeCompiled, ReadLifeProject },
             { kLifeProject, CheckLifeSources },
             { kBridgeSkinPath, ReadBridgeSkin } };
}

} // namespace mkcontent
