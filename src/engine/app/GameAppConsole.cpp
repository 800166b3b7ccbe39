// The game application's console slots: camera, timing, statistics overlay,
// debug drawing, level and fog switches, the budget of script runs, and the
// report, dump and capture commands.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/app/GameApp.h"
#include "engine/app/WorldLoad.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/IoPath.h"
#include "engine/core/io/PakStream.h"
#include "engine/lua/LuaBudget.h"
#include "engine/model/ModelManager.h"
#include "engine/object/EntityDraw.h"
#include "engine/render/front/Render.h"
#include "engine/render/texture/Texture.h"
#include "engine/script/ScriptSystem.h"
#include "engine/server/GameManagerSp.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/window/Window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// The cube-map name and its longest suffix fit a file name of 256 characters.
constexpr size_t kMaxCubeMapName = 246;
// Names that agree in their first 191 characters compare as equal, because CTBKey drops the rest.
constexpr size_t kMaxCTBText = 191;

// ConTakeCubeMap needs both names: the shader supplies the render target, and the texture is what
// gets saved after each face.
const char* const kCubeMapShader = "Engine_CubeMapRenderingShader";
const char* const kCubeMapTexture = "ENGINE_CUBEMAPRENDERINGTEXTURE";

// A CTB name as it is compared: '\' as '/', upper case, cut to fit.
std::string CTBKey(const char* name)
{
    // A null or empty name gives an empty key, which BspCTB takes as a request for the list. For
    // example "trees\Oak" becomes "TREES/OAK", so either slash and any letter case find the same
    // model. The cast to unsigned char is needed because toupper is undefined for negative char
    // values.
    std::string key;
    for (const char* c = name; c && *c && key.size() < kMaxCTBText; ++c)
        key += *c == '\\' ? '/' : char(toupper(static_cast<unsigned char>(*c)));
    return key;
}

// Names from data files or the console write only under the working directory.
bool SafeOutputName(const char* command, const char* name)
{
    // The name test comes first, so an accepted name prints nothing. Callers must return on false,
    // as the refusal is already reported here under the command's name.
    if (IoToolIsSafeOutputName(name))
        return true;
    // A null name is printed as empty text, since passing null to %s is undefined.
    Printf(CH_APP, "%s: '%s' refused: only names below the working directory are written\n", command,
           name ? name : "");
    return false;
}

// Prints what a variable writes, or "-" when it writes nothing.
template <class F>
std::string Field(F print)
{
    // The buffer starts as an empty string, so a print callback that leaves it untouched yields
    // "-" and not stray stack bytes. The callback gets the buffer and its full size, terminator
    // included.
    char text[kConsoleTextMax];
    text[0] = '\0';
    print(text, sizeof(text));
    return text[0] ? text : "-";
}

} // namespace

// Variables registered through here are recorded by name, so DoneConsole can take them out again.
// A slot added straight through g_pConsole would be left behind by it. The caller has to have
// checked g_pConsole, as RegisterConsole does.
cConsoleVar* cGameApp::AddConsoleVar(int flags, const char* name, int type, const char* defaultText, void* link,
                                     const char* minText, const char* maxText)
{
    m_ConsoleNames.push_back(name);
    return g_pConsole->AddVar(flags, name, type, defaultText, link, minText, maxText);
}

// The trailing types describe the method's parameters in order, as the three CVAR_INT of FogColor
// do for ConFogColor(int, int, int). Change the list together with the method's signature. The
// template body is in this source file, so other source files cannot instantiate it.
template <class M, class... T>
void cGameApp::AddConsoleFunc(int flags, const char* name, M method, T... types)
{
    // The name is recorded for DoneConsole before the slot is added. With flags of 0 the plain
    // AddMemberFunc is used, otherwise the variant that takes the flags.
    m_ConsoleNames.push_back(name);
    if (flags)
        g_pConsole->AddMemberFuncf(flags, name, this, method, types...);
    else
        g_pConsole->AddMemberFunc(name, this, method, types...);
}

