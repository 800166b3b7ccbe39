// The lake's plants as a player sees them from the water: a tree of a narrowing trunk
// under a rounded lumpy crown, bushes as low domes, reeds as tufts of leaning blades;
// every face turned out, inside the bound the level gives the model, the same every
// run, and the lake's plants together drawing about as many triangles as before.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelSkin.h"
#include "tools/mkcontent/LakeLand.h"
#include "tools/modelbuilder/StaticBoxes.h"

namespace {

struct tPlant
{
    cModelDef m_Def;
    cModelSkin m_Skin;

    tPlant(void (*model)(cModelDef&), void (*skin)(cModelDef&, cModelSkin&))
    {
        model(m_Def);
        skin(m_Def, m_Skin);
    }
    // Each mesh's triangles, three points each, in the bone's space (the bone sits at the origin).
    std::vector<std::vector<tVect3>> Meshes() const
    {
        std::vector<std::vector<tVect3>> out;
        const cModelLOD* lod = m_Skin.GetLOD(0);
        for (int m = 0; lod && m < lod->GetMeshCount(); ++m) {
            cMesh* mesh = lod->GetMesh(m);
            out.emplace_back();
            for (uint16_t i = 0; i < mesh->GetIndCount(); ++i)
                out.back().push_back(*mesh->GetVertPos(mesh->m_pIndices[i]));
        }
        return out;
    }
    size_t TriangleCount() const
    {
        size_t count = 0;
        for (const auto& mesh : Meshes())
            count += mesh.size() / 3;
        return count;
    }
};

// The widest reach from the vertical axis of the points between two heights.
float ReachBetween(const std::vector<tVect3>& points, float low, float high)
{
    float reach = 0.0f;
    for (const tVect3& p : points)
        if (p.y >= low && p.y <= high)
            reach = std::max(reach, std::sqrt(p.x * p.x + p.z * p.z));
    return reach;
}

// How far the points at that height lie apart across x.
float WidthAt(const std::vector<tVect3>& points, float y)
{
    float low = 1e9f, high = -1e9f;
    for (const tVect3& p : points)
        if (std::fabs(p.y - y) < 1e-4f)
            low = std::min(low, p.x), high = std::max(high, p.x);
    return high > low ? high - low : 0.0f;
}

} // namespace

// The tree's trunk and crown and the bush's dome face out from their middles (drawn with
// the back faces culled, an inverted face would show the inside), and every plant stays
// in the bound the level culls and bends it by.
TEST(PlantShapes, EveryFaceTurnsOutAndEveryPlantStaysInItsBound)
{
    const struct
    {
        const char* m_pszName;
        tPlant m_Plant;
        tAABB m_Bound;
        bool m_bFacesOut;   // each mesh about its own middle
    } plants[] = {
        { "tree", { tools::BuildTreeModel, tools::BuildTreeSkin },
          tAABB(tools::kTreeCrown[0].min.x, 0.0f, tools::kTreeCrown[0].min.z, tools::kTreeCrown[0].max.x,
                tools::kTreeCrown[1].max.y, tools::kTreeCrown[0].max.z), true },
        { "bush", { tools::BuildBushModel, tools::BuildBushSkin }, tools::kBushCrown, true },
        { "reed", { tools::BuildReedModel, tools::BuildReedSkin }, tools::kReedStalk, false },
        // The dock's crate, a box whose faces show right in the game, holds the winding to the same rule.
        { "crate", { tools::BuildCrateModel, tools::BuildCrateSkin }, tools::kCrateBox, true },
    };
    for (const auto& plant : plants) {
        const auto meshes = plant.m_Plant.Meshes();
        ASSERT_FALSE(meshes.empty()) << plant.m_pszName;
        for (const auto& mesh : meshes) {
            tVect3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
            for (const tVect3& p : mesh) {
                EXPECT_TRUE(p.x >= plant.m_Bound.min.x && p.x <= plant.m_Bound.max.x && p.y >= plant.m_Bound.min.y
                            && p.y <= plant.m_Bound.max.y && p.z >= plant.m_Bound.min.z && p.z <= plant.m_Bound.max.z)
                    << plant.m_pszName << " at " << p.x << ", " << p.y << ", " << p.z;
                low = tVect3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                high = tVect3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            }
            if (!plant.m_bFacesOut)
                continue;
            const tVect3 middle(0.5f * (low.x + high.x), 0.5f * (low.y + high.y), 0.5f * (low.z + high.z));
            int inward = 0;
            for (size_t t = 0; t + 2 < mesh.size(); t += 3) {
                const tVect3 centre((mesh[t].x + mesh[t + 1].x + mesh[t + 2].x) / 3.0f,
                                    (mesh[t].y + mesh[t + 1].y + mesh[t + 2].y) / 3.0f,
                                    (mesh[t].z + mesh[t + 1].z + mesh[t + 2].z) / 3.0f);
                // The face's normal by its winding, as the mesh kit lights it.
                const tVect3 normal = VecCross(VecDiff(mesh[t + 1], mesh[t]), VecDiff(mesh[t + 2], mesh[t]));
                inward += VecDot(normal, VecDiff(centre, middle)) <= 0.0f ? 1 : 0;
            }
            EXPECT_EQ(inward, 0) << plant.m_pszName << ": faces turned in of " << mesh.size() / 3;
        }
    }
}

