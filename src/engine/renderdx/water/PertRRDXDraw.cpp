/*
 * Reads the water shader's script values with defaults, turns them into device states, and draws
 * the visible meshes of a stream while leaving out triangles that can't touch a pixel. BasePass
 * sets the whole fixed-function state first and then calls DrawVisibleMeshes, which binds the
 * buffers, gives each drawn mesh its matrices and hands it to DrawMesh. DrawMesh asks CoveringOf
 * for the mesh's covering triangles, which CoveringTriangles works out when no kept list matches.
 * Two pieces of static state last between calls: the flag that a draw from memory took the stream
 * off the device, and a ring of sixteen covering lists. A caller that uses DrawMesh directly must
 * call BindStream for the stream first, since DrawMesh binds only when that flag is set.
 */
#include "engine/renderdx/water/PertRRDXDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/math/Matrix.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "engine/shader/stage/ShaderTexture.h"
#include "engine/shader/water/PipelinePertRR.h"

using namespace platform::gfx;

namespace pertrr {

namespace {

// Render states are 32-bit words, so a float state is passed as its bit pattern and not converted:
// 1.0f becomes 0x3F800000, not 1.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

float Function(const cRenderPipelineScriptParam* script, int index)
{
    // A slot inside the count may still hold a null pointer, and then takes the default like a
    // slot past the end. The index itself must lie within the default table, as it is not checked
    // there.
    if (script && index < script->m_nFunctions && script->m_ppFunctions && script->m_ppFunctions[index])
        return script->m_ppFunctions[index]->m_fValue;
    return cPipelinePertRR::kDefaultFunctions[index];
}

uint32_t State(const cRenderPipelineScriptParam* script, int index)
{
    if (script && index < script->m_nStates && script->m_pnStates)
        return script->m_pnStates[index];
    return uint32_t(cPipelinePertRR::kDefaultStates[index]);
}

BaseTexture* ScriptTexture(const cRenderPipelineScriptParam* script, int index)
{
    if (!script || index >= script->m_nTextures || !script->m_ppTextures || !script->m_ppTextures[index]
        || !g_pTextureManager)
        return nullptr;
    // A negative frame means no texture. A handle whose texture is not a cTextureDX also ends as
    // null, through the cast below.
    const int frame = script->m_ppTextures[index]->GetTexture();
    if (frame < 0)
        return nullptr;
    const auto* texture = dynamic_cast<const cTextureDX*>(g_pTextureManager->GetTexture(frame));
    return texture ? texture->GetDeviceTexture() : nullptr;
}

bool HasNormalMap(const cRenderPipelineScriptParam* script)
{
    // Only the count is tested, so a third slot that is present but empty still counts as given.
    return script && script->m_nTextures > 2;
}

bool IsVisible(const tPipelineDrawData& draw, int bone)
{
    // Visibility is packed 32 bones to a word: bone 37 is bit 5 of word 1. Without a mask no bone
    // is visible.
    return draw.m_pBoneVisible && bone >= 0 && ((draw.m_pBoneVisible[bone >> 5] >> (bone & 31)) & 1) != 0;
}

const float* BoneMatrix(const tPipelineDrawData& draw, int bone)
{
    return draw.m_ppBoneMatrices ? draw.m_ppBoneMatrices[bone] : nullptr;
}

bool IsDrawn(const tPipelineDrawData& draw, const tPertRRMesh& mesh)
{
    // The visibility test must come first: it turns away a negative bone before the bone indexes
    // the matrix table.
    return IsVisible(draw, mesh.m_byBone) && BoneMatrix(draw, mesh.m_byBone);
}

uint32_t BlendOf(uint32_t shaderBlend)
{
    return uint32_t(g_DXBlend[shaderBlend < 10 ? shaderBlend : 0]);
}

void SetDepth(uint32_t write, uint32_t test)
{
    Device* d = g_pDXDevice;
    if (!write && !test) {
        DXSetRenderState(d, RSI_ZENABLE, kDepthOff);
        return;
    }
    // The depth unit has to be on even for writing alone, because the device writes no depth while
    // it is off. Write 1 with test 0 therefore runs with a compare that passes for each pixel, and
    // write 0 with test 1 compares but leaves the buffer unchanged.
    DXSetRenderState(d, RSI_ZENABLE, kDepthOn);
    DXSetRenderState(d, RSI_ZFUNC, test ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
    DXSetRenderState(d, RSI_ZWRITEENABLE, write ? 1 : 0);
}

void SetBlend(uint32_t source, uint32_t dest)
{
    Device* d = g_pDXDevice;
    // ONE and ZERO give the source colour unchanged, so the picture is the same with blending off
    // and the destination need not be read. The two blend factors then keep their former values.
    if (source == uint32_t(SHADER_ONE) && dest == uint32_t(SHADER_ZERO)) {
        DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
        return;
    }
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 1);
    DXSetRenderState(d, RSI_SRCBLEND, BlendOf(source));
    DXSetRenderState(d, RSI_DESTBLEND, BlendOf(dest));
}

void SetSceneFog(uint32_t colourState)
{
    Device* d = g_pDXDevice;
    if (!g_pRender || !g_pRender->m_bFogEnabled) {
        DXSetRenderState(d, RSI_FOGENABLE, 0);
        return;
    }
    DXSetRenderState(d, RSI_FOGENABLE, 1);
    // Since 255 selects the scene's colour, the colour word 0x000000FF can't be asked for as a fog
    // colour of its own.
    DXSetRenderState(d, RSI_FOGCOLOR, colourState == 255 ? g_pRender->m_dwFogColour : colourState);
    DXSetRenderState(d, RSI_FOGSTART, FloatBits(g_pRender->m_fFogStart));
    DXSetRenderState(d, RSI_FOGEND, FloatBits(g_pRender->m_fFogEnd));
}

void SetSampling(uint32_t stage, uint32_t address)
{
    Device* d = g_pDXDevice;
    DXSetTextureStageState(d, stage, TSI_ADDRESSU, address);
    DXSetTextureStageState(d, stage, TSI_ADDRESSV, address);
    DXSetTextureStageState(d, stage, TSI_ADDRESSW, address);
    DXSetTextureStageState(d, stage, TSI_MIPFILTER, D3DTEXF_POINT);
    DXSetTextureStageState(d, stage, TSI_MINFILTER, D3DTEXF_LINEAR);
    DXSetTextureStageState(d, stage, TSI_MAGFILTER, D3DTEXF_LINEAR);
}

void SetStage0Ops(uint32_t colourOp, uint32_t alphaOp, uint32_t arg1, uint32_t arg2)
{
    Device* d = g_pDXDevice;
    DXSetTextureStageState(d, 0, TSI_COLOROP, colourOp);
    DXSetTextureStageState(d, 0, TSI_COLORARG1, arg1);
    DXSetTextureStageState(d, 0, TSI_COLORARG2, arg2);
    DXSetTextureStageState(d, 0, TSI_ALPHAOP, alphaOp);
    DXSetTextureStageState(d, 0, TSI_ALPHAARG1, arg1);
    DXSetTextureStageState(d, 0, TSI_ALPHAARG2, arg2);
}

void EndAfterStage0()
{
    Device* d = g_pDXDevice;
    // The first disabled stage ends the device's texture cascade, so whatever later stages still
    // hold from an earlier draw has no effect.
    DXSetTextureStageState(d, 1, TSI_COLOROP, D3DTOP_DISABLE);
    DXSetTextureStageState(d, 1, TSI_ALPHAOP, D3DTOP_DISABLE);
    DXSetTexture(d, 1, nullptr);
}

uint32_t ColourOf(float alpha, float red, float green, float blue)
{
    return DXColourWord(alpha, red, green, blue);
}

// With m of 1 or more the result runs from 1 - m to m. For m = 1, w = 1.5 becomes 1, while w =
// -0.5 would make 1 - w equal 1.5 and is raised to 0. For m = 8, w = -8 becomes -7, so that 1 - w
// is 8.
float TintAlpha(float w, float maxValue)
{
    const float m = maxValue;
    if (w > 0.0f) {
        w = std::fmin(w, m);
        if (1.0f - w < -m)
            w = m + 1.0f;
    } else {
        w = std::fmax(w, -m);
        if (1.0f - w > m)
            w = 1.0f - m;
    }
    return w;
}

void FogVector(float start, float end, float* out)
{
    // Start equal to end has no finite slope: the fog then runs over one unit from the start.
    const float span = start != end ? start - end : -1.0f;
    // For a distance z, out[0] * z + out[1] is 1 at the start and 0 at the end. Start 100 and end
    // 300 give -0.005 and 1.5, hence 1.5 - 0.5 = 1 at 100 and 1.5 - 1.5 = 0 at 300.
    out[0] = 1.0f / span;
    out[1] = -(start != end ? end : start + 1.0f) / span;
    out[2] = 0.0f;
    out[3] = 1.0f;
}

namespace {

// A draw from memory leaves the device without a stream; the next draw from the buffers binds it again.
bool s_bStreamUnbound = false;

} // namespace

void BindStream(const cRSDPertRRDX& rsd)
{
    g_pDXDevice->SetStreamSource(0, rsd.m_pVB, kStreamStride);
    // The base vertex is 0, so the indices count from the start of the whole vertex buffer and not
    // from a mesh's first vertex.
    g_pDXDevice->SetIndices(rsd.m_pIB, 0);
    s_bStreamUnbound = false;
}

// Projects the mesh's vertices to pixels once, then tests the bounding box of each triangle
// against the pixel centres. The test errs towards keeping: a box may hold a centre that its
// triangle misses, but a triangle that covers one is not dropped.
bool CoveringTriangles(const cRSDPertRRDX& rsd, const tPertRRMesh& mesh, const float* clip,
                       std::vector<uint16_t>* kept)
{
    kept->clear();
    const uint16_t* list = nullptr;
    int count = 0;
    // Single triangles can't be taken out of a strip, so a striped stream is tested through its
    // separate triangle list. Another primitive type leaves the list null and the mesh is drawn
    // whole.
    if (rsd.m_bStriped) {
        list = rsd.m_pListIndices ? rsd.m_pListIndices + mesh.m_wFirstListIndex : nullptr;
        count = mesh.m_wListIndices;
    } else if (rsd.m_nPrimitiveType == cRSDPertRRDX::kPrimTriangleList) {
        list = rsd.m_pIndices ? rsd.m_pIndices + mesh.m_wFirstIndex : nullptr;
        count = mesh.m_wIndices;
    }
    if (!clip || !list || !rsd.m_pAnimVertices || !g_pRender)
        return false;
    // Pixel centres lie on whole coordinates of the device's pixels (rows from the top),
    // as the device maps the view; the margin takes in its rounding and the rasteriser's snap.
    constexpr float kMargin = 1.0f / 16.0f;
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    const float left = float(int32_t(view.m_fViewLeft)), top = float(int32_t(view.m_fViewTop));
    const float width = float(int32_t(view.m_fViewRight - view.m_fViewLeft));
    const float height = float(int32_t(view.m_fViewBottom - view.m_fViewTop));
    // Written as a negated test so that a size that is not a number fails too. A negative origin
    // is refused because the cast in holdsCentre rounds towards zero, which is a floor only from 0
    // upwards.
    if (!(width > 0.0f && height > 0.0f) || left < 0.0f || top < 0.0f)
        return false;
    // The scratch keeps its memory between calls and is shared by them, so only one thread may run
    // this function at a time.
    static std::vector<float> s_Screen;
    s_Screen.resize(size_t(mesh.m_wVertices) * 2);
    for (int i = 0; i < mesh.m_wVertices; ++i) {
        const float* v = rsd.m_pAnimVertices[mesh.m_wFirstVertex + i].m_afPos;
        // A row vector times the matrix, with the translation in elements 12 to 15; p[3] is the
        // divisor w.
        float p[4];
        for (int c = 0; c < 4; ++c)
            p[c] = v[0] * clip[c] + v[1] * clip[4 + c] + v[2] * clip[8 + c] + clip[12 + c];
        // Maps -1..1 to the view's pixels, with y turned over because rows count from the top. In
        // a view of 640 by 480 at the origin, x / w = 0 gives column 320 and y / w = 1 gives row
        // 0.
        const float x = left + (p[0] / p[3] + 1.0f) * 0.5f * width;
        const float y = top + (1.0f - p[1] / p[3]) * 0.5f * height;
        // Dividing by a w of zero or less throws a point to infinity or mirrors it, which makes
        // the boxes of its triangles meaningless, so one such vertex gives up the whole mesh.
        if (!(p[3] > 0.0f) || !std::isfinite(x) || !std::isfinite(y))
            return false;
        s_Screen[size_t(i) * 2] = x;
        s_Screen[size_t(i) * 2 + 1] = y;
    }
    // Whether a whole coordinate of the view lies in lo..hi: held to the view, both are at
    // least its first coordinate, which is not negative, so the cast floors.
    auto holdsCentre = [](float lo, float hi, float first, float size) {
        // Take a view from 0 of size 640. The span 10.2..10.8 widens to 10.1375..10.8625, whose
        // floor 10 lies below its start, so it holds no centre. The span 10.03..10.8 starts at
        // 9.9675 after the margin and is kept for centre 10.
        const float from = std::max(lo - kMargin, first), to = std::min(hi + kMargin, first + size - 1.0f);
        return from <= to && float(int32_t(to)) >= from;
    };
    for (int t = 0; t + 2 < count; t += 3) {
        float lo[2] = { INFINITY, INFINITY }, hi[2] = { -INFINITY, -INFINITY };
        for (int k = 0; k < 3; ++k) {
            // List indices count from the start of the stream, the screen points from the mesh's
            // first vertex: with first vertex 100, index 103 reads point 3.
            const int at = int(list[t + k]) - int(mesh.m_wFirstVertex);
            // An index outside the mesh's vertices is the device's to refuse: the mesh is drawn whole.
            if (at < 0 || at >= mesh.m_wVertices) {
                kept->clear();
                return false;
            }
            for (int c = 0; c < 2; ++c) {
                lo[c] = std::min(lo[c], s_Screen[size_t(at) * 2 + size_t(c)]);
                hi[c] = std::max(hi[c], s_Screen[size_t(at) * 2 + size_t(c)]);
            }
        }
        // Triangles wholly outside the view fall out here as well, because holding their span to
        // the view leaves it empty. The kept indices are copied unchanged, so they still count
        // from the start of the stream.
        if (holdsCentre(lo[0], hi[0], left, width) && holdsCentre(lo[1], hi[1], top, height))
            kept->insert(kept->end(), list + t, list + t + 3);
    }
    return true;
}

namespace {

// The covering triangles of a mesh under one clip, for one pose of its stream: the alpha mark
// and both layers draw each tile under the same clip.
struct tCovering
{
    // The stream and mesh pointers serve only as keys to compare; they are not followed through
    // this record.
    const cRSDPertRRDX* m_pRsd = nullptr;
    const tPertRRMesh* m_pMesh = nullptr;
    // The positions behind the list are those of one pose, so a list found under another pose
    // number must not be used again.
    uint32_t m_nPose = 0;
    float m_afClip[16] = {};
    float m_afView[4] = {};
    // A refusal is remembered too, so a mesh that has to be drawn whole is not projected again for
    // the next layer.
    bool m_bCovers = false;
    std::vector<uint16_t> m_Kept;
};

// The list of the mesh under clip, found again when the stream, its pose, the clip and the view are the same.
const tCovering& CoveringOf(const cRSDPertRRDX& rsd, const tPertRRMesh& mesh, const float* clip)
{
    // The lake shows up to some ten tiles at once.
    static tCovering s_Lists[16];
    static int s_nNext = 0;
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    const float rect[4] = { view.m_fViewLeft, view.m_fViewTop, view.m_fViewRight, view.m_fViewBottom };
    for (const tCovering& list : s_Lists)
        if (list.m_pRsd == &rsd && list.m_pMesh == &mesh && list.m_nPose == rsd.m_nPose
            && memcmp(list.m_afClip, clip, sizeof(list.m_afClip)) == 0 && memcmp(list.m_afView, rect, sizeof(rect)) == 0)
            return list;
    // On a miss the slots are overwritten in turn, the one filled longest ago first. The returned
    // reference therefore holds its content only until sixteen further misses.
    tCovering& list = s_Lists[s_nNext];
    s_nNext = (s_nNext + 1) % 16;
    list.m_pRsd = &rsd;
    list.m_pMesh = &mesh;
    list.m_nPose = rsd.m_nPose;
    memcpy(list.m_afClip, clip, sizeof(list.m_afClip));
    memcpy(list.m_afView, rect, sizeof(rect));
    list.m_bCovers = CoveringTriangles(rsd, mesh, clip, &list.m_Kept);
    return list;
}

} // namespace

void DrawMesh(const cRSDPertRRDX& rsd, const tPertRRMesh& mesh, const float* clip)
{
    // The kept indices are compared with the triangle count of the list form, since a striped
    // mesh's own primitive count belongs to the strip.
    const int triangles = rsd.m_bStriped ? mesh.m_wListPrimitives : mesh.m_wPrimitives;
    const tCovering* covering = clip && g_pRender ? &CoveringOf(rsd, mesh, clip) : nullptr;
    // When no triangle was dropped, drawing from memory would gain nothing and would send the
    // vertices again, so the device's buffers are used.
    if (!covering || !covering->m_bCovers || covering->m_Kept.size() == size_t(triangles) * 3) {
        if (s_bStreamUnbound)
            BindStream(rsd);
        DXDrawIndexedPrimitive(eGfxPrimitiveType(rsd.m_nPrimitiveType), mesh.m_wFirstVertex, mesh.m_wVertices,
                               mesh.m_wFirstIndex, mesh.m_wPrimitives);
        return;
    }
    const std::vector<uint16_t>& kept = covering->m_Kept;
    if (kept.empty())
        return;
    // The vertex pointer is the start of the stream and not of the mesh, which matches the
    // unchanged indices; the first vertex only tells the device the lowest index in use.
    g_pDXDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, mesh.m_wFirstVertex, mesh.m_wVertices,
                                        uint32_t(kept.size() / 3), kept.data(), D3DFMT_INDEX16,
                                        rsd.m_pAnimVertices, kStreamStride);
    s_bStreamUnbound = true;
}

void DrawVisibleMeshes(const tPipelineDrawData& draw, const cRSDPertRRDX& rsd)
{
    BindStream(rsd);
    const auto* render = dynamic_cast<const cRenderDX*>(g_pRender);
    for (int i = 0; i < rsd.m_nMeshes; ++i) {
        const tPertRRMesh& mesh = rsd.m_pMeshes[i];
        if (!IsDrawn(draw, mesh))
            continue;
        const float* world = BoneMatrix(draw, mesh.m_byBone);
        g_pDXDevice->SetTransform(D3DTS_WORLDMATRIX(0), world);
        g_pDXDevice->SetTransform(D3DTS_WORLDMATRIX(1), g_mIdentity44);
        float clip[16];
        // The clip matrix is filled only when the renderer is a cRenderDX. Otherwise null is
        // passed on and the mesh is drawn whole, without the covering test.
        if (render)
            MatMulMat44(world, render->GetViewProj(), clip);
        DrawMesh(rsd, mesh, render ? clip : nullptr);
    }
}

void BasePass(const tPipelineDrawData& draw, const cRSDPertRRDX& rsd, const cRenderPipelineScriptParam* script)
{
    Device* d = g_pDXDevice;
    DXSetRenderState(d, RSI_LIGHTING, 0);
    SetDepth(State(script, 4), State(script, 5));
    // Without culling, the surface is drawn from both sides, so it also shows from below.
    DXSetRenderState(d, RSI_CULLMODE, D3DCULL_NONE);
    SetBlend(State(script, 2), State(script, 3));
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
    SetSceneFog(255);
    DXSetRenderState(d, RSI_STENCILENABLE, 0);
    DXSetRenderState(d, RSI_VERTEXBLEND, D3DVBF_DISABLE);
    DXSetRenderState(d, RSI_TEXTUREFACTOR,
                     ColourOf(Function(script, 4), Function(script, 5), Function(script, 6), Function(script, 7)));
    // No pixel program may stay bound from an earlier draw, since it would take the place of the
    // stage 0 set-up below.
    DXSetPixelShader(d, kNoShader);

    DXSetTexture(d, 0, ScriptTexture(script, 0));
    SetSampling(0, D3DTADDRESS_WRAP);
    DXSetTextureStageState(d, 0, TSI_TEXCOORDINDEX, 0);
    DXSetTextureStageState(d, 0, TSI_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetStage0Ops(D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR);
    EndAfterStage0();

    // u' = f0 u + f2 and v' = f1 v + f3: two-component coordinates take the third row as the offset.
    const float scroll[16] = { Function(script, 0), 0, 0, 0, 0, Function(script, 1), 0, 0,
                               Function(script, 2), Function(script, 3), 0, 0, 0, 0, 0, 1 };
    // With f0 = 2 and f2 = 0.25, a coordinate u of 0.5 becomes 1.25, which the wrap address mode
    // reads as 0.25.
    d->SetTransform(D3DTS_TEXTURE0, scroll);
    // A vertex format code in place of a program handle selects the fixed-function vertex path,
    // which is what applies the world and texture transforms.
    DXSetVertexShader(d, kStreamFvf);
    DrawVisibleMeshes(draw, rsd);
}

} // namespace pertrr
