// The definition and inheritance passes of the syntax tree.

#include "engine/script/compiler/TreeNod.h"

#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"

namespace {

constexpr int ERR_BASE_CLASS = -2;
constexpr int ERR_STATE_SCOPE = -3;
constexpr int ERR_BASE_STATE = -4;
constexpr int ERR_CLASS_DEFINED = -5;
constexpr int ERR_STATE_DEFINED = -6;
constexpr int ERR_VAR_DEFINED = -7;
constexpr int ERR_PARAM_SCOPE = -8;
constexpr int ERR_NO_SCOPE = -9;
constexpr int ERR_LOCAL_INFO = -11;
constexpr int ERR_NO_CHILD1 = -17;
constexpr int ERR_CYCLIC = -44;

// Gives back whatever ScrError returns, so a caller can report and leave in one statement. The
// passes stop on a result below zero.
int Report(const cTreeNod* node, int code, int32_t ident)
{
    return ScrError(nullptr, node->m_iFile, code, "", node->m_wLine, ident, "", -1);
}

// Hands the pointer out by reference and creates the list on first use. A record without
// functions, variables or states keeps a null list, which is why the inheritance code tests for
// null before it counts.
cList<cGlDef*>*& ListOf(cList<cGlDef*>*& list)
{
    if (!list)
        list = new cList<cGlDef*>(1, 1);
    return list;
}

// The record points back at its node through m_pNode. The inheritance pass calls GetInheritanceRec
// over that link, so it has to be non-const. Owner, flags and list positions are left to the
// caller.
cGlDef* NewRecord(const cTreeNod* node, uint8_t kind, int32_t name, int32_t type)
{
    cGlDef* record = new cGlDef;
    record->m_bKind = kind;
    record->m_iName = name;
    record->m_iType = type;
    record->m_iFile = node->m_iFile;
    record->m_pSelf = record;
    record->m_pNode = const_cast<cTreeNod*>(node);
    return record;
}

bool IsDeclaration(int32_t kind)
{
    return kind == TN_VAR || kind == TN_ARRAY_VAR || kind == TN_MANAGED_VAR || kind == TN_INSTANCE_VAR;
}

// Runs over own's count only and reads entry at the same positions, so both counts must already be
// known to be equal; LocalCompare tests that first in the same condition. Two functions without
// parameters match.
bool ParamsCompatible(const cGlDef* own, const cGlDef* entry)
{
    for (int32_t i = 0; i < own->m_iParCount; i++)
        if (ScrType::CheckType(own->m_pParTypes[i], entry->m_pParTypes[i], nullptr, false) == -1)
            return false;
    return true;
}

} // namespace

// Splits the list under m_pChild[0] into declarations, everything else and states, then joins the
// three runs again. Order inside a run is kept: func1, state1, var1, func2, var2 becomes var1,
// var2, func1, func2, state1. GetDefRec descends only afterwards, so it works on the new list.
void cTreeNod::ReorderDefinitions()
{
    cTreeNod* head = m_pChild[0];
    if (!head || !head->m_pNext)
        return;
    cTreeNod* firsts[3] = { nullptr, nullptr, nullptr };
    cTreeNod* lasts[3] = { nullptr, nullptr, nullptr };
    for (cTreeNod* node = head; node;) {
        // Read before the links are cleared, since the nodes are relinked in place.
        cTreeNod* next = node->m_pNext;
        const int run = IsDeclaration(node->m_tip) ? 0 : node->m_tip == TN_STATE ? 2 : 1;
        node->m_pNext = nullptr;
        node->m_pPrev = lasts[run];
        node->m_pLast = nullptr;
        if (lasts[run])
            lasts[run]->m_pNext = node;
        else
            firsts[run] = node;
        lasts[run] = node;
        node = next;
    }
    cTreeNod* newHead = nullptr;
    cTreeNod* tail = nullptr;
    for (int run = 0; run < 3; run++) {
        if (!firsts[run])
            continue;
        if (tail) {
            tail->m_pNext = firsts[run];
            firsts[run]->m_pPrev = tail;
        } else {
            newHead = firsts[run];
        }
        tail = lasts[run];
    }
    // The early return ruled out an empty list, so at least one run has nodes and newHead is set.
    newHead->m_pPrev = nullptr;
    // The loop cleared m_pLast on every node, including the old head, which may now sit in the
    // middle; only the new head carries it.
    newHead->m_pLast = tail;
    m_pChild[0] = newHead;
}

