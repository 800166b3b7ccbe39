#pragma once
// The GL device's fixed-function state as the key of a generated program, and
// the generator: a pure function from a key to GLSL 330 core text.
// - The key holds what changes the code: the vertex layout, lighting and the
//   type of every enabled light, the material sources, specular, vertex blend,
//   fog, the alpha test's function, and per stage up to the first disabled one
//   its operations and arguments, coordinate set or generation, transform
//   flags, the kind of texture bound and the bump of the stage before.
// - Everything else (matrices, colours, light values, fog distances, the alpha
//   reference, bump matrices) is a uniform of the program, so that changing it
//   changes no code.
// - The code follows the device API's fixed-function rules: lighting per vertex
//   in camera space (attenuation 1/(a0 + a1 d + a2 d^2), range, spot cone,
//   half-vector specular with a local viewer), generated coordinates from the
//   camera-space normal, position and reflection, projected coordinates divided
//   per fragment, each stage saturated, alpha test as round(a * 255) against the
//   reference, a bump stage moving the coordinates of the stage after it.
// Internal to the graphics layer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/gfx/GfxDevice.h"

namespace platform::gfx::gl {

constexpr uint32_t kGlStages = 8;
constexpr uint32_t kGlLights = 8;

// Everything the device has been told that a draw reads.
struct tGlState
{
    uint32_t m_adwRender[256];
    uint32_t m_adwStage[kGlStages][32];
    uint32_t m_anTexture[kGlStages];  // GL names; 0: none
    bool m_abCube[kGlStages];
    float m_amWorld[4][16];
    float m_mView[16];
    float m_mProj[16];
    float m_amTexture[kGlStages][16];
    tGfxLight m_aLights[kGlLights];
    bool m_abLightOn[kGlLights];
    tGfxMaterial m_Material;
    tGfxViewport m_Viewport;
    // Raised by every change of what the uniforms carry, so that a program sends
    // only what changed since it last drew.
    uint32_t m_dwTransformSerial;
    uint32_t m_dwLightSerial;
    uint32_t m_dwRenderSerial;
};

// The device API's defaults.
void DefaultState(tGlState* state);

enum eGlTexGen : uint8_t
{
    GL_TEXGEN_NONE = 0,
    GL_TEXGEN_NORMAL = 1,
    GL_TEXGEN_POSITION = 2,
    GL_TEXGEN_REFLECTION = 3,
};

enum eGlTexKind : uint8_t
{
    GL_TEXKIND_NONE = 0,
    GL_TEXKIND_2D = 1,
    GL_TEXKIND_CUBE = 2,
};

struct tGlStageKey
{
    uint8_t m_nColourOp;
    uint8_t m_nAlphaOp;
    uint8_t m_anColourArg[3];  // arg1, arg2, arg0: source and modifiers
    uint8_t m_anAlphaArg[3];
    uint8_t m_nTexIndex;       // the vertex's coordinate set
    uint8_t m_nTexGen;         // eGlTexGen
    uint8_t m_nTransform;      // coordinates kept by the transform (0: no transform)
    uint8_t m_bProjected;
    uint8_t m_nKind;           // eGlTexKind
    uint8_t m_bToTemp;         // the result goes to the temporary register
};

struct tGlProgramKey
{
    uint8_t m_bRhw;            // screen positions with 1/w: no transform, no lighting
    uint8_t m_nWeights;        // blend weights after the position
    uint8_t m_bNormal, m_bDiffuse, m_bSpecular;
    uint8_t m_nTexSets;
    uint8_t m_nBlend;          // weights used by the vertex blend (0: one matrix)
    uint8_t m_bNormalize;
    uint8_t m_bLighting;
    uint8_t m_anLight[kGlLights];  // 0 off, else the light's type
    uint8_t m_anSource[4];     // diffuse, ambient, specular, emissive: D3DMCS values
    uint8_t m_bSpecularOn;     // SPECULARENABLE: specular added after the stages
    uint8_t m_bLocalViewer;
    uint8_t m_nFog;            // D3DFOG mode, 0 off
    uint8_t m_bPixelFog;       // the table mode: per fragment
    uint8_t m_nAlphaFunc;      // D3DCMP, 0: no test
    uint8_t m_nStages;         // stages before the first disabled one
    tGlStageKey m_aStages[kGlStages];

    bool operator==(const tGlProgramKey& other) const { return memcmp(this, &other, sizeof(*this)) == 0; }
};
static_assert(std::is_trivially_copyable_v<tGlProgramKey>, "compared and hashed as bytes");

struct tGlProgramKeyHash
{
    size_t operator()(const tGlProgramKey& key) const;
};

// The key of a draw of vertices of the format with the state; the textures are
// those bound (m_anTexture, m_abCube). Every byte not set is zero.
tGlProgramKey KeyOf(const tGlState& state, uint32_t fvf);

std::string VertexSource(const tGlProgramKey& key);
std::string FragmentSource(const tGlProgramKey& key);

} // namespace platform::gfx::gl
