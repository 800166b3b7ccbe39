/*
 * Runs short Lua texts through LuaExecute with one of the registration functions and checks the
 * records they leave in the game data tables. A Begin, Define or Add call opens a record, and the
 * setters after it fill that record until the next one is opened. The tests cover how numbers and
 * units are converted, how many records a table takes, and what becomes of setters whose record
 * was refused or is of another kind. The tables are global and outlive a run, so a test that runs
 * several scripts clears them when it needs to start from index 0.
 */
#include "game/module/DataScripts.h"

#include <gtest/gtest.h>
#include <string>

#include "game/base/data/BaitItem.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/base/module/ModHelpers.h"
#include "support/GameDataWorld.h"

namespace {

// The scripts write to the globals that the accessors below read, and the indexes follow the order
// in which the scripts added their records.
class cDataScriptTest : public ::testing::Test
{
protected:
    // Runs the text as a data script with the registration; answers LuaExecute's result.
    int Run(tLuaRegister registration, const std::string& text)
    {
        // The same path is written again for each run, so log lines name scripts/test.lua and
        // count lines from the start of this text.
        m_World.Write("scripts/test.lua", text);
        return LuaExecute("scripts/test.lua", registration);
    }

    const tTourStruct& Tour(int i) const { return g_GameData.m_aTours[i]; }
    const tMapStruct& Region(int i) const { return g_GameData.m_aMaps[i]; }
    // The answer is of the base type. Tests cast it to the kind their script gave to
    // BeginItemSetup at that position, and nothing checks that cast.
    cGameItem* Item(int i) const { return g_pGameDataManager->GetItem(i); }

    test::cGameDataWorld m_World;
};

} // namespace

TEST_F(cDataScriptTest, NumbersAreTruncatedSaturatedAndCut)
{
    // The number loses its fraction first, then is held to 32 bits, then only the low byte is
    // kept. So -1.9 becomes -1 and then 255, and 258 becomes 258 - 256 = 2. The largest 32-bit
    // integer ends in a byte of 255 and the smallest in one of 0.
    const struct { const char* value; int flags; } cases[] = {
        { "1.9", 1 },
        { "-1", 255 },
        { "-1.9", 255 },
        { "258", 2 },
        { "1e300", 255 },          // saturated to the largest 32-bit integer, then cut
        { "-1e300", 0 },
        { "0/0", 0 },              // not a number
        { "'7'", 7 },
        { "'seven'", 0 },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run(RegisterTournamentsLua, std::string("BeginTournament(1, 'T', 't')\nSetFlags(") + c.value + ", 3)"),
                  LUA_EXECUTE_OK) << c.value;
        EXPECT_EQ(Tour(0).m_byFlags, c.flags) << c.value;
        // The second argument must arrive unchanged whatever the first one was.
        EXPECT_EQ(Tour(0).m_byLivewell, 3) << c.value;
        // Each pass uses id 1 again and reads index 0; without this the next tournament would be
        // refused because its id is taken.
        ClearGameTournaments();
    }
}

TEST_F(cDataScriptTest, TournamentsTakeTimesInHoursAndMinutes)
{
    ASSERT_EQ(Run(RegisterTournamentsLua, "BeginTournament(7000, 'Cup', 'cup1')\n"
                                          "SetDescription('One hour')\n"
                                          "SetTournamentShader('tour_cup1')\n"
                                          "SetTournamentMap('sl2')\n"
                                          "SetTimeLimit(2)\n"
                                          "SetStartTime(6, 30)\n"),
              LUA_EXECUTE_OK);
    EXPECT_EQ(Tour(0).m_wId, 7000);
    EXPECT_STREQ(Tour(0).m_pszName, "Cup");
    EXPECT_STREQ(Tour(0).m_szTag, "cup1");
    EXPECT_STREQ(Tour(0).m_pszDescription, "One hour");
    EXPECT_STREQ(Tour(0).m_szShaderName, "tour_cup1");
    // The script stores the shader's name only; the handle still reads -1 afterwards.
    EXPECT_EQ(Tour(0).m_nShader, -1);
    EXPECT_STREQ(Tour(0).m_szMap, "sl2");
    // The start is kept in minutes after midnight: 6 * 60 + 30 = 390.
    EXPECT_EQ(Tour(0).m_wStartTime, 390);
    // This looks the tournament up by its id, not its index, and answers in seconds: 2 * 3600 =
    // 7200.
    EXPECT_FLOAT_EQ(g_pGameDataManager->GetTournamentTime(7000), 7200.0f);
}

