// The type check of the syntax tree: resolves identifiers and calls, checks
// operand and argument types against each node's check mask, records the
// conversion every operand needs and computes each node's result type.

#include "engine/script/compiler/TreeNod.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/TreeInternal.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/StrHash.h"

using namespace ScrTree;
using namespace ScrType;

namespace {

// Whether a reference kind names a variable that can be stored to.
bool IsVariableKind(uint8_t kind)
{
    // The checks for CK_LVALUE ask this before they mark child 1 for its address, so a kind
    // missing from the list cannot be assigned to. Functions, states and unresolved names fall
    // through to false.
    return kind == REF_IMP_MEMBER_VAR || kind == REF_VARIABLE || kind == REF_PARAM || kind == REF_REF_PARAM ||
           kind == REF_IMP_GLOBAL_VAR || kind == REF_MANAGED;
}

// CheckOperands uses this to refuse a function on the left of a member access: a function
// reference has no members to look up.
bool IsFunctionRef(uint8_t kind)
{
    return kind == REF_IMP_MEMBER_FNC || kind == REF_MEMBER_FNC || kind == REF_GLOBAL_FNC;
}

// A node the checker adds to a list after node, on its line and in its file.
cTreeNod* InsertAfter(cTreeNod* node, int32_t kind, int32_t category, int32_t idx)
{
    // The new node gets no children and no definition. It takes line and file from its neighbour,
    // so a message or an instruction made from it points at the source that caused it.
    cTreeNod* added = new cTreeNod(0, kind, category, idx, -1, node->m_wLine);
    added->m_iFile = node->m_iFile;
    // The type is filled in by hand, so code that walks the list straight afterwards reads a valid
    // type without the node having been checked.
    added->m_iResultType = category;
    added->m_pParent = node->m_pParent;
    added->m_pPrev = node;
    added->m_pNext = node->m_pNext;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = added;
    node->m_pNext = added;
    // The tail pointer is kept on the first node of a list, so the head has to be found before it
    // can be corrected. In a list A, B with A's m_pLast at B, inserting X after B moves m_pLast to
    // X, while inserting after A leaves it at B.
    cTreeNod* head = node;
    while (head->m_pPrev)
        head = head->m_pPrev;
    if (head->m_pLast == node || !head->m_pLast)
        head->m_pLast = added;
    return added;
}

// Types are compared without their sign, because a negative parameter type marks a reference
// parameter. A function taking type 5 and one taking -5 therefore count as the same signature. The
// caller must have compared the counts already; a count of 0 gives true.
bool SameParams(const int32_t* a, const int32_t* b, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        if (std::abs(a[i]) != std::abs(b[i]))
            return false;
    return true;
}

// The class a class-typed argument carries: negated when it is imported.
int32_t ArgumentClass(const cGlDef* def)
{
    // A class definition names itself, so its own index is used; anything else is a variable whose
    // m_iBaseClassIdx says which class it holds.
    if (def->m_bKind == DEF_CLASS)
        return def->m_iClassIdx;
    // The sign tells the two class tables apart: a variable of imported class 7 gives -7, one of
    // script class 7 gives 7. CheckCall sets m_iBix on the index node to match, and code
    // generation picks the push instruction from that.
    return def->m_dwFlags & DEFF_IMPORTED_BASE ? -def->m_iBaseClassIdx : def->m_iBaseClassIdx;
}

// An imported function of the chain from record on that a script function of
// that name and parameters overrides, and that waits.
bool ImportedLatent(const cImpTree* record, const char* name, const cGlDef* function)
{
    // The limit is one more than the number of imported classes, so a chain of base numbers that
    // runs in a circle still ends. Without a table a single step is allowed.
    const int32_t limit = cTreeNod::m_pImpTable ? cTreeNod::m_pImpTable->GetCount() + 1 : 1;
    for (int32_t step = 0; record && step < limit; step++) {
        for (int32_t i = 0; record->m_pFunctions && i < record->m_pFunctions->GetCount(); i++) {
            const cImpTree* fn = *record->m_pFunctions->GetAt(i);
            // The name is compared with its case, and the parameter count must be equal before the
            // types are looked at, since the loop below indexes both type arrays with the same
            // counter.
            if (!fn->m_pName || std::strcmp(fn->m_pName, name) != 0 || fn->m_iCount != function->m_iParCount)
                continue;
            bool compatible = true;
            // Parameters need only be convertible, not identical. An entry that has a count but no
            // type data is treated as incompatible instead of being read.
            for (int32_t k = 0; k < fn->m_iCount && compatible; k++)
                compatible = fn->m_pData && ScrType::CheckType(fn->m_pData[k], function->m_pParTypes[k], nullptr,
                                                               false) != -1;
            // A matching function that does not wait does not end the search; a class further down
            // the chain may still declare one that does.
            if (compatible && fn->m_iLatent)
                return true;
        }
        record = ImpAt(record->m_iBaseNumber);
    }
    return false;
}

} // namespace

