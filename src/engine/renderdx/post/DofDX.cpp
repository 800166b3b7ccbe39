/*
 * Writes a blur amount for each pixel into an alpha channel, shrinks that picture into a small
 * target and blends it back over the frame by its alpha. Restore obtains the textures, and Process
 * draws only when all three are set. Process saves the device's target and depth surface, runs
 * SliceZBufferToAlpha and CopyFrameBuf in an order that depends on where alpha can be kept, then
 * Blur, and puts the saved surfaces back for the final quad. The steps share state through
 * members: SetupPlanes fills the plane arrays that the slicing reads, and Blur leaves in
 * m_fBlurWidth and m_fBlurHeight the part of the blur texture that the final quad stretches.
 */
#include "engine/renderdx/post/DofDX.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/manager/TextureManager.h"

namespace pg = platform::gfx;

namespace {

const cRenderPipelineReplicator kRenderDOF = { "RenderDOF", &cDofDX::InstanceFunction, &cRenderPipeline::RegisterLuaInterface };
// The registration runs during static initialisation for its side effect; the comma operator drops
// its result and gives the bool its value.
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddPipelineReplicator(&kRenderDOF), true);

// Byte offsets into the shared parameter block. Process checks that the block reaches
// kMultiTapOffset + 4 bytes before any of them is read.
constexpr int kFocusOffset = 0;
constexpr int kRangeOffset = 4;
constexpr int kBlurOffset = 8;
constexpr int kMultiTapOffset = 12;
// Eight planes have seven gaps between them, so plane j lies j sevenths of the way along.
constexpr float kSeventh = 0.14285715f;
// XYZRHW vertices skip the transform: x and y are target pixels and z goes straight to the depth
// test. The vertex structs below must keep the field order these formats imply.
constexpr uint32_t kTexturedFvf = pg::D3DFVF_XYZRHW | pg::D3DFVF_TEX1;
constexpr uint32_t kColouredFvf = pg::D3DFVF_XYZRHW | pg::D3DFVF_DIFFUSE;
constexpr uint32_t kWriteAll = 0xF;
constexpr uint32_t kWriteAlpha = 0x8;
constexpr uint32_t kWriteColour = 0x7;
constexpr uint32_t kDepthTest = 1;
constexpr uint32_t kFillSolid = 3;

struct tTexturedVertex
{
    float x, y, z, rhw, u, v;
};
struct tColouredVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

// The corners (0, 0), (0, h), (w, h), (w, 0) as one fan of two triangles.
void DrawTexturedQuad(float w, float h, const float uv[4], float dx = 0.0f, float dy = 0.0f)
{
    const tTexturedVertex quad[4] = { { dx, dy, 0, 1, uv[0], uv[1] },
                                      { dx, h + dy, 0, 1, uv[0], uv[3] },
                                      { w + dx, h + dy, 0, 1, uv[2], uv[3] },
                                      { w + dx, dy, 0, 1, uv[2], uv[1] } };
    DXSetVertexShader(g_pDXDevice, kTexturedFvf);
    g_pDXDevice->DrawPrimitiveUP(pg::D3DPT_TRIANGLEFAN, 2, quad, sizeof(tTexturedVertex));
}

// Unlike DrawTexturedQuad this sets no vertex format, so the caller must have selected
// kColouredFvf first, as SliceZBufferToAlpha does once for all its quads.
void DrawColouredQuad(float w, float h, float z, uint32_t colour)
{
    const tColouredVertex quad[4] = { { 0, 0, z, 1, colour }, { 0, h, z, 1, colour }, { w, h, z, 1, colour },
                                      { w, 0, z, 1, colour } };
    g_pDXDevice->DrawPrimitiveUP(pg::D3DPT_TRIANGLEFAN, 2, quad, sizeof(tColouredVertex));
}

// A blur amount as a colour of four equal bytes; out of range and NaN held to 0..1 first.
uint32_t AmountColour(float amount)
{
    const float held = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f;
    // The fraction is cut off: 0.5 gives 127, and the product 0x7F7F7F7F. The top byte is the
    // alpha, the only one the slicing lets through its write mask.
    const uint32_t byte = uint32_t(held * 255.0f);
    return byte * 0x01010101u;
}

