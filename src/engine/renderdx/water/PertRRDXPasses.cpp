// The water pipeline's four program variants. Each draws the stream's visible
// meshes in two layers: refraction (or the base layer) under reflection (or the
// environment). Meshes whose bone box reaches nearer than the near plane are
// clipped on the processor and drawn from memory; the rest from the buffers.
// A shader without the normal map the layers read is drawn by the fixed path.

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/water/PertRRDX.h"
#include "engine/renderdx/water/PertRRDXDraw.h"
#include "engine/shader/rsd/RSDPertRRDX.h"

using namespace platform::gfx;
using namespace pertrr;

namespace {

constexpr int kRefractionRequestOffset = 12;

// What a variant reads of the renderer for one call.
struct tFrame
{
    const tPipelineDrawData* m_pDraw;
    const float* m_pViewProj;
    const float* m_pView;
    tVect3 m_vEye;
    float m_fNear;
};

bool FrameOf(tFrame* frame)
{
    auto* render = dynamic_cast<cRenderDX*>(g_pRender);
    if (!render || !g_pDXDevice)
        return false;
    frame->m_pDraw = &render->GetPipelineDrawData();
    frame->m_pViewProj = render->GetViewProj();
    frame->m_pView = render->GetCamera().m_mView;
    frame->m_vEye = render->GetCamera().GetPosition();
    frame->m_fNear = render->GetCamera().m_fZNear;
    return true;
}

int RefractionRequest()
{
    const cRenderPipelineParam* block = g_pRender ? g_pRender->GetPipelineParam() : nullptr;
    return block && block->GetSize() >= kRefractionRequestOffset + 4 ? block->GetInt(kRefractionRequestOffset) : 0;
}

// Floats 0-7 only for the refraction; 8-23 always; the fog vector whether fog is on or not.
tPertRRConstants ConstantsOf(const cRenderPipelineScriptParam* script, bool refraction)
{
    tPertRRConstants c = {};
    static const int kFunctions[16] = { 0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 19, 20, 21, 22 };
    for (int i = refraction ? 0 : 8; i < 16; ++i)
        c.m_afValues[i] = Function(script, kFunctions[i]);
    for (int i = 16; i < 20; ++i)
        c.m_afValues[i] = 0.5f;
    FogVector(g_pRender->m_fFogStart, g_pRender->m_fFogEnd, c.m_afValues + 20);
    return c;
}

// The mesh's bone matrix times view and projection.
void ClipMatrix(const tFrame& frame, const float* world, float* out)
{
    MatMulMat44(world, frame.m_pViewProj, out);
}

// (eye in the mesh's space, 0.5): the eye's offset from the translation along the rotation rows.
void LocalEye(const tFrame& frame, const float* world, float* out)
{
    const float e[3] = { frame.m_vEye.x - world[12], frame.m_vEye.y - world[13], frame.m_vEye.z - world[14] };
    for (int row = 0; row < 3; ++row)
        out[row] = e[0] * world[4 * row] + e[1] * world[4 * row + 1] + e[2] * world[4 * row + 2];
    out[3] = 0.5f;
}

// The environment matrix of the shader's block, or the pipeline's default.
void EnvironmentOf(const cRenderPipelineParam* param, float* out)
{
    static const float kDefault[16] = { 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1 };
    if (param && param->GetData() && param->GetSize() >= 64)
        memcpy(out, param->GetData(), 16 * sizeof(float));
    else
        memcpy(out, kDefault, sizeof(kDefault));
}

// The bone's rotation into the environment, keeping the environment's own offset.
void BoneEnvironment(const float* world, const float* environment, float* out)
{
    MatMulMat43(world, environment, out);
    out[12] = environment[12];
    out[13] = environment[13];
    out[14] = environment[14];
}

// Any corner of the bone's box nearer than the near plane; one at the near distance is not.
bool ReachesNearPlane(const tFrame& frame, const cRSDPertRRDX& rsd, const float* world, int bone)
{
    if (bone >= rsd.GetNumBones())
        return false;
    float m[16];
    MatMulMat43(world, frame.m_pView, m);
    const float* box = rsd.GetBoneBound(bone);
    for (int corner = 0; corner < 8; ++corner) {
        const float x = box[(corner & 1) ? 3 : 0], y = box[(corner & 2) ? 4 : 1], z = box[(corner & 4) ? 5 : 2];
        if (x * m[2] + y * m[6] + z * m[10] + m[14] < frame.m_fNear)
            return true;
    }
    return false;
}

// Every mesh, whatever its bone bit, into one of the two lists, in mesh order.
void Split(const tFrame& frame, const cRSDPertRRDX& rsd, std::vector<uint16_t>* unclipped,
           std::vector<uint16_t>* clipped)
{
    unclipped->clear();
    clipped->clear();
    for (int i = 0; i < rsd.m_nMeshes; ++i) {
        const float* world = BoneMatrix(*frame.m_pDraw, rsd.m_pMeshes[i].m_byBone);
        const bool near = world && ReachesNearPlane(frame, rsd, world, rsd.m_pMeshes[i].m_byBone);
        (near ? clipped : unclipped)->push_back(uint16_t(i));
    }
}

void DrawFromBuffers(const cRSDPertRRDX& rsd, const tPertRRMesh& mesh, const float* clip)
{
    cRender::s_anStats[RENDER_STAT_PRIMS_BUFFER] += mesh.m_wPrimitives;
    DrawMesh(rsd, mesh, clip);
}

// The mesh as triangles against the near plane into the shared scratch; false when nothing is left.
bool ClipMesh(const cRSDPertRRDX& rsd, const tPertRRMesh& mesh, const float* clip)
{
    if (!rsd.m_pAnimVertices)
        return false;
    if (rsd.m_bStriped)
        cRSDPertRRDX::ClipNearPlane(rsd.m_pAnimVertices, mesh.m_wFirstVertex, mesh.m_wVertices,
                                    rsd.m_pListIndices + mesh.m_wFirstListIndex, mesh.m_wListIndices, clip);
    else
        cRSDPertRRDX::ClipNearPlane(rsd.m_pAnimVertices, mesh.m_wFirstVertex, mesh.m_wVertices,
                                    rsd.m_pIndices + mesh.m_wFirstIndex, mesh.m_wIndices, clip);
    return cRSDPertRRDX::m_nClipIndices > 0;
}

void DrawClipped()
{
    const int primitives = cRSDPertRRDX::m_nClipIndices / 3;
    cRender::s_anStats[RENDER_STAT_PRIMS_MEMORY] += primitives;
    cRender::s_anStats[RENDER_STAT_TRIS_MEMORY] += primitives;
    g_pDXDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, uint32_t(cRSDPertRRDX::m_nClipVertices),
                                        uint32_t(primitives), cRSDPertRRDX::m_pClipIndices, D3DFMT_INDEX16,
                                        cRSDPertRRDX::m_pClipVertices, sizeof(cRSDPertRRDX::tClipVertex));
}

