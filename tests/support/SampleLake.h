#pragma once
// The generated sample lake for the tests that draw it: the content tree that
// TOLVAR_CONTENT names, its shaders under fresh managers, and the lake read as the
// map loader reads it, at a hundredth of its units.

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/world/bsp/BspTree.h"
#include "support/ShaderManagers.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace test {

inline std::string ReadContentText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game directory of the generated tree, ending with a slash; empty, and a test
// fault, when TOLVAR_CONTENT names none.
inline std::string ContentGame()
{
    const char* root = std::getenv("TOLVAR_CONTENT");
    EXPECT_TRUE(root && *root) << "TOLVAR_CONTENT names no tree";
    return root && *root ? std::string(root) + "/Tolvar/" : std::string();
}

// Shader managers over the game directory with its base shaders run, then `more`; null, and a
// test fault, without the directory or when the scripts fail.
inline std::unique_ptr<cShaderManagers> BaseShaders(const std::string& more = "")
{
    const std::string game = ContentGame();
    if (game.empty())
        return nullptr;
    auto managers = std::make_unique<cShaderManagers>(game);
    if (!managers->Run(ReadContentText(game + "scripts/base.script") + more)) {
        ADD_FAILURE() << "the base shaders do not run";
        return nullptr;
    }
    return managers;
}

// The game directory and the shader managers over it with the base and the lake's shaders run; a
// test fault when either is missing.
inline std::unique_ptr<cShaderManagers> SampleShaders(std::string& game)
{
    game = ContentGame();
    if (game.empty())
        return nullptr;
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::AddChannel(CH_BSP, "BSP");
    auto managers = std::make_unique<cShaderManagers>(game);
    EXPECT_TRUE(managers->Run(ReadContentText(game + "scripts/base.script")));
    // The lake ground's block shaders, which the generator writes beside the base script.
    EXPECT_TRUE(managers->Run(ReadContentText(game + "scripts/lake.script")));
    return managers;
}

// The lake's file into the level; bytes keeps what the level's chunks point into.
inline bool LoadSampleLake(cBspTree& level, const std::string& game, std::string& bytes)
{
    bytes = ReadContentText(game + "Bsp/sl.bsp");
    if (!tools::ReadLevel(level, bytes))
        return false;
    level.Scale(0.01f);
    return true;
}

} // namespace test
