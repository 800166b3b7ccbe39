#pragma once
// A runtime texture stage of a pass: its texture, the deformations of its texture
// coordinates in the order they apply, and the numbers the pass build writes (the
// stage operation, the address mode, the mapping source and the stage flags).

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderInterfaceTexture;
class cShaderInterfaceTextureDeformation;
class cShaderTexture;
class cShaderTextureDeformation;

// Stage operations.
enum : int32_t
{
    SHADER_OP_DEFAULT = 0,
    SHADER_OP_KEEP = 1,
    SHADER_OP_ADD = 2,
    SHADER_OP_MODULATE = 3,
    SHADER_OP_DETAIL = 4,
    SHADER_OP_ALPHABLEND = 5,
    SHADER_OP_ENVBUMP = 6,
    SHADER_OP_LUMENVBUMP = 7,
};

class cShaderStage
{
public:
    cShaderStage() = default;
    // Deletes the texture and every deformation.
    virtual ~cShaderStage();
    cShaderStage(const cShaderStage&) = delete;
    cShaderStage& operator=(const cShaderStage&) = delete;

    // A new texture from the description in place of the old one.
    void SetInterfaceTexture(const cShaderInterfaceTexture* texture);
    void CreateTextureDeformationList();
    // Makes the deformation of the described type with its functions, compiles and appends it.
    void AddInterfaceTextureDeformation(const cShaderInterfaceTextureDeformation* deformation);

    cShaderTexture* m_pTexture = nullptr;
    cList<cShaderTextureDeformation*>* m_pDeformations = nullptr;
    int32_t m_nOp = 0;
    int32_t m_nAddress = 0;  // SHADER_WRAP 0, SHADER_MIRROR 1, SHADER_CLAMP 2
    int32_t m_nMapping = 0;  // where the texture coordinates come from; bit 3 is world space
    uint32_t m_dwFlags = 0;  // the description's stage flags
};
