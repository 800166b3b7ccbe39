/*
 * Writes a syntax tree as one line of text, driven by a stack of pending steps in Dump. Each node
 * popped from the stack writes its kind and attributes at once and pushes its children and closing
 * bracket for later. Because the last step pushed is the first one written, everything is pushed
 * in reverse order. Names and strings come from the global script tables, and an index without a
 * text is written as a number instead. The tree is only read, so a dump can be taken between
 * passes.
 */
#include "engine/script/compiler/TreeDump.h"

#include <cstdio>
#include <vector>

#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/StrTable.h"

namespace {

struct tKindName
{
    int m_iKind;
    const char* m_pName;
};

// Searched from the top by TreeKindName. A kind without an entry still prints, but as its bare
// number, so a new kind needs a line here to appear by name.
const tKindName KIND_NAMES[] = {
    { TN_CLASS, "CLASS" }, { TN_IF, "IF" }, { TN_STATE, "STATE" }, { TN_FUNCTION, "FUNCTION" },
    { TN_CLASS_INDEX, "CLASS_INDEX" }, { TN_ASSIGN, "ASSIGN" }, { TN_BREAK, "BREAK" },
    { TN_CONTINUE, "CONTINUE" }, { TN_RETURN, "RETURN" }, { TN_DO_WHILE, "DO_WHILE" }, { TN_FOR, "FOR" },
    { TN_SWITCH, "SWITCH" }, { TN_SWITCH_STR, "SWITCH_STR" }, { TN_CASE, "CASE" }, { TN_DEFAULT, "DEFAULT" },
    { TN_TRACE, "TRACE" }, { TN_EMPTY, "EMPTY" }, { TN_WHILE, "WHILE" }, { TN_CALL, "CALL" },
    { TN_IDENT, "IDENT" }, { TN_IDENT_INDEX, "IDENT_INDEX" }, { TN_MEMBER, "MEMBER" },
    { TN_MEMBER_INDEX, "MEMBER_INDEX" }, { TN_DECREMENT, "DECREMENT" }, { TN_INCREMENT, "INCREMENT" },
    { TN_ADD_ASSIGN, "ADD_ASSIGN" }, { TN_SUB_ASSIGN, "SUB_ASSIGN" }, { TN_MUL_ASSIGN, "MUL_ASSIGN" },
    { TN_DIV_ASSIGN, "DIV_ASSIGN" }, { TN_MOD_ASSIGN, "MOD_ASSIGN" }, { TN_AND_ASSIGN, "AND_ASSIGN" },
    { TN_XOR_ASSIGN, "XOR_ASSIGN" }, { TN_OR_ASSIGN, "OR_ASSIGN" }, { TN_SHL_ASSIGN, "SHL_ASSIGN" },
    { TN_SHR_ASSIGN, "SHR_ASSIGN" }, { TN_EQ, "EQ" }, { TN_STR_EQ, "STR_EQ" }, { TN_NE, "NE" }, { TN_GE, "GE" },
    { TN_LE, "LE" }, { TN_BIT_AND, "BIT_AND" }, { TN_BIT_OR, "BIT_OR" }, { TN_SHL, "SHL" }, { TN_SHR, "SHR" },
    { TN_ADD, "ADD" }, { TN_MIN, "MIN" }, { TN_NEG, "NEG" }, { TN_MUL, "MUL" }, { TN_DIV, "DIV" },
    { TN_MOD, "MOD" }, { TN_LT, "LT" }, { TN_GT, "GT" }, { TN_NOT, "NOT" }, { TN_AND, "AND" }, { TN_OR, "OR" },
    { TN_BIT_XOR, "BIT_XOR" }, { TN_BIT_NOT, "BIT_NOT" }, { TN_CONDITIONAL, "CONDITIONAL" },
    { TN_INT_CONST, "INT_CONST" }, { TN_FLOAT_CONST, "FLOAT_CONST" }, { TN_VECT2_CONST, "VECT2_CONST" },
    { TN_VECT3_CONST, "VECT3_CONST" }, { TN_STRING_CONST, "STRING_CONST" }, { TN_CHAR_CONST, "CHAR_CONST" },
    { TN_PARAM, "PARAM" }, { TN_VAR, "VAR" }, { TN_ARRAY_VAR, "ARRAY_VAR" }, { TN_CLASS_DECL, "CLASS_DECL" },
    { TN_ROOT, "ROOT" }, { TN_PRIVATE, "PRIVATE" }, { TN_PUBLIC, "PUBLIC" }, { TN_FUNCTION_ALT, "FUNCTION_ALT" },
    { TN_INCLUDE, "INCLUDE" }, { TN_INVALIDATE, "INVALIDATE" }, { TN_BLOCK, "BLOCK" },
    { TN_REF_PARAM, "REF_PARAM" }, { TN_ABS, "ABS" }, { TN_ATAN, "ATAN" }, { TN_CAPS, "CAPS" },
    { TN_CLAMP, "CLAMP" }, { TN_COS, "COS" }, { TN_EXP, "EXP" }, { TN_LOG, "LOG" }, { TN_LEN, "LEN" },
    { TN_LEFT, "LEFT" }, { TN_MID, "MID" }, { TN_SUB, "SUB" }, { TN_MAX, "MAX" }, { TN_RAND, "RAND" },
    { TN_RIGHT, "RIGHT" }, { TN_SIN, "SIN" }, { TN_SQRT, "SQRT" }, { TN_STRIN, "STRIN" }, { TN_TAN, "TAN" },
    { TN_MANAGED_VAR, "MANAGED_VAR" }, { TN_FLOAT_LOW, "FLOAT_LOW" }, { TN_LATENT_FUNCTION, "LATENT_FUNCTION" },
    { TN_SETSTATE, "SETSTATE" }, { TN_INSTANCE_VAR, "INSTANCE_VAR" }, { TN_ISVALID, "ISVALID" },
    { TN_GETIDX, "GETIDX" }, { TN_SETIDX, "SETIDX" }, { TN_SPRINTF, "SPRINTF" }, { TN_SSCANF, "SSCANF" },
    { TN_ATOI, "ATOI" }, { TN_ATOF, "ATOF" }, { TN_ALLOC, "ALLOC" }, { TN_DISCARD, "DISCARD" },
    { TN_SETTARGET, "SETTARGET" }, { TN_BREAKPOINT, "BREAKPOINT" },
};

// Falls back to the index, such as #12, when the table is absent or has no text for it, so a dump
// works without the script globals.
std::string Ident(int32_t index)
{
    const char* text = g_pScrIdents ? g_pScrIdents->GetText(index) : nullptr;
    return text ? std::string(text) : std::string("#").append(std::to_string(index));
}

std::string Literal(int32_t index)
{
    const char* text = g_pScrStrings ? g_pScrStrings->GetText(index) : nullptr;
    return text ? std::string("\"").append(text).append("\"") : std::string("#").append(std::to_string(index));
}

// Built-in types have fixed values; any other value is taken as the identifier index of a class
// name, matching DefineClass, which uses the name index as the class's type.
std::string TypeName(int32_t type)
{
    switch (type) {
    case ScrType::tInt: return "int";
    case ScrType::tFloat: return "float";
    case ScrType::tBool: return "bool";
    case ScrType::tString: return "string";
    case ScrType::tVect2: return "tVect2";
    case ScrType::tVect3: return "tVect3";
    case ScrType::tVoid: return "void";
    case ScrType::tChar: return "char";
    default: return Ident(type);
    }
}

// Each part brings its own leading blank or colon, so a node with neither name nor type adds
// nothing and prints as (KIND). A variable speed of type float gives " speed:float", and a class
// Foo with base Bar gives " Foo extends Bar".
std::string Attributes(const cTreeNod* node)
{
    std::string text;
    // Constants and includes return early: their fields hold a value or a string index, which
    // Ident would look up in the wrong table.
    switch (node->m_tip) {
    case TN_INT_CONST:
        return text.append(" ").append(std::to_string(node->m_iIdx));
    case TN_FLOAT_CONST: {
        // Room enough for %g, which writes six significant digits by default: 0.5 gives " 0.5" and
        // a third gives " 0.333333".
        char buffer[32];
        snprintf(buffer, sizeof buffer, " %g", static_cast<double>(node->m_fValue));
        return buffer;
    }
    case TN_CHAR_CONST:
        return text.append(" ").append(std::to_string(node->m_cValue));
    case TN_STRING_CONST:
    case TN_INCLUDE:
        return text.append(" ").append(Literal(node->m_iIdx));
    default:
        break;
    }
    if (node->m_iIdx != -1)
        text.append(" ").append(Ident(node->m_iIdx));
    if (node->m_iBix != -1) {
        if (node->m_tip == TN_CLASS || node->m_tip == TN_STATE)
            text.append(" extends ").append(Ident(node->m_iBix));
        else
            text.append(":").append(TypeName(node->m_iBix));
    }
    return text;
}

} // namespace

