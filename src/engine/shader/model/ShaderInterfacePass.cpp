/*
 * Owns the stages and the blend of one pass and reduces them to what contributes to the picture.
 * CheckValidation first judges the stages in order, then deletes the rejected and covered ones
 * while closing the gaps, and last drops a blend without effect. A null blend afterwards is how
 * the shader's own validation recognises an opaque pass.
 */
#include "engine/shader/model/ShaderInterfacePass.h"

#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfaceStage.h"

namespace {

constexpr int kEnvBump = 6;
constexpr int kLumEnvBump = 7;
constexpr int kNever = 0;

} // namespace

cShaderInterfaceBlend::cShaderInterfaceBlend() : m_pAlphaCompare(new cShaderInterfaceFunction(128.0f)) {}

cShaderInterfaceBlend::~cShaderInterfaceBlend()
{
    delete m_pAlphaCompare;
}

bool cShaderInterfaceBlend::CheckValidation() const
{
    // Source times one plus destination times zero is just the source. An alpha test, type 2, with
    // the same factors is kept.
    return !(m_nType == 1 && m_nSource == 1 && m_nDestination == 0);
}

cShaderInterfacePass::cShaderInterfacePass() : m_pBlend(new cShaderInterfaceBlend) {}

cShaderInterfacePass::~cShaderInterfacePass()
{
    for (int i = 0; i < m_Stages.GetCount(); ++i)
        delete *m_Stages.GetAt(i);
    delete m_pBlend;
}

void cShaderInterfacePass::InsertStage(int index, cShaderInterfaceStage* stage)
{
    if (index < 0)
        index = 0;
    if (index >= m_Stages.GetCount())
        m_Stages.Insert(stage);
    else
        m_Stages.InsertAt(index, stage);
}

bool cShaderInterfacePass::CheckValidation()
{
    guard(cShaderInterfacePass::CheckValidation);
    const int count = m_Stages.GetCount();
    // A valid stage of operation 0 replaces what the stages before it drew, unless it
    // reads the bump of an environment-bump stage just before it.
    int first = 0;
    // The verdicts are stored so that no stage is deleted while the next one still has to look
    // back at its operation.
    std::vector<char> valid(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        cShaderInterfaceStage* stage = *m_Stages.GetAt(i);
        if (m_dwFlags & SHADER_PASS_NOMIPMAP)
            stage->m_dwFlags |= SHADER_STAGE_NOMIPMAP;
        valid[size_t(i)] = stage->CheckValidation();
        // With valid stages of operations 0, 4, 0, 2, first becomes 2 and the leading two go; with
        // 0, 6, 0 it stays 0 and all three remain.
        if (valid[size_t(i)] && stage->m_nOperation == 0 && i > 0) {
            const int before = (*m_Stages.GetAt(i - 1))->m_nOperation;
            if (before != kEnvBump && before != kLumEnvBump)
                first = i;
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        cShaderInterfaceStage* stage = *m_Stages.GetAt(i);
        if (valid[size_t(i)] && i >= first)
            *m_Stages.GetAt(kept++) = stage;
        else
            delete stage;
    }
    // The tail slots still hold pointers that were moved forward or deleted, so they are removed
    // without a delete; left in place, the destructor would delete them again.
    while (m_Stages.GetCount() > kept)
        m_Stages.Remove(m_Stages.GetCount() - 1);
    if (m_pBlend && !m_pBlend->CheckValidation()) {
        delete m_pBlend;
        m_pBlend = nullptr;
    }
    return kept > 0 && m_nZFunc != kNever;
    unguard;
}
