#include "engine/app/Main.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/app/EngineDll.h"
#include "engine/app/GameApp.h"
#include "engine/app/TestBatch.h"
#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleModule.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/core/system/Cpu.h"
#include "engine/core/system/Registry.h"
#include "engine/core/tools/ShaderDup.h"
#include "engine/object/ObjManager.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/script/ScriptSystem.h"
#include "platform/system/Mutex.h"
#include "platform/window/Window.h"

tAppDescriptor g_AppDescriptor;
int g_bDedicated = 0;
void* g_hMutex = nullptr;
char g_szModDir[256];
cGameApp* g_pGameApp = nullptr;

namespace {

const char* const kInstanceMutexName = "ZU UNIQUE MUTEX";

const tAppMovie kDefaultMovies[] = {
    { "Movies\\Novl.avi", 0.0f, -1 },
    { "Movies\\Quillmoor.avi", 0.0f, -1 },
    { "Movies\\Intro.avi", 0.0f, -1 },
    { "Movies\\Legal.avi", 0.0f, -1 },
};

// Copies at most size - 1 characters and always terminates.
void CopyBounded(char* dest, size_t size, const char* src)
{
    snprintf(dest, size, "%s", src ? src : "");
}

// "+mod" names one directory below the root: nothing that could lead elsewhere.
bool IsPlainDirectoryName(const char* name)
{
    return name[0] && !strchr(name, '/') && !strchr(name, '\\') && !strchr(name, ':') && strcmp(name, ".") != 0
        && strcmp(name, "..") != 0;
}

void DoneSystem() {}

// The installation root from the registry; false leaves the caller's default.
// A first run has no key yet: that is expected, and reads as the default unlogged.
bool ReadRoot(const char* key, const char* value, char* root, uint32_t size)
{
    platform::tRegKey opened = 0;
    if (platform::OpenRegKey(platform::HKEY_LOCAL_MACHINE, key, platform::KEY_QUERY_VALUE, &opened)
        != platform::ERROR_SUCCESS)
        return false;
    platform::CloseRegKey(opened);
    uint32_t bytes = size - 1;
    if (!GetRegVal(key, value, root, &bytes))
        return false;
    root[bytes < size ? bytes : size - 1] = '\0';
    return root[0] != '\0';
}

// True when another instance holds the lock and this one may not run beside it.
// Taken before the log is emptied, so a refused instance leaves the running one's log alone.
// Only a windowed game takes the lock: a dedicated server or a joining client runs beside
// anything, and one left running never keeps the player's game from starting.
bool RefusedAsSecondInstance(const char* commandLine)
{
    cCmdLine options;
    if (commandLine)
        options.ReadFromString(commandLine);
    if (options.Search("-dedicated", 0) != -1 || options.Search("-join", 0) != -1)
        return false;
    bool alreadyExists = false;
    g_hMutex = platform::CreateInstanceMutex(kInstanceMutexName, &alreadyExists);
    return alreadyExists;
}

// The log this run owns: the given name, or "<stem>.N<ext>" while another copy in the
// same directory writes the ones before. Its lock is held for the whole run, so that
// no later copy empties it; -1 when every name is taken, and the log is then only appended to.
int TakeLogFile(const char* name, char* chosen, size_t size)
{
    constexpr int kOtherNames = 9;
    CopyBounded(chosen, size, name);
    const char* dot = strrchr(name, '.');
    const size_t stem = dot ? size_t(dot - name) : strlen(name);
    for (int n = 0; n <= kOtherNames; ++n) {
        char candidate[260];
        if (n == 0)
            CopyBounded(candidate, sizeof(candidate), name);
        else
            snprintf(candidate, sizeof(candidate), "%.*s.%d%s", int(stem), name, n, dot ? dot : "");
        const int lock = platform::LockFile(candidate);
        if (lock >= 0) {
            CopyBounded(chosen, size, candidate);
            return lock;
        }
    }
    return -1;
}

} // namespace

