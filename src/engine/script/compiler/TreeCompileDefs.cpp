// Code generation of definitions and references: classes with their
// constructors and function-entry tables, states, functions, declarations,
// variable access, member access and calls.

#include "engine/script/compiler/TreeNod.h"

#include <algorithm>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/IntCod.h"
#include "engine/script/compiler/TreeCompileChain.h"
#include "engine/script/compiler/TreeInternal.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrTypes.h"

using namespace ScrTree;
using namespace ScrType;

namespace {

// These node kinds are the ones CompileClass chains into the constructor; functions and states are
// gathered there in a separate pass, so a new declaration kind has to be listed here to be
// initialised.
bool IsDeclaration(int32_t kind)
{
    return kind == TN_VAR || kind == TN_ARRAY_VAR || kind == TN_MANAGED_VAR || kind == TN_INSTANCE_VAR;
}

// m_iGlIdx counts bytes for variables, so byte 12 becomes word 3. A missing definition gives 0,
// which can't be told apart from the first word.
int32_t WordOffset(const cGlDef* def)
{
    return def ? def->m_iGlIdx / 4 : 0;
}

// An exported member's place is in bytes; the machine's native operands count words.
int32_t ImportedWordOffset(const cImpTree* entry)
{
    return entry ? entry->m_iIndex / 4 : 0;
}

// Frame bytes as the machine's words; a frame covers every byte of its locals.
int32_t FrameWords(int32_t bytes)
{
    // Rounds up: 10 bytes give 13 / 4 = 3 words, 8 bytes give 11 / 4 = 2. Zero and negative sizes
    // give 0.
    return bytes > 0 ? (bytes + 3) / 4 : 0;
}

// The entry instruction of a function: the first instruction of its node,
// made now as the no-op its code will start with when the node has none yet.
cIntCod* EntryOf(cGlDef* function)
{
    // Holds the address of the node's m_pCodeIn field, not its present value, so a later change of
    // the field is seen through the definition.
    if (!function->m_ppEntryCode && function->m_pNode)
        function->m_ppEntryCode = &function->m_pNode->m_pCodeIn;
    // Without a node there is no field to point at; callers must accept a null entry.
    if (!function->m_ppEntryCode)
        return nullptr;
    // The no-op is stored in the node itself. CompileFunction starts its chain with whatever it
    // finds there, so an entry handed out before the body is compiled stays the first instruction
    // of the function.
    if (!*function->m_ppEntryCode) {
        cIntCod* entry = new_int_cod(GROUP_SYS, SYS_NOP, 0);
        entry->m_iFile = entry->m_iModule = function->m_iFile;
        *function->m_ppEntryCode = entry;
    }
    return *function->m_ppEntryCode;
}

// Releases the records and the list, but not the instructions the records point to; those belong
// to the code chains.
void FreeEntries(cGlDef* def)
{
    if (!def->m_pEntries)
        return;
    for (int32_t i = 0; i < def->m_pEntries->GetCount(); i++)
        cDebugSystem::SafeFree(*def->m_pEntries->GetAt(i));
    delete def->m_pEntries;
    def->m_pEntries = nullptr;
}

// The code may be null: a state's record 0 starts that way, and so does the record of a function
// without an entry.
tFncEntry* NewEntry(cIntCod* code)
{
    auto* entry = static_cast<tFncEntry*>(cDebugSystem::SafeMalloc(sizeof(tFncEntry)));
    entry->m_pCode = code;
    entry->m_iWords[0] = entry->m_iWords[1] = 0;
    return entry;
}

// The function-entry table of a class or state: record 0 the constructor,
// then one record per function, so that a function's position is its slot.
void BuildEntryTable(cGlDef* def, cIntCod* constructor)
{
    // Dropping the old table first lets a definition be built again without keeping its former
    // records.
    FreeEntries(def);
    const int32_t count = def->m_pFunctions ? def->m_pFunctions->GetCount() : 0;
    def->m_pEntries = new cList<tFncEntry*>(count + 1, 1);
    def->m_pEntries->Add(NewEntry(constructor));
    for (int32_t i = 0; i < count; i++) {
        cGlDef* function = *def->m_pFunctions->GetAt(i);
        // Only functions owned by this definition are numbered; an inherited one keeps the index
        // its owner gave it. The function at i = 2 gets slot 3, because slot 0 is the constructor.
        if (function->m_pOwner == def)
            function->m_iGlIdx = i + 1;
        cIntCod* entry = EntryOf(function);
        if (entry)
            entry->m_pDef = function;
        // A record is added even for a null entry. Skipping it would move each later function off
        // its slot.
        def->m_pEntries->Add(NewEntry(entry));
    }
}

} // namespace

