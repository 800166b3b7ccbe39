// A map's fish spawn script compiled against the exported fish spawner class, and what its
// functions hand the spawn manager and the AI manager.

#include "game/play/script/ScrFishSpawner.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/script/ScriptSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/script/ScrBaseGameClass.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/fish/FishWorld.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"

namespace {

// The number at the end of a function name is the m_nId of the spawn point it serves, not the
// point's index. OnInit also passes input that must be refused: "pike" is not in the fish table,
// and a fourth temperature layer is one too many. OnSpawnReq_3 and OnInit_9 open a fish setup
// without closing it, which leaves the closing to the spawn manager.
const char* kScripts = R"(class cScrFishSpawn_t extends cScrFishSpawner
{
    void OnInit()
    {
        SetBiteParams("LBASS", 150, 50, 0);
        SetFightParams("lbass", 50, 25, 100, 10, 40);
        SetBiteParams("pike", 1, 2, 3);
        SetSPFlags(SPAWN_FISH_TROPHY);
        BeginTemperatureKey(6, 30);
        SetTemperature(20, 1);
        SetTemperature(22, 2);
        SetTemperature(24, 3);
        SetTemperature(26, 4);
        DailyRoutine("lbass");
        AddFishRoutine(7, 15, FISH_ROUTINE_WANDERING, 300);
        SetWaterClarity(0.5);
        SetLureAttributes(1.0, 0.5, 0.25, 0.1);
        SetSchoolFish("sunfish");
        SetSchoolFish("lbass");
        DefineSpawnMaterial("SAND");
        SpawnFishTable("lbass", 1, 2, 3);
        EndSpawnMaterial();
    }
    void OnInit_7()
    {
        SetSPFlags(2);
        SetSPFlags(0);
        if (GetSPFlags() == 3)
            DefineMaterial(MOD_MATERIAL_POOL);
        BeginSetupFish("sunfish");
        SetCustomId(44);
        SetCustomName("old one");
        EndSetupFish();
    }
    void OnSpawnReq_3()
    {
        SetSPFlags(4);
        BeginSetupFish("lbass");
    }
    int OnRemove_3()
    {
        return 0;
    }
    int OnRemove_4()
    {
        return 1;
    }
    void OnInit_9()
    {
        if (GetSPFlags() >= 2)
            SetSPFlags(16);
        BeginSetupFish("lbass");
    }
}
)";

// The fish spawner's classes as the test's registry and their export file.
class cSpawnerClasses : public test::cScriptClassesAside
{
public:
    // Base classes are registered first, because each AddClass() takes the replicator of its
    // parent. The export comes last so that it covers all three classes.
    cSpawnerClasses()
    {
        cClassReplicator* entity = AddClass("cScrEntity", int32_t(sizeof(cScrEntity)),
                                            []() -> cBaseClass* { return new cScrEntity; });
        cClassReplicator* game = AddClass("cScrBaseGameClass", int32_t(sizeof(cScrBaseGameClass)),
                                          []() -> cBaseClass* { return new cScrBaseGameClass; }, entity);
        AddClass("cScrFishSpawner", int32_t(sizeof(cScrFishSpawner)),
                 []() -> cBaseClass* { return new cScrFishSpawner; }, game);
        m_ExportFile = test::ExportClassesInto(m_Home.Path());
    }

    test::cTempDir m_Home;
    // Holds the text of the export, not its path; the first test searches it for names.
    std::string m_ExportFile;
};

// Bases are constructed left to right, so the classes are registered and exported before
// cScriptTest is built, and they are still there while it is torn down.
class ScrFishSpawner : public cSpawnerClasses, public test::cScriptTest
{
protected:
    ScrFishSpawner()
    {
        cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
        test::WriteFile(m_Home / "s.scr", kScripts);
        test::WriteFile(m_Home / "s.spj", "s.scr\n");
        for (const char* fish : { "lbass", "sunfish" })
            test::WriteFile(m_Home / ("Objects/Fish/" + std::string(fish) + "/" + fish + ".skin"), "");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        ZeroGameData();
        // The position in this table is the species number the tests expect: lbass is 0 and
        // sunfish is 1.
        strcpy(m_Fishes[0].m_szName, "lbass");
        strcpy(m_Fishes[1].m_szName, "sunfish");
        for (const tFishStruct& fish : m_Fishes)
            m_FishList.Insert(fish);
        g_GameData.m_pFishes = &m_FishList;
        g_pGameDataManager = new cGameDataManager;
        g_pSpawnManager = &m_Spawn;
        g_pAiManager = &m_Ai;
        // The one point has index 0 but id 7. m_nCurrentSpawn takes the index, while script
        // function names and a fish's m_nSpawnSet use the id.
        tSpawnPoint point{};
        point.m_nId = 7;
        m_Spawn.m_SpawnPoints.Insert(point);
    }
    // The globals point at members of this fixture, so they are cleared before those members go.
    // The machine and the class manager are inherited and would otherwise last until the base
    // destructors; resetting them here ends them while g_pFileManager still exists.
    ~ScrFishSpawner() override
    {
        g_pClassManager = nullptr;
        g_pSpawnManager = nullptr;
        g_pAiManager = nullptr;
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
        g_GameData.m_pFishes = nullptr;
        ZeroGameData();
        m_pVm.reset();
        m_pManager.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    // Loads the project and calls one function of the script class by name. A failed ASSERT here
    // leaves only Run(), so the calling test still goes on to its own checks. GetRunFailed()
    // catches a script that compiled but broke off while running.
    void Run(const char* function)
    {
        ASSERT_EQ(m_pVm->SmartLoadPrj("s.spj", kPrjGameFlags), 1);
        g_pClassManager = m_pManager.get();
        ScrClassExecute("cScrFishSpawn_t", function);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0);
    }

