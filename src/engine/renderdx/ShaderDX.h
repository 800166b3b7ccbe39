#pragma once
// The runtime shader and pass of the device back end: the shader model realised
// as device states, every render state through the render-state cache and every
// stage state and stage texture through the managed stage records.
// - cShaderPassDX::Compile translates each stage once, when the shader is built,
//   into a stage record of prepared device values; SetStates copies them and
//   lets the caches drop the unchanged ones.
// - A record names its filters by slot (minification, magnification, mip of the
//   back end's current triple, or none), so that a new filter setting reaches
//   every pass without a rebuild.
// - cShaderDX::SetStates sets the shader-wide states, picks the pass set by the
//   light map and evaluates the parameter functions whose input changed; the
//   draws then run each enabled pass of the current set (DXShaderLink.h).
// - The components of a colour word are held to 0..255 each.
// The device back end's constructor makes these the shader classes and makes the
// shader manager's shaders of this class what the draws find.

#include <cstdint>

#include "engine/renderdx/DXShaderLink.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderPass.h"

// The filter a stage takes: one of the back end's current triple, or none.
enum eDXFilterSlot : uint32_t
{
    DX_FILTER_MIN = 0,
    DX_FILTER_MAG = 1,
    DX_FILTER_MIP = 2,
    DX_FILTER_NONE = 3,
};

// Stage record flags.
enum : uint32_t
{
    DX_STAGE_TEXTURED = 0x1,
    DX_STAGE_WORLD = 0x2,     // coordinates in world space
    DX_STAGE_POSITION = 0x4,  // coordinates from the camera-space position
    DX_STAGE_PROJECTED = 0x8,
};

// The device values of one stage, 18 words.
struct tDXStageStates
{
    uint32_t m_dwColorOp;
    uint32_t m_dwColorArg1;
    uint32_t m_dwColorArg2;
    uint32_t m_dwAlphaOp;
    uint32_t m_dwAlphaArg1;
    uint32_t m_dwAlphaArg2;
    uint32_t m_dwAddress;  // for U, V and W
    uint32_t m_dwTexCoordIndex;
    float m_afBumpEnvMat[4];  // 00, 01, 10, 11
    float m_fBumpEnvLScale;
    float m_fBumpEnvLOffset;
    uint32_t m_adwFilter[3];  // the eDXFilterSlot of minification, magnification, mip
    uint32_t m_dwFlags;
};
static_assert(sizeof(tDXStageStates) == 18 * 4, "a stage record is 18 words");

// The filter value a slot names now.
uint32_t DXFilterOf(uint32_t slot);

class cShaderDX : public cShader, public cDXDrawShader
{
public:
    cShaderDX() = default;
    ~cShaderDX() override = default;

    static cShader* InstanceShaderDX();

    // Shader-wide states, the pass set and the parameter functions.
    void SetStates() override;

    void SetLightMap(int index) override { m_nLightMap = index; }
    int GetPassCount() const override;
    uint32_t GetPassMask() const override { return m_wPassMask; }
    void SetPassStates(int pass) override;
    bool PassDrawsNothing(int pass) override;
    bool HasDeformation() const override { return m_pVertexDeformation != nullptr; }
    float GetTime() const override;
    void Deform(const tDXDeformation& deformation) override;
};

class cShaderPassDX : public cShaderPass
{
public:
    cShaderPassDX() = default;
    ~cShaderPassDX() override;

    static cShaderPass* InstanceShaderPassDX();

    // Builds the stage records; once, after every stage is in place.
    void Compile() override;
    // Every render state, stage state and stage texture of the pass.
    void SetStates() override;
    // True when the pass, as its colour stands now, changes no pixel and no depth:
    // it blends by the source alpha (over or added), its alpha is its colour's alone
    // (or that times the textures') and that is 0 as the device takes it, it writes no
    // depth and tests no alpha. A sky's rain and stars by a dry day are such passes.
    bool DrawsNothing();

    const tDXStageStates* GetStageStates(int stage) const { return m_pStageStates ? m_pStageStates + stage : nullptr; }

    tDXStageStates* m_pStageStates = nullptr;  // one a stage; null for a pass without stages
    int32_t m_bAlphaFromColorGen = 0;
    int32_t m_nZEnable = 1;  // while the target has a depth surface: 1 on, 2 w-buffered

private:
    void SetColorGenStates();
    void SetStageStates(int stage, const tDXStageStates& record);
    void SetBlendStates();
};

// The shader of an index, when the shader manager holds one of this class.
cDXDrawShader* DXFindShader(int index);
