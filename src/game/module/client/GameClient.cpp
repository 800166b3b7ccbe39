/*
 * Picks the map a game starts on, then sets up and tears down that level's water shader, ambience
 * script and plant table around EnterGame and LeaveGame. The chosen region and sub-region live in
 * g_GameData: ParseMapName writes them from a name and GetMapName turns them back into one. During
 * play CameraInWater compares the camera's side with m_nAboveWater and, on a change, informs the
 * script, HUD, wind and shaders. Bush contacts run on a frame cycle: UpdateBushes collects
 * reports, and EndUpdateBushes reads them out and rearms the cycle.
 */
#include "game/module/client/GameClient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/CmdLine.h"
#include "engine/fx/FXManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/client/ClientInput.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/tackle/ObjFishingRod.h"

cGameClient* g_pGameClient = nullptr;

namespace {

constexpr const char* kWaterShader = "Water";
constexpr const char* kSoundScript = "sound/tolvar.snd";
constexpr const char* kScriptClassFormat = "cScrCTBSetup_%s";
constexpr float kEnteredTerrainLod = 35.0f;
// The second pass of a projective shader draws it over the level under water.
constexpr uint16_t kProjectivePass = 0x2;
// The class prefix takes 13 characters and the terminator one, which leaves 50 for the map name;
// CreateScriptInterface makes no object for a longer one.
constexpr int kClassNameSize = 64;

// GetMapName returns this buffer itself for a region's map, so its next region result overwrites
// the text an earlier caller still points at.
char s_szMapName[cGameClient::MAP_NAME_BUFFER];
// The bushes touched in the current frame, filled once a frame.
int32_t s_aTouchedBushes[cGameClient::MAX_TOUCHED_BUSHES];

// The console variable of the water's refraction, found once per console: a slot kept
// from a console that has gone would be read after its end.
cConsoleSlot* RefractSlot()
{
    // A failed lookup is kept like a found slot: FindSlot runs again only when g_pConsole changes.
    static const cConsole* s_pConsole = nullptr;
    static cConsoleSlot* s_pSlot = nullptr;
    if (s_pConsole != g_pConsole) {
        s_pConsole = g_pConsole;
        s_pSlot = g_pConsole ? g_pConsole->FindSlot("rWaterRefract") : nullptr;
    }
    return s_pSlot;
}

// Each function of a shader parameter evaluates again when the value is new to it.
void EvaluateChanged(cList<cShaderFunction*>* functions, float input)
{
    // A null list runs no iterations, and null entries are passed over. The comparison is exact,
    // so even the smallest change of the input evaluates again.
    for (int i = 0; functions && i < functions->GetCount(); ++i)
        if (cShaderFunction* function = *functions->GetAt(i); function && function->m_fLastInput != input)
            function->Evaluate(input);
}

// An index of -1 stands for no shader. A non-null result also proves that g_pShaderManager exists,
// which UpdateWaterParams relies on when it reads the clock.
cShader* ShaderAt(int index)
{
    return index != -1 && g_pShaderManager ? g_pShaderManager->GetShader(index) : nullptr;
}

} // namespace

void cGameClient::Init()
{
    guard(cGameClient::Init);
    const int option = g_pCmdLine ? g_pCmdLine->Search("-spmap", 0) : -1;
    // As the last token the option names no map.
    const char* map = option != -1 ? g_pCmdLine->Get(option + 1) : nullptr;
    if (map) {
        // Set before GetMapName runs, which would otherwise take its tournament branch and pass
        // over the region just parsed. The type stays free even when the name matches no region.
        g_GameSettings.m_byGameType = GAME_TYPE_FREE;
        // The client's own matching, whatever a derived client makes of the module's calls.
        if (cGameClient::ParseMapName(map))
            SetMapName(cGameClient::GetMapName(nullptr));
    }
    CallUpdateShadersParams();
    unguard;
}

void cGameClient::SystemRestartInit()
{
    guard(cGameClient::SystemRestartInit);
    LoadSoundScript(kSoundScript);
    unguard;
}

