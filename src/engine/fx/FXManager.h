#pragma once
// The owner of the effects: one Lua state "FxManager" in which every effect is
// a function defined by "fx\scripts\<name>.fx", the table of loaded effects
// with their references, the class registry, and the instances built by
// running an effect's function.
// - One manager per map: InitFX makes it, CloseFX deletes it.
// - The same function runs in four passes; every command looks at pass.
//   Every operation that changes pass restores the value it found.
// - Names of effects and classes are compared without regard to case.
// - A holder: LoadFX, CreateFX, write pos/rot, Init, Update/Draw per frame,
//   DestroyFX, UnloadFX. Instances belong to their holders and may outlive
//   the unload of their effect.

#include <cstdint>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"

class cBspTree;
class cFXBase;
class cFile;
class cModBase;
class cPT;
struct lua_State;

enum : int32_t
{
    FXPASS_CREATE = 0,
    FXPASS_LOAD = 1,
    FXPASS_EDIT = 2,
    FXPASS_UNLOAD = 3,
};

struct tLoadedFX
{
    int32_t id = 0;        // from FXInfo in the load pass
    char name[32] = {};    // file and function name
    int32_t classId = 0;   // from FXInfo, when the class is registered
    int32_t refs = 1;
};

struct tFXClass
{
    int32_t id = 0;
    int32_t baseId = 0;  // 0 for a root
    char name[32] = {};
    char description[32] = {};
    int32_t value = 0;
    int32_t compatCount = 0;
    int32_t compat[16] = {};
    cPT* pt = nullptr;  // owned; only when the classes were defined in the edit pass
};

class cFXManager
{
public:
    static constexpr int32_t kMaxFX = 512;
    static constexpr int32_t kMaxClasses = 64;
    static constexpr int32_t kNameMax = 31;

    cFXManager();
    virtual ~cFXManager();
    cFXManager(const cFXManager&) = delete;
    cFXManager& operator=(const cFXManager&) = delete;

    // Defines the classes, opens the state, registers the commands and preloads
    // "fx\scripts\fx.ini"; 1.
    int32_t Init();
    // Unloads every effect, closes the state, frees the classes.
    void Destroy();

    // 1 when loaded (new or again), adding one reference; 0 on failure.
    virtual int32_t LoadFX(const char* name);
    // Drops one reference, the last one unloads; 0 when no such effect is loaded.
    virtual int32_t UnloadFX(const char* name);
    void UnloadAllFX();
    // Runs the opened script in the load pass, defining its functions ahead of time.
    virtual int32_t PrecacheFX(const char* name, cFile* file);
    // 1 when "fx\scripts\fx.ini" ran without error.
    int32_t LoadFXFromINI();
    // A new instance (the caller's) or null.
    virtual cFXBase* CreateFX(const char* name);
    cFXBase* CreateFX(int32_t fxId);
    // Deletes the instance, if any; the pointer is null afterwards.
    virtual void DestroyFX(cFXBase** fx);
    // Fills the table with the effect's properties as text; 1 or 0.
    int32_t LoadFX2PT(const char* name, cPT* table);

    int32_t GetFXIndex(const char* name) const;
    int32_t GetFXIndex(int32_t fxId) const;
    int32_t GetFXID(const char* name) const;
    const char* GetFXName(int32_t fxId) const;
    tLoadedFX* GetLoadedFX(int32_t index) const { return *fxList.GetAt(index); }
    // ARGB of the ground at the point, opaque.
    uint32_t GetSurfaceColor(int32_t surface, const tVect3* point) const;

    // The class registry, filled by the class-definition script.
    static void RegisterClassID(lua_State* L);
    void DefineClasses();
    int32_t GetClassIndex(int32_t classId) const;
    int32_t GetClassIndex(const char* name) const;
    const char* GetClassName(int32_t classId) const;
    int32_t GetClassID(const char* name) const;
    // The root of the class's chain of bases; 0 when a class of it is missing
    // or the chain does not end within 64 steps.
    int32_t GetBaseClass(int32_t classId) const;
    int32_t GetClassesCompatibility(int32_t classId, int32_t otherId) const;
    tFXClass* GetClass(int32_t index) const { return *classList.GetAt(index); }
    // Edit pass: stores the text (numbers trimmed, in place) as the value of
    // the command in the last group of the edit target.
    void SetCmdValues(const char* command, char* text);

    // 1 for a Lua error code (1 to 5).
    static int32_t OutputLuaError(int32_t result);
    // Whether the effect's file or function is running in a load now.
    bool IsLoading(const char* name) const;

    int32_t fxCount = 0;
    // One bit per class index: the classes of which an instance was made, each logged once.
    uint64_t madeClasses = 0;
    cList<tLoadedFX*> fxList;
    int32_t classCount = 0;
    cList<tFXClass*> classList;
    cBspTree* world = nullptr;
    int32_t useSurfaceColor = 1;
    int32_t windActive = 0;
    tVect3 wind = g_vZero;
    lua_State* lua = nullptr;
    int32_t pass = FXPASS_CREATE;
    cPT* editTarget = nullptr;
    cFXBase* current = nullptr;
    cModBase* currentMod = nullptr;
    // The effect whose file or function the load pass is running; FXInfo writes
    // into no other record.
    tLoadedFX* loading = nullptr;

private:
    // Calls the global function of the name with no arguments; the Lua result.
    int32_t CallFunction(const char* name);
    // The function of an effect's definition; the record is listed.

    std::vector<tLoadedFX*> m_Loading;  // the loads under way, outermost first
};

// The texts of the script errors and load failures of the latest operation.
inline constexpr int32_t kFXMaxErrors = 8;
inline constexpr int32_t kFXErrorSize = 128;
extern int32_t g_fxErrorCount;
extern char g_fxErrors[kFXMaxErrors][kFXErrorSize];
// Appends the text (cut to 127 characters) while the list has room.
void FXAddError(const char* text);
void FXClearErrors();

// Set, a bone that carries an effect draws its box; the manager clears it.
extern int32_t g_fxDebugDraw;

// The one effects manager; null outside InitFX and CloseFX.
extern cFXManager* g_fxManager;

// Deletes the instance through the manager, or by itself when no manager is
// left; the pointer is null afterwards.
void DestroyFX(cFXBase** fx);

// Makes the manager if there is none, and gives it the current level; 1.
int32_t InitFX();
void CloseFX();
