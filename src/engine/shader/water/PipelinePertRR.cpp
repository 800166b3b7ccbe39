#include "engine/shader/water/PipelinePertRR.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/function/ShaderFunctionManager.h"

namespace {

cPipelinePertRR* s_pInstance = nullptr;

} // namespace

// Reflection and refraction on; both blend pairs source alpha over inverse source alpha;
// depth tested, not written; the renderer's own alpha reference.
const int32_t cPipelinePertRR::kDefaultStates[kStates] = { 1, 1, 4, 5, 0, 1, 4, 5, 255, 0, 1 };

const float cPipelinePertRR::kDefaultFunctions[kFunctions] = {
    1.0f, 1.0f, 0.0f, 0.0f,  1.0f, 1.0f, 1.0f, 1.0f, 0.1f,  0.0f, 0.0f, 0.1f, 1.0f, 1.0f,   0.0f,
    0.0f, 1.0f, 1.0f, 1.0f,  0.1f, 0.0f, 0.0f, 0.1f, -0.33f, 1.0f, 1.0f, 1.0f, 0.1f, 0.05f, 0.007f,
};

cPipelinePertRR::cPipelinePertRR()
{
    s_pInstance = this;
}

cPipelinePertRR::~cPipelinePertRR()
{
    s_pInstance = nullptr;
}

cPipelinePertRR* cPipelinePertRR::GetInstance()
{
    return s_pInstance;
}

int cPipelinePertRR::UseReflection()
{
    return rWaterReflect;
}

int cPipelinePertRR::UseRefraction()
{
    return rWaterRefract;
}

void cPipelinePertRR::SetDefaultScriptStates(cRenderPipelineScriptParam* scriptParams)
{
    if (!scriptParams || scriptParams->m_nStates < kStates)
        return;
    for (int i = 0; i < kStates; ++i)
        scriptParams->SetState(i, uint32_t(kDefaultStates[i]));
}

void cPipelinePertRR::SetDefaultScriptFunctions(cRenderPipelineScriptParam* scriptParams)
{
    guard(cPipelinePertRR::SetDefaultScriptFunctions);
    if (!scriptParams || scriptParams->m_nFunctions < kFunctions || !g_pShaderFunctionManager)
        return;
    for (int i = 0; i < kFunctions; ++i)
        scriptParams->SetFunction(i, g_pShaderFunctionManager->CreateFunction("CONSTANT", &kDefaultFunctions[i], 1));
    unguard;
}

void cPipelinePertRR::SetDefaultPipelineParam(cRenderPipelineParam* param)
{
    if (!param || param->GetSize() < uint32_t(kParamSize))
        return;
    // The identity with its upper 3 x 3 halved and the last row's first three at 0.5: the
    // y axis is not flipped.
    const float matrix[16] = { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f,
                               0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f };
    param->SetPipelineMatrixParam(0, matrix);
}