// A tree, not a box on a stick: the trunk narrows to under half its foot, the crown is
// widest low and narrows to a round top, and its outline is lumpy, no two rings alike.
TEST(PlantShapes, TheTrunkNarrowsAndTheCrownIsRoundAndLumpy)
{
    const tPlant tree(tools::BuildTreeModel, tools::BuildTreeSkin);
    const auto meshes = tree.Meshes();
    ASSERT_EQ(meshes.size(), 2u);
    const std::vector<tVect3>& trunk = meshes[0];
    const std::vector<tVect3>& crown = meshes[1];
    EXPECT_LT(WidthAt(trunk, tools::kTreeTrunk.max.y), 0.5f * WidthAt(trunk, 0.0f));
    EXPECT_GT(WidthAt(trunk, tools::kTreeTrunk.max.y), 0.0f);
    const float bottom = tools::kTreeCrown[0].min.y, height = tools::kTreeCrown[1].max.y - bottom;
    const float low = ReachBetween(crown, bottom + 0.2f * height, bottom + 0.5f * height);
    const float high = ReachBetween(crown, bottom + 0.8f * height, bottom + height);
    EXPECT_GT(low, 0.8f * tools::kTreeCrown[0].max.x) << "a full crown";
    EXPECT_LT(high, 0.7f * low) << "narrowing to its top";
    // Round the widest ring the points' reach from the axis varies: the leaves' clusters.
    const auto widest = std::max_element(crown.begin(), crown.end(), [](const tVect3& a, const tVect3& b) {
        return a.x * a.x + a.z * a.z < b.x * b.x + b.z * b.z;
    });
    float nearest = 1e9f;
    for (const tVect3& p : crown)
        if (std::fabs(p.y - widest->y) < 1e-4f)
            nearest = std::min(nearest, std::sqrt(p.x * p.x + p.z * p.z));
    EXPECT_GT(std::sqrt(widest->x * widest->x + widest->z * widest->z), 1.1f * nearest);
}

