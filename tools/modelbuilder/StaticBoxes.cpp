#include "tools/modelbuilder/StaticBoxes.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "tools/modelbuilder/MeshKit.h"
#include "tools/modelbuilder/SampleShapes.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace tools {

void BuildOneBoneModel(cModelDef& def, const char* name, const tAABB& bound)
{
    def.SetName(name);
    auto* skeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
    def.m_pSkeleton = skeleton;
    auto* root = static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
    skeleton->AddBone(root);
    root->SetName("root");
    root->SetInitBound_AABB(&bound);
    skeleton->Rebuild();
}

void BuildBoxPairModel(cModelDef& def)
{
    BuildOneBoneModel(def, kBoxPairModel, tAABB(kBoxPairBoxes[0].min, kBoxPairBoxes[1].max));
}

void BuildBoxPairSkin(cModelDef& def, cModelSkin& skin)
{
    skin.m_pDef = &def;
    skin.m_dwFlags = 0;
    const char* makeups[2][2] = { { kBoxPairShaders[0], kBoxPairShaders[1] }, { kBoxPairShaders[1], kBoxPairShaders[0] } };
    const char* names[2] = { "Default", "Red" };
    for (int m = 0; m < 2; ++m) {
        cModelMakeup* makeup = skin.CreateMakeup();
        makeup->SetName(names[m]);
        for (const char* shader : makeups[m])
            makeup->AddShader(shader);
    }
    auto* lod = static_cast<cModelLOD*>(cModelLOD::CreateModel());
    skin.CreateLOD(lod);
    for (uint16_t i = 0; i < 2; ++i)
        lod->AddMesh(BoxMesh("root", kBoxPairBoxes[i].min, kBoxPairBoxes[i].max, i));
}

void BuildReedModel(cModelDef& def)
{
    BuildOneBoneModel(def, kReedModel, kReedStalk);
}


void BuildTreeModel(cModelDef& def)
{
    BuildOneBoneModel(def, kTreeModel, tAABB(kTreeCrown[0].min.x, 0.0f, kTreeCrown[0].min.z, kTreeCrown[0].max.x,
                                             kTreeCrown[1].max.y, kTreeCrown[0].max.z));
}

cModelLOD* DefaultSkinLOD(cModelDef& def, cModelSkin& skin, std::initializer_list<const char*> shaders)
{
    skin.m_pDef = &def;
    skin.m_dwFlags = 0;
    cModelMakeup* makeup = skin.CreateMakeup();
    makeup->SetName("Default");
    for (const char* shader : shaders)
        makeup->AddShader(shader);
    auto* lod = static_cast<cModelLOD*>(cModelLOD::CreateModel());
    skin.CreateLOD(lod);
    return lod;
}

namespace {

// A skin of rigid boxes on the bone "root" under make-up "Default", each box with its shader slot.
void BoxesSkin(cModelDef& def, cModelSkin& skin, std::initializer_list<const char*> shaders,
               const std::vector<std::pair<tAABB, uint16_t>>& boxes)
{
    cModelLOD* lod = DefaultSkinLOD(def, skin, shaders);
    for (const auto& [box, slot] : boxes)
        lod->AddMesh(BoxMesh("root", box.min, box.max, slot));
}

} // namespace

