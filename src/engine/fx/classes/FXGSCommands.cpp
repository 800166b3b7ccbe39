// The script commands that fill a model particle system.

#include <string>
#include <vector>

#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXClassCommands.h"
#include "engine/fx/classes/FXGS.h"
#include "engine/fx/core/FXCommands.h"
#include "engine/fx/core/FXScript.h"
#include "engine/lua/LuaApi.h"
#include "engine/model/ModelManager.h"

namespace {

// The model particle system being built, or null in another pass or for an
// instance of another family.
cFXGS* Building(const cFXArgs& args)
{
    // Each handler asks this first, because a null answer is what sends it on to its edit-pass
    // branch.
    return FXBuildingEffect<cFXGS>(args);
}

// Reads three consecutive arguments, counted from 1: Vec(a, 4) takes arguments 4, 5 and 6.
tVect3 Vec(const cFXArgs& args, int32_t first)
{
    return tVect3(args.Float(first), args.Float(first + 1), args.Float(first + 2));
}

// A command of n floats: in the create pass fill takes them, in the edit pass
// their "%f" text.
template <int N>
int Floats(lua_State* L, const char* name, void (*fill)(cFXGS*, const cFXArgs&))
{
    const cFXArgs args(L);
    // N reaches only the edit text, so fill has to read that same number of arguments itself.
    // GSVelBox passes 6 and reads 1 to 3 as the centre and 4 to 6 as the spread.
    if (cFXGS* gs = Building(args))
        fill(gs, args);
    else if (FXEditing(args))
        FXEditFloats(args, name, N);
    // Zero tells Lua that the command leaves no results for the script.
    return 0;
}

// A command of one integer.
int Integer(lua_State* L, const char* name, void (*fill)(cFXGS*, int32_t))
{
    const cFXArgs args(L);
    if (cFXGS* gs = Building(args))
        fill(gs, args.Int(1));
    else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i", args.Int(1));
    return 0;
}

// The member pointer is a template argument, so each key array gets its own function with the
// signature FX_GS_COMMAND expects.
template <cKeyArrayEx cFXGS::*kKeys>
int Keys(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXGS* gs = Building(args))
        FXFillKeys(args, name, &(gs->*kKeys));
    else if (FXEditing(args)) {
        // No effect exists in this pass, so a temporary cFXGS supplies the dimension its
        // constructor gives the array, such as 4 for colorKeys or 3 for sizeKeys. The keys read go
        // into a local array that is dropped on return.
        cKeyArrayEx scratch((cFXGS().*kKeys).dim);
        FXFillKeys(args, name, &scratch);
    }
    return 0;
}

// Only the lowest bit of on counts: with flags 0x2 and mask 0x8, on = 1 gives 0xA, while on = 2
// leaves the bit clear and gives 0x2.
void SetFlag(cFXGS* gs, uint32_t mask, int32_t on)
{
    gs->flags = (on & 1) ? gs->flags | mask : gs->flags & ~mask;
}

int s_Particles(lua_State* L, const char* name)
{
    // The clamp applies to the effect being built; the edit pass writes the script's number as it
    // was given.
    return Integer(L, name, [](cFXGS* gs, int32_t n) { gs->maxParticles = FXClampParticles(n); });
}

// The one command here with work in three passes: it fills the effect, writes the edit text or,
// while loading, precaches the models. The argument count sets how many names are read.
int s_Models(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    std::vector<const char*> names;
    for (int32_t i = 1; i <= args.Count(); ++i)
        names.push_back(args.Text(i));
    if (cFXGS* gs = Building(args)) {
        gs->SetModels(names.data(), int32_t(names.size()));
    } else if (FXEditing(args)) {
        // Builds a quoted, comma-separated list. Names a and b become "a", "b", and a null name
        // becomes "" so that the later ones keep their position.
        std::string text;
        for (size_t i = 0; i < names.size(); ++i)
            text += std::string(i ? ", \"" : "\"") + (names[i] ? names[i] : "") + "\"";
        // The list goes in as the value of "%s", so a percent sign in a model name is not read as
        // a format.
        FXSetCmdValuesf(FXCommandManager(args), name, "%s", text.c_str());
    } else if (FXCommandManager(args)->pass == FXPASS_LOAD && g_pModelManager) {
        // Null and empty names are skipped here, since the list still holds every argument as the
        // script gave it.
        for (const char* model : names)
            if (model && *model)
                g_pModelManager->Precache(model);
    }
    return 0;
}

int s_Animation(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXGS* gs = Building(args))
        gs->SetAnimation(args.Text(1));
    else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "\"%s\"", args.Text(1) ? args.Text(1) : "");
    return 0;
}

// Two integers and a float, as friction and collision take them.
int IntFloatFloat(lua_State* L, const char* name, int32_t floats, void (*fill)(cFXGS*, const cFXArgs&))
{
    const cFXArgs args(L);
    if (cFXGS* gs = Building(args))
        fill(gs, args);
    else if (FXEditing(args) && floats == 1)
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %f", args.Int(1), args.Number(2));
    else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %f, %f", args.Int(1), args.Number(2), args.Number(3));
    return 0;
}

// The 1 is the number of floats after the integer, which selects the "%i, %f" edit text.
int s_Friction(lua_State* L, const char* name)
{
    return IntFloatFloat(L, name, 1, [](cFXGS* gs, const cFXArgs& a) {
        gs->frictionMode = a.Int(1);
        gs->friction = a.Float(2);
    });
}

