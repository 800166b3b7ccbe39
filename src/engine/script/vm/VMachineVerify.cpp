// The check of loaded code before it runs: every operand whose meaning is
// known once the project is loaded and linked must name something that
// exists, so that no instruction can index outside the image with it.

#include "engine/script/vm/VMachine.h"

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/StrTable.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"

namespace {

// A map that is not there counts as empty, so any index checked against it is refused.
int32_t MapSize(const tImportMap* map)
{
    return map ? map->Size() : 0;
}

const char* Text(const char* name)
{
    return name ? name : "";
}

// The entry -1 selects the base class's own export table, and other entries are looked up in the
// class registry. An entry without a record or table counts as 0 functions and so never raises the
// limit.
int32_t NativeFunctionCount(int32_t registryIndex)
{
    const cExportInf* table = nullptr;
    if (registryIndex == -1) {
        table = cBaseClass::GetBaseReplicator()->m_pExport;
    } else {
        if (const cClassReplicator* record = cClassManager::GetReplicator(registryIndex))
            table = record->m_pExport;
    }
    return table ? static_cast<int32_t>(table->m_Functions.size()) : 0;
}

} // namespace

// Checks instructions, then classes with their slot tables, then global functions, and returns 1
// when all hold. Each pass starts at the count stored by the previous call, so a later load has
// only its additions checked. The first failure prints one message and ends the remaining passes
// through sound.
int cVMachine::Verify()
{
    guard(cVMachine::Verify);
    // Slots, states and native functions are checked against the largest
    // table any instruction could reach; the exact table is known only when it runs.
    tVerifyLimits limits;
    // All classes are scanned, not just the new ones, as new code may refer to older classes. With
    // two classes of 3 and 5 states the limit is 5, so state operand 4 passes here even if it
    // later runs on the class with 3.
    for (const cScrClass* cls : m_Classes) {
        limits.m_iStates = std::max(limits.m_iStates, static_cast<int32_t>(cls->m_pStates.size()));
        limits.m_iSlots = std::max(limits.m_iSlots, cls->m_iSlotCount);
        for (const cStaClass* state : cls->m_pStates)
            limits.m_iSlots = std::max(limits.m_iSlots, state ? state->m_iSlotCount : 0);
    }
    // This uses the largest function count among the bound native classes; without a class map the
    // limit stays as tVerifyLimits sets it.
    if (cImportMaps::s_pClassMap) {
        for (int32_t entry : cImportMaps::s_pClassMap->m_Entries)
            limits.m_iNativeFncs = std::max(limits.m_iNativeFncs, NativeFunctionCount(entry));
    }
    bool sound = true;
    for (int32_t i = m_iVerifiedCode; i < GetInstructionCount() && sound; i++)
        sound = VerifyInstruction(i, limits);
    for (int32_t c = m_iVerifiedClass; c < GetClassCount() && sound; c++) {
        const cScrClass& cls = *m_Classes[c];
        const int32_t nativeBases = MapSize(cImportMaps::s_pClassMap);
        if (cls.m_iDataSize < 0) {
            Printf(CH_SCRIPT, "Damaged project: class %s has data size %d\n", Text(cls.m_pName), cls.m_iDataSize);
            // A native base of -1 is accepted; any other value must index the class map, so with 4
            // native classes bound 0 to 3 pass and 4 is refused.
            sound = false;
        } else if (cls.m_iNativeBase < -1 || cls.m_iNativeBase >= nativeBases) {
            Printf(CH_SCRIPT, "Damaged project: class %s has native base %d, %d native classes are bound\n",
                   Text(cls.m_pName), cls.m_iNativeBase, nativeBases);
            sound = false;
        } else {
            // The class's own tables come first, then those of each state. The last argument only
            // changes the wording of the message.
            sound = VerifySlots(cls, nullptr, cls.m_pSlots, cls.m_iSlotCount, false) &&
                    VerifySlots(cls, nullptr, cls.m_pBaseSlots, cls.m_iBaseSlotCount, true);
            for (const cStaClass* state : cls.m_pStates) {
                if (sound && state)
                    sound = VerifySlots(cls, state->m_pName, state->m_pSlots, state->m_iSlotCount, false) &&
                            VerifySlots(cls, state->m_pName, state->m_pBaseSlots, state->m_iBaseSlotCount, true);
            }
        }
    }
    for (int32_t g = m_iVerifiedGlobal; g < GetGlobalCount() && sound; g++) {
        const cFncClass& function = *m_Globals[g];
        // The slot of a global function is its start address in the code. Unlike the addresses in
        // slot tables it may not be negative here.
        if (function.m_iSlot < 0 || function.m_iSlot >= GetInstructionCount() || function.m_iFrameSize < 0) {
            Printf(CH_SCRIPT, "Damaged project: global function %s starts at %d with frame size %d, the code has %d "
                              "instructions\n", Text(function.m_pName), function.m_iSlot, function.m_iFrameSize,
                   GetInstructionCount());
            sound = false;
        }
    }
    // A failed check is not repeated: the load that brought it has failed.
    m_iVerifiedCode = GetInstructionCount();
    m_iVerifiedClass = GetClassCount();
    m_iVerifiedGlobal = GetGlobalCount();
    return sound ? 1 : 0;
    unguard;
}