// Rebuilds the function list with the base's entries first. A base list [A, B] and own functions
// [B, C] with compatible parameters give [A, own B, C], so an index into the base's list finds the
// same function or its override here. With nothing to inherit, the own list stays as it is and the
// result is still 1.
int cTreeNod::LocalCompare(cGlDef* base)
{
    guard(cTreeNod::LocalCompare);
    if (!m_pDef || !base || !base->m_pFunctions)
        return 1;
    const cList<cGlDef*>* own = m_pDef->m_pFunctions;
    const int32_t inherited = base->m_pFunctions->GetCount();
    auto* merged = new cList<cGlDef*>(inherited + 1, 1);
    for (int32_t i = 0; i < inherited; i++)
        merged->Add(*base->m_pFunctions->GetAt(i));
    // An own function takes the slot of the first inherited one it matches.
    // Only inherited slots are taken: two own functions that match each other
    // (overloads, or a duplicate the type check reports) both stay.
    std::vector<bool> taken(static_cast<size_t>(inherited), false);
    for (int32_t i = 0; own && i < own->GetCount(); i++) {
        cGlDef* function = *own->GetAt(i);
        int32_t slot = -1;
        for (int32_t k = 0; k < inherited && slot < 0; k++) {
            const cGlDef* entry = *merged->GetAt(k);
            if (!taken[static_cast<size_t>(k)] && entry->m_iName == function->m_iName &&
                entry->m_iParCount == function->m_iParCount && ParamsCompatible(function, entry))
                slot = k;
        }
        if (slot >= 0) {
            *merged->GetAt(slot) = function;
            taken[static_cast<size_t>(slot)] = true;
        } else {
            merged->Add(function);
        }
    }
    // Every record of the old list is in merged by now, so the list itself can go.
    delete m_pDef->m_pFunctions;
    m_pDef->m_pFunctions = merged;
    return 1;
    unguard;
}

// Defines the node before its children, because a child finds its owner through m_pParent->m_pDef.
// The first negative result ends the pass and is handed straight up.
int cTreeNod::GetDefRec()
{
    guard(cTreeNod::GetDefRec);
    int result = 1;
    switch (m_tip) {
    case TN_CLASS_DECL: result = DefineClassDecl(); break;
    case TN_CLASS: result = DefineClass(); break;
    case TN_STATE: result = DefineState(); break;
    case TN_FUNCTION:
    case TN_LATENT_FUNCTION:
    case TN_FUNCTION_ALT: result = DefineFunction(); break;
    case TN_VAR:
    case TN_ARRAY_VAR:
    case TN_MANAGED_VAR:
    case TN_INSTANCE_VAR: result = DefineVariable(); break;
    case TN_PARAM:
    case TN_REF_PARAM: result = DefineParam(); break;
    // Sorting gives the node no record; it gets one only if DefineVariable later needs it as a
    // scope.
    case TN_BLOCK: ReorderDefinitions(); break;
    default: break;
    }
    if (result < 0)
        return result;
    for (cTreeNod* child : m_pChild) {
        const int r = GetDef(child);
        if (r < 0)
            return r;
    }
    return result;
    unguard;
}

int cTreeNod::DefineClassDecl()
{
    // A name that is already known needs no second record, so a repeated declaration passes
    // without an error and leaves this node's m_pDef alone.
    if (SearchAll(m_iIdx, nullptr) >= 0)
        return 1;
    cGlDef* record = NewRecord(this, DEF_CLASS, m_iIdx, m_iIdx);
    record->m_pSelf = nullptr;
    // A null m_pNode marks a class that is declared but has no body yet. DefineClass accepts a
    // known name only in that state.
    record->m_pNode = nullptr;
    record->m_pDeclNode = this;
    record->m_iClassIdx = m_pClassList->Add(record);
    m_pDef = record;
    // DefineClass clears NF_OWNS_FORWARD when it takes the record over, while NF_DEF_NOT_OWNED
    // stays set on this node.
    m_wFlags |= NF_DEF_NOT_OWNED | NF_OWNS_FORWARD;
    return 1;
}

