/*
 * Drives effects that are written as Lua functions. Loading first runs the script file, which
 * defines the function, and then calls that function; creating, editing and unloading call the
 * same function again under another value of pass. Results come back through shared members rather
 * than return values: a load reads the id from its record, a creation picks up current. Loads can
 * nest, so pass and loading are restored on leaving and m_Loading tracks the names under way. The
 * Lua state has to outlive the records, because unloading an effect calls its function once more.
 */
#include "engine/fx/FXManager.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/core/FXCommands.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "engine/lua/LuaApi.h"
#include "engine/world/LevelRays.h"

cFXManager* g_fxManager = nullptr;
int32_t g_fxDebugDraw = 0;
int32_t g_fxErrorCount = 0;
char g_fxErrors[kFXMaxErrors][kFXErrorSize] = {};

namespace {

// Size handed to lua_open when Init makes the state.
constexpr int32_t kStackSlots = 1024;
constexpr const char* kScriptPath = "fx\\scripts\\%s.fx";
constexpr const char* kPreloadPath = "fx\\scripts\\fx.ini";
constexpr const char* kNoFXInfo =
    "Check FXInfo command in script.\r\nFX name from FXInfo must be the same as file name and function name.";

// The registry of script files already run keeps nothing: every load runs its file.
bool ScriptFileExists(const char* path)
{
    return false;
}
bool RegisterScriptFile(const char* path)
{
    return true;
}
void ClearScriptFileList() {}

// Shared by the manager and the free DestroyFX, so an instance can still be deleted after the
// manager is gone. A null instance is harmless to delete; a null address is ignored.
void DeleteInstance(cFXBase** fx)
{
    if (!fx)
        return;
    delete *fx;
    *fx = nullptr;
}

// Puts the pass (and the effect being loaded) back however the operation ends.
class cPassScope
{
public:
    // The old values are saved in the initialiser list, before the body overwrites pass. loading
    // is saved but not changed here, since LoadFX sets it in two steps of its own.
    cPassScope(cFXManager& manager, int32_t pass) : m_Manager(manager), m_nPass(manager.pass), m_pLoading(manager.loading)
    {
        manager.pass = pass;
    }
    // Runs on early returns and on exceptions alike, so an effect that loads another one gets its
    // own pass and loading back when the inner load ends.
    ~cPassScope()
    {
        m_Manager.pass = m_nPass;
        m_Manager.loading = m_pLoading;
    }
    cPassScope(const cPassScope&) = delete;
    cPassScope& operator=(const cPassScope&) = delete;

private:
    cFXManager& m_Manager;
    int32_t m_nPass;
    tLoadedFX* m_pLoading;
};

} // namespace

void FXAddError(const char* text)
{
    if (g_fxErrorCount >= kFXMaxErrors)
        return;
    // The first eight texts are kept and later ones dropped, so the original cause survives a
    // flood of follow-up errors. A null text still takes a slot, as an empty string, and therefore
    // still counts as a failure for LoadFX.
    FXCopyName(g_fxErrors[g_fxErrorCount++], text ? text : "", kFXErrorSize);
}

void FXClearErrors()
{
    g_fxErrorCount = 0;
    std::memset(g_fxErrors, 0, sizeof(g_fxErrors));
}

cFXManager::cFXManager() : fxList(16, 16), classList(16, 16)
{
    g_fxDebugDraw = 0;
}

cFXManager::~cFXManager()
{
    Destroy();
}

int32_t cFXManager::Init()
{
    guard(cFXManager::Init);
    // The state must exist and have its commands registered before the preload list runs, since
    // that list is itself executed as a script in it.
    FXClearErrors();
    DefineClasses();
    fxCount = 0;
    lua = lua_open(kStackSlots, "FxManager");
    RegisterClassID(lua);
    FXRegisterCommands(this, lua);
    // An empty, cut or failing list leaves every effect to load on first use: said once.
    if (!LoadFXFromINI())
        Printf(CH_SYSTEM, "FX: the preload list '%s' failed after %d effects\n", kPreloadPath, int(fxCount));
    else if (fxCount == 0)
        Printf(CH_SYSTEM, "FX: the preload list '%s' loads no effect\n", kPreloadPath);
    return 1;
    unguard;
}

