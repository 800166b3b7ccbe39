// The script commands that fill a sprite particle system.

#include <cstdio>
#include <string>

#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXClassCommands.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/core/FXCommands.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "engine/lua/LuaApi.h"
#include "engine/shader/ShaderManager.h"

namespace {

// The particle system being built, or null in another pass or for an
// instance of another family.
cFXPS* Building(const cFXArgs& args)
{
    return FXBuildingEffect<cFXPS>(args);
}

uint32_t Bit(const cFXArgs& args, int32_t i)
{
    // Just the lowest bit counts, so 2 reads as off.
    return uint32_t(args.Int(i)) & 1u;
}

void SetFlag(cFXPS* ps, uint32_t mask, uint32_t on)
{
    ps->flags = on ? ps->flags | mask : ps->flags & ~mask;
}

// A command that stores one field of the flags from its one integer.
template <const tPSField& kField>
int s_Field(lua_State* L, const char* name)
{
    // The field masks what it is given: 9 in a field of three bits is stored as 1. The build pass
    // stores, the edit pass writes the number as given, and in another pass the call has no
    // effect.
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args))
        kField.Set(ps->flags, uint32_t(args.Int(1)));
    else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i", args.Int(1));
    return 0;
}

// A command that stores one bit of the flags from its one switch.
template <uint32_t kMask>
int s_Switch(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args))
        SetFlag(ps, kMask, Bit(args, 1));
    else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i", args.Int(1));
    return 0;
}

tVect3 Vec(const cFXArgs& args, int32_t first)
{
    return tVect3(args.Float(first), args.Float(first + 1), args.Float(first + 2));
}

} // namespace

// The floats of the arguments from first on, joined by ", " for the edit text.
std::string FXFloatsText(const cFXArgs& args, int32_t first, int32_t n)
{
    std::string text;
    char number[64];
    for (int32_t k = 0; k < n; ++k) {
        // The separator goes in front of each number but the first, so the text ends without one
        // and FXFillKeys can join its groups with a separator of its own.
        std::snprintf(number, sizeof(number), k ? ", %f" : "%f", args.Number(first + k));
        text += number;
    }
    return text;
}

void FXEditFloats(const cFXArgs& args, const char* name, int32_t n)
{
    FXSetCmdValuesf(FXCommandManager(args), name, "%s", FXFloatsText(args, 1, n).c_str());
}

// The arguments come in groups of a time followed by dim values. For colour keys dim is 4, so ten
// arguments are two keys of five; an incomplete group at the end is dropped by the division, and
// eleven still give two. The edit pass reads just dim from keys and leaves the array as it was.
void FXFillKeys(const cFXArgs& args, const char* name, cKeyArrayEx* keys)
{
    const int32_t group = keys->dim + 1;
    const int32_t n = args.Count() / group;
    if (FXEditing(args)) {
        std::string text;
        for (int32_t g = 0; g < n; ++g)
            text += (g ? ",  " : "") + FXFloatsText(args, 1 + g * group, group);
        FXSetCmdValuesf(FXCommandManager(args), name, "%s", text.c_str());
        return;
    }
    keys->Init(n);
    // Room for four values, so the dim of an array filled here must not go above 4.
    float values[4] = {};
    for (int32_t g = 0; g < n; ++g) {
        // The time sits at 1 + g * group and the values follow it: with dim 1, the third key (g =
        // 2) takes its time from argument 5 and its value from argument 6.
        for (int32_t k = 0; k < keys->dim; ++k)
            values[k] = args.Float(2 + g * group + k);
        keys->Add(args.Float(1 + g * group), values);
    }
}

int32_t FXClampParticles(int32_t n)
{
    // 0 becomes 1 and 10000 becomes 4096, so a definition cannot ask for an empty or an unbounded
    // container.
    return n < kPSMinParticles ? kPSMinParticles : (n > kPSMaxParticles ? kPSMaxParticles : n);
}

void FXShaderPass(const cFXManager* fx, const char* name)
{
    if (!g_pShaderManager || !name || !*name)
        return;
    // Acts in the load and unload passes and does nothing in another, so s_PSShader can call it
    // for whatever pass is left after building and editing.
    if (fx->pass == FXPASS_LOAD) {
        g_pShaderManager->BeginShadersLoad();
        g_pShaderManager->LoadShader(name);
        g_pShaderManager->EndShadersLoad();
    } else if (fx->pass == FXPASS_UNLOAD) {
        const int index = g_pShaderManager->GetShaderIndex(name);
        // A name the manager does not know is skipped: a negative index must not reach
        // DeleteShader.
        if (index >= 0)
            g_pShaderManager->DeleteShader(index);
    }
}

