#pragma once
// The base of the reflecting and refracting water pipeline: the script interface a
// water shader gives it (2 or 3 textures, 11 states, 30 functions, with their
// defaults), its 64-byte parameter block, the two flags that say whether the
// reflection and the refraction can be shown, and the one water pipeline that is
// reachable from anywhere. The platform subclass draws; this class draws nothing
// and registers no class name.

#include <cstdint>

#include "engine/render/pipeline/RenderPipeline.h"

class cPipelinePertRR : public cRenderGeometryPipeline
{
public:
    static constexpr int kParamSize = 64;
    static constexpr int kMinTextures = 2;
    static constexpr int kMaxTextures = 3;
    static constexpr int kStates = 11;
    static constexpr int kFunctions = 30;

    // Becomes the water pipeline instance.
    cPipelinePertRR();
    // The instance pointer is cleared, whichever object it held.
    ~cPipelinePertRR() override;

    const char* GetClassName() const override { return "PertRR"; }
    int GetParamSize() const override { return kParamSize; }
    int GetNumMinScriptTextures() const override { return kMinTextures; }
    int GetNumMaxScriptTextures() const override { return kMaxTextures; }
    int GetNumScriptStates() const override { return kStates; }
    int GetNumScriptFunctions() const override { return kFunctions; }
    // The arrays hold at least 11 states and 30 functions.
    void SetDefaultScriptStates(cRenderPipelineScriptParam* scriptParams) override;
    void SetDefaultScriptFunctions(cRenderPipelineScriptParam* scriptParams) override;
    // The matrix that maps -1..1 to 0..1, at offset 0 of a block of at least 64 bytes.
    void SetDefaultPipelineParam(cRenderPipelineParam* param) override;

    // Operations nothing calls, kept for the subclass's table.
    virtual void Reserved0(void*, void*, void*, void*) {}
    virtual void Reserved1(void*, void*, void*, void*, void*, void*, void*) {}
    virtual void Reserved2(void*, void*, void*, void*) {}
    // Makes the reflection texture the target; 0 when there is none, as in the base.
    virtual int SetRenderTarget() { return 0; }
    virtual void RestoreRenderTarget() {}

    // Whether the water drawn in the last frame hid all that lies under it: an opaque
    // surface with no refraction. Nothing drawn, or the base, says no.
    virtual bool HidesWhatLiesBelow() const { return false; }

    static cPipelinePertRR* GetInstance();
    // "rWaterReflect" and "rWaterRefract".
    static int UseReflection();
    static int UseRefraction();

    int32_t m_bReflectionSupported = 1;
    int32_t m_bRefractionSupported = 0;

    // The defaults, by index.
    static const int32_t kDefaultStates[kStates];
    static const float kDefaultFunctions[kFunctions];
};