namespace ScrTree {

// Follows the base classes from start through the script's classes until one derives straight from
// an imported class, and returns that class's index in the import table. If A derives from B and B
// from imported class 5, the answer is 5 and last receives B. A null start, a class without a base
// or a chain that runs in a circle gives -1 and leaves last untouched.
int32_t ImportedEnd(const cGlDef* start, const cGlDef** last)
{
    const int32_t limit = cTreeNod::m_pClassList ? cTreeNod::m_pClassList->GetCount() + 1 : 1;
    const cGlDef* record = start;
    for (int32_t step = 0; record && step <= limit; step++) {
        if (record->m_iBaseClassIdx < 0)
            return -1;
        // The flag decides which table m_iBaseClassIdx refers to, so it must be tested before the
        // number is used with ClassAt.
        if (record->m_dwFlags & DEFF_IMPORTED_BASE) {
            if (last)
                *last = record;
            return record->m_iBaseClassIdx;
        }
        record = ClassAt(record->m_iBaseClassIdx);
    }
    return -1;
}

// Follows the base numbers in the import table and succeeds on reaching index 0. With class 9
// based on 4 and 4 based on 0 the answer is true; a chain that ends in a negative number, a
// missing record or a circle gives false. Index 0 itself succeeds without a lookup, and a negative
// start such as the -1 of ImportedEnd fails.
bool ImportedFromRoot(int32_t index)
{
    const int32_t limit = cTreeNod::m_pImpTable ? cTreeNod::m_pImpTable->GetCount() + 1 : 1;
    for (int32_t step = 0; index >= 0 && step <= limit; step++) {
        if (index == 0)
            return true;
        const cImpTree* record = ImpAt(index);
        if (!record)
            return false;
        index = record->m_iBaseNumber;
    }
    return false;
}

} // namespace ScrTree

// A class type is written as the index of the class's name in the identifier table, so a number
// inside that table's range is taken for a class. Without a table nothing counts as one.
bool cTreeNod::IsClassType(int32_t type)
{
    return type >= 0 && g_pScrIdents && type < g_pScrIdents->GetCount();
}

// Wraps the type comparison of ScrType with the reporting and the conversion slot of a node. A
// result of -1 from the comparison is the mismatch; with report off it is handed back silently,
// which lets a caller use the test as a question.
int32_t cTreeNod::CheckType(int32_t expected, int32_t actual, int32_t line, uint8_t* conversion, bool reverse,
                            bool report)
{
    // The slot is cleared before the comparison, so a mismatch does not leave an older conversion
    // behind. It also means that, of several checks sharing one slot, the last one decides.
    if (conversion)
        *conversion = 0;
    int32_t code = 0;
    const int32_t result = ScrType::CheckType(expected, actual, &code, reverse);
    if (result != -1) {
        if (conversion)
            *conversion = static_cast<uint8_t>(code);
        return result;
    }
    if (!report)
        return -1;
    return ScrError(nullptr, m_iFile, ERR_TYPES, "", line, -1, "", -1);
}

// Whatever index type was accepted, the answer is tInt, so callers only need to test for a
// negative result.
int32_t cTreeNod::CheckIsIdx(int32_t type)
{
    if (IsIndexType(type))
        return tInt;
    return Report(this, ERR_INDEX);
}

// Turns the escapes of a string constant into the characters they stand for, inside the string
// table itself. Every node holding the same string index sees the changed text. An index outside
// the table is reported as an error.
int cTreeNod::ReplaceSlashes(int32_t string)
{
    guard(cTreeNod::ReplaceSlashes);
    if (!g_pScrStrings || string < 0 || string >= g_pScrStrings->GetCount())
        return Report(this, ERR_GENERAL);
    char* text = (*g_pScrStrings->GetAt(string))->m_pText;
    const size_t length = text ? std::strlen(text) : 0;
    // An escape takes two characters, so a shorter text cannot contain one; this also covers a
    // missing text.
    if (length < 2)
        return 1;
    // The write position never passes the read position, because each round writes one character
    // and reads one or two. That is what allows the work to be done in place.
    size_t read = 0, write = 0;
    while (read < length) {
        const char c = text[read];
        // A backslash at the very end has no partner and is copied as an ordinary character.
        if (c == '\\' && read + 1 < length) {
            char escaped = 0;
            switch (text[read + 1]) {
            case '"': escaped = '"'; break;
            case '\'': escaped = '\''; break;
            case '\\': escaped = '\\'; break;
            case 'a': escaped = 7; break;
            case 'b': escaped = 8; break;
            case 'f': escaped = 12; break;
            case 'n': escaped = 10; break;
            case 'r': escaped = 13; break;
            case 't': escaped = 9; break;
            case 'v': escaped = 11; break;
            default: break;
            }
            // An unknown escape is left alone: for \q the backslash is copied here and the q in
            // the next round. A known one shrinks by a character, so a\tb goes from four
            // characters to three.
            if (escaped) {
                text[write++] = escaped;
                read += 2;
                continue;
            }
        }
        text[write++] = c;
        read++;
    }
    // Clears the characters left over from the longer text. For a\tb that is one byte, and the old
    // terminator behind it stays in place.
    std::memset(text + write, 0, length - write);
    return 1;
    unguard;
}

