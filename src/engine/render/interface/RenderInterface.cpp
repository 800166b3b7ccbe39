#include "engine/render/interface/RenderInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/render/probe/RenderItemDesc.h"

cRenderInterface* g_pRenderInterface = nullptr;

namespace {

struct tVarDesc
{
    const char* m_szName;
    int32_t tVideoConfig::*m_pField;
    const char* m_szDefault;
    const char* m_szMin;
    const char* m_szMax; // null: none
};

const tVarDesc kVars[cRenderInterface::kVarCount] = {
    { "r_api", &tVideoConfig::m_nApi, "1", "0", "4" },
    { "r_adapter", &tVideoConfig::m_nAdapter, "0", "0", "1" },
    { "r_width", &tVideoConfig::m_nWidth, "640", "320", "16384" },
    { "r_height", &tVideoConfig::m_nHeight, "480", "200", "16384" },
    { "r_windowed", &tVideoConfig::m_bWindowed, "1", "0", "1" },
    { "r_zbufferbpp", &tVideoConfig::m_nZBufferBpp, "16", "16", "32" },
    { "r_displaybpp", &tVideoConfig::m_nDisplayBpp, "16", "16", "32" },
    { "r_texturebpp", &tVideoConfig::m_nTextureBpp, "16", "16", "32" },
    { "r_triplebuffer", &tVideoConfig::m_bTripleBuffer, "0", "0", "1" },
    { "r_texfilter", &tVideoConfig::m_nTexFilter, "2", "0", "4" },
    { "r_texturescale", &tVideoConfig::m_nTextureScale, "100", "10", "100" },
    { "r_gamma", &tVideoConfig::m_nGamma, "50", "0", "100" },
    { "r_brightness", &tVideoConfig::m_nBrightness, "50", "-100", "100" },
    { "r_contrast", &tVideoConfig::m_nContrast, "50", "0", "100" },
    { "r_shadow", &tVideoConfig::m_nShadowType, "1", "0", "3" },
    { "r_shadowmapres", &tVideoConfig::m_nShadowMapRes, "64", "32", "256" },
    { "r_antialias", &tVideoConfig::m_nAntiAlias, "0", "0", "4" },
    { "r_dithering", &tVideoConfig::m_bDithering, "0", "0", "1" },
    { "r_specular", &tVideoConfig::m_bSpecular, "1", "0", "1" },
    { "r_postprocess", &tVideoConfig::m_bPostProcess, "0", "0", "1" },
};
const char* const kFuncNames[] = { "r_apply", "r_default" };

bool s_bDeviceAllowed = true;
tRenderBackEndMaker s_pfnMakeDevice = nullptr;

cRender* MakeBackEnd(int api)
{
    if (api == 1 && s_bDeviceAllowed && s_pfnMakeDevice)
        return s_pfnMakeDevice();
    return new cRenderNULL;
}

cRenderInterface::tRenderMaker s_pfnMakeRender = MakeBackEnd;
cRenderInterface::tWindowSizeHook s_pfnSetWindowSize = nullptr;

std::vector<const tRenderManager*>& RenderManagers()
{
    static std::vector<const tRenderManager*> managers;
    return managers;
}

int DoneRank(const tRenderManager* manager)
{
    return manager->m_nDoneRank ? manager->m_nDoneRank : manager->m_nOrder;
}

int ResetRank(const tRenderManager* manager)
{
    return manager->m_nResetRank ? manager->m_nResetRank : manager->m_nOrder;
}

void RenderTraceParams(const tRenderConfig& params)
{
    Printf(CH_IRENDER, "render parameters: api %d adapter %d %dx%d windowed %d formats %d/%d\n", params.m_nApi,
           params.m_nAdapter, params.m_nWidth, params.m_nHeight, params.m_bWindowed, params.m_nBackBufferFormat,
           params.m_nDepthFormat);
}

void SetTextureScale(int percent)
{
    if (RenderHooks().m_pfnSetTextureScale)
        RenderHooks().m_pfnSetTextureScale(float(percent) * 0.01f);
}

} // namespace

