/*
 * Draws batches of blended terrain with fixed-function texture stages, reading positions and
 * indices from shared buffers that are made and released with the pipeline object. Static
 * initialisers register the pipeline and fill a link of function pointers, through which a batch
 * arrives at DrawBlendTerrainBlocks. That method sets the common device state, then either draws a
 * single alpha-tested water-clip pass or plays back a list of steps from LayerPasses. Both routes
 * set up their texture stages through FillStage, which picks operations, texture and texture
 * matrix by stage kind. Buffers and the colour write mask are put back after the last draw.
 */
#include "engine/renderdx/terrain/BlendTerPipeDX.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/front/Render.h"
#include "engine/render/pipeline/BlendTerrainLink.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/DXTerrainBuffers.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/renderdx/terrain/BlendTerPasses.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/stage/ShaderTexture.h"

using namespace platform::gfx;
using namespace blendter;

namespace {

const cRenderPipelineReplicator kBlendTerPipe = { "BlendTerPipe", &cBlendTerPipeDX::InstanceFunction,
                                                  &cBlendTerPipeDX::RegisterLuaInterface };
// The comma expression makes the registration call during static initialisation and yields true;
// the variable exists for that side effect. It has to stay below kBlendTerPipe, whose address it
// passes.
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddPipelineReplicator(&kBlendTerPipe), true);

// Unpacks a batch into the long parameter list of the draw method. Many neighbouring arguments are
// plain ints, so the compiler will not notice two of them swapped; keep the order equal to the
// declaration.
void DrawThrough(cRenderPipeline* pipeline, const tBlendTerrainBatch& b)
{
    // The cast is unchecked, so the pipeline handed in has to be a cBlendTerPipeDX.
    static_cast<cBlendTerPipeDX*>(pipeline)->DrawBlendTerrainBlocks(
        b.bDrawCaustics, b.bWaterClip, b.bClipHeightRamp, b.fWaterLevel, b.pBlockOrigin, b.pCellSize, b.fBlockExtent,
        b.nMaxStages, b.bLayerAxes, b.nLayerMask, b.nCausticSlot, b.nColorMapSlot, b.nFirstCausticLayer,
        b.nCausticLayers, b.nVertices, b.nIndices, b.pWorld, b.pScriptParam, b.pLayerFirst, b.pLayerIndices);
}

// Runs once at static initialisation and points the link at this back end's lock, unlock and draw
// functions.
[[maybe_unused]] const bool s_bLinked = [] {
    tBlendTerrainLink& link = BlendTerrainLink();
    link.m_pfnLockVB = &LockTerrainVB;
    link.m_pfnUnlockVB = &UnlockTerrainVB;
    link.m_pfnLockIB = &LockTerrainIB;
    link.m_pfnUnlockIB = &UnlockTerrainIB;
    link.m_pfnDraw = &DrawThrough;
    return true;
}();

constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
constexpr float kDefaultFunctions[cBlendTerPipeDX::kFunctions] = { -1, 0, -1, 0, -1, 0, -1, 0, -1, 0,
                                                                   -1, 0, -1, 0, -1, 0, 0 };
// Red, green and blue without alpha, so terrain passes leave the alpha stored in the target as it
// was.
constexpr uint32_t kWriteColour = 7;
constexpr uint32_t kWriteAll = 0xF;

// The values one batch's stages read.
struct tBatch
{
    // The pointers are borrowed from the caller and the camera for the length of one draw call;
    // nothing here owns or frees them.
    Device* m_pDevice;
    const cRenderPipelineScriptParam* m_pScript;
    const float* m_pOrigin;
    float m_fExtent;
    int m_bLayerAxes;
    int m_nCausticSlot;
    int m_nColorMapSlot;
    float m_fWaterLevel;
    // Stage coordinates start from camera-space positions, so the world-anchored projections need
    // this matrix to get back to world space first.
    const float* m_pCameraToWorld;
    float m_fFogStart, m_fFogEnd;
};

