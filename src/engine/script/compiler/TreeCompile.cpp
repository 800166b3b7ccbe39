// Code generation of statements and expressions: every node gets a first and
// a last intermediate instruction, chained in execution order, with branch
// links for jumps. Classes, functions, calls and variable access are in
// TreeCompileDefs.cpp.

#include "engine/script/compiler/TreeNod.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/IntCod.h"
#include "engine/script/compiler/TreeCompileChain.h"
#include "engine/script/compiler/TreeInternal.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrTypes.h"

using namespace ScrTree;
using namespace ScrType;

namespace {

// Copies the bits without converting the value, because the push instruction has only an integer
// operand. 1.0 becomes 0x3F800000, not 1.
int32_t FloatBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// These parents work on the object's place and not on its value. CompileRec asks this before a
// node makes its own code, since the address flag changes which instruction is chosen.
bool ParentTakesObjectAddress(const cTreeNod* node)
{
    const cTreeNod* parent = node->m_pParent;
    return parent && (parent->m_tip == TN_ASSIGN || parent->m_tip == TN_INVALIDATE || parent->m_tip == TN_SETIDX ||
                      parent->m_tip == TN_GETIDX);
}

// One row maps a node kind to an instruction. With m_bVariant set, the variants must lie directly
// behind the first opcode, in the order of the conversion codes, because the conversion is added
// to it.
struct tOpFamily
{
    int32_t m_iKind;
    uint8_t m_cGroup;
    uint8_t m_cOpcode;
    bool m_bVariant;   // the opcode is a family's first, the conversion picks the variant
};

// Nodes whose code is their children's followed by one instruction.
const tOpFamily kBinaryOps[] = {
    { TN_ADD, GROUP_MAT, MAT_ADD_I, true },      { TN_SUB, GROUP_MAT, MAT_SUB_I, true },
    { TN_MUL, GROUP_MAT, MAT_MUL_I, true },      { TN_DIV, GROUP_MAT, MAT_DIV_I, true },
    { TN_MOD, GROUP_MAT, MAT_MOD, false },       { TN_BIT_AND, GROUP_MAT, MAT_AND, false },
    { TN_BIT_OR, GROUP_MAT, MAT_OR, false },     { TN_BIT_XOR, GROUP_MAT, MAT_XOR, false },
    { TN_SHL, GROUP_MAT, MAT_SHL, false },       { TN_SHR, GROUP_MAT, MAT_SHR, false },
    { TN_EQ, GROUP_BIN, BIN_EQ_I, true },        { TN_STR_EQ, GROUP_BIN, BIN_SIM_I, true },
    { TN_NE, GROUP_BIN, BIN_NE_I, true },        { TN_GE, GROUP_BIN, BIN_GE_I, true },
    { TN_LE, GROUP_BIN, BIN_LE_I, true },        { TN_LT, GROUP_BIN, BIN_LT_I, true },
    { TN_GT, GROUP_BIN, BIN_GT_I, true },        { TN_AND, GROUP_BIN, BIN_LAND, false },
    { TN_OR, GROUP_BIN, BIN_LOR, false },        { TN_ADD_ASSIGN, GROUP_ASS, ASS_ADD_I, true },
    { TN_SUB_ASSIGN, GROUP_ASS, ASS_SUB_I, true }, { TN_MUL_ASSIGN, GROUP_ASS, ASS_MUL_I, true },
    { TN_DIV_ASSIGN, GROUP_ASS, ASS_DIV_I, true }, { TN_MOD_ASSIGN, GROUP_ASS, ASS_MOD, false },
    { TN_AND_ASSIGN, GROUP_ASS, ASS_AND, false }, { TN_XOR_ASSIGN, GROUP_ASS, ASS_XOR, false },
    { TN_OR_ASSIGN, GROUP_ASS, ASS_OR, false },  { TN_SHL_ASSIGN, GROUP_ASS, ASS_SHL, false },
    { TN_SHR_ASSIGN, GROUP_ASS, ASS_SHR, false }, { TN_SETIDX, GROUP_SYS, SYS_SETIDX, false },
    { TN_LEFT, GROUP_FNC, FNC_LEFT, false },     { TN_RIGHT, GROUP_FNC, FNC_RIGHT, false },
    { TN_MAX, GROUP_FNC, FNC_MAX_I, true },      { TN_MIN, GROUP_FNC, FNC_MIN_I, true },
    { TN_STRIN, GROUP_FNC, FNC_STRIN, false },
};

// Nodes whose code is child 1's followed by one instruction.
const tOpFamily kUnaryOps[] = {
    { TN_INCREMENT, GROUP_MAT, MAT_INC, false }, { TN_DECREMENT, GROUP_MAT, MAT_DEC, false },
    { TN_BIT_NOT, GROUP_MAT, MAT_NOT, false },   { TN_NOT, GROUP_BIN, BIN_LNOT, false },
    { TN_INVALIDATE, GROUP_SYS, SYS_CLRREF, false }, { TN_GETIDX, GROUP_SYS, SYS_GETIDX, false },
    { TN_SETTARGET, GROUP_SYS, SYS_SETTARGET, false }, { TN_CAPS, GROUP_FNC, FNC_CAPS, false },
    { TN_LEN, GROUP_FNC, FNC_LEN, false },       { TN_ATOI, GROUP_FNC, FNC_ATOI, false },
    { TN_ATOF, GROUP_FNC, FNC_ATOF, false },     { TN_ALLOC, GROUP_FNC, FNC_ALLOC, false },
};

// One numeric argument; the variant says how it is read.
const tOpFamily kNumericOps[] = {
    { TN_ABS, GROUP_FNC, FNC_ABS_I, true },   { TN_ATAN, GROUP_FNC, FNC_ATAN_I, true },
    { TN_COS, GROUP_FNC, FNC_COS_I, true },   { TN_EXP, GROUP_FNC, FNC_EXP_I, true },
    { TN_LOG, GROUP_FNC, FNC_LOG_I, true },   { TN_SIN, GROUP_FNC, FNC_SIN_I, true },
    { TN_SQRT, GROUP_FNC, FNC_SQRT_I, true }, { TN_TAN, GROUP_FNC, FNC_TAN_I, true },
};

// Returns null for a kind that is not in the table, which lets CompileBuiltin try one table after
// another.
template <size_t N>
const tOpFamily* FindOp(const tOpFamily (&table)[N], int32_t kind)
{
    for (const tOpFamily& op : table)
        if (op.m_iKind == kind)
            return &op;
    return nullptr;
}

} // namespace

