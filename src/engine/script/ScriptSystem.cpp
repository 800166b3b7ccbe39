#include "engine/script/ScriptSystem.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/VMachine.h"

cClassManager* g_pClassManager = nullptr;
cVMachine* g_pVMachine = nullptr;
int32_t trace_script = 1;

namespace {

constexpr int32_t kMachineDataWords = 128;
constexpr int32_t kMachineCallWords = 128;

// The manager comes first: the machine is linked to it on creation.
void CreatePair(int write)
{
    g_pClassManager = new cClassManager;
    g_pClassManager->ExportClasses(write ? kScriptExportFile : nullptr, write);
    g_pVMachine = new cVMachine(kMachineDataWords, kMachineCallWords);
    g_pVMachine->SetClassManager(g_pClassManager);
    g_pClassManager->SetVM(g_pVMachine);
}

} // namespace

void InitScript()
{
    guard(InitScript);
    CreatePair(1);
    static tShutdownRecord record = { DoneScript, "DoneScript", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}

void DoneScript()
{
    guard(DoneScript);
    delete g_pVMachine;
    g_pVMachine = nullptr;
    cClassManager::FinalRelease();
    delete g_pClassManager;
    g_pClassManager = nullptr;
    unguard;
}

void ScripterShutdown()
{
    guard(ScripterShutdown);
    if (g_pVMachine) {
        delete g_pVMachine;
        g_pVMachine = nullptr;
    }
    if (g_pClassManager) {
        delete g_pClassManager;
        g_pClassManager = nullptr;
    }
    unguard;
}

void ScripterRestart()
{
    guard(ScripterRestart);
    CreatePair(0);
    unguard;
}

void RestartScript()
{
    guard(RestartScript);
    ScripterShutdown();
    ScripterRestart();
    unguard;
}
