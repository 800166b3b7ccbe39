// Relocation of each module by the bases it was appended at, and linking of
// the symbols modules take from each other by name.

#include "engine/script/vm/VMachine.h"

#include <set>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/compiler/ExternLink.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrVersion.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"

namespace {

// A null name prints as empty text, because a null pointer passed for %s is undefined behaviour.
const char* Text(const char* name)
{
    return name ? name : "";
}

int32_t Rebased(int32_t value, int32_t base)
{
    // The sum is formed in unsigned arithmetic, where overflow wraps instead of being undefined as
    // it is for signed integers.
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(base));
}

// The name of the j-th function of the root class's exports: base-handler slot j belongs to it.
const char* BaseFunctionName(int32_t j)
{
    const cExportInf* root = cBaseClass::GetBaseReplicator()->m_pExport;
    // The root class may have no export table and the table may have empty entries. All of these
    // yield null, and LinkOverrides then names the slot by its number in its message.
    if (!root || j < 0 || j >= static_cast<int32_t>(root->m_Functions.size()) || !root->m_Functions[j])
        return nullptr;
    return root->m_Functions[j]->m_pName;
}

} // namespace

// Walks only the instructions from m_iCodeBase to the end, the part appended last. The bases are
// added in place, so running it twice over the same instructions would shift their operands twice.
int cVMachine::Relocate()
{
    guard(cVMachine::Relocate);
    m_bFastStale = true;
    for (int32_t i = m_iCodeBase; i < GetInstructionCount(); i++) {
        tInstruction& instr = m_Code[i];
        // What an operand names decides how it moves.
        switch (ScrOpcodes::OperandOf(instr.m_cGroup, instr.m_cOpcode)) {
        // A code operand counts from the start of its own module: target 12 in a module appended
        // at 300 becomes 312.
        case OPERAND_CODE:
            instr.SetOperand(Rebased(instr.Operand(), m_iCodeBase));
            break;
        case OPERAND_CLASS:
            // A class operand of zero or more is an index into the module's own classes: 2 with a
            // class base of 7 becomes 9. A negative one is a link key. It must stay unshifted,
            // because Relink finds it by comparing it with the keys of the link table; only the
            // instruction's index is queued here.
            if (instr.Operand() >= 0)
                instr.SetOperand(Rebased(instr.Operand(), m_iClassBase));
            else if (m_pPending)
                m_pPending->Add(i);
            break;
        case OPERAND_GLOBAL:
            // Global operands are queued whatever their sign and never rebased. Relink replaces
            // those that equal a link key, and RecordUnlinked passes over those that are not
            // negative.
            if (m_pPending)
                m_pPending->Add(i);
            break;
        case OPERAND_STRING:
            instr.SetOperand(Rebased(instr.Operand(), m_iStringBase));
            break;
        default:
            break;
        }
    }
    return 1;
    unguard;
}

int32_t cVMachine::FindClassSymbol(const char* name) const
{
    // A missing table, a null name, an unknown name and an index outside the class list all give
    // -1, so a caller may index m_Classes with any result that is not negative.
    const int32_t index = m_pClassHash && name ? m_pClassHash->FindValue(name, -1) : -1;
    return index >= 0 && index < GetClassCount() ? index : -1;
}

int32_t cVMachine::FindGlobalSymbol(const char* name) const
{
    // The result is an index into m_Globals, not the number a call instruction carries; Relink
    // takes that from the entry's m_iSlot.
    const int32_t index = m_pGlobalHash && name ? m_pGlobalHash->FindValue(name, -1) : -1;
    return index >= 0 && index < GetGlobalCount() ? index : -1;
}

// Only an address that is resolved is copied: copying a placeholder over a
// placeholder changes nothing, so every pass that copies makes progress.
void cVMachine::InheritSlots(int32_t firstClass, const cExternLink& link, int32_t from, int32_t& resolved,
                             int32_t& waiting)
{
    const cScrClass& source = *m_Classes[from];
    auto inherit = [&](tSlotRec* slot, const tSlotRec* origin) {
        if (!origin)
            return;   // the source has no such slot: it stays unresolved
        // The source slot is itself still unresolved. Counting it tells Relink that another pass
        // may be worthwhile.
        if (origin->m_iCode < 0) {
            waiting++;
            return;
        }
        // The link key stays in the slot. The address, now zero or more, is what makes later
        // passes skip it.
        slot->m_iCode = origin->m_iCode;
        resolved++;
    };
    for (int32_t k = firstClass; k < GetClassCount(); k++) {
        cScrClass& cls = *m_Classes[k];
        for (int32_t j = 0; j < cls.m_iSlotCount; j++) {
            tSlotRec* slot = SlotAt(cls.m_pSlots, cls.m_iSlotCount, j);
            // Slots correspond by number: slot j of the class takes its address from slot j of the
            // source. An address already present is never overwritten.
            if (slot->m_iLink == link.m_iKey && slot->m_iCode < 0)
                inherit(slot, SlotAt(source.m_pSlots, source.m_iSlotCount, j));
        }
        for (cStaClass* state : cls.m_pStates) {
            if (!state)
                continue;
            // States correspond by name, since the same state may sit at a different index in the
            // source class.
            const int32_t same = source.FindState(state->m_pName);
            const cStaClass* twin = same >= 0 && same < static_cast<int32_t>(source.m_pStates.size())
                                        ? source.m_pStates[same] : nullptr;
            for (int32_t j = 0; j < state->m_iSlotCount; j++) {
                tSlotRec* slot = SlotAt(state->m_pSlots, state->m_iSlotCount, j);
                if (slot->m_iLink != link.m_iKey || slot->m_iCode >= 0)
                    continue;
                // Without a state of that name in the source, slot j falls back to slot j of the
                // source class itself. If the twin exists, only its slots are consulted, even when
                // it has no slot j.
                inherit(slot, twin ? SlotAt(twin->m_pSlots, twin->m_iSlotCount, j)
                                   : SlotAt(source.m_pSlots, source.m_iSlotCount, j));
            }
        }
    }
}

