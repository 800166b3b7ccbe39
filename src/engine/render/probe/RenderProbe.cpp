// The render option tree from the graphics device's description.
#include "engine/render/probe/RenderProbe.h"

#include <cstdio>

#include "engine/core/containers/Sort.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/probe/RenderItemDesc.h"
#include "engine/render/tables/RenderTables.h"

using namespace platform::gfx;

namespace {

// Tree levels below the root.
enum
{
    // The gather functions pass no parent item along. Each finds its parent as the newest item of
    // a level through LastAt, so an item must be added before the functions that fill it are
    // called, and its branch finished before a sibling is added. A depth item, for example, is
    // reached from the root by taking the last child four times.
    LEVEL_API = 1,
    LEVEL_ADAPTER = 2,
    LEVEL_MODE = 3,
    LEVEL_DEPTH = 4,
    LEVEL_CATEGORY = 5,
    LEVEL_OPTION = 6,
};

// The item reached from the root by taking the last child level times; null where a level is empty.
cRenderItemDesc* LastAt(cRenderItemDesc* root, int level)
{
    cRenderItemDesc* item = root;
    // On an item without children the index is -1, for which Get returns null; that ends the loop.
    for (int i = 0; i < level && item; ++i)
        item = item->Get(item->GetChildCount() - 1);
    return item;
}

// -1 for a format without an engine pixel format.
int32_t BppOf(eGfxFormat format)
{
    return GetBpp(int32_t(GetRenderFormat(format)));
}

void AddBits(cRenderItemDesc* parent, int32_t bits)
{
    // The number is kept in value word 0 beside the text, so "32 bit" can also be found by the
    // value 32.
    char name[32];
    snprintf(name, sizeof(name), "%d bit", bits);
    parent->Add(bits, name);
}

// Collected depths in ascending order: the table sorts largest first and is taken from its end.
template <int N>
void AddDepthsAscending(cRenderItemDesc* parent, cSort<int32_t, N, int32_t>& depths)
{
    // The bounds of Sort are inclusive, so an empty table would ask for an end of -1.
    if (depths.GetCount() > 0)
        depths.Sort(0, depths.GetCount() - 1);
    for (int i = depths.GetCount() - 1; i >= 0; --i)
        AddBits(parent, depths.GetAt(i).m_Item);
}

// Several candidate formats share one depth, D24S8 and D32 for instance, and each depth is to be
// offered once.
template <int N>
bool Holds(const cSort<int32_t, N, int32_t>& depths, int32_t bits)
{
    for (int i = 0; i < depths.GetCount(); ++i)
        if (depths.GetAt(i).m_Item == bits)
            return true;
    return false;
}

// The order of the two candidate tables does not affect the tree: the functions below take bit
// depths, which are sorted later, or ask whether any entry fits.
constexpr ePixelFormat kDepthCandidates[] = { PF_D24S8, PF_D24X4S4, PF_D32, PF_D24X8, PF_D15S1, PF_D16, PF_D16_LOCKABLE };
constexpr ePixelFormat kColourCandidates[] = { PF_A8R8G8B8, PF_X8R8G8B8, PF_R5G6B5, PF_A1R5G5B5, PF_A4R4G4B4 };

// The depth format must exist as a surface under the display format and must also pair with the
// colour format drawn to. The second question is asked only after the first succeeds.
bool DepthSurfaceFits(System* system, uint32_t adapter, eGfxFormat display, eGfxFormat target, eGfxFormat depth)
{
    return !Failed(system->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL,
                                             D3DRTYPE_SURFACE, depth))
           && !Failed(system->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, display, target, depth));
}

} // namespace

