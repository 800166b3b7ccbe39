// The sample models' shapes as a player sees them: their silhouettes drawn flat
// from the side and from behind, the joints the people bend at, and the boat's
// light and effect bones.

#include "tools/modelbuilder/SampleShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/bones/BoneFx.h"
#include "engine/anim/bones/BoneLight.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshBlended.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "support/HullFill.h"
#include "tools/modelbuilder/SampleModels.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace {

// Cells along each side of a silhouette's square grid. The longer extent of a shape spans 399 of
// them, so one 6 m long is sampled about every 1.5 cm; anything thinner can slip between the cell
// centres and leave no mark.
constexpr int kGrid = 400;

// One sample model with its skin, built whole by the constructor, so a test can read bones from
// m_Def and meshes from m_Skin of the same model.
struct tSample
{
    cModelDef m_Def;
    cModelSkin m_Skin;

    explicit tSample(const char* name)
    {
        // EXPECT, not ASSERT: a fatal gtest check returns from its function, which a constructor
        // does not allow. A failed build is therefore only recorded, and the skin is still built
        // after it.
        EXPECT_TRUE(tools::BuildSampleModel(name, m_Def)) << name;
        tools::BuildSampleSkin(m_Def, m_Skin);
    }

    // Every triangle in model space: a rigid mesh's vertices through its bone's bind pose.
    std::vector<tVect3> Triangles() const
    {
        // Three points to a triangle, in the order of the mesh's indices, so a vertex shared by
        // several triangles appears once for each. A skin with no LOD 0 gives an empty list.
        std::vector<tVect3> out;
        const cModelLOD* lod = m_Skin.GetLOD(0);
        for (int m = 0; lod && m < lod->GetMeshCount(); m++) {
            cMesh* mesh = lod->GetMesh(m);
            // A blended mesh keeps its vertices in model space already; taking them through a bone
            // as well would move them twice. A rigid mesh hangs from one bone, the first in its
            // list.
            const bool blended = dynamic_cast<cMeshBlended*>(mesh) != nullptr;
            const cBoneStatic* bone = m_Def.m_pSkeleton->GetBone(mesh->GetBoneName(0));
            for (uint16_t i = 0; i < mesh->GetIndCount(); i++) {
                const tVect3 p = *mesh->GetVertPos(mesh->m_pIndices[i]);
                if (blended || !bone) {
                    out.push_back(p);
                    continue;
                }
                // The matrix is laid out for row vectors: the bone's axes start at 0, 4 and 8 and
                // its position at 12. With unturned axes and tm[12] = 0.5, the point (1, 0, 0)
                // lands at x = 1.5. The tests below read bone positions and directions from the
                // same places.
                const float* tm = bone->GetTM();
                out.push_back(tVect3(p.x * tm[0] + p.y * tm[4] + p.z * tm[8] + tm[12],
                                     p.x * tm[1] + p.y * tm[5] + p.z * tm[9] + tm[13],
                                     p.x * tm[2] + p.y * tm[6] + p.z * tm[10] + tm[14]));
            }
        }
        return out;
    }
};

// A silhouette flat on a plane: which cells of a square grid over the shape's bound are covered.
struct tSilhouette
{
    // Row by row, kGrid cells to a row, 1 where covered. Row 0 is the lowest of the shape, not the
    // top as in a picture.
    std::vector<uint8_t> m_Cells = std::vector<uint8_t>(kGrid * kGrid, 0);
    // The bounds start inside out so that the first point sets all four. m_fCell is the length of
    // a cell's side in model units.
    float m_fMinA = 1e9f, m_fMaxA = -1e9f, m_fMinB = 1e9f, m_fMaxB = -1e9f, m_fCell = 0;

