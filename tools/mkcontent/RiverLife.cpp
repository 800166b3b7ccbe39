#include "tools/mkcontent/RiverLife.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/io/MemFile.h"
#include "engine/core/math/AABB.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"
#include "engine/world/BspChunk.h"
#include "engine/world/BspModel.h"
#include "engine/world/BspTree.h"
#include "tools/levelbuilder/AreaPathBuilder.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/mkcontent/Basin.h"
#include "tools/mkcontent/Content.h"
#include "tools/mkcontent/LakeLand.h"
#include "tools/mkcontent/Maps.h"
#include "tools/mkcontent/ScriptProject.h"
#include "tools/mkcontent/Sources.h"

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
// The heron's post on the west bank, 1.2 m high.
constexpr float kPostX = -2500.0f;
constexpr float kPostZ = -1200.0f;
constexpr float kPostHalf = 8.0f;
constexpr float kPostHeight = 120.0f;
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
    float m_fRoll = 0.0f;  // degrees about z: the +x end down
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
                    -angle * 180.0f / 3.14159265f };
        ramp.m_fLow = ground;
        ramp.m_fLowX = low;
        ramp.m_fSlope = slope;
        parts.push_back(ramp);
    }
    return parts;
}

tPart Post(const tLandPlan& land)
{
    const float ground = BasinHeight(land.m_Basin, kPostX, kPostZ);
    return { "post", tVect3(kPostX, ground + kPostHeight / 2, kPostZ), tVect3(kPostHalf, kPostHeight / 2, kPostHalf),
             false };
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

tVect3 Metres(const tVect3& v)
{
    return tVect3(v.x * kToMetres, v.y * kToMetres, v.z * kToMetres);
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

const tLandPlan& LifeLand()
{
    return *RiverLands()[0];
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
    // The bodies take a brush model's boxes in game units, metres.
    for (const tPart& part : parts)
        tools::AddBoxBrushModel(level, part.m_Name.c_str(), cBspModel::DEF_BOX_BOUNDS, tVect3(0.0f, 0.0f, 0.0f),
                                Metres(part.m_vHalf), shader);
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
    return WriteScriptProject(tree, sources, LifeProject());
}

std::vector<tReader> RiverLifeReaders()
{
    return { { kLifeLevel, ReadLifeLevel }, { kLifeCompiled, ReadLifeProject }, { kLifeProject, CheckLifeSources } };
}

} // namespace mkcontent