// There is no field for a second alpha argument, because each row's alpha operation either selects
// the first argument or is disabled. A row that combined two alphas would need a new field and a
// matching write in FillStage.
struct tKindStates
{
    uint32_t m_dwAddress;
    uint32_t m_dwMip;
    uint32_t m_dwColourOp, m_dwColourArg1, m_dwColourArg2;
    uint32_t m_dwAlphaOp, m_dwAlphaArg1;
};

// Gives current colour plus current alpha times texture colour when the arguments are current and
// texture. That is how a further layer's detail is added on top, weighted by the mask alpha the
// stage before it left.
constexpr uint32_t kModulateAlphaAddColour = 18;

// One row a stage kind, in the order of eStageKind.
constexpr tKindStates kKinds[] = {
    { D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_CURRENT,
      D3DTOP_SELECTARG1, D3DTA_CURRENT },
    { D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1,
      D3DTA_TEXTURE },
    { D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
      D3DTA_CURRENT },
    { D3DTADDRESS_WRAP, D3DTEXF_POINT, kModulateAlphaAddColour, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1,
      D3DTA_CURRENT },
    { D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
      D3DTA_CURRENT },
    { D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
      D3DTA_CURRENT },
    { D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
      D3DTA_CURRENT },
    { D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
      D3DTA_CURRENT },
    { D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTOP_SELECTARG1,
      D3DTA_TEXTURE },
    { D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE,
      D3DTA_CURRENT },
    { D3DTADDRESS_CLAMP, D3DTEXF_NONE, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT, D3DTOP_SELECTARG1,
      D3DTA_TEXTURE },
};
// Catches a missing or surplus row, but not two rows in the wrong order; FillStage indexes the
// table directly by kind.
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == KIND_CLIP_RAMP + 1, "a row a stage kind");

// Reads a script function's value, falling back to the default when the script, its table or the
// entry is absent. The index must lie in 0 to 16, since the fallback uses it as it stands.
float FunctionValue(const cRenderPipelineScriptParam* script, int index)
{
    if (script && index >= 0 && index < script->m_nFunctions && script->m_ppFunctions
        && script->m_ppFunctions[index])
        return script->m_ppFunctions[index]->m_fValue;
    return kDefaultFunctions[index];
}

// The texture object of a slot's current frame; null for a slot the shader does not give.
const cTextureDX* SlotTexture(const cRenderPipelineScriptParam* script, int slot)
{
    if (!script || slot < 0 || slot >= script->m_nTextures || !script->m_ppTextures || !script->m_ppTextures[slot]
        || !g_pTextureManager)
        return nullptr;
    const int frame = script->m_ppTextures[slot]->GetTexture();
    // A negative frame means there is no texture to look up. The dynamic_cast also turns an object
    // of another texture class into null, so callers have just the one null case to handle.
    return frame < 0 ? nullptr : dynamic_cast<const cTextureDX*>(g_pTextureManager->GetTexture(frame));
}

// Camera-to-world times the projection, the third and fourth columns (0, 0, 0, 1).
void Projected(float* out, const float* p, const float* cameraToWorld)
{
    MatMulMat44(cameraToWorld, p, out);
    for (int row = 0; row < 4; ++row)
        out[4 * row + 2] = out[4 * row + 3] = row == 3 ? 1.0f : 0.0f;
}