// Resolves everything the link table names, then destroys the table. It therefore works once per
// table: a later call returns early until a new one exists. Classes before firstClass are not
// changed, though they can serve as sources.
void cVMachine::Relink(int32_t firstClass)
{
    guard(cVMachine::Relink);
    m_bFastStale = true;
    ScrVersion::Move();
    if (!m_pLinks || !m_pPending)
        return;
    if (firstClass < 0)
        firstClass = 0;
    const int32_t links = m_pLinks->GetCount();

    // First pass: slots and waiting instructions. A class operand takes only a
    // class, a global call only a global function.
    int32_t resolved = 0, waiting = 0;
    for (int32_t l = 0; l < links; l++) {
        const cExternLink& link = **m_pLinks->GetAt(l);
        const int32_t cls = FindClassSymbol(link.m_pName);
        const int32_t global = FindGlobalSymbol(link.m_pName);
        if (cls < 0 && global < 0) {
            // The slots and instructions that carry this key keep it, and RecordUnlinked later
            // stores the name for the instructions.
            Printf(CH_SCRIPT, "Unable to link with symbol: %s\n", Text(link.m_pName));
            continue;
        }
        if (cls >= 0)
            InheritSlots(firstClass, link, cls, resolved, waiting);
        // Entries below m_iLinkedPending were handled by an earlier run and are not compared with
        // the keys of this table.
        for (int32_t p = m_iLinkedPending; p < m_pPending->GetCount(); p++) {
            const int32_t index = *m_pPending->GetAt(p);
            if (index < 0 || index >= GetInstructionCount())
                continue;
            tInstruction& instr = m_Code[index];
            if (instr.Operand() != link.m_iKey)
                continue;
            const eOperandKind kind = ScrOpcodes::OperandOf(instr.m_cGroup, instr.m_cOpcode);
            if (kind == OPERAND_CLASS && cls >= 0)
                instr.SetOperand(cls);
            else if (kind == OPERAND_GLOBAL && global >= 0)
                instr.SetOperand(m_Globals[global]->m_iSlot);
        }
    }

    // Each repeated pass carries inherited addresses one class further down a
    // chain; they end when a pass resolves nothing or nothing waits any more.
    bool again = true;
    while (again) {
        // The counters start afresh, so the totals of the first pass don't decide the loop and at
        // least one repeated pass runs. Say C inherits from B and B from A, and B's link comes
        // first: C's slot waits while B's is filled from A, and the next pass fills C's. Two
        // classes that inherit a slot only from each other give resolved 0 and end the loop.
        resolved = waiting = 0;
        for (int32_t l = 0; l < links; l++) {
            const cExternLink& link = **m_pLinks->GetAt(l);
            const int32_t cls = FindClassSymbol(link.m_pName);
            if (cls >= 0)
                InheritSlots(firstClass, link, cls, resolved, waiting);
            else if (FindGlobalSymbol(link.m_pName) < 0)
                Printf(CH_SCRIPT, "Unable to link with symbol: %s\n", Text(link.m_pName));
        }
        again = resolved > 0 && waiting > 0;
    }
    // The order matters. Overrides copy addresses out of the ordinary slots, so the inheriting
    // passes must be over. The report and RecordUnlinked still need the link names, and
    // RecordUnlinked starts at the old m_iLinkedPending, so the mark moves and the table goes
    // last.
    ReportUnresolvedSlots(firstClass);
    LinkOverrides(firstClass);
    RecordUnlinked();
    m_iLinkedPending = m_pPending->GetCount();
    DestroyLinkTable();
    unguard;
}

