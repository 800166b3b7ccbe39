/*
 * Gives effect scripts their vocabulary: one definition script runs in several passes, and the
 * manager's pass decides what a command does with its arguments. In the load pass DefineFX and
 * FXInfo start loads and record identities, in the create pass commands fill fx->current, and in
 * the edit pass they write rows into fx->editTarget. The manager reaches a command through its
 * closure's upvalue, so nothing here needs a global manager. FXInfo has to come before the
 * commands that fill an instance or modifier. Class handlers set through FXSetCommand take the
 * place of the table's defaults when FXRegisterCommands next builds the closures.
 */
#include "engine/fx/core/FXCommands.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXClassCommands.h"
#include "engine/fx/core/FXMakers.h"
#include "engine/fx/core/FXOne.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/lua/LuaApi.h"

namespace {

cFXMakers<cFXBase>& Instances()
{
    // Built on first use, so a class may register its maker during static initialisation, whatever
    // order the source files are initialised in.
    static cFXMakers<cFXBase> makers = { { CLASSID_CFXBASE, []() { return new cFXBase; } },
                                         { CLASSID_CFXONE, []() -> cFXBase* { return new cFXOne; } } };
    return makers;
}

// Copies a script's error into the error list; the caller decides what to report.
int s_ErrorMessage(lua_State* L)
{
    const cFXArgs args(L);
    FXAddError(args.Text(1));
    // The return value tells Lua how many results the command leaves for the script: none.
    return 0;
}

// Acts in the load pass alone, so running a script again to create or edit an effect does not
// start loading the effects it defines.
int s_DefineFX(lua_State* L)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    const char* name = args.Text(1);
    if (fx->pass != FXPASS_LOAD || !name)
        return 0;
    if (fx->IsLoading(name)) {
        // Two effects that define each other would load without end.
        char message[96];
        // The name is cut to 31 characters, which bounds the line: 11 before it, 31 of name and 25
        // after make 67, well within the 96 bytes.
        std::snprintf(message, sizeof(message), "DefineFX: '%.31s' is already being loaded", name);
        Printf(CH_FX, "%s\n", message);
        // Does not return: the interpreter abandons the running chunk here, so LoadFX below is not
        // reached for a name still being loaded.
        lua_error(L, message);
    }
    fx->LoadFX(name);
    return 0;
}

// Declares an effect's id, name and class. Load records them for the manager, create builds the
// instance that later commands fill, and edit starts the property table afresh.
int s_FXInfo(lua_State* L)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    const int32_t id = args.Int(1);
    const char* name = args.Text(2);
    const int32_t classId = args.Int(3);
    switch (fx->pass) {
    case FXPASS_LOAD: {
        const int32_t index = fx->GetFXIndex(name);
        // Only the effect being loaded takes its identity from its own definition.
        if (index < 0 || fx->GetLoadedFX(index) != fx->loading)
            return 0;
        tLoadedFX* record = fx->GetLoadedFX(index);
        record->id = id;
        // An unknown class id leaves the record's class as it was, while the effect id above is
        // taken in either case.
        if (fx->GetClassIndex(classId) >= 0)
            record->classId = classId;
        return 0;
    }
    case FXPASS_CREATE: {
        // A second FXInfo in one run replaces the instance it built first.
        delete fx->current;
        // Cleared before the new instance is tried: if the class id has no maker, current stays
        // null and the commands that follow do nothing instead of writing to the deleted object.
        fx->current = nullptr;
        // The current modifier was attached to the instance just deleted, so it must not be kept
        // either.
        fx->currentMod = nullptr;
        cFXBase* instance = CreateFXInstance(classId);
        if (!instance)
            return 0;
        fx->current = instance;
        instance->fxId = id;
        FXCopyName(instance->name, name, sizeof(instance->name));
        return 0;
    }
    case FXPASS_EDIT: {
        cPT* table = fx->editTarget;
        if (!table)
            return 0;
        // Emptied first, so that editing the same effect again does not pile a second set of rows
        // on the first.
        table->Clear();
        table->fxId = id;
        FXCopyName(table->name, name, sizeof(table->name));
        const int32_t index = fx->GetClassIndex(classId);
        // The class's own properties go in at position 0, ahead of the modifier groups that FXMod
        // appends later. For an unknown class, or one without a table, only the id and name are
        // set.
        if (index >= 0 && fx->GetClass(index)->pt)
            table->InsertPTGrp(0, fx->GetClass(index)->pt, 0);
        return 0;
    }
    default:
        return 0;
    }
}

