#pragma once
// A description of graphics adapters filled from plain tables, in place of the
// built-in one, for the probing of the render option tree and the device
// configuration.
// - Each adapter has a name, capabilities (or none that can be read), display
//   modes and a desktop mode.
// - A format answer is a row (usage, resource type, format) that CheckDeviceFormat
//   accepts on any known display format; depth formats listed in m_DepthMatches
//   go with every render target; m_MultiSamples lists the (format, samples) pairs
//   that multisample; m_BackBuffers the back-buffer formats any display takes,
//   full screen or windowed as their flags say.
// - The tables start as a device much like the built-in one: every colour format
//   for textures, cube textures and render targets, D16, D24S8 and D24X8 for
//   depth, V8U8 and X8L8V8U8 for bump maps, no multisampling beyond none.
// - CreateDevice makes a recording device of the parameters asked for (and keeps
//   them), after refusing the first m_nDeviceRefusals calls.
// cSystemScope makes CreateSystem hand out a fake for its lifetime.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/RecordingDevice.h"

namespace test::gfx {

namespace pg = platform::gfx;

struct tFakeAdapter
{
    std::string m_Name = "Fake adapter";
    bool m_bCapsReadable = true;
    pg::tGfxCaps m_Caps = {};
    std::vector<pg::tGfxDisplayMode> m_Modes;
    pg::tGfxDisplayMode m_Desktop = { 1024, 768, 60, pg::D3DFMT_X8R8G8B8 };
};

struct tFormatAnswer
{
    uint32_t m_dwUsage;
    pg::eGfxResourceType m_eType;
    pg::eGfxFormat m_eFormat;
};

struct tBackBuffer
{
    pg::eGfxFormat m_eFormat;
    bool m_bFullScreen;
    bool m_bWindowed;
};

class FakeSystem : public pg::System
{
public:
    FakeSystem()
    {
        tFakeAdapter adapter;
        pg::System::GetDeviceCaps(0, pg::D3DDEVTYPE_HAL, &adapter.m_Caps);
        for (const pg::eGfxFormat format : { pg::D3DFMT_X8R8G8B8, pg::D3DFMT_R5G6B5 })
            for (const uint32_t side : { 640u, 800u, 1024u })
                adapter.m_Modes.push_back({ side, side * 3 / 4, 60, format });
        m_Adapters.push_back(adapter);
        for (const pg::eGfxFormat format :
             { pg::D3DFMT_A8R8G8B8, pg::D3DFMT_X8R8G8B8, pg::D3DFMT_R5G6B5, pg::D3DFMT_A1R5G5B5, pg::D3DFMT_A4R4G4B4 }) {
            for (const pg::eGfxResourceType type : { pg::D3DRTYPE_TEXTURE, pg::D3DRTYPE_CUBETEXTURE }) {
                m_Formats.push_back({ 0, type, format });
                m_Formats.push_back({ pg::D3DUSAGE_RENDERTARGET, type, format });
            }
            m_MultiSamples.push_back({ format, pg::D3DMULTISAMPLE_NONE });
        }
        for (const pg::eGfxFormat format : { pg::D3DFMT_D16, pg::D3DFMT_D24S8, pg::D3DFMT_D24X8 }) {
            m_Formats.push_back({ pg::D3DUSAGE_DEPTHSTENCIL, pg::D3DRTYPE_SURFACE, format });
            m_DepthMatches.push_back(format);
            m_MultiSamples.push_back({ format, pg::D3DMULTISAMPLE_NONE });
        }
        m_Formats.push_back({ 0, pg::D3DRTYPE_TEXTURE, pg::D3DFMT_V8U8 });
        m_Formats.push_back({ 0, pg::D3DRTYPE_TEXTURE, pg::D3DFMT_X8L8V8U8 });
        m_BackBuffers = { { pg::D3DFMT_A8R8G8B8, true, true }, { pg::D3DFMT_X8R8G8B8, true, true },
                          { pg::D3DFMT_R5G6B5, true, true } };
    }

    // Leaves out every answer for the format, or only that of one usage and type.
    void Refuse(pg::eGfxFormat format) { std::erase_if(m_Formats, [&](const tFormatAnswer& a) { return a.m_eFormat == format; }); }
    void Refuse(uint32_t usage, pg::eGfxResourceType type, pg::eGfxFormat format)
    {
        std::erase_if(m_Formats, [&](const tFormatAnswer& a) {
            return a.m_dwUsage == usage && a.m_eType == type && a.m_eFormat == format;
        });
    }

