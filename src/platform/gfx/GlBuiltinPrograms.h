#pragma once
// The GL device's named built-in programs (GfxProgram.h): each create compiles
// one stage behind the device's prelude; a draw links the vertex and pixel
// programs of the pair once and keeps the link for the device's life (or until
// either is deleted).
// - Constants are the device's: 96 vertex and 8 pixel registers of four floats,
//   sent to a linked pair only when they changed since that pair last drew.
// - A draw needs a vertex program and a pixel program of this kind together; a
//   vertex program with the fixed-function stages, or a pixel program with a
//   vertex format, draws nothing.
// - Fog (a vertex program's oFog against the fog colour, when fog is on), the
//   alpha test and the blending, depth and stencil states apply as for any draw;
//   the stage textures 0 to 3 take their addressing and filtering from their
//   stage states.
// Internal to the graphics layer.

#include <cstdint>
#include <epoxy/gl.h>
#include <map>
#include <string>

#include "platform/gfx/GfxProgram.h"
#include "platform/gfx/GlProgramKey.h"

namespace platform::gfx::gl {

class cGlProgram;
struct tThreadContext;

class cGlBuiltinPrograms
{
public:
    static constexpr uint32_t kStages = 4;

    cGlBuiltinPrograms() = default;
    cGlBuiltinPrograms(const cGlBuiltinPrograms&) = delete;
    cGlBuiltinPrograms& operator=(const cGlBuiltinPrograms&) = delete;

    // Compiles the program under the handle; false with the reason when it does not
    // compile or a vertex program's declaration is not one the device takes.
    bool Create(uint32_t handle, bool vertex, const uint32_t* declaration, const tGfxBuiltinProgram& program,
                std::string* error);
    // False for a handle not made here.
    bool Delete(uint32_t handle);
    void DeleteAll();
    bool Has(uint32_t handle) const { return m_Stages.count(handle) != 0; }
    // False when a register is out of range.
    bool SetConstants(bool vertex, uint32_t reg, const float* data, uint32_t count);

    // Program, uniforms, stage textures, GL state and the declaration's attributes
    // from the bound array buffer at the offset with the stride; false when the pair
    // cannot draw.
    bool Apply(tThreadContext& context, const tGlState& state, cGlProgram& fixed, uint32_t vertex, uint32_t pixel,
               bool hasDepth, bool hasStencil, uint32_t stride, size_t offset);
    const std::string& GetError() const { return m_Error; }

private:
    struct tStage
    {
        bool m_bVertex = false;
        GLuint m_nShader = 0;
        tGfxDeclElement m_aElements[16] = {};
        uint32_t m_dwElements = 0;
    };
    struct tLinked
    {
        GLuint m_nName = 0;
        GLint m_nVertexC = -1, m_nPixelC = -1, m_nPixelScale = -1, m_nFogOn = -1, m_nFogColour = -1;
        GLint m_nAlphaFunc = -1, m_nAlphaRef = -1;
        uint32_t m_dwVertexSerial = 0, m_dwPixelSerial = 0, m_dwRenderSerial = 0, m_dwTransformSerial = 0;
        bool m_bFailed = false;
    };

    tLinked* Link(uint32_t vertex, uint32_t pixel);
    void SendUniforms(tLinked& linked, const tGlState& state);

    std::map<uint32_t, tStage> m_Stages;
    std::map<uint64_t, tLinked> m_Linked;  // vertex handle in the high word
    float m_afVertexC[kVertexConstants * 4] = {};
    float m_afPixelC[kPixelConstants * 4] = {};
    // Raised by every constant upload; 0 is never a serial.
    uint32_t m_dwVertexSerial = 1, m_dwPixelSerial = 1;
    std::string m_Error;
};

} // namespace platform::gfx::gl