// Variables with a link write to a global that the drawing and script code reads directly. Those
// without one are read through the slot pointer kept in a member, which is null until this has run
// and again after DoneConsole, so readers need a fallback such as VarNumber in the frame drawing.
void cGameApp::RegisterConsole()
{
    guard(cGameApp::RegisterConsole);
    if (!g_pConsole)
        return;
    // Clearing first makes a repeated call replace the earlier slots; without it m_ConsoleNames
    // would hold each name twice.
    DoneConsole();
    // These are the flag sets repeated below. The debug set is the developer flag plus the cheat
    // flag, used for switches that change what of the level can be seen.
    const int dev = SLOT_DEVELOPER;
    const int debug = SLOT_DEVELOPER | SLOT_CHEAT;
    const int save = SLOT_SAVE;

    // Draw1stPerson gives the first-person model its own field of view only above 0.5. The default
    // of .1 is below that, so the model shares the level camera until a value such as 60 is set.
    m_pGunFov = AddConsoleVar(dev, "gun_fov", CVAR_FLOAT, ".1", nullptr, "0.0f", "179.0f");
    m_pCamFov = AddConsoleVar(save, "cam_fov", CVAR_INT, "90.0", nullptr, "1.0f", "179.0f");
    // The slot is linked to the global of the same name, and Draw1stPerson falls back to that
    // global while the slot pointer is null.
    m_pCamThirdPerson = AddConsoleVar(0, "cam_thirdPerson", CVAR_INT, "0", &cam_thirdPerson, "0", "1");
    m_pCamDistance = AddConsoleVar(0, "cam_distance", CVAR_FLOAT, "1.5");
    m_pCamAngle = AddConsoleVar(0, "cam_angle", CVAR_FLOAT, "0.0");
    m_pCamAngleUp = AddConsoleVar(0, "cam_angleUp", CVAR_FLOAT, "10.0");
    m_pFrameTime = AddConsoleVar(0, "frameTime", CVAR_FLOAT, "1.0", &frameTime, "0.001", "100");
    m_pShowStats = AddConsoleVar(dev, "showStats", CVAR_INT, "0");
    m_pShowGameStats = AddConsoleVar(dev, "showGameStats", CVAR_INT, "0");
    m_pShowRenderStats = AddConsoleVar(dev, "showRenderStats", CVAR_INT, "0");
    m_pShowPosition = AddConsoleVar(dev, "showPosition", CVAR_INT, "0");
    m_pShowMemoryStats = AddConsoleVar(dev, "showMemoryStats", CVAR_INT, "0");
    m_pShowNetStats = AddConsoleVar(dev, "showNetStats", CVAR_INT, "0");
    m_pShowNetGraph = AddConsoleVar(dev, "showNetGraph", CVAR_INT, "0");
    m_pShowSound = AddConsoleVar(dev, "showSound", CVAR_INT, "0");
    m_pShowBorder = AddConsoleVar(dev, "showBorder", CVAR_INT, "0");
    m_pConShowStats = AddConsoleVar(0, "con_showstats", CVAR_INT, "0", nullptr, "0", "1");
    // The returned slot is not kept here or for most variables below, because their readers use
    // the linked global.
    AddConsoleVar(dev, "trace_script", CVAR_INT, "1", &trace_script, "0", "1");
    AddConsoleVar(0, "clearCache", CVAR_INT, "0");
    // A level, data or menu script that loops or grows without end fails as a broken script.
    if (cConsoleVar* var = AddConsoleVar(save, "lua_maxInstructions", CVAR_INT,
                                         std::to_string(LUA_DEFAULT_MAX_INSTRUCTIONS).c_str(), &lua_maxInstructions,
                                         "1000000", "2000000000"))
        var->SetComment("Lua instructions one run of a script may execute; past them the script fails");
    // The default text is built from the constant, so the console and the dump show the same
    // default as the code. The slot is tested before it is given its comment, as AddConsoleVar
    // hands on whatever AddVar returns.
    if (cConsoleVar* var = AddConsoleVar(save, "lua_maxMemoryMB", CVAR_INT,
                                         std::to_string(LUA_DEFAULT_MAX_MEMORY_MB).c_str(), &lua_maxMemoryMB, "16",
                                         "4096"))
        var->SetComment("MiB one run of a script may add to what its Lua state holds; past them the script fails");
    if (cConsoleVar* var = AddConsoleVar(save, "lua_maxSeconds", CVAR_INT,
                                         std::to_string(LUA_DEFAULT_MAX_SECONDS).c_str(), &lua_maxSeconds, "1",
                                         "3600"))
        var->SetComment("Seconds of CPU time one run of a script may take; past them the script fails");

    AddConsoleVar(save, "rViewOffsetX", CVAR_INT, "0", &rViewOffsetX, "-100", "100");
    AddConsoleVar(save, "rViewOffsetY", CVAR_INT, "0", &rViewOffsetY, "-50", "50");
    AddConsoleVar(save, "rViewScaleX", CVAR_FLOAT, "1", &rViewScaleX, "0.5", "4");
    AddConsoleVar(save, "rViewScaleY", CVAR_FLOAT, "1", &rViewScaleY, "0.5", "4");
    AddConsoleVar(debug, "rDrawNormals", CVAR_INT, "0", &rDrawNormals);
    AddConsoleVar(debug, "rDrawTris", CVAR_INT, "0", &rDrawTris);
    AddConsoleVar(debug, "rDrawTotalAABB", CVAR_INT, "0", &rDrawTotalAABB);
    AddConsoleVar(debug, "rDrawSkel", CVAR_INT, "0", &rDrawSkel);
    AddConsoleVar(debug, "rDrawModel", CVAR_INT, "1", &rDrawModel);
    AddConsoleVar(debug, "rDrawModelStatic", CVAR_INT, "1", &rDrawModelStatic);
    AddConsoleVar(debug, "rDrawBound", CVAR_INT, "0", &rDrawBound);
    AddConsoleVar(debug, "rDrawAxis", CVAR_INT, "0", &rDrawAxis);
    AddConsoleVar(debug, "rDrawPivot", CVAR_INT, "0", &rDrawPivot);
    AddConsoleVar(debug, "rDrawPhysModel", CVAR_INT, "0", &rDrawPhysModel);
    AddConsoleVar(debug, "rDrawAABB", CVAR_INT, "0", &rDrawAABB);
    // This is a function and not a linked variable because one value has to reach two globals,
    // which ConDrawDebug sets together.
    AddConsoleFunc(debug, "rDrawDebug", &cGameApp::ConDrawDebug, CVAR_INT);
    AddConsoleVar(debug, "rDrawLights", CVAR_INT, "0", &rDrawLights);
    AddConsoleVar(debug, "rUseLights", CVAR_INT, "1", &rUseLights);
    AddConsoleVar(debug, "rDrawBSPBound", CVAR_INT, "0", &rDrawBSPBound);
    AddConsoleVar(debug, "rDrawPlanes", CVAR_INT, "0", &rDrawPlanes);
    AddConsoleVar(debug, "rDrawPath", CVAR_INT, "0", &rDrawPath);
    AddConsoleVar(debug, "rFromServer", CVAR_INT, "0", &rFromServer);
    // DrawFrame skips both SetCamera and DrawLevel while this is 0, but still draws the HUD.
    AddConsoleVar(SLOT_READONLY, "rDrawLevel", CVAR_INT, "1", &rDrawLevel);
    AddConsoleVar(save, "rLodLevel", CVAR_FLOAT, "0.0", &rLodLevel, "0.0", "1.0");
    AddConsoleVar(save, "rShadowLod", CVAR_FLOAT, "1.0", &rShadowLod, "0.0", "1.0");
    AddConsoleVar(save, "rShadowDist", CVAR_FLOAT, "10.0", &rShadowDist, "0.0");
    AddConsoleVar(save, "rWaterReflect", CVAR_INT, nullptr, &rWaterReflect);
    AddConsoleVar(save, "rWaterRefract", CVAR_INT, nullptr, &rWaterRefract);
    AddConsoleVar(SLOT_READONLY, "lastError", CVAR_STRING, "");

    AddConsoleFunc(0, "Exit", &cGameApp::Exit);
    AddConsoleFunc(0, "AppVersion", &cGameApp::Version);
    AddConsoleFunc(0, "AppReport", &cFrameWork::Report);
    AddConsoleFunc(0, "AppResolution", &cFrameWork::SetResolution, CVAR_INT, CVAR_INT);
    AddConsoleFunc(0, "AppWindowed", &cFrameWork::SetWindowed, CVAR_INT);
    AddConsoleFunc(dev, "AppReportShaders", &cGameApp::ReportShaders);
    AddConsoleFunc(dev, "AppReportBspShaders", &cGameApp::ReportBspShaders);
    AddConsoleFunc(dev, "AppDumpTextures", &cGameApp::DumpTextures);
    AddConsoleFunc(dev, "AppDumpTextureFiles", &cGameApp::ConDumpTextures, CVAR_STRING);
    AddConsoleFunc(dev, "AppDumpModels", &cGameApp::DumpModels);
    AddConsoleFunc(dev, "AppDumpAlloc", &cGameApp::DumpAlloc);
    AddConsoleFunc(dev, "DumpConsole", &cGameApp::DumpConsole);
    AddConsoleFunc(dev, "AppTakeCubeMap", &cGameApp::ConTakeCubeMap, CVAR_STRING);
    AddConsoleFunc(debug, "bspDrawReset", &cGameApp::ConBspDrawNormal);
    AddConsoleFunc(debug, "bspDrawTexture", &cGameApp::ConBspDrawTexture);
    AddConsoleFunc(debug, "bspDrawWire", &cGameApp::ConBspDrawWire);
    AddConsoleFunc(debug, "bspDrawLeafs", &cGameApp::ConBspDrawLeafs);
    AddConsoleFunc(debug, "bspDrawZones", &cGameApp::ConBspDrawZones);
    AddConsoleFunc(debug, "bspDrawNormals", &cGameApp::ConBspDrawNormals);
    AddConsoleFunc(debug, "bspDrawInvisible", &cGameApp::BspDrawInvisible, CVAR_INT);
    AddConsoleVar(save, "bspDrawDetail", CVAR_INT, "1", &bspDrawDetail, "0", "1");
    AddConsoleVar(save, "bspUseLightmap", CVAR_INT, "1", &bspUseLightmap, "0", "1");
    AddConsoleVar(debug, "bspUseTexture", CVAR_INT, "1", &bspUseTexture, "0", "1");
    AddConsoleVar(debug, "bspUseVis", CVAR_INT, "1", &bspUseVis, "0", "1");
    AddConsoleFunc(debug, "bspDrawTerrainLod", &cGameApp::ConBspTerrainQuality, CVAR_INT);
    AddConsoleFunc(dev, "bspBlendDistance", &cGameApp::ConBspBlendDistance, CVAR_FLOAT);
    AddConsoleFunc(dev, "bspCTB", &cGameApp::BspCTB, CVAR_STRING, CVAR_INT);
    AddConsoleFunc(dev, "bspProfile", &cGameApp::ConBspProfile, CVAR_FLOAT, CVAR_FLOAT);
    AddConsoleFunc(debug, "FogStart", &cGameApp::ConFogStart, CVAR_FLOAT);
    AddConsoleFunc(debug, "FogEnd", &cGameApp::ConFogEnd, CVAR_FLOAT);
    AddConsoleFunc(debug, "FogColor", &cGameApp::ConFogColor, CVAR_INT, CVAR_INT, CVAR_INT);
    AddConsoleFunc(debug, "FogInfo", &cGameApp::ConFogInfo);
    AddConsoleVar(save, "bspDrawSky", CVAR_INT, "1", &bspDrawSky, "0", "1");
    AddConsoleVar(save, "bspDrawGrass", CVAR_INT, "1", &bspDrawGrass, "0", "1");
    AddConsoleVar(save, "bspDrawRain", CVAR_INT, "1", &bspDrawRain, "0", "1");
    AddConsoleVar(save, "bspUnderWaterReflect", CVAR_INT, "0", &bspUnderWaterReflect, "0", "1");
    unguard;
}