namespace {

// A key-array command: the array of the particle system it fills.
template <cKeyArrayEx cFXPS::*kKeys>
int s_Keys(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args))
        FXFillKeys(args, name, &(ps->*kKeys));
    else if (FXEditing(args)) {
        // With no particle system in this pass, a temporary cFXPS supplies the dimension of the
        // member, so the text is grouped just as the build pass would read it. The scratch array
        // itself gets no keys.
        cKeyArrayEx scratch((cFXPS().*kKeys).dim);
        FXFillKeys(args, name, &scratch);
    }
    return 0;
}

int s_PSParticles(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args))
        ps->maxParticles = FXClampParticles(args.Int(1));
    else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i", args.Int(1));
    return 0;
}

int s_PSFriction(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        // The mode picks the power in FXFrictionK: 1, 2 or 3 for the coefficient, its square or
        // its cube, and another value leaves the particles without friction.
        kPSFriction.Set(ps->flags, uint32_t(args.Int(1)));
        ps->friction = args.Float(2);
    } else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %f", args.Int(1), args.Number(2));
    return 0;
}

int s_PSGForce(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args))
        ps->gForce = Vec(args, 1);
    else if (FXEditing(args))
        FXEditFloats(args, name, 3);
    return 0;
}

int s_PSWindScale(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args))
        ps->windScale = args.Float(1);
    else if (FXEditing(args))
        FXEditFloats(args, name, 1);
    return 0;
}

int s_PSColision(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        // A nonzero mode turns the level collision on in MakeStep; bounce and scatter are then
        // used by FXBounce.
        kPSCollision.Set(ps->flags, uint32_t(args.Int(1)));
        ps->bounce = args.Float(2);
        ps->scatter = args.Float(3);
    } else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %f, %f", args.Int(1), args.Number(2), args.Number(3));
    return 0;
}

int s_PSColorUse(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        // Cleared first, because the loop can only set bits. Argument k + 1 becomes bit k: 1, 1,
        // 0, 1, 0, 0 gives 1 + 2 + 8 = 0x0B. Bits 0 and 1 let the keys drive colour and alpha at
        // each step, bits 2 to 5 choose them at birth.
        ps->colorUse = 0;
        for (int32_t k = 0; k < 6; ++k)
            ps->colorUse |= Bit(args, k + 1) << k;
    } else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %i, %i, %i, %i, %i", args.Int(1), args.Int(2), args.Int(3),
                        args.Int(4), args.Int(5), args.Int(6));
    return 0;
}

int s_PSBaseColor(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        for (int32_t k = 0; k < 4; ++k)
            ps->baseColor[k] = args.Float(k + 1);
    } else if (FXEditing(args))
        FXEditFloats(args, name, 4);
    return 0;
}

int s_PSBurst(lua_State* L, const char* name)
{
    return FXBurst(L, name, Building);
}

int s_PSShapeBox(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args))
        ps->emitShape.shapeBox = Vec(args, 1);
    else if (FXEditing(args))
        FXEditFloats(args, name, 3);
    return 0;
}

int s_PSShapeSphere(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        ps->emitShape.sphereRadius = args.Float(1);
        ps->emitShape.sphereThickness = args.Float(2);
    } else if (FXEditing(args))
        FXEditFloats(args, name, 2);
    return 0;
}

int s_PSVelBox(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        // The centre of the box comes first, then its half widths, as FXEmitStart spreads by the
        // full value to both sides of the centre.
        ps->emitShape.velBoxCenter = Vec(args, 1);
        ps->emitShape.velBoxSpread = Vec(args, 4);
    } else if (FXEditing(args))
        FXEditFloats(args, name, 6);
    return 0;
}

int s_PSVelCone(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        ps->emitShape.coneAngle = args.Float(1);
        ps->emitShape.coneSpeedMin = args.Float(2);
        ps->emitShape.coneSpeedMax = args.Float(3);
        ps->emitShape.coneOffset = args.Float(4);
    } else if (FXEditing(args))
        FXEditFloats(args, name, 4);
    return 0;
}

int s_PSVelInherit(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args))
        ps->velInherit = args.Float(1);
    else if (FXEditing(args))
        FXEditFloats(args, name, 1);
    return 0;
}

int s_PSRotation(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        // With the switch off the two limits are still stored, but a particle starts at rotation
        // 0.
        SetFlag(ps, PSFLAG_ROTATION, Bit(args, 1));
        ps->rotMin = args.Float(2);
        ps->rotMax = args.Float(3);
    } else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %f, %f", args.Int(1), args.Number(2), args.Number(3));
    return 0;
}

int s_PSShader(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    cFXManager* fx = FXCommandManager(args);
    const char* shader = args.Text(1);
    // The three roles part here: building copies the name, cut to the size of shaderName, for Init
    // to look up; editing writes it back in quotes; the remaining passes go to FXShaderPass. A
    // null name becomes empty quotes in the edit text and ends FXShaderPass at once.
    if (cFXPS* ps = Building(args))
        FXCopyName(ps->shaderName, shader, sizeof(ps->shaderName));
    else if (FXEditing(args))
        FXSetCmdValuesf(fx, name, "\"%s\"", shader ? shader : "");
    else
        FXShaderPass(fx, shader);
    return 0;
}

