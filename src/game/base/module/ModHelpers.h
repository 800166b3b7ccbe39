#pragma once
// Helpers the game and interface modules share: running a Lua data script
// with its registrations and entry functions, running a function of the
// engine's script language by name, releasing a shader index, switching the
// body-state machines of a model's parts, the water level at a point, random
// choices, an oriented box, and text and a quad drawn in the 640 by 480
// virtual screen.
//
// - Null models, entities, names and fonts are ignored.
// - The random choices draw from the engine's generator (0 to 32767).
// - The drawing helpers scale the virtual screen to the renderer's viewport and
//   draw nothing without a renderer.

#include <cstdint>
#include <initializer_list>

// SafeDeleteShader stands with the drawing helpers, below the font that needs it;
// the helpers' users find it here as before.
#include "game/base/core/DrawFuncs.h"

struct lua_State;
struct tOOBB;
struct tVect3;
class cFontMod;
class cModel;
class cObjEntity;

using tLuaRegister = void (*)(lua_State* L);

enum eLuaExecuteResult : int
{
    LUA_EXECUTE_OK = 0,
    LUA_EXECUTE_NO_FILE = 1,   // no name, a name too long for its precompiled form, no file manager or no file
    LUA_EXECUTE_FAILED = 2,    // the script or an entry function failed; logged once with the script's name
};

// Runs the script in a Lua state of its own: the registration function first, then
// the script, then each entry function by name without arguments or results (none
// after a failure). The state is closed before the call returns, whatever happened:
// the records the native functions made are the only result. An engine error raised
// inside the script (an overlong name, say) ends it like a Lua error; its log line ends
// with what the caller keeps of the run's work (failureLeaves).
// A precompiled "<name>.out" would run in the script's place, but the Lua layer
// refuses precompiled chunks: beside the script it is passed over (logged), and
// alone it is run and fails.
int LuaExecute(const char* fileName, tLuaRegister registerFunction,
               std::initializer_list<const char*> entryFunctions = {},
               const char* failureLeaves = "what it made before stays");
// The scripts' _ERRORMESSAGE: keeps the message for LuaExecute to log.
int LuaErrorHandler(lua_State* L);

// Runs the named function of the script object with no arguments: 1 run, 0 when the
// id is -1 or the object has no such function.
int ScrExecute(int id, const char* function);
// The same, with the function's 32-bit result word stored into *result; 0 and
// *result untouched when the function did not run.
int ScrBoolExecute(int id, const char* function, int* result);
// The same on a fresh object of the script class, removed again afterwards; 0 when a
// name is null or empty or no object is made; a class not found is logged.
int ScrClassExecute(const char* className, const char* function);

// Every part with a body-state machine, from the last part to the first, goes to the
// named state: its latent wait ended first when killLatent is set, the part reset when
// resetPart is set. An empty name changes nothing.
void SetModelState(cModel* model, const char* state, int killLatent, int resetPart);
void SetModelState(cObjEntity* entity, const char* state, int killLatent, int resetPart);
// The server entity of that slot (-1 none).
void SetEntModelState(int index, const char* state, int killLatent, int resetPart);
// The first server entity of that name.
void SetEntStrModelState(const char* name, const char* state, int killLatent, int resetPart);
// The current state of the part's machine; empty for part 0, a part outside the
// model and a part without a machine.
const char* GetModelState(cModel* model, int part);
// 1 when the part's current state has that name, compared without regard to case.
int IsModelInState(cModel* model, const char* state, int part);

// The height of the water surface over the point when the level's leaf there holds
// water, *inWater then 1; otherwise 0.0 and 0.
float GetWaterLevel(const tVect3& point, int* inWater);

// The first index whose running sum of weights reaches a draw from 0 to 1; count when
// none does (the weights are to sum to 1).
int GetRandomChoise(int count, const float* weights);
// 0 to n; n itself only for the generator's top value.
int GetRandomChoise(int n);

// The box at (x, y, z) with the half-extents along the world axes, its radius and corners.
void MakeBox(float x, float y, float z, float ex, float ey, float ez, tOOBB* box);

// Text at a point of the virtual screen in the colour (ARGB), the font's spacing and
// scale scaled with the screen for the call and restored after it; the colour stays set.
void PrintChar(float x, float y, cFontMod* font, char c, float scale, uint32_t colour);
void PrintString(float x, float y, cFontMod* font, const char* text, float scale, uint32_t colour);
// A quad over the rectangle of the virtual screen just in front of the camera's near
// plane, in the colour, queued with the shader as dynamic geometry.
void DrawZNearSprite(float x0, float y0, float x1, float y1, int shader, uint32_t colour);
