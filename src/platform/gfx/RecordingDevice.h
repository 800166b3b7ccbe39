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

    TOLVAR_GFX_DEVICE_OPERATIONS(TOLVAR_GFX_DEVICE_OPERATION)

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
