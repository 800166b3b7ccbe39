/*
 * Brings the engine's subsystems up and down around the application window. The constructor
 * installs the drawing callbacks for the console, model and sound code; InitApp then makes the
 * window, input, renderer and sound in that order, plays the intro movies, loads shaders and fonts
 * and places the camera. Done releases the fonts and light shaders while the renderer still
 * exists, then hands over to the base class. Display settings pass through console variables:
 * InitApp reads them, and SetResolution and SetWindowed change them by running console commands.
 */
#include "engine/app/FrameWork.h"

#include <cctype>
#include <cstring>

#include "engine/app/ConsolePanel.h"
#include "engine/app/IoTool.h"
#include "engine/app/Main.h"
#include "engine/app/WorldLoad.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/input/Input.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/Font.h"
#include "engine/render/front/Render.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/sound/SndManager.h"
#include "engine/terrain/LightEngine.h"
#include "platform/system/Clock.h"

uint32_t g_dwFPSLastTick = 0;
int32_t g_nFPSFrames = 0;

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kYellow = 0xFFFFFF00;

bool EndsWithNoCase(const char* text, const char* suffix)
{
    // The lengths are compared first so that the match cannot start before the text: "a.SCRIPT"
    // has 8 characters and ".script" 7, so it starts at 1 and matches.
    const size_t length = strlen(text);
    const size_t suffixLength = strlen(suffix);
    return length >= suffixLength && strcasecmp(text + length - suffixLength, suffix) == 0;
}

int LoadShaderIndex(const char* name)
{
    return g_pShaderManager ? g_pShaderManager->LoadShader(name) : -1;
}

// The index goes to -1 even when no shader manager is left, so a second call on the same index
// does nothing.
void ReleaseShader(int32_t* index)
{
    if (*index != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(*index);
    *index = -1;
}

// The sound system's debug drawing, through the fonts and the renderer.
const tSndFontHooks kSoundDebugDrawing = {
    [](cFont* font) { return font ? font->m_f3DSize : 0.0f; },
    [](cFont* font, float size) {
        // Each hook takes a missing font or renderer as nothing to do; the size query above
        // answers 0 then.
        if (font)
            font->m_f3DSize = size;
    },
    [](cFont* font, float x, float y, const char* text) {
        if (font)
            font->Print(x, y, text);
    },
    [](const tVect3& from, const tVect3& to, uint32_t colour) {
        if (g_pRender)
            g_pRender->DrawLine3D(&from, &to, colour);
    },
    [](cFont* font, const tVect3& at, const char* text) {
        if (font)
            font->Print3D(at, text);
    },
};

cFont* NewFont()
{
    cFont* font = new cFont;
    return font;
}

void DeleteFont(cFont** font)
{
    if (*font) {
        delete *font;
        *font = nullptr;
    }
}

} // namespace

cFrameWork::cFrameWork()
    : m_ShaderNames(100, 1), m_bQuit(0), m_pSmallFont(nullptr), m_pLargeFont(nullptr), m_fFPS(0.0f)
{
    // The application's console is the drawn panel; without a renderer or an input system it
    // draws and reads nothing.
    cConsole::SetViewFactory(&cConsolePanel::Create);
    // The model's debug boxes draw through the renderer, when there is one.
    SetModelLineDrawer([](const tVect3* from, const tVect3* to, uint32_t colour) {
        if (g_pRender)
            g_pRender->DrawLine3D(from, to, colour);
    });
    SetSndFontHooks(&kSoundDebugDrawing);
    if (g_pConsole)
        g_pConsole->PreallocView();
}

cFrameWork::~cFrameWork()
{
    // Frees names still held if a scan was left before its end. The hooks below go only while they
    // are still this table, so a set installed later by other code stays.
    ShaderRegisterEnd();
    if (GetSndFontHooks() == &kSoundDebugDrawing)
        SetSndFontHooks(nullptr);
}

float cFrameWork::ConsoleNumber(const char* name, float fallback)
{
    cConsoleSlot* slot = g_pConsole ? g_pConsole->FindSlot(name) : nullptr;
    return slot ? slot->GetNumber() : fallback;
}