    // Each point's (a, b) in the plane: a across the view, b up.
    tSilhouette(const std::vector<tVect3>& triangles, float (*a)(const tVect3&), float (*b)(const tVect3&))
    {
        for (const tVect3& p : triangles) {
            m_fMinA = std::min(m_fMinA, a(p)), m_fMaxA = std::max(m_fMaxA, a(p));
            m_fMinB = std::min(m_fMinB, b(p)), m_fMaxB = std::max(m_fMaxB, b(p));
        }
        // One scale for both directions keeps the proportions. A shape 3.99 by 1 gets cells of
        // 0.01 and covers 399 columns but only 100 rows; the rest of the grid stays empty.
        m_fCell = std::max(m_fMaxA - m_fMinA, m_fMaxB - m_fMinB) / float(kGrid - 1);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            float x[3], y[3];
            for (int k = 0; k < 3; k++) {
                x[k] = (a(triangles[t + k]) - m_fMinA) / m_fCell;
                y[k] = (b(triangles[t + k]) - m_fMinB) / m_fCell;
            }
            // Twice the triangle's signed area, in cells. A triangle seen edge on has next to none
            // and must be skipped: one shrunk to a point would give three zero weights below for
            // every cell tried, and so pass as covering them.
            const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
            if (std::fabs(area) < 1e-9f)
                continue;
            // Only the cells in the triangle's own box are tried; the loops clamp that box to the
            // grid, since rounding may carry it past the last row or column and out of m_Cells.
            const int x0 = int(std::floor(std::min({ x[0], x[1], x[2] }))), x1 = int(std::ceil(std::max({ x[0], x[1], x[2] })));
            const int y0 = int(std::floor(std::min({ y[0], y[1], y[2] }))), y1 = int(std::ceil(std::max({ y[0], y[1], y[2] })));
            for (int cy = std::max(y0, 0); cy <= std::min(y1, kGrid - 1); cy++)
                for (int cx = std::max(x0, 0); cx <= std::min(x1, kGrid - 1); cx++) {
                    // A cell counts as covered when its centre is, hence the half.
                    const float px = float(cx) + 0.5f, py = float(cy) + 0.5f;
                    const float w0 = (x[1] - px) * (y[2] - py) - (x[2] - px) * (y[1] - py);
                    const float w1 = (x[2] - px) * (y[0] - py) - (x[0] - px) * (y[2] - py);
                    const float w2 = (x[0] - px) * (y[1] - py) - (x[1] - px) * (y[0] - py);
                    // Both signs pass because near and far faces of a solid wind opposite ways
                    // once flattened, and either covers the view. Zero counts as inside, so a
                    // centre lying right on an edge shared by two triangles is not left as a gap.
                    if ((w0 >= 0 && w1 >= 0 && w2 >= 0) || (w0 <= 0 && w1 <= 0 && w2 <= 0))
                        m_Cells[size_t(cy * kGrid + cx)] = 1;
                }
        }
    }

    // Width over height, taken from the exact points and not from the cells: 6 m long and 2 m high
    // gives 3.
    float Aspect() const { return (m_fMaxA - m_fMinA) / (m_fMaxB - m_fMinB); }

    // The tests read this as a share: a lower value for a notched outline, one close to 1 for a
    // plain rounded one.
    float HullFill() const { return test::HullFill(m_Cells, kGrid, kGrid); }
};

// The views handed to tSilhouette: AlongZ with Up shows a model from its side, AcrossX with Up
// from behind or ahead.
float AlongZ(const tVect3& p) { return p.z; }
float AcrossX(const tVect3& p) { return p.x; }
float Up(const tVect3& p) { return p.y; }

} // namespace

TEST(SampleShapes, SilhouettesFromTheSideAreLongAndNotched)
{
    // Bounds for each model's aspect and hull fill. The boat's 1e9 leaves its aspect without an
    // upper limit.
    const struct
    {
        const char* model;
        float minAspect, maxAspect, maxFill;
    } cases[] = {
        { "fish", 2.6f, 4.5f, 0.88f },     // the bass long and low
        { "mfish", 2.6f, 4.5f, 0.88f },    // the menus' bass the same
        { "sunfish", 1.5f, 2.6f, 0.88f },  // deep-bodied
        { "boat", 2.5f, 1e9f, 0.85f },
    };
    for (const auto& c : cases) {
        const tSample sample(c.model);
        const tSilhouette side(sample.Triangles(), AlongZ, Up);
        EXPECT_GE(side.Aspect(), c.minAspect) << c.model;
        EXPECT_LE(side.Aspect(), c.maxAspect) << c.model;
        EXPECT_LE(side.HullFill(), c.maxFill) << c.model << ": fins, tail or decks should notch the outline";
        // The floor goes with the ceiling above: without it, an outline of thin scattered pieces
        // would pass as well notched.
        EXPECT_GT(side.HullFill(), 0.4f) << c.model << ": the outline is mostly body";
    }
}