// Builds the whole tree below root, one adapter after the other. The desktop words describe
// adapter 0 and are written only when its mode can be read, so the caller sets them beforehand.
// Without a graphics system neither the tree nor the words change.
void cRenderInterface::DXGatherInfo(cRenderItemDesc* root, int32_t* desktopFormat, int32_t* desktopWidth,
                                    int32_t* desktopHeight, int32_t* desktopFourth)
{
    System* system = CreateSystem();
    if (!system)
        return;
    // Has to come before the adapters: DXGatherAdapter hangs each of them under the last child of
    // the root.
    root->Add(1, "DirectX");
    tGfxDisplayMode desktop;
    if (!Failed(system->GetAdapterDisplayMode(0, &desktop))) {
        *desktopFormat = int32_t(GetRenderFormat(desktop.Format));
        *desktopWidth = int32_t(desktop.Width);
        *desktopHeight = int32_t(desktop.Height);
        *desktopFourth = 0;
    }
    const uint32_t adapters = system->GetAdapterCount();
    for (uint32_t adapter = 0; adapter < adapters; ++adapter)
        DXGatherAdapter(root, adapter, system);
    system->Release();
}

void DXGatherAdapter(cRenderItemDesc* root, uint32_t adapter, System* system)
{
    tGfxCaps caps;
    // An adapter without a hardware device gets no item at all.
    if (Failed(system->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps)))
        return;
    cRenderItemDesc* api = LastAt(root, LEVEL_API);
    if (!api)
        return;
    tGfxAdapterIdentifier identifier = {};
    // A failed query may leave the structure partly filled, so it is cleared and the adapter gets
    // an empty name.
    if (Failed(system->GetAdapterIdentifier(adapter, D3DENUM_NO_WHQL_LEVEL, &identifier)))
        identifier = {};
    // Add reads up to the terminator, so one is forced into the last byte in case the description
    // fills its array.
    identifier.Description[sizeof(identifier.Description) - 1] = '\0';
    api->Add(identifier.Description);
    DXGatherMode(root, adapter, false, system);
    // Full screen is gathered for every adapter that gets this far, the window just where the
    // device can render into one. The order matters, as each call fills the newest mode item.
    if (caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED)
        DXGatherMode(root, adapter, true, system);
}

void DXGatherMode(cRenderItemDesc* root, uint32_t adapter, bool windowed, System* system)
{
    cRenderItemDesc* item = LastAt(root, LEVEL_ADAPTER);
    if (!item)
        return;
    // The value tells the modes apart without the text: 0 is full screen, 1 is windowed.
    item->Add(windowed ? 1 : 0, windowed ? "Windowed" : "FullScreen");
    DXGatherDisplay(root, adapter, windowed, system);
}

// Collects the display depths of one mode and builds a full set of option categories under each.
// If nothing of 16 bits or more is found, the mode item stays without children.
void DXGatherDisplay(cRenderItemDesc* root, uint32_t adapter, bool windowed, System* system)
{
    cRenderItemDesc* mode = LastAt(root, LEVEL_MODE);
    if (!mode)
        return;
    // (format, depth); the first format met for a depth wins.
    cSort<eGfxFormat, 4, int32_t> depths;
    tGfxDisplayMode display;
    if (windowed) {
        // A window runs in the current desktop mode, so there is a single depth to offer. The
        // lower limit of 16 also turns away the -1 of a format the engine does not know.
        if (Failed(system->GetAdapterDisplayMode(adapter, &display)) || BppOf(display.Format) < 16)
            return;
        depths.Add(display.Format, BppOf(display.Format));
    } else {
        const uint32_t count = system->GetAdapterModeCount(adapter);
        for (uint32_t i = 0; i < count; ++i) {
            if (Failed(system->EnumAdapterModes(adapter, i, &display)))
                continue;
            const int32_t bits = BppOf(display.Format);
            // The driver lists one format again for every size and refresh rate, so a depth
            // already in the table is passed over.
            bool held = false;
            for (int k = 0; k < depths.GetCount(); ++k)
                held = held || depths.GetAt(k).m_Key == bits;
            if (bits >= 16 && !held)
                depths.Add(display.Format, bits);
        }
    }
    if (depths.GetCount() > 0)
        depths.Sort(0, depths.GetCount() - 1);
    // Read from the end, where the smallest depth lies after the sort: with 16 and 32 bits the
    // 16-bit item is added first.
    for (int i = depths.GetCount() - 1; i >= 0; --i) {
        const eGfxFormat format = depths.GetAt(i).m_Item;
        // The back buffer is always asked of full screen, also for the windowed mode.
        const eGfxFormat backBuffer =
            Failed(system->CheckDeviceType(adapter, D3DDEVTYPE_HAL, format, D3DFMT_A8R8G8B8, false)) ? format
                                                                                                    : D3DFMT_A8R8G8B8;
        // This item must exist before the calls below, since each of them looks up the newest
        // depth item. Their order sets the order of the categories.
        AddBits(mode, depths.GetAt(i).m_Key);
        DXGatherTripleBuffer(root, adapter, windowed, system, format);
        DXGatherGamma(root, adapter, windowed, system, format);
        DXGatherTFilter(root, adapter, windowed, system, format);
        DXGatherRes(root, adapter, windowed, system, format);
        DXGatherZBpp(root, adapter, windowed, system, format);
        DXGatherTBpp(root, adapter, windowed, system, format);
        DXGatherShadow(root, adapter, windowed, system, format);
        DXGatherAAlias(root, adapter, windowed, system, format, backBuffer);
        DXGatherPProcess(root, adapter, windowed, system, format, backBuffer);
    }
}