// Member nodes must be compiled before this runs, because their finished code is only linked
// together here. The result is the constructor followed by the functions and states, plus the
// entry tables that lead into them.
int cTreeNod::CompileClass(int* error)
{
    if (!m_pChild[0] || !m_pDef) {
        *error = Report(this, ERR_CHILD1, -1, "class / state");
        return 0;
    }
    cGlDef* cls = m_pDef;
    cCodeChain constructor;
    // The base part is set up before the class's own members: a script base by a call of its
    // constructor, an imported base by creating its native object at offset 0, the same
    // instruction pair DefineClassObj makes for an imported member.
    if (cls->m_bBaseKind == BASE_SCRIPT) {
        constructor.Op(GROUP_SYS, SYS_CALLCTOR, cls->m_iBase);
    } else if (cls->m_bBaseKind == BASE_IMPORTED) {
        constructor.Op(GROUP_SYS, SYS_PUSH, 0);
        constructor.Op(GROUP_SYS, SYS_NEWNAT_MEM, cls->m_iBase);
    } else {
        constructor.Op(GROUP_SYS, SYS_NOP);
    }
    // Declarations go into the constructor in list order, wherever functions stand between them.
    // One without code is an error, which is why CompileDeclaration leaves a no-op when there is
    // nothing to initialise.
    for (cTreeNod* member = m_pChild[0]; member; member = member->m_pNext) {
        if (!IsDeclaration(member->m_tip))
            continue;
        if (!member->m_pCodeIn) {
            *error = Report(member, ERR_DATA, member->m_iIdx);
            return 0;
        }
        constructor.Add(member);
    }
    // Ends the constructor before any function code is linked behind it; otherwise execution would
    // run on into the first function.
    constructor.Op(GROUP_SYS, SYS_RETSUB);

    cCodeChain code;
    code.Add(constructor.First(), constructor.Last());
    for (cTreeNod* member = m_pChild[0]; member; member = member->m_pNext)
        if (IsFunctionKind(member->m_tip) || member->m_tip == TN_STATE)
            code.Add(member);
    code.SetOn(this);

    // Comes after the chains are complete, since record 0 needs the constructor's first
    // instruction. That is never null, as each branch above adds at least one instruction.
    BuildEntryTable(cls, constructor.First());
    for (int32_t i = 0; cls->m_pStates && i < cls->m_pStates->GetCount(); i++) {
        cGlDef* state = *cls->m_pStates->GetAt(i);
        if (state->m_pOwner == cls) {
            // CompileState built this table with a null constructor; the owner class fills in
            // record 0 now that its constructor exists.
            if (state->m_pEntries && state->m_pEntries->GetCount())
                (*state->m_pEntries->GetAt(0))->m_pCode = constructor.First();
            continue;
        }
        // A state of a base class: its table here reaches this class's overrides.
        cGlDef* copy = new cGlDef(*state);
        const int32_t count = state->m_pFunctions ? state->m_pFunctions->GetCount() : 0;
        // The copy gets a list of its own, so the records written below leave the base class's
        // table for the same state as it was.
        copy->m_pEntries = new cList<tFncEntry*>(count + 1, 1);
        copy->m_pEntries->Add(NewEntry(constructor.First()));
        for (int32_t k = 0; k < count; k++) {
            cGlDef* function = *state->m_pFunctions->GetAt(k);
            // Only functions that belong to a class are looked up again; those of the state itself
            // are kept. A result of 2 from FunctionInherited picks the third function in this
            // class's list, and a negative one leaves the base's function in place.
            if (function->m_pOwner && function->m_pOwner->m_bKind == DEF_CLASS) {
                const int32_t own = FunctionInherited(function);
                if (own >= 0)
                    function = *cls->m_pFunctions->GetAt(own);
            }
            copy->m_pEntries->Add(NewEntry(EntryOf(function)));
        }
        *cls->m_pStates->GetAt(i) = copy;
        // The list is made on first use, so it stays null for a class that inherits no states. It
        // records the definitions created in this loop.
        if (!m_pInheritedStates)
            m_pInheritedStates = new cList<cGlDef*>(1, 1);
        m_pInheritedStates->Add(copy);
    }
    const int32_t imported = ImportedEnd(cls, nullptr);
    if (imported >= 0 && ImportedFromRoot(imported))
        cls->m_dwFlags |= DEFF_BASECLASS;
    InitAutoTable();
    return 1;
}

