#pragma once
// Vertex and pixel programs that the device makes from its own shading language
// (GLSL 330 core) instead of the device API's token code: a named built-in, whose
// record is the function handed to CreateVertexShader or CreatePixelShader, with
// the record's size as the size.
// - A vertex program's source defines `void VertexMain()`. It reads the inputs
//   v0..v15 (vec4; the registers its declaration names, components the vertex
//   lacks read 0, 0, 0, 1) and the constants `c[96]`, and writes `oPos` (clip
//   space of the device API: depth 0..1, row vectors already applied), `oD0`,
//   `oD1`, `oT0`..`oT3` and `oFog` (1 no fog, 0 all fog); what it leaves
//   unwritten is 0, the colours 1 and the fog 1.
// - A pixel program's source defines `vec4 PixelMain()`. It reads `iD0`, `iD1`,
//   `iT0`..`iT3` (the vertex program's outputs, interpolated), the constants
//   `c[8]` and the stage textures `s0`..`s3`; the device then applies fog, the
//   alpha test and blending as for any draw.
// - The declaration is the device API's: one stream, registers of FLOAT1 to
//   FLOAT4 in the order they lie in the vertex, ended by D3DVSD_END.
// - A source that does not compile fails the create and makes no handle; the
//   reason reaches standard error once.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

// Declaration tokens of the device API.
enum : uint32_t
{
    D3DVSDT_FLOAT1 = 0,
    D3DVSDT_FLOAT2 = 1,
    D3DVSDT_FLOAT3 = 2,
    D3DVSDT_FLOAT4 = 3,
};
constexpr uint32_t D3DVSD_STREAM(uint32_t stream)
{
    return 0x20000000u | stream;
}
constexpr uint32_t D3DVSD_REG(uint32_t reg, uint32_t type)
{
    return 0x40000000u | (type << 16) | reg;
}
constexpr uint32_t D3DVSD_END()
{
    return 0xFFFFFFFFu;
}

// Shader versions as the capabilities carry them.
constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor)
{
    return 0xFFFE0000u | (major << 8) | minor;
}
constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor)
{
    return 0xFFFF0000u | (major << 8) | minor;
}

constexpr uint32_t kVertexConstants = 96;
constexpr uint32_t kPixelConstants = 8;
constexpr uint32_t kBuiltinProgramTag = FourCC('G', 'L', 'S', 'L');

struct tGfxBuiltinProgram
{
    uint32_t m_dwTag;        // kBuiltinProgramTag
    const char* m_szName;    // for logs
    const char* m_szSource;  // the body, without a version line
};

// The record a create was handed; null for token code or anything else.
inline const tGfxBuiltinProgram* BuiltinProgramOf(const void* function, uint32_t size)
{
    const auto* program = static_cast<const tGfxBuiltinProgram*>(function);
    if (!program || size != sizeof(tGfxBuiltinProgram) || program->m_dwTag != kBuiltinProgramTag
        || !program->m_szName || !program->m_szSource)
        return nullptr;
    return program;
}

// Bytes of one vertex of a declaration, and its registers; false for a token it does not take.
struct tGfxDeclElement
{
    uint32_t m_dwRegister;
    uint32_t m_dwComponents;  // 1 to 4 floats
    uint32_t m_dwOffset;
};
inline bool ParseDeclaration(const uint32_t* tokens, tGfxDeclElement* elements, uint32_t capacity, uint32_t* count,
                             uint32_t* stride)
{
    *count = 0;
    *stride = 0;
    if (!tokens)
        return false;
    // A declaration longer than 16 registers and a stream is not one the device takes.
    for (uint32_t i = 0; i < 18; ++i) {
        const uint32_t token = tokens[i];
        if (token == D3DVSD_END())
            return true;
        if ((token & 0xE0000000u) == 0x20000000u) {
            if (i != 0 || (token & 0x0FFFFFFFu) != 0)
                return false;
            continue;
        }
        const uint32_t type = (token >> 16) & 0xF, reg = token & 0x1F;
        if ((token & 0xE0000000u) != 0x40000000u || type > D3DVSDT_FLOAT4 || reg >= 16 || *count >= capacity)
            return false;
        elements[(*count)++] = { reg, type + 1, *stride };
        *stride += 4 * (type + 1);
    }
    return false;
}

} // namespace platform::gfx
