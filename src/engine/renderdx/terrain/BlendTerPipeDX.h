#pragma once
// The blended-terrain pipeline, "BlendTerPipe": the shape of its shaders' script
// parameters (1 to 21 stage textures: layer i's mask in slot 2i and detail in
// 2i + 1, then the caustic, colour map, fog ramp, clip colour map and clip height
// ramp; 17 functions: layer i's detail tiling 2i and projection axis 2i + 1, the
// caustic tiling 16), their defaults, and the shared terrain buffers, which live
// as long as the one shared instance (released across a device reset). Process
// draws nothing: the blended terrain calls DrawBlendTerrainBlocks with a block
// shader's parameters. With no device nothing is made or drawn.

#include <cstdint>

#include "engine/render/pipeline/RenderPipeline.h"

class cRenderPipelineScriptParam;
struct lua_State;

class cBlendTerPipeDX : public cRenderPipeline
{
public:
    static constexpr int kFunctions = 17;
    static constexpr int kMaxTextures = 21;

    cBlendTerPipeDX();
    ~cBlendTerPipeDX() override;

    const char* GetClassName() const override { return "BlendTerPipe"; }
    void DeleteFunction() override;
    int GetParamSize() const override { return 64; }
    int GetNumMinScriptTextures() const override { return 1; }
    int GetNumMaxScriptTextures() const override { return kMaxTextures; }
    int GetNumScriptStates() const override { return 0; }
    int GetNumScriptFunctions() const override { return kFunctions; }
    // Layer i: tiling -1.0 and axis 0.0; the caustic tiling 0.0.
    void SetDefaultScriptFunctions(cRenderPipelineScriptParam* scriptParams) override;
    void DestroyPlatformData() override;
    void Restore(const void* block) override;

    static void* InstanceFunction();
    static void RegisterLuaInterface(lua_State* state) {}

    // One batch of blended blocks from the shared terrain buffers (see BlendTerrainLink.h); a pass
    // of one layer with triangles of its own draws those alone, none when it has none.
    void DrawBlendTerrainBlocks(int bDrawCaustics, int bWaterClip, int bClipHeightRamp, float fWaterLevel,
                                const float* pBlockOrigin, const float* pCellSize, float fBlockExtent, int nMaxStages,
                                int bLayerAxes, uint32_t nLayerMask, int nCausticSlot, int nColorMapSlot,
                                int nFirstCausticLayer, int nCausticLayers, int nVertices, int nIndices,
                                const float* pWorld, cRenderPipelineScriptParam* pScriptParam,
                                const int32_t* pLayerFirst = nullptr, const int32_t* pLayerIndices = nullptr);
};

// The planar projection of a stage, times the camera-to-world matrix: axis 0 (z, -y),
// 1 (x, z, both offset by d), 2 (x, -y), any other the identity (x, y); scale s, from the
// block origin o. The third and fourth columns are (0, 0, 0, 1).
void TerrainTexMatrix(float* out, int axis, float scale, const float* origin, float offset,
                      const float* cameraToWorld);