int cTreeNod::CompileState(int* error)
{
    if (!m_pChild[0] || !m_pDef) {
        *error = Report(this, ERR_CHILD1, -1, "class / state");
        return 0;
    }
    cCodeChain code;
    code.Add(m_pChild[0]);
    code.SetOn(this);
    // The constructor isn't known while the state is compiled. Record 0 stays null until
    // CompileClass of the owning class writes it.
    BuildEntryTable(m_pDef, nullptr);
    InitAutoTable();
    return 1;
}

int cTreeNod::CompileFunction(int* error)
{
    if (!CheckCH2(error))
        return 0;
    cCodeChain code;
    // An existing first instruction is the no-op EntryOf made for an earlier reference. It must be
    // reused, because entry records may already point to it; a new one would leave them outside
    // this function's code.
    code.Put(m_pCodeIn ? m_pCodeIn : new_int_cod(GROUP_SYS, SYS_NOP, 0));
    code.Add(m_pChild[0]);
    code.Add(m_pChild[1]);
    code.Op(GROUP_SYS, SYS_RETSUB);
    code.SetOn(this);
    // Points at the field rather than the instruction, in the same way as EntryOf, so both routes
    // give the same entry.
    if (m_pDef)
        m_pDef->m_ppEntryCode = &m_pCodeIn;
    return 1;
}

// Fills one record for each automatic function with the implementation this class or state ends up
// using. If the root class or an implementation isn't found, the table is dropped and 0 returned
// without setting DEFF_AUTO_DONE.
int cTreeNod::InitAutoTable()
{
    guard(cTreeNod::InitAutoTable);
    if (!m_pDef)
        return 0;
    // No automatic functions is a finished result, not a failure: the flag is set although there
    // is no table.
    if (m_iAutoCount <= 0) {
        m_pDef->m_dwFlags |= DEFF_AUTO_DONE;
        return 1;
    }
    auto drop = [this]() {
        if (m_pDef->m_pAutoTable)
            cDebugSystem::SafeFree(m_pDef->m_pAutoTable);
        m_pDef->m_pAutoTable = nullptr;
    };
    // A table from an earlier run is released before the new one is allocated. The lambda also
    // nulls the pointer, so the failure paths below can call it again.
    drop();
    const size_t count = static_cast<size_t>(m_iAutoCount);
    m_pDef->m_pAutoTable = static_cast<tAutoEntry*>(cDebugSystem::SafeMalloc(sizeof(tAutoEntry) * count));
    // The allocated memory is given a defined state first, since the loop below may fill only part
    // of it. With 10 automatic functions and 8 listed by the root, records 8 and 9 keep these
    // values.
    for (size_t i = 0; i < count; i++)
        m_pDef->m_pAutoTable[i] = { nullptr, 0, 0, -1 };
    const cImpTree* root = ImpAt(0);
    if (!root || !root->m_pFunctions) {
        drop();
        return 0;
    }
    // A root class may list more functions than it has automatic ones.
    const int32_t listed = std::min<int32_t>(root->m_pFunctions->GetCount(), m_iAutoCount);
    for (int32_t i = 0; i < listed; i++) {
        const cImpTree* base = *root->m_pFunctions->GetAt(i);
        // The parameter types are copied into a vector for the search. A null m_pData gives an
        // empty range whatever m_iCount says.
        std::vector<int32_t> types(base->m_pData, base->m_pData + (base->m_pData ? base->m_iCount : 0));
        int32_t frame = 0;
        int32_t impClass = -1;
        cIntCod** code = nullptr;
        cGlDef* def = nullptr;
        // Searches by name and parameter types. A script implementation is reported through def;
        // otherwise the returned index and impClass identify an imported one.
        const int32_t at = SearchScrFnc(base->m_pName, types.data(), static_cast<int32_t>(types.size()), &frame,
                                        &impClass, &code, &def);
        if (at < 0) {
            drop();
            return 0;
        }
        if (def) {
            // A function inside a class or state takes the file of its owner; a free one uses its
            // own.
            const int32_t file = def->m_pOwner ? def->m_pOwner->m_iFile : def->m_iFile;
            // The two forms of a record differ by their third field: -1 for script code, the
            // imported class for a native function. A 10-byte frame is stored as 3 words.
            m_pDef->m_pAutoTable[i] = { EntryOf(def), FrameWords(def->m_iFrameSize), -1, file };
        } else {
            m_pDef->m_pAutoTable[i] = { nullptr, at, impClass, -1 };
        }
    }
    m_pDef->m_dwFlags |= DEFF_AUTO_DONE;
    return 1;
    unguard;
}