    // The fish live in a table only from the moment the fixture owns them.
    test::cFishWorld m_World;
    tFishStruct m_Fishes[2] = {};
    cList<tFishStruct> m_FishList{ 4, 4 };
    cSpawnManager m_Spawn;
    cAiManager m_Ai;
};

// Counts the fish that belong to the spawn point with this id. Entities already marked
// ENTITY_REMOVE may still occupy a slot and are left out. The cast is unchecked, so the slots must
// hold nothing but fish when this is called.
int LiveAt(int spawnId)
{
    int found = 0;
    for (cObjEntity* entity : test::cFishWorld::Slots())
        if (entity && !(entity->m_nEntityFlags & cObjEntity::ENTITY_REMOVE))
            found += static_cast<cObjBaseFish*>(entity)->m_nSpawnSet == spawnId;
    return found;
}

TEST_F(ScrFishSpawner, TheExportFileListsTheFunctionsAndConstants)
{
    ASSERT_NE(m_ExportFile.find("cScrFishSpawner"), std::string::npos);
    // Each search starts where the last name was found, so a name that occurs only earlier in the
    // text fails as well. The list must therefore stay in export order.
    size_t at = 0;
    for (const char* name :
         { "BeginSetupFish", "SetFishClass", "SetFishScale", "SetCustomMass", "SetCustomLength", "SetCustomId",
           "SetCustomName", "SetCustomModel", "EndSetupFish", "BulkCreateFishes", "SetSPFlags", "GetSPFlags",
           "SetActSPRadius", "DefineSpawnMaterial", "DefineMaterial", "EndSpawnMaterial", "SpawnFishTable",
           "SpawnTrophyTable", "SetBiteParams", "SetFightParams", "DailyRoutine", "AddFishRoutine",
           "BeginTemperatureKey", "SetTemperature", "SetWaterClarity", "SetLureAttributes", "SetSchoolFish",
           "SPAWN_FISH_TROPHY", "FISH_ROUTINE_EATING", "MOD_MATERIAL_POOL" }) {
        const size_t next = m_ExportFile.find(name, at);
        ASSERT_NE(next, std::string::npos) << name << " missing or out of order";
        at = next;
    }
}