// A slot whose source class exists but never got an address (a cycle of
// classes inheriting from each other, or a function no class defines).
void cVMachine::ReportUnresolvedSlots(int32_t firstClass)
{
    // Collecting keys in a set gives one message per symbol, however many slots wait for it.
    std::set<int32_t> keys;
    auto note = [&](const tSlotRec* slot) {
        if (slot && slot->m_iCode < 0 && slot->m_iLink < 0)
            keys.insert(slot->m_iLink);
    };
    for (int32_t k = firstClass; k < GetClassCount(); k++) {
        const cScrClass& cls = *m_Classes[k];
        for (int32_t j = 0; j < cls.m_iSlotCount; j++)
            note(SlotAt(cls.m_pSlots, cls.m_iSlotCount, j));
        for (const cStaClass* state : cls.m_pStates) {
            for (int32_t j = 0; state && j < state->m_iSlotCount; j++)
                note(SlotAt(state->m_pSlots, state->m_iSlotCount, j));
        }
    }
    for (int32_t l = 0; l < m_pLinks->GetCount(); l++) {
        const cExternLink& link = **m_pLinks->GetAt(l);
        // Erasing the key keeps a second link with the same key from repeating the message. Names
        // that are no class are left out here.
        if (keys.erase(link.m_iKey) && FindClassSymbol(link.m_pName) >= 0)
            Printf(CH_SCRIPT, "Unable to link with symbol: %s\n", Text(link.m_pName));
    }
}

// Base-handler slots whose address and link key are both negative are
// supplied by the class (or state) itself, under the base function's name.
void cVMachine::LinkOverrides(int32_t firstClass)
{
    for (int32_t k = firstClass; k < GetClassCount(); k++) {
        cScrClass& cls = *m_Classes[k];
        for (int32_t j = 0; j < cls.m_iBaseSlotCount; j++) {
            tSlotRec* slot = SlotAt(cls.m_pBaseSlots, cls.m_iBaseSlotCount, j);
            if (slot->m_iCode >= 0 || slot->m_iLink >= 0)
                continue;
            const char* name = BaseFunctionName(j);
            // The base function's name leads to the class's own function, and that function's
            // m_iSlot to the ordinary slot holding the address.
            const int32_t f = name ? cls.SearchFnc(name) : -1;
            const tSlotRec* own = f >= 0 && cls.m_pFncs[f]
                                      ? SlotAt(cls.m_pSlots, cls.m_iSlotCount, cls.m_pFncs[f]->m_iSlot) : nullptr;
            if (!own) {
                Printf(CH_SCRIPT, "Unable to link with symbol: %s::%s\n", Text(cls.m_pName),
                       name ? name : StaticPrintf("base function %d", j));
                continue;
            }
            slot->m_iCode = own->m_iCode;
        }
        for (cStaClass* state : cls.m_pStates) {
            for (int32_t j = 0; state && j < state->m_iBaseSlotCount; j++) {
                tSlotRec* slot = SlotAt(state->m_pBaseSlots, state->m_iBaseSlotCount, j);
                if (slot->m_iCode >= 0 || slot->m_iLink >= 0)
                    continue;
                const char* name = BaseFunctionName(j);
                // A state looks only in its own function table; a function of the same name in the
                // class does not serve its base slots.
                const int32_t f = name && state->m_pFncHash ? state->m_pFncHash->FindValue(name, -1) : -1;
                const cFncClass* function =
                    f >= 0 && f < static_cast<int32_t>(state->m_pFncs.size()) ? state->m_pFncs[f] : nullptr;
                const tSlotRec* own =
                    function ? SlotAt(state->m_pSlots, state->m_iSlotCount, function->m_iSlot) : nullptr;
                if (!own) {
                    Printf(CH_SCRIPT, "Unable to link with symbol: %s::%s::%s\n", Text(cls.m_pName),
                           Text(state->m_pName), name ? name : StaticPrintf("base function %d", j));
                    continue;
                }
                slot->m_iCode = own->m_iCode;
            }
        }
    }
}

// What an instruction still waits for, for the message of the run that reaches it.
void cVMachine::RecordUnlinked()
{
    for (int32_t p = m_iLinkedPending; p < m_pPending->GetCount(); p++) {
        const int32_t index = *m_pPending->GetAt(p);
        const tInstruction* instr = GetInstruction(index);
        if (!instr || instr->Operand() >= 0)
            continue;
        const char* name = nullptr;
        for (int32_t l = 0; l < m_pLinks->GetCount() && !name; l++) {
            const cExternLink& link = **m_pLinks->GetAt(l);
            if (link.m_iKey == instr->Operand())
                name = Text(link.m_pName);
        }
        // The text is stored as a string of its own, so it outlives the link table destroyed right
        // after. An operand of -7 that matches no link is recorded as "link key -7".
        m_Unlinked[index] = name ? name : StaticPrintf("link key %d", instr->Operand());
    }
}

void cVMachine::DestroyLinkTable()
{
    guard(cVMachine::DestroyLinkTable);
    if (!m_pLinks)
        return;
    // The table holds pointers to links it owns, so each link is deleted before the table.
    for (int32_t l = 0; l < m_pLinks->GetCount(); l++)
        delete *m_pLinks->GetAt(l);
    delete m_pLinks;
    m_pLinks = nullptr;
    unguard;
}

const char* cVMachine::UnlinkedName(int32_t instruction) const
{
    const auto found = m_Unlinked.find(instruction);
    if (found != m_Unlinked.end())
        return found->second.c_str();
    // For an instruction never recorded, the message falls back to its current operand, or to 0 if
    // there is no such instruction.
    const tInstruction* instr = GetInstruction(instruction);
    return StaticPrintf("link key %d", instr ? instr->Operand() : 0);
}