TEST(SampleShapes, TheOutboardStandsBelowTheTransom)
{
    const tSample boat("boat");
    const std::vector<tVect3> triangles = boat.Triangles();
    const tSilhouette behind(triangles, AcrossX, Up);
    // The hull's lowest point, taken from vertices ahead of z = -1.95 so that the outboard hanging
    // behind does not count. The row made from it is rounded down and lowered by one more, which
    // keeps the hull's own bottom edge out of the rows checked: a keel 20.7 cells above the lowest
    // point gives 19, and rows 0 to 18 are looked at.
    float keel = 1e9f;
    for (const tVect3& p : triangles)
        if (p.z > -1.95f)
            keel = std::min(keel, p.y);
    // Rows below the hull's keel hold the leg alone, in the middle of the view.
    const int keelRow = int((keel - behind.m_fMinB) / behind.m_fCell) - 1;
    // Fatal, because with no rows below the keel the loop would check nothing and the test would
    // pass.
    ASSERT_GT(keelRow, 5) << "nothing of the boat reaches below its hull";
    for (int y = 0; y < keelRow; y++)
        for (int x = 0; x < kGrid; x++)
            if (behind.m_Cells[size_t(y * kGrid + x)]) {
                // Turns the column back into x at the cell's centre, the spot where the fill
                // sampled it. The leg must stay within 25 cm of the middle line.
                EXPECT_LT(std::fabs(behind.m_fMinA + (float(x) + 0.5f) * behind.m_fCell), 0.25f)
                    << "below the transom at row " << y;
            }
    // The hull itself is about 2.2 m wide, 5.5 m long.
    const tSilhouette side(triangles, AlongZ, Up);
    EXPECT_NEAR(behind.m_fMaxA - behind.m_fMinA, 2.2f, 0.15f);
    EXPECT_NEAR(side.m_fMaxA - side.m_fMinA, 5.5f + 0.65f, 0.3f) << "the hull and the outboard behind it";
}

TEST(SampleShapes, TheMenusRodLiesAlongItsDepth)
{
    // The tackle menus frame a model by its depth: the rod's length must be that depth.
    const tSample rod("mrod");
    const tSilhouette side(rod.Triangles(), AlongZ, Up);
    EXPECT_NEAR(side.m_fMaxA - side.m_fMinA, 2.12f, 0.05f) << "butt to tip";
    const tSilhouette across(rod.Triangles(), AcrossX, Up);
    // This also catches a rod lying aslant: turned by only 5 degrees from z, its 2.12 m would
    // reach about 0.18 m across.
    EXPECT_LT(across.m_fMaxA - across.m_fMinA, 0.1f) << "the reel is the widest part";
}

TEST(SampleShapes, TheLineIsASpool)
{
    const tSample line("line");
    const std::vector<tVect3> triangles = line.Triangles();
    // Along its axis a round flange; across it the flanges and the wound line between, narrow.
    const tSilhouette along(triangles, AlongZ, Up);
    // The spool's axis is x, so this side view looks straight at a flange: as wide as high, and
    // filling its hull as a disc does.
    EXPECT_NEAR(along.Aspect(), 1.0f, 0.05f);
    EXPECT_GT(along.HullFill(), 0.9f);
    const tSilhouette across(triangles, AcrossX, Up);
    // Seen across the axis, a spool 0.066 high must be less than about 0.04 wide.
    EXPECT_LT(across.Aspect(), 0.6f);
    EXPECT_NEAR(across.m_fMaxB - across.m_fMinB, 0.066f, 0.005f) << "a spool of a hand's palm";
}