void SetClip(const float* clip)
{
    g_pDXDevice->SetVertexShaderConstant(0, clip, 4);
}

// c4; the eye is handed back for the other constants that read it.
std::array<float, 4> SetEye(const tFrame& frame, const float* world)
{
    std::array<float, 4> eye;
    LocalEye(frame, world, eye.data());
    g_pDXDevice->SetVertexShaderConstant(4, eye.data(), 1);
    return eye;
}

void SetInverseClip(const float* clip)
{
    float inverse[16];
    memcpy(inverse, g_mIdentity44, sizeof(inverse));
    MatInverse(inverse, clip);
    g_pDXDevice->SetVertexShaderConstant(0, inverse, 4);
}

// The lists of the split, kept between calls so that a frame's streams allocate once.
struct tSplit
{
    std::vector<uint16_t> m_Unclipped;
    std::vector<uint16_t> m_Clipped;
};
const tSplit& SplitOf(const tFrame& frame, const cRSDPertRRDX& rsd)
{
    static tSplit lists;
    Split(frame, rsd, &lists.m_Unclipped, &lists.m_Clipped);
    return lists;
}

// Each drawn mesh of the indices, in their order, with its bone matrix and clip matrix.
template <typename Indices, typename Step>
void ForEachDrawn(const tFrame& frame, const cRSDPertRRDX& rsd, const Indices& indices, Step&& step)
{
    for (const int i : indices) {
        const tPertRRMesh& mesh = rsd.m_pMeshes[i];
        if (!IsDrawn(*frame.m_pDraw, mesh))
            continue;
        const float* bone = BoneMatrix(*frame.m_pDraw, mesh.m_byBone);
        float clip[16];
        ClipMatrix(frame, bone, clip);
        step(mesh, bone, clip);
    }
}

// The refraction layer reads only the clip matrix; the reflection layer the eye as well.
void RefractionFromBuffers(const tFrame& frame, const cRSDPertRRDX& rsd, const std::vector<uint16_t>& meshes)
{
    ForEachDrawn(frame, rsd, meshes, [&](const tPertRRMesh& mesh, const float*, const float* clip) {
        SetClip(clip);
        DrawFromBuffers(rsd, mesh, clip);
    });
}

void ReflectionFromBuffers(const tFrame& frame, const cRSDPertRRDX& rsd, const std::vector<uint16_t>& meshes)
{
    ForEachDrawn(frame, rsd, meshes, [&](const tPertRRMesh& mesh, const float* bone, const float* clip) {
        SetClip(clip);
        SetEye(frame, bone);
        DrawFromBuffers(rsd, mesh, clip);
    });
}