// Compiles every node of a list and links their code into one run, whose ends are stored on the
// first node. A parent therefore only has to add its child to get the whole list. An empty list
// counts as success.
int cTreeNod::Compile(cTreeNod* list)
{
    guard(cTreeNod::Compile);
    if (!list)
        return 1;
    // The members of a class stay unlinked: each keeps its own first and last instruction, as
    // functions do not run into one another.
    const bool chained = !(list->m_pParent && list->m_pParent->m_tip == TN_CLASS);
    // The first node decides for the whole list whether it is parameters, which are linked
    // backwards.
    const bool reversed = list->m_tip == TN_PARAM || list->m_tip == TN_REF_PARAM;
    cIntCod* first = nullptr;
    cIntCod* last = nullptr;
    int result = 1;
    for (cTreeNod* node = list; node; node = node->m_pNext) {
        // The position is set before the node is compiled, so that instructions created for it can
        // be given its file and line.
        g_iScrCodeFile = node->m_iFile;
        g_iScrCodeLine = node->m_wLine;
        const int r = node->CompileRec();
        if (r < result)
            result = r;
        if (r < 0)
            return r;
        // The linking below follows both ends, so even a node that does nothing must supply an
        // instruction. That is why many kinds emit SYS_NOP.
        if (!node->m_pCodeIn || !node->m_pCodeOut)
            return Report(node, ERR_NEXT_INPUT);
        if (node == list) {
            first = node->m_pCodeIn;
            last = node->m_pCodeOut;
        } else if (chained && reversed) {
            // Each new parameter goes in front of what is there: a list p1, p2, p3 ends as the
            // code of p3, p2, p1.
            node->m_pCodeOut->m_pNext = first;
            first = node->m_pCodeIn;
        } else if (chained) {
            last->m_pNext = node->m_pCodeIn;
            last = node->m_pCodeOut;
        }
    }
    if (chained) {
        // The first node's own ends are overwritten with those of the list. For parameters
        // m_pCodeIn then points to the code of the last one.
        list->m_pCodeIn = first;
        list->m_pCodeOut = last;
    }
    return result;
    unguard;
}