// Sets up one stage completely: sampler and combiner states from the kind's row, then the texture,
// then the matrix that generates its coordinates. The layer is read for mask and detail kinds
// alone; the others find their slot from the caustic or colour map slot.
void FillStage(const tBatch& b, int stage, eStageKind kind, int layer)
{
    Device* d = b.m_pDevice;
    const tKindStates& k = kKinds[kind];
    DXSetTextureStageState(d, uint32_t(stage), TSI_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    // The vertices carry no texture coordinates. The device feeds the camera-space position into
    // the stage's texture matrix instead, so each kind differs only in the matrix set at the end.
    DXSetTextureStageState(d, uint32_t(stage), TSI_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    DXSetTextureStageState(d, uint32_t(stage), TSI_RESULTARG, D3DTA_CURRENT);
    DXSetTextureStageState(d, uint32_t(stage), TSI_ADDRESSU, k.m_dwAddress);
    DXSetTextureStageState(d, uint32_t(stage), TSI_ADDRESSV, k.m_dwAddress);
    DXSetTextureStageState(d, uint32_t(stage), TSI_ADDRESSW, D3DTADDRESS_WRAP);
    DXSetTextureStageState(d, uint32_t(stage), TSI_MIPFILTER, k.m_dwMip);
    // Point sampling keeps the clip ramp's alpha unblended between texels, which leaves a hard
    // edge for the alpha test.
    const uint32_t filter = kind == KIND_CLIP_RAMP ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    DXSetTextureStageState(d, uint32_t(stage), TSI_MINFILTER, filter);
    DXSetTextureStageState(d, uint32_t(stage), TSI_MAGFILTER, filter);
    DXSetTextureStageState(d, uint32_t(stage), TSI_COLOROP, k.m_dwColourOp);
    DXSetTextureStageState(d, uint32_t(stage), TSI_COLORARG1, k.m_dwColourArg1);
    DXSetTextureStageState(d, uint32_t(stage), TSI_COLORARG2, k.m_dwColourArg2);
    DXSetTextureStageState(d, uint32_t(stage), TSI_ALPHAOP, k.m_dwAlphaOp);
    DXSetTextureStageState(d, uint32_t(stage), TSI_ALPHAARG1, k.m_dwAlphaArg1);

    int slot = 0;
    switch (kind) {
    case KIND_MASK0:
    case KIND_MASK:
        slot = 2 * layer;
        break;
    case KIND_DETAIL1:
    case KIND_DETAIL:
        slot = 2 * layer + 1;
        break;
    case KIND_CAUSTIC:
    case KIND_CAUSTIC_PASS:
        slot = b.m_nCausticSlot;
        break;
    case KIND_COLORMAP:
    case KIND_COLORMAP_PASS:
        slot = b.m_nColorMapSlot;
        break;
    case KIND_FOG:
        // The three slots after the colour map are found by offset. With the colour map in slot
        // 17, fog is 18, the clip colour map 19 and the ramp 20, the last of the 21.
        slot = b.m_nColorMapSlot + 1;
        break;
    case KIND_CLIP_COLORMAP:
        slot = b.m_nColorMapSlot + 2;
        break;
    case KIND_CLIP_RAMP:
        slot = b.m_nColorMapSlot + 3;
        break;
    }
    const cTextureDX* texture = SlotTexture(b.m_pScript, slot);
    DXSetTexture(d, uint32_t(stage), texture ? texture->GetDeviceTexture() : nullptr);
    // A missing texture counts as one texel wide, which keeps the divisions below defined. A mask
    // then gets scale 0 and offset 0.5, so its coordinates stay at 0.5 over the whole block.
    const float w = texture && texture->GetWidth() > 0 ? float(texture->GetWidth()) : 1.0f;

    float m[16];
    switch (kind) {
    case KIND_MASK0:
    case KIND_MASK:
    case KIND_COLORMAP:
    case KIND_COLORMAP_PASS:
    case KIND_CLIP_COLORMAP:
        // Maps the block's edges to the centres of the first and last texels, so clamped filtering
        // does not run past the border. With w 64 and extent 32 the scale is 63/2048 and the
        // offset 0.5/64: the near edge gets 0.5/64, the far edge 63/64 + 0.5/64 = 63.5/64.
        TerrainTexMatrix(m, 1, (w - 1.0f) / (w * b.m_fExtent), b.m_pOrigin, 0.5f / w, b.m_pCameraToWorld);
        break;
    case KIND_DETAIL1:
    case KIND_DETAIL: {
        // The axis is stored as a float and truncated, so 2.9 selects axis 2. Without layer axes
        // each detail is projected from above, along axis 1.
        const int axis = b.m_bLayerAxes ? int(FunctionValue(b.m_pScript, 2 * layer + 1)) : 1;
        TerrainTexMatrix(m, axis, FunctionValue(b.m_pScript, 2 * layer) / b.m_fExtent, b.m_pOrigin, 0.0f,
                         b.m_pCameraToWorld);
        break;
    }
    case KIND_CAUSTIC:
    case KIND_CAUSTIC_PASS:
        TerrainTexMatrix(m, 1, FunctionValue(b.m_pScript, 16) / b.m_fExtent, b.m_pOrigin, 0.0f, b.m_pCameraToWorld);
        break;
    case KIND_CLIP_RAMP: {
        // Turns world height into v, with u fixed at 0: v = 0.5 + (y - water level) / 30. At the
        // water level v is 0.5, 15 units above it is 1 and 15 below it is 0, so the texture's
        // middle always sits at the water.
        const float p[16] = { 0, 0, 0, 0, 0, 1.0f / 30.0f, 0, 0, 0, 0, 0, 0, 0, 0.5f - b.m_fWaterLevel / 30.0f, 0, 1 };
        Projected(m, p, b.m_pCameraToWorld);
        break;
    }
    case KIND_FOG: {
        // Fog depends on camera-space depth, so this matrix is used without the camera-to-world
        // product. Both coordinates run from the first texel centre at the fog start to the last
        // at the fog end: with w 64, start 100 and end 500, depth 100 gives 0.5/64 and depth 500
        // gives 63.5/64. An empty range gives slope 0 and the first texel everywhere.
        const float range = b.m_fFogEnd - b.m_fFogStart;
        const float a = range != 0.0f ? (1.0f - 1.0f / w) / range : 0.0f;
        const float c = 0.5f / w - b.m_fFogStart * a;
        const float p[16] = { 0, 0, 0, 0, 0, 0, 0, 0, a, a, 0, 0, c, c, 1, 1 };
        memcpy(m, p, sizeof(m));
        for (int row = 0; row < 4; ++row)
            m[4 * row + 2] = m[4 * row + 3] = row == 3 ? 1.0f : 0.0f;
        break;
    }
    }
    d->SetTransform(eGfxTransformState(D3DTS_TEXTURE0 + uint32_t(stage)), m);
}

// Stage s off, when the device has it.
void EndStages(Device* d, int stage)
{
    // Disabling a stage also ends the cascade for those after it. When a pass fills the last stage
    // the device has, there is nothing left to disable: on a two-stage device a call with stage 2
    // does nothing.
    if (g_pRender && stage < g_pRender->GetCaps().m_nMaxStages && uint32_t(stage) < g_dwDXStageCount)
        DXSetTextureStageState(d, uint32_t(stage), TSI_COLOROP, D3DTOP_DISABLE);
}

void DrawPass(int vertices, int indices, int first = 0)
{
    // Skipping a count of zero lets a layer without triangles go through the same path as the
    // others. Three indices make one triangle, and first is an offset in indices, not triangles.
    if (indices > 0)
        DXDrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(vertices), uint32_t(first), uint32_t(indices / 3));
}

} // namespace