TEST(SampleShapes, PeopleBendAtElbowsKneesAndHips)
{
    for (const char* model : { "human", "guide", "walker", "mhuman" }) {
        const tSample sample(model);
        const cModelLOD* lod = sample.m_Skin.GetLOD(0);
        ASSERT_GT(lod->GetMeshCount(), 0) << model;
        // Each joint: a point of it, and the two bones its nearest vertices share; an elbow
        // a little short of the forearm's bone, whichever way the arm points.
        const auto elbow = [&](const char* arm, const char* hand) {
            // The point 77 hundredths of the way from the arm bone to the hand bone. With the arm
            // at a height of 1.4 and the hand at 0.9, it lies at 1.4 - 0.5 * 0.77 = 1.015.
            const float* a = sample.m_Def.m_pSkeleton->GetBone(arm)->GetTM();
            const float* h = sample.m_Def.m_pSkeleton->GetBone(hand)->GetTM();
            return tVect3(a[12] + (h[12] - a[12]) * 0.77f, a[13] + (h[13] - a[13]) * 0.77f, a[14] + (h[14] - a[14]) * 0.77f);
        };
        const struct
        {
            tVect3 at;
            const char* bone0;
            const char* bone1;
        } joints[] = { { elbow("arm_r", "hand_r"), "arm_r", "hand_r" }, { elbow("arm_l", "hand_l"), "arm_l", "hand_l" },
                       { { 0.1f, 0.5f, 0 }, "calf_r", "thigh_r" },   { { -0.1f, 0.5f, 0 }, "calf_l", "thigh_l" },
                       { { 0.16f, 1.15f, 0 }, "Bip", "spine" } };
        for (const auto& j : joints) {
            int shared = 0, near = 0;
            for (int m = 0; m < lod->GetMeshCount(); m++) {
                // Only a blended mesh has links to read, so a rigid one anywhere in the body ends
                // the test here.
                auto* mesh = dynamic_cast<cMeshBlended*>(lod->GetMesh(m));
                ASSERT_NE(mesh, nullptr) << model << ": the body is skinned";
                const tMeshLink* links = mesh->GetLinks();
                // A std::string must not be made from a null pointer, so a bone without a name
                // becomes an empty string, which matches no joint.
                const auto name = [&](uint16_t b) {
                    const char* n = mesh->GetBoneName(b);
                    return std::string(n ? n : "");
                };
                // Goes over vertices, not indices, so that each counts once however many triangles
                // use it; links[v] belongs to vertex v.
                for (uint16_t v = 0; v < mesh->m_wVertCount; v++) {
                    const tVect3 p = *mesh->GetVertPos(v);
                    const float dx = p.x - j.at.x, dy = p.y - j.at.y, dz = p.z - j.at.z;
                    // Within 12 cm of the joint, compared squared to spare the root.
                    if (dx * dx + dy * dy + dz * dz > 0.12f * 0.12f)
                        continue;
                    near++;
                    const tMeshLink& l = links[v];
                    const std::string a = name(l.m_wBone0), b = name(l.m_wBone1);
                    // A weight of exactly 0 or 1 follows one bone alone and would crease instead
                    // of bend. The two bones may come in either order.
                    if (l.m_fWeight > 0.0f && l.m_fWeight < 1.0f
                        && ((a == j.bone0 && b == j.bone1) || (a == j.bone1 && b == j.bone0)))
                        shared++;
                }
            }
            // Tells a joint point that missed the body from one that hit it but does not blend.
            // Both counts run over all the meshes of the LOD, and at least five blended vertices
            // are wanted.
            EXPECT_GT(near, 0) << model << " " << j.bone0;
            EXPECT_GT(shared, 4) << model << ": the joint of " << j.bone0 << " and " << j.bone1 << " does not blend";
        }
        for (const char* bone : { "arm_l", "hand_l", "foot_l", "foot_r" })
            EXPECT_NE(sample.m_Def.m_pSkeleton->GetBone(bone), nullptr) << model << " lacks " << bone;
        // The left arm hangs down the side.
        EXPECT_LT(sample.m_Def.m_pSkeleton->GetBone("hand_l")->GetTM()[13],
                  sample.m_Def.m_pSkeleton->GetBone("arm_l")->GetTM()[13] - 0.2f)
            << model;
    }
}

