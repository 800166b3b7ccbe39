#pragma once
// A runtime shader, what every draw names by its shader index: an ordered set of
// passes (or a custom render pipeline in their place) and an optional vertex
// deformation, built from the description its script function filled.
// - two pass sets: set 0 leaves out the light-map stages, set 1 has them all; a
//   shader without a light map gets two equal sets. Drawing walks the current set
//   and skips pass i while bit i of the pass mask is clear;
// - a described pass with a blend becomes one pass holding the stages that fit;
//   one without becomes as many passes as the device's limits need, each later
//   pass blending by its own first stage's operation;
// - only the functions that read a shader parameter are listed with it, so that
//   setting the shader evaluates them alone;
// - across a device reset the shader keeps the constant colours of its passes: 16
//   bytes per pass of the current set that has a constant colour generator.
// The back ends derive their own shader; the base draws nothing and needs no device.

#include <cstdint>

#include "engine/core/containers/List.h"

class cRenderPipeline;
class cRenderPipelineParam;
class cRenderPipelineScriptParam;
class cRenderTarget;
class cShaderFunction;
class cShaderInterfacePass;
class cShaderInterfaceScript;
class cShaderInterfaceVertexDeformation;
class cShaderPass;
class cShaderVertexDeformation;

// Shader flags.
enum : uint32_t
{
    SHADER_LIGHTMAPPED = 0x1,
    SHADER_NOSHADOWS = 0x2,
    SHADER_BSP_DUPLICATE = 0x8,
    SHADER_RENDERTARGET = 0x10,
    SHADER_CUBEMAP = 0x20,
};

// Blend flags.
enum : uint32_t
{
    SHADER_BLENDED = 0x1,
    SHADER_ALPHATESTED = 0x2,
    SHADER_BLENDED_ALPHA = 0x8,  // blended, with a texture that supplies alpha
};

class cShader
{
public:
    static constexpr int kColorRecordSize = 16;

    cShader();
    virtual ~cShader();
    cShader(const cShader&) = delete;
    cShader& operator=(const cShader&) = delete;

    // Makes the shader current on the device; nothing in the base.
    virtual void SetStates() {}
    // Builds the runtime objects from the description; once per shader.
    virtual void Compile();
    // Takes the description's shader-wide settings, as the script left them.
    virtual void ProcessStates();
    // The bytes of the shader's own state kept across a device reset.
    virtual int GetPrecacheSize() const;
    virtual void Precache(void* block) const;
    // Reads back what Precache wrote, size bytes of it: a rebuilt shader with another
    // number of constant colours takes the records both have.
    virtual void Restore(const void* block, int size);

    // The default shader instancing hook.
    static cShader* InstanceShader();

    void SetName(const char* name);
    const char* GetName() const { return m_pName ? m_pName : ""; }
    void CompileFixedPipeline();
    void CompileCustomPipeline();
    // Appends the runtime passes of the description to set 0 or 1, without the
    // stages whose flags share a bit with the mask.
    void AddInterfacePass(int set, const cShaderInterfacePass* pass, uint32_t stageMask);
    // Lists a function that reads shader parameter 1 or 2, once.
    void AddParamFunction(cShaderFunction* function);
    // A vertex deformation of the first four components (X, Y, Z, normal) alone.
    void SetInterfaceVertexDeformation(const cShaderInterfaceVertexDeformation* description);

    int GetNumPasses(int set) const { return m_pPasses[set]->GetCount(); }
    cShaderPass* GetPass(int set, int index) const { return *m_pPasses[set]->GetAt(index); }

    char* m_pName = nullptr;
    int32_t m_nRefCount = 1;
    int32_t m_nBspDuplicate = -1;
    cRenderPipeline* m_pPipeline = nullptr;  // one reference held through the pipeline manager
    cRenderPipelineScriptParam* m_pScriptParam = nullptr;
    cRenderPipelineParam* m_pPipelineParam = nullptr;
    cShaderInterfaceScript* m_pScriptInterface;
    float m_fParam1 = 0.0f;
    float m_fParam2 = 0.0f;
    int32_t m_nLightMap = -1;
    float m_fColor[4] = { 1.0f, 1.0f, 1.0f, 1.0f };  // red, green, blue, alpha
    uint32_t m_dwFlags = 0;
    uint32_t m_dwBlendFlags = 0;
    int32_t m_nUserFlags = 0;
    int32_t m_nMaterial = 0;
    int32_t m_nBufferType = 0;
    float m_fTessSize = 0.0f;
    int32_t m_nGeometryCompileMethod = 4;
    int32_t m_bCompiled = 0;
    cList<cShaderPass*>* m_pPasses[2];
    uint16_t m_wPassSet = 1;
    uint16_t m_wPassMask = 0xFFFF;
    cList<cShaderPass*>* m_pCurrentPasses;
    cShaderVertexDeformation* m_pVertexDeformation = nullptr;
    cList<int32_t*>* m_pLightMapSlots = nullptr;
    cList<cShaderFunction*>* m_pParam1Functions = nullptr;
    cList<cShaderFunction*>* m_pParam2Functions = nullptr;
    cRenderTarget* m_pTarget = nullptr;  // of the first render-target texture met
};

using tInstanceShaderProc = cShader* (*)();
// The active back end's shader class; the shader manager makes every shader through it.
extern tInstanceShaderProc InstanceShaderProc;
// While 0 a compile loads no texture, builds no pass and makes no pipeline; the
// shader manager sets it before every compile.
extern int32_t g_bShaderLoadTextures;
