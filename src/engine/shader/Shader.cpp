/*
 * Turns the description of a shader into the passes or custom pipeline that drawing uses, and
 * saves and reloads the constant colours of those passes. The order of calls matters: the script
 * fills the description, ProcessStates copies the shader-wide settings and marks light-map stages,
 * and Compile then builds the runtime objects from both. Compile also gathers light-map slots,
 * flags that depend on the loaded textures, and the functions that read a shader parameter.
 * Precache and Restore walk the current pass set in the same order, which is what pairs a stored
 * colour with its pass.
 */
#include "engine/shader/Shader.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/render/texture/Texture.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/deform/ShaderTextureDeformation.h"
#include "engine/shader/deform/ShaderVertexDeformation.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfacePass.h"
#include "engine/shader/model/ShaderInterfacePipeline.h"
#include "engine/shader/model/ShaderInterfaceScript.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/model/ShaderInterfaceTexture.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "engine/shader/stage/ShaderStage.h"
#include "engine/shader/stage/ShaderTexture.h"

tInstanceShaderProc InstanceShaderProc = &cShader::InstanceShader;
int32_t g_bShaderLoadTextures = 1;

namespace {

// The texture text of the stage that CompileFixedPipeline adds to a light-mapped shader.
constexpr const char* kLightMapStageTexture =
    "* Type: LightMapTexture Format: Texture Name: LightMapIndexHolder Width: 256 Height: 256";

// The render area's pipeline parameters hold shader functions and stage textures of ours.
[[maybe_unused]] const bool s_bLinked = [] {
    // The variable exists for its initialiser alone: the lambda runs during static initialisation
    // and gives the pipeline parameter code the function that deletes stage textures.
    tScriptParamLinks& links = ScriptParamLinks();
    links.m_pfnDeleteStageTexture = DeleteStageTexture;
    return true;
}();

// Stores the lowest byte first whatever the byte order of the machine, and needs no alignment at
// the target. For example 1.0f has the bits 0x3F800000 and is written as 00 00 80 3F.
void PutFloat(uint8_t* at, float value)
{
    uint32_t bits;
    // Copying the bits avoids reading a float through an integer pointer, which the language
    // leaves undefined.
    memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(bits >> (8 * i));
}

// The inverse of PutFloat: it starts at byte 3 and shifts left, so byte 0 ends up lowest.
float GetFloat(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | at[i];
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Null when the pass has no colour generator or one that is not constant. GetPrecacheSize,
// Precache and Restore all select passes through this one test, so their record counts agree for
// the same passes.
cShaderColorGen* ConstantColor(const cShaderPass* pass)
{
    return pass->m_pColorGen && pass->m_pColorGen->m_bConstant ? pass->m_pColorGen : nullptr;
}

// The list holds pointers, so the passes are deleted one by one before the list itself.
void DeletePasses(cList<cShaderPass*>* passes)
{
    for (int i = 0; i < passes->GetCount(); ++i)
        delete *passes->GetAt(i);
    passes->Reset();
    delete passes;
}

} // namespace

// Members are initialised in the order of their declaration, and m_pPasses is declared before
// m_pCurrentPasses; swapping the two would make the current set read an unset pointer. Set 1
// matches the initial m_wPassSet.
cShader::cShader()
    : m_pScriptInterface(new cShaderInterfaceScript),
      m_pPasses{ new cList<cShaderPass*>(1, 1), new cList<cShaderPass*>(1, 1) },
      m_pCurrentPasses(m_pPasses[1])
{
}

cShader::~cShader()
{
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
    m_pName = nullptr;
    delete m_pScriptInterface;
    delete m_pVertexDeformation;
    // The light map is the drawn object's: the stage textures must not release it.
    if (m_pLightMapSlots) {
        // The slots are addresses inside the index lists of the stage textures, so this has to
        // happen before DeletePasses frees those textures. Putting the placeholder back makes each
        // entry look as it did before a light map was written in.
        for (int i = 0; i < m_pLightMapSlots->GetCount(); ++i)
            **m_pLightMapSlots->GetAt(i) = cShaderTexture::kLightMapPlaceholder;
        m_pLightMapSlots->Reset();
        delete m_pLightMapSlots;
    }
    // Only the two lists go here; the functions they point to are not deleted by this class.
    delete m_pParam1Functions;
    delete m_pParam2Functions;
    DeletePasses(m_pPasses[0]);
    DeletePasses(m_pPasses[1]);
    // The shader holds a reference, not the pipeline itself, so it is given back through the
    // manager and never deleted directly.
    if (m_pPipeline && g_pRenderPipelineManager)
        g_pRenderPipelineManager->DeletePipeline(&m_pPipeline);
    delete m_pScriptParam;
    delete m_pPipelineParam;
}

cShader* cShader::InstanceShader()
{
    return new cShader;
}

void cShader::SetName(const char* name)
{
    // The copy is made before the old name is freed, so the argument may point into the current
    // name. A null argument leaves the shader unnamed, which GetName reports as an empty string.
    char* copy = name ? sstrdup(name) : nullptr;
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
    m_pName = copy;
}

// Must run after the script function and before Compile: the fixed pipeline reads the light-map
// flag and the blend flags set here. A description without a state block keeps the defaults of the
// members.
void cShader::ProcessStates()
{
    guard(cShader::ProcessStates);
    const cShaderInterfaceScript* script = m_pScriptInterface;
    if (const cShaderInterfaceState* state = script->m_pState) {
        // This assigns the flags rather than adding to them, so the light-map bit has to be added
        // afterwards, as the loop at the end does.
        m_dwFlags = state->m_dwFlags;
        m_nUserFlags = state->m_nUserFlags;
        m_nMaterial = state->m_nMaterial;
        m_nBufferType = state->m_nBufferType;
        m_fTessSize = state->m_fTessSize;
        m_nGeometryCompileMethod = state->m_nCompileMethod;
    }
    // The first pass alone decides whether the shader counts as blended.
    if (script->m_Passes.GetCount() > 0) {
        const cShaderInterfacePass* first = *script->m_Passes.GetAt(0);
        if (const cShaderInterfaceBlend* blend = first->m_pBlend) {
            // The blend type and the shader's blend flags use the same bits, so the type is taken
            // over whole.
            m_dwBlendFlags = uint32_t(blend->m_nType);
            // One and zero replace the frame: not blended.
            if ((m_dwBlendFlags & SHADER_BLENDED) && cShaderBlend::OperationOf(blend->m_nSource, blend->m_nDestination) == 0)
                m_dwBlendFlags &= ~SHADER_BLENDED;
        }
        // A first stage with a nonzero operation makes the shader blended as well. The test comes
        // after the blend was examined, so it can set the bit again that the step above cleared.
        if (first->m_Stages.GetCount() > 0 && (*first->m_Stages.GetAt(0))->m_nOperation != 0)
            m_dwBlendFlags |= SHADER_BLENDED;
    }
    for (int p = 0; p < script->m_Passes.GetCount(); ++p) {
        const cShaderInterfacePass* pass = *script->m_Passes.GetAt(p);
        for (int s = 0; s < pass->m_Stages.GetCount(); ++s) {
            cShaderInterfaceStage* stage = *pass->m_Stages.GetAt(s);
            const cShaderInterfaceTexture* texture = stage->m_pTexture;
            for (int e = 0; texture && e < texture->GetNumEntries(); ++e)
                if (texture->GetEntry(e).m_dwFlags & TEXTURE_FLAG_LIGHTMAP) {
                    // The mark goes on the described stage as well as on the shader:
                    // AddInterfacePass compares the stage's flags with its mask to keep light-map
                    // stages out of set 0. One light-map entry among several is enough.
                    stage->m_dwFlags |= SHADER_STAGE_LIGHTMAP;
                    m_dwFlags |= SHADER_LIGHTMAPPED;
                }
        }
    }
    unguard;
}

void cShader::Compile()
{
    guard(cShader::Compile);
    // Set before any work, so a shader whose compile returns early still counts as compiled and is
    // not picked up again when a load ends.
    m_bCompiled = 1;
    if (m_pScriptInterface->m_pPipeline)
        CompileCustomPipeline();
    else
        CompileFixedPipeline();
    // The functions get their first value here from the parameters as they stand. The lists are
    // null until AddParamFunction puts something in them, hence the test in the loop condition.
    for (int i = 0; m_pParam1Functions && i < m_pParam1Functions->GetCount(); ++i)
        (*m_pParam1Functions->GetAt(i))->Evaluate(m_fParam1);
    for (int i = 0; m_pParam2Functions && i < m_pParam2Functions->GetCount(); ++i)
        (*m_pParam2Functions->GetAt(i))->Evaluate(m_fParam2);
    unguard;
}

// Works in this order: complete the description, build both pass sets, compile them, then search
// the result for textures and parameter functions. It adds a light-map stage to the description
// itself, so a second call on the same shader would add another one.
void cShader::CompileFixedPipeline()
{
    guard(cShader::CompileFixedPipeline);
    cShaderInterfaceScript* script = m_pScriptInterface;
    // Without a described pass nothing is built, and a described vertex deformation is left out
    // too.
    if (script->m_Passes.GetCount() == 0)
        return;
    if (m_dwFlags & SHADER_LIGHTMAPPED) {
        auto* stage = new cShaderInterfaceStage;
        stage->m_pTexture->AddTexture(kLightMapStageTexture);
        stage->m_nMappingSource = 1;
        stage->m_dwFlags |= SHADER_STAGE_NOMIPMAP | SHADER_STAGE_NORESIZE | SHADER_STAGE_LIGHTMAP;
        // The light map becomes the second stage of the first pass and modulates what the first
        // stage gives. In an empty pass it is the only stage and keeps its default operation,
        // having nothing to modulate.
        cShaderInterfacePass* first = *script->m_Passes.GetAt(0);
        if (first->m_Stages.GetCount() == 0) {
            first->m_Stages.Insert(stage);
        } else {
            stage->m_nOperation = SHADER_OP_MODULATE;
            first->InsertStage(1, stage);
        }
    }
    if (g_bShaderLoadTextures) {
        // All textures of the shader are requested between the begin and the end call, so the two
        // must stay paired around the building of the passes.
        if (g_pTextureManager)
            g_pTextureManager->BeginTextureLoad();
        script->CheckValidation();
        // Both sets come from the same description. A pass with a base stage and a light-map stage
        // gives set 0 the base alone (mask SHADER_STAGE_LIGHTMAP) and set 1 both stages (mask 0).
        for (int set = 0; set < 2; ++set)
            for (int p = 0; p < script->m_Passes.GetCount(); ++p)
                AddInterfacePass(set, *script->m_Passes.GetAt(p), set == 0 ? uint32_t(SHADER_STAGE_LIGHTMAP) : 0u);
        if (g_pTextureManager)
            g_pTextureManager->EndTextureLoad();
    }
    if (script->m_pVertexDeformation) {
        delete m_pVertexDeformation;
        m_pVertexDeformation = new cShaderVertexDeformation;
        // With loading off the shader still gets a deformation object, but an empty one.
        if (g_bShaderLoadTextures)
            m_pVertexDeformation->SetInterfaceVertexDeformation(script->m_pVertexDeformation);
    }
    for (int set = 0; set < 2; ++set)
        for (int p = 0; p < GetNumPasses(set); ++p)
            GetPass(set, p)->Compile();
    // Runs after the passes are compiled and looks at each texture index of both sets.
    for (int set = 0; set < 2; ++set)
        for (int p = 0; p < GetNumPasses(set); ++p) {
            const cShaderPass* pass = GetPass(set, p);
            for (int s = 0; s < pass->GetNumStages(); ++s) {
                cShaderTexture* texture = pass->GetStage(s)->m_pTexture;
                for (int i = 0; texture && i < texture->m_pIndices->GetCount(); ++i) {
                    int32_t* slot = texture->m_pIndices->GetAt(i);
                    // The placeholder is not a texture index, so it is caught before the lookup.
                    // What is kept is the address of the entry, through which a light map can be
                    // put in later; the index lists must therefore stay in place from here on.
                    if (*slot == cShaderTexture::kLightMapPlaceholder) {
                        if (!m_pLightMapSlots)
                            m_pLightMapSlots = new cList<int32_t*>(15, 4);
                        m_pLightMapSlots->Insert(slot);
                        continue;
                    }
                    const cTexture* loaded = g_pTextureManager ? g_pTextureManager->GetTexture(*slot) : nullptr;
                    if (!loaded)
                        continue;
                    // Alpha counts only for a shader already marked as blended, which is why
                    // ProcessStates has to come first.
                    if ((loaded->m_dwFlags & TEXTURE_FLAG_ALPHA) && (m_dwBlendFlags & SHADER_BLENDED))
                        m_dwBlendFlags |= SHADER_BLENDED_ALPHA;
                    if (loaded->m_dwFlags & TEXTURE_FLAG_TARGET) {
                        m_dwFlags |= SHADER_RENDERTARGET;
                        // The first target met stays. Set 0 is searched before set 1, so a target
                        // in both sets is taken from set 0.
                        if (!m_pTarget)
                            m_pTarget = loaded->m_pRenderTarget;
                    }
                    if (loaded->m_dwFlags & TEXTURE_FLAG_CUBEMAP)
                        m_dwFlags |= SHADER_CUBEMAP;
                }
            }
        }
    // Set 1 is enough here because it was built with mask 0, so no stage was masked out of it.
    // Missing functions can be passed on as they are, since AddParamFunction ignores null.
    for (int p = 0; p < GetNumPasses(1); ++p) {
        const cShaderPass* pass = GetPass(1, p);
        // The reference value matters only when the blend type has the alpha test bit.
        if (pass->m_pBlend && (pass->m_pBlend->m_nType & SHADER_ALPHATEST_TYPE))
            AddParamFunction(pass->m_pBlend->m_pAlphaRef);
        if (const cShaderColorGen* color = pass->m_pColorGen) {
            for (cShaderFunction* f : color->m_pDiffuse)
                AddParamFunction(f);
            for (int c = 0; c < 3; ++c) {
                AddParamFunction(color->m_pSpecular[c]);
                AddParamFunction(color->m_pEmissive[c]);
            }
            AddParamFunction(color->m_pShines);
        }
        for (int s = 0; s < pass->GetNumStages(); ++s) {
            const cShaderStage* stage = pass->GetStage(s);
            if (stage->m_pTexture)
                AddParamFunction(stage->m_pTexture->m_pAnimation);
            for (int d = 0; stage->m_pDeformations && d < stage->m_pDeformations->GetCount(); ++d) {
                const cShaderTextureDeformation* deformation = *stage->m_pDeformations->GetAt(d);
                // The deformation type decides how many of its parameters are functions; the
                // entries beyond that number are not read.
                const int count = cShaderInterfaceTextureDeformation::GetNumFunctions(deformation->m_nType);
                for (int f = 0; f < count; ++f)
                    AddParamFunction(deformation->m_pParams[f]);
            }
        }
    }
    if (m_pVertexDeformation)
        for (int c = 0; c < 4; ++c)
            for (int f = 0; m_pVertexDeformation->m_pFunctions[c] && f < m_pVertexDeformation->m_pFunctions[c]->GetCount(); ++f)
                AddParamFunction(*m_pVertexDeformation->m_pFunctions[c]->GetAt(f));
    unguard;
}

// Suppose a pass takes two stages and four are described. With a blend the result is one pass
// holding stages 0 and 1, the others being dropped. Without a blend stage 2 is refused, the first
// pass is closed, and a second one takes stages 2 and 3.
void cShader::AddInterfacePass(int set, const cShaderInterfacePass* description, uint32_t stageMask)
{
    guard(cShader::AddInterfacePass);
    if (set < 0 || set > 1 || !description)
        return;
    cList<cShaderPass*>* passes = m_pPasses[set];
    // Remembers where the new passes begin, so the last loop leaves the earlier passes of the set
    // alone.
    const int first = passes->GetCount();
    cShaderPass* pass = InstanceShaderPassProc();
    bool dropped = false;
    for (int s = 0; s < description->m_Stages.GetCount() && !dropped; ++s) {
        const cShaderInterfaceStage* stage = *description->m_Stages.GetAt(s);
        if (stage->m_dwFlags & stageMask)
            continue;
        pass->m_dwFlags |= description->m_dwFlags;
        if (pass->AddInterfaceStage(stage))
            continue;
        if (description->m_pBlend) {
            // One pass with the described blend: the stages that do not fit go.
            pass->SetInterfaceBlend(description->m_pBlend);
            passes->Insert(pass);
            // Null tells the code after the loop that this pass is already in the list; otherwise
            // it would be inserted twice.
            pass = nullptr;
            dropped = true;
            break;
        }
        passes->Insert(pass);
        pass = InstanceShaderPassProc();
        // A stage that does not fit even an empty pass fits nowhere. This pass is in no list yet,
        // so it is deleted before the error is raised.
        if (!pass->AddInterfaceStage(stage)) {
            delete pass;
            error_exit(CH_SHADERMAN, "Excetion when adding the stage to pass\n");
        }
    }
    // Inserts the pass still being filled. This also covers a description whose stages were all
    // masked out: it leaves an empty pass in the set.
    if (pass) {
        if (description->m_pBlend)
            pass->SetInterfaceBlend(description->m_pBlend);
        passes->Insert(pass);
    }
    for (int i = first; i < passes->GetCount(); ++i) {
        (*passes->GetAt(i))->m_nCull = description->m_nCull;
        (*passes->GetAt(i))->m_nZFunc = description->m_nZFunc;
    }
    unguard;
}

// A function that reads both parameters goes into both lists, and one that reads neither goes into
// none.
void cShader::AddParamFunction(cShaderFunction* function)
{
    guard(cShaderPass::AddParamFunction);
    if (!function)
        return;
    // The list is taken by reference to its pointer, so the first function creates the member
    // itself. The search keeps a function reached from several passes or stages from being
    // evaluated more than once.
    auto add = [function](cList<cShaderFunction*>*& list) {
        if (!list)
            list = new cList<cShaderFunction*>(2, 2);
        for (int i = 0; i < list->GetCount(); ++i)
            if (*list->GetAt(i) == function)
                return;
        list->Insert(function);
    };
    if (function->m_dwInputs & FUNCTION_INPUT_PARAM)
        add(m_pParam1Functions);
    if (function->m_dwInputs & FUNCTION_INPUT_PARAM2)
        add(m_pParam2Functions);
    unguard;
}

// Replaces an earlier deformation. A null description leaves an empty one in its place, not a null
// pointer.
void cShader::SetInterfaceVertexDeformation(const cShaderInterfaceVertexDeformation* description)
{
    guard(cShader::SetInterfaceVertexDeformation);
    delete m_pVertexDeformation;
    m_pVertexDeformation = new cShaderVertexDeformation;
    if (!description)
        return;
    for (int c = 0; c < 4; ++c) {
        for (int f = 0; f < description->m_Functions[c].GetCount(); ++f) {
            const cShaderInterfaceFunction* function = *description->m_Functions[c].GetAt(f);
            if (function)
                m_pVertexDeformation->m_pFunctions[c]->Insert(function->GetShaderFunction());
        }
        for (int o = 0; o < description->m_Ops[c].GetCount(); ++o)
            m_pVertexDeformation->m_pOps[c]->Insert(*description->m_Ops[c].GetAt(o));
    }
    unguard;
}

// The members for the pipeline and the script parameters are set at the very end, so each early
// return leaves the shader without a pipeline.
void cShader::CompileCustomPipeline()
{
    guard(cShader::CompileCustomPipeline);
    if (!g_bShaderLoadTextures)
        return;
    cShaderInterfacePipeline* record = m_pScriptInterface->m_pPipeline;
    record->CheckValidation();
    const char* name = record->GetName() ? record->GetName() : "";
    // Having no pipeline manager is handled like an unknown name: both give null and end in the
    // message below.
    cRenderPipeline* pipeline = g_pRenderPipelineManager ? g_pRenderPipelineManager->InstancePipeline(name) : nullptr;
    if (!pipeline) {
        Printf(CH_RENDER, "Pipeline '%s' could not be instanced this could lead to a leak\n", name);
        return;
    }
    auto* param = new cRenderPipelineScriptParam;
    const int minTextures = pipeline->GetNumMinScriptTextures();
    const int maxTextures = pipeline->GetNumMaxScriptTextures();
    if (minTextures || maxTextures) {
        const int stages = record->GetNumStages();
        if (stages < minTextures) {
            Printf(CH_RENDER, "Shader '%s': pipeline '%s' need %d stages this could lead to a crush\n", GetName(),
                   pipeline->GetClassName(), minTextures);
            // Neither the parameters nor the pipeline belongs to the shader yet, so both are given
            // back here.
            delete param;
            g_pRenderPipelineManager->DeletePipeline(&pipeline);
            return;
        }
        // Stages beyond the maximum are ignored: with six described and a maximum of four, n is 4;
        // with three described, n is 3.
        const int n = stages < maxTextures ? stages : maxTextures;
        param->AllocTextures(n);
        for (int i = 0; i < n; ++i) {
            auto* texture = new cShaderTexture;
            texture->SetInterfaceTexture(record->GetStage(i)->m_pTexture);
            param->SetTexture(i, texture);
        }
    }
    if (const int functions = pipeline->GetNumScriptFunctions()) {
        param->AllocFunctions(functions);
        // Defaults go in first, so an empty function slot in the description keeps its default. A
        // description with too few functions is not used in part: all of them stay at the default.
        pipeline->SetDefaultScriptFunctions(param);
        if (record->GetNumFunctions() < functions) {
            Printf(CH_SYSTEM, "Shader '%s' need %d functions. Reseted to default !!!!!\n", GetName(), functions);
        } else {
            for (int i = 0; i < functions; ++i)
                if (const cShaderInterfaceFunction* slot = record->GetFunction(i))
                    param->SetFunction(i, slot->GetShaderFunction());
        }
        // Runs after defaults and described functions are in place, so whichever ended up in a
        // slot is the one listed.
        for (int i = 0; i < param->m_nFunctions; ++i)
            AddParamFunction(param->GetFunction(i));
    }
    if (const int states = pipeline->GetNumScriptStates()) {
        param->AllocStates(states);
        pipeline->SetDefaultScriptStates(param);
        // Unlike the functions, a short list of states is accepted. Those missing at the end and
        // those equal to -1 keep the default.
        for (int i = 0; i < states && i < record->GetNumStates(); ++i)
            if (record->GetState(i) != -1)
                param->SetState(i, uint32_t(record->GetState(i)));
    }
    // A pipeline that reports size zero has no parameter block, and m_pPipelineParam stays as it
    // was.
    if (const int size = pipeline->GetParamSize()) {
        auto* block = new cRenderPipelineParam;
        block->Init(uint32_t(size));
        pipeline->SetDefaultPipelineParam(block);
        delete m_pPipelineParam;
        m_pPipelineParam = block;
    }
    m_pPipeline = pipeline;
    delete m_pScriptParam;
    m_pScriptParam = param;
    unguard;
}

int cShader::GetPrecacheSize() const
{
    int size = 0;
    for (int i = 0; i < m_pCurrentPasses->GetCount(); ++i)
        if (ConstantColor(*m_pCurrentPasses->GetAt(i)))
            size += kColorRecordSize;
    return size;
}

// The block must have room for GetPrecacheSize bytes. Records carry no pass number: with three
// passes of which the first and third have constant colours, 32 bytes are written, the third pass
// starting at offset 16.
void cShader::Precache(void* block) const
{
    auto* out = static_cast<uint8_t*>(block);
    for (int i = 0; i < m_pCurrentPasses->GetCount(); ++i)
        if (const cShaderColorGen* color = ConstantColor(*m_pCurrentPasses->GetAt(i))) {
            for (int c = 0; c < 4; ++c)
                PutFloat(out + 4 * c, color->m_fConstant[c]);
            out += kColorRecordSize;
        }
}

void cShader::Restore(const void* block, int size)
{
    const auto* in = static_cast<const uint8_t*>(block);
    // A null block or a size of zero or less gives no records, and the division drops an
    // incomplete one: 40 bytes hold 2 records.
    int records = size > 0 && block ? size / kColorRecordSize : 0;
    // Stops at the end of the passes or of the records, whichever comes first. The nth record goes
    // to the nth pass with a constant colour, so passes without one use up no record.
    for (int i = 0; i < m_pCurrentPasses->GetCount() && records > 0; ++i)
        if (cShaderColorGen* color = ConstantColor(*m_pCurrentPasses->GetAt(i))) {
            for (int c = 0; c < 4; ++c)
                color->m_fConstant[c] = GetFloat(in + 4 * c);
            in += kColorRecordSize;
            --records;
        }
}