// Checks one slot table of a class, or of a state when state is not null, and stops at the first
// bad record. A count of 0 or less passes without the table being read. The upper bound on
// addresses is the current instruction count, so the code must already be loaded.
bool cVMachine::VerifySlots(const cScrClass& cls, const char* state, uint32_t table, int32_t count, bool base)
{
    for (int32_t j = 0; j < count; j++) {
        const tSlotRec* slot = SlotAt(table, count, j);
        // A negative address waits for a link, or stands for no override.
        if (slot->m_iCode < GetInstructionCount() && slot->m_iFrameSize >= 0)
            continue;
        Printf(CH_SCRIPT, "Damaged project: %s%s%s %sslot %d has address %d and frame size %d, the code has %d "
                          "instructions\n", Text(cls.m_pName), state ? "::" : "", Text(state), base ? "base " : "", j,
               slot->m_iCode, slot->m_iFrameSize, GetInstructionCount());
        return false;
    }
    return true;
}

// Turns the operand's kind into an exclusive upper limit and compares once at the end. It only
// reads the instruction, so a linked operand has to be in place before this runs.
bool cVMachine::VerifyInstruction(int32_t index, const tVerifyLimits& limits)
{
    const tInstruction& instr = m_Code[index];
    const tOpcodeInfo* info = ScrOpcodes::Find(instr.m_cGroup, instr.m_cOpcode);
    if (!info)
        return true;   // a number without an operation does nothing
    const int32_t operand = instr.Operand();
    int32_t limit = 0;      // the operand must lie below it
    bool pending = false;   // a negative operand waits for a link
    // An operand kind without a case here would keep limit 0 and pending false, and so be refused
    // whatever its value.
    switch (info->m_eOperand) {
    case OPERAND_NONE:
    case OPERAND_WORD:
        return true;
    case OPERAND_COUNT:
        // A count has no table to be compared with, so this limit serves to refuse negative
        // values.
        limit = INT32_MAX;
        break;
    case OPERAND_CODE:
        limit = GetInstructionCount();
        break;
    case OPERAND_CLASS:
        // A class operand still negative passes the load; LinkedOperand ends the run if such an
        // instruction is ever executed.
        limit = GetClassCount();
        pending = true;
        break;
    case OPERAND_GLOBAL:
        // The bound is the number of instructions, not of global functions, since a linked operand
        // holds a code address.
        limit = GetInstructionCount();
        pending = true;
        break;
    case OPERAND_STRING:
        // Without a string table the limit is 0 and every string operand is refused.
        limit = m_pStrings ? m_pStrings->GetCount() : 0;
        break;
    case OPERAND_NATIVE_CLASS:
        limit = MapSize(cImportMaps::s_pClassMap);
        break;
    case OPERAND_STATIC_FNC:
        limit = MapSize(cImportMaps::s_pStaticFncMap);
        break;
    case OPERAND_STATIC_VAR:
        limit = MapSize(cImportMaps::s_pStaticVarMap);
        break;
    case OPERAND_NATIVE_FNC:
        // This limit and the two after it are the maxima gathered by Verify, so passing does not
        // prove that the object met at run time has the entry.
        limit = limits.m_iNativeFncs;
        break;
    case OPERAND_SLOT:
        limit = limits.m_iSlots;
        break;
    case OPERAND_STATE:
        limit = limits.m_iStates;
        break;
    }
    // With limit 5, operand 4 passes and 5 is refused; -1 passes only for the kinds that set
    // pending.
    if (operand < limit && (operand >= 0 || pending))
        return true;
    // The wording follows the sign: with limit 10, operand -3 prints "between 0 and 10" and
    // operand 12 prints "below 10".
    Printf(CH_SCRIPT, "Damaged project: instruction %d (%s) has operand %d, which must lie %s %d\n", index,
           info->m_pName, operand, operand < 0 ? "between 0 and" : "below", limit);
    return false;
}