// child counts from 0, and the error codes of missing children go down by one per position, so the
// code is worked out from the number.
int cTreeNod::CheckCH(int child, int* error)
{
    if (m_pChild[child])
        return 1;
    *error = Report(this, ERR_CHILD1 - child);
    return 0;
}

int cTreeNod::CheckCH1(int* error) { return CheckCH(0, error); }
int cTreeNod::CheckCH2(int* error) { return CheckCH(1, error); }
// The tests stop at the first missing child, so a node reports one of them and not several.
int cTreeNod::CheckCH12(int* error) { return CheckCH(0, error) && CheckCH(1, error); }
int cTreeNod::CheckCH123(int* error) { return CheckCH12(error) && CheckCH(2, error); }
int cTreeNod::CheckCH1234(int* error) { return CheckCH123(error) && CheckCH(3, error); }

// Also demands a conversion of 0, 1 or 2, as the caller adds it to an opcode and a larger one
// would select an unrelated instruction.
int cTreeNod::CheckCH1S(int* error)
{
    if (!CheckCH1(error))
        return 0;
    if (m_bConversion < 3)
        return 1;
    *error = Report(this, ERR_TYPES);
    return 0;
}

// For nodes that cannot be compiled without the definition found by the type check.
int cTreeNod::ChechCNF(int* error)
{
    if (m_pResDef)
        return 1;
    *error = Report(this, ERR_CALL_INFO, m_iIdx);
    return 0;
}

// A single instruction is both the start and the end of the node's code, so both pointers get it.
void cTreeNod::CreateSingleOP(uint8_t group, uint8_t opcode, int32_t operand)
{
    m_pCodeIn = m_pCodeOut = new_int_cod(group, opcode, operand);
}

void cTreeNod::EndAssignSingle(cIntCod* instruction)
{
    cCodeChain chain;
    chain.Add(m_pChild[0]);
    chain.Put(instruction);
    chain.SetOn(this);
}

// Both operands are evaluated before the instruction, the left one first, so operand order in the
// instruction must match.
void cTreeNod::EndAssign(cIntCod* instruction)
{
    cCodeChain chain;
    chain.Add(m_pChild[0]);
    chain.Add(m_pChild[1]);
    chain.Put(instruction);
    chain.SetOn(this);
}

// Mode 2 additionally checks that the conversion can be used as an opcode variant; every other
// mode only asks for child 1.
int cTreeNod::CreateOneOP(int* error, uint8_t group, uint8_t opcode, int32_t operand, int mode)
{
    if (mode == 2 ? !CheckCH1S(error) : !CheckCH1(error))
        return 0;
    EndAssignSingle(new_int_cod(group, opcode, operand));
    return 1;
}

// Arguments of a call keep the conversion chosen when the function was looked up. Elsewhere it is
// derived from the type alone.
int cTreeNod::GetConvert(int32_t type, const cTreeNod* parent, uint8_t conversion)
{
    if (parent && parent->m_tip == TN_CALL)
        return conversion;
    return ScrType::GetConvert(type);
}

// Compiles the children first and this node afterwards, so CompileOwn can link code that already
// exists. Breaks inside a loop are therefore compiled before the loop itself.
int cTreeNod::CompileRec()
{
    guard(cTreeNod::CompileRec);
    for (int i = 0; i < 5; i++) {
        if (!m_pChild[i])
            continue;
        const int r = Compile(m_pChild[i]);
        if (r < 0)
            return r;
        if (!m_pChild[i]->m_pCodeIn)
            return Report(this, ERR_CHILD_INPUT - i);
        if (!m_pChild[i]->m_pCodeOut)
            return Report(this, ERR_CHILD_OUTPUT - i);
    }
    // The children's code moved the position on; this node's own code has its own.
    g_iScrCodeFile = m_iFile;
    g_iScrCodeLine = m_wLine;
    // Must come before CompileOwn, which reads the flags when it picks an instruction. Managed
    // references and reference parameters get a second flag beside the address flag.
    if (IsClassType(m_iResultType) && ParentTakesObjectAddress(this)) {
        m_wFlags |= NF_ADDRESS;
        if (m_bRefKind == REF_MANAGED || m_bRefKind == REF_REF_PARAM)
            m_wFlags |= NF_MANAGED;
    }
    int error = 0;
    // The returned value is not used; success is judged by error alone.
    CompileOwn(&error);
    return error < 0 ? error : 1;
    unguard;
}