// Settings for a stage the device does not have are dropped, so Process can switch off stage 1
// without asking whether it exists.
void SetStage(uint32_t stage, int index, uint32_t value)
{
    if (stage < g_dwDXStageCount)
        DXSetTextureStageState(g_pDXDevice, stage, index, value);
}

// Stage 0 passes its texture through, colour and alpha from the given arguments.
void SelectStage0(uint32_t colourArg, uint32_t alphaArg)
{
    SetStage(0, TSI_COLOROP, pg::D3DTOP_SELECTARG1);
    SetStage(0, TSI_COLORARG1, colourArg);
    SetStage(0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG1);
    SetStage(0, TSI_ALPHAARG1, alphaArg);
}

void SetBlend(bool on)
{
    DXSetRenderState(g_pDXDevice, RSI_ALPHABLENDENABLE, on ? 1 : 0);
    DXSetRenderState(g_pDXDevice, RSI_SRCBLEND, pg::D3DBLEND_SRCALPHA);
    DXSetRenderState(g_pDXDevice, RSI_DESTBLEND, pg::D3DBLEND_INVSRCALPHA);
}

// The states the renderer's line shader would have left when it has no first pass.
void SetLineShaderStates()
{
    cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(cRender::GetLineShader()) : nullptr;
    if (shader && shader->GetNumPasses(0) > 0) {
        shader->SetStates();
        shader->GetPass(0, 0)->SetStates();
        return;
    }
    DXSetRenderState(g_pDXDevice, RSI_ZENABLE, kDepthTest);
    SetStage(0, TSI_MINFILTER, pg::D3DTEXF_LINEAR);
    SetStage(0, TSI_MAGFILTER, pg::D3DTEXF_LINEAR);
    SetStage(0, TSI_MIPFILTER, pg::D3DTEXF_NONE);
    SetStage(0, TSI_ADDRESSU, pg::D3DTADDRESS_CLAMP);
    SetStage(0, TSI_ADDRESSV, pg::D3DTADDRESS_CLAMP);
    SetStage(0, TSI_TEXCOORDINDEX, 0);
    SetStage(0, TSI_TEXTURETRANSFORMFLAGS, 0);
}

// GetSurfaceLevel adds a reference, so each caller has to release the surface it gets here.
pg::Surface* LevelOf(pg::Texture* texture)
{
    pg::Surface* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    return level;
}

template <class T>
void ReleaseObject(T** object)
{
    if (*object)
        (*object)->Release();
    *object = nullptr;
}

// The current target rectangle's size.
float ScreenWidth()
{
    const cRenderTarget& target = g_pRender->GetDefaultTarget();
    return target.m_fViewRight - target.m_fViewLeft;
}
float ScreenHeight()
{
    const cRenderTarget& target = g_pRender->GetDefaultTarget();
    return target.m_fViewBottom - target.m_fViewTop;
}

// True when the device's current target keeps an alpha channel of 8 bits.
bool TargetKeepsAlpha()
{
    // GetRenderTarget adds a reference too, released once the description is read. A failed query
    // counts as no alpha, which leads Restore to the separate texture.
    pg::Surface* target = nullptr;
    if (pg::Failed(g_pDXDevice->GetRenderTarget(&target)) || !target)
        return false;
    pg::tGfxSurfaceDesc desc = {};
    target->GetDesc(&desc);
    target->Release();
    return desc.Format == pg::D3DFMT_A8R8G8B8;
}

} // namespace

void ComputeQuadUV(int texW, int texH, float x0, float y0, float x1, float y1, int left, int top, int right,
                   int bottom, float* out)
{
    // Pixel i of the destination samples uL plus i steps, so the first and last pixels hit the
    // centres of the first and last source texels. The right edge lies one step past the last
    // pixel: 4 texels onto 2 pixels give a step of 3, samples at 0.5 and 3.5, and an edge at 6.5
    // texels, or 1.625.
    const int rw = right - left, rh = bottom - top;
    const float du = rw > 1 ? (x1 - x0 - 1.0f) / float(rw - 1) : 0.0f;
    const float dv = rh > 1 ? (y1 - y0 - 1.0f) / float(rh - 1) : 0.0f;
    out[0] = (x0 + 0.5f) / float(texW);
    out[1] = (y0 + 0.5f) / float(texH);
    out[2] = (x0 + 0.5f + float(rw) * du) / float(texW);
    out[3] = (y0 + 0.5f + float(rh) * dv) / float(texH);
}