void InitAppDescriptor(tAppDescriptor* descriptor)
{
    descriptor->m_pszTitle = "Orvane Engine";
    descriptor->m_pszShortName = "Data";
    descriptor->m_pMovies = kDefaultMovies;
    descriptor->m_nMovieCount = int32_t(std::size(kDefaultMovies));
    descriptor->m_pszRegistryKey = "";
    descriptor->m_pszRegistryValue = "Path1";
    descriptor->m_hIcon = nullptr;
    descriptor->m_Modules = tModuleEntries{};
}

const char* GetLogFileName()
{
    return "debug.log";
}

const char* GetModDir()
{
    return g_szModDir;
}

void InitSystem()
{
    guard(InitSystem);
    static tShutdownRecord record = { DoneSystem, "DoneSystem", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}

void DestroyMutex()
{
    guard(DestroyMutex);
    if (g_hMutex) {
        platform::ReleaseInstanceMutex(g_hMutex);
        g_hMutex = nullptr;
    }
    unguard;
}

void CheckRegistryKeys() {}

void BuildInformations()
{
    guard(BuildInformations);
    Printf(CH_SYSTEM, "#################################################################\n");
    Printf(CH_SYSTEM, "## CURENT BUILD : %-13s %30s ##\n", "1.0r", __TIME__ " " __DATE__);
    Printf(CH_SYSTEM, "## Debug features available  :                                 ##\n");
    Printf(CH_SYSTEM, "## * trace_system            : system messages                 ##\n");
    Printf(CH_SYSTEM, "## * error_exit              : throw errors                    ##\n");
    Printf(CH_SYSTEM, "## * guard/unguard           : TRY/CATCH mechanism             ##\n");
    Printf(CH_SYSTEM, "## * TRACE_ALLOCATIONS       : Count memory allocations        ##\n");
    Printf(CH_SYSTEM, "## * EXCEPTIONS              : C++ exception handling          ##\n");
    Printf(CH_SYSTEM, "#################################################################\n");
    int32_t standard = 0, mmx = 0, level = 0;
    float megahertz = 0.0f;
    CpuDetect(&standard, &mmx, &level, &megahertz);
    unguard;
}

void SetGameDirectories()
{
    guard(SetGameDirectories);
    char root[1024] = "";
    const char* key = g_AppDescriptor.m_pszRegistryKey;
    if (!key || !key[0] || !ReadRoot(key, g_AppDescriptor.m_pszRegistryValue, root, sizeof(root)))
        CopyBounded(root, sizeof(root), ".\\..");

    const char* mod = CmdOptionValue("+mod");
    if (mod && !IsPlainDirectoryName(mod)) {
        Printf(CH_PAK, "+mod '%s' is not a directory name: using '%s'\n", mod, g_AppDescriptor.m_pszShortName);
        mod = nullptr;
    }
    CopyBounded(g_szModDir, sizeof(g_szModDir), mod ? mod : g_AppDescriptor.m_pszShortName);

    char home[1280];
    if (snprintf(home, sizeof(home), "%s\\%s\\", root, g_szModDir) >= int(sizeof(home)))
        Printf(CH_PAK, "game directory '%s\\%s\\' is too long\n", root, g_szModDir);
    else
        g_pFileManager->AddHomeDirectory(home, 0);

    if (const char* path = CmdOptionValue("+path")) {
        Printf(CH_PAK, "+path '%s'\n", path);
        g_pFileManager->AddHomeDirectory(path, 0);
    }
    unguard;
}

// Every module is linked into the executable, so its own classes are those of
// the whole game and there is no module to load.
void BuildAI()
{
    guard(BuildAI);
    Printf(CH_SYSTEM, "Exporting classes only from EXE\n");
    cObjManager* manager = new cObjManager;
    manager->DumpClassesKeys("ai.lua");
    delete manager;
    unguard;
}

int Main(const tAppDescriptor* descriptor, void* instance, void* prevInstance, const char* commandLine, int showCommand)
{
    g_AppDescriptor = *descriptor;
    cDebugSystem::m_bCounting = true;
    if (RefusedAsSecondInstance(commandLine)) {
        // Before the log is opened: the running copy's log stays as it is.
        fprintf(stderr, "another copy is already running (lock %s)\n",
                platform::InstanceMutexPath(kInstanceMutexName).c_str());
        platform::ReleaseInstanceMutex(g_hMutex);
        g_hMutex = nullptr;
        cDebugSystem::m_bCounting = false;
        return 1;
    }

    char logFile[260];
    const int logLock = TakeLogFile(GetLogFileName(), logFile, sizeof(logFile));
    cDebugSystem::SetLogFile(logFile);
    if (logLock >= 0)
        cDebugSystem::ClearLogFile();
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::AddChannel(CH_MEMORY, "MEMORY");
    cDebugSystem::AddChannel(CH_SHUTDOWN, "SHUTDOWN");
    cDebugSystem::InstallFaultTranslator();
    if (strcmp(logFile, GetLogFileName()) != 0 || logLock < 0)
        Printf(CH_SYSTEM, "another copy writes '%s' in this directory: this one logs to '%s'%s\n", GetLogFileName(),
               logFile, logLock < 0 ? ", after the lines already there" : "");

    try {
        guard(Main);
        OpenDebugChannels();
        BuildInformations();
        InitSystem();
        EngineDll::InitEngineDll();
        if (g_AppDescriptor.m_Modules.m_pfnInitCommon)
            g_AppDescriptor.m_Modules.m_pfnInitCommon();
        CmdInit(commandLine);
        g_bDedicated = CmdHasOption("-dedicated");
        // A dedicated server draws nothing: its renderer never opens the graphics device.
        cRenderInterface::SetDeviceAllowed(!g_bDedicated);

        static tShutdownRecord mutexRecord = { DestroyMutex, "DestroyMutex", nullptr };
        cDebugSystem::RegisterShutdownFunction(&mutexRecord);
        InitScript();
        InitCOM();
        InitFileManager(".zip", 2);
        SetGameDirectories();
        CheckRegistryKeys();

        if (CmdHasOption("-shaderdup")) {
            SearchDuplicateShaders(".script");
            SearchDuplicateShaders(".snd");
        } else {
            InitConsole();
            if (g_bDedicated)
                g_pConsole->RealExec("addvar r_api int; r_api 0; addvar snd_usesound int; snd_usesound 0");
            if (CmdHasOption("-buildai")) {
                BuildAI();
            } else {
                if (CmdHasOption("-logfiles"))
                    PakEnableLog(1);
                // The render description reads the desktop and its modes from the
                // video driver; a dedicated server keeps the constant one.
                if (!g_bDedicated)
                    platform::StartVideo();
                InitRenderInterface();

                g_pGameApp = new cGameApp;
                g_pGameApp->InitApp(instance, prevInstance, commandLine, showCommand, 0);
                g_pGameApp->InitApp();
                if (CmdHasOption("-testmodels")) {
                    TestModels();
                } else if (CmdHasOption("-txd") || CmdHasOption("-txdall")) {
                    // Both tools do nothing: the run ends right after initialisation.
                } else {
                    g_pGameApp->Run();
                }
                g_pGameApp->Done();
                delete g_pGameApp;
                g_pGameApp = nullptr;
            }
        }

        cDebugSystem::RunShutdownFunctions();
        unguard;
    } catch (...) {
        return cDebugSystem::ForcedExit();
    }

    cDebugSystem::RemoveFaultTranslator();
    cDebugSystem::CloseAllChannels();
    DumpStatistics();
    cDebugSystem::m_bCounting = false;
    platform::UnlockFile(logLock);
    return 0;
}
