/*
 * Lets a script choose the lens flare class, subject to the weather. SetLensFlare only records a
 * name through cLensFlare::SetLensFlareClass, so it has to run before the LoadScript call that
 * should use it.
 */
#include "game/world/ScrTimeController.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/core/GameSettings.h"
#include "game/world/LensFlare.h"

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
    // Exported as a static function, since SetLensFlare takes no object.
    s_ExportStaticFunction(ScrNative<&cThis::SetLensFlare>(),
                           cExportKey::ExportFnc("SetLensFlare", 0, tVoid, -1, tString, -1), 0);
    return table;
    unguard;
}

void cScrTimeController::DestroyClass()
{
    guard(cScrTimeController::DestroyClass);
    delete this;
    unguard;
}

void cScrTimeController::SetLensFlare(const char* className)
{
    guard(cScrTimeController::SetLensFlare);
    // Returning here keeps the earlier choice; an empty name passed on to SetLensFlareClass would
    // erase it.
    if (!className || !*className)
        return;
    // Only rain and overcast replace the name; every other weather value counts as clear.
    const bool clear = g_GameSettings.m_byWeather != MAP_WEATHER_RAIN && g_GameSettings.m_byWeather != MAP_WEATHER_OVERCAST;
    cLensFlare::SetLensFlareClass(clear ? className : kNoFlareClass);
    unguard;
}