// With 2 floats the edit text is "%i, %f, %f", matching the three arguments read here.
int s_Colision(lua_State* L, const char* name)
{
    return IntFloatFloat(L, name, 2, [](cFXGS* gs, const cFXArgs& a) {
        gs->collision = a.Int(1);
        gs->bounce = a.Float(2);
        gs->scatter = a.Float(3);
    });
}

// The replaced name matters only for the edit text; scripts still call the command GSLighting, the
// name the table registers.
int s_Lighting(lua_State* L, const char*)
{
    // The editor knows the property as "GSUseLight".
    return Integer(L, "GSUseLight", [](cFXGS* gs, int32_t mode) { gs->lighting = mode; });
}

// The second argument is reduced to its lowest bit in the flags but written whole in the edit
// text. Arguments 1, 1 on a new effect set fullPolicy to 1 and flags from 0x2 to 0x6.
int s_Generator(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXGS* gs = Building(args)) {
        gs->fullPolicy = args.Int(1);
        SetFlag(gs, GSFLAG_NOMODELS, args.Int(2));
    } else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %i", args.Int(1), args.Int(2));
    return 0;
}

int s_Burst(lua_State* L, const char* name)
{
    // Building is passed along as the way for the shared burst code to find this family's effect.
    return FXBurst(L, name, Building);
}

struct tGSCommand
{
    const char* m_pszName;
    lua_CFunction m_pfn;
};

// Lua calls a command with the state alone, so each entry wraps its handler in a lambda with the
// name built in. The lambda captures nothing, which is what lets it convert to a plain
// lua_CFunction.
#define FX_GS_COMMAND(NAME, FN) { #NAME, [](lua_State* L) { return FN(L, #NAME); } }
// BODY sees the effect as gs and the arguments as a. Several assignments are joined with
// semicolons, because a comma outside parentheses would end the macro argument.
#define FX_GS_FLOATS(NAME, N, BODY)                                                                                    \
    { #NAME, [](lua_State* L) { return Floats<N>(L, #NAME, [](cFXGS* gs, const cFXArgs& a) { BODY; }); } }
#define FX_GS_INT(NAME, BODY)                                                                                          \
    { #NAME, [](lua_State* L) { return Integer(L, #NAME, [](cFXGS* gs, int32_t v) { BODY; }); } }

const tGSCommand kGSCommands[] = {
    FX_GS_COMMAND(GSParticles, s_Particles),
    FX_GS_COMMAND(GSModels, s_Models),
    FX_GS_COMMAND(GSAnimation, s_Animation),
    FX_GS_COMMAND(GSFriction, s_Friction),
    FX_GS_FLOATS(GSGForce, 3, gs->gForce = Vec(a, 1)),
    FX_GS_COMMAND(GSColision, s_Colision),
    FX_GS_COMMAND(GSSize, Keys<&cFXGS::sizeKeys>),
    FX_GS_COMMAND(GSColor, Keys<&cFXGS::colorKeys>),
    FX_GS_INT(GSSizeLoop, SetFlag(gs, GSFLAG_SIZELOOP, v)),
    FX_GS_INT(GSColorLoop, SetFlag(gs, GSFLAG_COLORLOOP, v)),
    FX_GS_COMMAND(GSLighting, s_Lighting),
    FX_GS_COMMAND(GSGenerator, s_Generator),
    FX_GS_COMMAND(GSBurst, s_Burst),
    FX_GS_COMMAND(GSDebit, Keys<&cFXGS::debit>),
    FX_GS_COMMAND(GSLife, Keys<&cFXGS::lifeRange>),
    FX_GS_INT(GSShapeType, gs->shapeType = v),
    FX_GS_FLOATS(GSShapeBox, 3, gs->emitShape.shapeBox = Vec(a, 1)),
    FX_GS_FLOATS(GSShapeSphere, 2, gs->emitShape.sphereRadius = a.Float(1); gs->emitShape.sphereThickness = a.Float(2)),
    FX_GS_INT(GSVelType, gs->velType = v),
    FX_GS_FLOATS(GSVelBox, 6, gs->emitShape.velBoxCenter = Vec(a, 1); gs->emitShape.velBoxSpread = Vec(a, 4)),
    FX_GS_FLOATS(GSVelCone, 4, gs->emitShape.coneAngle = a.Float(1); gs->emitShape.coneSpeedMin = a.Float(2);
                 gs->emitShape.coneSpeedMax = a.Float(3); gs->emitShape.coneOffset = a.Float(4)),
    FX_GS_COMMAND(GSVelMul, Keys<&cFXGS::velMul>),
    FX_GS_FLOATS(GSVelInherit, 1, gs->velInherit = a.Float(1)),
    FX_GS_FLOATS(GSAVel, 3, gs->spinRandom = a.Float(1); gs->spinFollow = a.Float(2); gs->spinDamping = a.Float(3)),
    FX_GS_COMMAND(GSScale, Keys<&cFXGS::scaleRange>),
    FX_GS_INT(GSRotation, gs->rotMode = v),
    FX_GS_INT(GSSpace, gs->space = v),
};
// Adding or removing a table entry stops the build until this count is changed with it.
static_assert(sizeof(kGSCommands) / sizeof(kGSCommands[0]) == 27, "the model particle system has 27 commands");

#undef FX_GS_COMMAND
#undef FX_GS_FLOATS
#undef FX_GS_INT

} // namespace

void FXRegisterModelParticleClass()
{
    RegisterFXInstance(CLASSID_CFXGS, []() -> cFXBase* { return new cFXGS; });
    // The names are string literals, so the pointers handed over stay valid for the whole run.
    for (const tGSCommand& command : kGSCommands)
        FXSetCommand(command.m_pszName, command.m_pfn);
}
