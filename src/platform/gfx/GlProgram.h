#pragma once
// The GL device's fixed-function program: the logical state of the device API
// (render states, texture stages, transforms, lights, material) applied at draw
// time as GL state and uniforms of one program. What it does of that state:
// - positions transformed by world, view and projection, or taken as screen
//   positions with 1/w (XYZRHW); vertex colours as BGRA words;
// - lighting by the enabled directional and point lights (spot lights light as
//   points) with the material sources, the ambient colour and emissive;
// - up to eight stages with the common colour and alpha operations and
//   arguments, generated coordinates in camera space, texture transforms;
// - linear fog by view depth, alpha test, specular add;
// - blending, depth, stencil, culling, fill mode, depth bias and colour writes.
// Vertex and pixel programs of the device API's own code are not run here.
// Internal to the graphics layer.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

#include "platform/gfx/GfxDevice.h"

namespace platform::gfx::gl {

constexpr uint32_t kGlStages = 8;
constexpr uint32_t kGlLights = 8;

// Everything the device has been told that a draw reads.
struct tGlState
{
    uint32_t m_adwRender[256];
    uint32_t m_adwStage[kGlStages][32];
    GLuint m_anTexture[kGlStages];  // 0: none
    bool m_abCube[kGlStages];
    float m_amWorld[4][16];
    float m_mView[16];
    float m_mProj[16];
    float m_amTexture[kGlStages][16];
    tGfxLight m_aLights[kGlLights];
    bool m_abLightOn[kGlLights];
    tGfxMaterial m_Material;
    tGfxViewport m_Viewport;
};

// The device API's defaults.
void DefaultState(tGlState* state);

class cGlProgram
{
public:
    bool Build(std::string* error);
    void Delete();
    // Program, uniforms, samplers and GL state for a draw of vertices of the format.
    void Apply(const tGlState& state, uint32_t fvf, bool hasDepth, bool hasStencil);
    // The attribute pointers of the format from the bound array buffer at the offset.
    static void SetVertexFormat(uint32_t fvf, uint32_t stride, size_t offset);

private:
    GLuint m_nProgram = 0;
    GLuint m_anSamplers[kGlStages] = {};
    GLint m_nWorld = -1, m_nView = -1, m_nProj = -1, m_nRhw = -1, m_nViewport = -1, m_nHalfPixel = -1;
    GLint m_nHasNormal = -1, m_nHasDiffuse = -1, m_nHasSpecular = -1, m_nLighting = -1, m_nAmbient = -1;
    GLint m_nMatDiffuse = -1, m_nMatAmbient = -1, m_nMatEmissive = -1, m_nSources = -1;
    GLint m_nLightType = -1, m_nLightPos = -1, m_nLightDir = -1, m_nLightDiffuse = -1, m_nLightAmbient = -1;
    GLint m_nLightAtt = -1;
    GLint m_nFog = -1, m_nFogRange = -1, m_nFogColour = -1;
    GLint m_nTexIndex = -1, m_nTexGen = -1, m_nTexCount = -1, m_nTexMatrix = -1;
    GLint m_nColourOp = -1, m_nColourArg = -1, m_nAlphaOp = -1, m_nAlphaArg = -1, m_nStageKind = -1;
    GLint m_nFactor = -1, m_nAlphaTest = -1, m_nSpecularOn = -1;
};

} // namespace platform::gfx::gl
