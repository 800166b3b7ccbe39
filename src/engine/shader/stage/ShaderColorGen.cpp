/*
 * Takes the colour functions of a pass from its description and reduces the diffuse colour to
 * plain numbers where it can. Each function held is given back to the function manager when it is
 * replaced, folded or destroyed with the object. Only the diffuse four are folded; specular,
 * emissive and shine functions stay as functions.
 */
#include "engine/shader/stage/ShaderColorGen.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfaceStage.h"

namespace {

// Nulls the caller's pointer, so a second Release of the same slot does nothing.
void Release(cShaderFunction*& function)
{
    if (function && g_pShaderFunctionManager)
        g_pShaderFunctionManager->DeleteFunction(function);
    function = nullptr;
}

cShaderFunction* Take(const cShaderInterfaceFunction* function)
{
    return function ? function->GetShaderFunction() : nullptr;
}

} // namespace

cShaderColorGen::~cShaderColorGen()
{
    for (cShaderFunction*& f : m_pDiffuse)
        Release(f);
    for (cShaderFunction*& f : m_pSpecular)
        Release(f);
    for (cShaderFunction*& f : m_pEmissive)
        Release(f);
    Release(m_pShines);
}

void cShaderColorGen::SetInterfaceColorGen(const cShaderInterfaceColorGen* colorGen)
{
    guard(cShaderColorGen::SetInterfaceColorGen);
    if (!colorGen)
        return;
    m_nMode = colorGen->m_nMode;
    for (int i = 0; i < 4; ++i) {
        Release(m_pDiffuse[i]);
        m_pDiffuse[i] = Take(colorGen->m_pDiffuse[i]);
    }
    for (int i = 0; i < 3; ++i) {
        Release(m_pSpecular[i]);
        m_pSpecular[i] = Take(colorGen->m_pSpecular[i]);
        Release(m_pEmissive[i]);
        m_pEmissive[i] = Take(colorGen->m_pEmissive[i]);
    }
    Release(m_pShines);
    m_pShines = Take(colorGen->m_pShines);
    m_bConstant = 1;
    // A null function does not prevent folding; one function of another kind keeps all four.
    for (const cShaderFunction* f : m_pDiffuse)
        if (f && f->m_nKind != 0)
            m_bConstant = 0;
    if (m_bConstant)
        for (int i = 0; i < 4; ++i) {
            // The value must be read before the release below. A null slot keeps its earlier
            // number: with only alpha given as 0.5, a new object ends with 0.5, 1, 1, 1.
            if (m_pDiffuse[i])
                m_fConstant[i] = m_pDiffuse[i]->m_fValue;
            Release(m_pDiffuse[i]);
        }
    unguard;
}