// Function slots are bound to this object, so they have to be gone before it is destroyed, or a
// typed command would call into a dead application. Without a console there is nothing to remove,
// but the names and pointers are still reset.
void cGameApp::DoneConsole()
{
    guard(cGameApp::DoneConsole);
    if (g_pConsole)
        for (const std::string& name : m_ConsoleNames)
            g_pConsole->RemoveSlot(name.c_str());
    m_ConsoleNames.clear();
    // The removed slots must not be reached through these members any more. Null makes VarNumber
    // use its fallback, 90 degrees for cam_fov. A new slot pointer member belongs in this list
    // too.
    m_pGunFov = m_pCamFov = m_pCamThirdPerson = m_pCamDistance = m_pCamAngle = m_pCamAngleUp = nullptr;
    m_pShowStats = m_pShowGameStats = m_pShowRenderStats = m_pShowPosition = m_pShowMemoryStats = nullptr;
    m_pShowNetStats = m_pShowNetGraph = m_pFrameTime = m_pShowSound = m_pShowBorder = m_pConShowStats = nullptr;
    unguard;
}

void cGameApp::Exit()
{
    // This only posts the request and returns, so the code that ran the command carries on after
    // it.
    platform::PostQuitMessage(0);
}

void cGameApp::Version()
{
    guard(cGameApp::Version);
    // The cast keeps all 32 bits of the colour while passing it as a signed int.
    if (g_pConsole)
        g_pConsole->Printc(int(kWhite), "%s 1.0", GetWindowName());
    unguard;
}

