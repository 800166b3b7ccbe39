// The script commands of the single-model, beam, trail, pushed-piece and pool
// effects and of the force, collision and drawing modifiers. A command whose
// effect or modifier under construction is of another class changes nothing.

#include "engine/fx/classes/FXClassCommands.h"

#include <cstring>

#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXBS.h"
#include "engine/fx/classes/FXG.h"
#include "engine/fx/classes/FXL.h"
#include "engine/fx/classes/FXPool.h"
#include "engine/fx/classes/FXTrail.h"
#include "engine/fx/core/FXCommands.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "engine/fx/mods/ModDrawing.h"
#include "engine/fx/mods/ModForces.h"
#include "engine/lua/LuaApi.h"
#include "engine/shader/ShaderManager.h"

namespace {

// The edit texts print through "%s", which needs a real string, so a missing argument prints as an
// empty one between its quotes.
const char* TextOr(const cFXArgs& args, int32_t i)
{
    return args.Text(i) ? args.Text(i) : "";
}

// Three numbers in a row from argument first: Vec(a, 1) takes 1, 2 and 3, so in MODMAGNETSInit the
// radius follows at 4.
tVect3 Vec(const cFXArgs& args, int32_t first)
{
    return tVect3(args.Float(first), args.Float(first + 1), args.Float(first + 2));
}

// The edit text of a key command without an array to fill.
void EditKeys(const cFXArgs& args, const char* name, uint8_t dim)
{
    // The edit branch has no effect whose array it could use, so a throwaway one carries the
    // dimension, which tells how many values go with each time.
    cKeyArrayEx scratch(dim);
    FXFillKeys(args, name, &scratch);
}

// The answer is -1 without a shader manager and for a null or empty name. The lookup happens when
// the command runs, so the field that takes the result holds an index and not the name.
int32_t ShaderIndex(const char* name)
{
    return g_pShaderManager && name && *name ? g_pShaderManager->GetShaderIndex(name) : -1;
}

// What the trail effect's and the trail modifier's commands set on their ribbons.
void RibbonInit(tTrailRibbon* x, const cFXArgs& a)
{
    // Arguments 1 to 3 are life, interval and segment count, the order in which FX_RIBBON_INIT
    // prints them back in the edit pass; change both together.
    x->segmentLife = a.Float(1);
    x->interval = a.Float(2);
    x->maxSegments = FXClampSegments(a.Int(3), kTrailMaxSegments);
}

// Arguments: width, three colour parts, shader name. The shader's place, 5, is also written in
// FX_RIBBON_DRAW, once for the load and unload passes and once for the edit text, so moving it
// means changing it there too.
void RibbonDraw(tTrailRibbon* x, const cFXArgs& a)
{
    x->width = a.Float(1);
    for (int k = 0; k < 3; ++k)
        x->color[k] = a.Float(k + 2);
    // Scripts give three colour parts, at arguments 2, 3 and 4; the fourth is fixed at 1.
    x->color[3] = 1.0f;
    x->shader = ShaderIndex(a.Text(5));
}

// The shader argument's load and unload, in the passes that are neither build nor edit.
void OtherPass(const cFXArgs& args, int32_t shaderArg)
{
    // Also reached in the create pass when the object under construction is of another class. The
    // pass is then neither load nor unload, so the command does nothing.
    cFXManager* fx = FXCommandManager(args);
    if (shaderArg > 0 && (fx->pass == FXPASS_LOAD || fx->pass == FXPASS_UNLOAD))
        FXShaderPass(fx, args.Text(shaderArg));
}

// Lua wants a plain function pointer, which the macro's lambdas convert to because they capture
// nothing. What a row needs, such as its property name, is therefore a constant inside the lambda.
struct tCommand
{
    const char* m_pszName;
    lua_CFunction m_pfn;
};

// One command: BUILD with the object under construction as x when the pass
// builds one of class T (FIND picks it), EDIT in the edit pass (name is the
// property's name), the shader of argument SHADER loaded and released in the
// other passes (0: none). No command leaves a result on the script's stack.
#define FX_COMMAND(NAME, PROP, FIND, T, SHADER, BUILD, EDIT)                                                           \
    {                                                                                                                  \
        NAME, [](lua_State* L) {                                                                                       \
            const cFXArgs a(L);                                                                                        \
            [[maybe_unused]] static constexpr const char* name = PROP;                                                 \
            if (T* x = FIND<T>(a)) {                                                                                   \
                BUILD;                                                                                                 \
            } else if (FXEditing(a)) {                                                                                 \
                EDIT;                                                                                                  \
            } else {                                                                                                   \
                OtherPass(a, SHADER);                                                                                  \
            }                                                                                                          \
            return 0;                                                                                                  \
        }                                                                                                              \
    }
// The script name and the editor's property name are the same word here; a command where they
// differ, or one with a shader argument, goes through FX_COMMAND. BUILD may hold several
// statements parted by semicolons, but a comma outside parentheses would end the macro argument.
#define FX_FX(NAME, T, BUILD, EDIT) FX_COMMAND(#NAME, #NAME, FXBuildingEffect, T, 0, BUILD, EDIT)
#define FX_MOD(NAME, T, BUILD, EDIT) FX_COMMAND(#NAME, #NAME, FXBuildingMod, T, 0, BUILD, EDIT)
// N is the number of leading arguments the editor gets as text and has to match what BUILD reads:
// GGForce reads three through Vec, so its N is 3.
#define FX_FLOATS(NAME, T, N, BUILD) FX_FX(NAME, T, BUILD, FXEditFloats(a, name, N))
#define FX_MOD_FLOATS(NAME, T, N, BUILD) FX_MOD(NAME, T, BUILD, FXEditFloats(a, name, N))
#define FX_INT(NAME, T, BUILD) FX_FX(NAME, T, BUILD, FXSetCmdValuesf(FXCommandManager(a), name, "%i", a.Int(1)))
// The edit branch runs where x is null, so a temporary T is built just to read the array's
// dimension. That keeps the dimension in one place, the class, and requires T to have a default
// constructor.
#define FX_KEYS(NAME, T, KEYS) FX_FX(NAME, T, FXFillKeys(a, name, &x->KEYS), EditKeys(a, name, T().KEYS.dim))
// Works inside FX_COMMAND's lambda, whose a and name it uses. The format has to fit the arguments:
// %f goes with a.Number, %i with a.Int, %s with TextOr.
#define EDITF(...) FXSetCmdValuesf(FXCommandManager(a), name, __VA_ARGS__)
// A ribbon's two commands, on the effect or the modifier FIND builds.
#define FX_RIBBON_INIT(NAME, FIND, T) \
    FX_COMMAND(#NAME, #NAME, FIND, T, 0, RibbonInit(x, a), EDITF("%f, %f, %i", a.Number(1), a.Number(2), a.Int(3)))
// The 5 is the shader name's argument: in the load and unload passes OtherPass hands that name to
// FXShaderPass.
#define FX_RIBBON_DRAW(NAME, FIND, T)                                                                                  \
    FX_COMMAND(#NAME, #NAME, FIND, T, 5, RibbonDraw(x, a),                                                             \
               EDITF("%f, %f, %f, %f, \"%s\"", a.Number(1), a.Number(2), a.Number(3), a.Number(4), TextOr(a, 5)))

// A row traced: GFriction(1, 0.5) with a cFXG under construction sets frictionMode to 1 and
// friction to 0.5; in the edit pass it writes "1, 0.500000" under GFriction; in the load pass its
// shader argument is 0 and nothing happens. Rows with a shader differ in what they keep: LShader
// and POOLShader copy the name into the object, while the ribbons, PSTTrailDraw and MODSPARKShader
// store the index. Script arguments are read from 1 up, so loops that fill arrays add to k:
// MODSPARKColor puts arguments 2 to 5 into color[0] to color[3].
const tCommand kCommands[] = {
    // Single model.
    FX_FX(GModel, cFXG, x->SetModelName(a.Text(1)), EDITF("\"%s\"", TextOr(a, 1))),
    FX_FX(GFriction, cFXG, x->frictionMode = a.Int(1); x->friction = a.Float(2),
          EDITF("%i, %f", a.Int(1), a.Number(2))),
    FX_FLOATS(GGForce, cFXG, 3, x->gForce = Vec(a, 1)),
    FX_FX(GColision, cFXG, x->collision = a.Int(1); x->bounce = a.Float(2); x->scatter = a.Float(3),
          EDITF("%i, %f, %f", a.Int(1), a.Number(2), a.Number(3))),
    FX_KEYS(GSize, cFXG, sizeKeys),
    FX_KEYS(GColor, cFXG, colorKeys),
    FX_INT(GSizeLoop, cFXG, x->sizeLoop = a.Int(1)),
    FX_INT(GColorLoop, cFXG, x->colorLoop = a.Int(1)),
    // The editor knows the lighting as "GUseLight".
    FX_COMMAND("GLighting", "GUseLight", FXBuildingEffect, cFXG, 0, x->lighting = a.Int(1), EDITF("%i", a.Int(1))),
    FX_FLOATS(GVelCone, cFXG, 3, x->coneAngle = a.Float(1); x->coneSpeedMin = a.Float(2);
              x->coneSpeedMax = a.Float(3)),
    FX_FLOATS(GAVel, cFXG, 3, x->spinRandom = a.Float(1); x->spinFollow = a.Float(2); x->spinDamping = a.Float(3)),
    FX_KEYS(GRotAdd, cFXG, rotationKeys),
    FX_FX(GRotation, cFXG, x->rotationRandom = a.Int(1); x->rotationFromKeys = a.Int(2),
          EDITF("%i, %i", a.Int(1), a.Int(2))),
    FX_FLOATS(GScale, cFXG, 2, x->scaleMin = a.Float(1); x->scaleMax = a.Float(2)),
    // Beam.
    FX_FLOATS(LLength, cFXL, 2, x->lengthMin = a.Float(1); x->lengthMax = a.Float(2)),
    FX_FLOATS(LSize, cFXL, 2, x->sizeStart = a.Float(1); x->sizeEnd = a.Float(2)),
    FX_FLOATS(LScale, cFXL, 2, x->scaleMin = a.Float(1); x->scaleMax = a.Float(2)),
    FX_KEYS(LColor, cFXL, colorKeys),
    FX_INT(LColorLoop, cFXL, x->colorLoop = a.Int(1)),
    FX_COMMAND("LShader", "LShader", FXBuildingEffect, cFXL, 1,
               FXCopyName(x->shaderName, a.Text(1), sizeof(x->shaderName)), EDITF("\"%s\"", TextOr(a, 1))),
    FX_FX(LAnimation, cFXL, x->animLoop = a.Int(1); x->animAbsoluteTime = a.Int(2),
          EDITF("%i, %i", a.Int(1), a.Int(2))),
    FX_KEYS(LRect, cFXL, rectKeys),
    // Pushed pieces.
    FX_FX(BSPush, cFXBS, x->pushMode = a.Int(1); x->pushForce = a.Float(2); x->pushRadius = a.Float(3),
          EDITF("%i, %f, %f", a.Int(1), a.Number(2), a.Number(3))),
    FX_FLOATS(BSUMass, cFXBS, 1, x->massScale = a.Float(1)),
    FX_FLOATS(BSFadeTime, cFXBS, 1, x->fadeTime = a.Float(1)),
    FX_FLOATS(BSSpawn, cFXBS, 1, x->spread = a.Float(1)),
    FX_FX(BSFriction, cFXBS, x->frictionMode = a.Int(1); x->friction = a.Float(2),
          EDITF("%i, %f", a.Int(1), a.Number(2))),
    FX_FX(BSColision, cFXBS, x->collision = a.Int(1); x->bounce = a.Float(2); x->scatter = a.Float(3),
          EDITF("%i, %f, %f", a.Int(1), a.Number(2), a.Number(3))),
    FX_INT(BSLighting, cFXBS, x->lighting = a.Int(1)),
    // Pool.
    FX_FLOATS(POOLGrow, cFXPool, 1, x->growFraction = a.Float(1)),
    FX_FLOATS(POOLFade, cFXPool, 1, x->fadeFraction = a.Float(1)),
    FX_FLOATS(POOLSize, cFXPool, 2, x->sizeMin = a.Float(1); x->sizeMax = a.Float(2)),
    FX_INT(POOLRotation, cFXPool, x->randomRotation = a.Int(1)),
    FX_INT(POOLLighting, cFXPool, x->lighting = a.Int(1)),
    FX_INT(POOLSplitMode, cFXPool, x->splitMode = a.Int(1)),
    FX_COMMAND("POOLShader", "POOLShader", FXBuildingEffect, cFXPool, 1,
               FXCopyName(x->shaderName, a.Text(1), sizeof(x->shaderName)), EDITF("\"%s\"", TextOr(a, 1))),
    // Trails.
    FX_RIBBON_INIT(FXTRAILInit, FXBuildingEffect, cFXTrail),
    FX_RIBBON_DRAW(FXTRAILDraw, FXBuildingEffect, cFXTrail),
    FX_FX(PSTTrailInit, cFXPST,
          x->segmentLife = a.Float(1); x->interval = a.Float(2);
          x->maxSegments = FXClampSegments(a.Int(3), kPSTMaxSegments),
          EDITF("%f, %f, %i", a.Number(1), a.Number(2), a.Int(3))),
    FX_COMMAND("PSTTrailDraw", "PSTTrailDraw", FXBuildingEffect, cFXPST, 2,
               x->width = a.Float(1); x->shader = ShaderIndex(a.Text(2)),
               EDITF("%f, \"%s\"", a.Number(1), TextOr(a, 2))),
    // Modifiers.
    FX_MOD(MODMAGNETInit, cModMagnet, x->radius = a.Float(1); x->mode = a.Int(2); x->scaleByCarrier = a.Int(3),
           EDITF("%f, %i, %i", a.Number(1), a.Int(2), a.Int(3))),
    FX_MOD(MODMAGNETSInit, cModMagnetS,
           x->point = Vec(a, 1); x->radius = a.Float(4); x->strength = a.Float(5); x->mode = a.Int(6);
           x->world = a.Int(7),
           EDITF("%f, %f, %f, %f, %f, %i, %i", a.Number(1), a.Number(2), a.Number(3), a.Number(4), a.Number(5),
                 a.Int(6), a.Int(7))),
    FX_MOD_FLOATS(MODPERTURBATORInit, cModPerturbator, 2, x->maximum = a.Float(1); x->minimum = a.Float(2)),
    FX_MOD_FLOATS(MODPERTURBATORDebit, cModPerturbator, 1, x->debit = a.Float(1)),
    FX_MOD_FLOATS(MODPERTURBATORFmul, cModPerturbator, 6, for (int k = 0; k < 6; ++k) x->factors[k] = a.Float(k + 1)),
    FX_MOD_FLOATS(MODPERTURBATORJitter, cModPerturbator, 1, x->jitter = a.Float(1)),
    FX_MOD_FLOATS(MODSPARKSize, cModSpark, 2, x->maxLength = a.Float(1); x->width = a.Float(2)),
    FX_MOD(MODSPARKColor, cModSpark, x->colorMode = a.Int(1); for (int k = 0; k < 4; ++k) x->color[k] = a.Float(k + 2),
           EDITF("%i, %f, %f, %f, %f", a.Int(1), a.Number(2), a.Number(3), a.Number(4), a.Number(5))),
    FX_COMMAND("MODSPARKShader", "MODSPARKShader", FXBuildingMod, cModSpark, 1, x->shader = ShaderIndex(a.Text(1)),
               EDITF("\"%s\"", TextOr(a, 1))),
    FX_MOD_FLOATS(MODSPARKMapping, cModSpark, 4, for (int k = 0; k < 4; ++k) x->mapping[k] = a.Float(k + 1)),
    FX_RIBBON_INIT(MODTRAILInit, FXBuildingMod, cModTrail),
    FX_RIBBON_DRAW(MODTRAILDraw, FXBuildingMod, cModTrail),
};

#undef FX_COMMAND
#undef FX_FX
#undef FX_MOD
#undef FX_FLOATS
#undef FX_MOD_FLOATS
#undef FX_INT
#undef FX_KEYS
#undef EDITF
#undef FX_RIBBON_INIT
#undef FX_RIBBON_DRAW

} // namespace

// Three kinds of entry: a maker for each of the six effect classes, filed under its class id, the
// modifiers through their own two functions, and the command table. A new effect class needs its
// maker here and its commands in kCommands.
void FXRegisterEffectClasses()
{
    RegisterFXInstance(CLASSID_CFXG, []() -> cFXBase* { return new cFXG; });
    RegisterFXInstance(CLASSID_CFXL, []() -> cFXBase* { return new cFXL; });
    RegisterFXInstance(CLASSID_CFXTRAIL, []() -> cFXBase* { return new cFXTrail; });
    RegisterFXInstance(CLASSID_CFXPST, []() -> cFXBase* { return new cFXPST; });
    RegisterFXInstance(CLASSID_CFXBS, []() -> cFXBase* { return new cFXBS; });
    RegisterFXInstance(CLASSID_CFXPOOL, []() -> cFXBase* { return new cFXPool; });
    FXRegisterForceModifiers();
    FXRegisterDrawingModifiers();
    // The names are string literals and the functions static code, so the pointers stay valid for
    // the life of the program.
    for (const tCommand& command : kCommands)
        FXSetCommand(command.m_pszName, command.m_pfn);
}
