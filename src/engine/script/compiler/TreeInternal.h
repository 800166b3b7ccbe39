#pragma once
// What the passes of the syntax tree share among themselves: the message
// codes they report, the table accessors and the walks up the tree.

#include <cstdint>

#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/ImpTree.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/StrTable.h"

namespace ScrTree {

enum eCode : int
{
    ERR_ID_NOT_FOUND = -10,
    ERR_LOCAL_INFO = -11,
    ERR_DATA = -14,
    ERR_OVERRIDE = -15,
    ERR_NO_RETURNING_FNC = -16,
    ERR_CHILD1 = -17,
    ERR_CHILD2 = -18,
    ERR_NOT_VARIABLE = -23,
    ERR_LEFT_MEMBER = -25,
    ERR_NO_BREAKABLE = -26,
    ERR_CLASS_SIZE = -27,
    ERR_NO_CONTINUE = -28,
    ERR_NO_RETURN = -29,
    ERR_TYPES = -30,
    ERR_INDEX = -31,
    ERR_VOID_RETURN = -32,
    ERR_CASE_EXPR = -33,
    ERR_CASE_OP = -34,
    ERR_DEFAULTS = -35,
    ERR_INVALID_CALL = -36,
    ERR_CLASS_TYPE = -37,
    ERR_STATE_CALL = -39,
    ERR_MANAGED = -40,
    ERR_LATENT_SCOPE = -41,
    ERR_LATENT_CALL = -42,
    ERR_STATE_CHANGING = -43,
    ERR_NEEDS_BASECLASS = -45,
    ERR_EXPRESSION_DEPTH = -46,
    ERR_STATEMENT_DEPTH = -47,
    ERR_UNDEFINED_CHILD = -51,
    ERR_GENERAL = -52,
    ERR_CHILD1_RETURN = -53,
    ERR_CHILD2_RETURN = -54,
    WARN_SILENT = -90,
    WARN_NO_CODE = -91,
    ERR_NEXT_INPUT = -100,
    ERR_CHILD_INPUT = -101,
    ERR_CHILD_OUTPUT = -106,
    ERR_SCOPE = -111,
    ERR_CALL_INFO = -112,
};

inline const char* IdentText(int32_t name)
{
    return g_pScrIdents ? g_pScrIdents->GetText(name) : nullptr;
}

inline cImpTree* ImpAt(int32_t index)
{
    const cList<cImpTree*>* table = cTreeNod::m_pImpTable;
    return table && index >= 0 && index < table->GetCount() ? *table->GetAt(index) : nullptr;
}

inline cGlDef* ClassAt(int32_t index)
{
    const cList<cGlDef*>* classes = cTreeNod::m_pClassList;
    return classes && index >= 0 && index < classes->GetCount() ? *classes->GetAt(index) : nullptr;
}

// Reports code at the node's file and line; the name part is the identifier
// when ident is one, else text.
inline int Report(const cTreeNod* node, int code, int32_t ident = -1, const char* text = "")
{
    return ScrError(nullptr, node->m_iFile, code, text ? text : "", node->m_wLine, ident, "", -1);
}

inline bool IsFunctionKind(int32_t kind)
{
    return kind == TN_FUNCTION || kind == TN_LATENT_FUNCTION || kind == TN_FUNCTION_ALT;
}

inline bool IsLoopKind(int32_t kind)
{
    return kind == TN_DO_WHILE || kind == TN_FOR || kind == TN_WHILE;
}

inline bool IsSwitchKind(int32_t kind)
{
    return kind == TN_SWITCH || kind == TN_SWITCH_STR;
}

// The nearest ancestor (or the node itself) of one of the kinds the test accepts.
template <typename Test>
cTreeNod* Enclosing(cTreeNod* node, Test test)
{
    for (; node; node = node->m_pParent)
        if (test(node->m_tip))
            return node;
    return nullptr;
}

inline cTreeNod* EnclosingFunction(cTreeNod* node)
{
    return Enclosing(node, IsFunctionKind);
}

// Where a class chain leaves the script classes: the imported class at its
// end, or -1 when it ends without one. last receives the last script class.
int32_t ImportedEnd(const cGlDef* start, const cGlDef** last);
// 1 when the imported class at index derives from (or is) entry 0.
bool ImportedFromRoot(int32_t index);

} // namespace ScrTree

namespace ScrTree {

// Bits of the check mask.
enum eCheckBits : uint32_t
{
    CK_IDENT = 0x00000002,
    CK_FUNCTION = 0x00000004,
    CK_BIX_C1 = 0x00000008,
    CK_INDEX_C1 = 0x00000010,
    CK_BIX_C2 = 0x00000020,
    CK_RETURN = 0x00000040,
    CK_BOOL_C1 = 0x00000080,
    CK_BOOL_C2 = 0x00000100,
    CK_SWITCH = 0x00000200,
    CK_TRACE = 0x00000400,
    CK_CALL = 0x00000800,
    CK_MEMBER = 0x00001000,
    CK_INDEX_C2 = 0x00002000,
    CK_C1_C2 = 0x00004000,
    CK_FLOAT_C1 = 0x00008000,
    CK_LVALUE = 0x00010000,
    CK_INT_C1 = 0x00020000,
    CK_INT_ALL = 0x00040000,
    CK_C2_C3 = 0x00080000,
    CK_CLASS_TYPED = 0x00100000,
    CK_BREAK = 0x00200000,
    CK_REVERSE = 0x00400000,
    CK_OBJECT_C1 = 0x00800000,
    CK_NOT_STRING_C1 = 0x01000000,
    CK_STRING_C1 = 0x02000000,
    CK_INT_C2 = 0x04000000,
    CK_STRING_ALL = 0x08000000,
    CK_FLOAT_ALL = 0x10000000,
    CK_MANAGED = 0x20000000,
    CK_NOT_CLASS_C1 = 0x40000000,
    CK_SETSTATE = 0x80000000,
};

} // namespace ScrTree