void cGameApp::ReportShaders()
{
    guard(cGameApp::ReportShaders);
    if (g_pShaderManager)
        g_pShaderManager->FastReport();
    else
        Printf(CH_APP, "AppReportShaders: there is no shader manager\n");
    unguard;
}

void cGameApp::ReportBspShaders()
{
    guard(cGameApp::ReportBspShaders);
    if (g_pLevel)
        g_pLevel->ShaderReport();
    else
        Printf(CH_APP, "AppReportBspShaders: no level is loaded\n");
    unguard;
}

void cGameApp::DumpTextures()
{
    guard(cGameApp::DumpTextures);
    if (g_pTextureManager)
        g_pTextureManager->Report();
    else
        Printf(CH_APP, "AppDumpTextures: there is no texture manager\n");
    unguard;
}

void cGameApp::ConDumpTextures(const char* directory)
{
    guard(cGameApp::ConDumpTextures);
    // A missing or empty directory ends the command silently. The tests run left to right, so only
    // a real name reaches SafeOutputName and can print a refusal.
    if (!directory || !directory[0] || !SafeOutputName("AppDumpTextureFiles", directory))
        return;
    if (g_pTextureManager)
        g_pTextureManager->DumpTexturesFiles(directory);
    else
        Printf(CH_APP, "AppDumpTextureFiles: there is no texture manager\n");
    unguard;
}

