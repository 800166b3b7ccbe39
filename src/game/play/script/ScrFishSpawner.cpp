/*
 * Turns a level script's fish setup into calls on two managers: the spawn manager gets the fish,
 * spawn points and materials, the AI manager the bite and fight values, routines, temperatures,
 * water clarity and lure attributes. The methods here store nothing in the script object, so calls
 * that build on each other are joined only by their order. Where a manager needs a species index,
 * the name is looked up here first. A call made while its manager is missing has no effect.
 */
#include "game/play/script/ScrFishSpawner.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/SpawnManager.h"

IMPLEMENT_SCRIPT_CLASS(cScrFishSpawner, "cScrFishSpawner", &cScrBaseGameClass::s_Replicator)

namespace {

// The flag is meant for SetSPFlags, the routines for AddFishRoutine and the materials for
// DefineMaterial, all of which take plain numbers from the script.
const struct { const char* name; int32_t value; } kConstants[] = {
    { "SPAWN_FISH_TROPHY", tSpawnPoint::FLAG_TROPHY },
    { "FISH_ROUTINE_EATING", FISH_ROUTINE_EATING },
    { "FISH_ROUTINE_RESTING", FISH_ROUTINE_RESTING },
    { "FISH_ROUTINE_WANDERING", FISH_ROUTINE_WANDERING },
    { "MOD_MATERIAL_DEFAULT", MOD_MATERIAL_DEFAULT },
    { "MOD_MATERIAL_COLL", MOD_MATERIAL_COLL },
    { "MOD_MATERIAL_SAND", MOD_MATERIAL_SAND },
    { "MOD_MATERIAL_MUD", MOD_MATERIAL_MUD },
    { "MOD_MATERIAL_ROCKS", MOD_MATERIAL_ROCKS },
    { "MOD_MATERIAL_VEGET", MOD_MATERIAL_VEGET },
    { "MOD_MATERIAL_STRUCT", MOD_MATERIAL_STRUCT },
    { "MOD_MATERIAL_RAPIDS", MOD_MATERIAL_RAPIDS },
    { "MOD_MATERIAL_RUN", MOD_MATERIAL_RUN },
    { "MOD_MATERIAL_POOL", MOD_MATERIAL_POOL },
};

// Scripts give whole percentages and the AI manager gets fractions: 35 becomes 0.35.
constexpr float kPercent = 0.01f;

// The species' index or -1, for the functions that hand an unknown species on.
int32_t AnySpecies(const char* species)
{
    // Missing game data gives the same -1 as an unknown name, so a caller cannot tell the two
    // apart.
    return g_pGameDataManager ? g_pGameDataManager->GetFishIndex(species) : -1;
}

// The species' index, or -1, logged with the name and the function, when it names none.
int32_t Species(const char* species, const char* function)
{
    const int32_t index = AnySpecies(species);
    // The line is also logged when the game data is missing. A null name is printed as an empty
    // one, because %s needs a string.
    if (index == -1)
        Printf(CH_MOD_GAME, "%s: no fish species '%s'\n", function, species ? species : "");
    return index;
}

// The time of day as minutes since midnight: 6:30 gives 390. Nothing is wrapped, so 24:00 gives
// 1440 and not 0.
int32_t Minutes(int32_t hour, int32_t minute)
{
    return hour * 60 + minute;
}

} // namespace