// Looks through this node, the nodes after it in the list and all their children. It proves only
// that a return exists, not that every path reaches one: a return inside an if without an else is
// enough.
int cTreeNod::HasRet()
{
    for (cTreeNod* node = this; node; node = node->m_pNext) {
        if (node->m_tip == TN_RETURN)
            return 1;
        for (cTreeNod* child : node->m_pChild)
            if (child && child->HasRet())
                return 1;
    }
    return 0;
}

// Counts the functions in the same scope with this name and these parameters, and returns 0 when
// there are two or more. The function being checked is in the list too, so a single match is the
// normal case. latent is set when a match waits, and is otherwise left as the caller initialised
// it.
int cTreeNod::OvrCheck(const char* name, const int32_t* paramTypes, int32_t count, int* latent)
{
    guard(cTreeNod::OvrCheck);
    // A function without parameters is accepted here without a search, so latent is not touched
    // for it either.
    if (!name || count < 1)
        return 1;
    int matches = 0;
    auto consider = [&](const cGlDef* fn) {
        if (fn->m_iParCount != count || !fn->m_pParTypes || !SameParams(fn->m_pParTypes, paramTypes, count))
            return;
        matches++;
        if (fn->m_dwFlags & DEFF_LATENT)
            *latent = 1;
    };
    // A function without a parent node is global, so the global hash is searched; for the others
    // only the functions of the enclosing definition count.
    if (!m_pParent) {
        if (!m_pGlFncHash || !m_pGlFncList)
            return 1;
        const int32_t bucket = m_pGlFncHash->Key(name);
        // The walk starts behind the bucket's own node. Other names can share the bucket, so the
        // name is compared again, and the stored value is checked against the list before it is
        // used as an index.
        for (const cHNod* node = m_pGlFncHash->GetBucket(bucket)->m_pNext; node; node = node->m_pNext) {
            if (cStrHash::NamesMatch(node->m_pName, name) && node->m_iValue >= 0 &&
                node->m_iValue < m_pGlFncList->GetCount())
                consider(*m_pGlFncList->GetAt(node->m_iValue));
        }
    } else if (const cGlDef* scope = m_pParent->m_pDef; scope && scope->m_pFunctions) {
        for (int32_t i = 0; i < scope->m_pFunctions->GetCount(); i++) {
            const cGlDef* fn = *scope->m_pFunctions->GetAt(i);
            const char* text = IdentText(fn->m_iName);
            if (text && std::strcmp(text, name) == 0)
                consider(fn);
        }
    }
    return matches >= 2 ? 0 : 1;
    unguard;
}

// Marks the function around node as one that changes state. CheckCall reads the mark on the
// function it calls and repeats this for the caller, so the property climbs from callee to caller.
// A node outside a function is ignored.
void cTreeNod::SetStateChanging(cTreeNod* node, int* error)
{
    cTreeNod* function = EnclosingFunction(node);
    if (!function)
        return;
    if (!function->m_pDef) {
        *error = Report(function, ERR_LOCAL_INFO, function->m_iIdx);
        return;
    }
    function->m_pDef->m_dwFlags |= DEFF_STATE_CHANGING;
}

// Any reference other than a state passes at once. A state may be named only below a TN_STATE
// node, and otherwise the error is set and found keeps its value.
void cTreeNod::ChechForState(int* found, int* error)
{
    if (m_bRefKind != REF_STATE) {
        *found = 1;
        return;
    }
    if (Enclosing(this, [](int32_t kind) { return kind == TN_STATE; }))
        *found = 1;
    else
        *error = Report(this, ERR_STATE_CALL, m_iIdx);
}

