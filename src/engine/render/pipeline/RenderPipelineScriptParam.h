#pragma once
// The script parameters of one shader's custom pipeline: stage textures, shader
// functions and 32-bit states, sized by the pipeline and pre-filled with its
// defaults before the script's own values replace them. The shader that owns it
// destroys it. Functions that read the shader's first or second parameter value
// are also listed by slot (8-bit indices, each slot at most once per list), so
// that the drawing code evaluates them with that value. Set and get check no
// index: callers keep it below the allocated count.

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderFunction;
class cShaderTexture;

// What the container needs of the shader area above it; the units that own the
// types fill these before main. An unset entry does nothing.
struct tScriptParamLinks
{
    // The inputs bit set of a function: 2 reads the first parameter value, 4 the second.
    uint32_t (*m_pfnFunctionInputs)(const cShaderFunction* function) = nullptr;
    // Gives one reference of the function back to the function manager.
    void (*m_pfnReleaseFunction)(cShaderFunction* function) = nullptr;
    // Destroys a stage texture.
    void (*m_pfnDeleteStageTexture)(cShaderTexture* texture) = nullptr;
};
tScriptParamLinks& ScriptParamLinks();

class cRenderPipelineScriptParam
{
public:
    // Input bits of the functions the two lists hold.
    static constexpr uint32_t kParamInput = 2;
    static constexpr uint32_t kParam2Input = 4;

    cRenderPipelineScriptParam() = default;
    virtual ~cRenderPipelineScriptParam();
    cRenderPipelineScriptParam(const cRenderPipelineScriptParam&) = delete;
    cRenderPipelineScriptParam& operator=(const cRenderPipelineScriptParam&) = delete;

    // n empty slots in place of the previous array; what the old slots held is not released.
    void AllocTextures(int n);
    void AllocFunctions(int n);
    void AllocStates(int n);

    void SetTexture(int index, cShaderTexture* texture) { m_ppTextures[index] = texture; }
    void SetState(int index, uint32_t value) { m_pnStates[index] = value; }
    // Takes over the caller's reference; a function already in the slot is released first.
    void SetFunction(int index, cShaderFunction* function);

    void DeleteTexture(int index);
    void DeleteFunction(int index);
    void DeleteAllTextures();
    void DeleteAllFunctions();

    cShaderTexture* GetTexture(int index) const { return m_ppTextures[index]; }
    cShaderFunction* GetFunction(int index) const { return m_ppFunctions[index]; }
    uint32_t GetState(int index) const { return m_pnStates[index]; }

    cShaderTexture** m_ppTextures = nullptr;
    cShaderFunction** m_ppFunctions = nullptr;
    cList<uint8_t>* m_pParamFunctions = nullptr;  // slots of first-parameter functions
    cList<uint8_t>* m_pParam2Functions = nullptr; // slots of second-parameter functions
    uint32_t* m_pnStates = nullptr;
    int32_t m_nTextures = 0;
    int32_t m_nFunctions = 0;
    int32_t m_nParamFunctions = 0;
    int32_t m_nParam2Functions = 0;
    int32_t m_nStates = 0;
};