int cTreeNod::DefineClass()
{
    cGlDef* found = nullptr;
    // A known name is an error unless the search hands out a record whose m_pNode is still null. A
    // forward declaration followed by one body passes; a second body for the same class is
    // reported.
    if (SearchAll(m_iIdx, &found) >= 0 && (!found || found->m_pNode))
        return Report(this, ERR_CLASS_DEFINED, m_iIdx);
    uint8_t baseKind = BASE_NONE;
    uint32_t flags = 0;
    int32_t base = -1;
    if (m_iBix != -1) {
        // Imported classes are tried first, so they win over a script class of the same name. The
        // kind must be stored with the index: InheritClass uses m_iBaseClassIdx on m_pClassList
        // for BASE_SCRIPT alone.
        base = SearchImp(m_iBix);
        if (base >= 0) {
            baseKind = BASE_IMPORTED;
            flags = DEFF_IMPORTED_BASE;
        } else {
            base = SearchGl(m_iBix);
            if (base < 0)
                return Report(this, ERR_BASE_CLASS, m_iBix);
            baseKind = BASE_SCRIPT;
        }
    }
    cGlDef* record = found;
    if (record) {
        // A forward declaration's record: this node owns it from now on.
        if (record->m_pDeclNode)
            record->m_pDeclNode->m_wFlags &= ~NF_OWNS_FORWARD;
        record->m_pDeclNode = nullptr;
    } else {
        record = NewRecord(this, DEF_CLASS, m_iIdx, m_iIdx);
        record->m_pSelf = nullptr;
    }
    record->m_bKind = DEF_CLASS;
    record->m_iName = m_iIdx;
    record->m_iType = m_iIdx;
    record->m_iFile = m_iFile;
    record->m_pNode = this;
    record->m_bBaseKind = baseKind;
    record->m_dwFlags |= flags;
    record->m_iBase = base;
    record->m_iBaseClassIdx = base;
    record->m_iClassIdx = m_pClassList->Add(record);
    m_pDef = record;
    ReorderDefinitions();
    return 1;
}

// A state must sit directly in a class, whose record has to exist already. It joins the class's
// state list here; its functions are merged with those of its base only in InheritState.
int cTreeNod::DefineState()
{
    if (!m_pParent)
        return Report(this, ERR_STATE_SCOPE, m_iIdx);
    cGlDef* owner = m_pParent->m_pDef;
    if (!owner)
        return Report(this, ERR_LOCAL_INFO, m_iIdx);
    if (owner->m_bKind != DEF_CLASS)
        return Report(this, ERR_STATE_SCOPE, m_iIdx);
    if (SearchAll(m_iIdx, nullptr) >= 0)
        return Report(this, ERR_STATE_DEFINED, m_iIdx);
    cGlDef* record = NewRecord(this, DEF_STATE, m_iIdx, m_iIdx);
    record->m_pOwner = owner;
    m_pDef = record;
    cList<cGlDef*>* states = ListOf(owner->m_pStates);
    // A later state of the same name takes the earlier one's place.
    int32_t at = owner->SearchState(m_iIdx);
    if (at >= 0)
        *states->GetAt(at) = record;
    else
        at = states->Add(record);
    // The position within the class's own list. InheritClass sets it anew when the base class has
    // states of its own.
    record->m_iStateIdx = at;
    // The base is looked up once the state is in the list, so a state that
    // names itself finds itself and the inheritance pass reports the cycle.
    if (m_iBix != -1) {
        record->m_iBase = owner->SearchState(m_iBix);
        if (record->m_iBase < 0)
            return Report(this, ERR_BASE_STATE, m_iBix);
    }
    return 1;
}

// Without a parent the function is global and goes into the global list and the name hash;
// otherwise it joins the list of its class or state. No search for an equal name is made, so
// overloads can stand side by side.
int cTreeNod::DefineFunction()
{
    cGlDef* record = NewRecord(this, DEF_FUNCTION, m_iIdx, m_iBix);
    if (m_tip == TN_LATENT_FUNCTION)
        record->m_dwFlags |= DEFF_LATENT;
    if (!m_pParent) {
        m_pDef = record;
        record->m_iGlIdx = m_pGlFncList->Add(record);
        const char* text = g_pScrIdents ? g_pScrIdents->GetText(m_iIdx) : nullptr;
        m_pGlFncHash->Add(text ? text : "", record->m_iGlIdx);
    } else {
        cGlDef* owner = m_pParent->m_pDef;
        if (!owner) {
            // Nothing refers to the record yet, as m_pDef is set only once the owner is known.
            delete record;
            return Report(this, ERR_LOCAL_INFO, m_iIdx);
        }
        m_pDef = record;
        if (owner->m_bKind == DEF_STATE)
            record->m_dwFlags |= DEFF_IN_STATE;
        record->m_pOwner = owner;
        ListOf(owner->m_pFunctions)->Add(record);
    }
    ReorderDefinitions();
    return 1;
}