// Finds the loop a break or continue belongs to and returns the instruction it jumps to, creating
// it on first use. All breaks of one loop share one target. A continue passes over switches:
// inside a switch in a while, break leaves the switch and continue goes to the while.
cIntCod* cTreeNod::LoopTarget(bool isContinue, int* error)
{
    cTreeNod* loop = isContinue ? Enclosing(m_pParent, IsLoopKind)
                                : Enclosing(m_pParent, [](int32_t kind) { return IsLoopKind(kind) || IsSwitchKind(kind); });
    if (!loop) {
        *error = Report(this, isContinue ? ERR_NO_CONTINUE : ERR_NO_BREAKABLE);
        return nullptr;
    }
    cIntCod*& target = isContinue ? loop->m_pContinueCode : loop->m_pBreakCode;
    if (!target)
        target = new_int_cod(GROUP_SYS, isContinue ? SYS_LABEL : SYS_LOOPEND, 0);
    return target;
}

int cTreeNod::CompileLoop(int* error)
{
    cCodeChain chain;
    // The body was compiled first, so a break in it has already made the end instruction. Making a
    // second one would leave that break pointing at an instruction outside the chain.
    cIntCod* end = m_pBreakCode ? m_pBreakCode : new_int_cod(GROUP_SYS, SYS_LOOPEND, 0);
    m_pBreakCode = end;
    // Null when no continue was met in the body.
    cIntCod* next = m_pContinueCode;
    switch (m_tip) {
    case TN_WHILE:
        if (!CheckCH12(error))
            return 0;
        chain.Op(GROUP_SYS, SYS_LOOPBEGIN);
        chain.Op(GROUP_SYS, SYS_BLOCK);
        chain.Put(next);
        chain.Add(m_pChild[0]);
        chain.Op(GROUP_SYS, SYS_JZ, 0, end);
        chain.Add(m_pChild[1]);
        // The jump goes to the condition, not to the start of the chain, so that the block is not
        // opened again on every round.
        chain.Op(GROUP_SYS, SYS_JMP, 0, m_pChild[0]->m_pCodeIn);
        break;
    case TN_DO_WHILE:
        if (!CheckCH12(error))
            return 0;
        chain.Op(GROUP_SYS, SYS_LOOPBEGIN);
        chain.Op(GROUP_SYS, SYS_BLOCK);
        chain.Add(m_pChild[0]);
        // The continue target stands between body and condition, so a continue still tests the
        // condition before the next round.
        chain.Put(next);
        chain.Add(m_pChild[1]);
        chain.Op(GROUP_SYS, SYS_JNZ, 0, m_pChild[0]->m_pCodeIn);
        break;
    case TN_FOR:
        if (!CheckCH1234(error))
            return 0;
        // Child 1 runs once, child 2 is the condition, child 3 the step and child 4 the body. The
        // opening jump goes directly to child 1, past the loop mark and the jump to the step.
        chain.Op(GROUP_SYS, SYS_JMP, 0, m_pChild[0]->m_pCodeIn);
        chain.Op(GROUP_SYS, SYS_LOOPBEGIN);
        chain.Op(GROUP_SYS, SYS_JMP, 0, m_pChild[2]->m_pCodeIn);
        chain.Add(m_pChild[0]);
        chain.Op(GROUP_SYS, SYS_BLOCK);
        chain.Add(m_pChild[1]);
        chain.Op(GROUP_SYS, SYS_JZ, 0, end);
        // The body is placed before the step although it is the later child. With the continue
        // target between them, a continue still runs the step.
        chain.Add(m_pChild[3]);
        chain.Put(next);
        chain.Add(m_pChild[2]);
        chain.Op(GROUP_SYS, SYS_JMP, 0, m_pChild[1]->m_pCodeIn);
        break;
    default:   // switch
        if (!CheckCH12(error))
            return 0;
        chain.Op(GROUP_SYS, SYS_LOOPBEGIN);
        chain.Op(GROUP_SYS, SYS_BLOCK);
        chain.Add(m_pChild[0]);
        // SYS_D2C follows the switch value once, and each case begins with SYS_C2D before it
        // compares.
        chain.Op(GROUP_SYS, SYS_D2C);
        chain.Add(m_pChild[1]);
        // The end stands before SYS_CPOP and SYS_UNBLOCK, so a break passes through the same
        // clean-up as a switch that runs to its end.
        chain.Put(end);
        chain.Op(GROUP_SYS, SYS_CPOP);
        chain.Op(GROUP_SYS, SYS_UNBLOCK);
        chain.SetOn(this);
        return 1;
    }
    chain.Put(end);
    chain.Op(GROUP_SYS, SYS_UNBLOCK);
    chain.SetOn(this);
    return 1;
}