TEST(SampleShapes, AnglersHoldTheRodUpAndOutFromALoweredHand)
{
    for (const char* model : { "human", "guide", "walker", "mhuman" }) {
        const tSample sample(model);
        const float* arm = sample.m_Def.m_pSkeleton->GetBone("arm_r")->GetTM();
        const float* hand = sample.m_Def.m_pSkeleton->GetBone("hand_r")->GetTM();
        EXPECT_LT(hand[13], arm[13] - 0.15f) << model << ": the right arm is held out level";
        const cBoneStatic* tag = sample.m_Def.m_pSkeleton->GetBone("hrod");
        // Only "human" and "guide" hold a rod. The other two must lack the tag, and the loop moves
        // on before the lines that read its matrix.
        if (std::strcmp(model, "human") != 0 && std::strcmp(model, "guide") != 0) {
            EXPECT_EQ(tag, nullptr) << model;
            continue;
        }
        ASSERT_NE(tag, nullptr) << model;
        EXPECT_GT(hand[14], arm[14] + 0.1f) << model << ": the rod's hand is ahead of the shoulder";
        // The rod runs along the tag's x axis, 2 m to its tip: up past the head, ahead and
        // out on the hand's side, where the player behind the angler sees it.
        const float* rod = tag->GetTM();
        const float* head = sample.m_Def.m_pSkeleton->GetBone("head")->GetTM();
        // Elements 0 to 2 are the tag's x axis in model space, so they give the rod's direction: x
        // out to the side, y up, z ahead.
        EXPECT_GT(rod[1], 0.5f) << model << ": the rod points up";
        EXPECT_GT(rod[2], 0.4f) << model << ": the rod points ahead";
        EXPECT_GT(rod[0], 0.1f) << model << ": the rod leans out on the hand's side";
        // Two metres along the axis from the tag is the tip; at the least slope allowed above,
        // 0.5, it stands 1 m higher than the tag.
        EXPECT_GT(rod[13] + 2.0f * rod[1], head[13]) << model << ": the tip is over the head";
        EXPECT_NEAR(rod[12], hand[12], 0.06f) << model << ": the rod is in the hand";
        EXPECT_NEAR(rod[13], hand[13], 0.06f) << model;
        EXPECT_NEAR(rod[14], hand[14], 0.06f) << model;
    }
}

TEST(SampleShapes, TheBoatCarriesNavigationLightsAndTheOutboardsEffect)
{
    cModelDef boat;
    ASSERT_TRUE(tools::BuildSampleModel("boat", boat));
    for (const char* light : { "navred", "navgreen", "navwhite" }) {
        const cBoneStatic* bone = boat.m_pSkeleton->GetBone(light);
        ASSERT_NE(bone, nullptr) << light;
        EXPECT_TRUE(bone->IsKindOf("BoneLightOmni")) << light;
    }
    const cBoneStatic* exhaust = boat.m_pSkeleton->GetBone("exhaust");
    ASSERT_NE(exhaust, nullptr);
    // Fatal, since the cast below is only valid on a bone that really is a cBoneFx.
    ASSERT_TRUE(exhaust->IsKindOf("BoneFx"));
    EXPECT_STREQ(static_cast<const cBoneFx*>(exhaust)->m_pszFxName, "fx_btoutboard");
}