TEST_F(cDataScriptTest, LureAndLineSettersConvertTheirUnits)
{
    // One script makes three items. Each BeginItemSetup ends the setup of the item before it, so
    // the lure, the line and the rod are items 0, 1 and 2.
    ASSERT_EQ(Run(RegisterItemsLuaStuff, "BeginItemSetup(ITEM_TYPE_BAIT)\n"
                                         "SetItemBaseName('f')\n"
                                         "SetRunningDepth(10)\n"
                                         "SetLureBaseLen(5)\n"
                                         "BeginBaitModel('s', 0)\n"
                                         "SetBaitDescription('Small')\n"
                                         "SetBaitDim(2, 0.5)\n"
                                         "BeginBaitAspect('c')\n"
                                         "BeginItemSetup(ITEM_TYPE_LINE)\n"
                                         "BeginLineSetup('4 lb')\n"
                                         "SetBreakingWeight(4.5, 3)\n"
                                         "SetLineDiameter(0.18)\n"
                                         "BeginItemSetup(ITEM_TYPE_ROD)\n"
                                         "SetItemFlags(GAME_ITEM_NO_GAME_MODEL)\n"
                                         "AddRodModel(RT_XH, 7, 2)\n"),
              LUA_EXECUTE_OK);
    const cBaitItem* lure = static_cast<const cBaitItem*>(Item(0));
    // The running depth goes from feet to metres: 10 * 0.3048 = 3.048. The base length goes from
    // centimetres to metres: 5 / 100 = 0.05.
    EXPECT_FLOAT_EQ(lure->m_fRunningDepth, 3.048f);
    EXPECT_FLOAT_EQ(lure->m_fBaseLen, 0.05f);
    // The model's length is given in inches, 2 * 0.0254 = 0.0508 metres, unlike the base length
    // above. Its weight is multiplied by 0.0283, so 0.5 becomes 0.01415.
    EXPECT_FLOAT_EQ(lure->m_aDims[0].m_fLength, 0.0508f);
    EXPECT_FLOAT_EQ(lure->m_aDims[0].m_fWeight, 0.01415f);
    EXPECT_FLOAT_EQ(lure->m_aDims[0].m_fScale, 1.0f);
    EXPECT_STREQ(lure->m_aDims[0].m_pszDescription, "Small");
    // The script wrote a small 'c', so the colour code is the same for either case.
    EXPECT_EQ(lure->m_aAspects[0].m_byColor, cBaitItem::GetLureColorCode("C"));
    const cLineItem* line = static_cast<const cLineItem*>(Item(1));
    EXPECT_EQ(line->GetFirstIndex(), 1);
    // The line's values are stored as the script gives them, with no change of unit.
    EXPECT_FLOAT_EQ(line->m_aTypes[0].m_fBreakingWeight, 4.5f);
    EXPECT_FLOAT_EQ(line->m_aTypes[0].m_fBreakingWeight2, 3.0f);
    EXPECT_FLOAT_EQ(line->m_aTypes[0].m_fDiameter, 0.18f);
    const cRodItem* rod = static_cast<const cRodItem*>(Item(2));
    EXPECT_EQ(rod->GetFirstIndex(), 2);
    EXPECT_EQ(rod->m_byFlags, 1);
    // The script's constant RT_XH reaches the model as 6; the other two arguments are the feet and
    // inches, stored unchanged.
    EXPECT_EQ(rod->m_aModels[0].m_byPower, 6);
    EXPECT_EQ(rod->m_aModels[0].m_byFeet, 7);
    EXPECT_EQ(rod->m_aModels[0].m_byInches, 2);
}

