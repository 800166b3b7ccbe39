#pragma once
// The blended terrain's reach into the device back end, which fills the link
// before main: the shared terrain buffers' locks and the drawing of one batch
// through a "BlendTerPipe" instance. With nothing filled a lock answers null, an
// unlock 0 and a draw does nothing.

#include <cstdint>

class cRenderPipeline;
class cRenderPipelineScriptParam;

// One batch of blended blocks, in the order of the drawing's arguments.
struct tBlendTerrainBatch
{
    int32_t bDrawCaustics;
    int32_t bWaterClip;
    int32_t bClipHeightRamp;
    float fWaterLevel;          // world units
    const float* pBlockOrigin;  // world corner of the block every projection starts from
    const float* pCellSize;
    float fBlockExtent;         // world size of a block along x
    int32_t nMaxStages;
    int32_t bLayerAxes;
    uint32_t nLayerMask;
    int32_t nCausticSlot;
    int32_t nColorMapSlot;
    int32_t nFirstCausticLayer;
    int32_t nCausticLayers;
    int32_t nVertices;
    int32_t nIndices;
    const float* pWorld;
    cRenderPipelineScriptParam* pScriptParam;
    // Layer i's own triangles: pLayerIndices[i] indices from index pLayerFirst[i] of the same
    // buffer, all that its mask may reach; -1 draws the whole batch. Null: every pass draws it all.
    const int32_t* pLayerFirst;
    const int32_t* pLayerIndices;
};

struct tBlendTerrainLink
{
    void* (*m_pfnLockVB)() = nullptr;
    int (*m_pfnUnlockVB)() = nullptr;
    void* (*m_pfnLockIB)() = nullptr;
    int (*m_pfnUnlockIB)() = nullptr;
    // The pipeline is the shared instance of the class named "BlendTerPipe".
    void (*m_pfnDraw)(cRenderPipeline* pipeline, const tBlendTerrainBatch& batch) = nullptr;
};
tBlendTerrainLink& BlendTerrainLink();
