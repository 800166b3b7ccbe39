// The class registry of the effects manager and the class-definition script.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/core/FXClassIds.h"
#include "engine/fx/core/FXCommands.h"
#include "engine/fx/core/FXResource.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "engine/lua/LuaApi.h"

namespace {

constexpr int32_t kDefineStackSlots = 512;
// A chain of bases longer than the registry can hold loops.
constexpr int32_t kMaxBaseSteps = 64;
// Key lists join their groups with a comma and two spaces.
constexpr const char* kGroupSeparator = ",  ";

// DefineClassCompatible and DefineProp name no class; they apply to the one defined last, so the
// order of calls in the script matters.
tFXClass* LastClass(const cFXManager* fx)
{
    const int32_t count = fx->classList.GetCount();
    return count > 0 ? fx->GetClass(count - 1) : nullptr;
}

int s_DefineClass(lua_State* L)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    if (fx->classList.GetCount() >= cFXManager::kMaxClasses)
        return 0;
    auto* record = new tFXClass;
    record->id = args.Int(1);
    record->baseId = args.Int(2);
    FXCopyName(record->name, args.Text(3), sizeof(record->name));
    FXCopyName(record->description, args.Text(4), sizeof(record->description));
    record->value = args.Int(5);
    // Only the edit pass builds a property table. Its entry 0 is a group named after the class,
    // and DefineClasses counts on finding it there.
    if (fx->pass == FXPASS_EDIT) {
        record->pt = new cPT;
        cPTPropGrp group;
        FXCopyName(group.name, args.Text(3), sizeof(group.name));
        FXCopyName(group.description, args.Text(4), sizeof(group.description));
        group.classId = record->id;
        record->pt->InsertGrp(record->pt->count, &group);
        record->pt->fxId = 0;
        record->pt->name[0] = 0;
    }
    fx->classList.Insert(record);
    fx->classCount = fx->classList.GetCount();
    return 0;
}

int s_DefineClassCompatible(lua_State* L)
{
    const cFXArgs args(L);
    tFXClass* record = LastClass(FXCommandManager(args));
    if (!record)
        return 0;
    // At most 16 ids are taken and further arguments are ignored. A second call for the same class
    // overwrites the list instead of adding to it.
    const int32_t n = args.Count() < 16 ? args.Count() : 16;
    for (int32_t i = 0; i < n; ++i)
        record->compat[i] = args.Int(i + 1);
    record->compatCount = n > 0 ? n : 0;
    return 0;
}

int s_DefineProp(lua_State* L)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    tFXClass* record = LastClass(fx);
    // Outside the edit pass there is no table to fill, so property lines are skipped without an
    // error.
    if (fx->pass != FXPASS_EDIT || !record || !record->pt || record->pt->count >= cPT::kMaxEntries)
        return 0;
    cPTPropCmd cmd;
    FXCopyName(cmd.name, args.Text(1), sizeof(cmd.name));
    FXCopyName(cmd.text, args.Text(2), sizeof(cmd.text));
    FXCopyName(cmd.description, args.Text(3), sizeof(cmd.description));
    cmd.kind = args.Int(4);
    FXCopyName(cmd.value, args.Text(5), sizeof(cmd.value));
    FormatStringFloats(cmd.value);
    record->pt->InsertCmd(record->pt->count, &cmd);
    return 0;
}

// Cuts a value text that does not fit at the last group boundary that does.
void CutToValue(char* text)
{
    const size_t max = cPTPropCmd::kValueSize - 1;
    if (std::strlen(text) <= max)
        return;
    // Ending the text first limits the search to separators that lie wholly inside the part that
    // fits. If max were 10, "12,  34,  56" would be shortened to ten characters and then cut at
    // its last separator, leaving "12,  34". Without a separator the plain cut at max stands.
    text[max] = 0;
    char* cut = nullptr;
    for (char* at = std::strstr(text, kGroupSeparator); at; at = std::strstr(at + 1, kGroupSeparator))
        cut = at;
    if (cut)
        *cut = 0;
}

} // namespace

void cFXManager::RegisterClassID(lua_State* L)
{
    if (!L)
        return;
    // The numbers become Lua globals, so they have to be set before a script that uses their names
    // runs.
    for (const tFXNamedNumber& number : kFXScriptNumbers) {
        lua_pushnumber(L, number.m_nValue);
        lua_setglobal(L, number.m_pszName);
    }
}

