/*
 * Hands a level script's ambience settings on to the vegetation, the level, the renderer and the
 * time controller. Fog is the part with state: InitFogSet fills a table in this object, and
 * SetWaterFog and SetMapFog later apply one of its sets through SetFogSet, which uses the same
 * SetFog and SetFogStartEnd that scripts call directly. A set has to be filled before it is
 * applied, because it starts as all zeros.
 */
#include "game/play/script/ScrCTB.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/play/host/Vegetation.h"
#include "game/play/world/ObjTimeController.h"

IMPLEMENT_SCRIPT_CLASS(cScrCTB, "cScrCTB", &cScrBaseGameClass::s_Replicator)

cExportInf* cScrCTB::ScrExport()
{
    guard(cScrCTB::ScrExport);
    using namespace ScrType;
    using cThis = cScrCTB;
    // The base named here has to agree with the C++ base class, whose replicator the registration
    // above names as well.
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrBaseGameClass");
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    fn(ScrNative<&cThis::SetCTB>(), cExportKey::ExportFnc("SetCTB", 0, tVoid, -1, tString, tInt, -1));
    fn(ScrNative<&cThis::SetFog>(), cExportKey::ExportFnc("SetFog", 0, tVoid, -1, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::SetFogStartEnd>(),
       cExportKey::ExportFnc("SetFogStartEnd", 0, tVoid, -1, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::SetScreenColor>(),
       cExportKey::ExportFnc("SetScreenColor", 0, tVoid, -1, tInt, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::AddBushType>(),
       cExportKey::ExportFnc("AddBushType", 0, tVoid, -1, tString, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::AddWaterBush>(),
       cExportKey::ExportFnc("AddWaterBush", 0, tVoid, -1, tString, tInt, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::SetBushSpdMul>(), cExportKey::ExportFnc("SetBushSpdMul", 0, tVoid, -1, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::BeginVeget>(), cExportKey::ExportFnc("BeginVeget", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::EndVeget>(), cExportKey::ExportFnc("EndVeget", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SetProjectiveShader>(),
       cExportKey::ExportFnc("SetProjectiveShader", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::InitFogSet>(),
       cExportKey::ExportFnc("InitFogSet", 0, tVoid, -1, tFloat, tFloat, tFloat, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::SetWaterFog>(), cExportKey::ExportFnc("SetWaterFog", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SetMapFog>(), cExportKey::ExportFnc("SetMapFog", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::AddRainConstraint>(),
       cExportKey::ExportFnc("AddRainConstraint", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::AddRainbowEffect>(), cExportKey::ExportFnc("AddRainbowEffect", 0, tVoid, -1, -1));
    // Two of the four set indices get a name here; for a script, overcast and rain are the plain
    // numbers 2 and 3.
    s_ExportConstantInt("CTB_IN_WATER", CTB_IN_WATER, 0);
    s_ExportConstantInt("CTB_OFF_WATER", CTB_OFF_WATER, 0);
    return table;
    unguard;
}

void cScrCTB::DestroyClass()
{
    guard(cScrCTB::DestroyClass);
    delete this;
    unguard;
}

// Starts the plant table. The script then adds its types and finishes with EndVeget, which hands
// the table over. The offer is looked up at each call, since the client may not exist.
void cScrCTB::BeginVeget()
{
    guard(cScrCTB::BeginVeget);
    if (Vegetation())
        Vegetation()->BeginVeget();
    unguard;
}

void cScrCTB::AddBushType(const char* name, int32_t n, int32_t bend1, int32_t bend2)
{
    guard(cScrCTB::AddBushType);
    if (Vegetation())
        Vegetation()->AddBush(name, n, float(bend1), float(bend2));
    unguard;
}

void cScrCTB::AddWaterBush(const char* name, int32_t n, int32_t bend1, int32_t bend2, int32_t water)
{
    guard(cScrCTB::AddWaterBush);
    if (Vegetation())
        Vegetation()->AddWaterBush(name, n, float(bend1), float(bend2), float(water));
    unguard;
}

void cScrCTB::EndVeget()
{
    guard(cScrCTB::EndVeget);
    if (Vegetation())
        Vegetation()->EndVeget();
    unguard;
}

void cScrCTB::SetProjectiveShader(const char* name)
{
    guard(cScrCTB::SetProjectiveShader);
    if (Vegetation() && name && *name)
        Vegetation()->AddProjectiveShader(name);
    unguard;
}

void cScrCTB::SetCTB(const char* name, int32_t value)
{
    guard(cScrCTB::SetCTB);
    if (!name || !*name || !g_pLevel)
        return;
    int32_t v = value;
    // With water reflection on, the last digit alone sets the size. A value of 4002 becomes 2000
    // and gives 1 / 2 = 0.5, while without reflection it gives 1 / 4.002, about 0.25. A value of
    // 4000 ends in 0 and gives 0.25 either way.
    if (rWaterReflect && value % 10 != 0)
        v = (value % 10) * 1000;
    // A value of 0 would make an infinite size: it clears the entry's size instead.
    g_pLevel->SetCTBSize(name, v == 0 ? 0.0f : 1.0f / (float(v) * 0.001f));
    unguard;
}

void cScrCTB::SetFog(int32_t red, int32_t green, int32_t blue)
{
    guard(cScrCTB::SetFog);
    // Packs the colour as red, green, blue from the high byte down: 255, 128, 0 gives 0xFF8000.
    // Each part has to lie in 0 to 255, or its bits run into the neighbouring part.
    g_dwGameFogColour = uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
    // The colour is stored in every case, but goes to the renderer now only when a time controller
    // exists and its sky is not valid. The distances are the ones last set.
    if (g_pTimeController && !g_pTimeController->m_bSkyValid && g_pRender)
        g_pRender->EnableFog(g_dwGameFogColour, g_fLastFogStart, g_fLastFogEnd);
    unguard;
}

void cScrCTB::SetFogStartEnd(float start, float end)
{
    guard(cScrCTB::SetFogStartEnd);
    // With a valid sky the two arguments are not used. The other branch calls a static function,
    // so it works without a time controller as well.
    if (g_pTimeController && g_pTimeController->m_bSkyValid)
        g_pTimeController->UpdateSkyAndFogEffect();
    else
        cObjTimeController::SetFogStartEnd(start, end);
    unguard;
}

void cScrCTB::SetScreenColor(int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    // Alpha takes the top byte: 128, 255, 0, 0 gives 0x80FF0000.
    CallSetScreenColor(uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue));
}

void cScrCTB::SetBushSpdMul(float a, float b)
{
    if (g_pLevel)
        g_pLevel->SetBushSpdMul(a, b);
}

void cScrCTB::InitFogSet(float set, float red, float green, float blue, float start, float end)
{
    guard(cScrCTB::InitFogSet);
    // The cast cuts towards zero: 2.9 picks set 2, and -0.5 becomes 0 and passes the range test.
    const int index = int(set);
    if (index < 0 || index >= FOG_SET_COUNT) {
        Printf(CH_MOD_GAME, "InitFogSet: fog set %d ignored: the sets are 0 to %d\n", index, FOG_SET_COUNT - 1);
        return;
    }
    m_FogSets[index] = tFogSet{ red, green, blue, start, end };
    // The controller gets both water sets in one call, so either of them renews it. Until the
    // second one is filled, its values go out as zeros. Of the set above water only the distances
    // are passed, not the colour. The new set is stored first so that this call already contains
    // it.
    if (g_pTimeController && (index == CTB_IN_WATER || index == CTB_OFF_WATER)) {
        // The sets hold colours as 0 to 255 and the controller gets them as fractions: 51 becomes
        // 0.2.
        constexpr float kByte = 1.0f / 255.0f;
        const tFogSet& water = m_FogSets[CTB_IN_WATER];
        const tFogSet& above = m_FogSets[CTB_OFF_WATER];
        g_pTimeController->InitFogParams(water.m_fRed * kByte, water.m_fGreen * kByte, water.m_fBlue * kByte,
                                         water.m_fStart, water.m_fEnd, above.m_fStart, above.m_fEnd);
    }
    unguard;
}

void cScrCTB::SetFogSet(int set)
{
    if (set < 0 || set >= FOG_SET_COUNT) {
        Printf(CH_MOD_GAME, "SetFogSet: fog set %d ignored: the sets are 0 to %d\n", set, FOG_SET_COUNT - 1);
        return;
    }
    const tFogSet& fog = m_FogSets[set];
    // The colour goes first, so SetFog still works with the previous distances; the next call
    // brings the set's own. The casts drop fractions: 127.9 becomes 127.
    SetFog(int32_t(fog.m_fRed), int32_t(fog.m_fGreen), int32_t(fog.m_fBlue));
    SetFogStartEnd(fog.m_fStart, fog.m_fEnd);
}

void cScrCTB::SetWaterFog()
{
    SetFogSet(CTB_IN_WATER);
}

void cScrCTB::SetMapFog()
{
    // The weather is read at the moment of the call; after a change the script has to call again.
    const uint8_t weather = g_GameSettings.m_byWeather;
    SetFogSet(weather == MAP_WEATHER_RAIN ? CTB_RAIN : weather == MAP_WEATHER_OVERCAST ? CTB_OVERCAST : CTB_OFF_WATER);
}

void cScrCTB::AddRainConstraint(float x, float z, float radius)
{
    // Nothing is kept for later: a constraint given before the time controller exists is lost.
    if (g_pTimeController)
        g_pTimeController->AddRainConstraint(x, z, radius);
}

void cScrCTB::AddRainbowEffect()
{
    if (g_pTimeController)
        g_pTimeController->AddRainbowEffect();
}
