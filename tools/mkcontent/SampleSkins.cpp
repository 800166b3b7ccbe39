/*
 * Builds a skin for each sample model, writes it with the skin textures, and verifies the skins by
 * precaching them through the global model manager under the names the game uses. Each row of
 * kSkins ties together the builder's sample, the path in the tree, the model file the skin refers
 * to, the game's name and the one shader. After a precache the checks go from the skin to its
 * definition, make-up, meshes and paks, and end by saving the skin again and comparing bytes.
 * WriteStaticModel does the building and saving for models whose builders the caller supplies.
 */
#include "tools/mkcontent/SampleSkins.h"

#include <cmath>
#include <strings.h>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "tools/mkcontent/EngineLog.h"
#include "tools/mkcontent/SampleTextures.h"
#include "tools/mkcontent/SavedBytes.h"
#include "tools/mkcontent/Tree.h"
#include "tools/modelbuilder/SampleModels.h"
#include "tools/modelbuilder/SampleShapes.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace mkcontent {

namespace {

struct tSampleSkin
{
    const char* m_pszSample;     // the builder's model
    const char* m_pszPath;       // in the tree
    // Kept apart from the path because the two names can differ: f_S.skin refers to f.model, and
    // m1_pelx_bg.skin to m1_pelx.model.
    const char* m_pszModelFile;  // as the skin names it, beside the skin
    // Has no leading "Tolvar/", may differ from the path in case, and may carry animation paks
    // after commas.
    const char* m_pszGameName;   // as the game precaches it
    const char* m_pszShader;     // the make-up's one shader
};

// The rows of one sample may differ in shader: "guiderod" is built with RodShader for the guide's
// rod and with MenuRodShader for m1_tour_h. The paks in a game name must lie beside the skin's
// model, as they do for adultMale and guide1.
const tSampleSkin kSkins[] = {
    { "boat", "Tolvar/Objects/Boats/boat/boat.skin", "boat.model", "Objects/Boats/boat/boat.skin", "BoatShader" },
    { "human", "Tolvar/Objects/Humans/adultMale/adultMale.skin", "adultMale.model",
      "Objects/Humans/adultMale/adultMale.skin,game.ap,boat.ap", "AnglerShader" },
    { "guide", "Tolvar/Objects/Humans/guide1/guide1.skin", "guide1.model",
      "Objects/Humans/guide1/guide1.skin,guide.ap,boat.ap", "GuideShader" },
    { "walker", "Tolvar/Objects/Humans/walker/walker.skin", "walker.model", "Objects/Humans/walker/walker.skin", "WalkerShader" },
    { "bird", "Tolvar/Objects/Animals/flyer/flyer.skin", "flyer.model", "Objects/Animals/flyer/flyer.skin", "FlyerShader" },
    { "lure", "Tolvar/Objects/Items/Lure/f/f_S.skin", "f.model", "Objects/Items/Lure/f/f_S.skin", "LureShader" },
    { "fish", "Tolvar/Objects/Fish/lbass/lbass.skin", "lbass.model", "Objects/Fish/lbass/lbass.skin", "LbassShader" },
    { "fishrod", "Tolvar/Objects/Items/Rod/SportM/SportM_MH.skin", "SportM_MH.model",
      "Objects/Items/Rod/SportM/SportM_MH.skin", "RodShader" },
    { "fishrod", "Tolvar/Objects/Items/Rod/lcast/lcast_h.skin", "lcast_h.model", "objects/Items/rod/lcast/lcast_h.skin", "RodShader" },
    { "mrod", "Tolvar/Objects/Items/Rod/SportM/m_SportM_MH.skin", "m_SportM_MH.model",
      "Objects/Items/Rod/SportM/m_SportM_MH.skin", "MenuRodShader" },
    { "line", "Tolvar/Objects/Items/Line/Finesse/Finesse.skin", "Finesse.model", "Objects/Items/Line/Finesse/Finesse.skin",
      "FishingLineShader" },
    { "mfish", "Tolvar/Objects/menu/mfish/mlbass/mlbass.skin", "mlbass.model", "Objects/menu/mfish/mlbass/mlbass.skin", "MenuFishShader" },
    { "trout", "Tolvar/Objects/Fish/trout/trout.skin", "trout.model", "Objects/Fish/trout/trout.skin", "TroutShader" },
    { "walleye", "Tolvar/Objects/Fish/walleye/walleye.skin", "walleye.model", "Objects/Fish/walleye/walleye.skin",
      "WalleyeShader" },
    { "mtrout", "Tolvar/Objects/menu/mfish/mtrout/mtrout.skin", "mtrout.model", "Objects/menu/mfish/mtrout/mtrout.skin",
      "TroutShader" },
    { "mwalleye", "Tolvar/Objects/menu/mfish/mwalleye/mwalleye.skin", "mwalleye.model",
      "Objects/menu/mfish/mwalleye/mwalleye.skin", "WalleyeShader" },
    { "msunfish", "Tolvar/Objects/menu/mfish/msunfish/msunfish.skin", "msunfish.model",
      "Objects/menu/mfish/msunfish/msunfish.skin", "SunfishShader" },
    { "guiderod", "Tolvar/Objects/Items/Rod/guiderod/guiderod.skin", "guiderod.model",
      "objects/items/rod/guiderod/guiderod.skin", "RodShader" },
    { "flag", "Tolvar/Objects/misc/Flag/Flag.skin", "Flag.model", "Objects/misc/Flag/Flag.skin", "MarkerShader" },
    { "sunfish", "Tolvar/Objects/Fish/sunfish/sunfish.skin", "sunfish.model", "objects/fish/sunfish/sunfish.skin", "SunfishShader" },
    { "fishind", "Tolvar/Objects/misc/fishind/fishind.skin", "fishind.model", "objects/misc/fishind/fishind.skin", "MarkerShader" },
    { "arcadearrow", "Tolvar/Objects/misc/arcadearrow/arcadearrow.skin", "arcadearrow.model",
      "objects/misc/arcadearrow/arcadearrow.skin", "MarkerShader" },
    { "bulb", "Tolvar/fx/Models/Lights/bulb.skin", "bulb.model", "Fx/Models/Lights/bulb.skin", "LightModelShader" },
    { "spot", "Tolvar/fx/Models/Lights/spot.skin", "spot.model", "Fx/Models/Lights/spot.skin", "LightModelShader" },
    { "sun", "Tolvar/fx/Models/Lights/sun.skin", "sun.model", "Fx/Models/Lights/sun.skin", "LightModelShader" },
    { "moon", "Tolvar/fx/Models/Lights/moon.skin", "moon.model", "Fx/Models/Lights/moon.skin", "LightModelShader" },
    { "fire", "Tolvar/fx/Models/Lights/fire.skin", "fire.model", "Fx/Models/Lights/fire.skin", "LightModelShader" },
    { "sunset", "Tolvar/fx/Models/Lights/sunset.skin", "sunset.model", "Fx/Models/Lights/sunset.skin", "LightModelShader" },
    { "menucam", "Tolvar/Objects/menu/camera/camera.skin", "camera.model", "objects/menu/camera/camera.skin", "MenuAnglerShader" },
    { "mhuman", "Tolvar/Objects/menu/humans/adultMale/m_adultMale.skin", "m_adultMale.model",
      "objects/menu/humans/adultMale/m_adultMale.skin", "MenuAnglerShader" },
    { "guiderod", "Tolvar/Objects/menu/rods/m1_tour/m1_tour_h.skin", "m1_tour_h.model",
      "objects/menu/rods/m1_tour/m1_tour_h.skin", "MenuRodShader" },
    { "mlure", "Tolvar/Objects/menu/lure/m1_pelx/m1_pelx_bg.skin", "m1_pelx.model",
      "objects/menu/lure/m1_pelx/m1_pelx_bg.skin", "MenuLureShader" },
    // The light rays under water, drawn by their own shader, whose colour the rays set.
    { "waterrays", "Tolvar/Objects/Fx/fx_waterrays/fx_waterrays.skin", "fx_waterrays.model",
      "objects/fx/fx_waterrays/fx_waterrays.skin", "fx_waterrays" },
};

// The model file's name is handed to Save with the skin, so the check must pass the same name as
// the writing did, or the bytes could not be expected to match.
std::string SavedBytes(cModelSkin& skin, const std::string& modelFile)
{
    return SavedThroughScratch("saved.skin", [&](const char* file) { return skin.Save(file, modelFile.c_str()); });
}

// Finds the row for a path in the tree, with case respected; null when there is none.
const tSampleSkin* SkinOf(const std::string& path)
{
    for (const tSampleSkin& skin : kSkins)
        if (path == skin.m_pszPath)
            return &skin;
    return nullptr;
}

// The lines the engine logged meanwhile that name the skin or its model, for a fault.
std::string Why(cVerify& verify, const std::string& fallback)
{
    // ReportsFailure alone picks the lines, so one about another file raised in the meantime
    // appears too. Several are joined with "; ", and the fallback is used when none is left.
    std::string why;
    for (const std::string& line : verify.TakeLog())
        if (ReportsFailure(line))
            why += (why.empty() ? "" : "; ") + line;
    return why.empty() ? fallback : why;
}

// What the engine logged while it refused the skin, as the game logs it: every
// line but the back trace, which only names the functions it passed.
std::string Refusal(cVerify& verify, const std::string& fallback)
{
    // ReportsFailure is not asked here: after a thrown error the other lines may hold the reason
    // as well.
    std::string why;
    for (const std::string& line : verify.TakeLog())
        if (!line.empty() && !line.starts_with("Caught in function") && !line.starts_with("<-"))
            why += (why.empty() ? "" : "; ") + line;
    return why.empty() ? fallback : why;
}

// Every part of a new instance takes the paks' lists, each by its part index.
void CheckPakLists(cVerify& verify, const std::string& path, cModelDef* def)
{
    // The paks are added to an instance's parts, and the instance is removed again at the end.
    cModel* model = def->CreateInstance(0);
    if (!model) {
        verify.Fault(path, "the definition makes no instance");
        return;
    }
    for (int i = 0; i < model->GetPartCount(); i++) {
        cModelPart* part = model->GetPart(i);
        // The sum is taken up before each pak is added. A part with 1 animation of its own and
        // paks giving it 3 and 2 must end at 6.
        uint32_t expected = part->m_wAnimCount;
        for (cModelAnimPak* pak : def->m_AnimPaks) {
            expected += pak->GetAnimCount(uint16_t(i));
            part->AddAnimPak(pak);
        }
        // A matching sum is not enough for parts 0 to 3: they must also hold at least one
        // animation. Later parts may end with none.
        if (part->m_wAnimCount != expected || (i < 4 && part->m_wAnimCount == 0))
            verify.Fault(path, "part " + std::to_string(i) + " holds " + std::to_string(part->m_wAnimCount)
                                   + " animations after the paks, not " + std::to_string(expected));
    }
    def->RemoveInstance(model);
}

// Goes through the game's own precache instead of a bare Load, so the name, the model beside the
// skin and the paks are tested together. It returns at once where the later checks would have
// nothing to look at, and otherwise collects faults.
void ReadSampleSkin(cVerify& verify, const std::string& path)
{
    const tSampleSkin* sample = SkinOf(path);
    if (!sample || !g_pModelManager) {
        verify.Fault(path, "no model manager precaches it");
        return;
    }
    try {
        // A refusal comes in two ways: a false result, explained by the logged failures, or a
        // cBackTraceException, explained by the log without its back trace. Both become a fault of
        // this path, so that one bad skin does not end the verify run.
        if (!g_pModelManager->Precache(sample->m_pszGameName)) {
            verify.Fault(path, std::string("the model manager does not precache ") + sample->m_pszGameName + ": "
                                   + Why(verify, "no reason logged"));
            return;
        }
    } catch (const cBackTraceException&) {
        cDebugSystem::EnableMsgStorage(0);
        verify.Fault(path, "MESHMAN refused it: " + Refusal(verify, "the precache raised an error"));
        return;
    }
    char skinPath[MODEL_PATH_SIZE], makeup[MODEL_PATH_SIZE];
    // The game name can carry paks, so the skin is looked up by the path cut from it.
    SplitModelName(sample->m_pszGameName, skinPath, sizeof skinPath, makeup, sizeof makeup);
    // The skin and its definition come from the manager and are not freed here.
    cModelSkin* skin = g_pModelManager->FindModelSkin(skinPath);
    cModelDef* def = skin ? skin->m_pDef : nullptr;
    // The skeleton is tested here as well, because the rod's check below uses it without asking
    // again.
    if (!def || !def->m_pSkeleton) {
        verify.Fault(path, "precached, the skin belongs to no definition with bones");
        return;
    }
    // The guide's rope leaves its rod at "rod_line", and the rod reels with "greel".
    if (std::string(sample->m_pszSample) == "guiderod") {
        // The test goes by sample, so the menu's m1_tour_h.skin, built from the same one, has to
        // pass it too.
        if (!def->m_pSkeleton->GetBone("rod_line"))
            verify.Fault(path, "the guide's rod has no bone \"rod_line\"");
        if (def->GetPartCount() == 0 || def->GetPart(0)->GetAnimIndex("greel") < 0)
            verify.Fault(path, "the guide's rod has no animation \"greel\"");
    }
    const cModelMakeup* first = skin->m_Makeups.empty() ? nullptr : skin->m_Makeups[0];
    // The order of the tests matters: the first shader is read only once the count is known to be
    // 1. Its name is compared without regard to case.
    if (!first || first->GetShaderCount() != 1 || strcasecmp(first->m_Shaders[0].m_szName, sample->m_pszShader) != 0)
        verify.Fault(path, std::string("the skin's make-up does not name the one shader ") + sample->m_pszShader);
    const cModelLOD* lod = skin->GetLOD(0);
    // Exactly one level of detail is wanted, but it may hold more than one mesh.
    if (skin->m_LODs.size() != 1 || !lod || lod->GetMeshCount() == 0)
        verify.Fault(path, "the skin does not hold one level of meshes");
    // Counts the paks in the game name by asking for number 0, 1, 2 and so on until there is none:
    // two for "adultMale.skin,game.ap,boat.ap", none for the walker.
    const int paks = [&] {
        int n = 0;
        char pak[MODEL_PATH_SIZE];
        while (SplitModelAnimPak(sample->m_pszGameName, n, pak, sizeof pak))
            n++;
        return n;
    }();
    // A pak that was named but not attached to the definition shows up here as a lower count.
    if (int(def->m_AnimPaks.size()) != paks)
        verify.Fault(path, "the definition holds " + std::to_string(def->m_AnimPaks.size()) + " paks, named "
                               + std::to_string(paks));
    // Without paks there is nothing to add, and no instance is made.
    if (paks > 0)
        CheckPakLists(verify, path, def);
    std::string bytes;
    verify.ReadThroughFiles(GameName(path), bytes);
    // A save that fails gives an empty string and so counts as a difference.
    if (SavedBytes(*skin, sample->m_pszModelFile) != bytes)
        verify.Fault(path, "saved again, the skin differs from the file");
}

} // namespace

