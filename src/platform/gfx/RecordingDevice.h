#pragma once
// A device that draws nothing and keeps a line of text for every call made on
// it, with the call's arguments, in order: "SetRenderState(19, 5)". Objects it
// hands out are named in the order they are made ("texture1", "surface2", ...)
// and the line of the call that made one ends in " -> " and that name.
// - Surfaces, textures and buffers hold real memory, so what is locked can be
//   written and read back.
// - Results can be scripted: the next calls of a name answer a failure (and make
//   nothing), and the device can be lost: TestCooperativeLevel then answers
//   D3DERR_DEVICENOTRESET, Present and BeginScene D3DERR_DEVICELOST, until Reset.
// - It keeps the last value of every render state and the texture of every
//   stage, as a device would.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"

namespace platform::gfx {

class RecordingDevice : public Device
{
public:
    static constexpr uint32_t kStages = 8;

    // The back buffer of the parameters' size and format, and its depth surface when asked for.
    explicit RecordingDevice(const tGfxPresentParameters& params);

    const std::vector<std::string>& GetCalls() const { return m_Calls; }
    void ClearCalls() { m_Calls.clear(); }
    // Lines equal to the text.
    int CountCalls(const std::string& line) const;
    // The next times calls of that name (such as "CreateTexture") answer result.
    void FailNext(const std::string& call, int32_t result, int times = 1);
    void SetLost(bool lost) { m_bLost = lost; }
    void SetCaps(const tGfxCaps& caps) { m_Caps = caps; }
    void SetAvailableTextureMem(uint32_t bytes) { m_dwTextureMem = bytes; }

    // What the device holds: false for a render state never set.
    bool GetRenderState(eGfxRenderState state, uint32_t* value) const;
    // False for a stage state never set.
    bool GetTextureStageState(uint32_t stage, eGfxTextureStageState state, uint32_t* value) const;
    BaseTexture* GetTexture(uint32_t stage) const { return stage < kStages ? m_apStages[stage] : nullptr; }
    // A name of an object made here; "null" for none, "?" for one made elsewhere.
    std::string NameOf(const Object* object) const;

    int32_t TestCooperativeLevel() override;
    int32_t Reset(tGfxPresentParameters* params) override;
    int32_t Present(const tGfxRect* source, const tGfxRect* dest, void* window) override;
    int32_t BeginScene() override;
    int32_t EndScene() override;
    int32_t Clear(uint32_t count, const tGfxRect* rects, uint32_t flags, uint32_t colour, float z,
                  uint32_t stencil) override;
    int32_t GetDeviceCaps(tGfxCaps* caps) override;
    int32_t GetDisplayMode(tGfxDisplayMode* mode) override;
    uint32_t GetAvailableTextureMem() override;
    void SetGammaRamp(uint32_t flags, const tGfxGammaRamp* ramp) override;

    int32_t CreateAdditionalSwapChain(tGfxPresentParameters* params, SwapChain** chain) override;
    int32_t GetBackBuffer(uint32_t index, Surface** surface) override;
    int32_t GetFrontBuffer(Surface* dest) override;
    int32_t CreateImageSurface(uint32_t width, uint32_t height, eGfxFormat format, Surface** surface) override;
    int32_t CreateDepthStencilSurface(uint32_t width, uint32_t height, eGfxFormat format, eGfxMultiSample samples,
                                      Surface** surface) override;
    int32_t CopyRects(Surface* source, const tGfxRect* sourceRects, uint32_t count, Surface* dest,
                      const tGfxPoint* destPoints) override;
    int32_t SetRenderTarget(Surface* target, Surface* depth) override;
    int32_t GetRenderTarget(Surface** target) override;
    int32_t GetDepthStencilSurface(Surface** depth) override;
    int32_t SetViewport(const tGfxViewport* viewport) override;

    int32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, eGfxFormat format,
                          eGfxPool pool, Texture** texture) override;
    int32_t CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, eGfxFormat format, eGfxPool pool,
                              CubeTexture** texture) override;
    int32_t SetTexture(uint32_t stage, BaseTexture* texture) override;

    int32_t CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, eGfxPool pool,
                               VertexBuffer** buffer) override;
    int32_t CreateIndexBuffer(uint32_t length, uint32_t usage, eGfxFormat format, eGfxPool pool,
                              IndexBuffer** buffer) override;
    int32_t SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) override;
    int32_t SetIndices(IndexBuffer* buffer, uint32_t baseVertex) override;

    int32_t SetRenderState(eGfxRenderState state, uint32_t value) override;
    int32_t SetTextureStageState(uint32_t stage, eGfxTextureStageState state, uint32_t value) override;
    int32_t SetTransform(eGfxTransformState state, const float* matrix) override;
    int32_t SetLight(uint32_t index, const tGfxLight* light) override;
    int32_t LightEnable(uint32_t index, bool enable) override;
    int32_t SetMaterial(const tGfxMaterial* material) override;

    int32_t CreateVertexShader(const uint32_t* declaration, const void* function, uint32_t size,
                               uint32_t* handle) override;
    int32_t CreatePixelShader(const void* function, uint32_t size, uint32_t* handle) override;
    int32_t DeleteVertexShader(uint32_t handle) override;
    int32_t DeletePixelShader(uint32_t handle) override;
    int32_t SetVertexShader(uint32_t handle) override;
    int32_t SetPixelShader(uint32_t handle) override;
    int32_t SetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count) override;
    int32_t SetPixelShaderConstant(uint32_t reg, const float* data, uint32_t count) override;

    int32_t DrawPrimitive(eGfxPrimitiveType type, uint32_t startVertex, uint32_t primitives) override;
    int32_t DrawIndexedPrimitive(eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertices, uint32_t startIndex,
                                 uint32_t primitives) override;
    int32_t DrawPrimitiveUP(eGfxPrimitiveType type, uint32_t primitives, const void* vertices,
                            uint32_t stride) override;
    int32_t DrawIndexedPrimitiveUP(eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertices, uint32_t primitives,
                                   const void* indices, eGfxFormat indexFormat, const void* vertexData,
                                   uint32_t stride) override;

    // For the objects it makes: a line of the log, and the name of a new object.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string Name(const Object* object, const char* kind);

protected:
    ~RecordingDevice() override;

private:
    // True, with the scripted result, when the call is to fail.
    bool Scripted(const char* call, int32_t* result);
    // The call's line, then the made object's name or the failure.
    int32_t Made(std::string line, int32_t result, const Object* object, const char* kind);
    void Hold(Surface** slot, Surface* surface);

    std::vector<std::string> m_Calls;
    std::map<std::string, std::vector<int32_t>> m_Failures;
    std::map<const Object*, std::string> m_Names;
    std::map<uint32_t, uint32_t> m_RenderStates;
    std::map<uint64_t, uint32_t> m_StageStates;  // stage in the high word, state in the low
    uint32_t m_dwMade = 0;
    uint32_t m_dwNextShader = 1;
    bool m_bLost = false;
    tGfxPresentParameters m_Params;
    tGfxCaps m_Caps;
    uint32_t m_dwTextureMem;
    Surface* m_pBackBuffer = nullptr;
    Surface* m_pAutoDepth = nullptr;
    Surface* m_pTarget = nullptr;
    Surface* m_pDepth = nullptr;
    BaseTexture* m_apStages[kStages] = {};
};

} // namespace platform::gfx
