#pragma once
// The GL device's fixed-function programs: the logical state of the device API
// (render states, texture stages, transforms, lights, material) applied at draw
// time as one generated program and its uniforms, and as GL state.
// - A program is generated from the key of the draw (GlProgramKey.h) the first
//   time that key is drawn and kept for the device's life; a key whose program
//   does not build draws nothing, and says why once.
// - A program sends its uniforms only when the state they come from changed
//   since that program last drew (the state's serials).
// - One sampler per stage carries addressing and filtering; a texture is bound
//   on its stage's unit.
// - Blending, depth, stencil, culling, fill mode, depth bias and colour writes
//   go to GL only when they differ from what the context last had.
// Vertex and pixel programs of the device API's own code are not run here; the
// named built-in programs are GlBuiltinPrograms.h's.
// Internal to the graphics layer.

#include <cstdint>
#include <epoxy/gl.h>
#include <string>
#include <unordered_map>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GlProgramKey.h"

namespace platform::gfx::gl {

struct tThreadContext;

class cGlProgram
{
public:
    cGlProgram() = default;
    cGlProgram(const cGlProgram&) = delete;
    cGlProgram& operator=(const cGlProgram&) = delete;
    ~cGlProgram() = default;

    bool Build(std::string* error);
    void Delete();
    // Program, uniforms, samplers and GL state for a draw of vertices of the format;
    // false when the key's program does not build.
    bool Apply(tThreadContext& context, const tGlState& state, uint32_t fvf, bool hasDepth, bool hasStencil);
    // The attribute pointers of the format from the bound array buffer at the offset.
    static void SetVertexFormat(uint32_t fvf, uint32_t stride, size_t offset);
    size_t GetProgramCount() const { return m_Programs.size(); }
    // Why the last program that did not build failed; "" when none failed.
    const std::string& GetError() const { return m_Error; }
    // The samplers and textures of the first stages that hold a texture, for programs of
    // another kind (GlBuiltinPrograms.h).
    void ApplyStageTextures(tThreadContext& context, const tGlState& state, uint32_t stages);
    static void ApplyFixed(tThreadContext& context, const tGlState& state, bool hasDepth, bool hasStencil);

private:
    struct tProgram
    {
        GLuint m_nName = 0;
        GLint m_nWorldView = -1, m_nClip = -1, m_nWorldViewClip = -1, m_nScreen = -1, m_nPixelScale = -1, m_nTexMatrix = -1;
        GLint m_nAmbient = -1, m_nMatDiffuse = -1, m_nMatAmbient = -1, m_nMatSpecular = -1, m_nMatEmissive = -1;
        GLint m_nPower = -1, m_nLightPos = -1, m_nLightDir = -1, m_nLightDiffuse = -1, m_nLightSpecular = -1;
        GLint m_nLightAmbient = -1, m_nLightAtt = -1, m_nLightSpot = -1;
        GLint m_nFog = -1, m_nFogColour = -1, m_nFactor = -1, m_nAlphaRef = -1, m_nBump = -1, m_nBumpLuminance = -1;
        uint8_t m_nBlend = 0;
        // The serials of the state last sent; 0 is never a serial.
        uint32_t m_dwTransform = 0, m_dwLight = 0, m_dwRender = 0;
        bool m_bFailed = false;
    };

    tProgram* Find(const tGlProgramKey& key);
    void SendUniforms(tProgram& program, const tGlState& state);
    void ApplySamplers(tThreadContext& context, const tGlState& state, const tGlProgramKey& key);
    // Stage i's sampler and texture of the kind (eGlTexKind), none for 0.
    void ApplySampler(uint32_t stage, const tGlState& state, uint8_t kind);

    std::unordered_map<tGlProgramKey, tProgram, tGlProgramKeyHash> m_Programs;
    GLuint m_anSamplers[kGlStages] = {};
    uint32_t m_aadwSampler[kGlStages][6] = {};
    std::string m_Error;
};

} // namespace platform::gfx::gl