// Handles the kinds that are the code of their children plus one instruction. It returns 0 both
// for an unknown kind and for a failure, so the caller must look at error to tell them apart.
int cTreeNod::CompileBuiltin(int* error)
{
    if (const tOpFamily* op = FindOp(kNumericOps, m_tip))
        return CreateOneOP(error, op->m_cGroup, op->m_cOpcode + m_bConversion, 0, 2);
    if (const tOpFamily* op = FindOp(kUnaryOps, m_tip))
        return CreateOneOP(error, op->m_cGroup, op->m_cOpcode, 0, 1);
    if (const tOpFamily* op = FindOp(kBinaryOps, m_tip)) {
        if (!CheckCH12(error))
            return 0;
        // The conversion is added only for rows marked as families. For the others, such as
        // MAT_MOD, a conversion left by the type check must not shift the opcode.
        EndAssign(new_int_cod(op->m_cGroup, op->m_cOpcode + (op->m_bVariant ? m_bConversion : 0), 0));
        return 1;
    }
    cCodeChain chain;
    switch (m_tip) {
    case TN_RAND:
        CreateSingleOP(GROUP_FNC, FNC_RAND, 0);
        return 1;
    case TN_MID:
    case TN_CLAMP:
        // The third child is required for TN_CLAMP but optional for TN_MID, where its absence
        // selects FNC_MIDEND below.
        if (m_tip == TN_CLAMP || m_pChild[2] ? !CheckCH123(error) : !CheckCH12(error))
            return 0;
        chain.Add(m_pChild[0]);
        chain.Add(m_pChild[1]);
        chain.Add(m_pChild[2]);
        chain.Op(GROUP_FNC, m_tip == TN_CLAMP ? FNC_CLAMP : m_pChild[2] ? FNC_MID : FNC_MIDEND);
        chain.SetOn(this);
        return 1;
    default:
        return 0;
    }
}

