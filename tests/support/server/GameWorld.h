#pragma once
// A local game for the tests of map start, world update, console and saves: the
// server world of ServerWorld.h over a game directory whose levels a test
// writes, run from a working directory "bin" so that the save directory
// "../Saves" lies inside the test's own directory. The level entity classes
// "test_a" and "test_b" record what is done to them.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/LoadingScreen.h"
#include "engine/app/WorldLoad.h"
#include "engine/core/io/FileManager.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/VMachine.h"
#include "engine/world/bsp/BspTree.h"
#include "support/Files.h"
#include "support/ObjectFakes.h"
#include "support/server/ServerWorld.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace test {

// Keys it is handed are kept; the key "remove" makes its next update flag it for removal.
class cLevelEntity : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
public:
    cLevelEntity() { ++s_nLive; }
    ~cLevelEntity() override { --s_nLive; }

    int HandleKey(const char* key, const char* value) override
    {
        m_Keys.push_back(std::string(key) + "=" + value);
        if (std::string(key) == "remove")
            m_bRemoveOnUpdate = true;
        return cObjEntity::HandleKey(key, value);
    }
    void Precache() override { Note("precache"); }
    void Spawn() override { Note("spawn"); }
    void Update(float frameTime) override
    {
        Note("update");
        if (m_bRemoveOnUpdate)
            m_nEntityFlags |= ENTITY_REMOVE;
    }
    void CheckPhysics() override { Note("physics"); }

    // "<what> <slot>" into the test modules' calls, beside the game's callbacks.
    void Note(const char* what)
    {
        if (TestModules())
            TestModules()->m_Calls.push_back(std::string(what) + " " + std::to_string(GetSlot()));
    }

    std::vector<std::string> m_Keys;
    bool m_bRemoveOnUpdate = false;
    static int s_nLive;
};

class cLevelEntityB : public cLevelEntity
{
    DECLARE_ENTITY_CLASS()
};

// Counts the precache passes the server brackets a map start with.
class cPrecacheModelManager : public cFakeModelManager
{
public:
    void BeginPrecache() override { ++m_nBegins; }
    void EndPrecache() override { ++m_nEnds; }
    int m_nBegins = 0;
    int m_nEnds = 0;
};

class cGameWorld
{
public:
    cGameWorld() : m_Previous(std::filesystem::current_path())
    {
        std::filesystem::create_directories(m_Dir.Path() / "bin");
        std::filesystem::create_directories(m_Dir.Path() / "game");
        std::filesystem::current_path(m_Dir.Path() / "bin");
        for (int channel : { CH_BSP, CH_RUNTIME, CH_SCRIPT, CH_CONSOLE })
            cDebugSystem::AddChannel(channel, "TEST");
        // The script pair as the script system makes it: a saved game holds the manager's block.
        g_pClassManager = new cClassManager;
        g_pVMachine = new cVMachine(128, 128);
        g_pVMachine->SetClassManager(g_pClassManager);
        g_pClassManager->SetVM(g_pVMachine);
        m_pServer = std::make_unique<cServerWorld>();
        g_pConsole->AddVar(SLOT_READONLY, "lastError", CVAR_STRING, "");
        Remount();
    }
    ~cGameWorld()
    {
        MenuDrawLoadingScreen(0, nullptr);
        m_pServer.reset();
        WorldUnLoadMap(0);
        WorldSetForceReload(0);
        delete g_pFileManager;
        g_pFileManager = nullptr;
        delete g_pVMachine;
        g_pVMachine = nullptr;
        delete g_pClassManager;
        g_pClassManager = nullptr;
        std::filesystem::current_path(m_Previous);
    }
    cGameWorld(const cGameWorld&) = delete;
    cGameWorld& operator=(const cGameWorld&) = delete;

    // A level "Bsp\<name>.bsp" of the level builder holding the entity text.
    void WriteMap(const std::string& name, const std::string& text)
    {
        WriteLevel(name, tools::LevelWithText(text));
    }
    // A level file of these bytes.
    void WriteLevel(const std::string& name, const std::string& bytes)
    {
        WriteFile(m_Dir / ("game/Bsp/" + name + ".bsp"), bytes);
        Remount();
    }
    std::string SavePath(const std::string& name) const { return m_Dir / ("Saves/" + name); }

    // Starts the map as the console does and lets the loading screen go.
    void Start(const std::string& map)
    {
        g_pConsole->RealExec(("spmap " + map).c_str());
        MenuDrawLoadingScreen(0, nullptr);
        Modules().m_LoadingScreens.clear();
    }
    static void Exec(const std::string& line)
    {
        g_pConsole->Exec(line.c_str(), 0);
        g_pConsole->Update();
    }

    static cSpServer& Server() { return cServerWorld::Server(); }
    cTestModules& Modules() { return m_pServer->m_Modules; }
    cLogCapture& Log() { return m_pServer->m_Log; }
    // The settings every model the entities load takes.
    cFakeModel& ModelSettings() { return m_Models.m_Settings; }
    // The level entity name of each slot in use, "" for an empty one.
    static std::vector<std::string> Slots()
    {
        std::vector<std::string> slots;
        for (int i = 0; i < Server().m_nCount; ++i) {
            cObjEntity* entity = Server().GetEntity(i);
            slots.push_back(entity ? entity->GetReplicator()->m_pszLevelName : "");
        }
        return slots;
    }

private:
    void Remount()
    {
        delete g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Dir.Path() / "game").string().append("/").c_str(), 0);
    }

    cTempDir m_Dir;
    std::filesystem::path m_Previous;
    cPrecacheModelManager m_Models;
    std::unique_ptr<cServerWorld> m_pServer;
};

} // namespace test