cDofDX::cDofDX()
{
    // Inside a constructor the virtual call reaches this class's own Restore. The member
    // initialisers have already run, so the release at its start finds null pointers.
    Restore(nullptr);
}

cDofDX::~cDofDX()
{
    DestroyPlatformData();
}

void cDofDX::DeleteFunction()
{
    // The object must have come from new, as InstanceFunction makes it, and must not be touched
    // after this call.
    delete this;
}

void* cDofDX::InstanceFunction()
{
    // A void pointer forgets its type, so the conversion to the base comes first and the address
    // handed out is that of the cRenderPipeline part.
    return static_cast<cRenderPipeline*>(new cDofDX);
}

const char* cDofDX::GetReplicatorName()
{
    return kRenderDOF.m_szName;
}

void cDofDX::DestroyPlatformData()
{
    ReleaseObject(&m_pBlurTexture);
    // The alpha texture may be the borrowed frame texture under a second name, which is not ours
    // to release. The test needs m_pFrameTexture, so that pointer is cleared last.
    if (m_pAlphaTexture != m_pFrameTexture)
        ReleaseObject(&m_pAlphaTexture);
    m_pAlphaTexture = nullptr;
    m_pFrameTexture = nullptr;
}

void cDofDX::Restore(const void*)
{
    guard(cDofDX::Restore);
    // Whatever an earlier Restore made goes first: a second call must not leak it.
    DestroyPlatformData();
    const int index = g_pRenderInterface ? g_pRenderInterface->m_nTargetTexture : -1;
    auto* record = index != -1 && g_pTextureManager ? dynamic_cast<cTextureDX*>(g_pTextureManager->GetTexture(index))
                                                    : nullptr;
    auto* frame = record ? dynamic_cast<pg::Texture*>(record->GetDeviceTexture()) : nullptr;
    if (!frame || !g_pDXDevice || !g_pRender) {
        Printf(CH_RENDER, "WARNING:DofDX pipeline requires post processing texture enabled, DOF effect disabled!\n");
        return;
    }
    // Set only once every check has passed. After a failure here or below at least one texture
    // pointer stays null, and Process then returns before it touches the device.
    m_pFrameTexture = frame;
    m_pBlurTexture = DXCreateTargetTexture(kBlurSize, kBlurSize);
    if (!m_pBlurTexture) {
        Printf(CH_RENDER, "WARNING:Failed to create texture for DOF blurring, DOF effect disabled!\n");
        return;
    }
    // A back buffer without an alpha channel cannot hold the slices either.
    m_bSeparateAlpha = GetBpp(g_pRender->GetConfig().m_nBackBufferFormat) < 24 || !TargetKeepsAlpha();
    if (!m_bSeparateAlpha) {
        m_pAlphaTexture = m_pFrameTexture;
        return;
    }
    // This texture takes the size the target has now; the slicing later draws into it at screen
    // size, against the scene's own depth surface.
    m_pAlphaTexture = DXCreateTargetTexture(int32_t(ScreenWidth()), int32_t(ScreenHeight()));
    if (!m_pAlphaTexture)
        Printf(CH_RENDER, "Failed to create texture with alpha channel for DofDX pipeline, DOF effect disabled!\n");
    unguard;
}