// The flyer's wing tips and body carry its effects; the down leaves the mesh and drifts to the
// bone its lists name, so the names must be the model's own.
TEST(SampleShapes, TheFlyerCarriesItsWingBeatsAndDown)
{
    cModelDef bird;
    ASSERT_TRUE(tools::BuildSampleModel("bird", bird));
    // m_nLists is the length expected of both the generator and the magnet list; the wing tips
    // have neither, the down one of each.
    const struct
    {
        const char* m_pszBone;
        const char* m_pszFx;
        int m_nLists;
    } kCarriers[] = { { "wingtip_l", "fx_heronwing", 0 }, { "wingtip_r", "fx_heronwing", 0 }, { "down", "fx_herondown", 1 } };
    for (const auto& c : kCarriers) {
        const cBoneStatic* bone = bird.m_pSkeleton->GetBone(c.m_pszBone);
        ASSERT_NE(bone, nullptr) << c.m_pszBone;
        ASSERT_TRUE(bone->IsKindOf("BoneFx")) << c.m_pszBone;
        const auto* fx = static_cast<const cBoneFx*>(bone);
        EXPECT_STREQ(fx->m_pszFxName, c.m_pszFx) << c.m_pszBone;
        // The loop indexes both lists up to m_nLists, so a wrong length must stop the test first.
        ASSERT_EQ(fx->m_aGenerators.GetCount(), c.m_nLists) << c.m_pszBone;
        ASSERT_EQ(fx->m_aMagnets.GetCount(), c.m_nLists) << c.m_pszBone;
        for (int i = 0; i < c.m_nLists; i++) {
            EXPECT_STREQ(fx->m_aGenerators[i], "bird") << "the mesh the down leaves";
            EXPECT_NE(bird.m_pSkeleton->GetBone(fx->m_aMagnets[i]), nullptr) << fx->m_aMagnets[i];
        }
    }
    // The tips stand out on either side of the body, where the wings end.
    const float* left = bird.m_pSkeleton->GetBone("wingtip_l")->GetTM();
    const float* right = bird.m_pSkeleton->GetBone("wingtip_r")->GetTM();
    // Left is negative x, as with the people's joints. A swapped pair of tips fails both checks.
    EXPECT_LT(left[12], -0.3f);
    EXPECT_GT(right[12], 0.3f);
}

TEST(SampleShapes, SkinTexturesArePaintedAndSpeciesDiffer)
{
    const std::vector<tools::tSkinTexture>& textures = tools::SampleSkinTextures();
    ASSERT_FALSE(textures.empty());
    for (const tools::tSkinTexture& t : textures) {
        const std::vector<uint32_t> pixels = tools::SampleSkinTexture(t.m_pszPath);
        ASSERT_EQ(pixels.size(), size_t(t.m_nSide) * size_t(t.m_nSide)) << t.m_pszPath;
        EXPECT_EQ(pixels, tools::SampleSkinTexture(t.m_pszPath)) << t.m_pszPath << " is not the same every time";
        // The top byte of a pixel is its alpha: 0xFF336699 shifted down by 24 leaves 0xFF, fully
        // opaque.
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >> 24 == 0xFF; })) << t.m_pszPath;
    }
    // The bass's back darker than its belly, its band dark at mid-height; the sunfish barred.
    const auto luma = [](uint32_t p) { return 0.299f * float(p >> 16 & 0xFF) + 0.587f * float(p >> 8 & 0xFF) + 0.114f * float(p & 0xFF); };
    const std::vector<uint32_t> bass = tools::SampleSkinTexture("Tolvar/textures/models/lbass.tga");
    const std::vector<uint32_t> sunfish = tools::SampleSkinTexture("Tolvar/textures/models/sunfish.tga");
    // Sizes are settled before texels are picked out by hand: row 46, column 40 is index 46 * 64 +
    // 40 = 2984.
    ASSERT_EQ(bass.size(), 64u * 64u);
    ASSERT_EQ(sunfish.size(), 64u * 64u);
    EXPECT_LT(luma(bass[16 * 64 + 40]), luma(bass[46 * 64 + 40]));
    EXPECT_NE(bass, sunfish);
    // Counts jumps in brightness from one texel to the next along row 30. A sharp bar makes two,
    // one at each edge, so six stand for three bars.
    int changes = 0;
    for (int x = 1; x < 64; x++)
        changes += std::fabs(luma(sunfish[30 * 64 + x]) - luma(sunfish[30 * 64 + x - 1])) > 25.0f;
    EXPECT_GE(changes, 6) << "the sunfish's bars cross its flank";
}

