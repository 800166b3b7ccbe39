#pragma once
// The description of one shader stage: its texture, the deformations of its texture
// coordinates and its colour generator, with the numbers the script sets.
// Validation drops the texture when no entry survives (and with it the
// deformations), the deformations that are not complete, and the colour generator
// of mode 0; a stage with neither texture nor colour generator fails.

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderInterfaceFunction;
class cShaderInterfaceTexture;

// Stage flags.
enum : uint32_t
{
    SHADER_STAGE_ALPHASOURCE = 0x1,
    SHADER_STAGE_NOMIPMAP = 0x2,
    SHADER_STAGE_NORESIZE = 0x4,
    SHADER_STAGE_LIGHTMAP = 0x8,
    SHADER_STAGE_DETAIL = 0x10,
    SHADER_STAGE_ENVMAP = 0x20,
};

class cShaderInterfaceColorGen
{
public:
    cShaderInterfaceColorGen();
    virtual ~cShaderInterfaceColorGen();
    cShaderInterfaceColorGen(const cShaderInterfaceColorGen&) = delete;
    cShaderInterfaceColorGen& operator=(const cShaderInterfaceColorGen&) = delete;

    // Resets failing functions to their defaults (diffuse 1.0, the others 0); true
    // when the mode is not 0.
    bool CheckValidation();

    int32_t m_nMode = 0;
    cShaderInterfaceFunction* m_pDiffuse[4];   // alpha, red, green, blue; owned
    cShaderInterfaceFunction* m_pEmissive[3];  // red, green, blue; owned
    cShaderInterfaceFunction* m_pSpecular[3];  // owned
    cShaderInterfaceFunction* m_pShines;       // owned
};

class cShaderInterfaceTextureDeformation
{
public:
    // The functions each type takes: rotate, scale, translate, texture matrix,
    // projection matrix, projection of the current camera.
    static constexpr int kNumTypes = 6;
    static constexpr int kFunctions[kNumTypes] = { 3, 4, 2, 9, 4, 2 };
    static int GetNumFunctions(int type) { return type >= 0 && type < kNumTypes ? kFunctions[type] : 0; }

    explicit cShaderInterfaceTextureDeformation(int type = 0) : m_nType(type) {}
    virtual ~cShaderInterfaceTextureDeformation();
    cShaderInterfaceTextureDeformation(const cShaderInterfaceTextureDeformation&) = delete;
    cShaderInterfaceTextureDeformation& operator=(const cShaderInterfaceTextureDeformation&) = delete;

    // Keeps the valid functions within the type's count; true when the count is complete.
    bool CheckValidation();

    int32_t m_nType;
    cList<cShaderInterfaceFunction*> m_Functions{ 3, 1 };  // owned
};

class cShaderInterfaceStage
{
public:
    cShaderInterfaceStage();
    virtual ~cShaderInterfaceStage();
    cShaderInterfaceStage(const cShaderInterfaceStage&) = delete;
    cShaderInterfaceStage& operator=(const cShaderInterfaceStage&) = delete;

    bool CheckValidation();

    cShaderInterfaceTexture* m_pTexture;  // owned; null once no entry survives
    int32_t m_nMappingSource = 0;
    cList<cShaderInterfaceTextureDeformation*> m_Deformations{ 16, 16 };  // owned, in order
    uint32_t m_dwFlags = 0;
    int32_t m_nOperation = 0;
    cShaderInterfaceColorGen* m_pColorGen;  // owned; null once its mode is found 0
    int32_t m_nAddressMode = 0;
    float m_fPS2MipMapK = -6.0f;
    int32_t m_nPS2MipMapL = 0;
};
