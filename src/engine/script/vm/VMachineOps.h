#pragma once
// What the typed instruction families share: the running state's stacks and
// registers, checked script memory, strings and the value conversions. Only
// the machine's instruction files include it.
//
// Script memory is reached through checked accesses only. An address the
// generated code would never make (outside the arena's committed part, a
// native object that is not one, an object id without script data) ends the
// run with one message on the script channel; the handler then returns
// without pushing or storing anything further.

#include <bit>
#include <cstdint>

#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachine.h"

namespace ScrValue {

inline float AsFloat(int32_t word) { return std::bit_cast<float>(word); }
inline int32_t Bits(float value) { return std::bit_cast<int32_t>(value); }

// Truncation toward zero to a 64-bit integer whose low 32 bits are the result:
// values beyond the 32-bit range wrap, NaN and values beyond 64 bits give 0.
inline int32_t FloatToInt(float value)
{
    constexpr float kTwo63 = 9223372036854775808.0f;
    if (!(value >= -kTwo63 && value < kTwo63))
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

// The nearest float.
inline float IntToFloat(int32_t value) { return static_cast<float>(value); }

} // namespace ScrValue

// The arithmetic that the operators and the compound stores share.
namespace ScrArith {

enum eOp { OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_AND, OP_OR, OP_XOR, OP_SHL, OP_SHR };

// 32-bit two's complement, wrapping; shift counts use their low five bits.
inline int32_t Int(cVMachine& vm, eOp op, int32_t left, int32_t right);
// Single precision (add, subtract, multiply, divide). Of two NaNs the left
// one comes back, whichever operand order the compiler gives the instruction,
// so that every caller computes the same bits.
inline float Float(eOp op, float left, float right)
{
    float result;
    switch (op) {
    case OP_ADD: result = left + right; break;
    case OP_SUB: result = left - right; break;
    case OP_MUL: result = left * right; break;
    case OP_DIV: result = left / right; break;
    default: return 0.0f;
    }
    // Settled after the fact, so that the common case pays one test off its path.
    if (result != result && left != left) [[unlikely]]
        return left + left;
    return result;
}
// A float with an integer's exact value, rounded once.
float Mixed(eOp op, float left, int32_t right);

} // namespace ScrArith

// The built-in functions of one float argument.
namespace ScrMath {

using tFn = double (*)(double);
// The function of a float variant's opcode (FNC_SIN_F and the like), or null.
tFn OfFloatVariant(uint8_t opcode);

} // namespace ScrMath

class cVMachineOps
{
public:
    using tDispatch = cVMachine::tDispatch;
    using tHandler = void (*)(cVMachine&);

    // Each family binds its handlers into the tables: one call per family in BuildDispatch.
    static void BindArithmetic(tDispatch& dispatch);
    static void BindLoadStore(tDispatch& dispatch);
    static void BindBuiltins(tDispatch& dispatch);

    template <tHandler kHandler>
    static void Bind(tDispatch& dispatch, int group, int opcode)
    {
        dispatch.m_aGroups[group][opcode] = &cVMachine::RunOp<kHandler>;
    }

    // The running state.
    static cState& State(cVMachine& vm) { return *vm.m_pCurrent; }
    static cVMStack& Data(cVMachine& vm) { return *vm.m_pCurrent->m_pData; }
    static const cStateStack* Interrupted(const cVMachine& vm) { return vm.m_pStateStack; }
    static int32_t Pop(cVMachine& vm) { return Data(vm).Pop(); }
    static float PopFloat(cVMachine& vm) { return ScrValue::AsFloat(Data(vm).Pop()); }
    static void Push(cVMachine& vm, int32_t word) { Data(vm).Push(word); }
    static void PushFloat(cVMachine& vm, float value) { Data(vm).Push(ScrValue::Bits(value)); }
    static int32_t Operand(const cVMachine& vm) { return vm.m_Instr.Operand(); }
    static int32_t PC(const cVMachine& vm) { return vm.m_pCurrent->m_iPC; }
    static float Tolerance(const cVMachine& vm) { return vm.m_fTolerance; }
    // An address operand words past a base; wraps like the 32-bit words it models.
    static tScrAddr Offset(tScrAddr base, int32_t words) { return base + static_cast<uint32_t>(words) * 4u; }

    // Ends the run with one message on the script channel.
    template <typename... tArgs>
    static void Fail(cVMachine& vm, const char* format, tArgs... args)
    {
        vm.FailRun(format, args...);
    }

