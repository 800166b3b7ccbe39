// Every species the tree's game data defines has the menu model the guide, the
// livewell and the record photos show it with, under the name the game looks for,
// and the guide lists it by the name the player reads everywhere else.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "support/Files.h"

namespace fs = std::filesystem;

// The tree TOLVAR_CONTENT names, with its game data's species script read.
class SpeciesModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("TOLVAR_CONTENT");
        ASSERT_TRUE(root) << "TOLVAR_CONTENT names no tree";
        m_Game = fs::path(root) / "Tolvar";
        m_Species = test::ReadFile((m_Game / "scripts/gamefishes.lua").string());
    }

    fs::path m_Game;
    std::string m_Species;
};

TEST_F(SpeciesModels, EverySpeciesOfTheGameDataHasItsMenuModel)
{
    const std::regex define(R"re(DefineFish\("([^"]+)")re");
    std::vector<std::string> names;
    for (std::sregex_iterator it(m_Species.begin(), m_Species.end(), define), end; it != end; ++it)
        names.push_back((*it)[1]);
    ASSERT_GE(names.size(), 4u) << "the game data defines too few species";
    for (const std::string& name : names) {
        const fs::path folder = m_Game / "Objects/menu/mfish" / ("m" + name);
        EXPECT_TRUE(fs::is_regular_file(folder / ("m" + name + ".skin"))) << name << ": no menu skin";
        EXPECT_TRUE(fs::is_regular_file(folder / ("m" + name + ".model"))) << name << ": no menu model";
    }
}

TEST_F(SpeciesModels, TheGuideListsEverySpeciesByItsCommonName)
{
    // DefineFish(code, the guide's name, the name shown on the pages and the catch).
    const std::regex define(R"re(DefineFish\("([^"]+)", "([^"]+)", "([^"]+)"\))re");
    size_t count = 0;
    for (std::sregex_iterator it(m_Species.begin(), m_Species.end(), define), end; it != end; ++it, ++count)
        EXPECT_EQ((*it)[2], (*it)[3]) << (*it)[1] << ": the guide lists it under another name";
    EXPECT_GE(count, 4u) << "the game data defines too few species";
}
