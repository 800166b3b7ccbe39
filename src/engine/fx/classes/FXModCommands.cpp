// The script commands that set the emission and input modifiers.

#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXClassCommands.h"
#include "engine/fx/core/FXCommands.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/lua/LuaApi.h"

namespace {

// A command that sets n floats of its modifier in argument order: in the
// edit pass their text, "%f" each.
template <typename T, int N>
int SetFloats(lua_State* L, const char* name, float* (*field)(T*))
{
    // One body serves the whole float table, since the type, the count and the accessor are fixed
    // per command. With no modifier of type T being built and no edit pass running, the call does
    // nothing.
    const cFXArgs args(L);
    if (T* mod = FXBuildingMod<T>(args)) {
        // Points at the first of N floats that are then written in a row, so the members behind a
        // field must be adjacent floats in T: MODSPEEDERfactors gives &m->lifeFactor with N = 3
        // and so also fills the two floats after it.
        float* out = field(mod);
        for (int32_t k = 0; k < N; ++k)
            out[k] = args.Float(k + 1);
    } else if (FXEditing(args)) {
        FXEditFloats(args, name, N);
    }
    return 0;
}

int s_UseTris(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (auto* mod = FXBuildingMod<cModGenerator>(args))
        mod->useTris = args.Int(1);
    else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i", args.Int(1));
    return 0;
}

int s_InputFlags(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (auto* mod = FXBuildingMod<cModInput>(args)) {
        // Replaces the low six bits and keeps the rest. Arguments 1 to 4 give bits 0 to 3,
        // argument 5 the two bits above them: 1, 0, 1, 0, 2 gives 1 + 4 + 32 = 0x25.
        uint32_t t = mod->targets & ~0x3Fu;
        for (int32_t k = 0; k < 4; ++k)
            t |= (uint32_t(args.Int(k + 1)) & 1u) << k;
        t |= (uint32_t(args.Int(5)) & 3u) << 4;
        mod->targets = t;
    } else if (FXEditing(args)) {
        FXSetCmdValuesf(FXCommandManager(args), name, "%f, %f, %f, %f, %f", args.Number(1), args.Number(2), args.Number(3),
                        args.Number(4), args.Number(5));
    }
    return 0;
}

int s_InputCustom(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (auto* mod = FXBuildingMod<cModInput>(args)) {
        mod->value = args.Float(1);
        // One above, so that the next update carries even an unchanged value.
        mod->previous = mod->value + 1.0f;
    } else if (FXEditing(args)) {
        FXSetCmdValuesf(FXCommandManager(args), name, "%f", args.Number(1));
    }
    return 0;
}

struct tModCommand
{
    const char* m_pszName;
    lua_CFunction m_pfn;
};

// NAME becomes the text of both the table entry and the handler's name argument, so the edit text
// carries the very name the script called. The lambda captures nothing, which is what lets it
// convert to a lua_CFunction.
#define FX_MOD_FLOATS(NAME, T, N, FIELD)                                                                               \
    { #NAME, [](lua_State* L) { return SetFloats<T, N>(L, #NAME, [](T* m) -> float* { return FIELD; }); } }
#define FX_MOD_COMMAND(NAME, FN) { #NAME, [](lua_State* L) { return FN(L, #NAME); } }

const tModCommand kModCommands[] = {
    FX_MOD_COMMAND(MODGENERATORUseTris, s_UseTris),
    FX_MOD_FLOATS(MODLODDEBITInit, cModLodDebit, 2, &m->nearDistance),
    FX_MOD_FLOATS(MODSPEEDERspeed, cModSpeeder, 2, &m->speedMin),
    FX_MOD_FLOATS(MODSPEEDERdebit, cModSpeeder, 2, &m->debitMin),
    FX_MOD_FLOATS(MODSPEEDERfactors, cModSpeeder, 3, &m->lifeFactor),
    FX_MOD_COMMAND(MODINPUTflags, s_InputFlags),
    FX_MOD_COMMAND(MODINPUTcustom, s_InputCustom),
    FX_MOD_FLOATS(MODINPUTrange, cModInput, 2, &m->low),
    FX_MOD_FLOATS(MODINPUTdebit, cModInput, 2, m->debit),
    FX_MOD_FLOATS(MODINPUTvelmul, cModInput, 2, m->velMul),
    FX_MOD_FLOATS(MODINPUTscalemul, cModInput, 4, m->scale),
    FX_MOD_FLOATS(MODINPUTplife, cModInput, 4, m->life),
    FX_MOD_FLOATS(MODINPUTbasecolor, cModInput, 8, m->color),
};

#undef FX_MOD_FLOATS
#undef FX_MOD_COMMAND

} // namespace

// Called by FXRegisterParticleClasses. A further modifier command needs just an entry in
// kModCommands to be registered here.
void FXRegisterModifierCommands()
{
    FXRegisterEmissionModifiers();
    for (const tModCommand& command : kModCommands)
        FXSetCommand(command.m_pszName, command.m_pfn);
}