TEST(SampleShapes, TheBoatsDeckIsBoardsSmoothAlongTheirGrain)
{
    // The weights add up to 1, so brightness runs from 0 to 255, and the limits of 20, 30 and 6
    // below are on that scale.
    const auto luma = [](uint32_t p) { return 0.299f * float(p >> 16 & 0xFF) + 0.587f * float(p >> 8 & 0xFF) + 0.114f * float(p & 0xFF); };
    const std::vector<uint32_t> boat = tools::SampleSkinTexture("Tolvar/textures/models/boat.tga");
    // The texture is square, so its side is the root of its pixel count, rounded so that a root a
    // hair under a whole number does not lose one.
    const int side = int(std::lround(std::sqrt(double(boat.size()))));
    ASSERT_GE(side, 256) << "the deck's cell must hold boards that read up close";
    // The deck's cell is the third of the first row; the cockpit floor lies in its middle.
    const int cell = side / 4, x0 = 2 * cell, y0 = 0;
    // Takes texels counted from the deck cell's corner. In a texture of 256 the cell is 64 wide
    // and begins at column 128.
    const auto at = [&](int x, int y) { return luma(boat[size_t(y0 + y) * size_t(side) + size_t(x0 + x)]); };
    // Across the boards: a dark seam every few texels, as many as the floor has boards.
    int seams = 0;
    // A seam is a texel more than 20 darker than both its neighbours: 90 between 120 and 118
    // counts, 110 does not. A seam two equal texels wide would not count either. The range stops
    // one short at each end to keep the neighbours inside the cell.
    for (int x = 1; x < cell - 1; x++)
        seams += at(x, cell / 2) < at(x - 1, cell / 2) - 20.0f && at(x, cell / 2) < at(x + 1, cell / 2) - 20.0f;
    EXPECT_GE(seams, 16) << "no boards across the deck";
    // Along a board, between its joints, the grain changes smoothly: no texel stands out.
    const int inside = 1;
    int rough = 0, steps = 0;
    for (int y = 1; y < cell; y++) {
        const float step = std::fabs(at(inside, y) - at(inside, y - 1));
        // Steps fall into three kinds: from 100 to 104 is smooth grain, to 115 is rough, and to
        // 140 is taken for a joint and left out of both counts.
        if (step > 30.0f)
            continue;  // a butt joint
        ++steps;
        rough += step > 6.0f;
    }
    // Keeps the next check from passing on too little: if most steps were skipped as joints, few
    // would be left to be rough. A cell of 64 has 63 steps and needs at least 33.
    EXPECT_GT(steps, cell / 2);
    EXPECT_EQ(rough, 0) << "the board's grain is noise per texel";
}

TEST(SampleShapes, EveryMeshNamesBonesOfItsSkeleton)
{
    for (const std::string& name : tools::SampleModelNames()) {
        const tSample sample(name.c_str());
        const cModelLOD* lod = sample.m_Skin.GetLOD(0);
        // Fatal, as are the mesh counts after it: a model with no LOD or no meshes would otherwise
        // crash the test or pass it with nothing looked at.
        ASSERT_NE(lod, nullptr) << name;
        ASSERT_GT(lod->GetMeshCount(), 0) << name;
        for (int m = 0; m < lod->GetMeshCount(); m++) {
            const cMesh* mesh = lod->GetMesh(m);
            EXPECT_GT(mesh->m_wVertCount, 0) << name;
            // Goes through the mesh's own bone list, whose names are the link to the skeleton. The
            // message guards against a null name, which must not be streamed as text.
            for (uint16_t b = 0; b < mesh->m_wBoneCount; b++)
                EXPECT_NE(sample.m_Def.m_pSkeleton->GetBone(mesh->GetBoneName(b)), nullptr)
                    << name << " names " << (mesh->GetBoneName(b) ? mesh->GetBoneName(b) : "nothing");
        }
    }
}