// Adds the variable to its parent's record and makes a scope record for a parent that has none.
// The name search comes after that step, so the scope already exists when it runs.
int cTreeNod::DefineVariable()
{
    if (!m_pParent)
        return Report(this, ERR_NO_SCOPE, m_iIdx);
    if (!m_pParent->m_pDef) {
        // A statement list's owner becomes a scope.
        cGlDef* scope = NewRecord(m_pParent, DEF_SCOPE, -1, -1);
        m_pParent->m_pDef = scope;
    }
    cGlDef* owner = m_pParent->m_pDef;
    if (SearchAll(m_iIdx, nullptr) >= 0)
        return Report(this, ERR_VAR_DEFINED, m_iIdx);
    const bool managed = m_tip == TN_MANAGED_VAR || m_tip == TN_INSTANCE_VAR;
    // For variables m_iBase holds the array length. It stays -1 for anything but TN_ARRAY_VAR;
    // there it is the first child's m_iIdx, so an integer constant 10 as the size gives 10.
    int32_t count = -1;
    if (m_tip == TN_ARRAY_VAR) {
        if (!m_pChild[0])
            return Report(this, ERR_NO_CHILD1, m_iIdx);
        count = m_pChild[0]->m_iIdx;
    }
    cGlDef* record = NewRecord(this, managed ? DEF_MANAGED : DEF_VARIABLE, m_iIdx, m_iBix);
    record->m_iBase = count;
    if (owner->m_bKind == DEF_CLASS || owner->m_bKind == DEF_STATE)
        record->m_dwFlags |= DEFF_MEMBER;
    record->m_pOwner = owner;
    m_pDef = record;
    ListOf(owner->m_pVars)->Add(record);
    return 1;
}

// Parameters share m_pVars with the function's other variables, while their types go to a separate
// list used for matching overrides.
int cTreeNod::DefineParam()
{
    if (!m_pParent)
        return Report(this, ERR_PARAM_SCOPE, m_iIdx);
    cGlDef* function = m_pParent->m_pDef;
    if (!function)
        return Report(this, ERR_LOCAL_INFO, m_iIdx);
    if (function->m_bKind != DEF_FUNCTION)
        return Report(this, ERR_PARAM_SCOPE, m_iIdx);
    if (SearchAll(m_iIdx, nullptr) >= 0)
        return Report(this, ERR_VAR_DEFINED, m_iIdx);
    const bool reference = m_tip == TN_REF_PARAM;
    cGlDef* record = NewRecord(this, reference ? DEF_REF_PARAM : DEF_PARAM, m_iIdx, m_iBix);
    record->m_pOwner = function;
    m_pDef = record;
    cList<cGlDef*>* vars = ListOf(function->m_pVars);
    vars->Add(record);
    // The sign carries the passing mode: type 7 is stored as 7 by value and as -7 by reference.
    function->AddParamType(reference ? -m_iBix : m_iBix);
    // Counts the whole variable list, so it equals the number of parameters only while no local
    // variable has been added.
    function->m_iParCount = vars->GetCount();
    return 1;
}

// NF_INHERITED makes the node's own step run once, even if a derived class or state has already
// pulled it in early. The node comes before its children because a state copies from its class's
// finished function list.
int cTreeNod::GetInheritanceRec()
{
    guard(cTreeNod::GetInheritanceRec);
    if (!(m_wFlags & NF_INHERITED)) {
        int result = 1;
        if (m_tip == TN_CLASS)
            result = InheritClass();
        else if (m_tip == TN_STATE)
            result = InheritState();
        if (result < 0)
            return result;
        // Set only on success. NF_IN_PROGRESS has done its work by then, and a later visit is
        // stopped by NF_INHERITED instead.
        m_wFlags |= NF_INHERITED;
        m_wFlags &= ~NF_IN_PROGRESS;
    }
    for (cTreeNod* child : m_pChild) {
        const int r = GetInheritance(child);
        if (r < 0)
            return r;
    }
    return 1;
    unguard;
}

