#pragma once
// The description of one pass: depth and cull settings, its stages in order and its
// blend. Validation keeps the stages from the last one that replaces what lies
// under it, drops the blend that draws as if not blended, and fails a pass without
// stages or with the depth compare "never".

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderInterfaceFunction;
class cShaderInterfaceStage;

// Pass flags.
enum : uint32_t
{
    SHADER_PASS_NOZWRITE = 0x1,
    SHADER_PASS_NOFOG = 0x2,
    SHADER_PASS_NOMIPMAP = 0x4,
};

class cShaderInterfaceBlend
{
public:
    cShaderInterfaceBlend();
    virtual ~cShaderInterfaceBlend();
    cShaderInterfaceBlend(const cShaderInterfaceBlend&) = delete;
    cShaderInterfaceBlend& operator=(const cShaderInterfaceBlend&) = delete;

    // False for a blend of one and zero, which draws as if not blended.
    bool CheckValidation() const;

    int32_t m_nType = 1;         // 1 blend, 2 alpha test
    int32_t m_nSource = 1;       // blend factor constants
    int32_t m_nDestination = 0;
    cShaderInterfaceFunction* m_pAlphaCompare;  // owned
};

class cShaderInterfacePass
{
public:
    cShaderInterfacePass();
    virtual ~cShaderInterfacePass();
    cShaderInterfacePass(const cShaderInterfacePass&) = delete;
    cShaderInterfacePass& operator=(const cShaderInterfacePass&) = delete;

    // The stage ends up at the index; an index at or past the end appends.
    void InsertStage(int index, cShaderInterfaceStage* stage);
    bool CheckValidation();

    int32_t m_nCull = 2;
    int32_t m_nZFunc = 3;
    int32_t m_nPassNumber = 0;
    uint32_t m_dwFlags = 0;
    cList<cShaderInterfaceStage*> m_Stages{ 1, 1 };  // owned, in order
    cShaderInterfaceBlend* m_pBlend;                 // owned; null once the pass is opaque
};