void cFXManager::Destroy()
{
    guard(cFXManager::Destroy);
    // Comes before lua_close because the last UnloadFX of a record calls its Lua function. A
    // second Destroy, such as the one from the destructor, finds empty lists and a null state.
    UnloadAllFX();
    if (lua)
        lua_close(lua);
    lua = nullptr;
    for (int32_t i = 0; i < classList.GetCount(); ++i) {
        tFXClass*& record = *classList.GetAt(i);
        delete record->pt;
        delete record;
        record = nullptr;
    }
    classList.Reset();
    classCount = 0;
    ClearScriptFileList();
    unguard;
}

int32_t cFXManager::CallFunction(const char* name)
{
    // Without a state the call reports a run error, which OutputLuaError recognises, so callers
    // need no check of their own.
    if (!lua)
        return LUA_ERRRUN;
    lua_getglobal(lua, name);
    return lua_call(lua, 0, 0);
}

bool cFXManager::IsLoading(const char* name) const
{
    // While an effect's file runs, its record is not yet in fxList and GetFXIndex cannot find it;
    // this list is what stops such a request from running the file again without end.
    for (const tLoadedFX* record : m_Loading)
        if (!strcasecmp(record->name, name))
            return true;
    return false;
}

int32_t cFXManager::LoadFX(const char* name)
{
    guard(cFXManager::LoadFX);
    if (!name || !*name)
        return 0;
    const int32_t index = GetFXIndex(name);
    if (index >= 0) {
        // An effect already listed is not run again; each successful LoadFX needs its own
        // UnloadFX.
        GetLoadedFX(index)->refs += 1;
        return 1;
    }
    if (fxCount >= kMaxFX) {
        char text[kFXErrorSize];
        std::snprintf(text, sizeof(text), "Number maxim (%i) of fx loaded!", kMaxFX);
        FXAddError(text);
        return 0;
    }
    // A name the record cannot hold, or an effect whose own loading asks for it again.
    if (std::strlen(name) > size_t(kNameMax) || IsLoading(name)) {
        Printf(CH_FX, "couldn't load FX: '%s'\n", name);
        FXAddError(IsLoading(name) ? "FX loads itself through DefineFX" : "FX name longer than 31 characters");
        return 0;
    }

    cPassScope scope(*this, FXPASS_LOAD);
    auto record = std::make_unique<tLoadedFX>();
    FXCopyName(record->name, name, sizeof(record->name));
    char path[64];
    // The length check above makes this fit: 11 characters of folder, at most 31 of name and 3 of
    // extension give 45, plus the terminator, within 64.
    std::snprintf(path, sizeof(path), kScriptPath, name);
    FXClearErrors();
    char errorText[kFXErrorTextSize] = {};

    // No record is open to FXInfo while the file runs; it is opened only for the function call
    // further down.
    loading = nullptr;
    m_Loading.push_back(record.get());
    int32_t ran = 0;
    try {
        ran = ScriptFileExists(path) ? 1 : FXExecuteScript(lua, path, errorText);
    } catch (...) {
        // The record is freed by its unique_ptr during unwinding, so its pointer must leave
        // m_Loading first or the list would dangle.
        m_Loading.pop_back();
        throw;
    }
    m_Loading.pop_back();
    if (!ran || g_fxErrorCount) {
        Printf(CH_FX, "couldn't load FX: '%s'\n", name);
        if (errorText[0])
            FXAddError(errorText);
        // The record is not listed yet and goes with its unique_ptr.
        UnloadFX(name);
        return 0;
    }
    RegisterScriptFile(path);

    tLoadedFX* listed = record.release();
    // From here the list owns the record. It holds pointers, so listed stays valid when nested
    // loads make the list grow.
    fxList.Insert(listed);
    fxCount = fxList.GetCount();
    FXClearErrors();
    loading = listed;
    m_Loading.push_back(listed);
    int32_t result = 0;
    try {
        result = CallFunction(name);
    } catch (...) {
        m_Loading.pop_back();
        throw;
    }
    m_Loading.pop_back();
    loading = nullptr;
    // Success takes three things: no text in the error list, a Lua result of 0, and an id other
    // than 0, which the record has only once the function has written it.
    if (!g_fxErrorCount && result == 0 && listed->id != 0)
        return 1;
    if (!g_fxErrorCount && result == 0)
        FXAddError(kNoFXInfo);
    // Every refusal names the effect, the one without its FXInfo too.
    Printf(CH_FX, "couldn't load FX: '%s'\n", name);
    // The record starts with one reference, so this call normally drops it to 0, runs the function
    // in the unload pass and deletes the record.
    UnloadFX(name);
    return 0;
    unguard;
}

