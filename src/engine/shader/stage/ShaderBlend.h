#pragma once
// The frame-buffer blend and alpha test of a pass, in the engine's factor values.
// A blend operation ties a stage operation to a pair of factors; the pairs that
// brighten, darken or modulate the frame also name the fog colour that leaves
// the result unchanged (255 when none does).

#include <cstdint>

class cShaderFunction;
class cShaderInterfaceBlend;

// Blend types and factors.
enum : int32_t
{
    SHADER_BLEND_TYPE = 1,
    SHADER_ALPHATEST_TYPE = 2,
    SHADER_BLEND_ZERO = 0,
    SHADER_BLEND_ONE = 1,
    SHADER_BLEND_SRCCOLOR = 2,
    SHADER_BLEND_INVSRCCOLOR = 3,
    SHADER_BLEND_SRCALPHA = 4,
    SHADER_BLEND_INVSRCALPHA = 5,
    SHADER_BLEND_DESTCOLOR = 6,
};

class cShaderBlend
{
public:
    static constexpr uint32_t kNoFogColor = 255;
    static constexpr int kNoOperation = 9;

    cShaderBlend() = default;
    // Releases the alpha-compare function.
    virtual ~cShaderBlend();
    cShaderBlend(const cShaderBlend&) = delete;
    cShaderBlend& operator=(const cShaderBlend&) = delete;

    void SetInterfaceBlend(const cShaderInterfaceBlend* blend);
    // The factors of an operation 0 to 5, blending on.
    void SetBlend(int operation);
    // The operation of the factors; 9 for none, and for a type other than blending alone.
    int GetOperation() const;
    // The operation of a pair of factors, 9 for none.
    static int OperationOf(int source, int destination);

    int32_t m_nType = SHADER_BLEND_TYPE;
    int32_t m_nSrc = SHADER_BLEND_ONE;
    int32_t m_nDst = SHADER_BLEND_ZERO;
    cShaderFunction* m_pAlphaRef = nullptr;  // 0 to 255
    uint32_t m_dwFogColor = kNoFogColor;     // 0x00RRGGBB
};