void TerrainTexMatrix(float* out, int axis, float s, const float* o, float offset, const float* cameraToWorld)
{
    // Positions are row vectors, so elements 0, 4, 8 and 12 form u and 1, 5, 9 and 13 form v. On
    // axis 1 with scale 0.25, offset 0 and an origin at x 8, z 16, the point x 12, z 20 gives u =
    // 3 - 2 = 1 and v = 5 - 4 = 1.
    float p[16] = {};
    p[15] = 1.0f;
    switch (axis) {
    case 0:
        p[8] = s;
        p[12] = -s * o[2];
        // Height is negated on the two vertical projections, so v grows downwards as texture rows
        // do.
        p[5] = -s;
        p[13] = s * o[1];
        break;
    case 1:
        p[0] = s;
        p[12] = -s * o[0] + offset;
        p[9] = s;
        p[13] = -s * o[2] + offset;
        break;
    case 2:
        p[0] = s;
        p[12] = -s * o[0];
        p[5] = -s;
        p[13] = s * o[1];
        break;
    default:
        p[0] = 1.0f;
        p[5] = 1.0f;
        break;
    }
    Projected(out, p, cameraToWorld);
}

cBlendTerPipeDX::cBlendTerPipeDX()
{
    CreateTerrainBuffers();
}