int32_t cFXManager::UnloadFX(const char* name)
{
    guard(cFXManager::UnloadFX);
    const int32_t index = name ? GetFXIndex(name) : -1;
    if (index < 0)
        return 0;
    tLoadedFX* record = GetLoadedFX(index);
    if (record->refs > 0)
        record->refs -= 1;
    // With three references, two calls stop here and the third goes on to unload.
    if (record->refs > 0)
        return 1;
    cPassScope scope(*this, FXPASS_UNLOAD);
    // The function runs while its record is still listed. Its result is not acted on: a failing
    // script does not keep the record alive.
    OutputLuaError(CallFunction(record->name));
    // The function may have moved the records: find this one again.
    for (int32_t at = 0; at < fxList.GetCount(); ++at)
        if (GetLoadedFX(at) == record) {
            fxList.RemoveFast(at);
            break;
        }
    delete record;
    fxCount = fxList.GetCount();
    return 1;
    unguard;
}

void cFXManager::UnloadAllFX()
{
    // Each pass drops one reference of the first record, so a record with refs 3 takes three
    // passes before the next one comes up.
    while (fxList.GetCount() > 0) {
        UnloadFX(GetLoadedFX(0)->name);
    }
    fxCount = 0;
}

int32_t cFXManager::PrecacheFX(const char* name, cFile* file)
{
    guard(cFXManager::PrecacheFX);
    if (!file || !name || !*name)
        return 0;
    if (ScriptFileExists(name))
        return 1;
    // Only defines functions: no record is listed and no reference added, so an effect still needs
    // LoadFX afterwards.
    cPassScope scope(*this, FXPASS_LOAD);
    FXClearErrors();
    char errorText[kFXErrorTextSize] = {};
    if (!FXExecuteScriptFile(file, lua, errorText, name))
        return 0;
    RegisterScriptFile(name);
    return 1;
    unguard;
}

int32_t cFXManager::LoadFXFromINI()
{
    guard(cFXManager::LoadFXFromINI);
    cPassScope scope(*this, FXPASS_LOAD);
    return FXExecuteScript(lua, kPreloadPath, nullptr);
    unguard;
}

