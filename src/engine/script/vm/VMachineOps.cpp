/*
 * Gives the instruction handlers checked access to script memory, integer division that cannot
 * trap, and the handling of script strings. Load, Store and ObjectData pass through Reach, and
 * Text wraps IsText; on a refused word they call FailRun and answer false, after which the handler
 * must return at once. Division by contrast carries on with 0 and leaves the run alive. The string
 * functions tell owned text from other words by the arena's block kind.
 */
#include "engine/script/vm/VMachineOps.h"

#include <climits>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"

bool cVMachineOps::Reach(cVMachine& vm, tScrAddr addr, uint32_t bytes)
{
    if (cScrArena::Get().Contains(addr, bytes))
        return true;
    // PC(vm) is read as an argument, before FailRun moves the program counter to the end of the
    // code, so the message names the failing instruction.
    vm.FailRun("Script address 0x%08x (%u bytes) lies outside script memory at IP %i\n", addr, bytes, PC(vm));
    return false;
}

bool cVMachineOps::Load(cVMachine& vm, tScrAddr addr, int32_t* words, int count)
{
    // The whole range is checked before a byte is copied, so a refused access leaves words
    // untouched; 3 words ask for 12 bytes.
    const uint32_t bytes = static_cast<uint32_t>(count) * 4u;
    if (!Reach(vm, addr, bytes))
        return false;
    cScrArena::Get().LoadBytes(addr, words, bytes);
    return true;
}

bool cVMachineOps::Store(cVMachine& vm, tScrAddr addr, const int32_t* words, int count)
{
    const uint32_t bytes = static_cast<uint32_t>(count) * 4u;
    if (!Reach(vm, addr, bytes))
        return false;
    cScrArena::Get().StoreBytes(addr, words, bytes);
    return true;
}

bool cVMachineOps::ObjectData(cVMachine& vm, tScrAddr addr, tScrAddr& data)
{
    int32_t id = -1;
    if (!LoadWord(vm, Offset(addr, kScrObjIdWord), id))
        return false;
    cClassManager* manager = vm.GetClassManager();
    // Without a class manager data becomes 0 and takes the same failure path as an id that has no
    // object.
    data = manager ? manager->GetObjectData(id) : 0;
    if (data)
        return true;
    vm.FailRun("Object id %d at 0x%08x has no script object at IP %i\n", id, addr, PC(vm));
    return false;
}

namespace {

// The hardware traps on both; a script only gets 0.
bool HasNoQuotient(int32_t left, int32_t right)
{
    // INT_MIN / -1 would be 2147483648, one more than an int32_t holds.
    return right == 0 || (left == INT_MIN && right == -1);
}

void ReportDivision(bool& reported, int32_t left, int32_t right, int32_t pc)
{
    if (reported)
        return;
    // Divide and Remainder pass the same flag, so a remainder stays silent once a division has
    // been reported.
    reported = true;
    Printf(CH_SCRIPT, "Integer division %d / %d at IP %i has no result: 0 is used (reported once)\n", left, right, pc);
}

} // namespace

int32_t cVMachineOps::Divide(cVMachine& vm, int32_t left, int32_t right)
{
    if (HasNoQuotient(left, right)) {
        ReportDivision(vm.m_bDivideReported, left, right, PC(vm));
        return 0;
    }
    return left / right;
}

int32_t cVMachineOps::Remainder(cVMachine& vm, int32_t left, int32_t right)
{
    if (HasNoQuotient(left, right)) {
        ReportDivision(vm.m_bDivideReported, left, right, PC(vm));
        return 0;
    }
    return left % right;
}

bool cVMachineOps::IsText(tScrAddr word, const char*& text)
{
    uint32_t length = 0;
    return IsText(word, text, length);
}

bool cVMachineOps::IsText(tScrAddr word, const char*& text, uint32_t& length)
{
    text = nullptr;
    length = 0;
    // A zero word is valid and leaves text null, so callers must handle null even when the answer
    // is true.
    if (!word)
        return true;
    const cScrArena& arena = cScrArena::Get();
    if (!arena.Contains(word, 1))
        return false;
    const char* start = static_cast<const char*>(arena.ToPtr(word, 1));
    // The scan ends at the committed part: with 4096 bytes committed and word 4090 it reads at
    // most 6 bytes. The Contains test above keeps this unsigned subtraction from wrapping.
    const void* end = std::memchr(start, 0, arena.GetCommitted() - word);
    if (!end)
        return false;
    text = start;
    length = static_cast<uint32_t>(static_cast<const char*>(end) - start);
    return true;
}

bool cVMachineOps::Text(cVMachine& vm, tScrAddr word, const char*& text)
{
    uint32_t length = 0;
    return Text(vm, word, text, length);
}

bool cVMachineOps::Text(cVMachine& vm, tScrAddr word, const char*& text, uint32_t& length)
{
    if (IsText(word, text, length))
        return true;
    vm.FailRun("Script string 0x%08x is no text in script memory at IP %i\n", word, PC(vm));
    return false;
}

bool cVMachineOps::CopyForVariable(cVMachine& vm, tScrAddr word, tScrAddr& copy)
{
    const char* text = nullptr;
    if (!Text(vm, word, text))
        return false;
    copy = cScrArena::Get().AllocString(text ? text : " ");
    return true;
}

void cVMachineOps::FreeVariableString(tScrAddr text)
{
    cScrArena& arena = cScrArena::Get();
    if (arena.IsBlock(text, cScrArena::KIND_STRING))
        arena.Free(text);
}

void cVMachineOps::PushResult(cVMachine& vm, tScrAddr result)
{
    cState& state = State(vm);
    // The record names the position the result is about to take, one above the present top, so it
    // has to be made before Push moves the top.
    state.AddManaged(result, state.m_pData->GetTop() + 1, MANAGED_BUFFER);
    Push(vm, static_cast<int32_t>(result));
}