void cGameApp::DumpModels()
{
    guard(cGameApp::DumpModels);
    if (g_pModelManager)
        g_pModelManager->Dump();
    else
        Printf(CH_APP, "AppDumpModels: there is no model manager\n");
    unguard;
}

void cGameApp::DumpAlloc()
{
    guard(cGameApp::DumpAlloc);
    cDebugSystem::PrintMemoryState(0);
    unguard;
}

// The slots are walked twice, once for variables and once for functions, so each kind gets its own
// table in the console's slot order. Past the open there is no early return, which is why a single
// close at the end is enough.
void cGameApp::DumpConsole()
{
    guard(cGameApp::DumpConsole);
    if (!g_pConsole)
        return;
    FILE* file = PakFopen("console.txt", "wt");
    if (!file) {
        Printf(CH_APP, "Could not open output file.\n");
        return;
    }
    char date[64];
    const time_t now = time(nullptr);
    struct tm local;
    // localtime_r fills the local struct, whereas localtime would return a buffer shared by the
    // whole process.
    localtime_r(&now, &local);
    strftime(date, sizeof(date), "%d-%b-%Y %H:%M", &local);
    PakFprintf(file, "--------------------------------\n");
    PakFprintf(file, "-- Console dump file\n");
    PakFprintf(file, "-- Build date %s\n", date);
    PakFprintf(file, "--------------------------------\n\n");

    PakFprintf(file, "------------------\nVARIABLES:\n------------------\n");
    // The widths 32, 10, 10, 10 and 20 appear again in the ruled line and in the row format below.
    // Change all three together or the columns no longer line up.
    PakFprintf(file, "%-32s | %-10s | %-10s | %-10s | %-20s | %s\n", "NAME", "TYPE", "MIN", "MAX", "DEFAULT", "COMMENT");
    PakFprintf(file, "---------------------------------+------------+------------+------------+----------------------"
                     "+-----------\n");
    for (int i = 0; i < g_pConsole->GetSlotCount(); ++i) {
        cConsoleSlot* slot = g_pConsole->GetSlot(i);
        // The slot type must be checked before the static_cast, which does no check of its own.
        if (slot->GetSlotType() != SLOT_VARIABLE)
            continue;
        cConsoleVar* var = static_cast<cConsoleVar*>(slot);
        // GetTypeName is not told the buffer size, so a type name has to fit 15 characters and the
        // terminator. An empty result is printed as "-".
        char type[16] = "";
        var->GetTypeName(type);
        // Each lambda adapts one print method to the callback that Field expects, so a variable
        // without a limit shows "-" if its method writes nothing.
        const std::string min = Field([var](char* b, size_t n) { var->PrintRangeMin(b, n); });
        const std::string max = Field([var](char* b, size_t n) { var->PrintRangeMax(b, n); });
        const std::string defaultText = Field([var](char* b, size_t n) { var->PrintDefault(b, n); });
        const char* comment = var->GetComment();
        PakFprintf(file, "%-32s | %-10s | %-10s | %-10s | %-20s | %s \n", var->GetName(), type[0] ? type : "-",
                   min.c_str(), max.c_str(), defaultText.c_str(), comment && comment[0] ? comment : "-");
    }

    PakFprintf(file, "------------------\nFUNCTIONS:\n------------------\n");
    PakFprintf(file, "%-32s | %-40s | %s\n", "NAME", "PARAMS", "COMMENT");
    PakFprintf(file, "---------------------------------+------------------------------------------+-----------\n");
    for (int i = 0; i < g_pConsole->GetSlotCount(); ++i) {
        cConsoleSlot* slot = g_pConsole->GetSlot(i);
        if (slot->GetSlotType() != SLOT_FUNCTION)
            continue;
        // The text starts empty, so a function for which nothing is written gets a blank PARAMS
        // column, not a "-".
        char params[256] = "";
        static_cast<cConsoleFunc*>(slot)->PrintParamInfo(params, sizeof(params));
        const char* comment = slot->GetComment();
        PakFprintf(file, "%-32s | %-40s | %s\n", slot->GetName(), params, comment && comment[0] ? comment : "-");
    }
    PakFclose(file);
    Printf(CH_APP, "Console dump complete.\n");
    unguard;
}

