#pragma once
// Depth of field, class "RenderDOF": a post-process on the finished frame that
// blurs what lies in front of or behind the focus distance, the more the farther
// it lies, and leaves the sky sharp.
// - Eight depth planes around the focus carry blur amounts 0 to 1; screen quads
//   at their depths, tested against the scene's depth, write the amount of each
//   pixel's interval into the alpha of a copy of the frame.
// - That copy is shrunk into a 256 x 256 target and blurred by four diagonal
//   taps, then laid over the frame blended by its alpha.
// - The frame copy is the render interface's post-processing texture. When the
//   back buffer cannot keep alpha (fewer than 24 bits, or a format without an
//   alpha channel, as a windowed GL back buffer is), the frame is copied first
//   and sliced in a texture of its own beside it.
// - Settings come from the renderer's shared parameter block: focus (float at
//   0), range (float at 4), blur divisor (int at 8), multi-tap switch (int at 12).
// Without the post-processing texture, or without a device, nothing is drawn.

#include <cstdint>

#include "engine/render/pipeline/RenderPipeline.h"

namespace platform::gfx {
class Surface;
class Texture;
} // namespace platform::gfx

class cDofDX : public cRenderPipeline
{
public:
    static constexpr int kPlanes = 8;
    static constexpr int kBlurSize = 256;

    cDofDX();
    ~cDofDX() override;

    const char* GetClassName() const override { return "RenderDOF"; }
    void DeleteFunction() override;
    void Process(cRSD* geometry, const float* shaderParams, cRenderPipelineScriptParam* scriptParams,
                 cRenderPipelineParam* param, const float* world) override;
    void DestroyPlatformData() override;
    void Restore(const void* block) override;

    // The focus plane's index, or -1 when the focus lies at or outside the near and far distances.
    int SetupPlanes();
    int SliceZBufferToAlpha();
    void CopyFrameBuf();
    void Blur();

    static void* InstanceFunction();
    static const char* GetReplicatorName();

    platform::gfx::Surface* m_pSavedTarget = nullptr;  // held only inside Process
    platform::gfx::Surface* m_pSavedDepth = nullptr;
    platform::gfx::Texture* m_pFrameTexture = nullptr;  // borrowed from the texture manager
    platform::gfx::Texture* m_pAlphaTexture = nullptr;  // the frame texture, or owned when separate
    platform::gfx::Texture* m_pBlurTexture = nullptr;   // owned
    float m_fBlurWidth = 0.0f;
    float m_fBlurHeight = 0.0f;
    int32_t m_bSeparateAlpha = 0;
    float m_afPlaneDepth[kPlanes] = {};
    float m_afPlaneBlur[kPlanes] = {};
};

// Texel-centred coordinates uL, vT, uR, vB of a quad that maps the source texels
// (x0, y0)-(x1, y1) of a texW x texH texture onto the destination pixels; a
// destination one pixel wide or high steps by 0 along that side.
void ComputeQuadUV(int texW, int texH, float x0, float y0, float x1, float y1, int left, int top, int right,
                   int bottom, float* out);