// Checks one node after its children, in a fixed order: class name, identifier, call, function,
// operands, then the special forms. Later steps read what earlier ones stored, such as the
// children's types and m_pResDef, and are skipped once an error is set. The answer is the node's
// result type, or the error when that is negative.
int cTreeNod::CheckRec()
{
    guard(cTreeNod::CheckRec);
    int error = 0;
    CheckChildren(&error);

    if (!error && (m_dwChecks & CK_CLASS_TYPED)) {
        cGlDef* found = nullptr;
        // found stays null when the name belongs to an imported class. The index alone would be
        // ambiguous, so the flag set below records which table it counts in.
        const int32_t at = SearchAll(m_iBix, &found);
        if (!m_pDef) {
            error = Report(this, ERR_LOCAL_INFO, m_iIdx);
        } else if (at < 0 || (found && found->m_bKind != DEF_CLASS)) {
            error = Report(this, ERR_CLASS_TYPE, m_iBix);
        } else {
            m_pDef->m_iBaseClassIdx = at;
            if (!found)
                m_pDef->m_dwFlags |= DEFF_IMPORTED_BASE;
            else if (found->m_iFile != m_iFile)
                m_pDef->m_dwFlags |= DEFF_OTHER_FILE;
        }
    }
    if (!error && (m_dwChecks & CK_IDENT))
        CheckIdentifier(&error);
    if (!error && (m_dwChecks & CK_CALL))
        CheckCall(&error);
    if (!error && (m_dwChecks & CK_FUNCTION))
        CheckFunction(&error);
    if (!error)
        CheckOperands(&error);

    if (!error && (m_dwChecks & CK_SETSTATE)) {
        // The search starts at the parent, as the function to be marked lies above this statement.
        SetStateChanging(m_pParent, &error);
        cGlDef* state = nullptr;
        if (!error && FindState(m_iIdx, &state) && state) {
            // Code generation takes the state's number from m_pResDef, so a state that could not
            // be found has to stop here.
            m_pResDef = state;
            m_bRefKind = REF_UNRESOLVED;
        } else if (!error) {
            error = Report(this, ERR_LEFT_MEMBER, m_iIdx);
        }
    }
    if (!error && (m_dwChecks & CK_OBJECT_C1)) {
        // CheckType has already printed the message, so only the code is set. On success the
        // object is marked to be passed by address and not by value.
        if (CheckType(tObject, m_iChildTypes[0], m_wLine, &m_bConversion, m_dwChecks & CK_REVERSE, true) < 0)
            error = ERR_TYPES;
        else if (m_pChild[0])
            m_pChild[0]->m_wFlags |= NF_ADDRESS;
    }
    if (!error && (m_dwChecks2 & CH2_FORMAT)) {
        // The format is the second entry of the list in child 1; the first is the destination.
        // Counting starts at 1 for that destination, so a format with one integer gives 3 words
        // and with one float 4.
        cTreeNod* format = m_pChild[0] ? m_pChild[0]->m_pNext : nullptr;
        if (!format)
            error = Report(this, ERR_CHILD2);
        else if (CheckType(tString, format->m_iResultType, m_wLine, &m_bConversion, m_dwChecks & CK_REVERSE, true) < 0)
            error = ERR_TYPES;
        else
            CheckFormat(&error, 1, format);
        if (!error && m_iIdx <= 1)
            error = Report(this, ERR_CHILD2);
        // Only a literal format can have its escapes replaced now; a format held in a variable is
        // left as it is.
        if (!error && format->m_tip == TN_STRING_CONST) {
            const int r = ReplaceSlashes(format->m_iIdx);
            if (r < 0)
                error = r;
        }
    }

    // Runs even after an error, so the node always has some type, but the return below prefers the
    // error.
    m_iResultType = ResultType();

    if (!error && (m_dwChecks2 & CH2_CALL_STATEMENT)) {
        // This has to follow ResultType, because only a call that leaves a value needs the extra
        // node. A void call gets none, since discarding after it would take a word that is not
        // there.
        if (!m_pChild[0])
            error = Report(this, ERR_CHILD1);
        else if (m_iResultType != tVoid) {
            // The value a call statement leaves is dropped.
            InsertAfter(this, TN_DISCARD, CAT_STATEMENT, -1);
            Report(this, WARN_SILENT);
        }
    }
    if (!error && (m_dwChecks2 & CH2_NEEDS_BASECLASS)) {
        // Outside a class there is no chain to follow and the index becomes -1, which is reported
        // the same way as a class that does not lead back to imported class 0.
        cTreeNod* cls = Enclosing(this, [](int32_t kind) { return kind == TN_CLASS; });
        const int32_t imported = cls && cls->m_pDef ? ImportedEnd(cls->m_pDef, nullptr) : -1;
        if (imported < 0 || !ImportedFromRoot(imported))
            error = Report(this, ERR_NEEDS_BASECLASS);
    }
    return error < 0 ? error : m_iResultType;
    unguard;
}

// All five children are checked even when one fails, so that one run can report several mistakes.
// The first error is the one that is kept.
int cTreeNod::CheckChildren(int* error)
{
    for (int i = 0; i < 5; i++) {
        if (!m_pChild[i]) {
            // A missing child gets a code of its own, so the type array holds no value left from
            // elsewhere.
            m_iChildTypes[i] = ERR_UNDEFINED_CHILD;
            continue;
        }
        m_iChildTypes[i] = Check(m_pChild[i]);
        if (m_iChildTypes[i] < 0 && !*error)
            *error = m_iChildTypes[i];
    }
    return *error;
}