// Spreads the planes over the part of focus ± range that lies between the clip distances, with
// amounts growing linearly from 0 at the focus to 1 at the full range. An amount above 1, possible
// when the focus lies outside the clip distances, is held later by AmountColour.
int cDofDX::SetupPlanes()
{
    const cRenderPipelineParam* block = g_pRender->GetPipelineParam();
    const float f = block->GetFloat(kFocusOffset), r = block->GetFloat(kRangeOffset);
    const float q = 1.0f / r;
    const float n = g_pRender->m_fClipNear, far = g_pRender->m_fClipFar;
    const float end = far <= f + r ? far : f + r;
    if (f <= n) {
        for (int j = 0; j < kPlanes; ++j) {
            m_afPlaneDepth[j] = n + (end - n) * float(j) * kSeventh;
            m_afPlaneBlur[j] = (m_afPlaneDepth[j] - f) * q;
        }
        return -1;
    }
    const float start = n > f - r ? n : f - r;
    // t and u are the blur amounts at the two ends of the range, each divided by its distance, so
    // the near side weighs more for the same amount.
    const float t = std::clamp((f - start) * q / start, 0.0f, 1.0f);
    if (f >= far) {
        for (int j = 0; j < kPlanes; ++j) {
            m_afPlaneDepth[j] = start + (far - start) * float(j) * kSeventh;
            m_afPlaneBlur[j] = (f - m_afPlaneDepth[j]) * q;
        }
        return -1;
    }
    const float u = std::clamp((end - f) * q / end, 0.0f, 1.0f);
    // The near side gets more planes the larger its share of the range.
    const int k = 1 - int(std::trunc(-5.0f * t / (u + t)));
    // While t and u are not both 0, k lies in 1..6, which leaves planes on both sides and keeps 7
    // - k above 0. With near 1, far 1000, focus 10 and range 5, t is 0.2 and u 0.067, so k is 4:
    // planes at 5, 6.25, 7.5 and 8.75, the focus at 10, then 11.67, 13.33 and 15.
    for (int j = 0; j < k; ++j) {
        m_afPlaneDepth[j] = start + (float(j) / float(k)) * (f - start);
        m_afPlaneBlur[j] = (f - m_afPlaneDepth[j]) * q;
    }
    m_afPlaneDepth[k] = f;
    m_afPlaneBlur[k] = 0.0f;
    for (int m = k + 1; m < kPlanes; ++m) {
        m_afPlaneDepth[m] = f + (end - f) * float(m - k) / float(7 - k);
        m_afPlaneBlur[m] = (m_afPlaneDepth[m] - f) * q;
    }
    return k;
}

// Both loops start at plane 4 with opposite depth tests, so every pixel gets an amount from one of
// them. With a focus plane, an interval takes the amount of its end nearer the focus: between
// planes at 6.25 and 7.5 with amounts 0.75 and 0.5 it is 0.5.
int cDofDX::SliceZBufferToAlpha()
{
    const int k = SetupPlanes();
    pg::Device* d = g_pDXDevice;
    DXSetVertexShader(d, kColouredFvf);
    DXSetTexture(d, 0, nullptr);
    SetStage(0, TSI_COLOROP, pg::D3DTOP_SELECTARG2);
    SetStage(0, TSI_COLORARG2, pg::D3DTA_DIFFUSE);
    SetStage(0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG2);
    SetStage(0, TSI_ALPHAARG2, pg::D3DTA_DIFFUSE);
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
    // Only alpha is written, because the target still holds the frame's colours.
    d->SetRenderState(pg::D3DRS_COLORWRITEENABLE, kWriteAlpha);
    DXSetRenderState(d, RSI_ZFUNC, pg::D3DCMP_LESSEQUAL);

    const float n = g_pRender->m_fClipNear, far = g_pRender->m_fClipFar;
    // Turns a view distance into the depth-buffer value of a perspective projection: 0 at the near
    // distance, 1 at the far one. With near 1 and far 5, a plane at 2 gives 1.25 * 1 / 2 = 0.625.
    const auto depthOf = [&](int i) {
        const float plane = m_afPlaneDepth[i];
        return plane <= 0.0f ? 0.0f : std::clamp(far / (far - n) * (plane - n) / plane, 0.0f, 1.0f);
    };
    const float w = ScreenWidth(), h = ScreenHeight();
    // Later quads overwrite earlier ones: a pixel behind plane 4 ends with the farthest plane not behind it.
    for (int i = 4; i < kPlanes; ++i)
        DrawColouredQuad(w, h, depthOf(i), AmountColour(m_afPlaneBlur[k != -1 && i < k ? i + 1 : i]));
    // Nothing drawn there (the sky) stays sharp.
    DrawColouredQuad(w, h, 1.0f, 0);
    // Now a quad passes where the scene lies in front of its plane. Going from plane 4 down to 0,
    // the last one to pass is the nearest plane still behind the pixel. Sky at depth 1 passes none
    // of them and keeps its 0.
    DXSetRenderState(d, RSI_ZFUNC, pg::D3DCMP_GREATER);
    for (int i = 4; i >= 0; --i)
        DrawColouredQuad(w, h, depthOf(i), AmountColour(m_afPlaneBlur[k != -1 && i > k ? i - 1 : i]));
    d->SetRenderState(pg::D3DRS_COLORWRITEENABLE, kWriteAll);
    return 1;
}