TEST_F(ScrFishSpawner, OnInitConvertsAndHandsOver)
{
    test::cLogCapture log;
    Run("OnInit");
    // The script writes "LBASS" in one call and "lbass" in the other; both must land in the same
    // entry, so species names match without regard to case.
    ASSERT_EQ(m_Ai.m_FishParams.GetCount(), 1) << "the unknown species changes nothing";
    const tFishParams& bass = *m_Ai.m_FishParams.GetAt(0);
    EXPECT_EQ(bass.m_nFish, 0);
    // Bite values arrive in hundredths: 150 becomes 1.5 and 50 becomes 0.5.
    EXPECT_FLOAT_EQ(bass.m_fBiteTime, 1.5f);
    EXPECT_FLOAT_EQ(bass.m_fBiteTimeSize, 0.5f);
    EXPECT_EQ(bass.m_fStressStep, 0.0f);
    // The weights are hundredths too: 50 becomes 0.5 and 100 becomes 1.0.
    EXPECT_FLOAT_EQ(bass.m_fRunWeight, 0.5f);
    EXPECT_FLOAT_EQ(bass.m_fJumpWeight, 1.0f);
    EXPECT_EQ(bass.m_fJumpPitch, 10.0f) << "the last two unscaled";
    EXPECT_EQ(bass.m_fFightTime, 40.0f);
    EXPECT_EQ(log.Count("no fish species 'pike'"), 1) << log.Get();

    // m_nCurrentSpawn has not been set in this test, so the script's SetSPFlags() has no point to
    // write to and the only point keeps its 0.
    EXPECT_EQ(m_Spawn.m_SpawnPoints.GetAt(0)->m_nFlags, 0) << "no current spawn point";
    ASSERT_EQ(m_Ai.m_TemperatureKeys.GetCount(), 1);
    const tTemperatureKey& key = *m_Ai.m_TemperatureKeys.GetAt(0);
    // Times are kept in minutes of the day: 6:30 is 6 * 60 + 30 = 390.
    EXPECT_EQ(key.m_wTime, 390);
    EXPECT_EQ(key.m_nLayerCount, 3) << "the fourth layer is ignored";
    // The last of the three layers is still 24 with 3, so the extra 26 with 4 was dropped and did
    // not overwrite it.
    EXPECT_EQ(key.m_Layers[2].m_nDepth, 24);
    EXPECT_EQ(key.m_Layers[2].m_nTemperature, 3);
    ASSERT_EQ(m_Ai.m_DailyRoutines.GetCount(), 1);
    const tDailyRoutine& routine = *m_Ai.m_DailyRoutines.GetAt(0);
    ASSERT_EQ(routine.m_nEntryCount, 1);
    // 7:15 is 7 * 60 + 15 = 435.
    EXPECT_EQ(routine.m_Entries[0].m_wTime, 435);
    EXPECT_EQ(routine.m_Entries[0].m_nRoutine, FISH_ROUTINE_WANDERING) << "the script's third number";
    // 300 does not fit in a byte, so 300 - 256 = 44 remains.
    EXPECT_EQ(routine.m_Entries[0].m_nSpread, 300 & 0xFF) << "its fourth, stored as a byte";
    EXPECT_FLOAT_EQ(m_Ai.m_fWaterClarity, 0.5f);
    EXPECT_FLOAT_EQ(m_Ai.m_fLureAttr[2], 0.25f);
    // The first three lure numbers fill the array; the fourth is the spread.
    EXPECT_FLOAT_EQ(m_Ai.m_fLureAttrSpread, 0.1f);
    // The script named "sunfish" first; a later call replaces the earlier one.
    EXPECT_EQ(m_Spawn.m_SchoolFish, "lbass");
    ASSERT_EQ(m_Spawn.m_Materials.size(), 1u);
    EXPECT_EQ(m_Spawn.m_Materials[0].m_nMaterialId, 0) << "a material by name is the default one";
    ASSERT_EQ(m_Spawn.m_Materials[0].m_nRowCount, 1);
    EXPECT_EQ(m_Spawn.m_Materials[0].m_Rows[0].m_nCount, 1);
    EXPECT_EQ(m_Spawn.m_Materials[0].m_Rows[0].m_nMaxScale, 3);
}

TEST_F(ScrFishSpawner, APointsInitAddsFlagsAndSetsUpItsFish)
{
    // Makes the point at index 0 current, which the script's flag calls need in order to reach it.
    m_Spawn.m_nCurrentSpawn = 0;
    m_Spawn.m_SpawnPoints.GetAt(0)->m_nFlags = 1;
    Run("OnInit_7");
    // Flags are added, not assigned: 1 | 2 is 3, and the following SetSPFlags(0) adds nothing.
    EXPECT_EQ(m_Spawn.m_SpawnPoints.GetAt(0)->m_nFlags, 3) << "0 clears nothing";
    // The script defines its material only if GetSPFlags() returns 3, so this entry also proves
    // the getter.
    ASSERT_EQ(m_Spawn.m_Materials.size(), 1u);
    EXPECT_EQ(m_Spawn.m_Materials[0].m_nMaterialId, 9);
    ASSERT_EQ(m_Spawn.m_LiveFish.GetCount(), 1);
    const auto* fish = static_cast<cObjBaseFish*>(test::cFishWorld::Slots()[0]);
    EXPECT_EQ(fish->m_nSpecies, 1);
    // The fish carries the id of the point, 7, not its index 0.
    EXPECT_EQ(fish->m_nSpawnSet, 7);
    EXPECT_EQ(fish->m_nCustomId, 44);
}

