// The developer's size reports: "CalcMass" for one fish and "FishReport" for what the
// level's spawn tables can produce.

#include <cstdio>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/SpawnManager.h"

namespace {

// mass(L) = (d L + q) L + b with the species' dimensions a, b, q, d.
float Mass(const float* dims, float length)
{
    // With b = 1, q = 2, d = 3 and L = 2 this is (3 * 2 + 2) * 2 + 1 = 17. The first dimension, a,
    // is not used here; the report below takes it as the length at scale 100.
    return (dims[3] * length + dims[2]) * length + dims[1];
}

struct tSizes
{
    int m_nFish;
    float m_fMinMass, m_fMaxMass, m_fMinLen, m_fMaxLen;
};

void PrintSizes(const char* name, const tSizes& sizes)
{
    Printf(CH_MOD_MANAGERS, "[ %s ] : <Min mass = %.2f>, <Max mass = %.2f>, <Min len = %.2f>, <Max len = %.2f>\n",
           name, sizes.m_fMinMass, sizes.m_fMaxMass, sizes.m_fMinLen, sizes.m_fMaxLen);
}

// A running value of 0 is not set yet.
void KeepSmaller(float& held, float value)
{
    // Without the test for 0, an unset minimum would win against every positive value.
    if (held == 0.0f || value < held)
        held = value;
}
void KeepLarger(float& held, float value)
{
    // The test for 0 matters for negative values: the formula can give -0.5, which would not
    // replace an unset 0 by comparison.
    if (held == 0.0f || value > held)
        held = value;
}

} // namespace

void CalculateMassG(const char* species, int32_t length)
{
    guard(CalculateMassG);
    if (!species || !*species || !g_pGameDataManager)
        return;
    const int fish = g_pGameDataManager->GetFishIndex(species);
    if (fish == -1)
        return;
    // The length comes in hundredths: 1250 means 12.5 inches.
    const float inches = float(length) * 0.01f;
    const float mass = Mass(g_pGameDataManager->GetFishStruct(fish)->m_afDims, inches);
    char text[256];
    snprintf(text, sizeof text, "[%s] : mass = %.2f (len = %.2f \")\n", species, mass, inches);
    // Passed as an argument, not as the format, so a percent sign in the species name is printed
    // as it is.
    Printf(CH_MOD_MANAGERS, "%s", text);
    CallPushHudText("", -1, 0, 1.0f, -1, 0);
    CallPushHudText(text, -1, 0, 1.0f, -1, 0);
    unguard;
}

void ReportFishSizesG()
{
    guard(ReportFishSizesG);
    Printf(CH_MOD_MANAGERS, "************Fishes report*********************\n");
    // Sized to the species met: a script may name any number of them.
    std::vector<tSizes> general;
    // Without both managers the report consists of its heading lines alone.
    if (g_pSpawnManager && g_pGameDataManager)
        for (const tSpawnMaterial& material : g_pSpawnManager->m_Materials) {
            Printf(CH_MOD_MANAGERS, "*******Report for material: %s***********\n",
                   GetMaterialName(material.m_nMaterialId));
            for (int i = 0; i < material.m_nRowCount; ++i) {
                const tSpawnTableRow& row = material.m_Rows[i];
                const float* dims = g_pGameDataManager->GetFishStruct(row.m_nFish)->m_afDims;
                // Scales are percentages of the first dimension: 20 at a minimum scale of 50 gives
                // 20 * 50 * 0.01 = 10. The masses start at 0 and are filled in from these lengths.
                tSizes sizes{ row.m_nFish, 0.0f, 0.0f, float(row.m_nMinScale) * dims[0] * 0.01f,
                              float(row.m_nMaxScale) * dims[0] * 0.01f };
                sizes.m_fMinMass = Mass(dims, sizes.m_fMinLen);
                sizes.m_fMaxMass = Mass(dims, sizes.m_fMaxLen);
                // The pointer into the vector is looked up anew for each row, since push_back may
                // move the elements.
                tSizes* held = nullptr;
                for (tSizes& seen : general)
                    if (seen.m_nFish == row.m_nFish)
                        held = &seen;
                if (!held) {
                    general.push_back(sizes);
                } else {
                    KeepSmaller(held->m_fMinMass, sizes.m_fMinMass);
                    KeepLarger(held->m_fMaxMass, sizes.m_fMaxMass);
                    KeepSmaller(held->m_fMinLen, sizes.m_fMinLen);
                    KeepLarger(held->m_fMaxLen, sizes.m_fMaxLen);
                }
                // Prints this row's own range; the range merged over the materials appears in the
                // general report.
                PrintSizes(g_pGameDataManager->GetFishName(row.m_nFish), sizes);
            }
        }
    Printf(CH_MOD_MANAGERS, "**************General report*****************\n");
    // Species come in the order in which the tables first named them.
    for (const tSizes& sizes : general)
        PrintSizes(g_pGameDataManager->GetFishName(sizes.m_nFish), sizes);
    Printf(CH_MOD_MANAGERS, "*********************************************\n");
    unguard;
}
