/*
 * Translates between operation numbers 0 to 5 and pairs of blend factors, and picks the fog colour
 * that suits a pair. A pass gets its blend either from a description through SetInterfaceBlend or
 * from a number through SetBlend. Both fill the same type and factor fields, which GetOperation
 * later turns back into a number. The fog colour is chosen only while it still equals kNoFogColor,
 * so one already set survives later calls.
 */
#include "engine/shader/stage/ShaderBlend.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfacePass.h"

namespace {

struct tPair
{
    int32_t m_nSrc, m_nDst;
};

// The pair of each operation 0 to 5.
constexpr tPair kPairs[] = {
    { SHADER_BLEND_ONE, SHADER_BLEND_ZERO },        { SHADER_BLEND_ZERO, SHADER_BLEND_ONE },
    { SHADER_BLEND_ONE, SHADER_BLEND_ONE },         { SHADER_BLEND_ZERO, SHADER_BLEND_SRCCOLOR },
    { SHADER_BLEND_DESTCOLOR, SHADER_BLEND_SRCCOLOR }, { SHADER_BLEND_SRCALPHA, SHADER_BLEND_INVSRCALPHA },
};

// The fog colour that leaves an operation's result unchanged: adding black, modulating by
// white, modulating twice by the grey whose green is 0x7F.
uint32_t NeutralFog(int operation)
{
    switch (operation) {
    case 2: return 0x000000;
    case 3: return 0xFFFFFF;
    case 4: return 0x807F80;
    default: return cShaderBlend::kNoFogColor;
    }
}

} // namespace

cShaderBlend::~cShaderBlend()
{
    if (m_pAlphaRef && g_pShaderFunctionManager)
        g_pShaderFunctionManager->DeleteFunction(m_pAlphaRef);
}

int cShaderBlend::OperationOf(int source, int destination)
{
    // Destination colour over zero multiplies source by frame just as the table's pair for 3
    // (zero, source colour) does, so both spellings give operation 3.
    if (source == SHADER_BLEND_DESTCOLOR && destination == SHADER_BLEND_ZERO)
        return 3;
    for (int op = 0; op < 6; ++op)
        if (kPairs[op].m_nSrc == source && kPairs[op].m_nDst == destination)
            return op;
    return kNoOperation;
}

int cShaderBlend::GetOperation() const
{
    return m_nType == SHADER_BLEND_TYPE ? OperationOf(m_nSrc, m_nDst) : kNoOperation;
}

void cShaderBlend::SetInterfaceBlend(const cShaderInterfaceBlend* blend)
{
    guard(cShaderBlend::SetInterfaceBlend);
    if (!blend)
        return;
    m_nType = blend->m_nType;
    m_nSrc = blend->m_nSource;
    m_nDst = blend->m_nDestination;
    // The held function is released before its pointer is overwritten. A description without an
    // alpha compare leaves m_pAlphaRef null.
    if (m_pAlphaRef && g_pShaderFunctionManager)
        g_pShaderFunctionManager->DeleteFunction(m_pAlphaRef);
    m_pAlphaRef = blend->m_pAlphaCompare ? blend->m_pAlphaCompare->GetShaderFunction() : nullptr;
    if (m_dwFogColor == kNoFogColor) {
        m_dwFogColor = NeutralFog(OperationOf(m_nSrc, m_nDst));
        // Source alpha over one also adds to the frame but matches no table pair, so NeutralFog
        // returned kNoFogColor and black is set here.
        if (m_nSrc == SHADER_BLEND_SRCALPHA && m_nDst == SHADER_BLEND_ONE)
            m_dwFogColor = 0x000000;
    }
    unguard;
}

// Numbers outside 0 to 5 change nothing. SetBlend(3) stores factors 0 and 2 and, if no fog colour
// was set, white; SetBlend(5) stores 4 and 5 and leaves the fog colour at 255.
void cShaderBlend::SetBlend(int operation)
{
    if (operation < 0 || operation > 5)
        return;
    m_nSrc = kPairs[operation].m_nSrc;
    m_nDst = kPairs[operation].m_nDst;
    m_nType = SHADER_BLEND_TYPE;
    if (m_dwFogColor == kNoFogColor)
        m_dwFogColor = NeutralFog(operation);
}