// Shared by object, managed and reference declarations; the caller passes four opcodes, and the
// definition's flags choose one by imported or script class and by member or local.
int cTreeNod::DefineClassObj(uint8_t impMember, uint8_t impLocal, uint8_t scrMember, uint8_t scrLocal)
{
    const bool member = m_pDef->m_dwFlags & DEFF_MEMBER;
    cCodeChain code;
    // The imported form needs just the place and the class index. For a variable at byte 8 it
    // pushes 2 and then runs the chosen instruction.
    if (m_pDef->m_dwFlags & DEFF_IMPORTED_BASE) {
        code.Op(GROUP_SYS, SYS_PUSH, WordOffset(m_pDef));
        code.Op(GROUP_SYS, member ? impMember : impLocal, m_pDef->m_iBaseClassIdx);
    } else {
        // The script form is enclosed by SYS_PUSHTHIS and SYS_POPTHIS, so the current object is
        // restored afterwards. The two must stay paired.
        code.Op(GROUP_SYS, SYS_PUSHTHIS);
        code.Op(GROUP_SYS, SYS_PUSH, WordOffset(m_pDef));
        code.Op(GROUP_SYS, member ? scrMember : scrLocal, m_pDef->m_iBaseClassIdx);
        code.Op(GROUP_SYS, SYS_POPTHIS);
    }
    code.SetOn(this);
    return 1;
}

int cTreeNod::CompileDeclaration(int* error)
{
    if (!m_pParent || !m_pDef) {
        *error = Report(this, ERR_SCOPE, m_iIdx);
        return 0;
    }
    const bool member = m_pDef->m_dwFlags & DEFF_MEMBER;
    // A class type is recognised by its number. This test is used before the comparisons with
    // tString, so those see only numbers outside the class range.
    const bool classTyped = m_iBix >= 0 && g_pScrIdents && m_iBix <= g_pScrIdents->GetCount();
    cCodeChain code;
    switch (m_tip) {
    case TN_VAR:
        if (classTyped)
            return DefineClassObj(SYS_NEWNAT_MEM, SYS_NEWNAT_LOC, SYS_CTOR_MEM, SYS_CTOR_LOC);
        // Strings need an initialising instruction. Other plain types get a no-op, so that the
        // node has code when CompileClass looks for it.
        if (m_iBix == tString)
            CreateSingleOP(GROUP_SYS, member ? SYS_INITSTR_MEM : SYS_INITSTR_LOC, WordOffset(m_pDef));
        else
            CreateSingleOP(GROUP_SYS, SYS_NOP, 0);
        return 1;
    case TN_ARRAY_VAR:
        if (classTyped) {
            // This is only a warning: compilation succeeds, and the no-op keeps the declaration
            // acceptable to CompileClass.
            Report(this, WARN_NO_CODE, -1, "an array of class type has no code form; nothing is generated");
            CreateSingleOP(GROUP_SYS, SYS_NOP, 0);
            return 1;
        }
        if (m_iBix == tString) {
            // The order matters: the definition's m_iBase is pushed first, then the child's code
            // runs, and the initialiser comes last with the array's word offset as its operand.
            code.Op(GROUP_SYS, SYS_PUSH, m_pDef->m_iBase);
            code.Add(m_pChild[0]);
            code.Op(GROUP_SYS, member ? SYS_INITSTRA_MEM : SYS_INITSTRA_LOC, WordOffset(m_pDef));
        } else {
            code.Add(m_pChild[0]);
            code.Op(GROUP_SYS, SYS_NOP, m_iBix);
        }
        code.SetOn(this);
        return 1;
    case TN_MANAGED_VAR:
        // A managed variable of a script class needs a class that exists and has a node; an
        // imported class has no such node and skips both checks.
        if (!(m_pDef->m_dwFlags & DEFF_IMPORTED_BASE)) {
            const cGlDef* cls = ClassAt(m_pDef->m_iBaseClassIdx);
            if (!cls) {
                *error = Report(this, ERR_MANAGED, m_iIdx);
                return 0;
            }
            if (!cls->m_pNode) {
                *error = Report(this, ERR_LOCAL_INFO, m_iBix);
                return 0;
            }
        }
        return DefineClassObj(SYS_NEWNOBJ_MEM, SYS_NEWNOBJ_LOC, SYS_NEWOBJ_MEM, SYS_NEWOBJ_LOC);
    // The remaining declarations hold a reference, which starts out as null instead of having an
    // object created for it.
    default:
        return DefineClassObj(SYS_NULLNREF_MEM, SYS_NULLNREF_LOC, SYS_NULLREF_MEM, SYS_NULLREF_LOC);
    }
}

