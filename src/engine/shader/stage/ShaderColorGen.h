#pragma once
// The colour of a pass: a mode and the material functions. A diffuse colour whose
// four functions are all constants is folded into numbers (alpha, red, green,
// blue), which the shader manager's colour accessors read and write; otherwise
// the four functions stay and drive the colour.

#include <cstdint>

class cShaderFunction;
class cShaderInterfaceColorGen;

class cShaderColorGen
{
public:
    cShaderColorGen() = default;
    // Releases every function held.
    virtual ~cShaderColorGen();
    cShaderColorGen(const cShaderColorGen&) = delete;
    cShaderColorGen& operator=(const cShaderColorGen&) = delete;

    void SetInterfaceColorGen(const cShaderInterfaceColorGen* colorGen);

    int32_t m_bConstant = 1;
    int32_t m_nMode = 0;  // SHADER_VERTEX_LIGHT 1, SHADER_CUSTOM 4, SHADER_VERTEX_COLOR 8
    float m_fConstant[4] = { 1.0f, 1.0f, 1.0f, 1.0f };  // alpha, red, green, blue
    cShaderFunction* m_pDiffuse[4] = {};   // alpha, red, green, blue; null while constant
    cShaderFunction* m_pSpecular[3] = {};  // red, green, blue
    cShaderFunction* m_pEmissive[3] = {};
    cShaderFunction* m_pShines = nullptr;
};