tRenderHooks& RenderHooks()
{
    static tRenderHooks hooks;
    return hooks;
}

void RegisterRenderBackEnd(tRenderBackEndMaker maker)
{
    s_pfnMakeDevice = maker;
}

void RegisterRenderManager(const tRenderManager* manager)
{
    auto& managers = RenderManagers();
    const auto place = std::upper_bound(managers.begin(), managers.end(), manager,
                                        [](const tRenderManager* a, const tRenderManager* b) { return a->m_nOrder < b->m_nOrder; });
    managers.insert(place, manager);
}

void InitRenderInterface()
{
    guard(InitRenderInterface);
    if (!g_pRenderInterface)
        g_pRenderInterface = new cRenderInterface;
    for (const tRenderManager* manager : RenderManagers())
        manager->m_pfnInit();
    static tShutdownRecord record = { DoneRenderInterface, "DoneRenderInterface", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}

void DoneRenderInterface()
{
    guard(DoneRenderInterface);
    std::vector<const tRenderManager*> managers = RenderManagers();
    std::stable_sort(managers.begin(), managers.end(),
                     [](const tRenderManager* a, const tRenderManager* b) { return DoneRank(a) > DoneRank(b); });
    for (const tRenderManager* manager : managers)
        manager->m_pfnDone();
    delete g_pRenderInterface;
    g_pRenderInterface = nullptr;
    unguard;
}

cRenderInterface::cRenderInterface()
{
    m_pDesc = new cRenderItemDesc;
    GatherHardwareInfo(m_pDesc);
    TraceDesc(m_pDesc);
}

cRenderInterface::~cRenderInterface()
{
    delete m_pDesc;
}

void cRenderInterface::SetError(const char* text)
{
    snprintf(m_szError, sizeof(m_szError), "%s", text);
}

void cRenderInterface::RegisterConsole(cConsole* console)
{
    guard(cRenderInterface::RegisterConsole);
    if (!console)
        return;
    for (const tVarDesc& var : kVars)
        console->AddVar(SLOT_SAVE, var.m_szName, CVAR_INT, var.m_szDefault, nullptr, var.m_szMin, var.m_szMax);
    console->AddMemberFunc("r_apply", this, &cRenderInterface::ConsoleApply);
    console->AddMemberFunc("r_default", this, &cRenderInterface::ConsoleDefault);
    m_pConsole = console;
    for (int i = 0; i < kVarCount; ++i)
        m_apVars[i] = console->FindVar(kVars[i].m_szName);
    unguard;
}

void cRenderInterface::UnregisterConsole()
{
    guard(cRenderInterface::UnregisterConsole);
    // The console may have gone first; only the one the variables were given to is asked.
    if (m_pConsole && m_pConsole == g_pConsole) {
        for (const tVarDesc& var : kVars)
            m_pConsole->RemoveSlot(var.m_szName);
        for (const char* name : kFuncNames)
            m_pConsole->RemoveSlot(name);
    }
    m_pConsole = nullptr;
    std::fill(std::begin(m_apVars), std::end(m_apVars), nullptr);
    unguard;
}

void cRenderInterface::GetConsoleConfig(tVideoConfig* config) const
{
    for (int i = 0; i < kVarCount; ++i)
        if (m_apVars[i])
            config->*kVars[i].m_pField = int32_t(m_apVars[i]->GetNumber());
}

void cRenderInterface::SetConsoleConfig(const tVideoConfig& config)
{
    for (int i = 0; i < kVarCount; ++i)
        if (m_apVars[i])
            m_apVars[i]->SetNumber(float(config.*kVars[i].m_pField));
}

void cRenderInterface::ConsoleApply()
{
    guard(cRenderInterface::ConsoleApply);
    tVideoConfig config = m_Config;
    GetConsoleConfig(&config);
    SetConfig(config);
    unguard;
}

void cRenderInterface::ConsoleDefault()
{
    for (cConsoleVar* var : m_apVars)
        if (var)
            var->ResetToDefault();
}

bool cRenderInterface::GatherHardwareInfo(cRenderItemDesc* root)
{
    root->Set("Orvane Render");
    DXGatherInfo(root, &m_nDesktopFormat, &m_nDesktopWidth, &m_nDesktopHeight, &m_nDesktopFourth);
    return root->GetChildCount() > 0;
}

void cRenderInterface::TraceDesc(const cRenderItemDesc* root) const
{
    if (root)
        root->WriteDesc("");
}

bool cRenderInterface::CheckCfg(const tVideoConfig& in)
{
    tVideoConfig out;
    return CheckConfig(in, m_pDesc, &out);
}

bool cRenderInterface::CheckConfig(const tVideoConfig& in, const cRenderItemDesc* root, tVideoConfig* out)
{
    guard(cRenderInterface::CheckConfig);
    *out = in;
    if (in.m_nApi == 0 || in.m_nApi == 4)
        return true;
    char message[256] = "Warning on fileds (adjusted):";
    bool adjusted = false;
    const auto append = [&](const char* word) {
        strncat(message, word, sizeof(message) - strlen(message) - 1);
        adjusted = true;
    };
    const auto fail = [&](const char* text) {
        SetError(text);
        *out = tVideoConfig();
        return false;
    };
    const int gammaKey = in.m_nGamma == 50 && in.m_nBrightness == 50 && in.m_nContrast == 50 ? 0 : 1;

    const cRenderItemDesc* api = root ? root->FindChild(in.m_nApi, false) : nullptr;
    if (!api) {
        SetError("Api not found");
        *out = tVideoConfig();
        if (!root || !root->FindChild(out->m_nApi, false))
            out->m_nApi = 0;
        return false;
    }
    const cRenderItemDesc* adapter = api->FindChild(in.m_nAdapter, false);
    if (!adapter)
        return fail("Apapter not found");
    const cRenderItemDesc* mode = adapter->FindChild(in.m_bWindowed, false);
    if (!mode)
        return fail("Mode not found");
    int32_t displayBpp = in.m_nDisplayBpp;
    if (in.m_bWindowed) {
        adjusted = true;
        if (!mode->GetChildCount()) {
            *out = tVideoConfig();
            return false;
        }
        append("display ");
        displayBpp = out->m_nDisplayBpp = int32_t(mode->Get(0)->GetValue(0));
    }
    const cRenderItemDesc* display = mode->FindChild(displayBpp, false);
    if (!display)
        return fail("Display not found");

    const cRenderItemDesc* triple = display->FindChild("Triplebuffer", false);
    if (!triple)
        return fail("Triplebuffer not found (RenderDescription is corrupted)");
    if (!triple->FindChild(in.m_bTripleBuffer, false)) {
        append("TripleBuffer ");
        out->m_bTripleBuffer = 0;
    }
    const cRenderItemDesc* gamma = display->FindChild("Gamma", false);
    if (!gamma)
        return fail("Gamma not found (RenderDescription is corrupted)");
    if (!gamma->FindChild(gammaKey, false)) {
        append("Gamma ");
        out->m_nGamma = out->m_nBrightness = out->m_nContrast = 50;
    }
    const cRenderItemDesc* sizes = display->FindChild("Resolutions", false);
    // A list without sizes has no middle to fall back to.
    if (!sizes || !sizes->GetChildCount())
        return fail("Resolution not found (RenderDescription is corrupted)");
    const uint32_t size[2] = { uint32_t(in.m_nWidth), uint32_t(in.m_nHeight) };
    if (!in.m_bWindowed && !sizes->FindChild(size, false)) {
        append("Resolution ");
        const cRenderItemDesc* middle = sizes->Get(sizes->GetChildCount() / 2);
        out->m_nWidth = int32_t(middle->GetValue(0));
        out->m_nHeight = int32_t(middle->GetValue(1));
    }
    const cRenderItemDesc* depth = display->FindChild("ZbufferBpp", false);
    if (!depth)
        return fail("ZBuffer not found (RenderDescription is corrupted)");
    if (!depth->FindChild(in.m_nZBufferBpp, false)) {
        append("ZBuffer ");
        out->m_nZBufferBpp = 16;
    }
    const cRenderItemDesc* texels = display->FindChild("TextureBpp", false);
    if (!texels)
        return fail("TextureBpp not found (RenderDescription is corrupted)");
    if (!texels->FindChild(in.m_nTextureBpp, false)) {
        append("TextureBpp ");
        out->m_nTextureBpp = 16;
    }
    const cRenderItemDesc* shadows = display->FindChild("ShadowType", false);
    if (!shadows)
        return fail("ShadowType not found (RenderDescription is corrupted)");
    if (!shadows->FindChild(in.m_nShadowType, false)) {
        append("ShadowType ");
        out->m_nShadowType = 1;
    } else if (in.m_nShadowType == 2 || in.m_nShadowType == 3) {
        const cRenderItemDesc* maps = shadows->FindChild("ShadowMap", false);
        if (!maps || !maps->FindChild(in.m_nShadowMapRes, false)) {
            append("ShadowMapRes ");
            out->m_nShadowMapRes = 64;
        }
    }
    const cRenderItemDesc* antialias = display->FindChild("AntiAliasing", false);
    if (!antialias)
        return fail("AntiAlias not found (RenderDescription is corrupted)");
    if (!antialias->FindChild(in.m_nAntiAlias, false)) {
        append("AntiAliasing ");
        out->m_nAntiAlias = 0;
    }
    if (in.m_bPostProcess == 1 && !display->FindChild("PostProcessing", false)) {
        append("PostProcessing ");
        out->m_bPostProcess = 0;
    }
    if (!adjusted)
        return true;
    SetError(message);
    return false;
    unguard;
}

bool cRenderInterface::GetRenderParam(const tVideoConfig& config, tRenderConfig* params) const
{
    if (config.m_nApi == 1)
        return DXGetParam(config, params, m_nDesktopFormat, m_nDesktopWidth, m_nDesktopHeight, m_nDesktopFourth);
    if (config.m_nApi == 0)
        params->m_nApi = 0;
    return true;
}

bool cRenderInterface::CreateRender(void* window)
{
    guard(cRenderInterface::CreateRender);
    tVideoConfig config = m_Config;
    GetConsoleConfig(&config);
    return CreateRender(window, &config);
    unguard;
}

bool cRenderInterface::CreateRender(void* window, tVideoConfig* config)
{
    guard(cRenderInterface::CreateRender);
    tVideoConfig adjusted;
    if (!CheckConfig(*config, m_pDesc, &adjusted)) {
        *config = adjusted;
        SetConsoleConfig(*config);
    }
    m_Config = *config;
    GetRenderParam(m_Config, &m_Params);
    m_PrevConfig = m_Config;
    m_PrevParams = m_Params;
    g_pRender = m_pMade = CreateRender(window, m_Config.m_nApi, m_Params);
    // A device that cannot open leaves the game on the null back end; its Init said why.
    if (!g_pRender && m_Config.m_nApi == 1) {
        tRenderConfig params = m_Params;
        params.m_nApi = 0;
        g_pRender = m_pMade = CreateRender(window, 0, params);
        if (g_pRender) {
            Printf(CH_IRENDER, "No graphics device: the renderer draws nothing.\n");
            m_Config.m_nApi = 0;
            m_Params = params;
        }
    }
    if (!g_pRender)
        return false;
    SetTextureScale(m_Config.m_nTextureScale);
    AllocateRenderResources(3);
    return true;
    unguard;
}

cRender* cRenderInterface::CreateRender(void* window, int api, const tRenderConfig& params)
{
    guard(cRenderInterface::CreateRender);
    m_pWindow = window;
    cRender* render = s_pfnMakeRender ? s_pfnMakeRender(api) : nullptr;
    if (!render || !render->Init(window, &params)) {
        delete render;
        SetError("Could not create render.");
        Printf(CH_IRENDER, "Could not create render.\n");
        RenderTraceParams(params);
        return nullptr;
    }
    return render;
    unguard;
}

bool cRenderInterface::SetConfig(const tVideoConfig& config)
{
    guard(cRenderInterface::SetConfig);
    tVideoConfig adjusted;
    CheckConfig(config, m_pDesc, &adjusted);
    tRenderConfig params = m_Params;
    GetRenderParam(adjusted, &params);

    const tVideoConfig& now = m_Config;
    const bool bothMaps = (now.m_nShadowType == 2 || now.m_nShadowType == 3)
                          && (adjusted.m_nShadowType == 2 || adjusted.m_nShadowType == 3);
    const bool reset = now.m_nApi != adjusted.m_nApi || now.m_nAdapter != adjusted.m_nAdapter
                       || now.m_nWidth != adjusted.m_nWidth || now.m_nHeight != adjusted.m_nHeight
                       || now.m_bWindowed != adjusted.m_bWindowed || now.m_nZBufferBpp != adjusted.m_nZBufferBpp
                       || now.m_nDisplayBpp != adjusted.m_nDisplayBpp || now.m_nTextureBpp != adjusted.m_nTextureBpp
                       || now.m_bTripleBuffer != adjusted.m_bTripleBuffer || now.m_nAntiAlias != adjusted.m_nAntiAlias
                       || (now.m_nShadowType != adjusted.m_nShadowType && !bothMaps)
                       || now.m_bPostProcess != adjusted.m_bPostProcess;
    if (!reset && now.m_nTextureScale != adjusted.m_nTextureScale)
        SetTextureScale(adjusted.m_nTextureScale);

    m_PrevConfig = m_Config;
    m_PrevParams = m_Params;
    m_Params = params;
    m_Config = adjusted;
    if (g_pRender) {
        g_pRender->SetGammaI(m_Config.m_nGamma);
        g_pRender->SetContrastI(m_Config.m_nContrast);
        g_pRender->SetBrightnessI(m_Config.m_nBrightness);
        g_pRender->ApplyGamma();
    }
    if (reset) {
        Reset();
        // The device's size, which a screen too small for the request cuts to the screen's;
        // a window past the screen would show only a corner of the picture.
        const bool device = m_Params.m_nApi == 1 && m_Params.m_nWidth > 0 && m_Params.m_nHeight > 0;
        if (s_pfnSetWindowSize)
            s_pfnSetWindowSize(device ? m_Params.m_nWidth : m_Config.m_nWidth,
                               device ? m_Params.m_nHeight : m_Config.m_nHeight);
    } else if (g_pRender) {
        g_pRender->SetConfig(&m_Params);
    }
    return true;
    unguard;
}

cRender* cRenderInterface::RecreateRender()
{
    cRender* render = CreateRender(m_pWindow, m_Config.m_nApi, m_Params);
    if (render)
        return render;
    // The text of the first failure stays; the previous configuration, then the null back end.
    char error[sizeof(m_szError)];
    memcpy(error, m_szError, sizeof(error));
    // A previous renderer that draws nothing has no size to keep: the null back end takes the new one.
    render = m_PrevConfig.m_nApi == 0 ? nullptr : CreateRender(m_pWindow, m_PrevConfig.m_nApi, m_PrevParams);
    if (render) {
        m_Config = m_PrevConfig;
        m_Params = m_PrevParams;
    } else {
        tRenderConfig params = m_Params;
        params.m_nApi = 0;
        render = CreateRender(m_pWindow, 0, params);
        if (render) {
            m_Config.m_nApi = 0;
            m_Params = params;
        }
    }
    memcpy(m_szError, error, sizeof(error));
    return render;
}

bool cRenderInterface::InitInPlace()
{
    // It was not made from the current configuration: it takes the console's.
    tVideoConfig config = m_Config;
    GetConsoleConfig(&config);
    tRenderConfig params = m_Params;
    GetRenderParam(config, &params);
    return g_pRender->Init(m_pWindow, &params) != 0;
}

void cRenderInterface::Reset()
{
    guard(cRenderInterface::Reset);
    const cRenderLock lock;
    cRenderSuspension suspension(this);
    suspension.Suspend(g_pRender);
    if (g_pRender) {
        g_pRender->Close();
        // A renderer the interface did not make is not its to delete: it is initialised again in place.
        if (g_pRender == m_pMade) {
            delete g_pRender;
            g_pRender = m_pMade = nullptr;
        } else if (!InitInPlace()) {
            SetError("Could not create render.");
            g_pRender = nullptr;
        }
    }
    if (!g_pRender)
        g_pRender = m_pMade = RecreateRender();
    // Without any renderer the managers' device objects stay released.
    suspension.Restore(g_pRender);
    unguard;
}

cRenderSuspension::~cRenderSuspension()
{
    Free();
}

void cRenderSuspension::Free()
{
    for (void* block : m_Blocks)
        cDebugSystem::SafeFree(block);
    m_Blocks.clear();
    m_Managers.clear();
    if (m_pRenderBlock)
        cDebugSystem::SafeFree(m_pRenderBlock);
    m_pRenderBlock = nullptr;
    m_bHeld = false;
}

void cRenderSuspension::Suspend(cRender* render)
{
    guard(cRenderSuspension::Suspend);
    const cRenderLock lock;
    Free();
    if (m_pOwner)
        m_pOwner->DeleteRenderResources();
    for (const tRenderManager* manager : RenderManagers())
        if (manager->m_pfnPrecacheSize)
            m_Managers.push_back(manager);
    std::stable_sort(m_Managers.begin(), m_Managers.end(),
                     [](const tRenderManager* a, const tRenderManager* b) { return ResetRank(a) < ResetRank(b); });
    m_Blocks.assign(m_Managers.size(), nullptr);
    for (size_t i = 0; i < m_Managers.size(); ++i) {
        const int size = m_Managers[i]->m_pfnPrecacheSize();
        m_Blocks[i] = cDebugSystem::SafeMalloc(size_t(size > 0 ? size : 1));
        m_Managers[i]->m_pfnPrecache(m_Blocks[i]);
        m_Managers[i]->m_pfnRelease();
    }
    if (render) {
        const int size = render->GetPrecacheSize();
        m_pRenderBlock = cDebugSystem::SafeMalloc(size_t(size > 0 ? size : 1));
        render->Precache(m_pRenderBlock);
    }
    m_bHeld = true;
    unguard;
}

void cRenderSuspension::Restore(cRender* render)
{
    guard(cRenderSuspension::Restore);
    const cRenderLock lock;
    if (render && m_bHeld) {
        if (m_pRenderBlock)
            render->Restore(m_pRenderBlock);
        size_t i = m_Managers.size();
        for (; i > 0 && ResetRank(m_Managers[i - 1]) >= kTexturesResetRank; --i)
            m_Managers[i - 1]->m_pfnRestore(m_Blocks[i - 1]);
        // The textures are back: the target takes none of their indices, and the pipelines
        // restored next find it, sized for the new screen.
        if (m_pOwner)
            m_pOwner->AllocateRenderResources(1);
        for (; i > 0; --i)
            m_Managers[i - 1]->m_pfnRestore(m_Blocks[i - 1]);
        if (m_pOwner) {
            m_pOwner->AllocateRenderResources(2);
            SetTextureScale(m_pOwner->m_Config.m_nTextureScale);
        }
    }
    Free();
    unguard;
}

void cRenderInterface::AllocateRenderResources(int flags)
{
    guard(cRenderInterface::AllocateRenderResources);
    const tRenderHooks& hooks = RenderHooks();
    if (flags & 1) {
        if (m_nTargetTexture != -1 && hooks.m_pfnDeleteTexture)
            hooks.m_pfnDeleteTexture(m_nTargetTexture);
        m_nTargetTexture = -1;
        if (m_Config.m_bPostProcess == 1 && g_pRender && hooks.m_pfnLoadTargetTexture) {
            const cRenderTarget& target = g_pRender->GetDefaultTarget();
            const int width = int(target.m_fViewRight - target.m_fViewLeft);
            const int height = int(target.m_fViewBottom - target.m_fViewTop);
            if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide)
                m_nTargetTexture = hooks.m_pfnLoadTargetTexture("ENGINERENDERTARGETTEXTURE", width, height);
        }
        // With the screen copy the level draws its water twice: the refraction marks the water
        // on the first and draws from the copy on the second.
        if (g_pRender)
            g_pRender->m_nInterfaceMode = m_nTargetTexture != -1 ? 1 : 0;
    }
    if ((flags & 2) && (m_Config.m_nShadowType == 2 || m_Config.m_nShadowType == 3)) {
        if (hooks.m_pfnSetShadowMapRes)
            hooks.m_pfnSetShadowMapRes(m_Config.m_nShadowMapRes);
        if (hooks.m_pfnDeleteShadowMapShader)
            hooks.m_pfnDeleteShadowMapShader();
        if (hooks.m_pfnLoadShadowMapShaders)
            hooks.m_pfnLoadShadowMapShaders();
    }
    unguard;
}