cExportInf* cScrFishSpawner::ScrExport()
{
    guard(cScrFishSpawner::ScrExport);
    using namespace ScrType;
    using cThis = cScrFishSpawner;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrBaseGameClass");
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    fn(ScrNative<&cThis::BeginSetupFish>(), cExportKey::ExportFnc("BeginSetupFish", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::SetFishClass>(), cExportKey::ExportFnc("SetFishClass", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::SetFishScale>(), cExportKey::ExportFnc("SetFishScale", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetCustomMass>(), cExportKey::ExportFnc("SetCustomMass", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetCustomLength>(), cExportKey::ExportFnc("SetCustomLength", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetCustomId>(), cExportKey::ExportFnc("SetCustomId", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::SetCustomName>(), cExportKey::ExportFnc("SetCustomName", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::SetCustomModel>(), cExportKey::ExportFnc("SetCustomModel", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::EndSetupFish>(), cExportKey::ExportFnc("EndSetupFish", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::BulkCreateFishes>(),
       cExportKey::ExportFnc("BulkCreateFishes", 0, tVoid, -1, tInt, tString, -1));
    fn(ScrNative<&cThis::SetSPFlags>(), cExportKey::ExportFnc("SetSPFlags", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::GetSPFlags>(), cExportKey::ExportFnc("GetSPFlags", 0, tInt, -1, -1));
    // The one setter here that is exported with an int result, to agree with its C++ signature.
    fn(ScrNative<&cThis::SetActSPRadius>(), cExportKey::ExportFnc("SetActSPRadius", 0, tInt, -1, tFloat, -1));
    fn(ScrNative<&cThis::DefineSpawnMaterial>(),
       cExportKey::ExportFnc("DefineSpawnMaterial", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::DefineMaterial>(), cExportKey::ExportFnc("DefineMaterial", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::EndSpawnMaterial>(), cExportKey::ExportFnc("EndSpawnMaterial", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SpawnFishTable>(),
       cExportKey::ExportFnc("SpawnFishTable", 0, tVoid, -1, tString, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::SpawnTrophyTable>(),
       cExportKey::ExportFnc("SpawnTrophyTable", 0, tVoid, -1, tString, tInt, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::SetBiteParams>(),
       cExportKey::ExportFnc("SetBiteParams", 0, tVoid, -1, tString, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::SetFightParams>(),
       cExportKey::ExportFnc("SetFightParams", 0, tVoid, -1, tString, tInt, tInt, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::DailyRoutine>(), cExportKey::ExportFnc("DailyRoutine", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::AddFishRoutine>(),
       cExportKey::ExportFnc("AddFishRoutine", 0, tVoid, -1, tInt, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::BeginTemperatureKey>(),
       cExportKey::ExportFnc("BeginTemperatureKey", 0, tVoid, -1, tInt, tInt, -1));
    fn(ScrNative<&cThis::SetTemperature>(), cExportKey::ExportFnc("SetTemperature", 0, tVoid, -1, tInt, tInt, -1));
    fn(ScrNative<&cThis::SetWaterClarity>(), cExportKey::ExportFnc("SetWaterClarity", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetLureAttributes>(),
       cExportKey::ExportFnc("SetLureAttributes", 0, tVoid, -1, tFloat, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::SetSchoolFish>(), cExportKey::ExportFnc("SetSchoolFish", 0, tVoid, -1, tString, -1));
    for (const auto& constant : kConstants)
        s_ExportConstantInt(constant.name, constant.value, 0);
    return table;
    unguard;
}

void cScrFishSpawner::DestroyClass()
{
    guard(cScrFishSpawner::DestroyClass);
    delete this;
    unguard;
}

// Opens a setup that EndSetupFish closes. The setters between them name no fish, so what they
// apply to depends on the order of the calls. The species name goes on without a lookup here, and
// an unknown one is not logged by this class.
void cScrFishSpawner::BeginSetupFish(const char* species)
{
    if (g_pSpawnManager)
        g_pSpawnManager->BeginSetupFish(species);
}

void cScrFishSpawner::SetFishClass(const char* name)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetFishClass(name);
}

// Like the other setters of a setup, it passes the value on as given, without a range check.
void cScrFishSpawner::SetFishScale(float scale)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetFishScale(scale);
}

void cScrFishSpawner::SetCustomMass(float mass)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetCustomMass(mass);
}

void cScrFishSpawner::SetCustomLength(float length)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetCustomLength(length);
}

void cScrFishSpawner::SetCustomId(int32_t id)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetCustomId(id);
}

void cScrFishSpawner::SetCustomName(const char* name)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetCustomName(name);
}

void cScrFishSpawner::SetCustomModel(const char* model)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetCustomModel(model);
}

// Has to follow the setters of its fish, since it carries no argument that would tell which setup
// it closes.
void cScrFishSpawner::EndSetupFish()
{
    if (g_pSpawnManager)
        g_pSpawnManager->EndSetupFish();
}

// The manager gets the name itself, not an index, and no lookup is made here.
void cScrFishSpawner::BulkCreateFishes(int32_t count, const char* species)
{
    if (g_pSpawnManager)
        g_pSpawnManager->BulkCreateFishes(count, species);
}

void cScrFishSpawner::SetSPFlags(int32_t flags)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetSpawnPointFlags(flags);
}

// Without a spawn manager the answer is 0, the same as for a point without flags.
int32_t cScrFishSpawner::GetSPFlags()
{
    return g_pSpawnManager ? g_pSpawnManager->GetSpawnPointFlags() : 0;
}

// The result is 0 whether or not the radius was stored, so a script learns nothing from it.
int32_t cScrFishSpawner::SetActSPRadius(float radius)
{
    if (g_pSpawnManager)
        g_pSpawnManager->m_fActiveRadius = radius;
    return 0;
}

// The material by name; DefineMaterial gives it by number. Both call the same manager function
// name, and the argument's type picks the overload, so changing a parameter type here can change
// which one is called.
void cScrFishSpawner::DefineSpawnMaterial(const char* material)
{
    if (g_pSpawnManager)
        g_pSpawnManager->DefineSpawnMaterial(material);
}

void cScrFishSpawner::DefineMaterial(int32_t material)
{
    if (g_pSpawnManager)
        g_pSpawnManager->DefineSpawnMaterial(material);
}

void cScrFishSpawner::EndSpawnMaterial()
{
    if (g_pSpawnManager)
        g_pSpawnManager->EndSpawnMaterial();
}

void cScrFishSpawner::SpawnFishTable(const char* species, int32_t a, int32_t b, int32_t c)
{
    // The index serves only as a test; the manager still gets the name. The lookup comes first, so
    // an unknown species is logged even without a spawn manager.
    if (Species(species, "SpawnFishTable") != -1 && g_pSpawnManager)
        g_pSpawnManager->SpawnFish(species, a, b, c);
}

void cScrFishSpawner::SpawnTrophyTable(const char* species, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // Here the name goes on without the lookup that SpawnFishTable makes, so this method logs
    // nothing for an unknown species.
    if (g_pSpawnManager)
        g_pSpawnManager->SpawnTrophyTable(species, a, b, c, d);
}

void cScrFishSpawner::SetBiteParams(const char* species, int32_t a, int32_t b, int32_t c)
{
    const int32_t index = Species(species, "SetBiteParams");
    // All three values are percentages: 50, 75 and 100 arrive as 0.5, 0.75 and 1.0.
    if (index != -1 && g_pAiManager)
        g_pAiManager->SetFishParam_BiteTime(index, float(a) * kPercent, float(b) * kPercent, float(c) * kPercent);
}

void cScrFishSpawner::SetFightParams(const char* species, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    const int32_t index = Species(species, "SetFightParams");
    // Only the first three values are percentages; the last two keep their size. 80, 60, 40, 5, 10
    // arrive as 0.8, 0.6, 0.4, 5.0, 10.0.
    if (index != -1 && g_pAiManager)
        g_pAiManager->SetFishParam_Fight(index, float(a) * kPercent, float(b) * kPercent, float(c) * kPercent,
                                         float(d), float(e));
}

// Names the species for the AddFishRoutine calls that follow, which carry none themselves. An
// unknown species never reaches the manager, yet the entries after it are still passed on, so the
// name has to be right.
void cScrFishSpawner::DailyRoutine(const char* species)
{
    const int32_t index = Species(species, "DailyRoutine");
    if (index != -1 && g_pAiManager)
        g_pAiManager->DailyRoutine(index);
}

// The script gives the routine before its spread; the manager takes them the other way round.
void cScrFishSpawner::AddFishRoutine(int32_t hour, int32_t minute, int32_t routine, int32_t spread)
{
    // The script's 6, 30, FISH_ROUTINE_EATING, 20 arrives as 6, 30, 20, FISH_ROUTINE_EATING. Both
    // swapped values are whole numbers, so the compiler would not notice a wrong order.
    if (g_pAiManager)
        g_pAiManager->AddFishRoutine(hour, minute, spread, routine);
}

void cScrFishSpawner::BeginTemperatureKey(int32_t hour, int32_t minute)
{
    if (g_pAiManager)
        g_pAiManager->BeginTemperatureKey(uint16_t(Minutes(hour, minute)));
}

// Carries no time of its own, so it belongs after the BeginTemperatureKey it goes with.
void cScrFishSpawner::SetTemperature(int32_t a, int32_t b)
{
    // Both values are cut to signed bytes, so the script has to stay within -128 to 127.
    if (g_pAiManager)
        g_pAiManager->SetTemperature(int8_t(a), int8_t(b));
}

void cScrFishSpawner::SetWaterClarity(float clarity)
{
    // Written straight into the manager's field, unchecked; a later call replaces the value.
    if (g_pAiManager)
        g_pAiManager->m_fWaterClarity = clarity;
}

void cScrFishSpawner::SetLureAttributes(float a, float b, float c, float spread)
{
    // Unlike the bite and fight values, these are already floats and go on unscaled and in the
    // script's order.
    if (g_pAiManager)
        g_pAiManager->SetLureAttributes(a, b, c, spread);
}

// The species goes to the spawn manager by name; this class neither looks it up nor logs an
// unknown one.
void cScrFishSpawner::SetSchoolFish(const char* species)
{
    if (g_pSpawnManager)
        g_pSpawnManager->SetSchoolFish(species);
}
