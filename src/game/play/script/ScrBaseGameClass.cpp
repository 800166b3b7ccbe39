/*
 * Gives scripts a set of static functions that forward to the game's settings, entities and menu
 * text, and one wait that works on the script object itself. The wait is spread over three
 * methods: WaitFrame arms the counter and marks the object latent, CoreUpdate counts it up at each
 * update, and LatentCare ends it once the counter has passed the target.
 */
#include "game/play/script/ScrBaseGameClass.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/MenuServices.h"
#include "game/base/core/Offered.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"

IMPLEMENT_SCRIPT_CLASS(cScrBaseGameClass, "cScrBaseGameClass", &cScrEntity::s_Replicator)

namespace {

// Scripts see these numbers by name. __PLATFORM and __GAME_PLATFORM_PC are both 2, so a script
// that compares __PLATFORM with the three platform names finds the PC one equal.
const struct { const char* name; int32_t value; } kConstants[] = {
    { "DIFFICULTY_EASY", 0 },       { "DIFFICULTY_MEDIUM", 1 },     { "DIFFICULTY_HARD", 2 },
    { "MAP_TIME_MORNING", 0 },      { "MAP_TIME_AFTERNOON", 1 },    { "MAP_TIME_EVENING", 2 },
    { "MAP_WEATHER_CLEAR", MAP_WEATHER_CLEAR },                     { "MAP_WEATHER_OVERCAST", MAP_WEATHER_OVERCAST },
    { "MAP_WEATHER_RAIN", MAP_WEATHER_RAIN },                       { "__PLATFORM", cScrBaseGameClass::kPlatformPc },
    { "__GAME_PLATFORM_PS2", 0 },   { "__GAME_PLATFORM_XBOX", 1 },  { "__GAME_PLATFORM_PC", cScrBaseGameClass::kPlatformPc },
};

} // namespace

