/*
 * Checks that the pictures of the maps, tournaments and tackle guide tips are loaded, released and
 * listed in files as a family. The fixture fills the global g_GameData with a few names and puts a
 * counting shader manager behind g_pShaderManager. A load stores the index it got in the entry's
 * m_nShader, with -1 for no picture, and a clear gives the reference back. The counting manager
 * reports its files to the pak log, which must be enabled for the lists to be written.
 */
#include "game/module/profile/MenuPictures.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "support/LogCapture.h"

namespace {

// Counts the references each picture holds; a load opens the picture's file.
struct cCountingShaders : cShaderManager
{
    int LoadShader(const char* name) override
    {
        if (strncmp(name, "missing", 7) == 0)
            return -1;
        PakLogAddFile((std::string("textures/") + name + ".jpg").c_str());
        // A name seen for the first time gets the next index from 10 up; a known name keeps its
        // index and only gains a reference.
        auto [at, made] = m_Index.try_emplace(name, int(m_Index.size()) + 10);
        ++m_Refs[at->second];
        return at->second;
    }
    // The lookup creates an entry for an index never loaded, so even a stray delete leaves a trace
    // that tests can see.
    void DeleteShader(int index) override { --m_Refs[index]; }
    // The count check comes first so that asking about an unknown index adds no entry to the map.
    cShader* GetShader(int index) override { return m_Refs.count(index) && m_Refs[index] > 0 ? &m_Shader : nullptr; }
    int Held() const
    {
        int held = 0;
        for (const auto& [index, refs] : m_Refs)
            held += refs;
        return held;
    }
    std::map<std::string, int> m_Index;
    std::map<int, int> m_Refs;
    cShader m_Shader;
};

// Stops early when the file is shorter, and gives an empty string when it cannot be opened. Each
// line gets its newline back, so the expected text has one at the end too.
std::string FirstLines(const char* file, int count)
{
    std::ifstream in(file);
    std::string all, line;
    for (int i = 0; i < count && std::getline(in, line); ++i)
        all += line + "\n";
    return all;
}

// Two regions (three sub-regions, one without a picture), three tournaments (one
// unnamed, one with a picture that cannot be loaded) and two tips.
class MenuPictures : public ::testing::Test
{
protected:
    MenuPictures()
    {
        ZeroGameData();
        m_pPrevious = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        g_GameData.m_byMaps = 2;
        g_GameData.m_aMaps[0].m_bySubregions = 1;
        g_GameData.m_aMaps[1].m_bySubregions = 2;
        CopyString(&g_GameData.m_aMaps[0].m_aSubregions[0].m_pszShaderName, "map_sl");
        CopyString(&g_GameData.m_aMaps[1].m_aSubregions[0].m_pszShaderName, "map_d1");
        // This covers the whole arrays, not only the sub-regions counted above, so an unused slot
        // cannot look as if it held picture 0.
        for (tMapStruct& region : g_GameData.m_aMaps)
            for (tSubregionStruct& sub : region.m_aSubregions)
                sub.m_nShader = -1;
        g_GameData.m_byTours = 3;
        strcpy(g_GameData.m_aTours[0].m_szShaderName, "tour_a");
        strcpy(g_GameData.m_aTours[2].m_szShaderName, "missing_b");
        for (tTourStruct& tour : g_GameData.m_aTours)
            tour.m_nShader = -1;
        g_GameData.m_pTips = new cList<tTipStruct>(4, 4);
        for (const char* name : { "tip_a", "tip_b" }) {
            // Zeroed first because CopyString is given the address of the name pointer, which must
            // not start out indeterminate.
            tTipStruct tip = {};
            CopyString(&tip.m_pszShaderName, name);
            tip.m_nShader = -1;
            g_GameData.m_pTips->Add(tip);
        }
        PakEnableLog(1);
    }
    ~MenuPictures() override
    {
        PakEnableLog(0);
        // The names are cleared while the structures holding them can still be reached; deleting
        // the tip list or zeroing the game data first would lose the pointers.
        for (tMapStruct& region : g_GameData.m_aMaps)
            for (tSubregionStruct& sub : region.m_aSubregions)
                CopyString(&sub.m_pszShaderName, nullptr);
        for (int i = 0; i < g_GameData.m_pTips->GetCount(); ++i)
            CopyString(&g_GameData.m_pTips->GetAt(i)->m_pszShaderName, nullptr);
        delete g_GameData.m_pTips;
        g_GameData.m_pTips = nullptr;
        g_pShaderManager = m_pPrevious;
        ZeroGameData();
    }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    cCountingShaders m_Shaders;
    cShaderManager* m_pPrevious = nullptr;
};

} // namespace