// Draws the level six times from the renderer's current position, once along each axis direction,
// and saves each picture as name plus suffix: "maps/hall" gives "maps/hall_xpos.tga" and five
// more. All checks come before the render target is switched, so a failed start leaves the
// renderer's target and camera untouched.
void cGameApp::ConTakeCubeMap(const char* name)
{
    guard(cGameApp::ConTakeCubeMap);
    if (!SafeOutputName("AppTakeCubeMap", name))
        return;
    // The longest suffix has 9 characters, so 246 + 9 = 255 leaves one place for the terminator in
    // 256.
    if (strlen(name) > kMaxCubeMapName) {
        Printf(CH_APP, "AppTakeCubeMap: a name of %zu characters is longer than %zu\n", strlen(name),
               kMaxCubeMapName);
        return;
    }
    if (!g_pRender || !g_pShaderManager || !g_pTextureManager) {
        Printf(CH_APP, "AppTakeCubeMap: there is no renderer to capture with\n");
        return;
    }
    // From here on each exit with a loaded shader has to call DeleteShader, as the failure branch
    // below and the end of the method do.
    const int shader = g_pShaderManager->LoadShader(kCubeMapShader);
    if (shader == -1) {
        Printf(CH_APP, "AppTakeCubeMap: no shader '%s'\n", kCubeMapShader);
        return;
    }
    const int textureIndex = g_pTextureManager->GetTextureIndex(kCubeMapTexture);
    cTexture* texture = textureIndex != -1 ? g_pTextureManager->GetTexture(textureIndex) : nullptr;
    const cShader* loaded = g_pShaderManager->GetShader(shader);
    // The target is owned through the shader entry, so it may be used only while the shader stays
    // loaded.
    cRenderTarget* target = loaded ? loaded->m_pTarget : nullptr;
    if (!texture || !target) {
        Printf(CH_APP, "AppTakeCubeMap: no texture '%s' to render into\n", kCubeMapTexture);
        g_pShaderManager->DeleteShader(shader);
        return;
    }
    // This waits until the name, renderer, shader and texture have all passed, so a refused
    // capture does not touch the path.
    IoToolMakePath(name);

    // The renderer's camera itself is left as it is and made current again at the end.
    const cRenderCamera kept(g_pRender->GetCamera());
    // The working camera starts as a copy, so settings the loop does not overwrite stay those of
    // the normal view.
    cRenderCamera turn(kept);
    const tVect3 position = kept.GetPosition();
    // Every SetTarget here needs the RestoreRenderTarget at the end with the same argument, or
    // later frames would go on drawing into the cube-map texture.
    g_pRender->SetTarget(target, 3);

    // The up vector must not be parallel to the direction, or no rotation is defined. The faces
    // along the Y axis therefore use the Z axis for up, while the other four use Y.
    const struct
    {
        const char* suffix;
        tVect3 direction;
        tVect3 up;
    } faces[] = {
        { "_xpos.tga", g_vAxisX, g_vAxisY },    { "_xneg.tga", g_vAxisNegX, g_vAxisY },
        { "_ypos.tga", g_vAxisY, g_vAxisNegZ }, { "_yneg.tga", g_vAxisNegY, g_vAxisZ },
        { "_zpos.tga", g_vAxisZ, g_vAxisY },    { "_zneg.tga", g_vAxisNegZ, g_vAxisY },
    };
    for (const auto& face : faces) {
        turn.SetPosition(position);
        turn.SetRotation(face.direction, face.up);
        // Six square views of 90 degrees each meet at their edges and cover every direction once.
        // A wider or narrower angle would make the faces overlap or leave gaps.
        turn.SetFov(90.0f);
        turn.SetRatio(1.0f);
        turn.SetAspect(1.0f);
        g_pRender->SetCamera(&kept);
        g_pRender->SetCamera(&turn);
        // The mask removes the top byte of the fog colour, so 0xFF8040C0 clears to 0x8040C0.
        // Without fog the background is black.
        g_pRender->Clear(3, 1.0f, g_pRender->m_bFogEnabled ? g_pRender->m_dwFogColour & 0xFFFFFF : 0, 0);
        g_pRender->BeginFrame();
        // DrawLevel does not set a camera itself, so it uses the turned one. Calling SetCamera
        // first, as DrawFrame does, would put the player's view back. With no client data, or no
        // view entity outside mode 1, it returns at once and the face holds only the clear colour.
        DrawLevel();
        g_pRender->EndFrame();
        // One texture serves all six faces, so it has to be saved after EndFrame and before the
        // next pass clears it.
        texture->Save((std::string(name) + face.suffix).c_str());
    }

    // The camera and render target go back before the shader is deleted, because the target in use
    // belongs to that shader.
    g_pRender->SetCamera(&kept);
    g_pRender->RestoreRenderTarget(3);
    g_pShaderManager->DeleteShader(shader);
    unguard;
}