// Makes the single instruction for a name without linking it into a chain. Null means the
// reference kind has no form here, so the caller has to test for it.
cIntCod* cTreeNod::CreateVarOp()
{
    guard(cTreeNod::CreateVarOp);
    // A place is needed instead of a value when the node is flagged for it, is indexed, or is part
    // of a member access.
    const bool address = (m_wFlags & NF_ADDRESS) || m_tip == TN_IDENT_INDEX || (m_pParent && m_pParent->m_tip == TN_MEMBER);
    // The variant is added to the first opcode of a load group, so the opcodes of each group must
    // stay consecutive and in the order GetConvert numbers them.
    const uint8_t variant = static_cast<uint8_t>(GetConvert(m_iResultType, m_pParent, m_bConversion));
    const cGlDef* def = m_pResDef;
    const bool member = def && (def->m_dwFlags & DEFF_MEMBER);
    const int32_t words = WordOffset(def);
    switch (m_bRefKind) {
    // Such names have no value of their own to load; the no-op just gives the node an instruction.
    case REF_IMP_CLASS:
    case REF_CLASS:
    case REF_STATE:
    case REF_GLOBAL_FNC:
    case REF_IMP_GLOBAL_FNC: return new_int_cod(GROUP_SYS, SYS_NOP, 0);
    case REF_IMP_MEMBER_VAR:
        return new_int_cod(GROUP_SLT, address ? SLT_ADDR_NAT : SLT_LD_NAT_I + variant, ImportedWordOffset(m_pResEntry));
    case REF_VARIABLE:
        if (address)
            return new_int_cod(GROUP_SLT, member ? SLT_ADDR_MEM : SLT_ADDR_LOC, words);
        return new_int_cod(GROUP_SLT, (member ? SLT_LD_MEM_I : SLT_LD_LOC_I) + variant, words);
    case REF_IMP_MEMBER_FNC: {
        // The class that owns the export record; the call's operand is its place there.
        const cImpTree* entry = m_pParent && m_pParent->m_tip == TN_CALL && m_pParent->m_pResEntry
                                    ? m_pParent->m_pResEntry : m_pResEntry;
        return new_int_cod(GROUP_SYS, SYS_PUSH, entry ? entry->m_iOwnerClass : 0);
    }
    // Saves the current object for the call; CallScriptVTable emits the matching SYS_POPTHIS.
    case REF_MEMBER_FNC: return new_int_cod(GROUP_SYS, SYS_PUSHTHIS, 0);
    case REF_PARAM:
        if (address)
            return new_int_cod(GROUP_SLT, SLT_ADDR_LOC, words);
        return new_int_cod(GROUP_SLT, SLT_LD_PAR_I + variant, words);
    case REF_REF_PARAM:
    case REF_MANAGED: {
        if (!address)
            return new_int_cod(GROUP_SLT, (member ? SLT_LD_PMEM_I : SLT_LD_PLOC_I) + variant, words);
        // The tests run from the narrowest case: NF_MANAGED asks for the address of the variable's
        // own slot, a member access below a variable or managed parent takes the object form, and
        // the rest load the word held in the slot.
        if (m_wFlags & NF_MANAGED)
            return new_int_cod(GROUP_SLT, member ? SLT_ADDR_MEM : SLT_ADDR_LOC, words);
        const cTreeNod* parent = m_pParent;
        if (parent && (parent->m_tip == TN_MEMBER || parent->m_tip == TN_MEMBER_INDEX) &&
            (parent->m_bRefKind == REF_VARIABLE || parent->m_bRefKind == REF_MANAGED))
            return new_int_cod(GROUP_SLT, member ? SLT_OBJ_MEM : SLT_OBJ_LOC, words);
        return new_int_cod(GROUP_SLT, member ? SLT_LD_MEMW : SLT_LD_LOCW, words);
    }
    case REF_IMP_GLOBAL_VAR: {
        const cImpTree* global = ImpAt(m_iLocalIdx);
        // The index is used as it stands, not divided by 4 as it is for an imported member.
        const int32_t number = global ? global->m_iIndex : 0;
        if (m_wFlags & NF_ADDRESS)
            return new_int_cod(GROUP_SLT, SLT_ADDR_GLB, number);
        return new_int_cod(GROUP_SLT, SLT_LD_GLB_I + variant, number);
    }
    case REF_IMP_GLOBAL_CONST: {
        const cImpTree* global = ImpAt(m_iLocalIdx);
        // The constant's first data word is placed directly in the instruction, so nothing is read
        // at run time. A missing record or empty data gives 0.
        const int32_t value = global && global->m_pData && global->m_iCount > 0 ? global->m_pData[0] : 0;
        return new_int_cod(GROUP_SYS, SYS_PUSH, value);
    }
    default: return nullptr;
    }
    unguard;
}