TEST_F(MenuPictures, EachFamilyLoadsOnceAndWritesTheListOfItsFiles)
{
    LoadMapShaders();
    LoadMapShaders();
    // The second load takes two new references, so without a release of the first two the count
    // would be 4.
    EXPECT_EQ(m_Shaders.Held(), 2) << "the second load freed the first";
    EXPECT_EQ(g_GameData.m_aMaps[0].m_aSubregions[0].m_nShader, m_Shaders.m_Index["map_sl"]);
    EXPECT_EQ(g_GameData.m_aMaps[1].m_aSubregions[1].m_nShader, -1) << "no picture name";
    EXPECT_EQ(FirstLines("MapsShaders.list", 3),
              "; log file generater for 'MapsShaders.list'\ntextures/map_sl.jpg\ntextures/map_d1.jpg\n");

    LoadTournamentsShaders();
    EXPECT_EQ(g_GameData.m_aTours[0].m_nShader, m_Shaders.m_Index["tour_a"]);
    EXPECT_EQ(g_GameData.m_aTours[1].m_nShader, -1);
    EXPECT_EQ(g_GameData.m_aTours[2].m_nShader, -1) << "a picture that cannot be loaded";
    EXPECT_TRUE(std::filesystem::exists("TournamentMapsShaders.list"));
    LoadTackleGuideShaders();
    EXPECT_EQ(g_GameData.m_pTips->GetAt(1)->m_nShader, m_Shaders.m_Index["tip_b"]);
    EXPECT_TRUE(std::filesystem::exists("TackleGuideShaders.list"));
    // Two maps, one tournament and two tips. The unnamed tournament and the one that fails to load
    // hold nothing.
    EXPECT_EQ(m_Shaders.Held(), 5);

    ClearMapsShaders();
    ClearTournamentsMapShaders();
    ClearFishGuideTipsShaders();
    EXPECT_EQ(m_Shaders.Held(), 0);
    EXPECT_EQ(g_GameData.m_aMaps[0].m_aSubregions[0].m_nShader, -1);
    EXPECT_EQ(g_GameData.m_pTips->GetAt(0)->m_nShader, -1);
}

TEST_F(MenuPictures, ClearingWhatWasNeverLoadedChangesNothing)
{
    ClearMapsShaders();
    ClearTournamentsMapShaders();
    ClearFishGuideTipsShaders();
    // An empty map shows that no delete was requested at all, not even for -1, since a delete
    // would have made an entry.
    EXPECT_TRUE(m_Shaders.m_Refs.empty());
    EXPECT_EQ(g_GameData.m_aMaps[1].m_aSubregions[1].m_nShader, -1);
    EXPECT_EQ(g_GameData.m_aTours[0].m_nShader, -1);
}

TEST_F(MenuPictures, WithoutTheLogOrTheTipsNoListIsWritten)
{
    PakEnableLog(0);
    LoadMapShaders();
    // The pictures load the same with the log off; only the list is left out.
    EXPECT_EQ(m_Shaders.Held(), 2);
    EXPECT_FALSE(std::filesystem::exists("MapsShaders.list"));
    PakEnableLog(1);
    // Reset comes after the names are cleared, because the fixture's destructor can then no longer
    // reach these tips.
    for (int i = 0; i < g_GameData.m_pTips->GetCount(); ++i)
        CopyString(&g_GameData.m_pTips->GetAt(i)->m_pszShaderName, nullptr);
    g_GameData.m_pTips->Reset();
    LoadTackleGuideShaders();
    EXPECT_FALSE(std::filesystem::exists("TackleGuideShaders.list"));
}

TEST_F(MenuPictures, ANameLongerThanTheLoadersTextIsLoggedAndNotLoaded)
{
    CopyString(&g_GameData.m_aMaps[0].m_aSubregions[0].m_pszShaderName, std::string(200, 'm').c_str());
    // An old index is put there to show that a refused name overwrites it with -1 instead of
    // leaving it.
    g_GameData.m_aMaps[0].m_aSubregions[0].m_nShader = 5;
    LoadMapShaders();
    EXPECT_EQ(g_GameData.m_aMaps[0].m_aSubregions[0].m_nShader, -1);
    // Only "map_d1" is held. Index 5 was never handed out here, and a delete of it would have
    // brought the sum down to 0.
    EXPECT_EQ(m_Shaders.Held(), 1);
    EXPECT_TRUE(m_Log.Has("does not fit 127 characters; not loaded"));
}
