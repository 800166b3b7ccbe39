/*
 * Builds the sample models in memory, saves them into the content tree and, for verify, loads each
 * one back and compares it with what its sample must contain. The tables are joined by the
 * builder's sample name: a path leads to a sample through kModels, and the sample selects its rows
 * of required bones, animations and tags. The last check saves the loaded definition again and
 * compares the bytes, so loading and saving have to agree exactly. Writing the part also writes
 * the skins, the lake water, the wake models and the animation paks.
 */
#include "tools/mkcontent/SampleModels.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/DynaSkeleton.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMesh.h"
#include "tools/mkcontent/Content.h"
#include "tools/mkcontent/LakeWater.h"
#include "tools/mkcontent/ReadBack.h"
#include "tools/mkcontent/SampleAnimPaks.h"
#include "tools/mkcontent/SampleSkins.h"
#include "tools/mkcontent/SavedBytes.h"
#include "tools/mkcontent/Tree.h"
#include "tools/mkcontent/WakeModels.h"
#include "tools/modelbuilder/SampleModels.h"

namespace mkcontent {

namespace {

struct tSampleModel
{
    const char* m_pszSample;  // the builder's name
    const char* m_pszPath;
};

// A sample may serve several paths: "fishrod" and "guiderod" are each saved under two. The tables
// below go by sample, so their checks run for both files. A path may stand here only once, since
// SampleOf stops at the first match.
const tSampleModel kModels[] = {
    { "boat", "Tolvar/Objects/Boats/boat/boat.model" },
    { "human", "Tolvar/Objects/Humans/adultMale/adultMale.model" },
    { "guide", "Tolvar/Objects/Humans/guide1/guide1.model" },
    { "walker", "Tolvar/Objects/Humans/walker/walker.model" },
    { "bird", "Tolvar/Objects/Animals/flyer/flyer.model" },
    { "lure", "Tolvar/Objects/Items/Lure/f/f.model" },
    { "fish", "Tolvar/Objects/Fish/lbass/lbass.model" },
    { "fishrod", "Tolvar/Objects/Items/Rod/SportM/SportM_MH.model" },
    { "fishrod", "Tolvar/Objects/Items/Rod/lcast/lcast_h.model" },
    // The menus' models: the rod of the tackle pages, the line's spool, the fish of the guide and the photos.
    { "mrod", "Tolvar/Objects/Items/Rod/SportM/m_SportM_MH.model" },
    { "line", "Tolvar/Objects/Items/Line/Finesse/Finesse.model" },
    { "mfish", "Tolvar/Objects/menu/mfish/mlbass/mlbass.model" },
    { "trout", "Tolvar/Objects/Fish/trout/trout.model" },
    { "walleye", "Tolvar/Objects/Fish/walleye/walleye.model" },
    { "mtrout", "Tolvar/Objects/menu/mfish/mtrout/mtrout.model" },
    { "mwalleye", "Tolvar/Objects/menu/mfish/mwalleye/mwalleye.model" },
    { "msunfish", "Tolvar/Objects/menu/mfish/msunfish/msunfish.model" },
    { "guiderod", "Tolvar/Objects/Items/Rod/guiderod/guiderod.model" },
    { "water", "Tolvar/Objects/Lake/water/water.model" },
    { "flag", "Tolvar/Objects/misc/Flag/Flag.model" },
    { "sunfish", "Tolvar/Objects/Fish/sunfish/sunfish.model" },
    { "fishind", "Tolvar/Objects/misc/fishind/fishind.model" },
    { "arcadearrow", "Tolvar/Objects/misc/arcadearrow/arcadearrow.model" },
    { "bulb", "Tolvar/fx/Models/Lights/bulb.model" },
    { "spot", "Tolvar/fx/Models/Lights/spot.model" },
    { "sun", "Tolvar/fx/Models/Lights/sun.model" },
    { "moon", "Tolvar/fx/Models/Lights/moon.model" },
    { "fire", "Tolvar/fx/Models/Lights/fire.model" },
    { "sunset", "Tolvar/fx/Models/Lights/sunset.model" },
    // The main menu's scene: the camera rig, the angler of the default profile, the rod and the lure.
    { "menucam", "Tolvar/Objects/menu/camera/camera.model" },
    { "mhuman", "Tolvar/Objects/menu/humans/adultMale/m_adultMale.model" },
    { "guiderod", "Tolvar/Objects/menu/rods/m1_tour/m1_tour_h.model" },
    { "mlure", "Tolvar/Objects/menu/lure/m1_pelx/m1_pelx.model" },
    { "waterrays", "Tolvar/Objects/Fx/fx_waterrays/fx_waterrays.model" },
};

// The bones of each kind that a sample's own file must bring back.
struct tKindCount
{
    const char* m_pszSample;
    const char* m_pszKind;
    int m_nCount;
};

// The count must match exactly, so one bone too many is a fault as well as one too few. Kinds and
// samples without a row are not checked; a change in the builder that adds such a bone to a listed
// sample needs its row changed too.
const tKindCount kBoneKinds[] = {
    { "boat", "BoneSoundRandom", 1 },
    { "boat", "BoneLightVisualBulb", 1 },
    { "bird", "BoneFx", 3 },
    { "human", "BoneSoundStep", 2 },
    { "human", "ModBoneLimbTarget", 1 },
    { "human", "BoneBlender", 2 },
    { "guide", "BoneSoundStep", 2 },
    { "guide", "ModBoneLimbTarget", 1 },
    { "guide", "BoneBlender", 2 },
    { "bulb", "BoneLightVisualBulb", 1 },
    { "spot", "BoneLightVisualSpot", 1 },
    { "sun", "BoneLightVisualSun", 1 },
    { "moon", "BoneLightVisualMoon", 1 },
    { "fire", "BoneLightVisualFire", 1 },
    { "sunset", "BoneLightVisualSunSet", 1 },
};

// The animations that a sample's part must bring back, by name.
struct tPartAnims
{
    const char* m_pszSample;
    // Index of the part in the definition, from 0.
    uint16_t m_nPart;
    std::vector<const char*> m_Names;
};

// Only presence is asked for: further animations in the part are no fault, and neither their order
// nor their length is looked at.
const tPartAnims kPartAnims[] = {
    { "boat", 0, { "left&right", "turn", "capture1", "capture2", "capture3" } },
    { "flag", 0, { "flag" } },
    { "guiderod", 0, { "greel" } },
    { "walker", 0, { "idle", "walk", "run" } },
    { "bird", 0, { "fly", "perch" } },
    { "sunfish", 0, { "swim" } },
    { "arcadearrow", 0, { "arrow" } },
    { "menucam", 0, { "cam_anim", "human1", "human2", "human3", "human4", "human5" } },
    { "mhuman", 0, { "idle" } },
};

// The tags a sample's skeleton must bring back, by name.
struct tSampleTags
{
    const char* m_pszSample;
    std::vector<const char*> m_Names;
};

const tSampleTags kSampleTags[] = {
    { "menucam", { "Camera", "dchar", "drod", "dlure" } },
    { "mlure", { "line" } },
};

// Gives the builder's name for a path in the tree, or null for a path outside kModels. The
// comparison respects case.
const char* SampleOf(const std::string& path)
{
    for (const tSampleModel& model : kModels)
        if (path == model.m_pszPath)
            return model.m_pszSample;
    return nullptr;
}

// These three samples cover five files of kModels, since "fishrod" and "guiderod" have two each. A
// new rod sample has to be added here to get its line bone checked.
bool IsRod(const std::string& sample)
{
    return sample == "fishrod" || sample == "guiderod" || sample == "mrod";
}

void CheckPartAnims(cVerify& verify, const std::string& path, cModelDef& def)
{
    const char* sample = SampleOf(path);
    for (const tPartAnims& anims : kPartAnims) {
        if (!sample || std::string(anims.m_pszSample) != sample)
            continue;
        // A part number beyond the model's parts gives null here, and then each name of the row is
        // reported as missing.
        cModelPart* part = anims.m_nPart < def.GetPartCount() ? def.GetPart(anims.m_nPart) : nullptr;
        for (const char* name : anims.m_Names)
            if (!part || part->GetAnimIndex(name) < 0)
                verify.Fault(path, "part " + std::to_string(anims.m_nPart) + " has no animation \"" + name + "\"");
    }
}

void CheckTags(cVerify& verify, const std::string& path, const cModelDef& def)
{
    const char* sample = SampleOf(path);
    for (const tSampleTags& tags : kSampleTags) {
        if (!sample || std::string(tags.m_pszSample) != sample)
            continue;
        // A tag is looked up as a bone by its name. Without a skeleton each name of the row is
        // reported, while CheckBoneKinds returns without a word in that case.
        for (const char* name : tags.m_Names)
            if (!def.m_pSkeleton || !def.m_pSkeleton->GetBone(name))
                verify.Fault(path, std::string("the model has no tag \"") + name + "\"");
    }
}

void CheckBoneKinds(cVerify& verify, const std::string& path, const cModelDef& def)
{
    const char* sample = SampleOf(path);
    if (!sample || !def.m_pSkeleton)
        return;
    for (const tKindCount& kind : kBoneKinds) {
        if (std::string(kind.m_pszSample) != sample)
            continue;
        int found = 0;
        // The comparison adds 1 or 0. A "human" with a single BoneSoundStep ends with found = 1
        // and is reported against the required 2.
        for (uint16_t i = 0; i < def.m_pSkeleton->GetBoneCount(); i++)
            found += std::string(def.m_pSkeleton->BoneAt(i)->GetClassType()) == kind.m_pszKind;
        if (found != kind.m_nCount)
            verify.Fault(path, std::to_string(found) + " bones of kind " + kind.m_pszKind + ", not " +
                                   std::to_string(kind.m_nCount));
    }
}

std::string SavedBytes(cModelDef& def)
{
    // Saves through a scratch file, because the definition's Save takes a file name and not a
    // buffer.
    return SavedThroughScratch("saved.model", [&](const char* file) { return def.Save(file); });
}

void ReadSampleModel(cVerify& verify, const std::string& path)
{
    const std::string spelling = GameSpelling(GameName(path));
    cModelDef def;
    // The name is set before loading, since both the call below and the reader take it from the
    // definition.
    def.SetName(spelling.c_str());
    if (!LoadForVerify(verify, path, spelling, def.GetName(), "the definition's Load refused it",
                       [&](cModelFileLoadPak& reader) {
                           reader.SetFileName(def.GetName());
                           return def.Load(&reader);
                       }))
        return;
    if (def.GetPartCount() == 0)
        verify.Fault(path, "the model has no part");
    // The content checks each report their own faults and do not stop the function, so one run
    // lists all that is wrong with a model that loaded.
    CheckBoneKinds(verify, path, def);
    // The line leaves a rod at its tip bone.
    if (const char* sample = SampleOf(path); sample && IsRod(sample))
        if (!def.m_pSkeleton || !def.m_pSkeleton->GetBone("rod_line"))
            verify.Fault(path, "the rod has no bone \"rod_line\"");
    CheckPartAnims(verify, path, def);
    CheckTags(verify, path, def);
    for (uint16_t i = 0; i < def.GetPartCount(); i++) {
        cModelPart* part = def.GetPart(i);
        // Both lists are copied because GatherBones refills the part's own list; without the first
        // copy there would be nothing left to compare. The vectors compare bone pointers in order,
        // so the same bones in another order are a fault too.
        const std::vector<cBone*> found(part->m_ppBones, part->m_ppBones + part->m_wBoneCount);
        part->GatherBones(&def, uint8_t(i));
        const std::vector<cBone*> gathered(part->m_ppBones, part->m_ppBones + part->m_wBoneCount);
        // Two empty lists would be equal, so an empty one is tested for separately.
        if (found.empty() || found != gathered)
            verify.Fault(path, "part " + std::to_string(i) + ": the bones found by number are not those the tree gives");
    }
    if (def.m_pDynaSkel) {
        // The instance's physics skeleton takes its bones over and gives them back.
        auto* instance = static_cast<cModelMesh*>(def.CreateInstance(0));
        // The physics skeleton is reached through the instance, not the definition: the
        // definition's m_pDynaSkel only tells that there should be one.
        cDynaSkeleton* skeleton = instance ? instance->m_pDynaSkeleton : nullptr;
        if (!skeleton) {
            verify.Fault(path, "an instance has no physics skeleton");
        } else {
            // Activation and deactivation are paired, so the bones are handed back before the
            // instance is removed below.
            skeleton->PhysActivate(0, 0);
            if (!skeleton->m_bPhysActive)
                verify.Fault(path, "the instance's physics skeleton does not activate");
            skeleton->PhysDeactivate(0);
        }
        // The instance is removed in both branches, while def, a local, is still alive.
        if (instance)
            def.RemoveInstance(instance);
    }
    // This comes last on purpose: a change that the gathering or the physics run left in the
    // definition's saved data shows up here as a difference too.
    std::string bytes;
    verify.ReadThroughFiles(GameName(path), bytes);
    if (SavedBytes(def) != bytes)
        verify.Fault(path, "saved again, the model differs from the file");
}

// The folder of sources goes unused, as the models are built by code.
bool WriteModels(cContentTree& tree, const std::filesystem::path&)
{
    bool ok = true;
    for (const tSampleModel& model : kModels) {
        // The empty string stands for both a sample the builder does not have and a save that
        // failed; either way nothing is written for this path and the loop goes on.
        const std::string bytes = SampleModelBytes(model.m_pszSample);
        if (bytes.empty())
            ok = tree.Fail(std::string(model.m_pszPath) + ": the model could not be built and saved");
        else
            ok = tree.Write(model.m_pszPath, bytes) && ok;
    }
    // Each call stands left of &&, so a failure does not keep the later groups from being written.
    // Turned round, the first failure would skip the rest.
    ok = WriteSampleSkins(tree) && ok;
    ok = WriteLakeWater(tree) && ok;
    ok = WriteWakeModels(tree) && ok;
    return WriteSampleAnimPaks(tree) && ok;
}

} // namespace

std::string SampleModelBytes(const std::string& name)
{
    cModelDef def;
    if (!tools::BuildSampleModel(name, def))
        return {};
    return SavedBytes(def);
}

const tContentPart& ModelsPart()
{
    // Static, because callers get a reference that has to outlive this call.
    static const tContentPart part = { "models", WriteModels, SampleModelReaders };
    return part;
}

std::vector<tReader> SampleModelReaders()
{
    // The list covers the models, the lake water and the wakes. The skins and the animation paks
    // have reader lists of their own, which are not joined in here.
    std::vector<tReader> readers;
    for (const tSampleModel& model : kModels)
        readers.push_back({ model.m_pszPath, ReadSampleModel });
    for (const tReader& reader : LakeWaterReaders())
        readers.push_back(reader);
    for (const tReader& reader : WakeModelReaders())
        readers.push_back(reader);
    return readers;
}

} // namespace mkcontent
