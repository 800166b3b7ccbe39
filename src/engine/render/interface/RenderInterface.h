#pragma once
// The render interface: the render managers' lives, the video configuration in the
// "r_*" console variables, its check against the hardware description, and the life
// of the one renderer (creation, reconfiguration, reset, destruction).

#include <cstdint>
#include <vector>

#include "engine/render/front/RenderRecords.h"

class cConsole;
class cConsoleVar;
class cRender;
class cRenderItemDesc;

// A render manager (stream data, pipelines, shaders, textures, the light engine, models).
// Each one registers itself before main; InitRenderInterface makes them in ascending order
// and DoneRenderInterface releases them by descending done rank. A manager that holds
// device objects also takes part in a reset: by ascending reset rank each is precached
// into a block and releases its objects, and once the device is back each is restored
// from its block in the reverse order. A rank of 0 is the order itself.
struct tRenderManager
{
    int m_nOrder;
    void (*m_pfnInit)(); // makes the manager when it does not exist
    void (*m_pfnDone)(); // releases it when it exists
    // Null for a manager without device objects.
    int (*m_pfnPrecacheSize)() = nullptr;
    void (*m_pfnPrecache)(void* block) = nullptr;
    void (*m_pfnRelease)() = nullptr;
    void (*m_pfnRestore)(const void* block) = nullptr;
    int m_nDoneRank = 0;
    int m_nResetRank = 0;
};
void RegisterRenderManager(const tRenderManager* manager);
// The texture manager's reset rank. The interface's post-processing target is made again
// once the managers of this rank and above are restored, before those below it.
constexpr int kTexturesResetRank = 30;

// The life of a manager held in one global pointer: made when missing, deleted and cleared;
// with GetPrecacheSize, Precache, DeleteAll and Restore it also goes through a reset.
template <class T, T** Global>
constexpr tRenderManager RenderManagerOf(int order, int doneRank = 0, int resetRank = 0)
{
    tRenderManager manager = { order,
                               [] {
                                   if (!*Global)
                                       *Global = new T;
                               },
                               [] {
                                   delete *Global;
                                   *Global = nullptr;
                               },
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               doneRank,
                               resetRank };
    if constexpr (requires(T& t, void* block, const void* from) {
                      t.GetPrecacheSize();
                      t.Precache(block);
                      t.DeleteAll();
                      t.Restore(from);
                  }) {
        manager.m_pfnPrecacheSize = [] { return *Global ? int((*Global)->GetPrecacheSize()) : 0; };
        manager.m_pfnPrecache = [](void* block) {
            if (*Global)
                (*Global)->Precache(block);
        };
        manager.m_pfnRelease = [] {
            if (*Global)
                (*Global)->DeleteAll();
        };
        manager.m_pfnRestore = [](const void* block) {
            if (*Global)
                (*Global)->Restore(block);
        };
    }
    return manager;
}

// The device back end lies above the render interface: the area that holds it registers
// its maker before main. While none is registered, api 1 makes the null back end.
using tRenderBackEndMaker = cRender* (*)();
void RegisterRenderBackEnd(tRenderBackEndMaker maker);

// What the render interface asks of the managers above it; each area fills its own
// fields when it registers. A null field is skipped.
struct tRenderHooks
{
    void (*m_pfnSetTextureScale)(float scale) = nullptr;
    // The index of a texture made for a render target, -1 when none.
    int (*m_pfnLoadTargetTexture)(const char* name, int width, int height) = nullptr;
    void (*m_pfnDeleteTexture)(int index) = nullptr;
    void (*m_pfnDeleteAllShaders)() = nullptr;
    void (*m_pfnSetShadowMapRes)(int resolution) = nullptr;
    void (*m_pfnLoadShadowMapShaders)() = nullptr;
    void (*m_pfnDeleteShadowMapShader)() = nullptr;
    void (*m_pfnClearModelCache)() = nullptr;
};
tRenderHooks& RenderHooks();