std::string TreeKindName(int kind)
{
    for (const tKindName& entry : KIND_NAMES)
        if (entry.m_iKind == kind)
            return entry.m_pName;
    return std::to_string(kind);
}

namespace {

// What is still to write: a text, a node with its children, or a list of siblings.
struct tDumpStep
{
    // TEXT uses only m_pText, the other two only m_pNode. A null node is allowed there and comes
    // out as "_".
    enum eKind { TEXT, NODE, LIST } m_eKind;
    const cTreeNod* m_pNode;
    const char* m_pText;
};

// Writes the steps in order from an explicit stack, so that a tree of any
// depth is written without recursion.
std::string Dump(tDumpStep first)
{
    std::string text;
    std::vector<tDumpStep> pending{ first };
    std::vector<const cTreeNod*> siblings;
    while (!pending.empty()) {
        // A copy, because the pushes below reuse the slot that pop_back frees and may move the
        // whole vector.
        const tDumpStep step = pending.back();
        pending.pop_back();
        if (step.m_eKind == tDumpStep::TEXT) {
            text += step.m_pText;
        } else if (step.m_eKind == tDumpStep::LIST) {
            siblings.clear();
            for (const cTreeNod* node = step.m_pNode; node; node = node->m_pNext)
                siblings.push_back(node);
            if (siblings.empty())
                text += "_";
            // Runs backwards so that the first sibling ends on top. For a, b, c the pushes are c,
            // blank, b, blank, a, which pop as "a b c".
            for (size_t i = siblings.size(); i-- > 0;) {
                pending.push_back({ tDumpStep::NODE, siblings[i], nullptr });
                if (i > 0)
                    pending.push_back({ tDumpStep::TEXT, nullptr, " " });
            }
        } else if (!step.m_pNode) {
            text += "_";
        } else {
            const cTreeNod* node = step.m_pNode;
            text.append("(").append(TreeKindName(node->m_tip)).append(Attributes(node));
            // Pushed before the children, so it lies beneath them and is written after the last
            // one.
            pending.push_back({ tDumpStep::TEXT, nullptr, ")" });
            // Drops absent children at the end but keeps gaps between present ones. With slots 0
            // and 2 filled, last stops at 2 and slot 1 prints as "_"; with none filled it reaches
            // -1 and the loop below does nothing.
            int last = 4;
            while (last >= 0 && !node->m_pChild[last])
                last--;
            for (int i = last; i >= 0; i--) {
                const cTreeNod* child = node->m_pChild[i];
                // A child with a successor is written as a bracketed list, a single one as a plain
                // node. Two variables under a block give (BLOCK [(VAR a:int) (VAR b:int)]).
                if (child && child->m_pNext) {
                    pending.push_back({ tDumpStep::TEXT, nullptr, "]" });
                    pending.push_back({ tDumpStep::LIST, child, nullptr });
                    pending.push_back({ tDumpStep::TEXT, nullptr, " [" });
                } else {
                    // The child may be null here; the NODE step then writes the placeholder.
                    pending.push_back({ tDumpStep::NODE, child, nullptr });
                    pending.push_back({ tDumpStep::TEXT, nullptr, " " });
                }
            }
        }
    }
    return text;
}

} // namespace

// A NODE step never follows m_pNext of its own node, which keeps the siblings out.
std::string DumpNode(const cTreeNod* node)
{
    return Dump({ tDumpStep::NODE, node, nullptr });
}

// The outermost list gets no square brackets, as those are pushed only for a child list. A null
// list gives "_".
std::string DumpTree(const cTreeNod* list)
{
    return Dump({ tDumpStep::LIST, list, nullptr });
}
