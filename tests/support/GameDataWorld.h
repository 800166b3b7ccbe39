#pragma once
// A small world for the game data tests: a game directory root with "Tolvar/"
// as the file manager's home, the working directory in the root, the log
// captured, and the game-data tables and the game data manager fresh for each
// test and emptied after it.

#include <filesystem>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/GameDataLoad.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace test {

class cGameDataWorld
{
public:
    cGameDataWorld() : m_Log(cLogCapture::TEMP_DIR)
    {
        ZeroGameData();
        ZeroGameSettings();
        ZeroGameState();
        g_pGameDataManager = new cGameDataManager;
        std::filesystem::create_directories(Home());
        Remount();
    }
    ~cGameDataWorld()
    {
        ReleaseGameData();
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
        delete g_pFileManager;
        g_pFileManager = nullptr;
        ZeroGameData();
        ZeroGameSettings();
        cDebugSystem::EnableMsgStorage(0);
    }
    cGameDataWorld(const cGameDataWorld&) = delete;
    cGameDataWorld& operator=(const cGameDataWorld&) = delete;

    // The game directory, with its separator.
    std::string Home() const { return m_Log.Dir() / "Tolvar/"; }
    // Writes a file under the game directory and mounts the directory again.
    void Write(const std::string& name, const std::string& bytes)
    {
        WriteFile(Home() + name, bytes);
        Remount();
    }
    void Remount()
    {
        delete g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(Home().c_str(), 0);
    }

    cLogCapture m_Log;
};

} // namespace test
