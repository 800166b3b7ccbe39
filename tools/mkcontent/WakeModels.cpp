/*
 * Builds the three wake models into the tree and supplies the readers that check them afterwards.
 * One table ties each builder's model to its two paths: writing walks the table, and reading finds
 * its row by the skin's path. A reader gets an instance from the model manager, checks its
 * structure, heights and shader, then saves the skin again and compares the bytes. It relies on
 * the engine globals, so it runs after the start-up in cVerify::ReadBack.
 */
#include "tools/mkcontent/WakeModels.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "tools/mkcontent/SampleSkins.h"
#include "tools/mkcontent/SavedBytes.h"
#include "tools/mkcontent/Tree.h"
#include "tools/modelbuilder/SampleSkins.h"
#include "tools/modelbuilder/WakeModels.h"

namespace mkcontent {

namespace {

struct tWakeFiles
{
    const tools::tWakeModel& m_Model;
    const char* m_pszModelPath;
    const char* m_pszSkinPath;
};

// The boat effects name them "Objects/Fx/boat_trail/bt_<kind>_<boat type>.skin".
const tWakeFiles kFiles[3] = {
    { tools::kWakeModels[0], "Tolvar/Objects/Fx/boat_trail/bt_f_boat.model",
      "Tolvar/Objects/Fx/boat_trail/bt_f_boat.skin" },
    { tools::kWakeModels[1], "Tolvar/Objects/Fx/boat_trail/bt_b_boat.model",
      "Tolvar/Objects/Fx/boat_trail/bt_b_boat.skin" },
    { tools::kWakeModels[2], "Tolvar/Objects/Fx/boat_trail/bt_s_boat.model",
      "Tolvar/Objects/Fx/boat_trail/bt_s_boat.skin" },
};

// Gives a pointer into kFiles itself, not to a copy, because ReadWakeSkin compares it with a row's
// address. The path must match exactly, case included; otherwise null.
const tWakeFiles* FilesOf(const std::string& path)
{
    for (const tWakeFiles& files : kFiles)
        if (path == files.m_pszSkinPath)
            return &files;
    return nullptr;
}

// Every vertex between the water and the crest; the ring flat on the water.
void CheckOnWater(cVerify& verify, const std::string& path, const tools::tWakeModel& model, cMesh* mesh)
{
    // For kind "s" the top is 0, so together with the lower bound every height must be exactly 0.
    // The other kinds may rise to kWakeCrest.
    const float top = std::string(model.m_pszKind) == "s" ? 0.0f : tools::kWakeCrest;
    // Both start at the water's height, so the range told always includes 0: heights of -0.1 to
    // -0.3 are told as -0.3 to 0.
    float low = 0.0f, high = 0.0f;
    for (uint16_t v = 0; v < mesh->m_wVertCount; ++v) {
        const float y = mesh->GetVertPos(v)->y;
        low = std::fmin(low, y);
        high = std::fmax(high, y);
    }
    // An empty mesh needs its own test: low and high would still be 0 and pass.
    if (mesh->m_wVertCount == 0 || low < 0.0f || high > top)
        verify.Fault(path, "the mesh does not lie on the water: heights " + std::to_string(low) + " to " +
                               std::to_string(high));
}

// The shader the boat fades: its first pass blends by a constant colour whose alpha
// the shader manager sets; the waves' texture takes the shader's parameter.
void CheckShader(cVerify& verify, const std::string& path, const tools::tWakeModel& model, int index)
{
    cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(index) : nullptr;
    if (!shader || strcasecmp(shader->GetName(), model.m_pszShader) != 0) {
        verify.Fault(path, std::string("the make-up's shader is not ") + model.m_pszShader);
        return;
    }
    // A colour implies a pass, so the test below may read the pass's blend once the colour is
    // known not to be null.
    cShaderPass* pass = shader->GetNumPasses(1) > 0 ? shader->GetPass(1, 0) : nullptr;
    const cShaderColorGen* colour = pass ? pass->m_pColorGen : nullptr;
    if (!colour || !colour->m_bConstant || colour->m_nMode != 4 || !pass->m_pBlend ||
        !(pass->m_pBlend->m_nType & SHADER_BLEND_TYPE))
        verify.Fault(path, "the shader's first pass is no blend by a constant colour");
    // The alpha is held by the shader manager under the index, not by this instance, so the old
    // value is put back for whatever is read next. 0.25 is exact in binary, which lets the test
    // compare without a tolerance.
    const float kept = g_pShaderManager->GetAlpha(index, 0);
    g_pShaderManager->SetAlpha(index, 0.25f, 0);
    if (g_pShaderManager->GetAlpha(index, 0) != 0.25f)
        verify.Fault(path, "the shader's alpha does not fade");
    g_pShaderManager->SetAlpha(index, kept, 0);
    const bool scrolls = shader->m_pParam1Functions && shader->m_pParam1Functions->GetCount() > 0;
    if (strcmp(model.m_pszShader, tools::kWaveShader) == 0 && !scrolls)
        verify.Fault(path, "the wave's texture does not follow the shader's parameter");
}

// The shader of the kind's skin as the boat effects read it from an instance; -1 for none.
int InstanceShader(const tWakeFiles& files, cModel** out)
{
    // The manager takes names within the game directory, so "Tolvar/" is cut off. An instance can
    // be handed out even when -1 is returned, so the caller removes it whatever the result.
    const std::string name = GameName(files.m_pszSkinPath);
    *out = g_pModelManager ? g_pModelManager->GetModel(name.c_str(), 0) : nullptr;
    return *out && (*out)->m_pMakeup ? (*out)->m_pMakeup->GetShader(0) : -1;
}

void ReadWakeSkin(cVerify& verify, const std::string& path)
{
    const tWakeFiles* files = FilesOf(path);
    if (!files || !g_pModelManager) {
        verify.Fault(path, "no model manager loads it");
        return;
    }
    cModel* model = nullptr;
    const int shader = InstanceShader(*files, &model);
    cModelSkin* skin = model ? model->m_pSkin : nullptr;
    const cModelDef* def = skin ? skin->m_pDef : nullptr;
    const cModelLOD* lod = skin ? skin->GetLOD(0) : nullptr;
    // The mesh stays null if any link before it is missing or the level has not exactly one mesh.
    // The test below asks for it first and reads the skin only after that.
    cMesh* mesh = lod && lod->GetMeshCount() == 1 ? lod->GetMesh(0) : nullptr;
    if (!mesh || skin->m_LODs.size() != 1 || skin->m_Makeups.size() != 1 ||
        !mesh->GetReplicator()->IsKindOf("MeshRigid") || !def->m_pSkeleton ||
        def->m_pSkeleton->GetBoneCount() != 1 || strcmp(def->m_pSkeleton->BoneAt(0)->GetName(), "root") != 0) {
        verify.Fault(path, "the model manager makes no instance of one level of one rigid mesh on one bone \"root\"");
    } else {
        CheckOnWater(verify, path, files->m_Model, mesh);
        CheckShader(verify, path, files->m_Model, shader);
        // Fading the ring leaves the waves as they are, and neither fades every sample model.
        cModel* other = nullptr;
        // The first two rows are compared with the third, and the third with the first. The first
        // two are not compared with each other.
        const int otherShader = InstanceShader(kFiles[files == &kFiles[2] ? 0 : 2], &other);
        if (otherShader == shader || shader == g_pShaderManager->GetShaderIndex(tools::kSampleMeshShader))
            verify.Fault(path, "the shader is shared beyond the wake's own layer");
        if (other)
            g_pModelManager->RemoveModel(&other, 1);
        std::string bytes;
        verify.ReadThroughFiles(GameName(path), bytes);
        const char* modelFile = files->m_Model.m_pszModel;
        if (SavedThroughScratch("saved.skin", [&](const char* file) { return skin->Save(file, modelFile); }) != bytes)
            verify.Fault(path, "saved again, the skin differs from the file");
    }
    // Reached from both branches, so an instance that failed the checks is removed too.
    if (model)
        g_pModelManager->RemoveModel(&model, 1);
}

} // namespace

bool WriteWakeModels(cContentTree& tree)
{
    bool ok = true;
    for (const tWakeFiles& files : kFiles) {
        const tools::tWakeModel& model = files.m_Model;
        // The call stands before "&& ok" so that it runs even after a failure: if the first model
        // fails, the other two are still written and the result stays false.
        ok = WriteStaticModel(
                 tree, files.m_pszModelPath, files.m_pszSkinPath, model.m_pszModel,
                 [&](cModelDef& def) { tools::BuildWakeModel(model, def); },
                 [&](cModelDef& def, cModelSkin& skin) { tools::BuildWakeSkin(model, def, skin); }) &&
             ok;
    }
    return ok;
}

// Only skins get a reader. A .model file checked alone therefore goes through its manifest line in
// cVerify::Run.
std::vector<tReader> WakeModelReaders()
{
    std::vector<tReader> readers;
    // The definitions are read with the skins, as the game reads them.
    for (const tWakeFiles& files : kFiles)
        readers.push_back({ files.m_pszSkinPath, ReadWakeSkin });
    return readers;
}

} // namespace mkcontent