cBlendTerPipeDX::~cBlendTerPipeDX()
{
    ReleaseTerrainBuffers();
}

void cBlendTerPipeDX::DeleteFunction()
{
    // The helper gets the object while it is still whole; after the delete no member may be
    // touched.
    DeleteHelper(this);
    delete this;
}

void* cBlendTerPipeDX::InstanceFunction()
{
    auto* pipeline = new cBlendTerPipeDX;
    NewHelper(pipeline);
    return pipeline;
}

void cBlendTerPipeDX::SetDefaultScriptFunctions(cRenderPipelineScriptParam* scriptParams)
{
    guard(cBlendTerPipeDX::SetDefaultScriptFunctions);
    // All or nothing: a parameter block with fewer than 17 function slots keeps what it has.
    if (!scriptParams || scriptParams->m_nFunctions < kFunctions || !g_pShaderFunctionManager)
        return;
    for (int i = 0; i < kFunctions; ++i)
        scriptParams->SetFunction(i, g_pShaderFunctionManager->CreateFunction("CONSTANT", &kDefaultFunctions[i], 1));
    unguard;
}

void cBlendTerPipeDX::DestroyPlatformData()
{
    ReleaseTerrainBuffers();
}

void cBlendTerPipeDX::Restore(const void*)
{
    CreateTerrainBuffers();
}