cExportInf* cScrBaseGameClass::ScrExport()
{
    guard(cScrBaseGameClass::ScrExport);
    using namespace ScrType;
    using cThis = cScrBaseGameClass;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrEntity");
    // These functions are static members and need no script object, so they are exported without
    // the table; WaitFrame changes the object and goes through it.
    const auto fn = [](const tNativeSig& native, cExportKey* record) { s_ExportStaticFunction(native, record, 0); };
    // The argument types run from the first -1 to the last and must agree with the C++ signature:
    // here an int and a string. A function without arguments has the two -1 side by side.
    fn(ScrNative<&cThis::SetEntState>(), cExportKey::ExportFnc("SetEntState", 0, tVoid, -1, tInt, tString, -1));
    fn(ScrNative<&cThis::GetEntState>(), cExportKey::ExportFnc("GetEntState", 0, tString, -1, tInt, -1));
    fn(ScrNative<&cThis::SetScrObjState>(), cExportKey::ExportFnc("SetScrObjState", 0, tVoid, -1, tInt, tString, -1));
    fn(ScrNative<&cThis::GetScrObjState>(), cExportKey::ExportFnc("GetScrObjState", 0, tString, -1, tInt, -1));
    fn(ScrNative<&cThis::SetEntStrModelState>(),
       cExportKey::ExportFnc("SetEntStrModelState", 0, tVoid, -1, tString, tString, tBool, tBool, -1));
    fn(ScrNative<&cThis::FindSvEntity>(), cExportKey::ExportFnc("FindSvEntity", 0, tInt, -1, tString, -1));
    fn(ScrNative<&cThis::GetGameType>(), cExportKey::ExportFnc("GetGameType", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::GetDifficulty>(), cExportKey::ExportFnc("GetDifficulty", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::ActiveTour>(), cExportKey::ExportFnc("ActiveTour", 0, tBool, -1, tInt, -1));
    fn(ScrNative<&cThis::GetActiveTour>(), cExportKey::ExportFnc("GetActiveTour", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::SetMenuText>(), cExportKey::ExportFnc("SetMenuText", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::GetLastMap>(), cExportKey::ExportFnc("GetLastMap", 0, tString, -1, -1));
    fn(ScrNative<&cThis::GetWeather>(), cExportKey::ExportFnc("GetWeather", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::GetTime>(), cExportKey::ExportFnc("GetTime", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::GetMap>(), cExportKey::ExportFnc("GetMap", 0, tString, -1, -1));
    s_ExportFunction(table, ScrNative<&cThis::WaitFrame>(), cExportKey::ExportFnc("WaitFrame", 1, tVoid, -1, tInt, -1));
    for (const auto& constant : kConstants)
        s_ExportConstantInt(constant.name, constant.value, 0);
    return table;
    unguard;
}

// The object must come from new, and nobody may touch it after this call.
void cScrBaseGameClass::DestroyClass()
{
    guard(cScrBaseGameClass::DestroyClass);
    delete this;
    unguard;
}

// AddLifeTime ends here and does not call the base, so the lifetime has to be advanced here too,
// whether or not a wait is running.
int cScrBaseGameClass::CoreUpdate(float frameTime)
{
    if (m_bCounting)
        ++m_nFrameCounter;
    m_lifeTime += frameTime;
    return m_bCounting;
}

int cScrBaseGameClass::LatentCare()
{
    // The test is strictly greater: with a target of 2 the counts 1 and 2 go on waiting and 3 ends
    // the wait, and a target of 0 still takes one counted update.
    if (m_cLatentKind == LATENT_FRAME && m_nFrameCounter > m_nFrameTarget) {
        // The kind stays LATENT_FRAME, but with counter and target both 0 the test above fails
        // until a new wait has counted.
        m_nFrameCounter = 0;
        m_nFrameTarget = 0;
        m_bCounting = 0;
        m_bLatent = 0;
        return 1;
    }
    // Also reached by a frame wait that is still running; the answer is then the base's.
    return cScrEntity::LatentCare();
}

// Returns at once; the fields set here do the waiting. A call during a wait starts over with the
// new target.
void cScrBaseGameClass::WaitFrame(int32_t frames)
{
    m_cLatentKind = LATENT_FRAME;
    m_nFrameCounter = 0;
    // A negative count would be a wait of four billion frames.
    m_nFrameTarget = frames > 0 ? uint32_t(frames) : 0;
    m_bCounting = 1;
    m_bLatent = 1;
}

// The leading :: picks the free function. Without it the name would find this method again and the
// call would never end; the same holds for the wrappers below that share a free function's name.
void cScrBaseGameClass::SetEntState(int32_t entity, const char* state)
{
    ::SetEntState(entity, state);
}

const char* cScrBaseGameClass::GetEntState(int32_t entity)
{
    return ::GetEntState(entity);
}

void cScrBaseGameClass::SetScrObjState(int32_t object, const char* state)
{
    ::SetScrObjState(object, state);
}

const char* cScrBaseGameClass::GetScrObjState(int32_t object)
{
    return ::GetScrObjState(object);
}

void cScrBaseGameClass::SetEntStrModelState(const char* entity, const char* state, bool killLatent, bool resetPart)
{
    guard(cScrBaseGameClass::SetEntStrModelState);
    // The name gives an index and the index an entity; when that yields null, no state is changed.
    if (cObjEntity* found = GetSvEntity(::FindSvEntity(entity)))
        SetModelState(found, state, killLatent, resetPart);
    unguard;
}

int32_t cScrBaseGameClass::FindSvEntity(const char* name)
{
    return ::FindSvEntity(name);
}

int32_t cScrBaseGameClass::GetGameType()
{
    return g_GameSettings.m_byGameType;
}

int32_t cScrBaseGameClass::GetDifficulty()
{
    return g_GameSettings.m_byDifficulty;
}

bool cScrBaseGameClass::ActiveTour(int32_t tournament)
{
    const int32_t active = GetSelectedTournamentId();
    // -1 stands for no selection, so it is tested apart: a script that asks for tournament -1 gets
    // false instead of a match.
    return active != -1 && active == tournament;
}

int32_t cScrBaseGameClass::GetActiveTour()
{
    return GetSelectedTournamentId();
}

void cScrBaseGameClass::SetMenuText(const char* text)
{
    guard(cScrBaseGameClass::SetMenuText);
    // Without offered menu services the text is dropped, not kept for later. A null text is copied
    // as an empty one, which clears the message.
    if (cMenuServices* menus = Offered<cMenuServices>())
        Copy2StaticString(menus->GetMenuText(), text ? text : "", cMenuServices::kMenuTextSize);
    unguard;
}

const char* cScrBaseGameClass::GetLastMap()
{
    return GetLastMapName();
}

int32_t cScrBaseGameClass::GetWeather()
{
    return g_GameSettings.m_byWeather;
}

int32_t cScrBaseGameClass::GetTime()
{
    return g_GameSettings.m_byTimeOfDay;
}

const char* cScrBaseGameClass::GetMap()
{
    return GetMapName();
}