// Makes the node's own code from the finished code of its children and stores both ends on the
// node. Kinds not listed go to CompileBuiltin and, if unknown there, pass on the code of child 1.
int cTreeNod::CompileOwn(int* error)
{
    cCodeChain chain;
    switch (m_tip) {
    case TN_CLASS: return CompileClass(error);
    case TN_STATE: return CompileState(error);
    case TN_FUNCTION:
    case TN_LATENT_FUNCTION:
    case TN_FUNCTION_ALT: return CompileFunction(error);
    case TN_CALL: return CompileCall(error);
    case TN_MEMBER: return CompileMember(error);
    case TN_VAR:
    case TN_ARRAY_VAR:
    case TN_MANAGED_VAR:
    case TN_INSTANCE_VAR: return CompileDeclaration(error);
    case TN_WHILE:
    case TN_DO_WHILE:
    case TN_FOR:
    case TN_SWITCH:
    case TN_SWITCH_STR: return CompileLoop(error);

    // A parameter does nothing when run, but the list it stands in needs an instruction from every
    // node.
    case TN_PARAM: CreateSingleOP(GROUP_SYS, SYS_NOP, m_iBix); return 1;
    case TN_REF_PARAM:
    case TN_ROOT:
    case TN_PRIVATE:
    case TN_PUBLIC: CreateSingleOP(GROUP_SYS, SYS_NOP, m_iIdx); return 1;
    case TN_EMPTY:
    case TN_CLASS_DECL: CreateSingleOP(GROUP_SYS, SYS_NOP, 0); return 1;
    case TN_SSCANF:
        Report(this, WARN_NO_CODE, -1, "sscanf has no code form; nothing is generated");
        CreateSingleOP(GROUP_SYS, SYS_NOP, 0);
        return 1;
    case TN_MEMBER_INDEX:
        Report(this, WARN_NO_CODE, -1, "indexed member access has no code form; nothing is generated");
        CreateSingleOP(GROUP_SYS, SYS_NOP, m_iIdx);
        return 1;
    case TN_INCLUDE:
        // The list is created with the first include. Each entry keeps the index together with the
        // file it came from.
        if (!m_pIncludeList)
            m_pIncludeList = new cList<tIncludeEntry>(1, 1);
        m_pIncludeList->Add({ m_iIdx, m_iFile });
        CreateSingleOP(GROUP_SYS, SYS_NOP, 0);
        return 1;

    case TN_INT_CONST:
        // The conversion is done on the constant, which saves an instruction at run time: 3 meant
        // for a float is pushed as 0x40400000, the bits of 3.0.
        CreateSingleOP(GROUP_SYS, SYS_PUSH, m_bConversion == CONV_INT_TO_FLOAT ? FloatBits(float(m_iIdx)) : m_iIdx);
        return 1;
    case TN_FLOAT_CONST: {
        // An argument for an integer parameter is passed as the integer.
        const bool toInt = m_pParent && m_pParent->m_tip == TN_CALL && m_bConversion == CONV_FLOAT_TO_INT;
        // The cast cuts off the fraction, so 2.9 is passed as 2 and -2.9 as -2. In every other
        // case the bits of the float are pushed.
        CreateSingleOP(GROUP_SYS, SYS_PUSH, toInt ? static_cast<int32_t>(m_fValue) : FloatBits(m_fValue));
        return 1;
    }
    case TN_VECT2_CONST:
        // The components are pushed in order, one word each, so a vector takes two words here and
        // three in the next case.
        chain.Op(GROUP_SYS, SYS_PUSH, FloatBits(m_vVect2[0]));
        chain.Op(GROUP_SYS, SYS_PUSH, FloatBits(m_vVect2[1]));
        chain.SetOn(this);
        return 1;
    case TN_VECT3_CONST:
        for (float component : m_vVect3)
            chain.Op(GROUP_SYS, SYS_PUSH, FloatBits(component));
        chain.SetOn(this);
        return 1;
    case TN_STRING_CONST: CreateSingleOP(GROUP_SYS, SYS_STRCONST, m_iIdx); return 1;
    case TN_CHAR_CONST: CreateSingleOP(GROUP_SYS, SYS_PUSH, m_cValue); return 1;
    case TN_CLASS_INDEX:
        // An imported class's word is minus its import number, which the
        // loader must not take for a class index: it is pushed as it is.
        CreateSingleOP(GROUP_SYS, m_iBix == 1 ? SYS_PUSH : SYS_PUSHCLS, m_iIdx);
        m_pCodeIn->m_bImportedClass = m_iBix == 1;
        return 1;
    // This node follows a float in a formatted output and widens it. CheckFormat has already
    // counted the second word it adds.
    case TN_FLOAT_LOW: CreateSingleOP(GROUP_SYS, SYS_F2D, 0); return 1;
    case TN_DISCARD: CreateSingleOP(GROUP_SYS, SYS_POP, 0); return 1;
    case TN_BREAKPOINT: CreateSingleOP(GROUP_SYS, SYS_BREAKPOINT, 0); return 1;

    case TN_IDENT:
        if (!(m_pCodeIn = m_pCodeOut = CreateVarOp()))
            *error = Report(this, ERR_SCOPE, m_iIdx);
        return *error ? 0 : 1;
    case TN_IDENT_INDEX: {
        if (!CheckCH1(error))
            return 0;
        // Only variables can be indexed. A function or state leaves access null and is reported as
        // a scope error.
        const bool variable = m_bRefKind == REF_VARIABLE || m_bRefKind == REF_PARAM || m_bRefKind == REF_MANAGED ||
                              m_bRefKind == REF_REF_PARAM || m_bRefKind == REF_IMP_MEMBER_VAR ||
                              m_bRefKind == REF_IMP_GLOBAL_VAR;
        cIntCod* access = variable ? CreateVarOp() : nullptr;
        if (!access) {
            *error = Report(this, ERR_SCOPE, m_iIdx);
            return 0;
        }
        // The address is needed when the element is stored to or when a member of it is accessed;
        // otherwise its value is loaded.
        const bool address = (m_wFlags & NF_ADDRESS) || (m_pParent && m_pParent->m_tip == TN_MEMBER);
        // The index is evaluated first, then the variable, and the slot instruction takes both,
        // with m_iBase of the definition as its operand.
        chain.Add(m_pChild[0]);
        chain.Put(access);
        chain.Op(GROUP_SLT, address ? SLT_INDEX : SLT_LDIDX, m_pResDef ? m_pResDef->m_iBase : 0);
        chain.SetOn(this);
        return 1;
    }
    case TN_ASSIGN: {
        if (!CheckCH12(error))
            return 0;
        const cTreeNod* left = m_pChild[0];
        // A left side with a type from 0 to 999999 and no conversion is copied whole, with its
        // class size as the operand. Everything else is set by the variant the conversion selects.
        const bool object = left->m_iResultType >= 0 && left->m_iResultType < 1000000;
        if (object && m_bConversion == 0)
            EndAssign(new_int_cod(GROUP_ASS, ASS_COPY, GetClSize(left->m_pResDef)));
        else
            EndAssign(new_int_cod(GROUP_ASS, ASS_SET_I + m_bConversion, 0));
        return 1;
    }
    case TN_NEG:
        // Only conversions 0 and 1 have variants of their own; a larger one falls back to
        // MAT_NEG_I instead of running into a different opcode.
        return CreateOneOP(error, GROUP_MAT, MAT_NEG_I + (m_bConversion > 1 ? 0 : m_bConversion), 0, 1);
    case TN_ISVALID:
        if (!CheckCH1(error))
            return 0;
        // The zero is pushed first, so the comparison reads 0 < value: a reference of 0 gives
        // false and a positive one true.
        chain.Op(GROUP_SYS, SYS_PUSH, 0);
        chain.Add(m_pChild[0]);
        chain.Op(GROUP_BIN, BIN_LT_I);
        chain.SetOn(this);
        return 1;
    case TN_CONDITIONAL:
    case TN_IF: {
        if (!CheckCH12(error))
            return 0;
        // With an else part the order is condition, JZ to otherwise, first branch, JMP to end,
        // otherwise, second branch, end. Without one, otherwise directly follows the first branch
        // and no second jump is needed.
        cIntCod* otherwise = new_int_cod(GROUP_SYS, SYS_LABEL, 0);
        chain.Add(m_pChild[0]);
        chain.Op(GROUP_SYS, SYS_JZ, 0, otherwise);
        chain.Add(m_pChild[1]);
        if (m_pChild[2]) {
            cIntCod* end = new_int_cod(GROUP_SYS, SYS_LABEL, 0);
            chain.Op(GROUP_SYS, SYS_JMP, 0, end);
            chain.Put(otherwise);
            chain.Add(m_pChild[2]);
            chain.Put(end);
        } else {
            chain.Put(otherwise);
        }
        chain.SetOn(this);
        return 1;
    }
    case TN_CASE: {
        if (!CheckCH12(error))
            return 0;
        if (m_pChild[0]->m_pNext) {
            // A label of several alternatives has no comparison it could make.
            Report(this, WARN_NO_CODE, -1, "case with or alternatives has no code form; nothing is generated");
            CreateSingleOP(GROUP_SYS, SYS_NOP, 0);
            return 1;
        }
        // Each case tests for itself and jumps to after when it does not match. A body without a
        // break runs on to after as well, and so into the comparison of the next case, not into
        // its body.
        cIntCod* after = new_int_cod(GROUP_SYS, SYS_LABEL, 0);
        chain.Op(GROUP_SYS, SYS_C2D);
        chain.Add(m_pChild[0]);
        chain.Op(GROUP_BIN, BIN_EQ_I + m_bConversion);
        chain.Op(GROUP_SYS, SYS_JZ, 0, after);
        chain.Add(m_pChild[1]);
        chain.Put(after);
        chain.SetOn(this);
        return 1;
    }
    case TN_DEFAULT:
        if (!CheckCH1(error))
            return 0;
        // A default has no comparison, so its code runs whenever control gets this far without an
        // earlier break.
        chain.Add(m_pChild[0]);
        chain.SetOn(this);
        return 1;
    case TN_BLOCK:
        // An empty block still needs an instruction, but there is nothing to open and close.
        if (!m_pChild[0]) {
            CreateSingleOP(GROUP_SYS, SYS_NOP, m_iIdx);
            return 1;
        }
        // The two instructions form a pair; code that leaves the block early has to account for
        // it, which break, continue and return do through m_iUnwind.
        chain.Op(GROUP_SYS, SYS_BLOCK);
        chain.Add(m_pChild[0]);
        chain.Op(GROUP_SYS, SYS_UNBLOCK);
        chain.SetOn(this);
        return 1;
    case TN_BREAK:
    case TN_CONTINUE: {
        // Bound to the loop the statement stands in, not to the order of the code.
        cIntCod* target = LoopTarget(m_tip == TN_CONTINUE, error);
        if (!target)
            return 0;
        // The unwind count is pushed as a word of its own, because the operand of the mark is not
        // used for it and its link is taken by the target.
        chain.Op(GROUP_SYS, SYS_PUSH, m_iUnwind);
        chain.Op(GROUP_SYS, m_tip == TN_BREAK ? SYS_BREAKMARK : SYS_CONTMARK, 0, target);
        chain.SetOn(this);
        return 1;
    }
    case TN_RETURN:
        if (m_pChild[0]) {
            // The value is computed inside a block that is not closed here; SYS_RETV ends the
            // function, with the unwind count as its operand.
            chain.Op(GROUP_SYS, SYS_BLOCK);
            chain.Add(m_pChild[0]);
            chain.Op(GROUP_SYS, SYS_RETV, m_iUnwind);
        } else {
            chain.Op(GROUP_SYS, SYS_RET, m_iUnwind);
        }
        chain.SetOn(this);
        return 1;
    case TN_TRACE:
    case TN_SPRINTF:
        if (!CheckCH1(error))
            return 0;
        // Child 1 is the head of the argument list, so this one call adds all arguments. The
        // operand m_iIdx is the word count from CheckFormat and tells the instruction how much
        // belongs to it.
        chain.Add(m_pChild[0]);
        chain.Op(GROUP_SYS, m_tip == TN_TRACE ? SYS_TRACE : SYS_SPRINTF, m_iIdx);
        chain.SetOn(this);
        return 1;
    case TN_SETSTATE:
        // CheckRec stores the state it found here. Without it there is no state number to put into
        // the instruction.
        if (!m_pResDef) {
            *error = Report(this, ERR_LOCAL_INFO, m_iIdx);
            return 0;
        }
        CreateSingleOP(GROUP_SYS, SYS_SETSTATE, m_pResDef->m_iStateIdx);
        return 1;
    default:
        // A result of 0 without an error means that the kind is unknown to CompileBuiltin, and
        // only then is the fallback below used.
        if (CompileBuiltin(error) || *error)
            return *error ? 0 : 1;
        // A kind without code of its own passes its first child's code on.
        if (m_pChild[0]) {
            chain.Add(m_pChild[0]);
            chain.SetOn(this);
        } else {
            CreateSingleOP(GROUP_SYS, SYS_NOP, 0);
        }
        return 1;
    }
}
