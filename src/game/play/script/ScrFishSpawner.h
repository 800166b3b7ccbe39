#pragma once
// The native class of a map's fish spawn script ("cScrFishSpawn_<map>" derives from it):
// species and spawn tables, trophies, bite and fight parameters, daily routines, water
// temperatures, clarity, lure colour factors and the school fish. It keeps no state of
// its own: each function hands its arguments, some converted, to the spawn manager or
// the AI manager, and does nothing (or answers 0) while that manager does not exist.
//
// - A species name that names no species is logged and changes nothing.
// - Percentages arrive as whole numbers and are handed on times 0.01; a time of day is
//   handed on as minutes since midnight.

#include <cstdint>

#include "game/play/script/ScrBaseGameClass.h"

class cScrFishSpawner : public cScrBaseGameClass
{
    DECLARE_SCRIPT_CLASS()
public:
    cExportInf* ScrExport() override;
    void DestroyClass() override;

    void BeginSetupFish(const char* species);
    void SetFishClass(const char* name);
    void SetFishScale(float scale);
    void SetCustomMass(float mass);
    void SetCustomLength(float length);
    void SetCustomId(int32_t id);
    void SetCustomName(const char* name);
    void SetCustomModel(const char* model);
    void EndSetupFish();
    void BulkCreateFishes(int32_t count, const char* species);
    void SetSPFlags(int32_t flags);
    int32_t GetSPFlags();
    int32_t SetActSPRadius(float radius);
    void DefineSpawnMaterial(const char* material);
    void DefineMaterial(int32_t material);
    void EndSpawnMaterial();
    void SpawnFishTable(const char* species, int32_t a, int32_t b, int32_t c);
    void SpawnTrophyTable(const char* species, int32_t a, int32_t b, int32_t c, int32_t d);
    void SetBiteParams(const char* species, int32_t a, int32_t b, int32_t c);
    void SetFightParams(const char* species, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    void DailyRoutine(const char* species);
    void AddFishRoutine(int32_t hour, int32_t minute, int32_t routine, int32_t spread);
    void BeginTemperatureKey(int32_t hour, int32_t minute);
    void SetTemperature(int32_t a, int32_t b);
    void SetWaterClarity(float clarity);
    void SetLureAttributes(float a, float b, float c, float spread);
    void SetSchoolFish(const char* species);
};
