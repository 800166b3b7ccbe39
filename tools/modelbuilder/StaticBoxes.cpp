#include "tools/modelbuilder/StaticBoxes.h"

#include <initializer_list>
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

void BuildReedSkin(cModelDef& def, cModelSkin& skin)
{
    // Each blade's foot (x, z) and height; the tallest reaches the clump's top.
    constexpr float kBlades[kReedBlades][3] = {
        { 0.0f, 0.0f, 1.6f }, { 0.07f, 0.03f, 1.3f }, { -0.06f, 0.05f, 1.45f }, { 0.03f, -0.07f, 1.15f }, { -0.05f, -0.04f, 1.0f }
    };
    constexpr float kFoot = 0.02f;   // half-width at the foot; half as deep, a flat blade
    std::vector<std::pair<tAABB, uint16_t>> boxes;
    for (const auto& [x, z, height] : kBlades)
        for (int step = 0; step < kReedBladeSteps; ++step) {
            const float w = kFoot * (1.0f - 0.3f * float(step)), d = 0.5f * w;
            const float y0 = height * float(step) / kReedBladeSteps, y1 = height * float(step + 1) / kReedBladeSteps;
            boxes.emplace_back(tAABB(x - w, y0, z - d, x + w, y1, z + d), 0);
        }
    BoxesSkin(def, skin, { kReedShader }, boxes);
}

void BuildTreeSkin(cModelDef& def, cModelSkin& skin)
{
    BoxesSkin(def, skin, { kTreeShaders[0], kTreeShaders[1] },
              { { kTreeTrunk, 0 }, { kTreeCrown[0], 1 }, { kTreeCrown[1], 1 } });
}

void BuildBushModel(cModelDef& def)
{
    BuildOneBoneModel(def, kBushModel, kBushCrown);
}

void BuildBushSkin(cModelDef& def, cModelSkin& skin)
{
    BoxesSkin(def, skin, { kTreeShaders[1] }, { { kBushCrown, 0 } });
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