// Links the object's code with an instruction that works on its result. On an error the function
// returns before SetOn, so the node's code fields are left as they were.
int cTreeNod::CompileMember(int* error)
{
    if (!CheckCH1(error))
        return 0;
    const cTreeNod* object = m_pChild[0];
    const bool address = (m_wFlags & NF_ADDRESS) || (m_pParent && m_pParent->m_tip == TN_MEMBER);
    const uint8_t variant = static_cast<uint8_t>(GetConvert(m_iResultType, m_pParent, m_bConversion));
    cCodeChain code;
    switch (m_bRefKind) {
    case REF_IMP_CLASS:
    case REF_CLASS:
        code.Add(object);
        code.Op(GROUP_SYS, SYS_NOP);
        break;
    case REF_IMP_MEMBER_VAR:
        code.Add(object);
        code.Op(GROUP_SLT, address ? SLT_ADDR_OFS : SLT_LD_IND_I + variant, ImportedWordOffset(m_pResEntry));
        break;
    case REF_VARIABLE:
        code.Add(object);
        code.Op(GROUP_SLT, address ? SLT_ADDR_OFS2 : SLT_LD_IND2_I + variant, WordOffset(m_pResDef));
        break;
    case REF_MANAGED: {
        code.Add(object);
        const cTreeNod* parent = m_pParent;
        // Tells a further member access on this object from a plain use of the reference; the two
        // need different address instructions.
        const bool inMember = parent && (parent->m_tip == TN_MEMBER || parent->m_tip == TN_MEMBER_INDEX) &&
                              (parent->m_bRefKind == REF_IMP_MEMBER_VAR || parent->m_bRefKind == REF_VARIABLE ||
                               parent->m_bRefKind == REF_MANAGED);
        const uint8_t op = address ? (inMember ? SLT_ADDR_OBJ : SLT_ADDR_REF) : SLT_LD_REF_I + variant;
        code.Op(GROUP_SLT, op, WordOffset(m_pResDef));
        break;
    }
    case REF_IMP_MEMBER_FNC: {
        const cImpTree* entry = m_pParent && m_pParent->m_tip == TN_CALL && m_pParent->m_pResEntry
                                    ? m_pParent->m_pResEntry : m_pResEntry;
        code.Add(object);
        code.Op(GROUP_SYS, SYS_PUSH, entry ? entry->m_iOwnerClass : 0);
        break;
    }
    case REF_MEMBER_FNC: {
        // The current object is saved before the new one is evaluated and selected. The matching
        // SYS_POPTHIS is emitted by the call, in CompileCall or CallScriptVTable.
        code.Op(GROUP_SYS, SYS_PUSHTHIS);
        code.Add(object);
        const uint8_t kind = object->m_bRefKind;
        const cGlDef* target = object->m_pResDef;
        const int32_t words = WordOffset(target);
        if (kind == REF_VARIABLE || kind == REF_PARAM || kind == REF_MANAGED || kind == REF_REF_PARAM) {
            // The object's word is not used: the offset below addresses it.
            code.Op(GROUP_SYS, SYS_POP);
            // The instruction depends on where the object lives: a reference parameter goes
            // through a pointer, a variable owned by a class is found in the current object, and
            // the rest lie in the frame. An object at byte 20 gives operand 5 in each case.
            if (kind == REF_REF_PARAM)
                code.Op(GROUP_SYS, SYS_THIS_PTR, words);
            else if (target && target->m_pOwner && target->m_pOwner->m_bKind == DEF_CLASS)
                code.Op(GROUP_SYS, SYS_THIS_MEM, words);
            else
                code.Op(GROUP_SYS, SYS_THIS_LOC, words);
        } else if (kind == REF_IMP_CLASS || kind == REF_CLASS || kind == REF_STATE) {
            // A class or state name selects no other object, so the current one stays in use.
            code.Op(GROUP_SYS, SYS_NOP);
        } else {
            *error = Report(this, ERR_SCOPE, m_iIdx);
            return 0;
        }
        break;
    }
    case REF_STATE:
        *error = Report(this, ERR_STATE_CALL, m_iIdx);
        return 0;
    default:
        *error = Report(this, ERR_SCOPE, m_iIdx);
        return 0;
    }
    code.SetOn(this);
    return 1;
}