    uint32_t GetAdapterCount() const override { return uint32_t(m_Adapters.size()); }
    int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t, pg::tGfxAdapterIdentifier* identifier) const override
    {
        if (adapter >= m_Adapters.size())
            return pg::D3DERR_INVALIDCALL;
        *identifier = {};
        snprintf(identifier->Description, sizeof(identifier->Description), "%s", m_Adapters[adapter].m_Name.c_str());
        return pg::D3D_OK;
    }
    uint32_t GetAdapterModeCount(uint32_t adapter) const override
    {
        return adapter < m_Adapters.size() ? uint32_t(m_Adapters[adapter].m_Modes.size()) : 0;
    }
    int32_t EnumAdapterModes(uint32_t adapter, uint32_t mode, pg::tGfxDisplayMode* out) const override
    {
        if (adapter >= m_Adapters.size() || mode >= m_Adapters[adapter].m_Modes.size())
            return pg::D3DERR_INVALIDCALL;
        *out = m_Adapters[adapter].m_Modes[mode];
        return pg::D3D_OK;
    }
    int32_t GetAdapterDisplayMode(uint32_t adapter, pg::tGfxDisplayMode* out) const override
    {
        if (adapter >= m_Adapters.size())
            return pg::D3DERR_INVALIDCALL;
        *out = m_Adapters[adapter].m_Desktop;
        return pg::D3D_OK;
    }
    int32_t GetDeviceCaps(uint32_t adapter, pg::eGfxDevType, pg::tGfxCaps* caps) const override
    {
        if (adapter >= m_Adapters.size() || !m_Adapters[adapter].m_bCapsReadable)
            return pg::D3DERR_NOTAVAILABLE;
        *caps = m_Adapters[adapter].m_Caps;
        return pg::D3D_OK;
    }
    int32_t CheckDeviceType(uint32_t adapter, pg::eGfxDevType, pg::eGfxFormat display, pg::eGfxFormat backBuffer,
                            bool windowed) const override
    {
        if (adapter >= m_Adapters.size() || display == pg::D3DFMT_UNKNOWN)
            return pg::D3DERR_NOTAVAILABLE;
        for (const tBackBuffer& row : m_BackBuffers)
            if (row.m_eFormat == backBuffer && (windowed ? row.m_bWindowed : row.m_bFullScreen))
                return pg::D3D_OK;
        return pg::D3DERR_NOTAVAILABLE;
    }
    int32_t CheckDeviceFormat(uint32_t adapter, pg::eGfxDevType, pg::eGfxFormat display, uint32_t usage,
                              pg::eGfxResourceType type, pg::eGfxFormat format) const override
    {
        if (adapter >= m_Adapters.size() || display == pg::D3DFMT_UNKNOWN)
            return pg::D3DERR_NOTAVAILABLE;
        for (const tFormatAnswer& row : m_Formats)
            if (row.m_dwUsage == usage && row.m_eType == type && row.m_eFormat == format)
                return pg::D3D_OK;
        return pg::D3DERR_NOTAVAILABLE;
    }
    int32_t CheckDeviceMultiSampleType(uint32_t adapter, pg::eGfxDevType, pg::eGfxFormat format, bool,
                                       pg::eGfxMultiSample samples) const override
    {
        if (adapter >= m_Adapters.size())
            return pg::D3DERR_NOTAVAILABLE;
        for (const auto& row : m_MultiSamples)
            if (row.first == format && row.second == samples)
                return pg::D3D_OK;
        return pg::D3DERR_NOTAVAILABLE;
    }
    int32_t CheckDepthStencilMatch(uint32_t adapter, pg::eGfxDevType, pg::eGfxFormat display, pg::eGfxFormat target,
                                   pg::eGfxFormat depth) const override
    {
        if (adapter >= m_Adapters.size() || display == pg::D3DFMT_UNKNOWN || target == pg::D3DFMT_UNKNOWN)
            return pg::D3DERR_NOTAVAILABLE;
        return std::find(m_DepthMatches.begin(), m_DepthMatches.end(), depth) != m_DepthMatches.end()
                   ? pg::D3D_OK
                   : pg::D3DERR_NOTAVAILABLE;
    }

    int32_t CreateDevice(uint32_t adapter, pg::eGfxDevType, void*, uint32_t, pg::tGfxPresentParameters* params,
                         pg::Device** device) override
    {
        *device = nullptr;
        m_DeviceRequests.push_back(*params);
        if (adapter >= m_Adapters.size())
            return pg::D3DERR_NOTAVAILABLE;
        if (m_nDeviceRefusals > 0) {
            --m_nDeviceRefusals;
            return pg::D3DERR_NOTAVAILABLE;
        }
        m_pLastDevice = new pg::RecordingDevice(*params);
        *device = m_pLastDevice;
        return pg::D3D_OK;
    }

    std::vector<tFakeAdapter> m_Adapters;
    std::vector<tFormatAnswer> m_Formats;
    std::vector<pg::eGfxFormat> m_DepthMatches;
    std::vector<std::pair<pg::eGfxFormat, pg::eGfxMultiSample>> m_MultiSamples;
    std::vector<tBackBuffer> m_BackBuffers;
    int m_nDeviceRefusals = 0;
    std::vector<pg::tGfxPresentParameters> m_DeviceRequests;
    pg::RecordingDevice* m_pLastDevice = nullptr;  // borrowed: the one who asked for it holds it
};

// CreateSystem answers a fake of the scope's own while the scope lives, or no
// description at all for a scope made with null. The scope keeps one reference;
// the fake goes with the last one.
class cSystemScope
{
public:
    cSystemScope() : cSystemScope(new FakeSystem) {}
    explicit cSystemScope(std::nullptr_t) : cSystemScope(static_cast<FakeSystem*>(nullptr)) {}
    ~cSystemScope()
    {
        pg::SetSystemMaker(m_pfnPrevious);
        if (Current())
            Current()->Release();
        Current() = nullptr;
    }
    cSystemScope(const cSystemScope&) = delete;
    cSystemScope& operator=(const cSystemScope&) = delete;

    FakeSystem& Fake() { return *Current(); }
    tFakeAdapter& Adapter(size_t index = 0) { return Current()->m_Adapters[index]; }

private:
    explicit cSystemScope(FakeSystem* fake)
    {
        Current() = fake;
        m_pfnPrevious = pg::SetSystemMaker([]() -> pg::System* {
            if (!Current())
                return nullptr;
            Current()->Retain();
            return Current();
        });
    }
    static FakeSystem*& Current()
    {
        static FakeSystem* fake = nullptr;
        return fake;
    }
    pg::tSystemMaker m_pfnPrevious;
};

} // namespace test::gfx
