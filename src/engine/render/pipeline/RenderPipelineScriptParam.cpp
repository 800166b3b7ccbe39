/*
 * Keeps a shader's script parameters in three slot arrays and holds two side lists of slot numbers
 * in step with the function array. A function comes in through SetFunction and goes out through
 * DeleteFunction; both ask the linked input query which lists its slot belongs to. The links in
 * ScriptParamLinks do the disposal of what a slot held. The Alloc calls come first, because they
 * size the arrays that the other methods index without a check.
 */
#include "engine/render/pipeline/RenderPipelineScriptParam.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"

namespace {

// n zeroed 32-bit slots (pointer-sized for pointer arrays) in place of the old array.
template <typename T>
T* Reallocate(T* old, int n)
{
    if (old)
        cDebugSystem::SafeFree(old);
    // A negative n counts as zero; cast straight to size_t it would become a huge size.
    const size_t count = n > 0 ? size_t(n) : 0;
    T* block = static_cast<T*>(cDebugSystem::SafeMalloc(count * sizeof(T)));
    if (count)
        memset(block, 0, count * sizeof(T));
    return block;
}

uint32_t InputsOf(const cShaderFunction* function)
{
    // With no function or no linked query the answer is 0, which puts the slot in neither list.
    const auto inputs = ScriptParamLinks().m_pfnFunctionInputs;
    return function && inputs ? inputs(function) : 0;
}

void Enter(cList<uint8_t>*& list, int32_t& count, int index)
{
    if (!list)
        list = new cList<uint8_t>(4, 4);
    list->Insert(uint8_t(index));
    count = list->GetCount();
}

void Leave(cList<uint8_t>* list, int32_t& count, int index)
{
    if (!list)
        return;
    // A slot that is not listed leaves the list unchanged, and the search can stop at the first
    // match.
    for (int i = 0; i < list->GetCount(); ++i)
        if (*list->GetAt(i) == uint8_t(index)) {
            list->RemoveFast(i);
            break;
        }
    count = list->GetCount();
}

} // namespace

tScriptParamLinks& ScriptParamLinks()
{
    // Built on the first call, so a unit that fills the links from its own static initializer
    // cannot reach them before they exist.
    static tScriptParamLinks links;
    return links;
}

cRenderPipelineScriptParam::~cRenderPipelineScriptParam()
{
    // The slots are emptied while the arrays, counts and lists still exist, since DeleteFunction
    // reads all of them.
    DeleteAllTextures();
    DeleteAllFunctions();
    if (m_ppTextures)
        cDebugSystem::SafeFree(m_ppTextures);
    if (m_ppFunctions)
        cDebugSystem::SafeFree(m_ppFunctions);
    delete m_pParamFunctions;
    delete m_pParam2Functions;
    if (m_pnStates)
        cDebugSystem::SafeFree(m_pnStates);
}

void cRenderPipelineScriptParam::AllocTextures(int n)
{
    m_ppTextures = Reallocate(m_ppTextures, n);
    m_nTextures = n > 0 ? n : 0;
}

void cRenderPipelineScriptParam::AllocFunctions(int n)
{
    m_ppFunctions = Reallocate(m_ppFunctions, n);
    m_nFunctions = n > 0 ? n : 0;
}

void cRenderPipelineScriptParam::AllocStates(int n)
{
    m_pnStates = Reallocate(m_pnStates, n);
    m_nStates = n > 0 ? n : 0;
}

void cRenderPipelineScriptParam::SetFunction(int index, cShaderFunction* function)
{
    // The old function has to leave before the slot is overwritten: its own input bits decide
    // which lists drop the index.
    if (m_ppFunctions[index])
        DeleteFunction(index);
    m_ppFunctions[index] = function;
    // Bits of 6 put the slot in both lists, 2 in the first alone, and 0 in neither.
    const uint32_t inputs = InputsOf(function);
    if (inputs & kParamInput)
        Enter(m_pParamFunctions, m_nParamFunctions, index);
    if (inputs & kParam2Input)
        Enter(m_pParam2Functions, m_nParam2Functions, index);
}

void cRenderPipelineScriptParam::DeleteTexture(int index)
{
    cShaderTexture* texture = m_ppTextures[index];
    if (!texture)
        return;
    if (const auto destroy = ScriptParamLinks().m_pfnDeleteStageTexture)
        destroy(texture);
    m_ppTextures[index] = nullptr;
}

void cRenderPipelineScriptParam::DeleteFunction(int index)
{
    cShaderFunction* function = m_ppFunctions[index];
    if (!function)
        return;
    // Read before the release, after which the function may be gone. The bits must still be those
    // SetFunction saw, or the slot stays listed.
    const uint32_t inputs = InputsOf(function);
    if (inputs & kParamInput)
        Leave(m_pParamFunctions, m_nParamFunctions, index);
    if (inputs & kParam2Input)
        Leave(m_pParam2Functions, m_nParam2Functions, index);
    if (const auto release = ScriptParamLinks().m_pfnReleaseFunction)
        release(function);
    m_ppFunctions[index] = nullptr;
}

void cRenderPipelineScriptParam::DeleteAllTextures()
{
    for (int i = 0; i < m_nTextures; ++i)
        DeleteTexture(i);
}

void cRenderPipelineScriptParam::DeleteAllFunctions()
{
    for (int i = 0; i < m_nFunctions; ++i)
        DeleteFunction(i);
}