int cTreeNod::CheckIdentifier(int* error)
{
    int32_t local = -1;
    cGlDef* def = nullptr;
    cImpTree* entry = nullptr;
    // When child 1 is itself a name, it is the left side of an access, and this name is looked up
    // from there. Otherwise the lookup starts at this node, and a miss is reported as an unknown
    // name instead of an unknown member.
    cTreeNod* scope = m_pChild[0] && (m_pChild[0]->m_dwChecks & CK_IDENT) ? m_pChild[0] : nullptr;
    if (scope) {
        int found = scope->FindLocal(m_iIdx, &local, &def, &entry);
        // An index looks the array up through its own scopes, which end at a
        // block; the array is then found where the indexed name stands.
        if (!found && m_tip == TN_IDENT_INDEX) {
            // The outputs are reset so that nothing from the failed lookup can mix with the second
            // one.
            local = -1;
            def = nullptr;
            entry = nullptr;
            found = FindLocal(m_iIdx, &local, &def, &entry);
        }
        if (!found)
            return *error = Report(this, ERR_LEFT_MEMBER, m_iIdx);
    } else if (!FindLocal(m_iIdx, &local, &def, &entry)) {
        return *error = Report(this, ERR_ID_NOT_FOUND, m_iIdx);
    }
    // These four fields are the result that later steps work from: ResultType looks at the
    // imported entry first and at the script definition next, and the kind decides whether the
    // name can be stored to or indexed.
    m_iLocalIdx = local;
    m_pResDef = def;
    m_pResEntry = entry;
    m_bRefKind = GetElt(local, def, entry);
    // found is needed for the call only; the answer that counts here is the error.
    int found = 0;
    ChechForState(&found, error);
    return *error;
}

// Finds the function for a call by its name and argument types, then prepares each argument and
// checks the rules for functions that change state or wait. It relies on the arguments having been
// checked, as it reads their result types.
int cTreeNod::CheckCall(int* error)
{
    cTreeNod* callee = m_pChild[0];
    if (!callee)
        return *error = Report(this, ERR_CHILD1);
    // The arguments are copied out first because class index nodes are inserted into the same list
    // further down. Through the copy, position i still means parameter i after an insertion.
    std::vector<cTreeNod*> args;
    std::vector<int32_t> types;
    for (cTreeNod* arg = m_pChild[1]; arg; arg = arg->m_pNext) {
        args.push_back(arg);
        types.push_back(arg->m_iResultType);
    }
    const int32_t count = static_cast<int32_t>(args.size());
    const char* name = callee->GetIdxStr();
    cGlDef* def = nullptr;
    cImpTree* entry = nullptr;
    // The search is given the type array itself, and what the array holds afterwards is stored as
    // the conversion of each argument. The argument types must therefore not be read from it
    // again.
    const int32_t at = callee->SearchFnc(name, types.data(), count, &def, &entry);
    if (at < 0)
        return *error = Report(this, ERR_INVALID_CALL, -1, name);
    m_iLocalIdx = at;
    m_pResDef = def;
    m_pResEntry = entry;
    m_bRefKind = GetElt(at, def, entry);

    if (entry && entry->m_iCount > 0 && entry->m_pData) {
        // The flag is for imported functions whose parameters are all floats; a single other type
        // among them clears it, and a function without parameters does not get it.
        bool allFloat = true;
        for (int32_t i = 0; i < entry->m_iCount; i++)
            allFloat = allFloat && entry->m_pData[i] == tFloat;
        if (allFloat)
            m_wFlags |= NF_ALL_FLOAT;
    }
    for (int32_t i = 0; i < count; i++) {
        cTreeNod* arg = args[static_cast<size_t>(i)];
        arg->m_bConversion = static_cast<uint8_t>(types[static_cast<size_t>(i)]);
        if (entry && entry->m_pData && entry->m_pData[i] == tObject) {
            arg->m_wFlags |= NF_ADDRESS;
            // The class is read from the argument's definition, so an object expression without
            // one cannot be passed.
            if (!arg->m_pResDef)
                return *error = Report(arg, ERR_LOCAL_INFO, arg->m_iIdx);
            // The machine takes an object argument as its address and its class.
            cTreeNod* index = InsertAfter(arg, TN_CLASS_INDEX, tInt, ArgumentClass(arg->m_pResDef));
            // The mark says that the index is an imported one. A variable of imported class 7
            // gives an index node with -7 and mark 1; a variable of script class 7 gives 7 and
            // mark 0.
            index->m_iBix = arg->m_pResDef->m_bKind != DEF_CLASS && (arg->m_pResDef->m_dwFlags & DEFF_IMPORTED_BASE);
        } else if (def && def->m_pParTypes && def->m_pParTypes[i] < 0) {
            // A negative parameter type of a script function stands for a reference, so the
            // argument is passed by its address.
            arg->m_wFlags |= NF_ADDRESS;
        }
    }

    if (def && (def->m_dwFlags & DEFF_STATE_CHANGING)) {
        SetStateChanging(this, error);
        if (*error)
            return *error;
        if (callee->m_tip == TN_MEMBER || callee->m_tip == TN_MEMBER_INDEX) {
            bool managed = false;
            // Walks leftwards through the access, so that in a.b.f() both b and a are looked at.
            // One managed reference anywhere in it is enough to permit the call.
            for (cTreeNod* object = callee->m_pChild[0]; object && !managed; object = object->m_pChild[0])
                managed = object->m_bRefKind == REF_MANAGED;
            if (!managed)
                return *error = Report(this, ERR_STATE_CHANGING, -1, name);
        }
    }
    const bool latent = (def && (def->m_dwFlags & DEFF_LATENT)) || (entry && entry->m_iLatent);
    if (latent) {
        const cTreeNod* function = EnclosingFunction(this);
        const char* caller = function ? IdentText(function->m_iIdx) : nullptr;
        // A function that waits may be called from a latent function, or from a plain function
        // named exactly Update. A call outside a function fails as well.
        const bool allowed = function && (function->m_tip == TN_LATENT_FUNCTION ||
                                          (function->m_tip == TN_FUNCTION && caller && std::strcmp(caller, "Update") == 0));
        if (!allowed)
            return *error = Report(this, ERR_LATENT_CALL, -1, name);
    }
    return *error;
}