namespace {

constexpr float kTwoPi = 6.28318530718f;

// 0..1 from the integers, the same every run: the plants' lumps and leans.
float Jitter(uint32_t a, uint32_t b, uint32_t seed)
{
    uint32_t h = a * 374761393u + b * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// A level ring about the vertical through the centre, counter-clockwise seen from above
// so that a loft upwards faces out, its first point repeated; each point's radius is
// scaled by lump(point), the ring turned by `turn` radians.
template <typename tLump>
tRing LevelRing(const tVect3& centre, float radiusX, float radiusZ, int points, float turn, const tLump& lump)
{
    tRing ring;
    for (int k = 0; k <= points; ++k) {
        const float a = turn + kTwoPi * float(k % points) / float(points), r = lump(k % points);
        ring.push_back(tVect3(centre.x + radiusX * r * std::cos(a), centre.y, centre.z - radiusZ * r * std::sin(a)));
    }
    return ring;
}

// A mass of leaves about the vertical from `bottom` to `top`: rings at the profile's
// (fraction of the height, fraction of the radius), open at the ends, which the profile
// closes to points or the ground hides; each ring's points pushed in and out and the rings
// turned against each other, so that the outline is lumpy clusters of leaves, never wider
// than the radius.
template <size_t N>
tMeshPart Crown(float bottom, float top, float radius, const tPoint2 (&profile)[N], uint32_t seed)
{
    std::vector<tRing> rings;
    for (size_t r = 0; r < N; ++r) {
        const auto lump = [r, seed](int k) { return 0.72f + 0.36f * Jitter(uint32_t(r), uint32_t(k), seed); };
        const float across = radius * profile[r].y;
        rings.push_back(LevelRing(tVect3(0.0f, bottom + (top - bottom) * profile[r].x, 0.0f), across, across,
                                  kTreeCrownPoints, 0.6f * float(r), lump));
    }
    return Loft(rings, false);
}

} // namespace

void BuildReedSkin(cModelDef& def, cModelSkin& skin)
{
    // A tuft: the tallest blade stands upright in the middle, reaching the clump's top;
    // each other rises beside it, leans out the way it faces and bows further out as it
    // narrows to its tip.
    constexpr float kFoot = 0.03f;   // half-width at the foot
    const float reach = kReedStalk.max.x - 0.03f - kFoot;   // past the foot's offset, inside the bound
    tMeshPart tuft;
    for (int blade = 0; blade < kReedBlades; ++blade) {
        const float facing = kTwoPi * (float(blade) + 0.6f * Jitter(uint32_t(blade), 0u, 7u)) / float(kReedBlades);
        const float height = kReedStalk.max.y * (blade == 0 ? 1.0f : 0.7f + 0.28f * Jitter(uint32_t(blade), 1u, 7u));
        // The two beside the middle one nearly upright too, the outer ones leaning far.
        const float lean = blade == 0 ? 0.0f
                                      : reach * (blade < 3 ? 0.25f + 0.2f * Jitter(uint32_t(blade), 2u, 7u)
                                                           : 0.6f + 0.4f * Jitter(uint32_t(blade), 2u, 7u));
        const float dx = std::cos(facing), dz = -std::sin(facing);
        const float start = blade == 0 ? 0.0f : 0.03f;
        const tVect3 foot(start * dx, 0.0f, start * dz);
        std::vector<tRing> rings;
        for (int step = 0; step <= kReedBladeSteps; ++step) {
            const float t = float(step) / float(kReedBladeSteps), out = lean * t * t;
            // The middle one, the flowering stem, stouter.
            const float w = kFoot * (blade == 0 ? 1.4f : 1.0f) * (1.0f - 0.65f * t);
            // A flat diamond across, its broad side facing out from the tuft.
            rings.push_back(LevelRing(tVect3(foot.x + out * dx, height * t, foot.z + out * dz), w, w, 4, facing + 1.5708f,
                                      [](int k) { return k % 2 == 0 ? 1.0f : 0.3f; }));
        }
        Append(tuft, Loft(rings, false));
    }
    DefaultSkinLOD(def, skin, { kReedShader })->AddMesh(RigidMesh("root", tuft, 0));
}

void BuildWeedModel(cModelDef& def)
{
    BuildOneBoneModel(def, kWeedModel, kWeedClump);
}

void BuildWeedSkin(cModelDef& def, cModelSkin& skin)
{
    // Each strand a flat diamond section carried out along its heading, swinging from side
    // to side as it goes, its broad side up: seen from above, a waving ribbon.
    constexpr float kHalfWidth = 0.035f;
    tMeshPart clump;
    for (int strand = 0; strand < kWeedStrands; ++strand) {
        const float facing = kTwoPi * (float(strand) + 0.7f * Jitter(uint32_t(strand), 0u, 19u)) / float(kWeedStrands);
        const float reach = (kWeedClump.max.x - 0.05f) * (0.55f + 0.45f * Jitter(uint32_t(strand), 1u, 19u));
        const float wave = 0.05f + 0.05f * Jitter(uint32_t(strand), 2u, 19u), phase = kTwoPi * Jitter(uint32_t(strand), 3u, 19u);
        const float dx = std::cos(facing), dz = -std::sin(facing);
        std::vector<tRing> rings;
        for (int step = 0; step <= kWeedStrandSteps; ++step) {
            const float t = float(step) / float(kWeedStrandSteps);
            const float out = 0.02f + reach * t, side = wave * t * std::sin(phase + 5.0f * t);
            const tVect3 at(out * dx - side * dz, kWeedClump.max.y * (1.0f - t) * (1.0f - t) + 0.005f, out * dz + side * dx);
            const float w = kHalfWidth * (1.0f - 0.7f * t);
            // Flat across: the broad points beside the strand, the thin ones below and above,
            // counter-clockwise about the way it runs.
            tRing ring;
            const tVect3 across(-dz, 0.0f, dx);
            const tVect3 pts[4] = { tVect3(at.x + across.x * w, at.y, at.z + across.z * w), tVect3(at.x, at.y - 0.15f * w, at.z),
                                    tVect3(at.x - across.x * w, at.y, at.z - across.z * w), tVect3(at.x, at.y + 0.15f * w, at.z) };
            for (int k = 0; k <= 4; ++k)
                ring.push_back(pts[k % 4]);
            rings.push_back(ring);
        }
        Append(clump, Loft(rings, true));
    }
    DefaultSkinLOD(def, skin, { kTreeShaders[1] })->AddMesh(RigidMesh("root", clump, 0));
}

void BuildTreeSkin(cModelDef& def, cModelSkin& skin)
{
    cModelLOD* lod = DefaultSkinLOD(def, skin, { kTreeShaders[0], kTreeShaders[1] });
    // The trunk narrows from its foot into the crown, four-sided, open at both ends (the
    // ground and the leaves hide them).
    const float foot = kTreeTrunk.max.x, top = 0.45f * foot;
    const auto round = [](int) { return 1.0f; };
    lod->AddMesh(RigidMesh("root", Loft({ LevelRing(tVect3(0, 0, 0), foot, foot, 4, 0.0f, round),
                                          LevelRing(tVect3(0.03f, kTreeTrunk.max.y, 0.0f), top, top, 4, 0.0f, round) },
                                        false),
                           0));
    // The crown: a full rounded mass from the lower tier's foot to the upper tier's top,
    // widest a third of the way up, closing to points at both ends.
    constexpr tPoint2 kProfile[] = { { 0.0f, 0.02f }, { 0.2f, 0.85f }, { 0.45f, 0.92f }, { 0.75f, 0.64f }, { 1.0f, 0.02f } };
    lod->AddMesh(RigidMesh("root", Crown(kTreeCrown[0].min.y, kTreeCrown[1].max.y, kTreeCrown[0].max.x, kProfile, 11u), 1));
}

void BuildBushModel(cModelDef& def)
{
    BuildOneBoneModel(def, kBushModel, kBushCrown);
}

void BuildBushSkin(cModelDef& def, cModelSkin& skin)
{
    // A low dome of leaves sitting on the ground.
    constexpr tPoint2 kProfile[] = { { 0.0f, 0.85f }, { 0.45f, 0.85f }, { 1.0f, 0.02f } };
    DefaultSkinLOD(def, skin, { kTreeShaders[1] })
        ->AddMesh(RigidMesh("root", Crown(kBushCrown.min.y, kBushCrown.max.y, kBushCrown.max.x, kProfile, 13u), 0));
}

void BuildBirdModel(cModelDef& def)
{
    BuildOneBoneModel(def, kBirdModel, kBirdBody);
}

void OneMeshSkin(cModelDef& def, cModelSkin& skin, const char* shader, cMesh* mesh)
{
    DefaultSkinLOD(def, skin, { shader })->AddMesh(mesh);
}

void BuildBirdSkin(cModelDef& def, cModelSkin& skin)
{
    OneMeshSkin(def, skin, kBirdShader, FlyerMesh("root", 0));
}

void BuildCrateModel(cModelDef& def)
{
    BuildOneBoneModel(def, kCrateModel, kCrateBox);
}

void BuildCrateSkin(cModelDef& def, cModelSkin& skin)
{
    BoxesSkin(def, skin, { kCrateShader }, { { kCrateBox, 0 } });
}

void BuildBuoyModel(cModelDef& def)
{
    BuildOneBoneModel(def, kBuoyModel, kBuoyBound);
    auto* skeleton = static_cast<cBoneSkeleton*>(def.m_pSkeleton);
    // Turned so that the effect's z, the axis of its spray, points up.
    const tVect3 water(0.0f, 0.0f, 0.0f), up(-90.0f, 0.0f, 0.0f);
    cBoneStatic* wash = skeleton->InsertBone(cBoneSkeleton::INSERT_CHILD, "root", "BoneFx", kBuoyWashBone, &water,
                                             &up, nullptr);
    wash->SetParam("fxname", kBuoyWashFx);
    wash->SetParam("fxcolider", kBuoyHullBone);
    const tVect3 middle((kBuoyHull.min.x + kBuoyHull.max.x) / 2, (kBuoyHull.min.y + kBuoyHull.max.y) / 2,
                        (kBuoyHull.min.z + kBuoyHull.max.z) / 2);
    const tVect3 size(kBuoyHull.max.x - kBuoyHull.min.x, kBuoyHull.max.y - kBuoyHull.min.y,
                      kBuoyHull.max.z - kBuoyHull.min.z);
    skeleton->InsertBone(cBoneSkeleton::INSERT_CHILD, "root", "Bone", kBuoyHullBone, &middle, nullptr, &size);
    skeleton->Rebuild();
}

void BuildBuoySkin(cModelDef& def, cModelSkin& skin)
{
    cModelLOD* lod = DefaultSkinLOD(def, skin, { kBuoyShaders[0], kBuoyShaders[1] });
    // Profiles along z, head (top) first, turned up onto y: the float rounds down from its
    // widest ring to a flat keel, the top narrows from it to a blunt point.
    const float w = kBuoyBound.max.x, ring = kBuoyRing, top = kBuoyBound.max.y, keel = kBuoyBound.min.y;
    tMeshPart cone = Revolve({ { top, 0.0f }, { top - 0.08f, 0.05f }, { ring + 0.2f, 0.14f }, { ring + 0.05f, 0.2f },
                               { ring, w } },
                             16);
    tMeshPart hull = Revolve({ { ring, w }, { ring - 0.2f, 0.21f }, { keel + 0.15f, 0.16f }, { keel, 0.08f },
                               { keel, 0.0f } },
                             16);
    for (tMeshPart* part : { &cone, &hull })
        Turn(*part, 0, -90.0f);
    lod->AddMesh(RigidMesh("root", hull, 0));
    lod->AddMesh(RigidMesh("root", cone, 1));
}

void BuildPadModel(cModelDef& def)
{
    BuildOneBoneModel(def, kPadModel, kPadBody);
    auto* skeleton = static_cast<cBoneSkeleton*>(def.m_pSkeleton);
    cBoneStatic* root = skeleton->BoneAt(0);
    for (int i = 0; i < 2; ++i) {
        auto* stick = static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
        skeleton->AddBone(stick);
        stick->SetName(kPadSticks[i]);
        stick->SetInitBound_AABB(&kPadStickBoxes[i]);
        root->AddChild(stick);
    }
    skeleton->Rebuild();
}

void BuildPadSkin(cModelDef& def, cModelSkin& skin)
{
    skin.m_pDef = &def;
    skin.m_dwFlags = 0;
    cModelMakeup* makeup = skin.CreateMakeup();
    makeup->SetName("Default");
    makeup->AddShader(kPadShader);
    auto* lod = static_cast<cModelLOD*>(cModelLOD::CreateModel());
    skin.CreateLOD(lod);
    lod->AddMesh(BoxMesh("root", kPadBody.min, kPadBody.max, 0));
    for (int i = 0; i < 2; ++i)
        lod->AddMesh(BoxMesh(kPadSticks[i], kPadStickBoxes[i].min, kPadStickBoxes[i].max, 0));
}

} // namespace tools