// Adds a modifier to the effect that FXInfo began: an object on the instance in the create pass, a
// group of properties at the end of the table in the edit pass.
int s_FXMod(lua_State* L)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    const int32_t classId = args.Int(1);
    if (fx->pass == FXPASS_CREATE) {
        // Forgotten before the checks, so that when this modifier can't be added, the commands
        // meant for it don't change the one before it.
        fx->currentMod = nullptr;
        // Room is checked before the modifier is made, so none is created for an instance that
        // already holds kMaxMods.
        if (!fx->current || fx->current->modCount >= cFXBase::kMaxMods)
            return 0;
        cModBase* mod = CreateModifier(classId);
        if (FXModsAttach(fx->current, mod))
            fx->currentMod = mod;
    } else if (fx->pass == FXPASS_EDIT && fx->editTarget) {
        const int32_t index = fx->GetClassIndex(classId);
        // Inserting at the current count appends, so groups stand in the order in which the script
        // names its modifiers.
        if (index >= 0 && fx->GetClass(index)->pt)
            fx->editTarget->InsertPTGrp(fx->editTarget->count, fx->GetClass(index)->pt, 0);
    }
    return 0;
}

int s_FXAbout(lua_State* L)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    // The text is stored between quotes, and a missing argument is stored as an empty quoted text.
    // The other passes have no use for it.
    if (fx->pass == FXPASS_EDIT)
        FXSetCmdValuesf(fx, "FXAbout", "\"%s\"", args.Text(1) ? args.Text(1) : "");
    return 0;
}

// Sets the life range and flags of the instance, or stores the same six values as text when
// editing. Arguments the script leaves out read as 0 in both passes.
int s_FXLife(lua_State* L)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    if (fx->pass == FXPASS_CREATE && fx->current) {
        cFXBase* instance = fx->current;
        instance->lifeMin = args.Float(1);
        instance->lifeMax = args.Float(2);
        instance->loops = args.Int(3);
        instance->autoStart = args.Int(4);
        instance->removeOwner = args.Int(5);
        instance->userFlag = args.Int(6);
    } else if (fx->pass == FXPASS_EDIT) {
        // Numbers go in as doubles, without the float check of the create pass. FXLife(1, 2.5, 0,
        // 1) is stored as "1.000000, 2.500000, 0, 1, 0, 0".
        FXSetCmdValuesf(fx, "FXLife", "%f, %f, %i, %i, %i, %i", args.Number(1), args.Number(2), args.Int(3),
                        args.Int(4), args.Int(5), args.Int(6));
    }
    return 0;
}

int s_XOColor(lua_State* L)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    if (fx->pass == FXPASS_CREATE && fx->current) {
        // Only a single-shot effect has a colour of its own.
        if (fx->current->classId != CLASSID_CFXONE)
            return 0;
        // The class id check above is what makes this cast valid, so a class registered under
        // CLASSID_CFXONE has to derive from cFXOne.
        auto* one = static_cast<cFXOne*>(fx->current);
        // Script arguments count from 1 and the colour from 0, so argument 1 is red and argument 4
        // is alpha.
        for (int32_t i = 0; i < 4; ++i)
            one->color[i] = args.Float(i + 1);
    } else if (fx->pass == FXPASS_EDIT) {
        FXSetCmdValuesf(fx, "XOColor", "%f, %f, %f, %f", args.Number(1), args.Number(2), args.Number(3),
                        args.Number(4));
    }
    return 0;
}

// Takes any arguments and does nothing in any pass: shaders and models are
// loaded by the class commands that name them.
int s_Ignored(lua_State* L)
{
    return 0;
}

// What a class command does until its class hands over its handler
// (FXSetCommand): nothing.
int s_Later(lua_State* L)
{
    return 0;
}

struct tCommand
{
    const char* m_pszName;
    lua_CFunction m_pfn;
};