void cRenderInterface::DeleteRenderResources()
{
    guard(cRenderInterface::DeleteRenderResources);
    const tRenderHooks& hooks = RenderHooks();
    if (hooks.m_pfnDeleteShadowMapShader)
        hooks.m_pfnDeleteShadowMapShader();
    if (m_nTargetTexture != -1 && hooks.m_pfnDeleteTexture)
        hooks.m_pfnDeleteTexture(m_nTargetTexture);
    m_nTargetTexture = -1;
    if (g_pRender)
        g_pRender->m_nInterfaceMode = 0;
    unguard;
}

void cRenderInterface::DestroyRender()
{
    guard(cRenderInterface::DestroyRender);
    const tRenderHooks& hooks = RenderHooks();
    if (hooks.m_pfnClearModelCache)
        hooks.m_pfnClearModelCache();
    DeleteRenderResources();
    if (hooks.m_pfnDeleteAllShaders)
        hooks.m_pfnDeleteAllShaders();
    if (g_pRender) {
        const cRenderLock lock;
        g_pRender->Close();
        if (g_pRender == m_pMade)
            delete g_pRender;
        g_pRender = m_pMade = nullptr;
    }
    unguard;
}

cRenderInterface::tRenderMaker cRenderInterface::SetRenderMaker(tRenderMaker maker)
{
    const tRenderMaker previous = s_pfnMakeRender;
    s_pfnMakeRender = maker ? maker : MakeBackEnd;
    return previous;
}

void cRenderInterface::SizeWindow(int width, int height)
{
    if (s_pfnSetWindowSize)
        s_pfnSetWindowSize(width, height);
}

void cRenderInterface::SetDeviceAllowed(bool allowed)
{
    s_bDeviceAllowed = allowed;
}

bool cRenderInterface::IsDeviceAllowed()
{
    return s_bDeviceAllowed;
}

cRenderInterface::tWindowSizeHook cRenderInterface::SetWindowSizeHook(tWindowSizeHook hook)
{
    const tWindowSizeHook previous = s_pfnSetWindowSize;
    s_pfnSetWindowSize = hook;
    return previous;
}