TEST_F(cDataScriptTest, AnItemTypeOfNoKindAddsNothing)
{
    // Type 5 opens no item but does not close the one before it either, so the name that follows
    // lands on the rod. This differs from a record refused for lack of room, whose setters are
    // dropped.
    ASSERT_EQ(Run(RegisterItemsLuaStuff, "BeginItemSetup(ITEM_TYPE_ROD)\n"
                                         "SetItemName('First')\n"
                                         "BeginItemSetup(5)\n"
                                         "SetItemName('Renamed')\n"
                                         "SetItemDescription()\n"),
              LUA_EXECUTE_OK);
    ASSERT_EQ(g_GameData.m_pItems->GetCount(), 1);
    EXPECT_STREQ(Item(0)->m_pszName, "Renamed");
    EXPECT_EQ(Item(0)->m_pszDescription, nullptr) << "a missing text empties the field";
    EXPECT_TRUE(m_World.m_Log.Has("item type 5"));
}

TEST_F(cDataScriptTest, SettersOfAnotherKindAreIgnored)
{
    // Four calls meet a rod that cannot take them: the lure model, its dimensions, the running
    // depth and the line type. The rod model then meets a line, which makes the five ignored calls
    // counted below. SetItemBaseName is not among them.
    ASSERT_EQ(Run(RegisterItemsLuaStuff, "BeginItemSetup(ITEM_TYPE_ROD)\n"
                                         "SetItemBaseName('r')\n"
                                         "BeginBaitModel('s', 1)\n"
                                         "SetBaitDim(2, 0.5)\n"
                                         "SetRunningDepth(10)\n"
                                         "BeginLineSetup('4 lb')\n"
                                         "BeginItemSetup(ITEM_TYPE_LINE)\n"
                                         "AddRodModel(RT_M, 6, 0)\n"),
              LUA_EXECUTE_OK);
    EXPECT_EQ(Item(0)->GetSubitemsNr(), 0);
    EXPECT_EQ(Item(1)->GetSubitemsNr(), 0);
    EXPECT_EQ(m_World.m_Log.Count("the call is ignored"), 5);
}