// A clipped mesh's vertices are already in clip space: the reflection takes them back.
void SetClippedReflection(const tFrame& frame, const float* bone, const float* clip)
{
    SetInverseClip(clip);
    SetEye(frame, bone);
}

// c14.x 1 when the eye lies behind the mesh's rest plane, through its first vertex along
// that vertex's normal: under the surface. The waves tilt the drawn normals far more than
// the eye's height a grazing view would need, so they decide nothing here.
void SetUnderside(const cRSDPertRRDX& rsd, const tPertRRMesh& mesh, const std::array<float, 4>& eye)
{
    float under[4] = {};
    if (rsd.m_pVertices && mesh.m_wVertices > 0) {
        const tPertRRVertex& rest = rsd.m_pVertices[mesh.m_wFirstVertex];
        float d = 0.0f;
        for (int c = 0; c < 3; ++c)
            d += (eye[c] - rest.m_afPos[c]) * rest.m_afNor[c];
        under[0] = d < 0.0f ? 1.0f : 0.0f;
    }
    g_pDXDevice->SetVertexShaderConstant(14, under, 1);
}

// The second layer without reflection: the environment texture by the reflection
// vector, every visible mesh from the buffers, with no split.
void EnvironmentPass(cPertRRDX* pipeline, const tFrame& frame, const cRSDPertRRDX& rsd,
                     const tPertRRConstants& constants, cRenderPipelineScriptParam* script,
                     const cRenderPipelineParam* param)
{
    pipeline->SetEnvStates(constants, script);
    BindStream(rsd);
    float environment[16];
    EnvironmentOf(param, environment);
    // Every mesh in order; a plain list, since clang's ranges reject GCC 12's iota view.
    std::vector<int> all(size_t(std::max(rsd.m_nMeshes, 0)));
    std::iota(all.begin(), all.end(), 0);
    ForEachDrawn(frame, rsd, all, [&](const tPertRRMesh& mesh, const float* world, const float* clip) {
        float bone[16];
        SetClip(clip);
        SetUnderside(rsd, mesh, SetEye(frame, world));
        BoneEnvironment(world, environment, bone);
        g_pDXDevice->SetVertexShaderConstant(9, bone, 4);
        g_pDXDevice->SetVertexShaderConstant(13, constants.m_afValues + 20, 1);
        DrawFromBuffers(rsd, mesh, clip);
    });
}

// A shader of only the base and environment textures goes to the fixed path, which needs no more.
bool DrawnByFixedPath(cPertRRDX* pipeline, cRSD* geometry, const float* shaderParams,
                      cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param, const float* world)
{
    if (HasNormalMap(scriptParams))
        return false;
    // The marking draw of the screen copy is the refraction's alone.
    if (cPertRRDX::IsMarkingDraw())
        return true;
    const int reflect = int(uint32_t(cPipelinePertRR::UseReflection()) & 1u & uint32_t(pipeline->m_bProjectedTextures)
                            & State(scriptParams, 0));
    pipeline->ProcessFixed(reflect, geometry, shaderParams, scriptParams, param, world);
    return true;
}

// On request a call only clears the water's alpha, and the next one copies the
// screen behind it; false when this call draws nothing more.
bool RefractionReady(cPertRRDX* pipeline, const tFrame& frame, cRSDPertRRDX* rsd)
{
    if (RefractionRequest() == 1) {
        pipeline->DeleteAlpha(frame.m_pDraw, rsd);
        pipeline->m_bRefractionCopyPending = 1;
        return false;
    }
    pipeline->RefractionCopyBackBuffer(frame.m_pDraw, rsd);
    return true;
}

// What a program variant draws: the stream, its frame and its constants.
struct tVariant
{
    tFrame m_Frame;
    tPertRRConstants m_Constants;
    cRSDPertRRDX* m_pRsd;
};

// False when there is nothing to draw, the fixed path drew it or the refraction is
// not ready. A variant without refraction has its base layer drawn here.
bool BeginVariant(cPertRRDX* pipeline, bool refraction, tVariant* variant, cRSD* geometry, const float* shaderParams,
                  cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param, const float* world)
{
    tFrame* frame = &variant->m_Frame;
    auto* rsd = dynamic_cast<cRSDPertRRDX*>(geometry);
    variant->m_pRsd = rsd;
    if (!rsd || !FrameOf(frame) || DrawnByFixedPath(pipeline, geometry, shaderParams, scriptParams, param, world))
        return false;
    if (refraction && !RefractionReady(pipeline, *frame, rsd))
        return false;
    variant->m_Constants = ConstantsOf(scriptParams, refraction);
    if (!refraction)
        BasePass(*frame->m_pDraw, *rsd, scriptParams);
    return true;
}