int cTreeNod::CheckFunction(int* error)
{
    // A node without a parent is global, and latent functions are accepted only inside something.
    if (m_tip == TN_LATENT_FUNCTION && !m_pParent)
        return *error = Report(this, ERR_LATENT_SCOPE, m_iIdx);
    if (!m_pDef)
        return *error = Report(this, ERR_LOCAL_INFO, m_iIdx);
    std::vector<int32_t> params;
    for (const cTreeNod* param = m_pChild[0]; param; param = param->m_pNext)
        params.push_back(param->m_iResultType);
    const char* name = IdentText(m_iIdx);
    // Starts at 0 because OvrCheck writes it only when it finds a match that waits.
    int latent = 0;
    if (!OvrCheck(name, params.data(), static_cast<int32_t>(params.size()), &latent))
        return *error = Report(this, ERR_OVERRIDE, m_iIdx);
    if (latent) {
        m_pDef->m_dwFlags |= DEFF_LATENT;
    } else if (m_pParent && name) {
        // An override must wait when the imported function it replaces does, even if the script
        // does not say so. The mark is what CheckCall tests later at the places that call it.
        cTreeNod* cls = Enclosing(this, [](int32_t kind) { return kind == TN_CLASS; });
        if (cls && !cls->m_pDef)
            return *error = Report(cls, ERR_LOCAL_INFO, cls->m_iIdx);
        if (cls && ImportedLatent(ImpAt(ImportedEnd(cls->m_pDef, nullptr)), name, m_pDef))
            m_pDef->m_dwFlags |= DEFF_LATENT;
    }
    // m_iBix is the return type and child 2 the body. A function that returns something must have
    // a body containing at least one return.
    if (m_iBix != tVoid) {
        if (!m_pChild[1])
            return *error = Report(this, ERR_CHILD2, m_iIdx);
        if (!m_pChild[1]->HasRet())
            return *error = Report(this, ERR_NO_RETURN, m_iIdx);
    }
    return *error;
}

int cTreeNod::CheckSwitch(int* error)
{
    const int32_t value = m_iChildTypes[0];
    if (value < 0)
        return *error = Report(this, ERR_CASE_EXPR);
    const bool reverse = m_dwChecks & CK_REVERSE;
    // The second default is the error; the first is counted and otherwise ignored.
    int defaults = 0;
    for (cTreeNod* label = m_pChild[1]; label; label = label->m_pNext) {
        if (label->m_tip == TN_DEFAULT) {
            if (++defaults == 2)
                return *error = Report(label, ERR_DEFAULTS);
        } else if (label->m_tip == TN_CASE) {
            // The conversion is stored on the label, not on the switch, because each case makes
            // its own comparison. Code generation adds it to BIN_EQ_I to pick the variant.
            const int32_t first = label->m_pChild[0] ? label->m_pChild[0]->m_iResultType : ERR_UNDEFINED_CHILD;
            if (label->CheckType(value, first, label->m_wLine, &label->m_bConversion, reverse, true) < 0)
                return *error = Report(label, ERR_CASE_OP);
        }
    }
    return *error;
}