// Builds a model and its skin with the two given functions and writes both. Nothing is written
// unless both could be saved, so a failed build leaves no model without its skin. modelName serves
// twice: as the scratch file's name and as the model's name handed to the skin's Save.
bool WriteStaticModel(cContentTree& tree, const char* modelPath, const char* skinPath, const char* modelName,
                      const std::function<void(cModelDef&)>& buildModel,
                      const std::function<void(cModelDef&, cModelSkin&)>& buildSkin)
{
    // Declared before the skin, so it is destroyed after the skin that was built on it.
    cModelDef def;
    buildModel(def);
    // Saved before buildSkin runs: that function gets the definition by a reference it may change,
    // and such a change does not reach the model's bytes.
    const std::string model = SavedThroughScratch(modelName, [&](const char* file) { return def.Save(file); });
    cModelSkin skin;
    buildSkin(def, skin);
    const std::string bytes =
        SavedThroughScratch("static.skin", [&](const char* file) { return skin.Save(file, modelName); });
    if (model.empty() || bytes.empty())
        return tree.Fail(std::string(skinPath) + ": the static model could not be built and saved");
    // The model goes first, and the skin is not written when that fails.
    return tree.Write(modelPath, model) && tree.Write(skinPath, bytes);
}

// Gives the skin's bytes, or an empty string when the sample's model could not be built. The model
// is built afresh for each skin, since BuildSampleSkin works from a definition; it is not saved
// here.
std::string SampleSkinBytes(const std::string& sample, const std::string& modelFile, const char* shaderName)
{
    cModelDef def;
    if (!tools::BuildSampleModel(sample, def))
        return {};
    cModelSkin skin;
    tools::BuildSampleSkin(def, skin, shaderName);
    return SavedBytes(skin, modelFile);
}