// An entry's position is also its index in s_Handlers, and the order here is the order of
// registration and of FXCommandName. Names have to match the scripts exactly, since they become
// Lua globals.
constexpr tCommand kCommands[] = {
    { "DefineFX", s_DefineFX },
    { "FXInfo", s_FXInfo },
    { "FXMod", s_FXMod },
    { "FXAbout", s_FXAbout },
    { "FXLife", s_FXLife },
    { "FXLoadShader", s_Ignored },
    { "FXLoadModel", s_Ignored },
    // Particle system.
    { "PSParticles", s_Later }, { "PSFriction", s_Later }, { "PSGForce", s_Later }, { "PSWindScale", s_Later },
    { "PSColision", s_Later }, { "PSRotAdd", s_Later }, { "PSSize", s_Later }, { "PSColor", s_Later },
    { "PSSizeLoop", s_Later }, { "PSColorLoop", s_Later }, { "PSColorUse", s_Later }, { "PSBaseColor", s_Later },
    { "PSLighting", s_Later }, { "PSGenerator", s_Later }, { "PSBurst", s_Later }, { "PSDebit", s_Later },
    { "PSLife", s_Later }, { "PSShapeType", s_Later }, { "PSShapeBox", s_Later }, { "PSShapeSphere", s_Later },
    { "PSVelType", s_Later }, { "PSVelBox", s_Later }, { "PSVelCone", s_Later }, { "PSVelMul", s_Later },
    { "PSVelInherit", s_Later }, { "PSScale", s_Later }, { "PSFlip", s_Later }, { "PSRotation", s_Later },
    { "PSType", s_Later }, { "PSSpace", s_Later }, { "PSShader", s_Later }, { "PSAnimation", s_Later },
    { "PSRect", s_Later },
    // Model particle system.
    { "GSParticles", s_Later }, { "GSModels", s_Later }, { "GSAnimation", s_Later }, { "GSFriction", s_Later },
    { "GSGForce", s_Later }, { "GSColision", s_Later }, { "GSSize", s_Later }, { "GSColor", s_Later },
    { "GSSizeLoop", s_Later }, { "GSColorLoop", s_Later }, { "GSLighting", s_Later }, { "GSGenerator", s_Later },
    { "GSBurst", s_Later }, { "GSDebit", s_Later }, { "GSLife", s_Later }, { "GSShapeType", s_Later },
    { "GSShapeBox", s_Later }, { "GSShapeSphere", s_Later }, { "GSVelType", s_Later }, { "GSVelBox", s_Later },
    { "GSVelCone", s_Later }, { "GSVelMul", s_Later }, { "GSVelInherit", s_Later }, { "GSAVel", s_Later },
    { "GSScale", s_Later }, { "GSRotation", s_Later }, { "GSSpace", s_Later },
    // Single-shot colour.
    { "XOColor", s_XOColor },
    // Single model.
    { "GModel", s_Later }, { "GFriction", s_Later }, { "GGForce", s_Later }, { "GColision", s_Later },
    { "GSize", s_Later }, { "GColor", s_Later }, { "GSizeLoop", s_Later }, { "GColorLoop", s_Later },
    { "GLighting", s_Later }, { "GVelCone", s_Later }, { "GAVel", s_Later }, { "GRotAdd", s_Later },
    { "GRotation", s_Later }, { "GScale", s_Later },
    // Line.
    { "LLength", s_Later }, { "LSize", s_Later }, { "LScale", s_Later }, { "LColor", s_Later },
    { "LColorLoop", s_Later }, { "LShader", s_Later }, { "LAnimation", s_Later }, { "LRect", s_Later },
    // Pushed particle set.
    { "BSPush", s_Later }, { "BSUMass", s_Later }, { "BSFadeTime", s_Later }, { "BSSpawn", s_Later },
    { "BSFriction", s_Later }, { "BSColision", s_Later }, { "BSLighting", s_Later },
    // Pool.
    { "POOLGrow", s_Later }, { "POOLFade", s_Later }, { "POOLSize", s_Later }, { "POOLRotation", s_Later },
    { "POOLLighting", s_Later }, { "POOLSplitMode", s_Later }, { "POOLShader", s_Later },
    // Trails.
    { "PSTTrailInit", s_Later }, { "PSTTrailDraw", s_Later }, { "FXTRAILInit", s_Later }, { "FXTRAILDraw", s_Later },
    // Modifiers.
    { "MODTRAILInit", s_Later }, { "MODTRAILDraw", s_Later }, { "MODSPARKSize", s_Later },
    { "MODSPARKColor", s_Later }, { "MODSPARKShader", s_Later }, { "MODSPARKMapping", s_Later },
    { "MODMAGNETInit", s_Later }, { "MODGENERATORUseTris", s_Later }, { "MODPERTURBATORInit", s_Later },
    { "MODPERTURBATORDebit", s_Later }, { "MODPERTURBATORFmul", s_Later }, { "MODPERTURBATORJitter", s_Later },
    { "MODLODDEBITInit", s_Later }, { "MODSPEEDERspeed", s_Later }, { "MODSPEEDERdebit", s_Later },
    { "MODSPEEDERfactors", s_Later }, { "MODINPUTflags", s_Later }, { "MODINPUTcustom", s_Later },
    { "MODINPUTrange", s_Later }, { "MODINPUTdebit", s_Later }, { "MODINPUTvelmul", s_Later },
    { "MODINPUTscalemul", s_Later }, { "MODINPUTplife", s_Later }, { "MODINPUTbasecolor", s_Later },
    { "MODMAGNETSInit", s_Later },
};
constexpr int32_t kCommandCount = int32_t(sizeof(kCommands) / sizeof(kCommands[0]));
// Stops the build when an entry is added or dropped without this number being changed too.
static_assert(kCommandCount == 133, "the definitions call 133 commands");