void cBlendTerPipeDX::DrawBlendTerrainBlocks(int bDrawCaustics, int bWaterClip, int bClipHeightRamp, float fWaterLevel,
                                             const float* pBlockOrigin, const float*, float fBlockExtent,
                                             int nMaxStages, int bLayerAxes, uint32_t nLayerMask, int nCausticSlot,
                                             int nColorMapSlot, int nFirstCausticLayer, int nCausticLayers,
                                             int nVertices, int nIndices, const float* pWorld,
                                             cRenderPipelineScriptParam* pScriptParam, const int32_t* pLayerFirst,
                                             const int32_t* pLayerIndices)
{
    guard(cBlendTerPipeDX::DrawBlendTerrainBlocks);
    Device* d = g_pDXDevice;
    if (!d || !g_pRender)
        return;
    d->SetStreamSource(0, g_pDXTerrainVB, DX_TERRAIN_VERTEX_STRIDE);
    d->SetIndices(g_pDXTerrainIB, 0);
    // The caller can lower the stage count but not raise it above the device's: 8 asked for on a
    // device with 4 gives 4. With fewer than two, nothing is drawn.
    const int stages = std::min(nMaxStages, g_pRender->GetCaps().m_nMaxStages);
    if (stages < 2)
        return;
    DXSetRenderState(d, RSI_STENCILENABLE, 0);
    DXSetRenderState(d, RSI_VERTEXBLEND, D3DVBF_DISABLE);
    DXSetRenderState(d, RSI_LIGHTING, 0);
    DXSetRenderState(d, RSI_ZENABLE, 1);
    DXSetRenderState(d, RSI_ZFUNC, D3DCMP_LESSEQUAL);
    DXSetRenderState(d, RSI_ZWRITEENABLE, 1);
    DXSetRenderState(d, RSI_CULLMODE, D3DCULL_CCW);
    // An opaque baseline; steps of the layer list change states from here, so later passes can
    // blend over the first.
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
    DXSetRenderState(d, RSI_SRCBLEND, D3DBLEND_ONE);
    DXSetRenderState(d, RSI_DESTBLEND, D3DBLEND_ZERO);
    const cRender& render = *g_pRender;
    const bool fog = render.m_bFogEnabled != 0;
    if (fog) {
        uint32_t start, end;
        // Render states take 32-bit words, so the bits of the floats are copied. A plain
        // conversion would hand the device an integer value it would read back as a different
        // float.
        memcpy(&start, &render.m_fFogStart, 4);
        memcpy(&end, &render.m_fFogEnd, 4);
        DXSetRenderState(d, RSI_FOGENABLE, 1);
        DXSetRenderState(d, RSI_FOGCOLOR, render.m_dwFogColour);
        DXSetRenderState(d, RSI_FOGSTART, start);
        DXSetRenderState(d, RSI_FOGEND, end);
    } else {
        DXSetRenderState(d, RSI_FOGENABLE, 0);
    }
    // The device cannot be asked: everything else writes all four channels.
    d->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteColour);
    const cRenderCamera& camera = render.GetCamera();
    d->SetTransform(D3DTS_VIEW, camera.m_mView);
    d->SetTransform(D3DTS_WORLD, pWorld ? pWorld : kIdentity);
    d->SetTransform(D3DTS_WORLDMATRIX(1), kIdentity);
    DXSetVertexShader(d, D3DFVF_XYZ);
    DXSetPixelShader(d, kNoShader);

    const tBatch batch = { d, pScriptParam, pBlockOrigin, fBlockExtent, bLayerAxes, nCausticSlot, nColorMapSlot,
                           fWaterLevel, camera.m_mCamera, render.m_fFogStart, render.m_fFogEnd };
    if (bWaterClip) {
        DXSetRenderState(d, RSI_ALPHATESTENABLE, 1);
        DXSetRenderState(d, RSI_ALPHAREF, 127);
        DXSetRenderState(d, RSI_ALPHAFUNC, D3DCMP_GREATER);
        // The clip kinds belong to no layer, and -1 is never read for them.
        FillStage(batch, 0, KIND_CLIP_COLORMAP, -1);
        if (bClipHeightRamp) {
            FillStage(batch, 1, KIND_CLIP_RAMP, -1);
            EndStages(d, 2);
        } else {
            EndStages(d, 1);
        }
        DrawPass(nVertices, nIndices);
    } else {
        const tLayerPasses passes = LayerPasses(
            stages, LayerLists(nLayerMask, bDrawCaustics, nFirstCausticLayer, nCausticLayers), fog,
            render.m_dwFogColour);
        // Steps have to run in list order, since states and stages set by one apply to the draws
        // after it. m_nArg changes meaning with the operation: a state index, a layer number or,
        // for a draw, a bit mask of layers.
        for (const tStep& step : passes.m_Steps)
            switch (step.m_eOp) {
            case STEP_STATE:
                DXSetRenderState(d, step.m_nArg, step.m_dwValue);
                break;
            case STEP_STAGE:
                FillStage(batch, step.m_nStage, step.m_eKind, step.m_nArg);
                break;
            case STEP_END:
                EndStages(d, step.m_nStage);
                break;
            case STEP_DRAW: {
                const uint32_t layers = uint32_t(step.m_nArg);
                const int layer = std::countr_zero(layers);
                // A pass of exactly one layer can draw that layer's own index range. Mask 4 is
                // layer 2 and uses entry 2 of both arrays; mask 6 has two bits and draws the whole
                // batch. A count of 0 draws nothing, while a negative count falls back to the
                // whole batch.
                if (pLayerFirst && pLayerIndices && std::has_single_bit(layers) && layer < kLayers
                    && pLayerIndices[layer] >= 0)
                    DrawPass(nVertices, pLayerIndices[layer], pLayerFirst[layer]);
                else
                    DrawPass(nVertices, nIndices);
                break;
            }
            }
    }
    // The shared buffers do not stay bound after the batch, and the colour mask goes back to all
    // four channels, which other drawing relies on.
    d->SetStreamSource(0, nullptr, 0);
    d->SetIndices(nullptr, 0);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteAll);
    unguard;
}
