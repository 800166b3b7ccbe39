/*
 * Publishes the time controller's functions to scripts and passes their calls to
 * g_pTimeController, converting units where scripts hand over whole numbers. ScrExport builds the
 * table that ties each script name to a native. The natives test the global pointer on each call,
 * so a key or rain command given while it is null is lost, not kept for later. SetLensFlare works
 * apart from that pointer: it reads the weather setting and picks a lens-flare class.
 */
#include "game/play/script/ScrTimeController.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/base/data/GameSettings.h"
#include "game/play/world/LensFlare.h"
#include "game/play/world/ObjTimeController.h"

IMPLEMENT_SCRIPT_CLASS(cScrTimeController, "cScrTimeController", &cScrBaseGameClass::s_Replicator)

namespace {

constexpr const char* kNoFlareClass = "cLensFlareNULL";

} // namespace

cExportInf* cScrTimeController::ScrExport()
{
    guard(cScrTimeController::ScrExport);
    using namespace ScrType;
    using cThis = cScrTimeController;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrBaseGameClass");
    // SetLensFlare is a static method, so it goes through the static export and takes no class
    // table; the member functions below are entered in this class's table.
    s_ExportStaticFunction(ScrNative<&cThis::SetLensFlare>(),
                           cExportKey::ExportFnc("SetLensFlare", 0, tVoid, -1, tString, -1), 0);
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    fn(ScrNative<&cThis::StartRain>(), cExportKey::ExportFnc("StartRain", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::StopRain>(), cExportKey::ExportFnc("StopRain", 0, tVoid, -1, -1));
    // The types between the two -1 marks are the script's argument list and must agree in number
    // and order with the native's parameters: here two floats, duration and strength.
    fn(ScrNative<&cThis::MakeRainBurst>(), cExportKey::ExportFnc("MakeRainBurst", 0, tVoid, -1, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::MakeThunder>(), cExportKey::ExportFnc("MakeThunder", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SetRefAngles>(),
       cExportKey::ExportFnc("SetRefAngles", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::AddTimeKey>(),
       cExportKey::ExportFnc("AddTimeKey", 0, tVoid, -1, tInt, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::AddTODKey>(),
       cExportKey::ExportFnc("AddTODKey", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::AddVisFactorKey>(),
       cExportKey::ExportFnc("AddVisFactorKey", 0, tVoid, -1, tFloat, tFloat, -1));
    return table;
    unguard;
}

void cScrTimeController::DestroyClass()
{
    guard(cScrTimeController::DestroyClass);
    // The object frees itself, so it must have come from new and nothing may use it after this
    // call.
    delete this;
    unguard;
}

void cScrTimeController::SetLensFlare(const char* className)
{
    guard(cScrTimeController::SetLensFlare);
    if (!className || !*className)
        return;
    // The weather is read at the time of the call, so a change of weather afterwards does not
    // alter the class already chosen.
    const bool clear = g_GameSettings.m_byWeather != MAP_WEATHER_RAIN && g_GameSettings.m_byWeather != MAP_WEATHER_OVERCAST;
    cLensFlare::SetLensFlareClass(clear ? className : kNoFlareClass);
    unguard;
}

void cScrTimeController::StartRain()
{
    if (g_pTimeController)
        g_pTimeController->ToggleRain();
}

void cScrTimeController::StopRain()
{
    if (g_pTimeController)
        g_pTimeController->ToggleRain();
}

void cScrTimeController::MakeRainBurst(float duration, float strengthPercent)
{
    if (g_pTimeController)
        g_pTimeController->MakeRainBurst(duration, strengthPercent);
}

void cScrTimeController::MakeThunder()
{
    if (g_pTimeController)
        g_pTimeController->MakeThunder();
}

void cScrTimeController::SetRefAngles(float a, float b, float c)
{
    if (!g_pTimeController)
        return;
    g_pTimeController->m_afRefAngles[0] = a;
    g_pTimeController->m_afRefAngles[1] = b;
    g_pTimeController->m_afRefAngles[2] = c;
}

void cScrTimeController::AddTimeKey(int32_t minutes, int32_t powerThousandths, int32_t angleDegrees,
                                    int32_t fourthThousandths)
{
    // The controller takes seconds and fractions: a script's (390, 750, 45, 500) arrives as 23400
    // seconds, 0.75, 45 degrees and 0.5.
    if (g_pTimeController)
        g_pTimeController->AddTimeKey(float(minutes) * 60.0f, float(powerThousandths) * 0.001f, float(angleDegrees),
                                      float(fourthThousandths) * 0.001f);
}

void cScrTimeController::AddTODKey(float sunAngle, float startValue, float endValue)
{
    if (g_pTimeController)
        g_pTimeController->AddTODKey(sunAngle, startValue, endValue);
}

void cScrTimeController::AddVisFactorKey(float todValue, float visibility)
{
    if (g_pTimeController)
        g_pTimeController->AddVisFactorKey(todValue, visibility);
}