    // Checked script memory: false (after ending the run) for a refused access.
    static bool Reach(cVMachine& vm, tScrAddr addr, uint32_t bytes);
    static bool Load(cVMachine& vm, tScrAddr addr, int32_t* words, int count);
    static bool Store(cVMachine& vm, tScrAddr addr, const int32_t* words, int count);
    static bool LoadWord(cVMachine& vm, tScrAddr addr, int32_t& word) { return Load(vm, addr, &word, 1); }
    static bool StoreWord(cVMachine& vm, tScrAddr addr, int32_t word) { return Store(vm, addr, &word, 1); }

    // The data address of the script object whose native object (or reference
    // target) is at addr, found through the object id in its id word.
    static bool ObjectData(cVMachine& vm, tScrAddr addr, tScrAddr& data);

    // Integer division and remainder: by zero, and -2147483648 by -1, give 0
    // and are logged the first time.
    static int32_t Divide(cVMachine& vm, int32_t left, int32_t right);
    static int32_t Remainder(cVMachine& vm, int32_t left, int32_t right);

    // The text of a string word: null for 0. A word that is no terminated text
    // in script memory answers false; Text also ends the run then.
    static bool IsText(tScrAddr word, const char*& text);
    static bool Text(cVMachine& vm, tScrAddr word, const char*& text);
    // The same with the text's length in bytes, found by the one scan for its end.
    static bool IsText(tScrAddr word, const char*& text, uint32_t& length);
    static bool Text(cVMachine& vm, tScrAddr word, const char*& text, uint32_t& length);
    // A copy of a string word for a variable, of " " for a null word; false
    // (the run ended) for a word that is no text.
    static bool CopyForVariable(cVMachine& vm, tScrAddr word, tScrAddr& copy);
    // Frees the text a string variable held when it is a string block; null, a
    // constant, a pointer into another string or any other word stays.
    static void FreeVariableString(tScrAddr text);
    // Pushes a new string block, registered with the current state first so
    // that the enclosing scope frees it.
    static void PushResult(cVMachine& vm, tScrAddr result);
};

inline int32_t ScrArith::Int(cVMachine& vm, eOp op, int32_t left, int32_t right)
{
    const uint32_t l = static_cast<uint32_t>(left), r = static_cast<uint32_t>(right);
    switch (op) {
    case OP_ADD: return static_cast<int32_t>(l + r);
    case OP_SUB: return static_cast<int32_t>(l - r);
    case OP_MUL: return static_cast<int32_t>(l * r);
    case OP_DIV: return cVMachineOps::Divide(vm, left, right);
    case OP_MOD: return cVMachineOps::Remainder(vm, left, right);
    case OP_AND: return left & right;
    case OP_OR: return left | right;
    case OP_XOR: return left ^ right;
    case OP_SHL: return static_cast<int32_t>(l << (r & 31));
    case OP_SHR: return left >> (r & 31);
    }
    return 0;
}

inline const cExportKey* cVMachine::StaticRecord(int32_t number) const
{
    const tImportMap* map = cImportMaps::s_pStaticFncMap;
    const std::vector<cExportKey*>& list = cExportLists::GetStaticFncs();
    const int32_t index = map && number >= 0 && number < map->Size() ? map->m_Entries[number] : -1;
    const cExportKey* record = index >= 0 && index < static_cast<int32_t>(list.size()) ? list[index] : nullptr;
    return record && record->m_pfnCall ? record : nullptr;
}

inline bool cVMachine::IsReturnSite(int32_t address) const
{
    const int32_t count = GetInstructionCount();
    if (address == kReturnEndsRun || address == kReturnResumesCaller || address == count)
        return true;
    if (address < 0 || address > count)
        return false;
    if (address > 0) {
        const tInstruction& before = m_Code[static_cast<size_t>(address - 1)];
        if (before.m_cGroup == GROUP_SYS && before.m_cOpcode == SYS_PUSHRET)
            return true;
    }
    const tInstruction& at = m_Code[static_cast<size_t>(address)];
    if (at.m_cGroup != GROUP_SYS)
        return false;
    switch (at.m_cOpcode) {
    case SYS_CALL: case SYS_CALLV: case SYS_CALLCTOR: case SYS_CTOR_LOC: case SYS_CTOR_MEM: return true;
    default: return false;
    }
}