int s_PSAnimation(lua_State* L, const char* name)
{
    const cFXArgs args(L);
    if (cFXPS* ps = Building(args)) {
        // With the first switch off Draw sets the rect keys to clamp. The second reads them by the
        // particle's age in seconds instead of its share of life.
        SetFlag(ps, PSFLAG_ANIMLOOP, Bit(args, 1));
        SetFlag(ps, PSFLAG_ANIMSECONDS, Bit(args, 2));
    } else if (FXEditing(args))
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %i", args.Int(1), args.Int(2));
    return 0;
}

struct tClassCommand
{
    const char* m_pszName;
    lua_CFunction m_pfn;
};

// Each command hands its own name to its handler, so that one handler serves several.
#define FX_PS_COMMAND(NAME, FN) { #NAME, [](lua_State* L) { return FN(L, #NAME); } }

// The spelling here is the spelling scripts use. Commands that share a handler template differ in
// the argument naming the array, the field or the bit they fill.
const tClassCommand kPSCommands[] = {
    FX_PS_COMMAND(PSParticles, s_PSParticles),
    FX_PS_COMMAND(PSFriction, s_PSFriction),
    FX_PS_COMMAND(PSGForce, s_PSGForce),
    FX_PS_COMMAND(PSWindScale, s_PSWindScale),
    FX_PS_COMMAND(PSColision, s_PSColision),
    FX_PS_COMMAND(PSRotAdd, s_Keys<&cFXPS::rotAdd>),
    FX_PS_COMMAND(PSSize, s_Keys<&cFXPS::sizeKeys>),
    FX_PS_COMMAND(PSColor, s_Keys<&cFXPS::colorKeys>),
    FX_PS_COMMAND(PSSizeLoop, s_Switch<PSFLAG_SIZELOOP>),
    FX_PS_COMMAND(PSColorLoop, s_Switch<PSFLAG_COLORLOOP>),
    FX_PS_COMMAND(PSColorUse, s_PSColorUse),
    FX_PS_COMMAND(PSBaseColor, s_PSBaseColor),
    FX_PS_COMMAND(PSLighting, s_Field<kPSLighting>),
    FX_PS_COMMAND(PSGenerator, s_Field<kPSPolicy>),
    FX_PS_COMMAND(PSBurst, s_PSBurst),
    FX_PS_COMMAND(PSDebit, s_Keys<&cFXPS::debit>),
    FX_PS_COMMAND(PSLife, s_Keys<&cFXPS::lifeRange>),
    FX_PS_COMMAND(PSShapeType, s_Field<kPSShapeType>),
    FX_PS_COMMAND(PSShapeBox, s_PSShapeBox),
    FX_PS_COMMAND(PSShapeSphere, s_PSShapeSphere),
    FX_PS_COMMAND(PSVelType, s_Field<kPSVelType>),
    FX_PS_COMMAND(PSVelBox, s_PSVelBox),
    FX_PS_COMMAND(PSVelCone, s_PSVelCone),
    FX_PS_COMMAND(PSVelMul, s_Keys<&cFXPS::velMul>),
    FX_PS_COMMAND(PSVelInherit, s_PSVelInherit),
    FX_PS_COMMAND(PSScale, s_Keys<&cFXPS::scaleRange>),
    FX_PS_COMMAND(PSFlip, s_Field<kPSFlips>),
    FX_PS_COMMAND(PSRotation, s_PSRotation),
    FX_PS_COMMAND(PSType, s_Field<kPSType>),
    FX_PS_COMMAND(PSSpace, s_Field<kPSSpace>),
    FX_PS_COMMAND(PSShader, s_PSShader),
    FX_PS_COMMAND(PSAnimation, s_PSAnimation),
    FX_PS_COMMAND(PSRect, s_Keys<&cFXPS::rectKeys>),
};

#undef FX_PS_COMMAND
// Has to be changed together with the table, so an entry lost or added by accident stops the
// build.
static_assert(sizeof(kPSCommands) / sizeof(kPSCommands[0]) == 33, "the sprite particle system has 33 commands");

} // namespace

// Ties the class id to a factory, registers the sprite commands and then runs the other
// registrations, among them FXRegisterModifierCommands. The factory just constructs the object:
// its container stays null until Init.
void FXRegisterParticleClasses()
{
    RegisterFXInstance(CLASSID_CFXPS, []() -> cFXBase* { return new cFXPS; });
    for (const tClassCommand& command : kPSCommands)
        FXSetCommand(command.m_pszName, command.m_pfn);
    FXRegisterModelParticleClass();
    FXRegisterModifierCommands();
    FXRegisterEffectClasses();
}
