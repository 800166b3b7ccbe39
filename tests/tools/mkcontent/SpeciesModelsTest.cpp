// Every species the tree's game data defines has the menu model the guide, the
// livewell and the record photos show it with, under the name the game looks for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/Files.h"

namespace fs = std::filesystem;

TEST(SpeciesModels, EverySpeciesOfTheGameDataHasItsMenuModel)
{
    const char* root = std::getenv("TOLVAR_CONTENT");
    ASSERT_TRUE(root) << "TOLVAR_CONTENT names no tree";
    const fs::path game = fs::path(root) / "Tolvar";
    const std::string species = test::ReadFile((game / "scripts/gamefishes.lua").string());
    const std::regex define(R"re(DefineFish\("([^"]+)")re");
    std::vector<std::string> names;
    for (std::sregex_iterator it(species.begin(), species.end(), define), end; it != end; ++it)
        names.push_back((*it)[1]);
    ASSERT_GE(names.size(), 4u) << "the game data defines too few species";
    for (const std::string& name : names) {
        const fs::path folder = game / "Objects/menu/mfish" / ("m" + name);
        EXPECT_TRUE(fs::is_regular_file(folder / ("m" + name + ".skin"))) << name << ": no menu skin";
        EXPECT_TRUE(fs::is_regular_file(folder / ("m" + name + ".model"))) << name << ": no menu model";
    }
}
