#pragma once
// A shader function: a small scalar generator that drives an animated value of a
// shader or a pipeline (a scroll, a rotation, a colour, a vertex offset). Its kind
// fixes the formula and the input: the shader time, the shader's first or second
// parameter value, or per vertex a position or a texture coordinate pair. The
// parameters never change after creation; the value, the last input and the key
// cursor change at every evaluation. Functions are made and shared by the
// function manager; their holders read m_fValue.

#include <cstdint>

// The inputs bit set.
enum : uint32_t
{
    FUNCTION_INPUT_TIME = 1,
    FUNCTION_INPUT_PARAM = 2,   // the shader's first parameter value
    FUNCTION_INPUT_PARAM2 = 4,  // the shader's second parameter value
    FUNCTION_INPUT_VERTEX = 8,  // per vertex, from its position
    FUNCTION_INPUT_UV = 16,     // per vertex, from its texture coordinates
};

class cShaderFunction
{
public:
    cShaderFunction() = default;
    virtual ~cShaderFunction();
    cShaderFunction(const cShaderFunction&) = delete;
    cShaderFunction& operator=(const cShaderFunction&) = delete;

    // The value from a texture coordinate pair (two floats), with the stored input.
    virtual void EvaluateUV(const float* uv) {}
    // The value from a vertex position (three floats), with the stored input.
    virtual void EvaluateVertex(const float* position) {}
    // The value from the time or a shader parameter value.
    virtual void Evaluate(float input) {}

    // count parameters, not cleared, in place of the old ones.
    void Allocate(int count);

    float m_fValue = 0.0f;
    int32_t m_nKind = 0;
    int32_t m_nRefCount = 1;
    uint32_t m_dwInputs = 0;
    int32_t m_nParams = 0;
    float* m_pParams = nullptr; // owned
    float m_fLastInput = 0.0f;
    char m_szName[32] = "";
};
