/*
 * Fits described stages one at a time into a runtime pass, which owns the stages, colour generator
 * and blend it ends up with. AddInterfaceStage makes all its refusals before it changes anything,
 * then lets the first stage supply the pass's blend and colour through the setters. Its limits
 * come from ShaderCaps. The order of calls matters, because a blend set earlier decides which
 * stages are accepted later.
 */
#include "engine/shader/ShaderPass.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/shader/model/ShaderInterfacePass.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "engine/shader/stage/ShaderStage.h"

tInstanceShaderPassProc InstanceShaderPassProc = &cShaderPass::InstancePass;

namespace {

// These operations work between texture stages, so they stay on the stage and never become the
// pass's blend.
bool IsEnvBump(int op)
{
    return op == SHADER_OP_ENVBUMP || op == SHADER_OP_LUMENVBUMP;
}

tRenderCaps NullCaps()
{
    tRenderCaps caps{};
    caps.m_nMaxStages = 2;
    caps.m_abStageOp[SHADER_OP_DEFAULT] = 1;
    caps.m_abStageOp[SHADER_OP_MODULATE] = 1;
    return caps;
}

} // namespace

const tRenderCaps& ShaderCaps()
{
    static const tRenderCaps s_NullCaps = NullCaps();
    return g_pRender ? g_pRender->GetCaps() : s_NullCaps;
}

cShaderPass::cShaderPass() : m_pStages(new cList<cShaderStage*>(1, 1)) {}

cShaderPass::~cShaderPass()
{
    for (int i = 0; i < m_pStages->GetCount(); ++i)
        delete *m_pStages->GetAt(i);
    m_pStages->Reset();
    delete m_pStages;
    delete m_pColorGen;
    delete m_pBlend;
}

cShaderPass* cShaderPass::InstancePass()
{
    return new cShaderPass;
}

void cShaderPass::SetBlend(int operation)
{
    // The old blend is replaced, not updated, so a pointer taken from m_pBlend earlier is no
    // longer valid.
    delete m_pBlend;
    m_pBlend = new cShaderBlend;
    m_pBlend->SetBlend(operation);
}

void cShaderPass::SetInterfaceBlend(const cShaderInterfaceBlend* blend)
{
    delete m_pBlend;
    m_pBlend = new cShaderBlend;
    m_pBlend->SetInterfaceBlend(blend);
}

void cShaderPass::SetInterfaceColorGen(const cShaderInterfaceColorGen* colorGen)
{
    delete m_pColorGen;
    m_pColorGen = new cShaderColorGen;
    m_pColorGen->SetInterfaceColorGen(colorGen);
}

int cShaderPass::AddInterfaceStage(const cShaderInterfaceStage* stage)
{
    guard(cShaderPass::AddInterfaceStage);
    if (!stage)
        return 0;
    const tRenderCaps& caps = ShaderCaps();
    const int n = m_pStages->GetCount();
    const int op = stage->m_nOperation;
    const bool supported = op >= 0 && op < 8 && caps.m_abStageOp[op] != 0;
    // With a pass blend of operation 3, a stage of operation 3 passes this test, as do 0 and the
    // bump operations; any other is refused.
    if (op != 0 && !IsEnvBump(op) && m_pBlend && m_pBlend->GetOperation() != op)
        return 0;
    // The device's operation words bind from the second stage on, since the first stage's
    // operation is left to the frame buffer.
    if (n > 0 && (!supported || (op == SHADER_OP_ALPHABLEND && (stage->m_pColorGen || m_pColorGen))))
        return 0;
    if (IsEnvBump(op) && n + 1 > caps.m_nMaxStages)
        return 0;
    if (stage->m_pColorGen && n > 0)
        return 0;
    if (n >= caps.m_nMaxStages)
        return 0;

    if (!IsEnvBump(op) && !m_pBlend && n == 0 && op != 0)
        SetBlend(op);
    if (n == 0 && stage->m_pColorGen)
        SetInterfaceColorGen(stage->m_pColorGen);
    auto* made = new cShaderStage;
    if (stage->m_pTexture)
        made->SetInterfaceTexture(stage->m_pTexture);
    if (stage->m_Deformations.GetCount() > 0) {
        made->CreateTextureDeformationList();
        for (int i = 0; i < stage->m_Deformations.GetCount(); ++i)
            made->AddInterfaceTextureDeformation(*stage->m_Deformations.GetAt(i));
    }
    // A first stage of operation 3 leaves its operation to the blend; a second one of 3 carries it
    // itself.
    if (IsEnvBump(op) || n > 0)
        made->m_nOp = op;
    made->m_nAddress = stage->m_nAddressMode;
    made->m_nMapping = stage->m_nMappingSource;
    // Added to the flags the new stage already has, not written over them.
    made->m_dwFlags |= stage->m_dwFlags;
    m_pStages->Insert(made);
    return 1;
    unguard;
}
