#pragma once
// The commands that effect definitions call, registered as globals of the
// "FxManager" state with the manager as each closure's one upvalue.
// - "_ERRORMESSAGE" first, then the commands in their fixed order.
// - Every command acts according to the manager's pass; one that needs the
//   instance being built and finds none does nothing.

#include <cstdint>

class cFXArgs;
class cFXBase;
class cFXManager;
struct lua_State;

void FXRegisterCommands(cFXManager* manager, lua_State* L);
// The manager a command's closure carries.
cFXManager* FXCommandManager(const cFXArgs& args);
// One native closure carrying the manager, as a global of the state.
void FXRegisterClosure(cFXManager* manager, lua_State* L, const char* name, int (*fn)(lua_State*));

// Where a class's command comes in: the named command runs fn from the next
// registration on, in place of doing nothing; an unknown name is ignored.
void FXSetCommand(const char* name, int (*fn)(lua_State*));

// The registered names, in order.
int32_t FXCommandCount();
const char* FXCommandName(int32_t index);

// A new instance of the class the id names, or null for an id with no instance type.
cFXBase* CreateFXInstance(int32_t classId);
// Where an effect class comes in: its id and its maker.
void RegisterFXInstance(int32_t classId, cFXBase* (*create)());

// Edit pass: the arguments formatted, stored for the command (SetCmdValues).
void FXSetCmdValuesf(cFXManager* manager, const char* command, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