void DXGatherTripleBuffer(cRenderItemDesc* root, uint32_t, bool windowed, System*, eGfxFormat)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    if (!depth)
        return;
    // This form of Add stores the position as the value, so "Triplebuffer" gets 0, "Gamma" 1 and
    // so on up to "AntiAliasing" with 7. A category put in between would shift the numbers after
    // it.
    cRenderItemDesc* item = depth->Add("Triplebuffer");
    item->Add(0, "Off");
    if (!windowed)
        item->Add(1, "On");
}

void DXGatherGamma(cRenderItemDesc* root, uint32_t adapter, bool windowed, System* system, eGfxFormat)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    if (!depth)
        return;
    cRenderItemDesc* item = depth->Add("Gamma");
    item->Add(0, "Off");
    tGfxCaps caps;
    // The gamma ramp acts on the whole screen, so a window is offered just "Off". The same holds
    // when the capabilities cannot be read.
    if (!windowed && !Failed(system->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps))
        && (caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA))
        item->Add(1, "On");
}

void DXGatherTFilter(cRenderItemDesc* root, uint32_t adapter, bool, System* system, eGfxFormat)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    if (!depth)
        return;
    cRenderItemDesc* item = depth->Add("TextureFilter");
    // Added before the capabilities are read, so the category has an entry even if that fails.
    item->Add(RENDER_FILTER_NONE, "None");
    tGfxCaps caps;
    if (Failed(system->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps)))
        return;
    const uint32_t f = caps.TextureFilterCaps;
    // Each filter below is tested on its own against all the bits it needs; one that is missing
    // does not keep a later one out.
    const auto has = [f](uint32_t bits) { return (f & bits) == bits; };
    if (has(D3DPTFILTERCAPS_MIPFPOINT))
        item->Add(RENDER_FILTER_POINT, "Point");
    if (has(D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT))
        item->Add(RENDER_FILTER_BILINEAR, "Bilinear");
    if (has(D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFLINEAR))
        item->Add(RENDER_FILTER_TRILINEAR, "Trilinear");
    if (has(D3DPTFILTERCAPS_MAGFANISOTROPIC | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC))
        item->Add(RENDER_FILTER_ANISOTROPIC, "Anisotropic");
}

namespace {

// A window may take any size: these are offered beside the display's own modes.
constexpr uint32_t kWindowSizes[][2] = { { 640, 480 },   { 800, 600 },   { 1024, 768 },  { 1280, 720 },
                                         { 1280, 1024 }, { 1600, 900 }, { 1920, 1080 } };

} // namespace