// One layer over the split: the unclipped meshes from the buffers by one program, the
// clipped ones from memory by the other, each after `setClipped` set its constants.
template <typename FromBuffers, typename SetClipped>
void SplitLayer(const tFrame& frame, const cRSDPertRRDX& rsd, uint32_t buffersShader, uint32_t clippedShader,
                FromBuffers fromBuffers, SetClipped setClipped)
{
    const tSplit& lists = SplitOf(frame, rsd);
    Device* d = g_pDXDevice;
    if (!lists.m_Unclipped.empty()) {
        DXSetVertexShader(d, buffersShader);
        BindStream(rsd);
        fromBuffers(frame, rsd, lists.m_Unclipped);
    }
    if (!lists.m_Clipped.empty()) {
        DXSetVertexShader(d, clippedShader);
        ForEachDrawn(frame, rsd, lists.m_Clipped, [&](const tPertRRMesh& mesh, const float* bone, const float* clip) {
            setClipped(bone, clip);
            if (ClipMesh(rsd, mesh, clip))
                DrawClipped();
        });
    }
}

} // namespace

void cPertRRDX::ProcessRefractionReflection(cRSD* geometry, const float* shaderParams,
                                            cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                                            const float* world)
{
    guard(cPertRRDX::ProcessRefractionReflection);
    tVariant v;
    if (!BeginVariant(this, true, &v, geometry, shaderParams, scriptParams, param, world))
        return;
    const tSplit& lists = SplitOf(v.m_Frame, *v.m_pRsd);
    Device* d = g_pDXDevice;
    if (!lists.m_Unclipped.empty()) {
        BindStream(*v.m_pRsd);
        SetRefractiveStates(v.m_Constants, scriptParams);
        DXSetVertexShader(d, m_hRefractionVS);
        RefractionFromBuffers(v.m_Frame, *v.m_pRsd, lists.m_Unclipped);
        SetReflectiveStates(v.m_Constants, scriptParams);
        DXSetVertexShader(d, m_hReflectionVS);
        ReflectionFromBuffers(v.m_Frame, *v.m_pRsd, lists.m_Unclipped);
    }
    ForEachDrawn(v.m_Frame, *v.m_pRsd, lists.m_Clipped,
                 [&](const tPertRRMesh& mesh, const float* bone, const float* clip) {
                     if (!ClipMesh(*v.m_pRsd, mesh, clip))
                         return;
                     SetRefractiveStates(v.m_Constants, scriptParams);
                     DXSetVertexShader(d, m_hRefractionClipVS);
                     DrawClipped();
                     SetReflectiveStates(v.m_Constants, scriptParams);
                     DXSetVertexShader(d, m_hReflectionClipVS);
                     SetClippedReflection(v.m_Frame, bone, clip);
                     DrawClipped();
                 });
    unguard;
}

void cPertRRDX::ProcessRefractionNoReflection(cRSD* geometry, const float* shaderParams,
                                              cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                                              const float* world)
{
    guard(cPertRRDX::ProcessRefractionNoReflection);
    tVariant v;
    if (!BeginVariant(this, true, &v, geometry, shaderParams, scriptParams, param, world))
        return;
    SetRefractiveStates(v.m_Constants, scriptParams);
    SplitLayer(v.m_Frame, *v.m_pRsd, m_hRefractionVS, m_hRefractionClipVS, RefractionFromBuffers,
               [](const float*, const float*) {});
    EnvironmentPass(this, v.m_Frame, *v.m_pRsd, v.m_Constants, scriptParams, param);
    unguard;
}

void cPertRRDX::ProcessNoRefractionReflection(cRSD* geometry, const float* shaderParams,
                                              cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                                              const float* world)
{
    guard(cPertRRDX::ProcessNoRefractionReflection);
    tVariant v;
    if (!BeginVariant(this, false, &v, geometry, shaderParams, scriptParams, param, world))
        return;
    SetReflectiveStates(v.m_Constants, scriptParams);
    SplitLayer(v.m_Frame, *v.m_pRsd, m_hReflectionVS, m_hReflectionClipVS, ReflectionFromBuffers,
               [&](const float* bone, const float* clip) {
                   SetClippedReflection(v.m_Frame, bone, clip);
                   g_pDXDevice->SetVertexShaderConstant(13, v.m_Constants.m_afValues + 20, 1);
               });
    unguard;
}

void cPertRRDX::ProcessNoRefractionNoReflection(cRSD* geometry, const float* shaderParams,
                                                cRenderPipelineScriptParam* scriptParams, cRenderPipelineParam* param,
                                                const float* world)
{
    guard(cPertRRDX::ProcessNoRefractionNoReflection);
    tVariant v;
    if (!BeginVariant(this, false, &v, geometry, shaderParams, scriptParams, param, world))
        return;
    EnvironmentPass(this, v.m_Frame, *v.m_pRsd, v.m_Constants, scriptParams, param);
    unguard;
}