// The point events: a point the script spawns and keeps, and one its table spawns and the script lets go.
TEST_F(ScrFishSpawner, ThePointEventsComeBeforeTheTablesAndMayKeepTheFish)
{
    // Run() is not used here: the spawn manager itself calls the events, on an instance of the
    // script class.
    ASSERT_EQ(m_pVm->SmartLoadPrj("s.spj", kPrjGameFlags), 1);
    g_pClassManager = m_pManager.get();
    m_Spawn.m_SpawnPoints.Reset();
    // The three ids cover the cases: 3 has both a spawn and a remove function, 4 only a remove
    // function, 5 neither. All lie at the origin with radius 5, so one request reaches them all.
    for (int id : { 3, 4, 5 }) {
        tSpawnPoint point{};
        point.m_nId = id;
        point.m_fRadius = 5.0f;
        point.m_fAttraction = 1.0f;
        m_Spawn.m_SpawnPoints.Insert(point);
    }
    m_Spawn.DefineSpawnMaterial("default");
    // The table spawns two fish and OnSpawnReq_3 just one, so the count at a point tells which of
    // the two filled it.
    m_Spawn.SpawnFish("lbass", 2, 100, 100);
    m_Spawn.m_nScriptObject = m_pManager->CreateInstance("cScrFishSpawn_t", 1, nullptr);
    ASSERT_GE(m_Spawn.m_nScriptObject, 0);
    m_Spawn.RequestSpawn(0, tVect3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Spawn.GetPoint(0)->m_nFlags, 4) << "OnSpawnReq_3 ran on point 3, then current";
    EXPECT_EQ(LiveAt(3), 1) << "OnSpawnReq_3's fish, ended with the event; its table was not asked";
    EXPECT_EQ(LiveAt(4), 2) << "no OnSpawnReq_4: its table";
    EXPECT_EQ(LiveAt(5), 2);
    // The current point is set only while an event runs and is back to none afterwards.
    EXPECT_EQ(m_Spawn.m_nCurrentSpawn, -1);

    // The same client asks again from 100 units away, far outside the radius of 5, so it leaves
    // all three points.
    m_Spawn.RequestSpawn(0, tVect3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Spawn.GetPoint(0)->m_nClientCount, 1) << "OnRemove_3 answered 0: the client keeps it";
    EXPECT_EQ(m_Spawn.GetPoint(1)->m_nClientCount, 0);
    EXPECT_EQ(LiveAt(4) + LiveAt(5), 0) << "OnRemove_4 answered 1, 5 has none";
    EXPECT_EQ(LiveAt(3), 1) << "OnRemove_3 answered 0: its fish stay";
    EXPECT_EQ(m_pVm->GetRunFailed(), 0);
    m_pManager->RemoveObject(m_Spawn.m_nScriptObject);
}

// The level start: a wind-affected point's init sees its wind bit, and a setup its event
// left open is ended with the event.
TEST_F(ScrFishSpawner, ThePointInitsSeeTheWindBitAndTheirSetupsEnd)
{
    ASSERT_EQ(m_pVm->SmartLoadPrj("s.spj", kPrjGameFlags), 1);
    g_pClassManager = m_pManager.get();
    m_Spawn.m_SpawnPoints.Reset();
    // Both points share id 9, so OnInit_9 runs once for each and only the flags differ. The script
    // adds 16 only when it reads flags of at least 2, which shows whether the wind bit was visible
    // to it.
    for (uint8_t flags : { uint8_t(0), tSpawnPoint::FLAG_WIND }) {
        tSpawnPoint point{};
        point.m_nId = 9;
        point.m_nFlags = flags;
        m_Spawn.m_SpawnPoints.Insert(point);
    }
    m_Spawn.m_nScriptObject = m_pManager->CreateInstance("cScrFishSpawn_t", 1, nullptr);
    ASSERT_GE(m_Spawn.m_nScriptObject, 0);
    m_Spawn.SpawnInit();
    // 0 fails the script's test, so nothing is added, and the second point's flags do not spill
    // over to this one.
    EXPECT_EQ(m_Spawn.GetPoint(0)->m_nFlags, 0);
    EXPECT_EQ(m_Spawn.GetPoint(1)->m_nFlags, tSpawnPoint::FLAG_WIND | 16);
    // OnInit_9 never calls EndSetupFish(); the manager has to close the setup after each event, or
    // the fish would not enter the world.
    EXPECT_FALSE(m_Spawn.IsSettingUpFish());
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 2) << "each OnInit_9's fish entered the world";
    EXPECT_EQ(m_Spawn.m_SchoolFish, "lbass") << "OnInit ran first";
    EXPECT_EQ(m_pVm->GetRunFailed(), 0);
    // Ends the script object that the test created and resets the handle to -1, the value for
    // none.
    m_Spawn.DestroyScriptInterface();
    EXPECT_EQ(m_Spawn.m_nScriptObject, -1);
}

} // namespace
