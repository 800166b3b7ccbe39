// Checked access of the handlers to stacks, frames, objects and function
// tables. Generated code keeps the stack discipline; a damaged project does
// not, and then the run ends with one message instead of a word being read or
// written outside what the script owns.

#include "engine/script/vm/VMachine.h"

#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachineOps.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"

namespace {

// Gives -1 when there is no state, so the failure paths below can still format their message when
// m_pCurrent is null.
int32_t IP(const cState* state)
{
    return state ? state->m_iPC : -1;
}

} // namespace

// Ends the run through FailRun and gives false in every case, so a caller can report and leave in
// one return statement.
bool cVMachine::StackFault(const char* what)
{
    FailRun("Script %s at IP: %i\n", what, IP(m_pCurrent));
    return false;
}

// Pops one word from the call stack and turns it into an address through the state. The pointer is
// meaningful only when the result is true.
bool cVMachine::PopPointer(cState* state, tScrAddr& pointer)
{
    int32_t word;
    if (!PopCall(state, word))
        return false;
    // PlaceLost runs only when the word cannot be resolved, and its result of false then becomes
    // the result of the whole pop.
    return state->PointerAt(word, pointer) || PlaceLost(word);
}

bool cVMachine::PlaceLost(int32_t word)
{
    FailRun("Script call-stack word %d names no place in its state at IP: %i\n", word, IP(m_pCurrent));
    return false;
}

// Discards words from the current state's call stack without reading them.
bool cVMachine::DropCall(int32_t words)
{
    cVMStack* stack = m_pCurrent ? m_pCurrent->m_pCalls : nullptr;
    // GetTop is the index of the top word, so the stack holds GetTop() + 1 words. With a top of 4,
    // dropping 5 leaves -1, the empty stack, while dropping 6 fails. A negative count would raise
    // the top instead of lowering it and is refused.
    if (!stack || words < 0 || words > stack->GetTop() + 1) {
        FailRun("Script call stack underflow at IP: %i\n", IP(m_pCurrent));
        return false;
    }
    stack->SetTop(stack->GetTop() - words);
    return true;
}

// Moves the top of the data stack to an index, where -1 means empty. The top stays as it was when
// either check fails.
bool cVMachine::SetDataTop(cState* state, int32_t index)
{
    cVMStack* stack = state ? state->m_pData : nullptr;
    if (!stack || index < -1 || index >= stack->GetCapacity()) {
        FailRun("Script data stack top %d outside the stack at IP: %i\n", index, IP(m_pCurrent));
        return false;
    }
    // Words up to m_iRestTop belong to the object's data and have to stay on the stack, so the top
    // may come down to that index but not below it.
    if (index < state->m_iRestTop) {
        FailRun("Script data stack top %d below its object's data at IP: %i\n", index, IP(m_pCurrent));
        return false;
    }
    stack->SetTop(index);
    return true;
}

// Turns an index relative to the current frame into an address. A negative index reaches words
// below the frame, and the upper limit is the stack's capacity, not its current top.
bool cVMachine::FrameWord(int32_t index, tScrAddr& address)
{
    const cVMStack* stack = m_pCurrent ? m_pCurrent->m_pData : nullptr;
    const int32_t base = stack ? stack->IndexOf(m_pCurrent->m_pFrame) : -1;
    // The sum is made in 64 bits: a frame at word 10 with an index near INT32_MAX would overflow
    // 32 bits before the range check could see it.
    const int64_t word = int64_t(base) + index;
    if (base < 0 || word < 0 || word >= stack->GetCapacity()) {
        FailRun("Script frame word %d outside the data stack at IP: %i\n", index, IP(m_pCurrent));
        return false;
    }
    address = (*stack)[static_cast<int32_t>(word)];
    return true;
}

// Turns a word index relative to m_pThis into an address. Indexes count words of 4 bytes: with the
// object at 0x100, index 3 gives 0x10c.
bool cVMachine::ObjectWord(int32_t index, tScrAddr& address)
{
    const int64_t at = int64_t(m_pCurrent ? m_pCurrent->m_pThis : 0) + int64_t(index) * 4;
    // The sum has to fit 32 bits before it is cast, or an address beyond the range would wrap
    // round to a low one that Contains might accept.
    if (!m_pCurrent || at < 0 || at > int64_t(UINT32_MAX) || !cScrArena::Get().Contains(uint32_t(at), 4)) {
        FailRun("Script object word %d outside the script memory at IP: %i\n", index, IP(m_pCurrent));
        return false;
    }
    address = static_cast<tScrAddr>(at);
    return true;
}

// Reads one word after checking that all 4 of its bytes lie in the arena. On failure the caller's
// word is left unchanged.
bool cVMachine::LoadWord(tScrAddr address, int32_t& word)
{
    cScrArena& arena = cScrArena::Get();
    if (!arena.Contains(address, 4)) {
        FailRun("Script address 0x%08x outside the script memory at IP: %i\n", address, IP(m_pCurrent));
        return false;
    }
    word = static_cast<int32_t>(arena.Load32(address));
    return true;
}

// The counterpart of LoadWord with the same check; nothing is written when it fails.
bool cVMachine::StoreWord(tScrAddr address, int32_t word)
{
    cScrArena& arena = cScrArena::Get();
    if (!arena.Contains(address, 4)) {
        FailRun("Script address 0x%08x outside the script memory at IP: %i\n", address, IP(m_pCurrent));
        return false;
    }
    arena.Store32(address, static_cast<uint32_t>(word));
    return true;
}