// Gathers one entry for each size among the display modes of the same bit depth, with the highest
// refresh rate met, and adds them from the fewest pixels to the most. A window also gets the fixed
// sizes above.
void DXGatherRes(cRenderItemDesc* root, uint32_t adapter, bool windowed, System* system, eGfxFormat display)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    if (!depth)
        return;
    cRenderItemDesc* item = depth->Add("Resolutions");
    // One entry a size, keyed by its pixel count; a size past the capacity is left out.
    static constexpr int kCapacity = 256;
    cSort<tGfxDisplayMode, kCapacity, uint32_t> sizes;
    const int32_t bits = BppOf(display);
    const uint32_t count = system->GetAdapterModeCount(adapter);
    const auto take = [&sizes](const tGfxDisplayMode& mode) {
        // Width and height are compared, not the pixel count used as key: 1280 x 1024 and 1024 x
        // 1280 both count 1310720 pixels but are different sizes.
        int held = -1;
        for (int k = 0; k < sizes.GetCount() && held < 0; ++k)
            if (sizes.GetAt(k).m_Item.Width == mode.Width && sizes.GetAt(k).m_Item.Height == mode.Height)
                held = k;
        if (held < 0)
            sizes.Add(mode, mode.Width * mode.Height);
        else if (mode.RefreshRate > sizes.GetAt(held).m_Item.RefreshRate)
            sizes.GetAt(held).m_Item = mode;
    };
    for (uint32_t i = 0; i < count; ++i) {
        tGfxDisplayMode mode;
        // Bit depths are compared, not formats, so a mode of another format with equally many bits
        // is taken too.
        if (!Failed(system->EnumAdapterModes(adapter, i, &mode)) && BppOf(mode.Format) == bits)
            take(mode);
    }
    // These come after the real modes and carry a refresh rate of 0. If 1920 x 1080 is already
    // held at 60 Hz it keeps the 60, as 0 is not higher; a size the display does not list is added
    // with 0.
    if (windowed)
        for (const auto& size : kWindowSizes)
            take(tGfxDisplayMode{ size[0], size[1], 0, display });
    if (sizes.GetCount() > 0)
        sizes.Sort(0, sizes.GetCount() - 1);
    for (int i = sizes.GetCount() - 1; i >= 0; --i) {
        const tGfxDisplayMode& mode = sizes.GetAt(i).m_Item;
        char name[48];
        snprintf(name, sizeof(name), "%d x %d", int(mode.Width), int(mode.Height));
        // Width and height in words 0 and 1 let a resolution be found by its two numbers, whatever
        // refresh rate is in word 2.
        const uint32_t value[3] = { mode.Width, mode.Height, mode.RefreshRate };
        item->Add(value, name);
    }
}

void DXGatherZBpp(cRenderItemDesc* root, uint32_t adapter, bool, System* system, eGfxFormat display)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    if (!depth)
        return;
    cRenderItemDesc* item = depth->Add("ZbufferBpp");
    cSort<int32_t, 4, int32_t> depths;
    for (const ePixelFormat candidate : kDepthCandidates) {
        const int32_t bits = GetBpp(candidate);
        // The display format is passed twice because it also stands for the colour format that the
        // depth surface has to pair with.
        if (DepthSurfaceFits(system, adapter, display, display, g_DXPixelFormat[candidate]) && !Holds(depths, bits))
            depths.Add(bits, bits);
    }
    AddDepthsAscending(item, depths);
}

void DXGatherTBpp(cRenderItemDesc* root, uint32_t adapter, bool, System* system, eGfxFormat display)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    if (!depth)
        return;
    cRenderItemDesc* item = depth->Add("TextureBpp");
    cSort<int32_t, 32, int32_t> depths;
    for (const ePixelFormat candidate : kColourCandidates) {
        const int32_t bits = GetBpp(candidate);
        // A usage of 0 asks for plain textures that are sampled, not for ones that can be drawn
        // into.
        if (!Failed(system->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, 0, D3DRTYPE_TEXTURE,
                                              g_DXPixelFormat[candidate]))
            && !Holds(depths, bits))
            depths.Add(bits, bits);
    }
    AddDepthsAscending(item, depths);
}