// A tuft: every blade narrows to its tip; the first stands upright in the middle, the
// others lean their tips out from it, spread round it, not to one side.
TEST(PlantShapes, TheReedIsATuftOfBladesLeaningOut)
{
    const tPlant reed(tools::BuildReedModel, tools::BuildReedSkin);
    const auto meshes = reed.Meshes();
    ASSERT_EQ(meshes.size(), 1u);
    const std::vector<tVect3>& tuft = meshes[0];
    const size_t perBlade = tuft.size() / tools::kReedBlades;
    ASSERT_EQ(perBlade * tools::kReedBlades, tuft.size());
    tVect3 tips(0, 0, 0);
    for (int blade = 0; blade < tools::kReedBlades; ++blade) {
        const std::vector<tVect3> points(tuft.begin() + long(perBlade * size_t(blade)),
                                         tuft.begin() + long(perBlade * size_t(blade + 1)));
        float foot = 1e9f, tip = -1e9f;
        for (const tVect3& p : points)
            foot = std::min(foot, p.y), tip = std::max(tip, p.y);
        float footWidth = 0.0f, tipWidth = 0.0f, footReach = 0.0f, tipReach = 0.0f;
        tVect3 tipPoint(0, 0, 0);
        for (const tVect3& a : points)
            for (const tVect3& b : points) {
                const float across = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
                if (a.y == foot && b.y == foot)
                    footWidth = std::max(footWidth, across);
                if (a.y == tip && b.y == tip)
                    tipWidth = std::max(tipWidth, across);
            }
        for (const tVect3& p : points) {
            if (p.y == foot)
                footReach = std::max(footReach, std::sqrt(p.x * p.x + p.z * p.z));
            if (p.y == tip) {
                tipReach = std::max(tipReach, std::sqrt(p.x * p.x + p.z * p.z));
                tipPoint = p;
            }
        }
        EXPECT_LT(tipWidth, 0.5f * footWidth) << "blade " << blade;
        // The middle one stands upright, the others lean out.
        if (blade == 0)
            EXPECT_LT(tipReach, 0.05f) << "the middle blade";
        else
            EXPECT_GT(tipReach, footReach) << "blade " << blade;
        EXPECT_GT(tip, 0.5f * tools::kReedStalk.max.y) << "blade " << blade;
        tips = tVect3(tips.x + tipPoint.x, 0.0f, tips.z + tipPoint.z);
    }
    // The tips' mean lies near the middle: they lean all ways round.
    EXPECT_LT(std::sqrt(tips.x * tips.x + tips.z * tips.z) / float(tools::kReedBlades), 0.3f * tools::kReedStalk.max.x);
}

// The shapes come from fixed numbers: two builds give the same points.
TEST(PlantShapes, TwoBuildsAreTheSame)
{
    const tPlant a(tools::BuildTreeModel, tools::BuildTreeSkin), b(tools::BuildTreeModel, tools::BuildTreeSkin);
    const tPlant c(tools::BuildReedModel, tools::BuildReedSkin), d(tools::BuildReedModel, tools::BuildReedSkin);
    for (const auto& [one, other] : { std::pair(a.Meshes(), b.Meshes()), std::pair(c.Meshes(), d.Meshes()) }) {
        ASSERT_EQ(one.size(), other.size());
        for (size_t m = 0; m < one.size(); ++m) {
            ASSERT_EQ(one[m].size(), other[m].size());
            for (size_t i = 0; i < one[m].size(); ++i)
                EXPECT_TRUE(one[m][i].x == other[m][i].x && one[m][i].y == other[m][i].y && one[m][i].z == other[m][i].z);
        }
    }
}

// The lake's reeds, trees and bushes together draw about as many triangles as the boxes
// they replace did (180 a reed clump of five blades of three boxes, 36 a tree, 12 a bush),
// a fifth more at the most.
TEST(PlantShapes, TheLakesPlantsKeepTheirTriangleBudget)
{
    const mkcontent::tLakePlants& plants = mkcontent::LakePlants();
    const tPlant reed(tools::BuildReedModel, tools::BuildReedSkin), tree(tools::BuildTreeModel, tools::BuildTreeSkin),
        bush(tools::BuildBushModel, tools::BuildBushSkin);
    const size_t before = plants.m_Reeds.size() * 180 + plants.m_Trees.size() * 36 + plants.m_Bushes.size() * 12;
    const size_t now = plants.m_Reeds.size() * reed.TriangleCount() + plants.m_Trees.size() * tree.TriangleCount()
                       + plants.m_Bushes.size() * bush.TriangleCount();
    EXPECT_LE(now, before * 6 / 5) << plants.m_Reeds.size() << " reeds, " << plants.m_Trees.size() << " trees, "
                                   << plants.m_Bushes.size() << " bushes";
}