// Builds a call through the entry table. Arguments are evaluated between SYS_ENTER and the call,
// and the closing instructions undo the opening ones in reverse order: first SYS_LEAVE, then the
// SYS_POPTHIS that matches the callee's SYS_PUSHTHIS.
int cTreeNod::CallScriptVTable(cIntCod** entry)
{
    cCodeChain code;
    code.Op(GROUP_SYS, SYS_NOP);
    code.Add(m_pChild[0]);
    code.Op(GROUP_SYS, SYS_ENTER);
    code.Add(m_pChild[1]);
    cIntCod* call = code.Op(GROUP_SYS, SYS_CALLV, m_pResDef ? m_pResDef->m_iGlIdx : 0);
    // The operand is the target's index as it stands at this moment; the definition is attached as
    // well, so the target can still be identified from the instruction.
    call->m_pDef = m_pResDef;
    code.Op(GROUP_SYS, SYS_LEAVE);
    code.Op(GROUP_SYS, SYS_POPTHIS);
    code.SetOn(this);
    if (entry)
        *entry = call;
    return 1;
}

int cTreeNod::CompileCall(int* error)
{
    if (!CheckCH1(error))
        return 0;
    cTreeNod* callee = m_pChild[0];
    // Only a member access has an object; a plain function name leaves this null and the call
    // applies to the current one.
    const cTreeNod* object =
        callee->m_tip == TN_MEMBER || callee->m_tip == TN_MEMBER_INDEX ? callee->m_pChild[0] : nullptr;
    // Added to a native call's opcode, so the form for all-float arguments must directly follow
    // the general one.
    const uint8_t floats = (m_wFlags & NF_ALL_FLOAT) ? 1 : 0;
    cCodeChain code;
    switch (callee->m_bRefKind) {
    case REF_IMP_MEMBER_FNC: {
        const cImpTree* entry = m_pResEntry ? m_pResEntry : callee->m_pResEntry;
        if (!entry) {
            *error = Report(this, ERR_CALL_INFO, callee->m_iIdx);
            return 0;
        }
        // Native calls take their arguments before the callee's code. Script member calls do the
        // opposite, because there the callee's code switches the object first.
        code.Add(m_pChild[1]);
        code.Add(callee);
        // A bare class name in front of the function only qualifies it, so the call is treated
        // like one without an object.
        const bool classOnly = object && (object->m_bRefKind == REF_IMP_CLASS || object->m_bRefKind == REF_CLASS) &&
                               !object->m_pChild[0];
        if (!object || classOnly) {
            if (entry->m_iLatent)
                code.Op(GROUP_NAT, NAT_CALL + floats, entry->m_iIndex);
            else
                code.Op(GROUP_SYS, SYS_NCALL_THIS + floats, entry->m_iIndex);
        } else {
            // The object is reached through the address or the word pushed for it,
            // also for a managed variable or a reference parameter.
            code.Op(GROUP_SYS, SYS_NCALL_REF + floats, entry->m_iIndex);
        }
        break;
    }
    case REF_MEMBER_FNC: {
        // The code below reads m_pResDef without a null test, so this check has to come first.
        if (!ChechCNF(error))
            return 0;
        // The entry table is used unless the object is a class name or a managed variable; those
        // two have their own call forms below.
        if (!object || (object->m_bRefKind != REF_CLASS && object->m_bRefKind != REF_MANAGED))
            return CallScriptVTable(nullptr);
        code.Op(GROUP_SYS, SYS_NOP);
        code.Add(callee);
        code.Op(GROUP_SYS, SYS_ENTER);
        code.Add(m_pChild[1]);
        cIntCod* call;
        if (object->m_bRefKind == REF_CLASS) {
            code.Op(GROUP_SYS, SYS_NOP);
            code.Op(GROUP_SYS, SYS_PUSHRET);
            // A call qualified by a class name puts that class on the stack, so the function is
            // taken from it and not from the current object's class.
            code.Op(GROUP_SYS, SYS_PUSHCLS, object->m_pResDef ? object->m_pResDef->m_iClassIdx : 0);
            call = code.Op(GROUP_SYS, SYS_CALL, m_pResDef->m_iGlIdx);
        } else {
            // The managed form passes the frame size ahead of the call and the result size after
            // it; a negative size is raised to 0.
            code.Op(GROUP_SYS, SYS_PUSH, FrameWords(m_pResDef->m_iFrameSize));
            call = code.Op(GROUP_SYS, SYS_CALLOBJ, m_pResDef->m_iGlIdx);
            code.Op(GROUP_SYS, SYS_RETOBJ, std::max(0, SizeOf(m_iResultType)));
        }
        call->m_pDef = m_pResDef;
        code.Op(GROUP_SYS, SYS_LEAVE);
        code.Op(GROUP_SYS, SYS_POPTHIS);
        break;
    }
    case REF_GLOBAL_FNC: {
        if (!ChechCNF(error))
            return 0;
        code.Op(GROUP_SYS, SYS_ENTER);
        code.Add(m_pChild[1]);
        code.Add(callee);
        code.Op(GROUP_SYS, SYS_FRAME, FrameWords(m_pResDef->m_iFrameSize));
        code.Op(GROUP_SYS, SYS_PUSHRET);
        // A function in the same file is reached by a plain jump, one in another file by
        // SYS_JMPFN. Neither saves an object, so unlike the member calls this sequence has no
        // SYS_POPTHIS.
        const bool here = m_pResDef->m_iFile == m_iFile;
        cIntCod* jump = code.Op(GROUP_SYS, here ? SYS_GOTO : SYS_JMPFN, m_pResDef->m_iGlIdx);
        jump->m_pDef = m_pResDef;
        code.Op(GROUP_SYS, SYS_LEAVE);
        break;
    }
    case REF_IMP_GLOBAL_FNC: {
        // The call's own resolved record takes precedence over the callee's index. No frame or
        // return instructions are emitted for this kind of call.
        const cImpTree* global = m_pResEntry ? m_pResEntry : ImpAt(callee->m_iLocalIdx);
        code.Add(m_pChild[1]);
        code.Add(callee);
        code.Op(GROUP_SYS, SYS_SCALL + floats, global ? global->m_iIndex : 0);
        break;
    }
    default:
        *error = Report(this, ERR_SCOPE, callee->m_iIdx);
        return 0;
    }
    code.SetOn(this);
    return 1;
}
