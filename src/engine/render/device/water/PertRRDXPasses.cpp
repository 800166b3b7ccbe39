// The water pipeline's drawing variants, layer set-ups and fixed-function path.
// Stand-ins until the passes land: each variant only logs its name.

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/device/water/PertRRDX.h"

// All five arguments stay unnamed because the body reads none of them. The signature matches the
// three variants below it, so a caller can choose one of the four without changing what it passes.
void cPertRRDX::ProcessRefractionNoReflection(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                              const float*)
{
    Printf(CH_RENDER, "ProcessRefractionNoReflection\n");
}

void cPertRRDX::ProcessRefractionReflection(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                            const float*)
{
    Printf(CH_RENDER, "ProcessRefractionReflection\n");
}

void cPertRRDX::ProcessNoRefractionReflection(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                              const float*)
{
    Printf(CH_RENDER, "ProcessNoRefractionReflection\n");
}

void cPertRRDX::ProcessNoRefractionNoReflection(cRSD*, const float*, cRenderPipelineScriptParam*,
                                                cRenderPipelineParam*, const float*)
{
    Printf(CH_RENDER, "ProcessNoRefractionNoReflection\n");
}

// The reflect argument is the one parameter in use: it ends up in the log text, so a call with 1
// prints "ProcessFixed 1".
void cPertRRDX::ProcessFixed(int reflect, cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                             const float*)
{
    Printf(CH_RENDER, "ProcessFixed %d\n", reflect);
}

// Neither the constants nor the script parameter is read, and no state changes here, so a caller
// finds the device as it left it.
void cPertRRDX::SetRefractiveStates(const tPertRRConstants&, cRenderPipelineScriptParam*) {}

void cPertRRDX::SetReflectiveStates(const tPertRRConstants&, cRenderPipelineScriptParam*) {}

void cPertRRDX::SetEnvStates(const tPertRRConstants&, cRenderPipelineScriptParam*) {}

// Leaves both the draw data and the pipeline's data block untouched.
void cPertRRDX::DeleteAlpha(const tPipelineDrawData*, cRSDPertRRDX*) {}

void cPertRRDX::RefractionCopyBackBuffer(const tPipelineDrawData*, cRSDPertRRDX*) {}
