#pragma once
// The device's water pipeline, class "PertRR": reflection and refraction of the
// scene, both displaced by a scrolling normal map and mixed by a Fresnel weight.
// - At construction it reads the device's capabilities, makes its eight programs
//   (written in the graphics layer's own shading language, made as named
//   built-ins), the refraction and reflection textures (square, a power of two
//   no higher than the current target) and the reflection target's depth.
// - A device object that cannot be made is logged and left absent; the support
//   flags then report the feature that needs it as unavailable. With no device
//   (the null back end, a dedicated server) nothing is made, both flags are 0
//   and nothing is drawn.
// - Across a device reset the programs, textures and depth are released and made
//   again with the target size and support flags they had.
// - Process picks one of five drawing variants from the flags, the console
//   variables and the shader's script states; the variants, their layer set-ups
//   and the fixed-function path live in PertRRDXPasses.cpp.

#include <cstdint>

#include "engine/render/front/RenderRecords.h"
#include "engine/shader/water/PipelinePertRR.h"

namespace platform::gfx {
class Surface;
class Texture;
} // namespace platform::gfx

class cRSD;
class cRSDPertRRDX;
class cRenderPipelineParam;
class cRenderPipelineScriptParam;
struct lua_State;
struct tPipelineDrawData;

// What every layer set-up uploads: floats 0-19 as vertex registers c5-c9, and in
// the reflective set-up floats 20-23 as c13.
struct tPertRRConstants
{
    float m_afValues[24];
};

class cPertRRDX : public cPipelinePertRR
{
public:
    // A program handle of a program that is absent.
    static constexpr uint32_t kNoProgram = 0xFFFFFFFFu;
    static constexpr int kPrograms = 8;

    cPertRRDX();
    ~cPertRRDX() override;

    const char* GetClassName() const override { return "PertRR"; }
    void DeleteFunction() override;
    // Animates the stream's waves once a frame, then runs one variant with the same arguments.
    void Process(cRSD* geometry, const float* shaderParams, cRenderPipelineScriptParam* scriptParams,
                 cRenderPipelineParam* param, const float* world) override;

    // The target size and the two support flags live through a reset.
    int GetPrecacheSize() const override;
    void Precache(void* block) override;
    void DestroyPlatformData() override;
    void Restore(const void* block) override;

    // 1 when the reflection target became current (and was cleared), else 0.
    int SetRenderTarget() override;
    // The target saved by the last successful SetRenderTarget, its depth cleared.
    void RestoreRenderTarget() override;

    // The variants; each takes the arguments of Process unchanged.
    virtual void ProcessRefractionNoReflection(cRSD* geometry, const float* shaderParams,
                                               cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                                               const float* world);
    virtual void ProcessRefractionReflection(cRSD* geometry, const float* shaderParams,
                                             cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                                             const float* world);
    virtual void ProcessNoRefractionReflection(cRSD* geometry, const float* shaderParams,
                                               cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                                               const float* world);
    virtual void ProcessNoRefractionNoReflection(cRSD* geometry, const float* shaderParams,
                                                 cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                                                 const float* world);
    // Fixed-function hardware; reflect is 0 or 1.
    virtual void ProcessFixed(int reflect, cRSD* geometry, const float* shaderParams,
                              cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                              const float* world);

    // The layer set-ups: states, programs, constants and textures of one layer.
    void SetRefractiveStates(const tPertRRConstants& constants, cRenderPipelineScriptParam* scriptParams);
    void SetReflectiveStates(const tPertRRConstants& constants, cRenderPipelineScriptParam* scriptParams);
    void SetEnvStates(const tPertRRConstants& constants, cRenderPipelineScriptParam* scriptParams);
    // Clears the destination alpha wherever the stream's visible meshes cover the screen.
    void DeleteAlpha(const tPipelineDrawData* draw, cRSDPertRRDX* rsd);
    // Copies the back buffer into the refraction texture when a copy is pending.
    void RefractionCopyBackBuffer(const tPipelineDrawData* draw, cRSDPertRRDX* rsd);
    // The earlier of the level's two water draws, when it draws them for the screen copy:
    // only the refraction marks the water then; the other paths draw on the later one alone,
    // since a second blend of the same layers would thicken them.
    static bool IsMarkingDraw();

    static void* InstanceFunction();
    static void RegisterLuaInterface(lua_State* state) {}

    // The programs in the order they are made; kNoProgram when absent.
    uint32_t m_hRefractionPS = kNoProgram;
    uint32_t m_hRefractionVS = kNoProgram;
    uint32_t m_hRefractionClipVS = kNoProgram;
    uint32_t m_hEnvReflectionVS = kNoProgram;
    uint32_t m_hReflectionAlphaPS = kNoProgram;
    uint32_t m_hReflectionPS = kNoProgram;
    uint32_t m_hReflectionVS = kNoProgram;
    uint32_t m_hReflectionClipVS = kNoProgram;
    int32_t m_bRefractionCopyPending = 0;
    int32_t m_bShaders = 0;            // vertex and pixel programs of version 1.0 or later
    int32_t m_bProjectedTextures = 0;  // projected texture coordinates
    platform::gfx::Texture* m_pRefractionTexture = nullptr;  // the screen behind the water
    platform::gfx::Texture* m_pReflectionTexture = nullptr;  // the mirrored scene
    platform::gfx::Surface* m_pReflectionDepth = nullptr;
    float m_fMaxPixelShaderValue = 1.0f;
    int32_t m_nTargetSize = 0;         // edge of both textures, in pixels
    cRenderTarget m_SavedTarget;
    cRenderTarget m_ReflectionTarget;

private:
    // The programs, textures, depth and reflection target of the target size, and the
    // support flags: with fromReset, those saved (a flag saved as 0 stays 0).
    void MakeDeviceObjects(bool fromReset, int32_t supportReflection, int32_t supportRefraction);
    void ReleaseDeviceObjects();
    void MakePrograms();
    void MakeTargets();
};
