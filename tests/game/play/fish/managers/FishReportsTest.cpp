// The size reports: "CalcMass" for one fish, "FishReport" for the level's spawn tables,
// and the size-class table they and the fish read.

#include <cstring>
#include <gtest/gtest.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/play/fish/FishExtraInfo.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "support/LogCapture.h"

namespace {

// Builds a two-species list and an empty spawn manager behind the globals the reports read. The
// list and the spawn manager are members, so the destructor clears the pointers to them before
// they go; the data manager is allocated here and deleted there.
class FishReports : public ::testing::Test
{
protected:
    FishReports()
    {
        cDebugSystem::AddChannel(CH_MOD_MANAGERS, "MOD_MANAGERS");
        ZeroGameData();
        // Length a, then b, q, d of mass(L) = (d L + q) L + b.
        const struct { const char* name; float dims[4]; } species[] = {
            { "lbass", { 10.0f, 0.1f, 0.2f, 0.3f } },
            { "pike", { 20.0f, 1.0f, 0.0f, 0.0f } },
        };
        for (const auto& s : species) {
            tFishStruct fish{};
            strcpy(fish.m_szName, s.name);
            memcpy(fish.m_afDims, s.dims, sizeof s.dims);
            m_FishList.Insert(fish);
        }
        g_GameData.m_pFishes = &m_FishList;
        g_pGameDataManager = new cGameDataManager;
        g_pSpawnManager = &m_Spawn;
    }
    ~FishReports() override
    {
        g_pSpawnManager = nullptr;
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
        g_GameData.m_pFishes = nullptr;
        ZeroGameData();
    }
    // Adds a material with a single row for one species. The scales are percent of the species'
    // length, so 50 to 80 of lbass, whose length is 10, means lengths 5 to 8.
    void Define(uint8_t material, int fish, uint16_t minScale, uint16_t maxScale)
    {
        tSpawnMaterial definition{};
        definition.m_nMaterialId = material;
        // The definition starts zeroed, so this fills row 0 and leaves the count at 1.
        definition.m_Rows[definition.m_nRowCount++] = { int8_t(fish), 1, minScale, maxScale, 0.0f };
        m_Spawn.m_Materials.push_back(definition);
    }

    cList<tFishStruct> m_FishList{ 4, 4 };
    cSpawnManager m_Spawn;
};

TEST_F(FishReports, CalcMassShowsTheMassOfTheLengthInHundredths)
{
    test::cLogCapture log;
    // 200 hundredths are a length of 2: (0.3 x 2 + 0.2) x 2 + 0.1 = 1.70. The name is matched
    // without regard to case and printed as it was typed.
    CalculateMassG("LBass", 200);
    EXPECT_EQ(log.Count("[LBass] : mass = 1.70 (len = 2.00 \")\n"), 1) << log.Get();
    for (const char* name : { "bass", "", static_cast<const char*>(nullptr) })
        CalculateMassG(name, 200);
    EXPECT_EQ(log.Count("mass ="), 1) << "a name of no species prints nothing";
}

TEST_F(FishReports, TheReportListsEachMaterialsRowsAndEachSpeciesRange)
{
    test::cLogCapture log;
    // With no material defined the general header is still printed, once.
    ReportFishSizesG();
    EXPECT_EQ(log.Count("Report for material"), 0) << "the header lines only";
    EXPECT_EQ(log.Count("**************General report*****************\n"), 1);

    // Two materials share lbass, so the general line has to join their ranges: the lower minimum,
    // 50, comes from the first and the higher maximum, 120, from the second.
    Define(2, 0, 50, 80);
    Define(3, 0, 70, 120);
    Define(12, 1, 100, 100);
    ReportFishSizesG();
    EXPECT_EQ(log.Count("*******Report for material: MOD_MATERIAL_SAND***********\n"), 1) << log.Get();
    EXPECT_EQ(log.Count("*******Report for material: ***********\n"), 1) << "an id outside 0 to 9";
    // 50 % of 10 is 5: (0.3 x 5 + 0.2) x 5 + 0.1 = 8.6; 120 % is 12: 45.7.
    EXPECT_EQ(log.Count("[ lbass ] : <Min mass = 8.60>, <Max mass = 20.90>, <Min len = 5.00>, <Max len = 8.00>\n"), 1);
    EXPECT_EQ(log.Count("[ lbass ] : <Min mass = 8.60>, <Max mass = 45.70>, <Min len = 5.00>, <Max len = 12.00>\n"), 1)
        << "the general line: 50 and 120 percent\n" << log.Get();
    // Pike has only the constant term b, so its mass is 1 at length 20. The line appears twice,
    // under its material and in the general part.
    EXPECT_EQ(log.Count("[ pike ] : <Min mass = 1.00>, <Max mass = 1.00>, <Min len = 20.00>, <Max len = 20.00>\n"), 2);
    // One closing line for each of the two reports, however many materials were listed.
    EXPECT_EQ(log.Count("*********************************************\n"), 2);
}

TEST(FishExtraInfo, TheLookupIgnoresCase)
{
    EXPECT_EQ(GetFishExtraInfo("Pike"), 9);
    EXPECT_EQ(GetFishExtraInfo("SUNFISH"), 16);
    // An unknown, empty or null name gives -1, which callers must check before using the result as
    // a row.
    for (const char* name : { "bass", "", static_cast<const char*>(nullptr) })
        EXPECT_EQ(GetFishExtraInfo(name), -1);
    EXPECT_EQ(FishExtraInfoAt(7)->m_byMaxScale, 130);
}

// The table lasts the whole run: a block taken on its first reading would still be held
// when the counters report at the program's end.
TEST(FishExtraInfo, ReadingTheTableTakesNoBlock)
{
    // The counting flag is global, so its former state is kept and put back after the two
    // readings.
    const bool was = cDebugSystem::m_bCounting;
    cDebugSystem::m_bCounting = true;
    const int32_t made = cDebugSystem::m_nNewCalls;
    const int row = GetFishExtraInfo("lbass");
    const size_t rows = FishExtraInfoTable().size();
    // Counting ends before the expectations run, so that blocks the test framework takes are not
    // counted against the table.
    cDebugSystem::m_bCounting = was;
    EXPECT_EQ(row, 7);
    EXPECT_EQ(rows, 17u);
    EXPECT_EQ(cDebugSystem::m_nNewCalls, made);
}

} // namespace