void cFrameWork::InitApp(void* instance, void* prevInstance, const char* commandLine, int showCommand, int windowed)
{
    guard(cFrameWork::InitApp);
    RegisterConsole();
    if (!g_pRenderInterface)
        error_exit(CH_IRENDER, "The render interface is not made.");
    g_pRenderInterface->RegisterConsole(g_pConsole);

    // Read after the renderer registered its variables, so that their values count; without them
    // the start is 640 by 480 in a window. An r_windowed that truncates to 0 takes the screen's
    // own size instead.
    int width = int(ConsoleNumber("r_width", 640.0f));
    int height = int(ConsoleNumber("r_height", 480.0f));
    if (int(ConsoleNumber("r_windowed", 1.0f)) == 0)
        platform::GetScreenSize(&width, &height);

    platform::ShowCursor(false);
    if (!g_bDedicated) {
        // There are no icon resources on this platform: without the descriptor's icon the window has none.
        cApplication::Init(instance, prevInstance, commandLine, showCommand, windowed, g_AppDescriptor.m_hIcon);
        SetWindowSize(width, height);
    }

    // Input and renderer take g_hMainWnd, so the window has to be made first. A dedicated run
    // skips that step and passes the handle as it stands.
    InputInit(g_hMainWnd, instance, 0);
    if (!g_pRenderInterface->CreateRender(g_hMainWnd))
        error_exit(CH_IRENDER, "%s", g_pRenderInterface->GetErrorText());
    InitSoundManager();
    // The movies play on the renderer's device and the sound driver's device: both are up by now.
    if (!g_bDedicated)
        PlayIntroMovies();
    if (!g_bDedicated)
        ClipCursorToWindow();
    if (g_pTextureManager)
        g_pTextureManager->m_nMemoryReference = 32768000;
    if (g_pShaderManager)
        g_pShaderManager->m_bNamesLocked = 1;

    LoadResources();

    m_Camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    if (g_pRender) {
        const cRenderTarget& view = g_pRender->GetDefaultTarget();
        const float aspect = view.GetViewHeight() / view.GetViewWidth();
        m_Camera.SetPerspective(90.0f, aspect, g_pRender->GetAspectCorrection());
        g_pRender->SetCamera(&m_Camera);
    }
    m_Camera.WalkMove(tVect3(0.0f, 5.0f, 0.0f));
    // A move only changes the camera's own position; the camera stands there from the start.
    m_Camera.SetPosition(m_Camera.m_vPos);
    unguard;
}

void cFrameWork::InitSoundManager()
{
    guard(cFrameWork::InitSoundManager);
    // On a dedicated run the refusal has to be in place before InitSound runs.
    if (g_bDedicated)
        RefuseSoundDevice();
    InitSound(g_hMainWnd);
    unguard;
}

void cFrameWork::RegisterConsole() {}

void cFrameWork::LoadResources()
{
    guard(cFrameWork::LoadResources);
    m_pSmallFont = NewFont();
    m_pLargeFont = NewFont();
    // The scripts run before the shaders are asked for by name, so the names below can come from
    // them.
    LoadShaders();

    const int line = LoadShaderIndex("LineShader");
    const int triangle = LoadShaderIndex("TriangleShader");
    const int wire = LoadShaderIndex("WireShader");
    if (g_pRender) {
        g_pRender->SetLineShader(line);
        g_pRender->SetTriangleShader(triangle);
        g_pRender->SetWireShader(wire);
    }
    const int decal = LoadShaderIndex("LightEngine_DynamicLightsDecalShader");
    const int shadow = LoadShaderIndex("LightEngine_DynamicRenderIntoShadow");
    if (g_pLightEngine) {
        g_pLightEngine->m_nDynamicLightsDecalShader = decal;
        g_pLightEngine->m_nRenderIntoShadowShader = shadow;
    }

    m_pSmallFont->Load("Fonts\\fontsmall.fnt");
    m_pSmallFont->m_fScaleX = 0.8f;
    m_pLargeFont->Load("Fonts\\fontlarge.fnt");
    m_pLargeFont->m_fScaleX = 1.8f;
    m_pLargeFont->m_fScaleY = 1.8f;
    unguard;
}