// Besides returning a name, this settles the game type and the active tournament. A given name
// clears m_nActiveTour to -1, while GetTouramentMap sets it to the table entry's id.
// ParseMapName's answer is not tested, so a tournament map that belongs to no region is still
// returned, with the region selection left as it was.
const char* cGameClient::GetMapName(const char* name)
{
    guard(cGameClient::GetMapName);
    if (g_GameSettings.m_byGameType == GAME_TYPE_TOURNAMENT) {
        const char* map = name;
        if (map && *map)
            g_GameSettings.m_nActiveTour = -1;
        else
            map = GetTouramentMap();
        if (map && *map) {
            ParseMapName(map);
            return map;
        }
    }
    g_GameSettings.m_byGameType = GAME_TYPE_FREE;
    g_GameSettings.m_nActiveTour = -1;
    s_szMapName[0] = 0;
    if (g_GameData.m_byMaps == 0)
        return s_szMapName;
    // An index past the table falls back to the last region. The test for an empty table must come
    // first, since 0 - 1 would wrap to 255 here.
    if (g_GameData.m_byCurrentMap >= g_GameData.m_byMaps)
        g_GameData.m_byCurrentMap = uint8_t(g_GameData.m_byMaps - 1);
    const tMapStruct& region = g_GameData.m_aMaps[g_GameData.m_byCurrentMap];
    // The stored sub-region counts from 0 and the name from 1: code "abc" with three sub-regions
    // and m_byCurrentSubmap 1 gives "abc2". With a single sub-region the name is just "abc".
    if (region.m_bySubregions > 1)
        snprintf(s_szMapName, sizeof s_szMapName, "%s%d", region.m_szCode, g_GameData.m_byCurrentSubmap + 1);
    else
        snprintf(s_szMapName, sizeof s_szMapName, "%s", region.m_szCode);
    return s_szMapName;
    unguard;
}

const char* cGameClient::GetTouramentMap()
{
    guard(cGameClient::GetTouramentMap);
    if (g_GameData.m_byTours == 0)
        return nullptr;
    if (g_GameSettings.m_byCurrentTour >= g_GameData.m_byTours)
        g_GameSettings.m_byCurrentTour = 0;
    const tTourStruct& tour = g_GameData.m_aTours[g_GameSettings.m_byCurrentTour];
    g_GameSettings.m_nActiveTour = tour.m_wId;
    return tour.m_szMap;
    unguard;
}

// Regions are tried in table order, and the first whose code begins the name, without regard to
// case, decides. If its number is then refused, later regions are not tried. The current selection
// changes only on success.
int cGameClient::ParseMapName(const char* name)
{
    guard(cGameClient::ParseMapName);
    if (!name)
        return 0;
    for (int i = 0; i < g_GameData.m_byMaps && i < MAX_REGIONS; ++i) {
        const tMapStruct& region = g_GameData.m_aMaps[i];
        const size_t length = strnlen(region.m_szCode, REGION_CODE_SIZE);
        if (strncasecmp(region.m_szCode, name, length) != 0)
            continue;
        // The digits right after the code; the count is small, so an overlong number only has to stay large.
        const char* digits = name + length;
        // Growth stops once the value reaches 1000, so it never passes 9999 and cannot overflow
        // however many digits follow.
        long number = 0;
        for (; *digits >= '0' && *digits <= '9'; ++digits)
            number = number < 1000 ? number * 10 + (*digits - '0') : number;
        // With two sub-regions, "abc2" gives 1 and is kept, "abc3" gives 2 and is lowered to 1,
        // and "abc4" gives 3 and is refused. A bare "abc" gives -1 and ends at 0.
        long subregion = number - 1;
        if (subregion > region.m_bySubregions)
            return 0;
        if (subregion > region.m_bySubregions - 1)
            subregion = region.m_bySubregions - 1;
        // This clamp has to come last: for a region with a count of 0 the upper clamp itself
        // yields -1.
        if (subregion < 0)
            subregion = 0;
        g_GameData.m_byCurrentMap = uint8_t(i);
        g_GameData.m_byCurrentSubmap = uint8_t(subregion);
        return 1;
    }
    return 0;
    unguard;
}

// The order matters. InitLevelLook empties the list of projective shaders, so it runs before the
// script's Spawn; UpdateProjectiveShaders follows both, so that the water shader and whatever is
// registered by then start in the above-water state.
void cGameClient::EnterGame()
{
    guard(cGameClient::EnterGame);
    g_ClientInput.m_bClientEntered = 1;
    g_bCameraInWater = 0;
    UploadData();
    InitLevelLook();
    CreateScriptInterface();
    g_bCameraInWater = 0;
    UpdateProjectiveShaders();
    g_fBlendTerrainLod = kEnteredTerrainLod;
    if (OnTutorialMap()) {
        if (g_pProfileManager) {
            g_pProfileManager->m_cBoatScheme = 0;
            g_pProfileManager->m_cFishingScheme = 0;
        }
    }
    unguard;
}