TEST_F(cDataScriptTest, TheSettersOfARefusedRecordDoNothing)
{
    // One lure model more than the 16 that fit. Each gets its own number as its length, so a
    // setter of the refused model that hit the last good one would show.
    std::string items = "BeginItemSetup(ITEM_TYPE_BAIT)\n";
    for (int i = 0; i < 17; ++i)
        items += "BeginBaitModel('d" + std::to_string(i) + "', 1)\nSetBaitDim(" + std::to_string(i) + ", 1)\n";
    items += "BeginItemSetup(ITEM_TYPE_LINE)\n";
    // Eleven line types for a table of ten; the last one kept is number 9, with its own weight of
    // 9.
    for (int i = 0; i < 11; ++i)
        items += "BeginLineSetup('t" + std::to_string(i) + "')\nSetBreakingWeight(" + std::to_string(i) + ", 0)\n";
    ASSERT_EQ(Run(RegisterItemsLuaStuff, items), LUA_EXECUTE_OK);
    const cBaitItem* lure = static_cast<const cBaitItem*>(Item(0));
    EXPECT_EQ(lure->m_wDims, 16);
    // Model 15 keeps 15 inches; had the refused model's setter landed here, it would read 16.
    EXPECT_FLOAT_EQ(lure->m_aDims[15].m_fLength, 15 * 0.0254f);
    const cLineItem* line = static_cast<const cLineItem*>(Item(1));
    EXPECT_EQ(line->m_byTypes, 10);
    EXPECT_FLOAT_EQ(line->m_aTypes[9].m_fBreakingWeight, 9.0f);

    std::string maps;
    // Thirteen regions for twelve places. The remainder keeps the code at two characters, since
    // 'r10' would be refused for its length instead. The codes r0 and r1 therefore come twice,
    // which is allowed.
    for (int i = 0; i < 13; ++i)
        maps += "BeginRegionSetup('Region " + std::to_string(i) + "', 'r" + std::to_string(i % 10) +
                "')\nSetRegionDescription('" + std::to_string(i) + "')\n";
    // The region just before this was the refused one, so the sub-region has no owner and must not
    // be added to region 11.
    maps += "BeginSubregionSetup('late')\n";
    ASSERT_EQ(Run(RegisterMapsLua, maps), LUA_EXECUTE_OK);
    EXPECT_EQ(g_GameData.m_byMaps, 12);
    EXPECT_STREQ(Region(11).m_pszDescription, "11");
    EXPECT_EQ(Region(11).m_bySubregions, 0);

    // The twelve regions of the last run are still there, so Lake is refused and its sub-regions
    // and setters have nowhere to go.
    ASSERT_EQ(Run(RegisterMapsLua, "BeginRegionSetup('Lake', 'lk')\n"
                                   "BeginSubregionSetup('North')\nSetShaderName('n')\n"
                                   "BeginSubregionSetup('South')\nSetShaderName('s')\n"
                                   "BeginSubregionSetup('West')\nSetShaderName('w')\nSetFishTypes('none')\n"),
              LUA_EXECUTE_OK);
    EXPECT_EQ(g_GameData.m_byMaps, 13 - 1) << "the table was full already";
    ClearGameMaps();
    // With the table empty the same script is taken, and now the limit of two sub-regions is the
    // one that is met.
    ASSERT_EQ(Run(RegisterMapsLua, "BeginRegionSetup('Lake', 'lk')\n"
                                   "BeginSubregionSetup('North')\nSetShaderName('n')\n"
                                   "BeginSubregionSetup('South')\nSetShaderName('s')\n"
                                   "BeginSubregionSetup('West')\nSetShaderName('w')\nSetFishTypes('none')\n"),
              LUA_EXECUTE_OK);
    EXPECT_EQ(Region(0).m_bySubregions, 2);
    // West was refused, so its shader name must not replace South's, and its fish types must not
    // appear there.
    EXPECT_STREQ(Region(0).m_aSubregions[1].m_pszShaderName, "s");
    EXPECT_EQ(Region(0).m_aSubregions[1].m_pszFishTypes, nullptr);

    std::string tours;
    // The ids differ from each other, so the 33rd tournament is refused for lack of room and not
    // for a repeated id.
    for (int i = 0; i < 33; ++i)
        tours += "BeginTournament(" + std::to_string(i) + ", 'T', 't')\nSetDescription('" + std::to_string(i) + "')\n";
    ASSERT_EQ(Run(RegisterTournamentsLua, tours), LUA_EXECUTE_OK);
    EXPECT_EQ(g_GameData.m_byTours, 32);
    EXPECT_STREQ(Tour(31).m_pszDescription, "31");

    std::string profiles;
    // Ten profiles fit; the eleventh is the one refused.
    for (int i = 0; i < 11; ++i)
        profiles += "RegisterProfile('P" + std::to_string(i) + "', 'adultMale', PROF_SEX_F)\n";
    ASSERT_EQ(Run(MiscLuaRegister, profiles), LUA_EXECUTE_OK);
    EXPECT_EQ(g_GameData.m_byProfiles, 10);
    EXPECT_EQ(g_GameData.m_aProfiles[9].m_bySex, PROF_SEX_F);

    // One refusal for each of these: lure model, line type, thirteenth region, Lake in the full
    // table, West, tournament and profile. The sub-region 'late' is not among the seven.
    EXPECT_EQ(m_World.m_Log.Count("is refused"), 1 + 1 + 1 + 1 + 1 + 1 + 1);
}