void cFrameWork::LoadShaders()
{
    guard(cFrameWork::LoadShaders);
    // A shaders.mtp that loads makes the scan unnecessary, and no name is registered then.
    // Otherwise the script files are run one by one, and of two with the same name the first found
    // wins.
    if (LoadMultiFile("shaders.mtp", nullptr) || !g_pFileManager)
        return;
    ShaderRegisterBegin();
    for (const char* name = g_pFileManager->FindFirst(".script"); name; name = g_pFileManager->FindNext()) {
        if (!EndsWithNoCase(name, ".script"))
            continue;
        if (ShaderRegisterName(name)) {
            Printf(CH_DATA, "Loading shaders : '%s'\n", name);
            if (g_pShaderManager)
                g_pShaderManager->ExecuteScript(name);
        } else {
            Printf(CH_DATA, "Skiping shaders : '%s' (already found a file with same name)\n", name);
        }
    }
    ShaderRegisterEnd();
    unguard;
}

void cFrameWork::ShaderRegisterBegin()
{
    // Reset drops the pointers without freeing them, so ShaderRegisterEnd must have closed the
    // previous scan.
    m_ShaderNames.Reset();
}

// Returns 1 for a new name and 0 for one already seen. The key is upper case with forward slashes,
// so "Scripts\a.script" and "scripts/A.script" both become "SCRIPTS/A.SCRIPT". Names are cut at
// 1023 characters, so two that differ only beyond that count as the same; a null name gives the
// empty key.
int cFrameWork::ShaderRegisterName(const char* name)
{
    guard(cFrameWork::ShaderRegisterName);
    char key[1024];
    size_t length = 0;
    for (; name && name[length] && length < sizeof(key) - 1; ++length) {
        const char c = name[length];
        key[length] = c == '\\' ? '/' : char(toupper(static_cast<unsigned char>(c)));
    }
    key[length] = '\0';
    for (int i = 0; i < m_ShaderNames.GetCount(); ++i)
        if (strcmp(*m_ShaderNames.GetAt(i), key) == 0)
            return 0;
    char* copy = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(copy, key, length + 1);
    m_ShaderNames.Add(copy);
    return 1;
    unguard;
}

void cFrameWork::ShaderRegisterEnd()
{
    guard(cFrameWork::ShaderRegisterEnd);
    for (int i = 0; i < m_ShaderNames.GetCount(); ++i)
        cDebugSystem::SafeFree(*m_ShaderNames.GetAt(i));
    m_ShaderNames.Reset();
    unguard;
}

void cFrameWork::PlayIntroMovies()
{
    guard(cFrameWork::PlayIntroMovies);
    if (CmdHasOption("-nointro"))
        return;
    const tAppMovie* movies = g_AppDescriptor.m_pMovies;
    if (!movies || g_AppDescriptor.m_nMovieCount <= 0 || !g_pFileManager)
        return;
    const platform::tRect rect = IoToolMovieRect();

    for (int i = 0; i < g_AppDescriptor.m_nMovieCount; ++i) {
        // A movie without a full path is skipped. The path is copied so that playing does not lean
        // on the file manager's string, and the guard's result is ignored, so the next movie
        // follows one that fails.
        const char* full = g_pFileManager->GetFullPath(movies[i].m_pszFileName);
        if (!full || !full[0])
            continue;
        char path[1024];
        snprintf(path, sizeof(path), "%s", full);
        IoToolPlayMovieGuarded([&] { EngIoToolPlayIntroMovie(path, g_hMainWnd, &rect, -1.0f, -1); });
    }
    unguard;
}