cFXBase* cFXManager::CreateFX(const char* name)
{
    guard(cFXManager::CreateFX);
    if (!name)
        return nullptr;
    cPassScope scope(*this, FXPASS_CREATE);
    FXClearErrors();
    // Cleared first so that whatever current holds after the call was made by this run.
    current = nullptr;
    currentMod = nullptr;
    int32_t result = 0;
    try {
        result = CallFunction(name);
    } catch (...) {
        // An instance half built when the exception came has no holder yet, so it is deleted here.
        delete current;
        current = nullptr;
        currentMod = nullptr;
        throw;
    }
    cFXBase* fx = current;
    current = nullptr;
    currentMod = nullptr;
    // A script can fail after it has made its instance; the partial effect is deleted rather than
    // returned.
    if (OutputLuaError(result)) {
        delete fx;
        return nullptr;
    }
    if (fx) {
        const int32_t index = GetClassIndex(fx->classId);
        // Class index 3 tests bit value 8. The one is widened to 64 bits because indices run up to
        // 63, and the bound keeps the shift defined.
        if (index >= 0 && index < kMaxClasses && !(madeClasses & (uint64_t(1) << index))) {
            madeClasses |= uint64_t(1) << index;
            LogPrintf(CH_FX, "FX: first %s made: '%s'\n", GetClassName(fx->classId), name);
        }
    }
    return fx;
    unguard;
}

cFXBase* cFXManager::CreateFX(int32_t fxId)
{
    const int32_t index = GetFXIndex(fxId);
    return index < 0 ? nullptr : CreateFX(GetLoadedFX(index)->name);
}

void cFXManager::DestroyFX(cFXBase** fx)
{
    DeleteInstance(fx);
}

int32_t cFXManager::LoadFX2PT(const char* name, cPT* table)
{
    guard(cFXManager::LoadFX2PT);
    if (!name || !table)
        return 0;
    cPassScope scope(*this, FXPASS_EDIT);
    // Emptied before the run, so the table holds properties of this effect alone; after a failure
    // it may be partly filled.
    table->Clear();
    editTarget = table;
    FXClearErrors();
    return OutputLuaError(CallFunction(name)) ? 0 : 1;
    unguard;
}

int32_t cFXManager::GetFXIndex(const char* name) const
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < fxList.GetCount(); ++i)
        if (!strcasecmp(GetLoadedFX(i)->name, name))
            return i;
    return -1;
}

int32_t cFXManager::GetFXIndex(int32_t fxId) const
{
    for (int32_t i = 0; i < fxList.GetCount(); ++i)
        if (GetLoadedFX(i)->id == fxId)
            return i;
    return -1;
}

int32_t cFXManager::GetFXID(const char* name) const
{
    const int32_t index = GetFXIndex(name);
    // 0 stands for an unknown effect and is also the id of a record whose FXInfo has not run.
    return index < 0 ? 0 : GetLoadedFX(index)->id;
}

const char* cFXManager::GetFXName(int32_t fxId) const
{
    const int32_t index = GetFXIndex(fxId);
    return index < 0 ? nullptr : GetLoadedFX(index)->name;
}

uint32_t cFXManager::GetSurfaceColor(int32_t surface, const tVect3* point) const
{
    // No world to ask: unlit, as with surface colours off.
    if (!useSurfaceColor || !world || !point)
        return 0xFFFFFFFF;
    uint32_t colour = 0xFFFFFFFF;
    BspSurfaceColor(*world, surface, *point, &colour);
    // Alpha is forced to full: 0x00204060 becomes 0xFF204060.
    return colour | 0xFF000000;
}

int32_t cFXManager::OutputLuaError(int32_t result)
{
    return result >= LUA_ERRRUN && result <= LUA_ERRERR ? 1 : 0;
}

void DestroyFX(cFXBase** fx)
{
    if (g_fxManager)
        g_fxManager->DestroyFX(fx);
    else
        DeleteInstance(fx);
}

int32_t InitFX()
{
    guard(InitFX);
    if (!g_fxManager) {
        // The global is set before Init, so code reached from the preload scripts can already find
        // the manager; world is still null at that point.
        g_fxManager = new cFXManager;
        g_fxManager->Init();
    }
    // Set on every call, so calling InitFX again with a manager in place moves it to the current
    // level.
    g_fxManager->world = g_pLevel;
    return 1;
    unguard;
}

void CloseFX()
{
    guard(CloseFX);
    // The global still points at the manager while its destructor unloads the effects, and is
    // cleared only afterwards.
    delete g_fxManager;
    g_fxManager = nullptr;
    unguard;
}