// Makes the render interface and the registered render managers and registers "DoneRenderInterface".
void InitRenderInterface();
void DoneRenderInterface();

// The video configuration: 20 integers in this order.
struct tVideoConfig
{
    int32_t m_nApi = 1;            // 1 the device renderer, any other value the null one; 0 and 4 skip the check
    int32_t m_nAdapter = 0;
    int32_t m_nWidth = 640;
    int32_t m_nHeight = 480;
    int32_t m_bWindowed = 0;
    int32_t m_nDisplayBpp = 16;
    int32_t m_nZBufferBpp = 16;
    int32_t m_nTextureBpp = 16;
    int32_t m_bTripleBuffer = 0;
    int32_t m_nTexFilter = 2;      // 0 none, 1 point, 2 bilinear, 3 trilinear, 4 anisotropic
    int32_t m_nTextureScale = 100; // percent
    int32_t m_nGamma = 50;
    int32_t m_nBrightness = 50;
    int32_t m_nContrast = 50;
    int32_t m_nShadowType = 1;     // 0 none, 1 simple, 2 shadow map, 3 shadow map on models
    int32_t m_nShadowMapRes = 256;
    int32_t m_nAntiAlias = 0;
    int32_t m_bPostProcess = 0;
    int32_t m_bDithering = 0;
    int32_t m_bSpecular = 1;
};
static_assert(sizeof(tVideoConfig) == 20 * sizeof(int32_t));

class cRenderInterface
{
public:
    static constexpr int kVarCount = 20;
    // The largest texture side: the back buffer and the post-processing target are no larger.
    static constexpr int kMaxSide = 16384;

    cRenderInterface();
    virtual ~cRenderInterface();
    cRenderInterface(const cRenderInterface&) = delete;
    cRenderInterface& operator=(const cRenderInterface&) = delete;

    // The 20 "r_*" variables (saved in the configuration file), "r_apply" and "r_default".
    void RegisterConsole(cConsole* console);
    void UnregisterConsole();
    void GetConsoleConfig(tVideoConfig* config) const;
    void SetConsoleConfig(const tVideoConfig& config);
    void ConsoleApply();
    void ConsoleDefault();

    // From the console variables; false when no renderer could be made (the error text says why).
    bool CreateRender(void* window);
    // Checks the configuration (writing an adjusted one back into it and the console), makes the
    // renderer, scales the textures and allocates the interface's resources.
    bool CreateRender(void* window, tVideoConfig* config);
    // The renderer of the api, initialised; null when it cannot be made.
    cRender* CreateRender(void* window, int api, const tRenderConfig& params);
    // Applies a configuration to the running renderer, with a reset when the device must change.
    bool SetConfig(const tVideoConfig& config);
    // Re-creates the renderer with the current configuration and restores every device object.
    void Reset();
    void DestroyRender();

    bool GatherHardwareInfo(cRenderItemDesc* root);
    // True when the configuration can be used as it is; else false with the adjusted one in out.
    bool CheckConfig(const tVideoConfig& in, const cRenderItemDesc* root, tVideoConfig* out);
    bool CheckCfg(const tVideoConfig& in, tVideoConfig* out) { return CheckConfig(in, m_pDesc, out); }
    bool CheckCfg(const tVideoConfig& in);
    void TraceDesc(const cRenderItemDesc* root) const;
    // False when the device's description could not fill the parameters (their formats stay 0).
    bool GetRenderParam(const tVideoConfig& config, tRenderConfig* params) const;
    // Flag 1: the post-processing target; flag 2: the shadow-map shaders.
    void AllocateRenderResources(int flags);
    void DeleteRenderResources();