void DXGatherShadow(cRenderItemDesc* root, uint32_t adapter, bool windowed, System* system, eGfxFormat display)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    if (!depth)
        return;
    cRenderItemDesc* item = depth->Add("ShadowType");
    // These two are offered on every device; the two map types below need an A8R8G8B8 texture that
    // can be drawn into.
    item->Add(0, "None");
    item->Add(1, "Simple");
    if (Failed(system->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                         D3DFMT_A8R8G8B8)))
        return;
    item->Add(2, "ShadowMap");
    // Must follow its item directly, as the sizes go under the newest option. With both items
    // added first, both sets of sizes would land under "ShadowMapModel".
    DXGatherShadowMapRes(root, adapter, windowed, system, display);
    item->Add(3, "ShadowMapModel");
    DXGatherShadowMapRes(root, adapter, windowed, system, display);
}

void DXGatherShadowMapRes(cRenderItemDesc* root, uint32_t, bool, System*, eGfxFormat)
{
    // One level deeper than the other options: the newest option is the shadow type just added,
    // and the sizes become its children.
    cRenderItemDesc* shadow = LastAt(root, LEVEL_OPTION);
    if (!shadow)
        return;
    shadow->Add(64, "Low");
    shadow->Add(128, "Med");
    shadow->Add(256, "Hi");
}

// Offers a sample count when the back buffer takes it and at least one usable depth format takes
// it too, since colour and depth surfaces that are used together must have the same sample type.
// The rule covers "None" as well, so the category can stay empty.
void DXGatherAAlias(cRenderItemDesc* root, uint32_t adapter, bool windowed, System* system, eGfxFormat display,
                    eGfxFormat backBuffer)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    if (!depth)
        return;
    cRenderItemDesc* item = depth->Add("AntiAliasing");
    static const struct
    {
        eGfxMultiSample m_eSamples;
        const char* m_pszName;
    } kLevels[] = { { D3DMULTISAMPLE_NONE, "None" }, { D3DMULTISAMPLE_2_SAMPLES, "2x" }, { D3DMULTISAMPLE_4_SAMPLES, "4x" } };
    for (const auto& level : kLevels) {
        if (Failed(system->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, backBuffer, windowed, level.m_eSamples)))
            continue;
        bool depthFits = false;
        for (const ePixelFormat candidate : kDepthCandidates) {
            const eGfxFormat format = g_DXPixelFormat[candidate];
            // The depth format is checked first without and then with multisampling: pairing with
            // the back buffer does not by itself mean that it supports this sample count.
            if (DepthSurfaceFits(system, adapter, display, backBuffer, format)
                && !Failed(system->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, format, windowed,
                                                              level.m_eSamples)))
                depthFits = true;
        }
        // The value is the engine's own number for the sample type, converted from the device's.
        if (depthFits)
            item->Add(int32_t(GetRenderFormat(level.m_eSamples)), level.m_pszName);
    }
}

// Adds a single item without options below it, so its presence is the answer. It is left out when
// the capabilities cannot be read.
void DXGatherPProcess(cRenderItemDesc* root, uint32_t adapter, bool windowed, System* system, eGfxFormat display,
                      eGfxFormat backBuffer)
{
    cRenderItemDesc* depth = LastAt(root, LEVEL_DEPTH);
    tGfxCaps caps;
    if (!depth || Failed(system->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps)))
        return;
    // The capability bit means that textures whose sides are not powers of two, such as 1280 x
    // 720, are allowed under restrictions. The back buffer format must also work with the display
    // in this mode.
    if ((caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL)
        && !Failed(system->CheckDeviceType(adapter, D3DDEVTYPE_HAL, display, backBuffer, windowed)))
        depth->Add(1, "PostProcessing");
}