void cDofDX::CopyFrameBuf()
{
    pg::Device* d = g_pDXDevice;
    pg::Surface* frame = LevelOf(m_pFrameTexture);
    // Copies the whole surface, alpha included. When alpha is shared, the slices are already in it
    // and travel along with the colours.
    d->CopyRects(m_pSavedTarget, nullptr, 0, frame, nullptr);
    ReleaseObject(&frame);
    if (!m_bSeparateAlpha)
        return;
    pg::Surface* alpha = LevelOf(m_pAlphaTexture);
    // The scene's depth surface stays attached, and this target stays set on return, because
    // SliceZBufferToAlpha runs next and tests against that depth.
    d->SetRenderTarget(alpha, m_pSavedDepth);
    ReleaseObject(&alpha);
    // The quad carries no colour: its alpha is written as 1.
    SelectStage0(pg::D3DTA_TEXTURE, pg::D3DTA_DIFFUSE);
    DXSetRenderState(d, RSI_ZFUNC, pg::D3DCMP_ALWAYS);
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
    DXSetTexture(d, 0, m_pFrameTexture);
    const float w = ScreenWidth(), h = ScreenHeight();
    float uv[4];
    ComputeQuadUV(int(w), int(h), 0.0f, 0.0f, w, h, 0, 0, int(w), int(h), uv);
    DrawTexturedQuad(w, h, uv);
}

void cDofDX::Blur()
{
    pg::Device* d = g_pDXDevice;
    pg::Surface* blur = LevelOf(m_pBlurTexture);
    d->SetRenderTarget(blur, nullptr);
    ReleaseObject(&blur);
    const cRenderPipelineParam* block = g_pRender->GetPipelineParam();
    const int32_t multiTap = block->GetInt(kMultiTapOffset);
    // A larger divisor means less blur, and the floor of 1 keeps the division valid for 0 and
    // negative settings. Without multi-tap the spread sets the size of the shrunken picture:
    // divisor 25 gives 2, so a 640 x 480 frame shrinks to 160 x 120.
    const float spread = 50.0f / float(std::max(block->GetInt(kBlurOffset), 1));
    const float w = ScreenWidth(), h = ScreenHeight();
    if (multiTap) {
        m_fBlurWidth = m_fBlurHeight = float(kBlurSize);
    } else {
        m_fBlurWidth = std::min(w / (2.0f * spread), float(kBlurSize));
        m_fBlurHeight = std::min(h / (2.0f * spread), float(kBlurSize));
    }
    // The spread in screen pixels, scaled to the blur target. The factor 0.707 on both axes makes
    // the diagonal step about as long as the spread itself.
    const float ox = spread * m_fBlurWidth / w * 0.707f, oy = spread * m_fBlurHeight / h * 0.707f;

    float uv[4];
    ComputeQuadUV(int(w), int(h), 0.0f, 0.0f, w, h, 0, 0, int(m_fBlurWidth), int(m_fBlurHeight), uv);
    DXSetTexture(d, 0, m_pAlphaTexture);
    SelectStage0(pg::D3DTA_TEXTURE, pg::D3DTA_TEXTURE);
    DXSetRenderState(d, RSI_ZFUNC, pg::D3DCMP_ALWAYS);
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
    DrawTexturedQuad(m_fBlurWidth, m_fBlurHeight, uv);
    if (!multiTap)
        return;

    // Each copy over the running result at about 1 / (i + 1): the average of five.
    SetStage(0, TSI_ALPHAARG1, pg::D3DTA_TFACTOR);
    SetBlend(true);
    // The alpha laid down by the first draw must survive the taps, since Process blends by it; the
    // taps take their own weight from the texture factor instead.
    d->SetRenderState(pg::D3DRS_COLORWRITEENABLE, kWriteColour);
    // The steps add up, so the taps land at (-1, -1), (1, -1), (1, 1) and (-1, 1) times the
    // offset.
    static const float kSteps[4][2] = { { -1, -1 }, { 2, 0 }, { 0, 2 }, { -2, 0 } };
    float dx = 0.0f, dy = 0.0f;
    for (int i = 1; i <= 4; ++i) {
        // Gives 128, 85, 64 and 51 of 255, close to 1/2, 1/3, 1/4 and 1/5.
        const uint32_t weight = uint32_t(255 - (255 * i) / (i + 1));
        DXSetRenderState(d, RSI_TEXTUREFACTOR, weight << 24 | 0xFFFFFFu);
        dx += ox * kSteps[i - 1][0];
        dy += oy * kSteps[i - 1][1];
        DrawTexturedQuad(m_fBlurWidth, m_fBlurHeight, uv, dx, dy);
    }
    d->SetRenderState(pg::D3DRS_COLORWRITEENABLE, kWriteAll);
}