// A return address a continues at a + 1; the code end itself ends the run.
// Only the calls push return addresses: any other word on the call stack
// came from a damaged saved game, and going on there would run code on a
// stack laid out for other code.
bool cVMachine::ReturnTo(int32_t address)
{
    // -1 is a valid address because the run then continues at instruction 0. The range is checked
    // before IsReturnSite, which so gets only addresses from -1 to the instruction count.
    if (address < -1 || address > GetInstructionCount()) {
        FailRun("Script return to %d outside the code at IP: %i\n", address, IP(m_pCurrent));
        return false;
    }
    if (!IsReturnSite(address)) {
        FailRun("Script return to %d, where no call returns, at IP: %i\n", address, IP(m_pCurrent));
        return false;
    }
    // The address is stored as it is, without the step to a + 1.
    m_pCurrent->m_iPC = address;
    return true;
}

// Finds a slot record from a bare table address. The slot count comes from a map built over the
// loaded classes and their states, so an address that belongs to none of them is recognised. It
// reports nothing itself, but leaves the table in m_aLastTables[0], where TableSlot reads it.
const tSlotRec* cVMachine::FindTableSlot(tScrAddr table, int32_t slot)
{
    // The map is built on first use and again whenever the number of classes has changed.
    if (m_iSlotCountsFor != GetClassCount()) {
        m_SlotCounts.clear();
        for (const cScrClass* cls : m_Classes) {
            m_SlotCounts[cls->m_pSlots] = cls->m_iSlotCount;
            for (const cStaClass* state : cls->m_pStates) {
                if (state)
                    m_SlotCounts[state->m_pSlots] = state->m_iSlotCount;
            }
        }
        // A class or state with no table of its own would enter address 0 in the map; without this
        // a null table would pass as a known one.
        m_SlotCounts.erase(0);
        m_iSlotCountsFor = GetClassCount();
        m_aLastTables = {};
        m_aSlotSeen = {};
        ScrVersion::Move();
    }
    // Calls in a loop go through one table or two again and again.
    if (table != m_aLastTables[0].m_uTable || !table) {
        // Two tables used in turn only change places here, so neither needs a new search of the
        // map.
        if (table && table == m_aLastTables[1].m_uTable) {
            std::swap(m_aLastTables[0], m_aLastTables[1]);
        } else {
            // An unknown address is remembered with a count of -1, so a failed search is cached
            // like a successful one. Address 0 always comes this way and is never taken from the
            // cached entries.
            const auto found = m_SlotCounts.find(table);
            m_aLastTables[1] = m_aLastTables[0];
            m_aLastTables[0] = { table, found != m_SlotCounts.end() ? found->second : -1 };
        }
    }
    const int32_t count = m_aLastTables[0].m_iSlotCount;
    return count >= 0 ? SlotAt(table, count, slot) : nullptr;
}

// Like FindTableSlot, but a missing slot ends the run. The count left in the first cached entry
// picks the wording: zero or more means the table is known and the slot is not in it.
const tSlotRec* cVMachine::TableSlot(tScrAddr table, int32_t slot)
{
    const tSlotRec* record = FindTableSlot(table, slot);
    if (!record)
        FailRun("Script call through slot %d of %s at IP: %i\n", slot,
                m_aLastTables[0].m_iSlotCount >= 0 ? "a smaller function table" : "a word that is no function table",
                IP(m_pCurrent));
    return record;
}

// Finds the slot through a class number instead of a table address; an unknown class ends the run
// before any table is looked at.
const tSlotRec* cVMachine::ClassSlot(int32_t cls, int32_t slot)
{
    const cScrClass* record = GetClass(cls);
    if (!record) {
        FailRun("Script call into class %d, %d classes are loaded, at IP: %i\n", cls, GetClassCount(),
                IP(m_pCurrent));
        return nullptr;
    }
    return TableSlot(record->m_pSlots, slot);
}

// Opens a frame above word b of the data stack. With b = 9 and 4 frame words, the frame starts at
// word 10 and the top becomes 13. The call stack receives b first and the return address second,
// so leaving the frame has to pop them in the opposite order.
bool cVMachine::EnterFrame(cState* state, int32_t b, int32_t frameWords, int32_t returnAddress)
{
    const cVMStack* stack = state->m_pData;
    const int64_t top = int64_t(b) + frameWords;
    // All limits are tested before the state is changed, and the top is computed in 64 bits so
    // that a huge frame size cannot wrap into range.
    if (!stack || b < state->m_iRestTop || b < -1 || frameWords < 0 || top >= stack->GetCapacity()) {
        FailRun("Script frame of %d words above word %d does not fit the data stack at IP: %i\n", frameWords, b,
                IP(m_pCurrent));
        return false;
    }
    state->m_pFrame = (*stack)[b + 1];
    if (!SetDataTop(state, static_cast<int32_t>(top)))
        return false;
    return PushCall(state, b) && PushCall(state, returnAddress);
}

cBaseClass* cVMachine::NativeAt(int32_t word)
{
    return cBaseClass::FromScrAddr(static_cast<uint32_t>(word));
}

// Gives null without a class manager, so callers need only one test.
cObjRecord* cVMachine::RecordAt(int32_t id) const
{
    return m_pClassManager ? m_pClassManager->GetRecord(id) : nullptr;
}

// Forgets everything the run derived from the loaded classes. The two object pointers are only
// cleared here; nothing is deleted.
void cVMachine::ReleaseRunCaches()
{
    m_SlotCounts.clear();
    // A count of -1 makes FindTableSlot rebuild its map even when the next set of classes has the
    // same size as the last one, where comparing the counts alone would keep old table addresses.
    m_iSlotCountsFor = -1;
    m_aLastTables = {};
    m_aSlotSeen = {};
    ScrVersion::Move();
    m_pLatentRecord = nullptr;
    m_pNativeObject = nullptr;
}