// Counts the argument words of a formatted output from first on; a float goes
// to the machine as a double, so it is followed by the node that widens it.
int cTreeNod::CheckFormat(int* error, int32_t start, cTreeNod* first)
{
    // With start 0, a string, an integer and a float give 1 + 1 + 2 = 4 words.
    int32_t words = start;
    for (cTreeNod* arg = first; arg; arg = arg->m_pNext) {
        words++;
        if (arg->m_iResultType == tFloat) {
            // arg moves on to the inserted node so that the loop steps over it. That node has the
            // type tFloat as well, and visiting it would insert another one after it without end.
            arg = InsertAfter(arg, TN_FLOAT_LOW, tFloat, -1);
            words++;
        }
    }
    // The count replaces m_iIdx, where code generation picks it up as the operand of the trace or
    // sprintf instruction.
    m_iIdx = words;
    return *error;
}

// Accepts a managed variable only if its class leads back to imported class 0. For an imported
// class the variable itself is marked; for a script class the mark goes to the last script class
// in the chain, the one that derives directly from the imported class.
int cTreeNod::CheckManaged(int* error)
{
    if (!m_pDef)
        return *error = Report(this, ERR_LOCAL_INFO, m_iIdx);
    if (m_pDef->m_dwFlags & DEFF_IMPORTED_BASE) {
        if (!ImportedFromRoot(m_pDef->m_iBaseClassIdx))
            return *error = Report(this, ERR_MANAGED, m_iIdx);
        m_pDef->m_dwFlags |= DEFF_AUTO_DONE;
        return *error;
    }
    const cGlDef* last = nullptr;
    const int32_t imported = ImportedEnd(ClassAt(m_pDef->m_iBaseClassIdx), &last);
    if (imported < 0 || !ImportedFromRoot(imported) || !last)
        return *error = Report(this, ERR_MANAGED, m_iIdx);
    // ImportedEnd hands the record out as const, but it belongs to the class list and is meant to
    // carry the mark.
    const_cast<cGlDef*>(last)->m_dwFlags |= DEFF_AUTO_DONE;
    return *error;
}

// Runs the checks chosen by the bits of m_dwChecks. Most of them write the same m_bConversion, and
// each comparison clears it first, so when several bits are set the order of the tests below
// decides which conversion survives.
int cTreeNod::CheckOperands(int* error)
{
    const bool reverse = m_dwChecks & CK_REVERSE;
    const int32_t* child = m_iChildTypes;
    // Does nothing once an error is set, which is why the simple checks below need no test of
    // their own.
    auto against = [&](int32_t expected, int32_t actual) {
        if (!*error && CheckType(expected, actual, m_wLine, &m_bConversion, reverse, true) < 0)
            *error = ERR_TYPES;
    };
    auto index = [&](int32_t type) {
        if (!*error && CheckIsIdx(type) < 0)
            *error = ERR_INDEX;
    };
    auto every = [&](int32_t expected, bool ownConversion) {
        for (int i = 0; i < 5 && !*error; i++) {
            if (!m_pChild[i])
                continue;
            // For the float checks every operand keeps its own conversion, since an integer may
            // stand beside a float. The other uses share the conversion of the node.
            uint8_t* conversion = ownConversion ? &m_pChild[i]->m_bConversion : &m_bConversion;
            if (CheckType(expected, child[i], m_wLine, conversion, reverse, true) < 0)
                *error = ERR_TYPES;
        }
    };
    const uint32_t checks = m_dwChecks;

    if (checks & CK_BIX_C1)
        against(m_iBix, child[0]);
    if (checks & CK_INDEX_C1)
        index(child[0]);
    if (checks & CK_BIX_C2)
        against(m_iBix, child[1]);
    if (checks & CK_INDEX_C2)
        index(child[1]);
    if (!*error && (checks & CK_RETURN)) {
        // A return is compared with the return type of the function around it, which is kept in
        // that function's m_iBix. A void function must not return a value.
        const cTreeNod* function = EnclosingFunction(this);
        if (!function)
            return *error = Report(this, ERR_NO_RETURNING_FNC);
        if (function->m_iBix == tVoid) {
            if (m_pChild[0])
                return *error = Report(this, ERR_VOID_RETURN);
            m_bConversion = 0;
        } else {
            against(function->m_iBix, child[0]);
        }
    }
    if (checks & CK_BOOL_C1)
        against(tBool, child[0]);
    if (checks & CK_BOOL_C2)
        against(tBool, child[1]);
    if (!*error && (checks & CK_SWITCH))
        CheckSwitch(error);
    if (!*error && (checks & CK_TRACE)) {
        against(tString, child[0]);
        if (!*error) {
            // Here the string is the first entry of the list, so counting starts at 0 and the
            // string itself is word 1.
            CheckFormat(error, 0, m_pChild[0]);
            if (m_iIdx < 1)
                return *error = Report(this, ERR_CHILD1);
            if (m_pChild[0]->m_tip == TN_STRING_CONST) {
                const int r = ReplaceSlashes(m_pChild[0]->m_iIdx);
                if (r < 0)
                    return *error = r;
            }
        }
    }
    if (!*error && (checks & CK_MEMBER)) {
        if (!m_pChild[0] || IsFunctionRef(m_pChild[0]->m_bRefKind))
            return *error = Report(this, ERR_LEFT_MEMBER, m_iIdx);
    }
    // The first child gives the expected type, so the second is the one converted to fit it;
    // swapping them would convert the wrong side.
    if (checks & CK_C1_C2)
        against(child[0], child[1]);
    if (checks & CK_FLOAT_C1)
        against(tFloat, child[0]);
    if (!*error && (checks & CK_NOT_STRING_C1)) {
        // A test that must fail: it keeps the conversion the operands chose.
        if (CheckType(tString, child[0], m_wLine, nullptr, reverse, false) != -1)
            return *error = Report(this, ERR_TYPES);
    }
    if (!*error && (checks & CK_LVALUE)) {
        if (!m_pChild[0])
            return *error = Report(this, ERR_CHILD1);
        if (!IsVariableKind(m_pChild[0]->m_bRefKind))
            return *error = Report(this, ERR_NOT_VARIABLE, m_pChild[0]->m_iIdx);
        // The child is then compiled to its address, which the storing instruction needs in place
        // of the value.
        m_pChild[0]->m_wFlags |= NF_ADDRESS;
    }
    if (checks & CK_INT_C1)
        against(tInt, child[0]);
    if (!*error && (checks & CK_MANAGED))
        CheckManaged(error);
    if (checks & CK_INT_C2)
        against(tInt, child[1]);
    if (checks & CK_STRING_C1)
        against(tString, child[0]);
    if (!*error && (checks & CK_INT_ALL))
        every(tInt, false);
    if (!*error && (checks & CK_FLOAT_ALL))
        every(tFloat, true);
    if (!*error && (checks & CK_STRING_ALL))
        every(tString, false);
    if (checks & CK_C2_C3)
        against(child[1], child[2]);
    if (!*error && (checks & CK_BREAK)) {
        // The search begins at the parent and accepts loops and switches alike. LoopTarget makes
        // the same search again when the code is generated.
        if (!Enclosing(m_pParent, [](int32_t kind) { return IsLoopKind(kind) || IsSwitchKind(kind); }))
            return *error = Report(this, ERR_NO_BREAKABLE);
    }
    if (!*error && (checks & CK_NOT_CLASS_C1) && IsClassType(child[0]))
        return *error = Report(this, ERR_TYPES);
    return *error;
}