// Measures over spans of at least a second: 61 frames in 1016 ms give about 60.04. The subtraction
// is unsigned, so a tick counter that wraps still works: from 0xFFFFFF00 to 0x100 is 512 ms. The
// current frame opens the next span, hence the count restarts at 1. The first call has no frames
// counted yet and leaves the rate at 0.
void cFrameWork::UpdateFPS()
{
    const uint32_t now = platform::GetTickCount();
    const uint32_t elapsed = now - g_dwFPSLastTick;
    if (elapsed >= 1000) {
        m_fFPS = float(double(g_nFPSFrames) * 1000.0 / double(elapsed));
        g_dwFPSLastTick = now;
        g_nFPSFrames = 1;
    } else {
        ++g_nFPSFrames;
    }
}

void cFrameWork::Done()
{
    guard(cFrameWork::Done);
    // Fonts and light shaders go before DestroyRender, and the base class comes last because the
    // renderer was made on its window.
    DeleteFont(&m_pSmallFont);
    DeleteFont(&m_pLargeFont);
    if (g_pLightEngine) {
        ReleaseShader(&g_pLightEngine->m_nDynamicLightsDecalShader);
        ReleaseShader(&g_pLightEngine->m_nRenderIntoShadowShader);
    }
    if (g_pRenderInterface) {
        g_pRenderInterface->UnregisterConsole();
        g_pRenderInterface->DestroyRender();
    }
    cApplication::Done();
    unguard;
}

int cFrameWork::OnClose()
{
    m_bQuit = 1;
    return 0;
}

int cFrameWork::OnActivateApp(int active)
{
    guard(cFrameWork::OnActivateApp);
    // Input is taken back or given up before the base class handles the message. During startup
    // there may be no input system yet, since the window is created first.
    if (g_pInput) {
        if (active)
            g_pInput->Acquire();
        else
            g_pInput->UnAcquire();
    }
    cApplication::OnActivateApp(active);
    return 0;
    unguard;
}

int cFrameWork::OnSetFocus()
{
    guard(cFrameWork::OnSetFocus);
    if (g_pInput)
        g_pInput->Acquire();
    cApplication::OnSetFocus();
    return 0;
    unguard;
}

int cFrameWork::OnKillFocus()
{
    guard(cFrameWork::OnKillFocus);
    if (g_pInput)
        g_pInput->UnAcquire();
    cApplication::OnKillFocus();
    return 0;
    unguard;
}

int cFrameWork::MainLoop()
{
    return 1;
}

void cFrameWork::Report()
{
    guard(cFrameWork::Report);
    if (!g_pConsole)
        return;
    g_pConsole->Printc(int(kGreen), "Reporting resource usage :");
    g_pConsole->Printc(int(kGreen), "  system memory used : %d", cDebugSystem::m_nTotalMem);
    // The texture lines come with the texture manager.
    unguard;
}

void cFrameWork::SetResolution(int width, int height)
{
    guard(cFrameWork::SetResolution);
    if (!g_pConsole)
        return;
    g_pConsole->Printc(int(kYellow), "changing resolution : %dx%d", width, height);
    // The fallback of 0 keeps a missing variable from matching a real size. A change to 800 by 600
    // runs "r_width 800; r_height 600; r_apply", with both values set before the apply.
    if (width == int(ConsoleNumber("r_width", 0.0f)) && height == int(ConsoleNumber("r_height", 0.0f))) {
        g_pConsole->Printc(int(kYellow), "already in %dx%d", width, height);
        return;
    }
    g_pConsole->RealExec(StaticPrintf("r_width %d; r_height %d; r_apply", width, height));
    unguard;
}

void cFrameWork::SetWindowed(int windowed)
{
    guard(cFrameWork::SetWindowed);
    if (!g_pConsole)
        return;
    // Compared as a number, so callers should pass 0 or 1: 2 would not match an r_windowed of 1
    // and would apply the same mode again.
    if (windowed == int(ConsoleNumber("r_windowed", 0.0f))) {
        g_pConsole->Printc(int(kYellow), "already in %s", windowed ? "windowed" : "full screen");
        return;
    }
    g_pConsole->RealExec(windowed ? "r_windowed 1; r_apply" : "r_windowed 0; r_apply");
    unguard;
}