// Returns to the plain textured view. It also turns detail back on and invisible drawing off, but
// leaves the stored invisible distance and the bspUse switches as they are.
void cGameApp::ConBspDrawNormal()
{
    g_nBspDrawMode = BSP_DRAW_TEXTURE;
    bspDrawDetail = 1;
    g_bBspDrawInvisible = 0;
}

void cGameApp::ConBspDrawTexture()
{
    // Only the texture bit flips, so a wire overlay that is switched on stays on.
    g_nBspDrawMode ^= BSP_DRAW_TEXTURE;
}

void cGameApp::ConBspDrawWire()
{
    // Keeps the texture bit, flips the wire bit and drops every other mode bit. Textured becomes
    // textured with wire, and a second call gives textured alone again.
    g_nBspDrawMode = (g_nBspDrawMode & BSP_DRAW_TEXTURE) | (~g_nBspDrawMode & BSP_DRAW_WIRE);
}

void cGameApp::ConBspDrawLeafs()
{
    // The whole mode is assigned, as for zones and normals below, so texture and wire are dropped
    // and repeating the command does not switch it off. Use bspDrawReset to get back.
    g_nBspDrawMode = BSP_DRAW_LEAFS;
}

void cGameApp::ConBspDrawZones()
{
    g_nBspDrawMode = BSP_DRAW_ZONES;
}

void cGameApp::ConBspDrawNormals()
{
    g_nBspDrawMode = BSP_DRAW_NORMALS;
}

// Zero switches the drawing off and keeps the last distance. A value above 1 is the distance
// itself, so 500 gives 500, while 1 or a negative number means plain "on" with 10000.
void cGameApp::BspDrawInvisible(int distance)
{
    if (distance == 0) {
        g_bBspDrawInvisible = 0;
        return;
    }
    g_bBspDrawInvisible = 1;
    g_fBspInvisibleDistance = distance > 1 ? float(distance) : 10000.0f;
}