// For most nodes the category is the result type itself. The others derive it from a child, from
// the declared type in m_iBix or from what the name or call was resolved to.
int32_t cTreeNod::ResultType()
{
    switch (m_iCategory) {
    case tVoid:
    case tShort:
    case tVect3:
    case tVect2:
    case tBool:
    case CAT_STATEMENT:
    case CAT_CLASS:
    case CAT_LABEL:
    case CAT_STATE_OR_FUNCTION:
    case tString:
    case tChar:
    case tFloat:
    case tInt: return m_iCategory;
    case CAT_AS_CHILD1:
    case CAT_CASE: return m_iChildTypes[0] < 0 ? ERR_CHILD1_RETURN : m_iChildTypes[0];
    case CAT_AS_CHILD2: return m_iChildTypes[1] < 0 ? ERR_CHILD2_RETURN : m_iChildTypes[1];
    case CAT_DECLARATION: return m_iBix;
    case CAT_MEMBER:
    case CAT_IDENT:
    case CAT_CALL:
    case CAT_CLASS_TYPED: {
        // The order matters: an imported entry wins over a script definition, and the local index
        // is tried as an import number only when neither was found.
        if (m_pResEntry)
            return m_pResEntry->m_iType;
        // A class-typed node takes the definition's m_iBase; a plain name, member or call takes
        // its m_iType.
        if (m_pResDef)
            return m_iCategory == CAT_CLASS_TYPED ? m_pResDef->m_iBase : m_pResDef->m_iType;
        if (const cImpTree* entry = ImpAt(m_iLocalIdx))
            return entry->m_iType;
        if (!m_pDef)
            return -1;
        if (m_pDef->m_iBaseClassIdx < 0)
            return ERR_LOCAL_INFO;
        if (m_pDef->m_dwFlags & DEFF_IMPORTED_BASE) {
            const cImpTree* imported = ImpAt(m_pDef->m_iBaseClassIdx);
            return imported ? imported->m_iType : ERR_LOCAL_INFO;
        }
        return m_iBix;
    }
    case 0: return 0;
    default: return -1;
    }
}