TEST_F(cDataScriptTest, SpeciesNameTheirLuresByBaseName)
{
    // The lures must be loaded before the species, which look them up by base name and store the
    // item's index. Lure 'l5' is item 5, so the numbers below can be compared directly.
    std::string items;
    for (int i = 0; i < 40; ++i)
        items += "BeginItemSetup(ITEM_TYPE_BAIT)\nSetItemBaseName('l" + std::to_string(i) + "')\n";
    ASSERT_EQ(Run(RegisterItemsLuaStuff, items), LUA_EXECUTE_OK);

    // The names are written with a capital L although the items have a small one, so the match
    // ignores case. Of the 40 pairs the first 30 are kept and the rest are dropped.
    std::string all = "DefineFish('many', 'Many', 'Many Lures')\nSetFishAttr(";
    for (int i = 0; i < 40; ++i)
        all += std::string(i ? ", " : "") + "'L" + std::to_string(i) + "', " + std::to_string(i);
    all += ")\n";
    // The second SetFishAttr adds to the first one's lures and does not replace them. The unknown
    // 'nothing' is skipped together with its 60, which leaves l3, l5 and l6.
    ASSERT_EQ(Run(FishesLuaRegister, all + "DefineFish('few', 'Few', 'Few Lures')\n"
                                           "SetFishAttr('l3', 50, 'nothing', 60, 'l5', 70.9)\n"
                                           "SetFishAttr('l6')\n"
                                           "SetFishDims(18, 0.5, -0.15, 0.02)\n"
                                           "SetFishTemp(24, 6, 50)\n"
                                           "SetFishLurePref(3, 8, 271)\n"),
              LUA_EXECUTE_OK);
    const tFishStruct* many = g_pGameDataManager->GetFishStruct(0);
    EXPECT_EQ(many->m_cLureCount, 30);
    EXPECT_EQ(many->m_aLures[29].m_byItem, 29);
    EXPECT_EQ(many->m_aLures[29].m_byAppeal, 29);

    const tFishStruct* few = g_pGameDataManager->GetFishStruct(1);
    ASSERT_EQ(few->m_cLureCount, 3);
    EXPECT_EQ(few->m_aLures[0].m_byItem, 3);
    EXPECT_EQ(few->m_aLures[0].m_byAppeal, 50);
    EXPECT_EQ(few->m_aLures[1].m_byItem, 5);
    // The appeal loses its fraction, so 70.9 is stored as 70 and not rounded up.
    EXPECT_EQ(few->m_aLures[1].m_byAppeal, 70);
    EXPECT_EQ(few->m_aLures[2].m_byItem, 6);
    EXPECT_EQ(few->m_aLures[2].m_byAppeal, 0) << "a name without an appeal";
    EXPECT_FLOAT_EQ(few->m_afDims[3], 0.02f);
    EXPECT_FLOAT_EQ(few->m_afTemp[2], 50.0f);
    // The size is stored in a byte: 271 - 256 = 15.
    EXPECT_EQ(few->m_abyLureSizes[2], 271 & 0xFF);
    // The lookup ignores case as well: the script wrote the name in small letters.
    EXPECT_EQ(g_pGameDataManager->GetFishIndex("FEW"), 1);
    EXPECT_EQ(g_pGameDataManager->GetFishIndex2("many"), 0);
}

