// Saved-game loading under libFuzzer: whatever the bytes, the local server
// brings the game back or gives it up and stays listening, without a read or
// write out of bounds. The server runs on a small level of its own in a
// temporary game directory. With TOLVAR_FUZZ_SEEDS set to a directory, a saved
// game of that level is written there first, to start a corpus from.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "engine/app/Main.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/FileManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/VMachine.h"
#include "engine/server/GameManagerSp.h"
#include "engine/server/SpServer.h"
#include "support/server/TestModules.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A game directory with the level "t1".
void MakeWorld()
{
    char root[] = "/tmp/tolvar-fuzz-XXXXXX";
    if (!mkdtemp(root))
        std::abort();
    const std::string base = root;
    for (const char* directory : { "/game", "/game/Bsp" })
        if (mkdir((base + directory).c_str(), 0700) != 0)
            std::abort();
    WriteFile(base + "/game/Bsp/t1.bsp", tools::LevelWithText("entity(\"base_entity\") property(\"origin\",\"1 2 3\") "
                                                              "entity(\"\") entity(\"base_entity\")"));

    g_bDedicated = 1;
    g_pConsole = new cConsole;
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((base + "/game/").c_str(), 0);
    // The test tree's modules: every slot the server calls is filled, and nothing is recorded
    // while no test holds them.
    g_GameTable = test::cTestModules::GameTable();
    g_InterfaceTable = test::cTestModules::InterfaceTable();
    g_pClassManager = new cClassManager;
    g_pVMachine = new cVMachine(128, 128);
    g_pVMachine->SetClassManager(g_pClassManager);
    g_pClassManager->SetVM(g_pVMachine);
    g_pGameManager = new cGameManagerSp;
}

void WriteSeed(const char* directory)
{
    g_pSpServer->StartListen(1, "", 0);
    g_pSpServer->StartGame("t1", 0);
    cByteStream stream;
    if (g_pSpServer->SaveGame(&stream))
        WriteFile(std::string(directory) + "/t1.sav",
                  std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize())));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The log goes nowhere: libFuzzer reports on the error stream.
    cDebugSystem::SetLogFile("/dev/null");
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    MakeWorld();
    if (const char* seeds = std::getenv("TOLVAR_FUZZ_SEEDS"))
        WriteSeed(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cByteStream stream;
    stream.SetBuf(const_cast<uint8_t*>(data), int(size), int(size));
    try {
        if (!g_pSpServer->LoadGame(&stream) && g_pSpServer->m_nCount != 0)
            std::abort();
    } catch (const cBackTraceException&) {
    }
    g_pSpServer->SetError(cSpServer::ERROR_NONE);
    cDebugSystem::EnableMsgStorage(0);
    return 0;
}