void cGameClient::LeaveGame()
{
    guard(cGameClient::LeaveGame);
    SafeDeleteShader(&m_nWaterShader);
    // Must precede the removal, which empties the list this walks.
    RestoreProjectives();
    RemoveProjectiveShaders();
    DestroyScriptInterface();
    unguard;
}

void cGameClient::Release()
{
    guard(cGameClient::Release);
    ClearVeget();
    DestroyScriptInterface();
    SafeDeleteShader(&m_nWaterShader);
    RemoveProjectiveShaders();
    unguard;
}

void cGameClient::InitLevelLook()
{
    guard(cGameClient::InitLevelLook);
    if (!g_pLevel)
        return;
    CallSetFogCopy(g_pLevel->m_Fog.m_dwColour, g_pLevel->m_Fog.m_fStart, g_pLevel->m_Fog.m_fEnd);
    CallSetScreenColor(0);
    // The old shaders go before the new one is loaded, because LoadShader's result overwrites the
    // only index kept of the old water shader.
    RemoveProjectiveShaders();
    SafeDeleteShader(&m_nWaterShader);
    if (strcasecmp(::GetMapName(), kMenuMapName) != 0 && g_pShaderManager)
        m_nWaterShader = g_pShaderManager->LoadShader(kWaterShader);
    unguard;
}

void cGameClient::CreateScriptInterface()
{
    guard(cGameClient::CreateScriptInterface);
    DestroyScriptInterface();
    const char* map = g_EngineTable.EngClGetConfigString ? g_EngineTable.EngClGetConfigString(0) : nullptr;
    if (!map || !*map || !g_pClassManager)
        return;
    char name[kClassNameSize];
    const int length = snprintf(name, sizeof name, kScriptClassFormat, map);
    // snprintf returns the length it needed, so a result of 64 or more means the name was cut
    // short and could match the wrong class.
    if (length < 0 || size_t(length) >= sizeof name)
        return;
    m_nScript = g_pClassManager->CreateInstance(name, 1, nullptr);
    if (m_nScript == -1)
        return;
    m_pOnChangeCTB = g_pClassManager->GetFunctionHandle(m_nScript, "OnChangeCTB");
    ScrExecute(m_nScript, "Spawn");
    // CameraInWater compares this with 0 or 1, so 255 makes its next call count as a crossing and
    // brings the new script up to date.
    m_nAboveWater = 255;
    // The argument means above water, not in it, just as CameraInWater passes its own flag.
    CallHudCameraInWater(1);
    unguard;
}

void cGameClient::DestroyScriptInterface()
{
    guard(cGameClient::DestroyScriptInterface);
    if (m_nScript == -1)
        return;
    // The handle is destroyed while the object it was taken from still exists.
    if (m_pOnChangeCTB)
        m_pOnChangeCTB->Destroy();
    m_pOnChangeCTB = nullptr;
    if (g_pClassManager)
        g_pClassManager->RemoveObject(m_nScript);
    m_nScript = -1;
    m_nAboveWater = 255;
    unguard;
}

void cGameClient::CameraInWater(int inWater)
{
    guard(cGameClient::CameraInWater);
    // Runs before the early return because the refraction clock moves on with each call, not only
    // at a crossing.
    UpdateWaterParams();
    g_bCameraInWater = inWater;
    const uint8_t above = inWater == 0 ? 1 : 0;
    if (above == m_nAboveWater)
        return;
    if (m_pOnChangeCTB && g_pClassManager && m_nScript != -1)
        g_pClassManager->ExecuteByClass(m_pOnChangeCTB, m_nScript, { int32_t(above) });
    m_nAboveWater = above;
    // Logged so that a replayed or scripted flight can tell when the view has crossed.
    Printf(CH_MOD_GAME, "the camera is %s the water\n", above ? "above" : "under");
    CallHudCameraInWater(above);
    if (g_fxManager) {
        // Under water the effects get no wind. Above it, a direction of (1, 0, 0) at strength 3
        // gives (3, 0, 0) and turns windActive on; a strength of 0 leaves it off.
        tVect3 wind = g_vZero;
        if (above && g_pSpawnManager)
            VecScaleTo(&wind, &g_pSpawnManager->m_vWindDir, g_pSpawnManager->m_fWindStrength);
        g_fxManager->wind = wind;
        g_fxManager->windActive = (wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f) ? 1 : 0;
    }
    // Reads g_bCameraInWater, so it has to follow the assignment above.
    UpdateProjectiveShaders();
    unguard;
}