// Checks the chain of bases for a cycle, completes the base, then merges its functions and states
// into this class. Classes with no base or an imported one have nothing to merge here.
int cTreeNod::InheritClass()
{
    cGlDef* record = m_pDef;
    if (!record || record->m_bBaseKind != BASE_SCRIPT)
        return 1;
    const int32_t classes = m_pClassList ? m_pClassList->GetCount() : 0;
    if (record->m_iBaseClassIdx < 0 || record->m_iBaseClassIdx >= classes)
        return Report(this, ERR_LOCAL_INFO, m_iBix);
    cGlDef* base = *m_pClassList->GetAt(record->m_iBaseClassIdx);
    // A forward declaration lets two classes extend each other; every
    // lookup along such a chain would go round for ever.
    const cGlDef* link = base;
    // The step limit ends a walk into a cycle that does not contain this class. If C extends A
    // while A and B extend each other, the walk never meets C; with three classes it stops after
    // four links, and the cycle is reported when A's own turn comes through baseNode.
    for (int32_t step = 0; link && step <= classes; step++) {
        if (link == record)
            return Report(this, ERR_CYCLIC, m_iIdx);
        if (link->m_bBaseKind != BASE_SCRIPT || link->m_iBaseClassIdx < 0 || link->m_iBaseClassIdx >= classes)
            break;
        link = *m_pClassList->GetAt(link->m_iBaseClassIdx);
    }
    // A base known first from a forward declaration may be defined later in
    // the tree: it takes its own inherited functions before passing them on,
    // or the slots of the two classes would not agree.
    if (cTreeNod* baseNode = base->m_pNode; baseNode && !(baseNode->m_wFlags & NF_INHERITED)) {
        const int result = baseNode->GetInheritanceRec();
        if (result < 0)
            return result;
    }
    if (base->m_iFile != record->m_iFile)
        record->m_dwFlags |= DEFF_OTHER_FILE;
    LocalCompare(base);
    if (!base->m_pStates || !base->m_pStates->GetCount())
        return 1;
    // Own states take the place of inherited ones of the same name.
    const cList<cGlDef*>* own = record->m_pStates;
    // Base states [Idle, Run] and own states [Run, Jump] give [Idle, own Run, Jump].
    auto* merged = new cList<cGlDef*>(base->m_pStates->GetCount() + 1, 1);
    for (int32_t i = 0; i < base->m_pStates->GetCount(); i++)
        merged->Add(*base->m_pStates->GetAt(i));
    for (int32_t i = 0; own && i < own->GetCount(); i++) {
        cGlDef* state = *own->GetAt(i);
        int32_t at = -1;
        for (int32_t k = 0; k < merged->GetCount() && at < 0; k++)
            if ((*merged->GetAt(k))->m_iName == state->m_iName)
                at = k;
        if (at >= 0)
            *merged->GetAt(at) = state;
        else
            at = merged->Add(state);
        // Own states may have moved: in that example Run goes from 0 to 1 and Jump from 1 to 2.
        // Inherited records keep their position and need no update.
        state->m_iStateIdx = at;
    }
    delete record->m_pStates;
    record->m_pStates = merged;
    return 1;
}

// A state without a named base inherits the functions of its class, and one with a base inherits
// those of that state, completed first if need be.
int cTreeNod::InheritState()
{
    cGlDef* owner = m_pParent ? m_pParent->m_pDef : nullptr;
    if (!m_pDef || !owner)
        return Report(this, ERR_LOCAL_INFO, m_iIdx);
    // Reached again while still in progress, the state depends on itself. With A extending B and B
    // extending A, the call for A enters B, which enters A again and stops here.
    if (m_wFlags & NF_IN_PROGRESS)
        return Report(this, ERR_CYCLIC, m_iIdx);
    m_wFlags |= NF_IN_PROGRESS;
    if (m_iBix == -1) {
        m_pDef->m_iBaseClassIdx = owner->m_iClassIdx;
        return LocalCompare(owner);
    }
    // Searched by name again, since InheritClass may have replaced the list and changed the
    // positions since DefineState ran.
    const int32_t at = owner->SearchState(m_iBix);
    if (at < 0)
        return Report(this, ERR_BASE_STATE, m_iBix);
    cGlDef* base = *owner->m_pStates->GetAt(at);
    cTreeNod* baseNode = base->m_pNode;
    if (baseNode && !(baseNode->m_wFlags & NF_INHERITED)) {
        const int result = baseNode->GetInheritanceRec();
        if (result < 0)
            return result;
    }
    return LocalCompare(base);
}