    // The render option tree from the graphics device's description, with the desktop's format
    // and mode (width, height, 0); adds nothing when there is no description.
    static void DXGatherInfo(cRenderItemDesc* root, int32_t* desktopFormat, int32_t* desktopWidth,
                             int32_t* desktopHeight, int32_t* desktopFourth);
    // The device configuration of a checked video configuration. False, with every word the
    // device decides left at 0, when the description or the adapter's capabilities cannot be had.
    static bool DXGetParam(const tVideoConfig& config, tRenderConfig* params, int32_t desktopFormat,
                           int32_t desktopWidth, int32_t desktopHeight, int32_t desktopFourth);

    // What makes the back end of an api; tests put a failing one in. Answers the maker it replaces.
    using tRenderMaker = cRender* (*)(int api);
    static tRenderMaker SetRenderMaker(tRenderMaker maker);
    // What resizes the application's window after a reset; null: no window. Answers the hook it replaces.
    using tWindowSizeHook = void (*)(int width, int height);
    static tWindowSizeHook SetWindowSizeHook(tWindowSizeHook hook);
    // Sizes the application's window through the hook, when there is one.
    static void SizeWindow(int width, int height);
    // Cleared, api 1 makes the null back end too, which opens no graphics device (a dedicated server).
    static void SetDeviceAllowed(bool allowed);
    static bool IsDeviceAllowed();

    const char* GetErrorText() const { return m_szError; }
    const tVideoConfig& GetConfig() const { return m_Config; }
    const tRenderConfig& GetParams() const { return m_Params; }
    const cRenderItemDesc* GetDesc() const { return m_pDesc; }

    void* m_pWindow = nullptr;
    tVideoConfig m_Config;
    tRenderConfig m_Params = {};
    cRenderItemDesc* m_pDesc = nullptr;
    char m_szError[256] = "";
    int32_t m_nDesktopFormat = PF_X8R8G8B8;
    int32_t m_nDesktopWidth = 640;
    int32_t m_nDesktopHeight = 480;
    int32_t m_nDesktopFourth = 0;
    int32_t m_nTargetTexture = -1; // the post-processing target, -1 when none
    cConsole* m_pConsole = nullptr;
    cConsoleVar* m_apVars[kVarCount] = {};

private:
    void SetError(const char* text);
    // The one renderer made and restored into during a reset, trying the configuration,
    // then the previous one, then the null back end.
    cRender* RecreateRender();
    bool InitInPlace();

    // The renderer this interface made and owns; one put in place by someone else is theirs.
    cRender* m_pMade = nullptr;
    tVideoConfig m_PrevConfig;
    tRenderConfig m_PrevParams = {};
};

// A reset in two halves, for a renderer that closes and initialises itself again (around
// movie playback) as for one that the interface makes anew: Suspend drops the interface's
// own resources (the post-processing target, the shadow-map shaders), precaches and
// releases every render manager by reset rank, then precaches the renderer; Restore, once
// the renderer is initialised again, restores the renderer, then the managers in the
// reverse order, making the interface's post-processing target again right after the
// textures (so that it takes no index a restored texture had, and the pipelines restored
// after them find it), and its shadow-map shaders last. Restoring into no renderer frees
// the blocks and restores nothing.
class cRenderSuspension
{
public:
    // The interface whose resources go and come back; null for none.
    explicit cRenderSuspension(cRenderInterface* owner) : m_pOwner(owner) {}
    ~cRenderSuspension();
    cRenderSuspension(const cRenderSuspension&) = delete;
    cRenderSuspension& operator=(const cRenderSuspension&) = delete;

    void Suspend(cRender* render);
    void Restore(cRender* render);
    bool IsHeld() const { return m_bHeld; }

private:
    void Free();

    cRenderInterface* m_pOwner;
    std::vector<const tRenderManager*> m_Managers;
    std::vector<void*> m_Blocks;
    void* m_pRenderBlock = nullptr;
    bool m_bHeld = false;
};

// Null until InitRenderInterface.
extern cRenderInterface* g_pRenderInterface;
