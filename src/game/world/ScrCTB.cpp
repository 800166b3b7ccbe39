/*
 * Exposes the plant and projective shader functions to a level's script and passes their calls to
 * g_pGameClient. ScrExport describes each function to the script system by pairing a native
 * binding with a key that holds its name and types. The object itself keeps nothing from these
 * calls.
 */
#include "game/world/ScrCTB.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/client/GameClient.h"

IMPLEMENT_SCRIPT_CLASS(cScrCTB, "cScrCTB", &cScrBaseGameClass::s_Replicator)

cExportInf* cScrCTB::ScrExport()
{
    guard(cScrCTB::ScrExport);
    using namespace ScrType;
    using cThis = cScrCTB;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrBaseGameClass");
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    // The key lists the return type, then the argument types, each list closed by -1. The
    // arguments must match the method's parameters in number and order, so a changed signature
    // needs its key changed too.
    fn(ScrNative<&cThis::AddBushType>(),
       cExportKey::ExportFnc("AddBushType", 0, tVoid, -1, tString, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::AddWaterBush>(),
       cExportKey::ExportFnc("AddWaterBush", 0, tVoid, -1, tString, tInt, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::BeginVeget>(), cExportKey::ExportFnc("BeginVeget", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::EndVeget>(), cExportKey::ExportFnc("EndVeget", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SetProjectiveShader>(),
       cExportKey::ExportFnc("SetProjectiveShader", 0, tVoid, -1, tString, -1));
    return table;
    unguard;
}

void cScrCTB::DestroyClass()
{
    guard(cScrCTB::DestroyClass);
    // The object frees itself, so it must come from new and must not be used after this call.
    delete this;
    unguard;
}

void cScrCTB::BeginVeget()
{
    guard(cScrCTB::BeginVeget);
    if (g_pGameClient)
        g_pGameClient->BeginVeget();
    unguard;
}

void cScrCTB::AddBushType(const char* name, int32_t n, int32_t bend1, int32_t bend2)
{
    guard(cScrCTB::AddBushType);
    if (g_pGameClient)
        g_pGameClient->AddBush(name, n, float(bend1), float(bend2));
    unguard;
}

void cScrCTB::AddWaterBush(const char* name, int32_t n, int32_t bend1, int32_t bend2, int32_t water)
{
    guard(cScrCTB::AddWaterBush);
    if (g_pGameClient)
        g_pGameClient->AddWaterBush(name, n, float(bend1), float(bend2), float(water));
    unguard;
}

void cScrCTB::EndVeget()
{
    guard(cScrCTB::EndVeget);
    if (g_pGameClient)
        g_pGameClient->EndVeget();
    unguard;
}

void cScrCTB::SetProjectiveShader(const char* name)
{
    guard(cScrCTB::SetProjectiveShader);
    // A null name is refused like an empty one, before the client sees it.
    if (g_pGameClient && name && *name)
        g_pGameClient->AddProjectiveShader(name);
    unguard;
}