TEST_F(cDataScriptTest, TextsFillTheirFieldsToTheLastCharacter)
{
    // The field has 24 bytes, so 23 characters and the ending zero fill it exactly.
    const std::string name23(23, 'n');
    ASSERT_EQ(Run(FishesLuaRegister, "DefineFish('" + name23 + "', 'Second', 'Shown')\n"), LUA_EXECUTE_OK);
    EXPECT_EQ(std::string(g_pGameDataManager->GetFishName(0)), name23);
    // One character more stops the script with the error; what came before stays.
    EXPECT_EQ(Run(FishesLuaRegister, "DefineFish('" + name23 + "x', 'Second', 'Shown')\nDefineFish('after', '', '')\n"),
              LUA_EXECUTE_FAILED);
    // Neither the long name nor 'after' was added: the error ended the script before its second
    // line, and the fish of the earlier run is still there.
    EXPECT_EQ(g_GameData.m_pFishes->GetCount(), 1);
    EXPECT_TRUE(m_World.m_Log.Has("maxLength = 24"));

    ASSERT_EQ(Run(MiscLuaRegister, "RegisterProfile('Tenletters', 'sixteen-letters!', PROF_SEX_M)\n"
                                   "RegisterProfile('Second', '', PROF_SEX_F)\n"),
              LUA_EXECUTE_OK);
    // This model name has exactly 16 characters and must come back whole.
    EXPECT_STREQ(g_GameData.m_aProfiles[0].m_szModel, "sixteen-letters!");
    EXPECT_STREQ(g_GameState.m_szPlayerName, "Tenletters") << "only the first profile names the current one";

    // The second call has no argument and must take away the 'one' stored by the first.
    ASSERT_EQ(Run(RegisterMapsLua, "BeginRegionSetup('Lake', 'lk')\nSetRegionDescription('one')\n"
                                   "SetRegionDescription()\n"),
              LUA_EXECUTE_OK);
    EXPECT_EQ(Region(0).m_pszDescription, nullptr) << "a missing text stores none";
    // A sub-region name of 31 characters stops the whole script, while a region code that is too
    // long only refuses its record and lets the script go on.
    EXPECT_EQ(Run(RegisterMapsLua, "BeginRegionSetup('Lake', 'lk')\nBeginSubregionSetup('" + std::string(31, 's') + "')\n"),
              LUA_EXECUTE_FAILED);
}

TEST_F(cDataScriptTest, TipsTakeTheFolderOfTheirKind)
{
    // The file has to exist before the script runs, because TipFileName refuses a tip whose file
    // is not in its folder.
    m_World.Write("scripts/Guide/ProTips/casting.txt", "Cast.");
    // The first TipName has no tip to go to and is dropped without an error. The last one follows
    // a refused kind, so it must not name the regions tip before it.
    ASSERT_EQ(Run(RegisterTipsLua, "TipName('before any tip')\n"
                                   "AddTip(PRO_TIPS)\nTipName('Casting')\nTipFileName('casting.txt')\n"
                                   "TipShaderName('tip_cast', 'ProTipDialog')\n"
                                   "AddTip(GAME_FISHES_TIPS)\nTipName('lbass')\n"
                                   "AddTip(REGIONS_TIPS)\n"
                                   "AddTip(7)\nTipName('odd')\n"),
              LUA_EXECUTE_OK);
    ASSERT_EQ(g_GameData.m_pTips->GetCount(), 3) << "a kind of no folder is refused";
    const tTipStruct& pro = *g_GameData.m_pTips->GetAt(0);
    EXPECT_STREQ(pro.m_pszFolder, "ProTips");
    EXPECT_STREQ(pro.m_pszName, "Casting");
    EXPECT_STREQ(pro.m_pszFileName, "casting.txt");
    EXPECT_STREQ(pro.m_pszShaderName, "tip_cast");
    EXPECT_STREQ(pro.m_pszDialogName, "ProTipDialog");
    EXPECT_EQ(pro.m_nShader, -1);
    // The folder comes from the kind and not from the script: GAME_FISHES_TIPS gives "Fish".
    EXPECT_STREQ(g_GameData.m_pTips->GetAt(1)->m_pszFolder, "Fish");
    EXPECT_STREQ(g_GameData.m_pTips->GetAt(2)->m_pszFolder, "Regions");
    EXPECT_EQ(g_GameData.m_pTips->GetAt(2)->m_pszName, nullptr) << "the refused tip's name went nowhere";
}