void cGameClient::UpdateWaterParams()
{
    guard(cGameClient::UpdateWaterParams);
    cShader* water = ShaderAt(m_nWaterShader);
    if (!water)
        return;
    cConsoleSlot* slot = RefractSlot();
    // The number is cut to an integer, so a setting of 0.5 counts as off.
    const bool refract = CallSupportRefraction() && slot && int(slot->GetNumber()) != 0;
    water->m_fParam2 = refract ? g_pShaderManager->GetClock() : 0.0f;
    unguard;
}

// ---- vegetation and projective shaders ----

cGameClient::~cGameClient()
{
    ClearVeget();
}

void cGameClient::BeginVeget()
{
    guard(cGameClient::BeginVeget);
    // Frees a table whose setup never reached EndVeget, names included.
    ClearVeget();
    m_pVeget = static_cast<tTreeType*>(cDebugSystem::SafeMalloc(sizeof(tTreeType) * MAX_VEGET));
    memset(static_cast<void*>(m_pVeget), 0, sizeof(tTreeType) * MAX_VEGET);
    m_nVegetCount = 0;
    m_nVegetLast = 0;
    unguard;
}

// The unnamed number is ignored; the type's index is its place in the table, counted from 0.
void cGameClient::AddBush(const char* name, int, float bend1, float bend2)
{
    guard(cGameClient::AddBush);
    AddVeget(name, m_nVegetCount, bend1, bend2, 0.0f, 0);
    m_nVegetLast = uint8_t(m_nVegetCount - 1);
    unguard;
}

void cGameClient::AddWaterBush(const char* name, int, float bend1, float bend2, float water)
{
    guard(cGameClient::AddWaterBush);
    AddVeget(name, m_nVegetCount, bend1, bend2, water, 1);
    m_nVegetLast = uint8_t(m_nVegetCount - 1);
    unguard;
}

void cGameClient::AddVeget(const char* name, int index, float bend1, float bend2, float water, int waterFlag)
{
    guard(cGameClient::AddVeget);
    if (!m_pVeget || m_nVegetCount >= MAX_VEGET)
        return;
    tTreeType& type = m_pVeget[m_nVegetCount];
    // The table owns this copy, which ClearVeget frees; a null name becomes an empty string, so
    // each filled entry has one to free.
    type.m_pszName = GetStringCopy(name ? name : "");
    type.m_nLevel = index;
    type.m_fSway = bend1;
    type.m_fMaxBend = bend2;
    type.m_bWaterPlant = waterFlag;
    type.m_fDuration = water;
    ++m_nVegetCount;
    unguard;
}

void cGameClient::EndVeget()
{
    guard(cGameClient::EndVeget);
    if (!m_pVeget)
        return;
    if (g_pLevel)
        g_pLevel->SetTreeTypes(m_pVeget, m_nVegetCount, 0, m_nVegetLast);
    // The names and the table are freed as soon as SetTreeTypes returns, so the level can use
    // these pointers only during that call.
    ClearVeget();
    unguard;
}

void cGameClient::ClearVeget()
{
    guard(cGameClient::ClearVeget);
    if (!m_pVeget)
        return;
    // The names go first, since their pointers are stored in the table. Clearing m_pVeget
    // afterwards makes a repeated call, such as the destructor's after Release, do nothing.
    for (int i = 0; i < m_nVegetCount; ++i)
        cDebugSystem::SafeFree(const_cast<char*>(m_pVeget[i].m_pszName));
    cDebugSystem::SafeFree(m_pVeget);
    m_pVeget = nullptr;
    m_nVegetCount = 0;
    m_nVegetLast = 0;
    unguard;
}

// Despite its name, unused2 is handed on to TouchBushes. A report without an entity or box, or
// from an entity marked for removal, still starts the frame's animation but touches nothing.
void cGameClient::UpdateBushes(cObjEntity* entity, const tOOBB* box, int unused1, int unused2)
{
    guard(cGameClient::UpdateBushes);
    if (!g_pLevel)
        return;
    if (!m_bBushesUpdated) {
        m_bBushesUpdated = 1;
        g_pLevel->UpdateBushes();
    }
    // The level takes no push direction from these reports: the pair stays 0.
    if (entity && box && !(entity->m_nEntityFlags & cObjEntity::ENTITY_REMOVE))
        g_pLevel->TouchBushes(entity, *box, nullptr, float(unused2));
    unguard;
}