// The handlers the classes gave their commands, by position in the table.
lua_CFunction s_Handlers[kCommandCount] = {};

} // namespace

// The cast holds because FXRegisterClosure pushes the cFXManager pointer itself. A command
// registered in another way must carry the same pointer as its upvalue.
cFXManager* FXCommandManager(const cFXArgs& args)
{
    return static_cast<cFXManager*>(args.Upvalue());
}

// The pushed pointer is taken off the stack as the closure's upvalue, and the closure is taken off
// by lua_setglobal, so the stack ends as it began. Lua keeps the bare pointer, so the manager must
// outlive any call of its commands.
void FXRegisterClosure(cFXManager* manager, lua_State* L, const char* name, int (*fn)(lua_State*))
{
    lua_pushuserdata(L, manager);
    lua_pushcclosure(L, fn, 1);
    lua_setglobal(L, name);
}

cFXBase* CreateFXInstance(int32_t classId)
{
    return Instances().Create(classId);
}

// May also replace the two makers built in above, since a known id gets the new maker.
void RegisterFXInstance(int32_t classId, cFXBase* (*create)())
{
    Instances().Register(classId, create);
}

int32_t FXCommandCount()
{
    return kCommandCount;
}

const char* FXCommandName(int32_t index)
{
    return index >= 0 && index < kCommandCount ? kCommands[index].m_pszName : nullptr;
}

void FXRegisterCommands(cFXManager* manager, lua_State* L)
{
    if (!L)
        return;
    // Runs before the loop reads s_Handlers, so a handler set during this call is already used in
    // this registration.
    FXRegisterParticleClasses();
    FXRegisterClosure(manager, L, "_ERRORMESSAGE", s_ErrorMessage);
    // The function is chosen now and fixed in the closure; changing s_Handlers later does not
    // touch globals that already exist.
    for (int32_t i = 0; i < kCommandCount; ++i)
        FXRegisterClosure(manager, L, kCommands[i].m_pszName, s_Handlers[i] ? s_Handlers[i] : kCommands[i].m_pfn);
}

// A null fn takes the handler away again, so the next registration falls back to the function in
// kCommands. A null name ends the loop before its first step.
void FXSetCommand(const char* name, int (*fn)(lua_State*))
{
    for (int32_t i = 0; name && i < kCommandCount; ++i)
        if (!std::strcmp(kCommands[i].m_pszName, name))
            s_Handlers[i] = fn;
}

void FXSetCmdValuesf(cFXManager* manager, const char* command, const char* format, ...)
{
    // The target is tested here, so commands need only test the pass before calling.
    if (manager->pass != FXPASS_EDIT || !manager->editTarget)
        return;
    // Room for one more than a value holds, so that the cut sees an over-long text.
    char text[cPTPropCmd::kValueSize + 1];
    va_list args;
    va_start(args, format);
    // Cuts at the buffer's size and still ends the text with a zero, so a long argument cannot run
    // past it.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    manager->SetCmdValues(command, text);
}