bool WriteSampleSkins(cContentTree& tree)
{
    bool ok = true;
    // Writing goes on after a failure, here and in the loop below, as the call stands left of &&.
    for (const tools::tSkinTexture& texture : tools::SampleSkinTextures())
        ok = WriteTga(tree, texture.m_pszPath, tools::SampleSkinTexture(texture.m_pszPath), texture.m_nSide) && ok;
    for (const tSampleSkin& skin : kSkins) {
        // The same three columns are used in verifying: the model file for saving again, the
        // shader for the make-up's check.
        const std::string bytes = SampleSkinBytes(skin.m_pszSample, skin.m_pszModelFile, skin.m_pszShader);
        if (bytes.empty())
            ok = tree.Fail(std::string(skin.m_pszPath) + ": the skin could not be built and saved");
        else
            ok = tree.Write(skin.m_pszPath, bytes) && ok;
    }
    return ok;
}

std::vector<tReader> SampleSkinReaders()
{
    std::vector<tReader> readers;
    for (const tSampleSkin& skin : kSkins)
        readers.push_back({ skin.m_pszPath, ReadSampleSkin });
    for (const tools::tSkinTexture& texture : tools::SampleSkinTextures())
        readers.push_back({ texture.m_pszPath, [](cVerify& verify, const std::string& path) {
                               // The lambda captures nothing and makes the expected texture again
                               // from the path it is given.
                               const std::vector<uint32_t> made = tools::SampleSkinTexture(path);
                               // The textures are square, so the side is the root of the texel
                               // count: 4096 texels give 64. Rounding keeps a root that falls just
                               // below a whole number from being cut to the one beneath.
                               ReadTgaBack(verify, path, made, int(std::lround(std::sqrt(double(made.size())))));
                           } });
    return readers;
}

} // namespace mkcontent