// Each damaged field refuses its record with one line naming the script's line, the
// field and the value; the setters that follow wait for the next record.
TEST_F(cDataScriptTest, DamagedFieldsRefuseTheirRecordByLine)
{
    m_World.Write("scripts/Guide/ProTips/casting.txt", "Cast.");
    const std::string cup = "BeginTournament(1, 'Cup', 'cup1')\n";
    const std::string lake = "BeginRegionSetup('Lake', 'lk')\n";
    const std::string tip = "AddTip(PRO_TIPS)\nTipName('Casting')\n";
    // A setter with a bad value takes back the record it was called for, which is why most rows
    // that begin well still end with 0 records. Ids and flags are checked before they are cut to
    // the field: -1 would otherwise pass as 65535 and 2^31 as 0. Rows without a line hold values
    // at the limits, such as 24 hours, 23:59 and a map name of five characters.
    const struct
    {
        tLuaRegister m_pfnRegister;
        std::string m_Script;
        const char* m_pszLine;   // null: taken
        // What the table holds after the run, counting a good record made before the damage.
        int m_nRecords;
    } cases[] = {
        { RegisterTournamentsLua, cup + "BeginTournament(1, 'Again', 'cup2')\n",
          "scripts/test.lua:2: tournament 'Again' refused: its id 1 is taken by tournament 'Cup'", 1 },
        { RegisterTournamentsLua, "BeginTournament(-1, 'Cup', 'cup1')\n",
          "scripts/test.lua:1: tournament 'Cup' refused: its id -1 is not 0 to 65535", 0 },
        { RegisterTournamentsLua, "BeginTournament(2^31, 'Cup', 'cup1')\n",
          "scripts/test.lua:1: tournament 'Cup' refused: its id 2147483648 is not 0 to 65535", 0 },
        { RegisterTournamentsLua, cup + "SetTimeLimit(0)\n",
          "scripts/test.lua:2: tournament 1 refused: its time limit 0 is not 1 to 24 hours", 0 },
        { RegisterTournamentsLua, cup + "SetTimeLimit(-5)\n",
          "scripts/test.lua:2: tournament 1 refused: its time limit -5 is not 1 to 24 hours", 0 },
        { RegisterTournamentsLua, cup + "SetTimeLimit(1e39)\n",
          "scripts/test.lua:2: tournament 1 refused: its time limit 1e+39 is not 1 to 24 hours", 0 },
        { RegisterTournamentsLua, cup + "SetTimeLimit(0/0)\n",
          "scripts/test.lua:2: tournament 1 refused: its time limit nan is not 1 to 24 hours", 0 },
        { RegisterTournamentsLua, cup + "SetStartTime(25, 61)\n",
          "scripts/test.lua:2: tournament 1 refused: its start 25:61 is no time of day (0:0 to 23:59)", 0 },
        { RegisterTournamentsLua, cup + "SetScoring('SPEED')\n",
          "scripts/test.lua:2: tournament 1 refused: its scoring 'SPEED' is none of WEIGHT, LENGTH, TIME and POINTS", 0 },
        { RegisterTournamentsLua, cup + "SetTournamentMap('sl1234')\n",
          "scripts/test.lua:2: tournament 1 refused: its map 'sl1234' is longer than 5 characters", 0 },
        { RegisterTournamentsLua,
          cup + "SetTimeLimit(24)\nSetStartTime(23, 59)\nSetStartTime(0, 0)\nSetScoring('weight')\nSetTournamentMap('sl123')\n",
          nullptr, 1 },
        { RegisterMapsLua, "BeginRegionSetup('Lake', 'lak')\n",
          "scripts/test.lua:1: region 'Lake' refused: its code 'lak' is longer than 2 characters", 0 },
        { RegisterMapsLua, lake + "SetFlags(-1)\n",
          "scripts/test.lua:2: region 'Lake' refused: its flags -1 are none of SHOW_MAP_FLAG, HIDE_MAP_FLAG and LOCK_MAP_FLAG",
          0 },
        { RegisterMapsLua, lake + "SetFlags(2^31)\n",
          "scripts/test.lua:2: region 'Lake' refused: its flags 2147483648 are none of SHOW_MAP_FLAG, HIDE_MAP_FLAG and "
          "LOCK_MAP_FLAG",
          0 },
        { RegisterMapsLua, "BeginSubregionSetup('North')\n",
          "scripts/test.lua:1: sub-region 'North' refused: no region is begun before it", 0 },
        { RegisterMapsLua, lake + "SetFlags(LOCK_MAP_FLAG)\n", nullptr, 1 },
        { RegisterTipsLua, "AddTip(99)\n",
          "scripts/test.lua:1: tip refused: its kind 99 is none of PRO_TIPS, TACKLE_TIPS, GAME_FISHES_TIPS and REGIONS_TIPS",
          0 },
        { RegisterTipsLua, tip + "TipFileName('gone.txt')\n",
          "scripts/test.lua:3: tip 'Casting' refused: its file 'gone.txt' is not in scripts/Guide/ProTips/", 0 },
        { RegisterTipsLua, tip + "TipFileName('../../../../../etc/passwd')\n",
          "scripts/test.lua:3: tip 'Casting' refused: its file '../../../../../etc/passwd' leads out of "
          "scripts/Guide/ProTips/",
          0 },
        { RegisterTipsLua, tip + "TipFileName('/etc/passwd')\n",
          "scripts/test.lua:3: tip 'Casting' refused: its file '/etc/passwd' leads out of scripts/Guide/ProTips/", 0 },
        { RegisterTipsLua, tip + "TipFileName('casting.txt')\n", nullptr, 1 },
    };
    for (const auto& c : cases) {
        // The count of refusals below must cover this row alone.
        m_World.m_Log.Clear();
        // What follows the damage must not land in the record before it.
        const char* tail = c.m_pfnRegister == RegisterTournamentsLua ? "SetDescription('late')\nSetTimeLimit(3)\n"
                           : c.m_pfnRegister == RegisterMapsLua     ? "SetRegionDescription('late')\nSetFlags(1)\n"
                                                                    : "TipName('late')\nTipShaderName('late', 'late')\n";
        // The script must still end well: a refused record is logged and does not stop the run.
        // The added setters have to pass without a second refusal.
        ASSERT_EQ(Run(c.m_pfnRegister, c.m_Script + tail), LUA_EXECUTE_OK) << c.m_Script << m_World.m_Log.Get();
        // The list of tips may not exist when none was added, so a null list counts as 0.
        const int records = c.m_pfnRegister == RegisterTournamentsLua ? g_GameData.m_byTours
                            : c.m_pfnRegister == RegisterMapsLua
                                ? g_GameData.m_byMaps
                                : (g_GameData.m_pTips ? g_GameData.m_pTips->GetCount() : 0);
        EXPECT_EQ(records, c.m_nRecords) << c.m_Script;
        EXPECT_EQ(m_World.m_Log.Count("refused"), c.m_pszLine ? 1 : 0) << m_World.m_Log.Get();
        if (c.m_pszLine) {
            // The line break at the end makes sure that nothing follows the expected words on that
            // line.
            EXPECT_TRUE(m_World.m_Log.Has(std::string(c.m_pszLine) + "\n")) << m_World.m_Log.Get();
        }
        // This holds for the repeated id alone, where the first tournament stays and the second is
        // refused. The late description and the limit of 3 hours must not reach the first, whose
        // limit still reads 0 because its script set none.
        if (c.m_pszLine && c.m_nRecords == 1) {
            EXPECT_EQ(Tour(0).m_pszDescription, nullptr) << c.m_Script;
            EXPECT_EQ(Tour(0).m_wTimeLimit, 0) << c.m_Script;
        }
        // The next row uses the same ids and expects its own count, so what this one left has to
        // go. Clearing the three tables is simpler than choosing by registration.
        ClearGameTournaments();
        ClearGameMaps();
        ClearFishingTips();
    }
}
