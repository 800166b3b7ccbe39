// The water pipeline without vertex or pixel programs: the base layer, then the
// reflection target laid over the screen (or the environment texture by the
// reflection vector) at half cover, all in fixed-function stages.

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/water/PertRRDX.h"
#include "engine/renderdx/water/PertRRDXDraw.h"
#include "engine/shader/rsd/RSDPertRRDX.h"

using namespace platform::gfx;
using namespace pertrr;

namespace {

// The coordinates the device generates, made into 0..1 texture coordinates: the
// third column takes the fourth (the divisor of a projected lookup), then -1..1
// maps to 0..1.
void SetProbeTransform(Device* d, const float* source, bool zeroTranslation)
{
    float m[16];
    memcpy(m, source, sizeof(m));
    if (zeroTranslation)
        m[12] = m[13] = m[14] = 0.0f;
    for (int row = 0; row < 4; ++row)
        m[4 * row + 2] = m[4 * row + 3];
    static const float kHalf[16] = { 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1 };
    float out[16];
    MatMulMat44(m, kHalf, out);
    d->SetTransform(D3DTS_TEXTURE0, out);
}

} // namespace

void cPertRRDX::ProcessFixed(int reflect, cRSD* geometry, const float*, cRenderPipelineScriptParam* scriptParams,
                             cRenderPipelineParam*, const float*)
{
    guard(cPertRRDX::ProcessFixed);
    Device* d = g_pDXDevice;
    auto* rsd = dynamic_cast<cRSDPertRRDX*>(geometry);
    if (!d || !rsd || !g_pRender)
        return;
    const tPipelineDrawData& draw = g_pRender->GetPipelineDrawData();
    const cRenderPipelineScriptParam* script = scriptParams;
    BasePass(draw, *rsd, script);

    SetDepth(State(script, 9), State(script, 10));
    SetBlend(State(script, 6), State(script, 7));
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
    SetSceneFog(State(script, 8));
    // Alpha 127 covers the base layer about half with the default blend.
    const uint32_t tint = ColourOf(0.0f, Function(script, 16), Function(script, 17), Function(script, 18));
    DXSetRenderState(d, RSI_TEXTUREFACTOR, 0x7F000000u | (tint & 0x00FFFFFFu));
    DXSetTexture(d, 0, reflect ? m_pReflectionTexture : ScriptTexture(script, 1));
    SetSampling(0, D3DTADDRESS_WRAP);
    const cRenderCamera& camera = g_pRender->GetCamera();
    if (reflect) {
        // The surface point's place on the screen: u = 0.5 + 0.5 x / w, v = 0.5 + 0.5 y / w.
        DXSetTextureStageState(d, 0, TSI_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
        DXSetTextureStageState(d, 0, TSI_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
        SetProbeTransform(d, camera.m_mProj, false);
    } else {
        // The reflection vector turned into world directions.
        DXSetTextureStageState(d, 0, TSI_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        DXSetTextureStageState(d, 0, TSI_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        SetProbeTransform(d, camera.m_mCamera, true);
    }
    SetStage0Ops(D3DTOP_MODULATE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR);
    EndAfterStage0();
    DrawVisibleMeshes(draw, *rsd);
    unguard;
}