void cGameApp::ConBspTerrainQuality(int level)
{
    SetTerrainQuality(level);
}

void cGameApp::ConBspBlendDistance(float distance)
{
    bspBlendDistance = distance;
}

// Sets the CTB size of each level model whose name contains the given text. When nothing matched,
// including an empty name, it lists the models with their current values, so a mistyped name shows
// what could have been typed.
void cGameApp::BspCTB(const char* name, int size)
{
    guard(cGameApp::BspCTB);
    const std::string search = CTBKey(name);
    bool matched = false;
    if (g_pLevel && !search.empty()) {
        for (const tBspModelName& model : g_pLevel->m_ModelNames) {
            // Both sides go through CTBKey, so the substring search ignores letter case and the
            // kind of slash.
            if (CTBKey(model.m_szName).find(search) == std::string::npos)
                continue;
            // The stored value is the reciprocal of the argument: 4 gives 0.25. Zero is handled
            // apart to avoid dividing by it and stores 0.
            const float value = size ? 1.0f / float(size) : 0.0f;
            g_pLevel->SetCTBSize(model.m_szName, value);
            Printf(CH_APP, "set CTB '%s' -> %f\n", model.m_szName, value);
            matched = true;
        }
    }
    if (matched)
        return;
    Printf(CH_APP, "** BSP MODELS LIST **\n");
    if (g_pLevel)
        for (const tBspModelName& model : g_pLevel->m_ModelNames)
            Printf(CH_APP, "'%s' ctb = %f\n", model.m_szName, model.m_fCTBSize);
    unguard;
}

// The output name is the map's name with ".prf" added, and it has to pass the same name test as a
// typed one. The count arrives as a float and loses its fraction, so 8.9 becomes 8.
void cGameApp::ConBspProfile(float value, float count)
{
    guard(cGameApp::ConBspProfile);
    if (!g_pLevel || !g_pszWorldMap) {
        Printf(CH_APP, "bspProfile: no level is loaded\n");
        return;
    }
    const std::string fileName = std::string(g_pszWorldMap) + ".prf";
    if (SafeOutputName("bspProfile", fileName.c_str()))
        g_pLevel->DrawProfile(fileName.c_str(), value, int(count));
    unguard;
}

void cGameApp::ConFogStart(float start)
{
    guard(cGameApp::ConFogStart);
    if (!g_pRender)
        return;
    // A start beyond the fog's end is ignored and the current one kept: with fog from 50 to 100,
    // asking for 150 leaves 50. EnableFog is still called, with the unchanged range.
    if (start > g_pRender->m_fFogEnd)
        start = g_pRender->m_fFogStart;
    g_pRender->EnableFog(g_pRender->m_dwFogColour, start, g_pRender->m_fFogEnd);
    unguard;
}

void cGameApp::ConFogEnd(float end)
{
    guard(cGameApp::ConFogEnd);
    if (!g_pRender)
        return;
    const float start = g_pRender->m_fFogStart;
    // An end before the start is raised to the start, so with a start of 50 a request for 20 gives
    // 50. This must come before SetZ, which takes the corrected value as the far culling distance.
    if (end < start)
        end = start;
    // Nothing beyond the fog is drawn.
    m_Camera.SetZ(m_Camera.m_fZNear, m_Camera.m_fZFar, m_Camera.m_fCullNear, end);
    g_pRender->EnableFog(g_pRender->m_dwFogColour, start, end);
    unguard;
}

void cGameApp::ConFogColor(int red, int green, int blue)
{
    guard(cGameApp::ConFogColor);
    if (!g_pRender)
        return;
    // The components are not masked: 256 reaches the next component's bits.
    const uint32_t colour = (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
    // EnableFog takes colour and range together, so the current range is passed again to change
    // only the colour. For example 255, 128, 0 gives 0xFF8000.
    g_pRender->EnableFog(colour, g_pRender->m_fFogStart, g_pRender->m_fFogEnd);
    unguard;
}

// Both globals take the same value, so the entity debug drawing and the marking in the level
// switch together.
void cGameApp::ConDrawDebug(int on)
{
    g_nEntityDebugDraw = on;
    g_bBspMarkEntities = on;
}