void cGameClient::EndUpdateBushes()
{
    guard(cGameClient::EndUpdateBushes);
    if (!m_bBushesUpdated)
        return;
    int32_t count = 0;
    if (g_pLevel)
        g_pLevel->GetTouchedBushes(s_aTouchedBushes, &count, MAX_TOUCHED_BUSHES);
    // Rearms the cycle, so that the next report animates the bushes again. Without it they would
    // be animated only once.
    m_bBushesUpdated = 0;
    PlayBushFxs(count);
    unguard;
}

void cGameClient::PlayBushFxs(int count)
{
    guard(cGameClient::PlayBushFxs);
    if (!g_pLevel)
        return;
    // A bush holds one toucher, so it causes at most one effect, but a boat recorded on two bushes
    // is told twice.
    for (int i = 0; i < count && i < MAX_TOUCHED_BUSHES; ++i) {
        const int32_t bush = s_aTouchedBushes[i];
        if (bush < 0 || size_t(bush) >= g_pLevel->m_Bushes.size())
            continue;
        cObjEntity* toucher = g_pLevel->m_Bushes[size_t(bush)].m_pToucher;
        if (!toucher)
            continue;
        // The class byte selects the kind cheaply, and the cast then confirms the real type before
        // the call.
        const uint8_t kind = toucher->m_State.m_abyCustom[0];
        if (kind == cObjBaseBoat::GAME_CLASS) {
            if (auto* boat = dynamic_cast<cObjBaseBoat*>(toucher))
                boat->OnTouchBush();
        } else if (kind == cObjFishingBait::GAME_CLASS) {
            if (auto* lure = dynamic_cast<cObjFishingBait*>(toucher))
                lure->OnTouchBush();
        }
    }
    unguard;
}

void cGameClient::AddProjectiveShader(const char* name)
{
    guard(cGameClient::AddProjectiveShader);
    if (!name || !*name || !g_pShaderManager)
        return;
    const int index = g_pShaderManager->LoadShader(name);
    // Only the index is stored; the pass mask stays as loaded until the next
    // UpdateProjectiveShaders.
    if (index != -1)
        m_ProjShaders.Add(index);
    unguard;
}

void cGameClient::UpdateProjectiveShaders()
{
    guard(cGameClient::UpdateProjectiveShaders);
    const bool under = g_bCameraInWater != 0;
    g_nDrawCaustics = under ? 1 : 0;
    if (cShader* water = ShaderAt(m_nWaterShader)) {
        // The water shader's first parameter is 1 above the surface and 0 below. The second was
        // set by UpdateWaterParams and is only evaluated here.
        water->m_fParam1 = under ? 0.0f : 1.0f;
        EvaluateChanged(water->m_pParam1Functions, water->m_fParam1);
        EvaluateChanged(water->m_pParam2Functions, water->m_fParam2);
    }
    for (int i = 0; i < m_ProjShaders.GetCount(); ++i)
        if (cShader* shader = ShaderAt(*m_ProjShaders.GetAt(i))) {
            // Only the second pass bit changes: a mask of 0x3 becomes 0x1 above water and 0x3
            // again below.
            if (under)
                shader->m_wPassMask |= kProjectivePass;
            else
                shader->m_wPassMask &= uint16_t(~kProjectivePass);
        }
    unguard;
}

void cGameClient::RestoreProjectives()
{
    guard(cGameClient::RestoreProjectives);
    // Sets the second pass on whichever side the camera is, undoing the above-water state.
    for (int i = 0; i < m_ProjShaders.GetCount(); ++i)
        if (cShader* shader = ShaderAt(*m_ProjShaders.GetAt(i)))
            shader->m_wPassMask |= kProjectivePass;
    unguard;
}

void cGameClient::RemoveProjectiveShaders()
{
    guard(cGameClient::RemoveProjectiveShaders);
    for (int i = 0; i < m_ProjShaders.GetCount(); ++i) {
        // SafeDeleteShader receives the address of a copy, so the list's entries stay untouched
        // until Reset drops them together.
        int index = *m_ProjShaders.GetAt(i);
        SafeDeleteShader(&index);
    }
    m_ProjShaders.Reset();
    unguard;
}