void cFXManager::DefineClasses()
{
    guard(cFXManager::DefineClasses);
    lua_State* L = lua_open(kDefineStackSlots, "FxManager-Define");
    if (!L)
        return;
    RegisterClassID(L);
    FXRegisterClosure(this, L, "DefineClass", s_DefineClass);
    FXRegisterClosure(this, L, "DefineClassCompatible", s_DefineClassCompatible);
    FXRegisterClosure(this, L, "DefineProp", s_DefineProp);
    classCount = 0;
    size_t size = 0;
    const char* text = FXFindResource(kFXClassesType, kFXClassesId, &size);
    bool ran = false;
    // An exception from the script passes the normal close further down, so the state is closed
    // here before the exception goes on.
    try {
        ran = text && FXExecuteBuffer(L, text, int32_t(size), nullptr);
    } catch (...) {
        lua_close(L);
        throw;
    }
    if (!ran)
        Printf(CH_SYSTEM, "FX: failed to load FxClasses.ini from '%s' resources\n", "");
    lua_close(L);
    // The group's command count is settled only after the script has run, when no more properties
    // can arrive. Entry 0 is the group itself, so a table of 6 entries has 5 commands.
    for (int32_t i = 0; i < classList.GetCount(); ++i) {
        cPT* pt = GetClass(i)->pt;
        if (pt && pt->count > 0 && pt->IsGroup(0))
            static_cast<cPTPropGrp*>(pt->entries[0])->cmdCount = pt->count - 1;
    }
    unguard;
}

int32_t cFXManager::GetClassIndex(int32_t classId) const
{
    // A linear search from the front: if two classes share an id, the one defined first is found.
    for (int32_t i = 0; i < classList.GetCount(); ++i)
        if (GetClass(i)->id == classId)
            return i;
    return -1;
}

int32_t cFXManager::GetClassIndex(const char* name) const
{
    if (!name)
        return -1;
    // Names match regardless of case, unlike a plain strcmp.
    for (int32_t i = 0; i < classList.GetCount(); ++i)
        if (!strcasecmp(GetClass(i)->name, name))
            return i;
    return -1;
}

const char* cFXManager::GetClassName(int32_t classId) const
{
    const int32_t index = GetClassIndex(classId);
    // The name is the record's own buffer, not a copy, so it must not be kept longer than the
    // record; an unknown id gives null.
    return index < 0 ? nullptr : GetClass(index)->name;
}

int32_t cFXManager::GetClassID(const char* name) const
{
    const int32_t index = GetClassIndex(name);
    // 0 means not found here, and as a baseId it means no base, so a class given the id 0 could
    // not be told apart from a missing one.
    return index < 0 ? 0 : GetClass(index)->id;
}

int32_t cFXManager::GetBaseClass(int32_t classId) const
{
    // Climbs to the root of the chain: if 30 is based on 20 and 20 on 10, which has no base, the
    // answer for 30 is 10. A root answers its own id. An unregistered id anywhere on the way gives
    // 0, and the step limit ends a chain that loops.
    int32_t id = classId;
    for (int32_t step = 0; step < kMaxBaseSteps; ++step) {
        const int32_t index = GetClassIndex(id);
        if (index < 0)
            return 0;
        if (GetClass(index)->baseId == 0)
            return id;
        id = GetClass(index)->baseId;
    }
    return 0;
}

int32_t cFXManager::GetClassesCompatibility(int32_t classId, int32_t otherId) const
{
    const int32_t index = GetClassIndex(classId);
    if (index < 0)
        return 0;
    const tFXClass* record = GetClass(index);
    // The test goes one way: it looks in classId's own list, so swapping the arguments can change
    // the answer. Base classes are not consulted.
    for (int32_t i = 0; i < record->compatCount; ++i)
        if (record->compat[i] == otherId)
            return 1;
    return 0;
}

void cFXManager::SetCmdValues(const char* command, char* text)
{
    if (pass != FXPASS_EDIT || !editTarget || !command || !text)
        return;
    // Walks back from the end and stops at the first entry that is not a command, so only the last
    // group is searched, and of two commands with the same name the later one is set.
    for (int32_t i = editTarget->count - 1; i >= 0 && editTarget->IsCmd(i); --i) {
        auto* entry = static_cast<cPTPropCmd*>(editTarget->entries[i]);
        if (strcasecmp(entry->name, command))
            continue;
        // Works in the caller's buffer, so text may come back changed. Formatting goes first
        // because it can alter the length that the cut then measures.
        FormatStringFloats(text);
        CutToValue(text);
        FXCopyName(entry->value, text, sizeof(entry->value));
        return;
    }
}