void cDofDX::Process(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*, const float*)
{
    guard(cDofDX::Process);
    if (!m_pFrameTexture || !m_pBlurTexture || !m_pAlphaTexture || !g_pDXDevice || !g_pRender)
        return;
    const cRenderPipelineParam* block = g_pRender->GetPipelineParam();
    // Without a positive range the amounts mean nothing: nothing is drawn. Nor with a focus or
    // range that is not a finite number, which would place the focus plane at no index.
    if (!block || block->GetSize() < kMultiTapOffset + 4 || !(block->GetFloat(kRangeOffset) > 0.0f)
        || !std::isfinite(block->GetFloat(kRangeOffset)) || !std::isfinite(block->GetFloat(kFocusOffset)))
        return;
    pg::Device* d = g_pDXDevice;
    g_pRender->Flush();
    SetLineShaderStates();
    DXSetRenderState(d, RSI_STENCILENABLE, 0);
    DXSetRenderState(d, RSI_FILLMODE, kFillSolid);
    DXSetRenderState(d, RSI_FOGENABLE, 0);
    DXSetRenderState(d, RSI_LIGHTING, 0);
    // The quads' corners run counter-clockwise on the screen, which D3D's default culling would
    // drop.
    DXSetRenderState(d, RSI_CULLMODE, pg::D3DCULL_NONE);
    DXSetRenderState(d, RSI_ZFUNC, pg::D3DCMP_ALWAYS);
    // The slices are tested against the scene's depth one after another, so no quad may change it.
    DXSetRenderState(d, RSI_ZWRITEENABLE, 0);
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
    SetBlend(false);
    SetStage(1, TSI_COLOROP, pg::D3DTOP_DISABLE);
    SetStage(1, TSI_ALPHAOP, pg::D3DTOP_DISABLE);
    SetStage(0, TSI_COLOROP, pg::D3DTOP_SELECTARG1);
    SetStage(0, TSI_COLORARG1, pg::D3DTA_TEXTURE);
    if (g_dwDXStageCount > 1)
        DXSetTexture(d, 1, nullptr);
    DXSetPixelShader(d, 0);

    // Both calls add a reference, held until the surfaces are set again after Blur. CopyFrameBuf
    // relies on both.
    d->GetRenderTarget(&m_pSavedTarget);
    d->GetDepthStencilSurface(&m_pSavedDepth);
    // With its own alpha texture, CopyFrameBuf must run first, as it makes that texture the target
    // the slices go into. With shared alpha the slices go into the frame first, so that the copy
    // picks them up.
    if (m_bSeparateAlpha) {
        CopyFrameBuf();
        SliceZBufferToAlpha();
    } else {
        SliceZBufferToAlpha();
        CopyFrameBuf();
    }
    Blur();
    d->SetRenderTarget(m_pSavedTarget, m_pSavedDepth);
    ReleaseObject(&m_pSavedTarget);
    ReleaseObject(&m_pSavedDepth);

    const float w = ScreenWidth(), h = ScreenHeight();
    float uv[4];
    // Only the corner that Blur filled is stretched over the screen, not the whole 256 x 256
    // texture.
    ComputeQuadUV(kBlurSize, kBlurSize, 0.0f, 0.0f, m_fBlurWidth, m_fBlurHeight, 0, 0, int(w), int(h), uv);
    DXSetTexture(d, 0, m_pBlurTexture);
    SelectStage0(pg::D3DTA_TEXTURE, pg::D3DTA_TEXTURE);
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
    // The alpha from the blur texture is now the weight: 0 leaves the sharp frame, 1 replaces it
    // with the blurred picture.
    SetBlend(true);
    DXSetRenderState(d, RSI_ZFUNC, pg::D3DCMP_ALWAYS);
    DrawTexturedQuad(w, h, uv);
    unguard;
}
