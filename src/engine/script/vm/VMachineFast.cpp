// The interpreter loop over the decoded code. The hot instructions (constants,
// locals, integer and float arithmetic, comparisons, jumps, scopes) run here
// on registers held in locals; every other instruction, and every one whose
// checks do not all pass, goes through its handler with the registers
// written back to the state first.

#include "engine/script/vm/FastCode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/core/math/Vector.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/NativeThunk.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/StateStack.h"
#include "engine/script/vm/VMachineOps.h"
#include "engine/script/vm/tables/SlotTable.h"

using namespace ScrFast;

namespace {

// The running state's data stack and frame, as the loop keeps them.
struct tRegs
{
    cState* m_pState = nullptr;
    cVMStack* m_pData = nullptr;
    int32_t* m_pWords = nullptr;
    tScrAddr m_uBase = 0;        // script address of word 0
    int32_t m_iTop = -1;
    int32_t m_iCapacity = 0;
    tScrAddr m_uFrame = 0;
    int32_t m_iFrame = 0;        // word index of the frame
    int32_t m_iFrameSpan = 0;    // words from the frame to the stack's end; 0 when the frame lies elsewhere
    // The call stack's top just after a call on the current object wrote its
    // record and its callee's scope, seven words each checked as it went in,
    // while no handler has run since and no pop or store has reached into
    // them; -2 for none.
    int32_t m_iRecordTop = -2;

    void Load(cState* state)
    {
        *this = tRegs();
        m_pState = state;
        m_pData = state ? state->m_pData : nullptr;
        if (!m_pData)
            return;
        m_pWords = m_pData->GetData();
        m_uBase = m_pData->GetAddr();
        m_iTop = m_pData->GetTop();
        m_iCapacity = m_pData->GetCapacity();
        PlaceFrame(state->m_pFrame);
    }
    void Store() const
    {
        if (m_pData)
            m_pData->SetTop(m_iTop);
    }
    void SetFrame(tScrAddr frame)
    {
        m_pState->m_pFrame = frame;
        PlaceFrame(frame);
    }
    // The frame at word index of this stack, 0 to its capacity, as SetFrame places it there.
    void SetFrameAt(int32_t index)
    {
        m_uFrame = m_uBase + static_cast<uint32_t>(index) * 4u;
        m_pState->m_pFrame = m_uFrame;
        m_iFrame = index;
        m_iFrameSpan = m_iCapacity - index;
    }
    void PlaceFrame(tScrAddr frame)
    {
        m_uFrame = frame;
        const int32_t index = m_pData->IndexOf(frame);
        m_iFrame = index < 0 ? m_iCapacity : index;
        m_iFrameSpan = m_iCapacity - m_iFrame;
    }
    // The word depth places below the top of a stack whose words Calls has counted.
    static int32_t Below(const cVMStack& stack, int32_t depth) { return stack.GetData()[stack.GetTop() - depth]; }
    // The call stack when it has room for the pushes and holds the pops.
    cVMStack* Calls(int32_t pushes, int64_t pops) const
    {
        cVMStack* calls = m_pState->m_pCalls;
        if (!m_pData || !calls || calls->GetTop() + pushes >= calls->GetCapacity() || calls->GetTop() + 1 < pops)
            return nullptr;
        return calls;
    }
    // A position in this stack as a call-stack word holds it; false for a word set aside.
    bool Pointer(int32_t position, tScrAddr& pointer) const
    {
        return static_cast<uint32_t>(position) <= static_cast<uint32_t>(m_iCapacity) &&
               m_pState->PointerAt(position, pointer);
    }
    // The scope's words are a height and a managed count that releases nothing.
    bool PlainScope(const cVMStack& calls, int32_t& height) const
    {
        height = Below(calls, 0);
        const int32_t from = Below(calls, 1);
        return height >= m_pState->m_iRestTop && height >= -1 && height < m_iCapacity &&
               static_cast<size_t>(from < 0 ? 0 : from) >= m_pState->GetManaged().size();
    }
    bool Room(int32_t words) const { return m_iTop + words < m_iCapacity; }
    // A pop or a store reaching down to call-stack word position: a record it
    // reached into is no longer as it went in.
    void Reached(int32_t position)
    {
        if (position <= m_iRecordTop)
            m_iRecordTop = -2;
    }
    bool Local(int32_t word, int32_t& index) const
    {
        if (static_cast<uint32_t>(word) >= static_cast<uint32_t>(m_iFrameSpan))
            return false;
        index = m_iFrame + word;
        return true;
    }
    // A word of the current object's data that lies in this stack.
    bool Member(int32_t word, int32_t& index) const
    {
        return Word(static_cast<int32_t>(cVMachineOps::Offset(m_pState->m_pThis, word)), index);
    }
    // A word an entry names: a local, or a word of the object's data.
    bool Slot(bool member, int32_t word, int32_t& index) const
    {
        return member ? Member(word, index) : Local(word, index);
    }
    int32_t SlotAddr(bool member, int32_t word) const
    {
        return member ? static_cast<int32_t>(cVMachineOps::Offset(m_pState->m_pThis, word)) : LocalAddr(word);
    }
    // The word a script address names in this stack.
    bool Word(int32_t address, int32_t& index) const
    {
        const uint32_t offset = static_cast<uint32_t>(address) - m_uBase;
        if (offset % 4 != 0 || offset / 4 >= static_cast<uint32_t>(m_iCapacity))
            return false;
        index = static_cast<int32_t>(offset / 4);
        return true;
    }
    // The call-stack word of a pointer, as cState::PositionOf gives it, without the call for one in this stack.
    int32_t Position(tScrAddr pointer) const
    {
        int32_t position = 0;
        return Placed(pointer, position) ? position : m_pState->PositionOf(pointer);
    }
    // The word of a pointer in this stack. One elsewhere is set aside under a
    // word that counts the set-aside words on the call stack below its top, so
    // an entry pushing two pointers sets none aside: the handlers push them.
    bool Placed(tScrAddr pointer, int32_t& position) const
    {
        const uint32_t offset = pointer - m_uBase;
        if ((offset & 3u) != 0 || offset / 4 > static_cast<uint32_t>(m_iCapacity))
            return false;
        position = static_cast<int32_t>(offset / 4);
        return true;
    }
    bool PlacedFrame(int32_t& position) const
    {
        position = m_iFrame;
        return m_iFrameSpan > 0 || Placed(m_uFrame, position);
    }
    int32_t FramePosition() const { return m_iFrameSpan > 0 ? m_iFrame : Position(m_uFrame); }
    int32_t LocalAddr(int32_t word) const { return static_cast<int32_t>(cVMachineOps::Offset(m_uFrame, word)); }
    // A loop's test: pc moves to the body or the exit; false when a check fails.
    // Members rather than lambdas: a closure holding the registers' address kept
    // them all in memory, read and written at every entry.
    bool Test(const cVMachine::tFastOp& t, int32_t& pc, int32_t& at) const
    {
        if (!Slot(t.m_uFields & 1, t.m_iA, at) || !Room(2))
            return false;
        const int32_t holds = Holds(t.m_eSub, m_pWords[at], t.m_iB);
        m_pWords[m_iTop + 1] = holds;
        m_pWords[m_iTop + 2] = t.m_iB;
        pc = holds ? pc + 4 : t.m_iC;
        return true;
    }
    // A call's argument arg of args: a constant, or a word at or below the top.
    bool Argument(const cVMachine::tFastOp& op, int32_t arg, int32_t operand, int32_t& word, int32_t& at) const
    {
        word = operand;
        if ((op.m_eSub & 3) <= arg || (op.m_eSub & (4 << arg)))
            return true;
        if (!Slot(op.m_uFields & (1 << arg), operand, at) || at > m_iTop)
            return false;
        word = m_pWords[at];
        return true;
    }
};

float AsFloat(int32_t word) { return ScrValue::AsFloat(word); }
int32_t Bits(float value) { return ScrValue::Bits(value); }

// Additions first: they are most of what loops do. Both go through the
// handlers' own arithmetic, which fixes the NaN that two NaNs give.
int32_t FloatOp(uint8_t op, int32_t left, int32_t right)
{
    if (op == ScrArith::OP_ADD) [[likely]]
        return Bits(ScrArith::Float(ScrArith::OP_ADD, AsFloat(left), AsFloat(right)));
    return Bits(ScrArith::Float(static_cast<ScrArith::eOp>(op), AsFloat(left), AsFloat(right)));
}

int32_t IntOp(cVMachine& vm, uint8_t op, int32_t left, int32_t right)
{
    if (op == ScrArith::OP_ADD) [[likely]]
        return static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(right));
    return ScrArith::Int(vm, static_cast<ScrArith::eOp>(op), left, right);
}

// The built-in functions of one float, by opcode.
const std::array<ScrMath::tFn, 256> kMath = [] {
    std::array<ScrMath::tFn, 256> math{};
    for (int opcode = 0; opcode < 256; opcode++)
        math[static_cast<size_t>(opcode)] = ScrMath::OfFloatVariant(static_cast<uint8_t>(opcode));
    return math;
}();

// A built-in function of one float by opcode, as its handler works it out:
// the two that loops mostly call without the call through the table.
int32_t MathOp(uint8_t opcode, int32_t word)
{
    if (opcode == FNC_SQRT_F)
        return Bits(static_cast<float>(std::sqrt(static_cast<double>(AsFloat(word)))));
    if (opcode == FNC_SIN_F)
        return Bits(static_cast<float>(FSin(AsFloat(word))));
    return Bits(static_cast<float>(kMath[opcode](AsFloat(word))));
}

// The comparisons the loop runs, by opcode of the integer variant; -1 for others.
int IntComparison(uint8_t opcode)
{
    switch (opcode) {
    case BIN_EQ_I: case BIN_SIM_I: return CMP_EQ;
    case BIN_NE_I: return CMP_NE;
    case BIN_GE_I: return CMP_GE;
    case BIN_LE_I: return CMP_LE;
    case BIN_LT_I: return CMP_LT;
    case BIN_GT_I: return CMP_GT;
    default: return -1;
    }
}

int FloatComparison(uint8_t opcode)
{
    switch (opcode) {
    case BIN_EQ_F: return CMP_EQ;
    case BIN_NE_F: return CMP_NE;
    case BIN_GE_F: return CMP_GE;
    case BIN_LE_F: return CMP_LE;
    case BIN_LT_F: return CMP_LT;
    case BIN_GT_F: return CMP_GT;
    default: return -1;
    }
}

// Integer operations without a failure of their own, and the float ones.
int IntOperation(uint8_t opcode)
{
    using namespace ScrArith;
    switch (opcode) {
    case MAT_ADD_I: return OP_ADD;
    case MAT_SUB_I: return OP_SUB;
    case MAT_MUL_I: return OP_MUL;
    case MAT_AND: return OP_AND;
    case MAT_OR: return OP_OR;
    case MAT_XOR: return OP_XOR;
    case MAT_SHL: return OP_SHL;
    case MAT_SHR: return OP_SHR;
    default: return -1;
    }
}

int FloatOperation(uint8_t opcode)
{
    using namespace ScrArith;
    switch (opcode) {
    case MAT_ADD_F: return OP_ADD;
    case MAT_SUB_F: return OP_SUB;
    case MAT_MUL_F: return OP_MUL;
    case MAT_DIV_F: return OP_DIV;
    default: return -1;
    }
}

// Compound stores: the operation, and whether the variant is the float one.
int CompoundOperation(uint8_t opcode, bool& isFloat)
{
    using namespace ScrArith;
    isFloat = false;
    switch (opcode) {
    case ASS_ADD_I: return OP_ADD;
    case ASS_SUB_I: return OP_SUB;
    case ASS_MUL_I: return OP_MUL;
    case ASS_AND: return OP_AND;
    case ASS_OR: return OP_OR;
    case ASS_XOR: return OP_XOR;
    case ASS_SHL: return OP_SHL;
    case ASS_SHR: return OP_SHR;
    default: break;
    }
    isFloat = true;
    switch (opcode) {
    case ASS_ADD_F: return OP_ADD;
    case ASS_SUB_F: return OP_SUB;
    case ASS_MUL_F: return OP_MUL;
    case ASS_DIV_F: return OP_DIV;
    default: return -1;
    }
}

bool IsLocalLoad(const tInstruction& instr)
{
    if (instr.m_cGroup != GROUP_SLT)
        return false;
    switch (instr.m_cOpcode) {
    case SLT_LD_LOC_I: case SLT_LD_LOC_F: case SLT_LD_PAR_I: case SLT_LD_PAR_F: case SLT_LD_LOCW: return true;
    default: return false;
    }
}

bool IsMemberLoad(const tInstruction& instr)
{
    return instr.m_cGroup == GROUP_SLT &&
           (instr.m_cOpcode == SLT_LD_MEM_I || instr.m_cOpcode == SLT_LD_MEM_F || instr.m_cOpcode == SLT_LD_MEMW);
}

// A load of one word without conversion, of a local or of a member.
bool IsWordLoad(const tInstruction& instr) { return IsLocalLoad(instr) || IsMemberLoad(instr); }

bool IsFloatLoad(const tInstruction& instr)
{
    return instr.m_cGroup == GROUP_SLT && (instr.m_cOpcode == SLT_LD_LOC_F || instr.m_cOpcode == SLT_LD_PAR_F ||
                                           instr.m_cOpcode == SLT_LD_MEM_F);
}

bool IsWordAddress(const tInstruction& instr)
{
    return instr.m_cGroup == GROUP_SLT && (instr.m_cOpcode == SLT_ADDR_LOC || instr.m_cOpcode == SLT_ADDR_MEM);
}

// The operation of an arithmetic instruction the loop runs, and whether it is the float one.
int ArithOperation(uint8_t opcode, bool& isFloat)
{
    int sub = IntOperation(opcode);
    isFloat = sub < 0;
    return sub >= 0 ? sub : FloatOperation(opcode);
}

// The decoder's view of the code: instruction i, if there is one, of a group and opcode.
class cCodeView
{
public:
    explicit cCodeView(const std::vector<tInstruction>& code) : m_Code(code) {}
    bool Is(size_t i, uint8_t group, uint8_t opcode) const
    {
        return i < m_Code.size() && m_Code[i].m_cGroup == group && m_Code[i].m_cOpcode == opcode;
    }
    bool IsGroup(size_t i, uint8_t group) const { return i < m_Code.size() && m_Code[i].m_cGroup == group; }
    // Code only grows until the decoded copy is made again, so a target inside it now stays inside.
    bool InCode(int32_t target) const { return static_cast<uint32_t>(target) < m_Code.size(); }
    const tInstruction& operator[](size_t i) const { return m_Code[i]; }

private:
    const std::vector<tInstruction>& m_Code;
};

// Up to two arguments from instruction at on, each a word load or a constant:
// their operands, and their count and which are constants as Sub, which are
// members as fields, hold for KIND_CALL_THIS and KIND_STATIC_ARGS alike.
size_t FuseArgs(const cCodeView& code, size_t at, int32_t* const (&operands)[2], uint8_t& sub, uint8_t& fields)
{
    const size_t first = at;
    sub = fields = 0;
    for (int arg = 0; arg < 2 && at < first + 2; arg++, at++) {
        const bool constant = code.Is(at, GROUP_SYS, SYS_PUSH);
        if (!constant && !(code.IsGroup(at, GROUP_SLT) && IsWordLoad(code[at])))
            break;
        *operands[arg] = code[at].Operand();
        sub = static_cast<uint8_t>((sub + 1) | (constant ? 4 << arg : 0));
        fields = static_cast<uint8_t>(fields | (!constant && IsMemberLoad(code[at]) ? 1 << arg : 0));
    }
    return at;
}

// Fuses the sequence starting at i into op when it is one the loop runs whole.
bool Fuse(const cCodeView& code, size_t i, cVMachine::tFastOp& op)
{
    const tInstruction& first = code[i];
    op.m_iA = first.Operand();
    // A static call's arguments go to its buffer as they are pushed.
    {
        cVMachine::tFastOp call;
        uint8_t sub = 0, fields = 0;
        const size_t at = FuseArgs(code, i, { &call.m_iA, &call.m_iB }, sub, fields);
        if (at > i && (code.Is(at, GROUP_SYS, SYS_SCALL) || code.Is(at, GROUP_SYS, SYS_SCALLF))) {
            op.m_eKind = KIND_STATIC_ARGS;
            op.m_iA = call.m_iA;
            op.m_iB = call.m_iB;
            op.m_iC = code[at].Operand();
            op.m_eSub = static_cast<uint8_t>(sub | (code[at].m_cOpcode == SYS_SCALLF ? 16 : 0));
            op.m_uFields = fields;
            return true;
        }
    }
    const uint8_t firstField = IsMemberLoad(first) || code.Is(i, GROUP_SLT, SLT_ADDR_MEM) ? 1 : 0;
    // A call on the current object's behalf brackets its scope with the object.
    if (code.Is(i, GROUP_SYS, SYS_PUSHTHIS) && code.Is(i + 1, GROUP_SYS, SYS_ENTER)) {
        op.m_eKind = KIND_PUSH_THIS_ENTER;
        // Its arguments, each a word of a local, a member or a constant, and the call.
        uint8_t sub = 0, fields = 0;
        const size_t at = FuseArgs(code, i + 2, { &op.m_iB, &op.m_iC }, sub, fields);
        if (code.Is(at, GROUP_SYS, SYS_CALLV)) {
            op.m_eKind = KIND_CALL_THIS;
            op.m_eSub = sub;
            op.m_uFields = fields;
            op.m_iA = code[at].Operand();
        }
        return true;
    }
    if (code.Is(i, GROUP_SYS, SYS_LEAVE) && code.Is(i + 1, GROUP_SYS, SYS_POPTHIS)) {
        op.m_eKind = KIND_LEAVE_POP_THIS;
        return true;
    }
    if (IsWordLoad(first) && !IsFloatLoad(first) && code.Is(i + 1, GROUP_SYS, SYS_PUSH) &&
        code.IsGroup(i + 2, GROUP_BIN) && code.Is(i + 3, GROUP_SYS, SYS_JZ)) {
        const int cmp = IntComparison(code[i + 2].m_cOpcode);
        if (cmp >= 0 && code.InCode(code[i + 3].Operand())) {
            op.m_eKind = KIND_TEST_LOC;
            op.m_eSub = static_cast<uint8_t>(cmp);
            op.m_uFields = firstField;
            op.m_iB = code[i + 1].Operand();
            op.m_iC = code[i + 3].Operand();
            return true;
        }
    }
    bool isFloat = false;
    if (IsWordLoad(first) && code.Is(i + 1, GROUP_SYS, SYS_PUSH) && code.IsGroup(i + 2, GROUP_MAT)) {
        const int sub = ArithOperation(code[i + 2].m_cOpcode, isFloat);
        if (sub >= 0) {
            op.m_eKind = isFloat ? KIND_ARITH_LOC_CONST_F : KIND_ARITH_LOC_CONST_I;
            op.m_eSub = static_cast<uint8_t>(sub);
            op.m_uFields = firstField;
            op.m_iB = code[i + 1].Operand();
            return true;
        }
    }
    if (IsWordLoad(first) && code.IsGroup(i + 1, GROUP_FNC) && ScrMath::OfFloatVariant(code[i + 1].m_cOpcode)) {
        op.m_eKind = KIND_LOAD_MATH_F;
        op.m_uFields = firstField;
        op.m_iB = code[i + 1].m_cOpcode;
        return true;
    }
    if (!IsWordAddress(first))
        return false;
    op.m_uFields = firstField;
    if (code.Is(i + 1, GROUP_MAT, MAT_INC) || code.Is(i + 1, GROUP_MAT, MAT_DEC)) {
        op.m_iB = code[i + 1].m_cOpcode == MAT_INC ? 1 : -1;
        op.m_eKind = KIND_STEP_LOC;
        if (code.Is(i + 2, GROUP_SYS, SYS_JMP) && code.InCode(code[i + 2].Operand())) {
            op.m_eKind = KIND_STEP_LOC_JUMP;
            op.m_iC = code[i + 2].Operand();
        }
        return true;
    }
    const bool pushed = code.Is(i + 1, GROUP_SYS, SYS_PUSH);
    const bool loaded = code.IsGroup(i + 1, GROUP_SLT) && IsWordLoad(code[i + 1]);
    if (!(pushed || loaded))
        return false;
    op.m_iB = code[i + 1].Operand();
    if (loaded && IsMemberLoad(code[i + 1]))
        op.m_uFields |= 2;
    // A statement of one operation: a = b op c, or a = b op constant.
    if (loaded && code.IsGroup(i + 3, GROUP_MAT) && code.IsGroup(i + 4, GROUP_ASS) &&
        (code[i + 4].m_cOpcode == ASS_SET_I || code[i + 4].m_cOpcode == ASS_SET_F)) {
        const int sub = ArithOperation(code[i + 3].m_cOpcode, isFloat);
        const bool constant = code.Is(i + 2, GROUP_SYS, SYS_PUSH);
        if (sub >= 0 && (constant || (code.IsGroup(i + 2, GROUP_SLT) && IsWordLoad(code[i + 2])))) {
            op.m_eSub = static_cast<uint8_t>(sub);
            op.m_iC = code[i + 2].Operand();
            if (!constant && IsMemberLoad(code[i + 2]))
                op.m_uFields |= 4;
            op.m_eKind = constant ? (isFloat ? KIND_SET_ARITH_CONST_F : KIND_SET_ARITH_CONST_I)
                                  : (isFloat ? KIND_SET_ARITH_F : KIND_SET_ARITH_I);
            return true;
        }
    }
    if (!code.IsGroup(i + 2, GROUP_ASS))
        return false;
    const uint8_t store = code[i + 2].m_cOpcode;
    if (store == ASS_SET_I || store == ASS_SET_F) {
        op.m_eKind = pushed ? KIND_STORE_LOC : KIND_COPY_LOC;
        return true;
    }
    const int operation = CompoundOperation(store, isFloat);
    if (operation < 0)
        return false;
    // A local's value must be of the store's own type: no conversion on the way.
    if (!pushed) {
        const uint8_t load = code[i + 1].m_cOpcode;
        if (IsFloatLoad(code[i + 1]) != isFloat && load != SLT_LD_LOCW && load != SLT_LD_MEMW)
            return false;
    }
    op.m_eSub = static_cast<uint8_t>(operation);
    op.m_eKind = pushed ? (isFloat ? KIND_COMPOUND_LOC_F : KIND_COMPOUND_LOC_I)
                        : (isFloat ? KIND_COMPOUND_LOCS_F : KIND_COMPOUND_LOCS_I);
    return true;
}

// The single instructions the loop runs itself.
void DecodeSingle(const cCodeView& code, size_t i, cVMachine::tFastOp& op)
{
    const tInstruction& instr = code[i];
    op.m_iA = instr.Operand();
    int sub = -1;
    bool isFloat = false;
    switch (instr.m_cGroup) {
    case GROUP_SYS:
        switch (instr.m_cOpcode) {
        case SYS_NOP: case SYS_FILL: op.m_eKind = KIND_NOP; break;
        case SYS_PUSH: op.m_eKind = KIND_PUSH; break;
        case SYS_JMP: case SYS_GOTO: op.m_eKind = code.InCode(op.m_iA) ? KIND_JUMP : KIND_HANDLER; break;
        case SYS_JZ: op.m_eKind = code.InCode(op.m_iA) ? KIND_JUMP_ZERO : KIND_HANDLER; break;
        case SYS_JNZ: op.m_eKind = code.InCode(op.m_iA) ? KIND_JUMP_NOT_ZERO : KIND_HANDLER; break;
        case SYS_BLOCK: op.m_eKind = KIND_BLOCK; break;
        case SYS_UNBLOCK: op.m_eKind = KIND_UNBLOCK; break;
        case SYS_SCALL: case SYS_SCALLF: op.m_eKind = KIND_STATIC_CALL; break;
        case SYS_PUSHTHIS: op.m_eKind = KIND_PUSH_THIS; break;
        case SYS_POPTHIS: op.m_eKind = KIND_POP_THIS; break;
        case SYS_ENTER: op.m_eKind = KIND_ENTER; break;
        case SYS_LEAVE: op.m_eKind = KIND_LEAVE; break;
        case SYS_CALLV: op.m_eKind = KIND_CALL_VIRTUAL; break;
        case SYS_RETV: op.m_eKind = KIND_RETURN_VALUE; break;
        case SYS_RETSUB: op.m_eKind = KIND_RETURN; break;
        case SYS_NCALL_THIS: case SYS_NCALLF_THIS: op.m_eKind = KIND_NATIVE_THIS; break;
        case SYS_STATEEND: op.m_eKind = KIND_STATE_END; break;
        default: break;
        }
        break;
    case GROUP_SLT:
        op.m_uFields = IsMemberLoad(instr) || instr.m_cOpcode == SLT_ADDR_MEM ? 1 : 0;
        if (IsWordAddress(instr))
            op.m_eKind = KIND_ADDR_LOC;
        else if (IsWordLoad(instr))
            op.m_eKind = KIND_LOAD_LOC;
        break;
    case GROUP_ASS:
        if (instr.m_cOpcode == ASS_SET_I || instr.m_cOpcode == ASS_SET_F) {
            op.m_eKind = KIND_STORE;
        } else if ((sub = CompoundOperation(instr.m_cOpcode, isFloat)) >= 0) {
            op.m_eKind = isFloat ? KIND_COMPOUND_F : KIND_COMPOUND_I;
            op.m_eSub = static_cast<uint8_t>(sub);
        }
        break;
    case GROUP_MAT:
        if (instr.m_cOpcode == MAT_INC || instr.m_cOpcode == MAT_DEC) {
            op.m_eKind = KIND_STEP;
            op.m_iA = instr.m_cOpcode == MAT_INC ? 1 : -1;
        } else if ((sub = IntOperation(instr.m_cOpcode)) >= 0) {
            op.m_eKind = KIND_ARITH_I;
            op.m_eSub = static_cast<uint8_t>(sub);
        } else if ((sub = FloatOperation(instr.m_cOpcode)) >= 0) {
            op.m_eKind = KIND_ARITH_F;
            op.m_eSub = static_cast<uint8_t>(sub);
        }
        break;
    case GROUP_BIN:
        if ((sub = IntComparison(instr.m_cOpcode)) >= 0) {
            op.m_eKind = KIND_CMP_I;
            op.m_eSub = static_cast<uint8_t>(sub);
        } else if ((sub = FloatComparison(instr.m_cOpcode)) >= 0) {
            op.m_eKind = KIND_CMP_F;
            op.m_eSub = static_cast<uint8_t>(sub);
        }
        break;
    case GROUP_NAT: op.m_eKind = KIND_NATIVE; break;
    case GROUP_FNC:
        if (ScrMath::OfFloatVariant(instr.m_cOpcode)) {
            op.m_eKind = KIND_MATH_F;
            op.m_eSub = instr.m_cOpcode;
        }
        break;
    default: op.m_eKind = KIND_NOP; break;
    }
}

// A constant pushed for an operation on the top word, or a built-in
// function's result taken by a float operation.
bool FuseConstant(const cCodeView& code, size_t i, cVMachine::tFastOp& op)
{
    if (code.IsGroup(i, GROUP_FNC) && ScrMath::OfFloatVariant(code[i].m_cOpcode) && code.IsGroup(i + 1, GROUP_MAT)) {
        const int sub = FloatOperation(code[i + 1].m_cOpcode);
        if (sub < 0)
            return false;
        op.m_eKind = KIND_MATH_ARITH_F;
        op.m_eSub = static_cast<uint8_t>(sub);
        op.m_iB = code[i].m_cOpcode;
        return true;
    }
    if (!code.Is(i, GROUP_SYS, SYS_PUSH) || !code.IsGroup(i + 1, GROUP_MAT))
        return false;
    int sub = IntOperation(code[i + 1].m_cOpcode);
    op.m_eKind = KIND_ARITH_CONST_I;
    if (sub < 0) {
        sub = FloatOperation(code[i + 1].m_cOpcode);
        op.m_eKind = KIND_ARITH_CONST_F;
    }
    if (sub < 0)
        return false;
    op.m_eSub = static_cast<uint8_t>(sub);
    op.m_iB = code[i].Operand();
    return true;
}

// The steps of a float run. The pairs and triples the compiler emits for
// most float statements go as one step, as the loop's fused entries do, so
// that a step's code mostly has one step after it and its jump predicts.
enum eStep : uint8_t
{
    STEP_END,
    STEP_PUSH,            // A: the word
    STEP_ADDR,            // A: local word
    STEP_LOAD,
    STEP_ARITH,           // Sub: operation on the two top words
    STEP_MATH,            // Sub: the built-in function's opcode
    STEP_STORE,           // through the address below the top word
    STEP_COMPOUND,        // Sub as for STEP_ARITH
    STEP_LOAD_MATH,       // load local A, the built-in function of opcode B on it
    STEP_LOAD_CONST_ARITH, // load local A, push B, operation Sub
    STEP_MATH_ARITH,      // the built-in function of opcode B on the top word, operation Sub
    STEP_CONST_ARITH,     // push B, operation Sub
    STEP_SET_CONST,       // address of local A, push B, store
    STEP_COMPOUND_CONST,  // address of local A, push B, compound Sub
    STEP_STORE_TO,        // a store, compound when Sub is not 255, through the address of local A the run
                          // pushed: the word is tested for it, so that the store's place is known before
};

constexpr uint8_t kPlainStore = 255;

// The instructions of one step from at, of the size plain steps plain (one
// a plain instruction, as DecodeSingle gives it), in step.
size_t FuseStep(const cVMachine::tFastOp* plain, size_t size, size_t at, cVMachine::tFastOp& step)
{
    auto is = [&](size_t k, uint8_t kind) { return at + k < size && plain[at + k].m_eKind == kind; };
    const cVMachine::tFastOp& first = plain[at];
    step = first;
    if (is(0, KIND_LOAD_LOC) && is(1, KIND_MATH_F)) {
        step.m_eKind = STEP_LOAD_MATH;
        step.m_iB = plain[at + 1].m_eSub;
        return 2;
    }
    if (is(0, KIND_LOAD_LOC) && is(1, KIND_PUSH) && is(2, KIND_ARITH_F)) {
        step.m_eKind = STEP_LOAD_CONST_ARITH;
        step.m_iB = plain[at + 1].m_iA;
        step.m_eSub = plain[at + 2].m_eSub;
        return 3;
    }
    if (is(0, KIND_MATH_F) && is(1, KIND_ARITH_F)) {
        step.m_eKind = STEP_MATH_ARITH;
        step.m_iB = first.m_eSub;
        step.m_eSub = plain[at + 1].m_eSub;
        return 2;
    }
    if (is(0, KIND_PUSH) && is(1, KIND_ARITH_F)) {
        step.m_eKind = STEP_CONST_ARITH;
        step.m_iB = first.m_iA;
        step.m_eSub = plain[at + 1].m_eSub;
        return 2;
    }
    if (is(0, KIND_ADDR_LOC) && is(1, KIND_PUSH) && (is(2, KIND_STORE) || is(2, KIND_COMPOUND_F))) {
        step.m_eKind = is(2, KIND_STORE) ? STEP_SET_CONST : STEP_COMPOUND_CONST;
        step.m_iB = plain[at + 1].m_iA;
        step.m_eSub = plain[at + 2].m_eSub;
        return 3;
    }
    // The plain kinds a run takes, each with its step: the last is the compound store's.
    constexpr std::array<std::pair<uint8_t, uint8_t>, 6> kSteps = { { { KIND_PUSH, STEP_PUSH },
                                                                      { KIND_ADDR_LOC, STEP_ADDR },
                                                                      { KIND_LOAD_LOC, STEP_LOAD },
                                                                      { KIND_ARITH_F, STEP_ARITH },
                                                                      { KIND_MATH_F, STEP_MATH },
                                                                      { KIND_STORE, STEP_STORE } } };
    step.m_eKind = STEP_COMPOUND;
    for (const auto& [kind, plainStep] : kSteps) {
        if (first.m_eKind == kind)
            step.m_eKind = plainStep;
    }
    return 1;
}

constexpr size_t kFloatRunMost = 64;

// A run of whole statements from instruction i made only of constants,
// locals' words and addresses, float operations and built-in functions, and
// stores. Its steps go to the end of fast behind a head (A the highest local
// word a step reads or writes without a check, -1 for none; B the most words
// above the top; C the instruction count), each with the instruction it starts
// at as C, the last an end. The answer is the head's place, 0 for no run worth
// an entry: fewer than two statements, or none with float work.
size_t FloatRun(const cCodeView& code, size_t i, std::vector<cVMachine::tFastOp>& fast)
{
    int32_t depth = 0, statements = 0, floats = 0, work = 0, count = 0;
    // On the stack: the decoder tries this from many instructions.
    std::array<cVMachine::tFastOp, kFloatRunMost> plain;
    size_t planned = 0;
    // A bounded look ahead: every instruction may start one.
    for (size_t at = i; at < i + kFloatRunMost && code.InCode(static_cast<int32_t>(at)); at++) {
        cVMachine::tFastOp step;
        DecodeSingle(code, at, step);
        const bool isLocal = code.Is(at, GROUP_SLT, SLT_ADDR_LOC) || IsLocalLoad(code[at]);
        int32_t pops = 0, pushes = 0;
        switch (step.m_eKind) {
        case KIND_PUSH: pushes = 1; break;
        case KIND_ADDR_LOC: case KIND_LOAD_LOC: pushes = isLocal && step.m_iA >= 0 ? 1 : -1; break;
        case KIND_ARITH_F: pops = 2; pushes = 1; work++; break;
        case KIND_MATH_F: pops = 1; pushes = 1; work++; break;
        case KIND_COMPOUND_F: work++; [[fallthrough]];
        case KIND_STORE: pops = 2; break;
        default: pushes = -1; break;
        }
        if (pushes < 0 || depth < pops)
            break;
        depth += pushes - pops;
        plain[planned++] = step;
        if (depth == 0) {
            statements++;
            floats = work;
            count = static_cast<int32_t>(planned);
        }
    }
    if (statements < 2 || floats == 0)
        return 0;
    // The frame's word 0 at least: the steps take the frame's address from its place in the stack.
    cVMachine::tFastOp head;
    head.m_iC = count;
    const size_t place = fast.size();
    fast.push_back(head);
    depth = 0;
    // Which words the run pushed as a local's address, by depth: -1 for none.
    std::array<int32_t, kFloatRunMost + 1> addresses;
    addresses.fill(-1);
    for (size_t at = 0; at < static_cast<size_t>(count);) {
        cVMachine::tFastOp step;
        const size_t words = FuseStep(plain.data(), static_cast<size_t>(count), at, step);
        if ((step.m_eKind == STEP_STORE || step.m_eKind == STEP_COMPOUND) && addresses[static_cast<size_t>(depth - 2)] >= 0) {
            step.m_eSub = step.m_eKind == STEP_STORE ? kPlainStore : step.m_eSub;
            step.m_eKind = STEP_STORE_TO;
            step.m_iA = addresses[static_cast<size_t>(depth - 2)];
        }
        for (size_t k = at; k < at + words; k++) {
            const uint8_t kind = plain[k].m_eKind;
            const bool pushes = kind == KIND_PUSH || kind == KIND_ADDR_LOC || kind == KIND_LOAD_LOC;
            if (pushes)
                addresses[static_cast<size_t>(depth)] = kind == KIND_ADDR_LOC ? plain[k].m_iA : -1;
            depth += pushes ? 1 : kind == KIND_ARITH_F ? -1 : kind == KIND_MATH_F ? 0 : -2;
            if (kind == KIND_ARITH_F || kind == KIND_MATH_F)
                addresses[static_cast<size_t>(depth - 1)] = -1;
            fast[place].m_iB = std::max(fast[place].m_iB, depth);
        }
        // A load's word, and the address a fused store goes through, are checked once for the run.
        if (step.m_eKind == STEP_LOAD || step.m_eKind == STEP_LOAD_MATH || step.m_eKind == STEP_LOAD_CONST_ARITH ||
            step.m_eKind == STEP_SET_CONST || step.m_eKind == STEP_COMPOUND_CONST || step.m_eKind == STEP_STORE_TO)
            fast[place].m_iA = std::max(fast[place].m_iA, step.m_iA);
        step.m_iC = static_cast<int32_t>(at);
        fast.push_back(step);
        at += words;
    }
    cVMachine::tFastOp end;
    end.m_eKind = STEP_END;
    end.m_iC = count;
    fast.push_back(end);
    return place;
}

// What RunFloats leaves: the top, and the instructions it ran.
struct tRan
{
    int32_t m_iTop;
    int32_t m_iDone;
};

// FloatOp by tests rather than the jump table of its switch: a run's
// operations change from step to step.
int32_t RunOp(uint8_t op, int32_t left, int32_t right)
{
    using namespace ScrArith;
    const float l = AsFloat(left), r = AsFloat(right);
    if (op == OP_MUL) [[likely]]
        return Bits(Float(OP_MUL, l, r));
    if (op == OP_ADD) [[likely]]
        return Bits(Float(OP_ADD, l, r));
    return Bits(op == OP_SUB ? Float(OP_SUB, l, r) : Float(OP_DIV, l, r));
}

// The steps of a float run on the stack's words, each as its instructions'
// entries run them, on words whose room and frame the caller checked for all
// of them. A store through an address that is no word of the stack stops the
// run before it, for its handler to report. The top word is also kept in a
// register, so that a step takes the one before it without the stack's
// memory in between; every word is written as it would be. Out of the loop's
// code, whose registers it would move.
[[gnu::noinline]] tRan RunFloats(const cVMachine::tFastOp* step, int32_t* w, int32_t top, int32_t frame, tScrAddr base,
                                 int32_t capacity)
{
    const tScrAddr frameAddr = base + static_cast<uint32_t>(frame) * 4u;
    // Each step jumps to the next one's code by its kind.
    static void* const steps[] = { &&end, &&push, &&addr, &&load, &&arith, &&math, &&store, &&compound,
                                   &&loadMath, &&loadConstArith, &&mathArith, &&constArith, &&setConst,
                                   &&compoundConst, &&storeTo };
    uint32_t offset = 0;
    int32_t tos = 0;   // w[top] while the run has pushed it
#define STEP()                        \
    do {                              \
        step++;                       \
        goto* steps[step->m_eKind];   \
    } while (0)
// After a store: the top word may be the one stored to, or lie below the run.
#define RELOAD() (tos = top >= 0 ? w[top] : 0)
    goto* steps[step->m_eKind];
push:
    tos = step->m_iA;
    w[++top] = tos;
    STEP();
addr:
    tos = static_cast<int32_t>(cVMachineOps::Offset(frameAddr, step->m_iA));
    w[++top] = tos;
    STEP();
load:
    tos = w[frame + step->m_iA];
    w[++top] = tos;
    STEP();
arith:
    tos = RunOp(step->m_eSub, w[top - 1], tos);
    w[--top] = tos;
    STEP();
math:
    tos = MathOp(step->m_eSub, tos);
    w[top] = tos;
    STEP();
store:
compound:
    offset = static_cast<uint32_t>(w[top - 1]) - base;
    if (offset % 4 != 0 || offset / 4 >= static_cast<uint32_t>(capacity))
        return { top, step->m_iC };
    top -= 2;
    w[offset / 4] = step->m_eKind == STEP_STORE || step->m_eSub == kPlainStore ? tos : RunOp(step->m_eSub, w[offset / 4], tos);
    RELOAD();
    STEP();
loadMath:
    tos = MathOp(static_cast<uint8_t>(step->m_iB), w[frame + step->m_iA]);
    w[++top] = tos;
    STEP();
loadConstArith:
    tos = RunOp(step->m_eSub, w[frame + step->m_iA], step->m_iB);
    w[top + 2] = step->m_iB;
    w[++top] = tos;
    STEP();
mathArith:
    tos = MathOp(static_cast<uint8_t>(step->m_iB), tos);
    w[top] = tos;
    tos = RunOp(step->m_eSub, w[top - 1], tos);
    w[--top] = tos;
    STEP();
constArith:
    w[top + 1] = step->m_iB;
    tos = RunOp(step->m_eSub, tos, step->m_iB);
    w[top] = tos;
    STEP();
setConst:
compoundConst:
    w[top + 1] = static_cast<int32_t>(cVMachineOps::Offset(frameAddr, step->m_iA));
    w[top + 2] = step->m_iB;
    w[frame + step->m_iA] = step->m_eKind == STEP_SET_CONST ? step->m_iB
                                                              : RunOp(step->m_eSub, w[frame + step->m_iA], step->m_iB);
    RELOAD();
    STEP();
storeTo:
    if (w[top - 1] != static_cast<int32_t>(cVMachineOps::Offset(frameAddr, step->m_iA))) [[unlikely]]
        goto store;
    top -= 2;
    w[frame + step->m_iA] = step->m_eSub == kPlainStore ? tos : RunOp(step->m_eSub, w[frame + step->m_iA], tos);
    RELOAD();
    STEP();
#undef RELOAD
#undef STEP
end:
    return { top, step->m_iC };
}

// What LoopFloats did: nothing, for the loop's own entries to run it; the
// loop to its exit; or the loop up to an instruction inside its body, with the
// body's scope on the call stack, for that instruction's handler.
enum eLooped { LOOPED_NOT, LOOPED_OUT, LOOPED_STOPPED };

// A loop of KIND_LOOP_FLOATS from its test at the state's pc, each part as its
// entry runs it: the test, the body's scope written past the call stack's top
// and ended again, the float run, the step. Every check of every part is made
// once, before anything is written: nothing else runs between its parts, so
// they hold for every pass, and the scope's words are the same on each. The
// stacks' tops and the pc go back to the state. Out of the loop's code, which
// stores its registers to the state around it as around a handler.
[[gnu::noinline]] eLooped LoopFloats(cState& state, const cVMachine::tFastOp* ops)
{
    cVMStack* data = state.m_pData;
    cVMStack* calls = state.m_pCalls;
    const int32_t pc = state.m_iPC;
    const cVMachine::tFastOp& test = ops[pc];
    const cVMachine::tFastOp& head = ops[ops[pc + 4].m_iC];
    const cVMachine::tFastOp& step = ops[pc + 6 + head.m_iC];
    const int32_t frame = data ? data->IndexOf(state.m_pFrame) : -1;
    if (!calls || frame < 0 || calls->GetTop() + 2 >= calls->GetCapacity())
        return LOOPED_NOT;
    const int32_t capacity = data->GetCapacity(), span = capacity - frame, top = data->GetTop();
    if (static_cast<uint32_t>(test.m_iA) >= static_cast<uint32_t>(span) ||
        static_cast<uint32_t>(step.m_iA) >= static_cast<uint32_t>(span) || head.m_iA >= span ||
        top + std::max(head.m_iB, 2) >= capacity || top < state.m_iRestTop)
        return LOOPED_NOT;
    int32_t* const w = data->GetData();
    int32_t* const scope = calls->GetData() + calls->GetTop();
    const tScrAddr base = data->GetAddr();
    const int32_t managed = static_cast<int32_t>(state.GetManaged().size());
    const int32_t counter = frame + test.m_iA, stepped = frame + step.m_iA;
    const int32_t stepAddr = static_cast<int32_t>(cVMachineOps::Offset(state.m_pFrame, step.m_iA));
    for (;;) {
        const int32_t holds = Holds(test.m_eSub, w[counter], test.m_iB);
        w[top + 1] = holds;
        w[top + 2] = test.m_iB;
        if (!holds) {
            state.m_iPC = test.m_iC;
            return LOOPED_OUT;
        }
        scope[1] = managed;
        scope[2] = top;
        const tRan ran = RunFloats(&head + 1, w, top, frame, base, capacity);
        if (ran.m_iDone < head.m_iC) {
            data->SetTop(ran.m_iTop);
            calls->SetTop(calls->GetTop() + 2);
            state.m_iPC = pc + 5 + ran.m_iDone;
            return LOOPED_STOPPED;
        }
        w[top + 1] = stepAddr;
        w[stepped] = static_cast<int32_t>(static_cast<uint32_t>(w[stepped]) + static_cast<uint32_t>(step.m_iB));
    }
}

// The entry at pc an operation of a local or member with a constant that cannot
// fault, whose value the next entry returns with nothing else on the call stack.
bool LeafOperation(const cVMachine::tFastOp* ops, int32_t pc)
{
    const cVMachine::tFastOp& leaf = ops[pc];
    const bool faults = leaf.m_eSub == ScrArith::OP_DIV || leaf.m_eSub == ScrArith::OP_MOD;
    return ((leaf.m_eKind == KIND_ARITH_LOC_CONST_I && !faults) || leaf.m_eKind == KIND_ARITH_LOC_CONST_F) &&
           ops[pc + 3].m_eKind == KIND_RETURN_VALUE && ops[pc + 3].m_iA == 0;
}

} // namespace

void cVMachine::BuildFastCode()
{
    const cCodeView code(m_Code);
    m_Fast.assign(m_Code.size() + 1, tFastOp());
    m_Fast.back().m_eKind = KIND_END;
    for (size_t i = 0; i < m_Code.size(); i++) {
        tFastOp& op = m_Fast[i];
        if (!Fuse(code, i, op) && !FuseConstant(code, i, op)) {
            op.m_eKind = KIND_HANDLER;
            DecodeSingle(code, i, op);
        }
    }
    // A counted loop whose body is one compound store to a local runs whole
    // from its test: test, body and step are entries of their own kinds.
    for (size_t i = 0; i + 7 < m_Code.size(); i++) {
        tFastOp& test = m_Fast[i];
        const tFastOp& body = m_Fast[i + 4];
        const tFastOp& step = m_Fast[i + 7];
        const bool compound = body.m_eKind == KIND_COMPOUND_LOC_I || body.m_eKind == KIND_COMPOUND_LOC_F ||
                              body.m_eKind == KIND_COMPOUND_LOCS_I || body.m_eKind == KIND_COMPOUND_LOCS_F;
        if (test.m_eKind == KIND_TEST_LOC && compound && step.m_eKind == KIND_STEP_LOC_JUMP &&
            step.m_iC == static_cast<int32_t>(i) && step.m_iA == test.m_iA && step.m_uFields == test.m_uFields)
            test.m_eKind = KIND_LOOP_LOC;
    }
    // A loop whose body is a block of its own closes and opens it on every
    // pass: the end of one pass and the start of the next go as one entry.
    for (size_t i = 0; i + 1 < m_Code.size(); i++) {
        tFastOp& end = m_Fast[i];
        const tFastOp& step = m_Fast[i + 1];
        if (end.m_eKind != KIND_UNBLOCK || step.m_eKind != KIND_STEP_LOC_JUMP)
            continue;
        const size_t test = static_cast<size_t>(step.m_iC);
        if (m_Fast[test].m_eKind == KIND_TEST_LOC && m_Fast[test + 4].m_eKind == KIND_BLOCK)
            end.m_eKind = KIND_LOOP_BACK;
    }
    // A counted loop over locals whose body is a scope of float statements
    // goes whole from its test, which keeps its operands for the entries; the
    // body's steps lie past the end entry, their head's place in the block's C.
    const size_t count = m_Code.size();
    for (size_t i = 0; i + 5 < count; i++) {
        if (m_Fast[i].m_eKind != KIND_TEST_LOC || m_Fast[i].m_uFields || m_Fast[i + 4].m_eKind != KIND_BLOCK)
            continue;
        const size_t head = FloatRun(code, i + 5, m_Fast);
        if (head == 0)
            continue;
        const size_t end = i + 5 + static_cast<size_t>(m_Fast[head].m_iC);
        if (end + 1 < count && m_Fast[end].m_eKind == KIND_LOOP_BACK && m_Fast[end + 1].m_eKind == KIND_STEP_LOC_JUMP &&
            m_Fast[end + 1].m_iC == static_cast<int32_t>(i) && !m_Fast[end + 1].m_uFields) {
            m_Fast[i].m_eKind = KIND_LOOP_FLOATS;
            m_Fast[i + 4].m_iC = static_cast<int32_t>(head);
        } else {
            m_Fast.resize(head);
        }
    }
    for (size_t i = 0; i < m_Fast.size(); i++)
        m_Fast[i].m_bReturnSite = IsReturnSite(static_cast<int32_t>(i));
    m_Sites.assign(m_Fast.size(), tCallSite());
    m_bFastStale = false;
    Decoded();
}

// A site's operand is its instruction's own, so only the version word can
// change its answer.
inline const cExportKey* cVMachine::SiteStatic(tCallSite& site, int32_t number) const
{
    const uint64_t version = ScrVersion::Get();
    if (site.m_uVersion == version) [[likely]]
        return site.m_pExport;
    const cExportKey* record = StaticRecord(number);
    if (record) {
        site.m_uVersion = version;
        site.m_pExport = record;
    }
    return record;
}

// Only records FindTableSlot found are kept; they are forgotten whenever its
// own tables are made anew and whenever classes come or go, so they are valid
// while those tables are.
inline const tSlotRec* cVMachine::SeenTableSlot(tScrAddr table, int32_t slot)
{
    for (const tSlotSeen& seen : m_aSlotSeen) {
        if (seen.m_uTable == table && seen.m_iSlot == slot && seen.m_pRecord)
            return seen.m_pRecord;
    }
    const tSlotRec* record = FindTableSlot(table, slot);
    if (record) {
        m_aSlotSeen[m_uSlotSeenNext] = { table, slot, record };
        m_uSlotSeenNext = (m_uSlotSeenNext + 1) % m_aSlotSeen.size();
    }
    return record;
}

// Only a record whose frame size and code the loop can take is kept: code
// only grows until the sites are made anew with the decoded copy, and a
// record's words change only with a link, which moves the version word.
inline const tSlotRec* cVMachine::SiteSlot(tCallSite& site, tScrAddr table, int32_t slot)
{
    if (site.m_uVersion == ScrVersion::Get()) [[likely]] {
        if (site.m_uKey == table) [[likely]]
            return site.m_pSlot;
        if (site.m_uOtherKey == table && site.m_pOtherSlot)
            return site.m_pOtherSlot;
    }
    return SiteSlotMissed(site, table, slot);
}

// Out of the loop's code: its placement moves every row's time.
const tSlotRec* cVMachine::SiteSlotMissed(tCallSite& site, tScrAddr table, int32_t slot)
{
    const uint64_t version = ScrVersion::Get();
    const tSlotRec* record = SeenTableSlot(table, slot);
    if (!record || record->m_iFrameSize < 0 || static_cast<uint32_t>(record->m_iCode) >= m_Code.size())
        return nullptr;
    const bool other = site.m_uVersion == version;
    site.m_uOtherKey = other ? site.m_uKey : 0;
    site.m_pOtherSlot = other ? site.m_pSlot : nullptr;
    site.m_uVersion = version;
    site.m_uKey = table;
    site.m_pSlot = record;
    return record;
}

const cVMachine::tFastOp* cVMachine::FastCode()
{
    if (m_bFastStale)
        BuildFastCode();
    return m_Fast.data();
}

// On a cache line of its own: where the code before it ends would otherwise
// move the loop's entries against the lines, and with them every row's time.
[[gnu::aligned(64)]] int cVMachine::Interpret(int32_t pc)
{
    // Each entry jumps straight to the code of the next one's kind, by the
    // kind's place in eKind; the entry past the end of the code ends the loop.
    static void* const labels[] = {
        &&end,
        &&handler,
        &&handler,
        &&KIND_NOP,
        &&KIND_PUSH,
        &&KIND_ADDR_LOC,
        &&KIND_LOAD_LOC,
        &&KIND_STORE,
        &&KIND_ARITH_I,
        &&KIND_ARITH_F,
        &&KIND_CMP_I,
        &&KIND_CMP_F,
        &&KIND_JUMP,
        &&KIND_JUMP_ZERO,
        &&KIND_JUMP_NOT_ZERO,
        &&KIND_STEP,
        &&KIND_MATH_F,
        &&KIND_COMPOUND_I,
        &&KIND_COMPOUND_F,
        &&KIND_BLOCK,
        &&KIND_UNBLOCK,
        &&KIND_STATIC_CALL,
        &&KIND_PUSH_THIS,
        &&KIND_POP_THIS,
        &&KIND_ENTER,
        &&KIND_LEAVE,
        &&KIND_CALL_VIRTUAL,
        &&KIND_RETURN_VALUE,
        &&KIND_TEST_LOC,
        &&KIND_STORE_LOC,
        &&KIND_COMPOUND_LOC_I,
        &&KIND_COMPOUND_LOC_F,
        &&KIND_COMPOUND_LOCS_I,
        &&KIND_COMPOUND_LOCS_F,
        &&KIND_STEP_LOC,
        &&KIND_STEP_LOC_JUMP,
        &&KIND_ARITH_CONST_I,
        &&KIND_ARITH_CONST_F,
        &&KIND_PUSH_THIS_ENTER,
        &&KIND_LEAVE_POP_THIS,
        &&KIND_ARITH_LOC_CONST_I,
        &&KIND_ARITH_LOC_CONST_F,
        &&KIND_COPY_LOC,
        &&KIND_SET_ARITH_I,
        &&KIND_SET_ARITH_F,
        &&KIND_SET_ARITH_CONST_I,
        &&KIND_SET_ARITH_CONST_F,
        &&KIND_CALL_THIS,
        &&KIND_LOOP_LOC,
        &&KIND_NATIVE_THIS,
        &&KIND_RETURN,
        &&KIND_LOAD_MATH_F,
        &&KIND_MATH_ARITH_F,
        &&KIND_STATIC_ARGS,
        &&KIND_LOOP_BACK,
        &&KIND_STATE_END,
        &&KIND_LOOP_FLOATS,
    };
    static_assert(std::size(labels) == KIND_COUNT, "a label for every kind, in the order of eKind");
#define NEXT()                             \
    do {                                   \
        op = &ops[pc];                     \
        goto* labels[op->m_eKind];         \
    } while (0)

    const cScrArena& arena = cScrArena::Get();
    tRegs r;
    const tFastOp* ops = nullptr;
    const tFastOp* op = nullptr;
    uint32_t count = 0;
    int32_t* const& w = r.m_pWords;
    int32_t& top = r.m_iTop;
    int32_t at = 0, at2 = 0;
    const cExportKey* staticRecord = nullptr;   // a static call's record and arguments, as its entry found them
    int32_t* staticBuffer = nullptr;

reload:
    r.Load(m_pCurrent);
    ops = FastCode();
    count = static_cast<uint32_t>(m_Code.size());
    if (static_cast<uint32_t>(pc) >= count)
        goto end;
    NEXT();

    KIND_NOP:
        pc++;
        NEXT();
    KIND_PUSH:
        if (!r.Room(1))
            goto handler;
        w[++top] = op->m_iA;
        pc++;
        NEXT();
    KIND_ADDR_LOC:
        if (!r.Room(1))
            goto handler;
        w[++top] = r.SlotAddr(op->m_uFields & 1, op->m_iA);
        pc++;
        // The address a call's value is stored to mostly comes right before the call.
        if (ops[pc].m_eKind == KIND_CALL_THIS) {
            op = &ops[pc];
            goto KIND_CALL_THIS;
        }
        NEXT();
    KIND_LOAD_LOC:
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Room(1))
            goto handler;
        w[top + 1] = w[at];
        top++;
        pc++;
        NEXT();
    KIND_STORE:
        if (top < 1 || !r.Word(w[top - 1], at))
            goto handler;
        top -= 2;
        w[at] = w[top + 2];
        pc++;
        NEXT();
// The two top words make the one the value of an operator gives; each entry keeps its own copy.
#define BINARY(value)          \
    if (top < 1)               \
        goto handler;          \
    w[top - 1] = (value);      \
    top--;                     \
    pc++;                      \
    NEXT()
    KIND_ARITH_I:
        BINARY(IntOp(*this, op->m_eSub, w[top - 1], w[top]));
    KIND_ARITH_F:
        BINARY(FloatOp(op->m_eSub, w[top - 1], w[top]));
    KIND_CMP_I:
        BINARY(Holds(op->m_eSub, w[top - 1], w[top]));
    KIND_CMP_F:
        BINARY(Holds(op->m_eSub, AsFloat(w[top - 1]), AsFloat(w[top])));
#undef BINARY
// Mostly a returned value is stored next: the store is done at once. Each return path keeps
// its own copy; one tail for both placed the loop's code worse.
#define STORE_NEXT()                                                                                                   \
    do {                                                                                                               \
        if (ops[pc].m_eKind == KIND_STORE && top >= 1 && r.Word(w[top - 1], at)) {                                     \
            top -= 2;                                                                                                  \
            w[at] = w[top + 2];                                                                                        \
            pc++;                                                                                                      \
        }                                                                                                              \
    } while (0)
    KIND_JUMP:
        pc = op->m_iA;
        NEXT();
    KIND_JUMP_ZERO:
    KIND_JUMP_NOT_ZERO:
        if (top < 0)
            goto handler;
        pc = (w[top--] == 0) == (op->m_eKind == KIND_JUMP_ZERO) ? op->m_iA : pc + 1;
        NEXT();
    KIND_STEP:
        if (top < 0 || !r.Word(w[top], at))
            goto handler;
        top--;
        w[at] = static_cast<int32_t>(static_cast<uint32_t>(w[at]) + static_cast<uint32_t>(op->m_iA));
        pc++;
        NEXT();
    KIND_MATH_F:
        if (top < 0)
            goto handler;
        w[top] = MathOp(op->m_eSub, w[top]);
        pc++;
        NEXT();
    KIND_LOAD_MATH_F:
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Room(1))
            goto handler;
        w[top + 1] = MathOp(static_cast<uint8_t>(op->m_iB), w[at]);
        top++;
        pc += 2;
        NEXT();
    KIND_MATH_ARITH_F:
        if (top < 1)
            goto handler;
        w[top] = MathOp(static_cast<uint8_t>(op->m_iB), w[top]);
        w[top - 1] = FloatOp(op->m_eSub, w[top - 1], w[top]);
        top--;
        pc += 2;
        NEXT();
    KIND_COMPOUND_I:
    KIND_COMPOUND_F:
        if (top < 1 || !r.Word(w[top - 1], at))
            goto handler;
        top -= 2;
        w[at] = op->m_eKind == KIND_COMPOUND_I
                    ? IntOp(*this, op->m_eSub, w[at], w[top + 2])
                    : FloatOp(op->m_eSub, w[at], w[top + 2]);
        pc++;
        NEXT();
    KIND_BLOCK:
    KIND_ENTER:
    KIND_PUSH_THIS_ENTER: {
        // A scope's words: its height and managed count, below them the frame
        // for an enter, and below that the object when it was pushed with it.
        const int32_t words = op->m_eKind == KIND_BLOCK ? 2 : op->m_eKind == KIND_ENTER ? 3 : 4;
        cVMStack* calls = r.Calls(words, 0);
        int32_t object = 0, frame = 0;
        if (!calls || (words == 4 && (!r.Placed(r.m_pState->m_pThis, object) || !r.PlacedFrame(frame))))
            goto handler;
        // Room was checked for all of them: the words go in at once.
        int32_t* word = calls->GetData() + calls->GetTop();
        if (words == 4)
            *++word = object;
        if (words >= 3)
            *++word = words == 4 ? frame : r.FramePosition();
        *++word = static_cast<int32_t>(r.m_pState->GetManaged().size());
        *++word = top;
        calls->SetTop(calls->GetTop() + words);
        pc += words == 4 ? 2 : 1;
        NEXT();
    }
    KIND_UNBLOCK:
    KIND_LEAVE:
    KIND_LEAVE_POP_THIS: {
        // Only a scope that registered nothing ends here; the handler releases the rest.
        const int32_t words = op->m_eKind == KIND_UNBLOCK ? 2 : op->m_eKind == KIND_LEAVE ? 3 : 4;
        cVMStack* calls = r.Calls(0, words);
        int32_t height = 0;
        tScrAddr frame = 0, object = 0;
        if (!calls || !r.PlainScope(*calls, height) || (words >= 3 && !r.Pointer(tRegs::Below(*calls, 2), frame)) ||
            (words == 4 && !r.Pointer(tRegs::Below(*calls, 3), object)))
            goto handler;
        calls->SetTop(calls->GetTop() - words);
        r.Reached(calls->GetTop() + 1);
        top = height;
        if (words >= 3)
            r.SetFrame(frame);
        if (words == 4)
            r.m_pState->m_pThis = object;
        pc += words == 4 ? 2 : 1;
        NEXT();
    }
    KIND_CALL_VIRTUAL: {
        // Through the object's own table word; the frame of the slot's
        // size starts above the height the caller's enter left.
        const tScrAddr tableWord = r.m_pState->m_pThis + 4;
        cVMStack* calls = r.Calls(1, 1);
        if (!calls || tableWord < 4 || !arena.Contains(tableWord, 4))
            goto handler;
        const tSlotRec* target = SiteSlot(m_Sites[static_cast<size_t>(pc)], arena.Load32(tableWord), op->m_iA);
        const int32_t b = tRegs::Below(*calls, 0);
        if (!target || b < r.m_pState->m_iRestTop || b < -1 || int64_t(b) + target->m_iFrameSize >= r.m_iCapacity)
            goto handler;
        r.SetFrameAt(b + 1);
        top = b + target->m_iFrameSize;
        calls->Push(pc);
        pc = target->m_iCode;
        NEXT();
    }
    KIND_RETURN_VALUE: {
        // The returned words move down to the caller's height, which goes
        // back on the call stack raised by them.
        if (op->m_iA == 0 && r.m_iRecordTop >= 0 && r.m_pState->m_pCalls->GetTop() == r.m_iRecordTop) {
            // The call's own record lies on top as it wrote it: the callee's
            // height is at least the caller's, so the returned words fit below
            // the top, and the return site, the frame and the object were
            // checked when they went in.
            cVMStack* calls = r.m_pState->m_pCalls;
            int32_t* word = calls->GetData() + r.m_iRecordTop - 7;
            const int32_t a = word[7], h = word[4];
            if (top <= a)
                goto handler;
            const int32_t height = h + (top - a);
            // Mostly one word comes back: the first goes before any test.
            w[h + 1] = w[a + 1];
            for (int32_t i = 2; i <= top - a; i++)
                w[h + i] = w[a + i];
            word[4] = height;
            r.m_iRecordTop = -2;
            pc = word[5] + 1;
            if (ops[pc].m_eKind != KIND_LEAVE_POP_THIS) {
                calls->SetTop(static_cast<int32_t>(word + 4 - calls->GetData()));
                NEXT();
            }
            calls->SetTop(static_cast<int32_t>(word - calls->GetData()));
            top = height;
            r.SetFrameAt(word[2]);
            r.m_pState->m_pThis = r.m_uBase + static_cast<uint32_t>(word[1]) * 4u;
            pc += 2;
            STORE_NEXT();
            NEXT();
        }
        cVMStack* calls = r.Calls(0, int64_t(op->m_iA) + 4);
        if (!calls || op->m_iA < 0)
            goto handler;
        const int32_t a = tRegs::Below(*calls, 0);
        const int32_t address = tRegs::Below(*calls, op->m_iA + 2), h = tRegs::Below(*calls, op->m_iA + 3);
        const int64_t words = int64_t(top) - a;
        if (words <= 0 || a < -1 || h < r.m_pState->m_iRestTop || h < -1 || int64_t(h) + words >= r.m_iCapacity ||
            static_cast<uint32_t>(address) >= count || !ops[address].m_bReturnSite)
            goto handler;
        for (int32_t i = 1; i <= words; i++)
            w[h + i] = w[a + i];
        const int32_t rest = calls->GetTop() - (op->m_iA + 4);
        const int32_t height = static_cast<int32_t>(h + words);
        int32_t* word = calls->GetData();
        word[rest + 1] = height;
        r.Reached(rest + 1);
        pc = address + 1;
        // The caller's leave and its object, mostly next, take the height
        // straight back: its scope, frame and object words are read here.
        if (ops[pc].m_eKind == KIND_LEAVE_POP_THIS && rest >= 2) {
            const int32_t from = word[rest], frame = word[rest - 1], object = word[rest - 2];
            if (static_cast<size_t>(from < 0 ? 0 : from) >= r.m_pState->GetManaged().size() &&
                static_cast<uint32_t>(frame) <= static_cast<uint32_t>(r.m_iCapacity) &&
                static_cast<uint32_t>(object) <= static_cast<uint32_t>(r.m_iCapacity)) {
                calls->SetTop(rest - 3);
                r.Reached(rest - 2);
                top = height;
                r.SetFrameAt(frame);
                r.m_pState->m_pThis = r.m_uBase + static_cast<uint32_t>(object) * 4u;
                pc += 2;
                STORE_NEXT();
                NEXT();
            }
        }
        calls->SetTop(rest + 1);
        NEXT();
    }
    KIND_PUSH_THIS: {
        cVMStack* calls = r.Calls(1, 0);
        if (!calls)
            goto handler;
        calls->Push(r.Position(r.m_pState->m_pThis));
        pc++;
        NEXT();
    }
    KIND_POP_THIS: {
        cVMStack* calls = r.Calls(0, 1);
        tScrAddr object = 0;
        if (!calls || !r.Pointer(tRegs::Below(*calls, 0), object))
            goto handler;
        calls->SetTop(calls->GetTop() - 1);
        r.Reached(calls->GetTop() + 1);
        r.m_pState->m_pThis = object;
        pc++;
        NEXT();
    }
    KIND_STATIC_CALL: {
        // The arguments move straight from the stack to the buffer.
        staticRecord = SiteStatic(m_Sites[static_cast<size_t>(pc)], op->m_iA);
        const int32_t words = staticRecord ? staticRecord->GetCallWords() : -1;
        if (words < 0 || words > top + 1 || words > kMaxNativeArgs)
            goto handler;
        staticBuffer = StaticArgs(m_Code[pc].m_cOpcode);
        top -= words;
        for (int32_t i = 0; i < words; i++)
            staticBuffer[i] = w[top + 1 + i];
        goto static_call;
    }
    KIND_STATIC_ARGS: {
        // The arguments are pushed as the instructions push them, above the
        // top where the call's pops leave them, each read after the one before
        // it is written; anything amiss runs the first instruction alone.
        const int32_t args = op->m_eSub & 3;
        staticRecord = SiteStatic(m_Sites[static_cast<size_t>(pc)], op->m_iC);
        if (!staticRecord || staticRecord->GetCallWords() != args || !r.Room(args))
            goto static_single;
        staticBuffer = op->m_eSub & 16 ? m_aFloatArgs : m_aIntArgs;
        const int32_t operands[2] = { op->m_iA, op->m_iB };
        for (int32_t arg = 0; arg < args; arg++) {
            int32_t word = operands[arg];
            if (!(op->m_eSub & (4 << arg))) {
                if (!r.Slot(op->m_uFields & (1 << arg), word, at))
                    goto static_single;
                word = w[at];
            }
            w[top + 1 + arg] = word;
            staticBuffer[arg] = word;
        }
        pc += args;
        goto static_call;
    }
    static_call: {
        // As CallStatic, in the loop. The function may run script code, so
        // everything is read anew after it, and it may release the record: its
        // type is read first.
        r.Store();
        cState* const state = m_pCurrent;
        const int32_t type = staticRecord->m_iType;
        state->m_iPC = pc;
        m_Instr = m_Code[pc];
        const uint32_t result = staticRecord->m_pfnCall(nullptr, reinterpret_cast<const uint32_t*>(staticBuffer));
        state->m_iPC = pc;
        PushResult(type, result);
        pc = ++m_pCurrent->m_iPC;
        goto resume;
    }
    static_single:
        if (op->m_eSub & 4)
            goto KIND_PUSH;
        goto KIND_LOAD_LOC;
    KIND_TEST_LOC:
        if (!r.Test(*op, pc, at))
            goto handler;
        NEXT();
    KIND_STORE_LOC:
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Room(2))
            goto handler;
        w[top + 1] = r.SlotAddr(op->m_uFields & 1, op->m_iA);
        w[top + 2] = op->m_iB;
        w[at] = op->m_iB;
        pc += 3;
        NEXT();
    KIND_COMPOUND_LOC_I:
    KIND_COMPOUND_LOC_F:
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Room(2))
            goto handler;
        w[top + 1] = r.SlotAddr(op->m_uFields & 1, op->m_iA);
        w[top + 2] = op->m_iB;
        w[at] = op->m_eKind == KIND_COMPOUND_LOC_I
                    ? IntOp(*this, op->m_eSub, w[at], op->m_iB)
                    : FloatOp(op->m_eSub, w[at], op->m_iB);
        pc += 3;
        NEXT();
    KIND_COMPOUND_LOCS_I:
    KIND_COMPOUND_LOCS_F:
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Slot(op->m_uFields & 2, op->m_iB, at2) || !r.Room(2))
            goto handler;
        w[top + 1] = r.SlotAddr(op->m_uFields & 1, op->m_iA);
        w[top + 2] = w[at2];
        w[at] = op->m_eKind == KIND_COMPOUND_LOCS_I
                    ? IntOp(*this, op->m_eSub, w[at], w[top + 2])
                    : FloatOp(op->m_eSub, w[at], w[top + 2]);
        pc += 3;
        NEXT();
    KIND_STEP_LOC:
    KIND_STEP_LOC_JUMP:
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Room(1))
            goto handler;
        w[top + 1] = r.SlotAddr(op->m_uFields & 1, op->m_iA);
        w[at] = static_cast<int32_t>(static_cast<uint32_t>(w[at]) + static_cast<uint32_t>(op->m_iB));
        if (op->m_eKind == KIND_STEP_LOC) {
            pc += 2;
            NEXT();
        }
        // The jump back mostly lands on the loop's test: run it at once.
        pc = op->m_iC;
        if (ops[pc].m_eKind == KIND_TEST_LOC)
            r.Test(ops[pc], pc, at);
        NEXT();
    KIND_ARITH_CONST_I:
    KIND_ARITH_CONST_F:
        if (top < 0 || !r.Room(1))
            goto handler;
        w[top + 1] = op->m_iB;
        w[top] = op->m_eKind == KIND_ARITH_CONST_I
                     ? IntOp(*this, op->m_eSub, w[top], op->m_iB)
                     : FloatOp(op->m_eSub, w[top], op->m_iB);
        pc += 2;
        NEXT();

    KIND_ARITH_LOC_CONST_I:
    KIND_ARITH_LOC_CONST_F: {
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Room(2))
            goto handler;
        const int32_t value = w[at];
        w[top + 2] = op->m_iB;
        w[top + 1] = op->m_eKind == KIND_ARITH_LOC_CONST_I ? IntOp(*this, op->m_eSub, value, op->m_iB)
                                                             : FloatOp(op->m_eSub, value, op->m_iB);
        top++;
        pc += 3;
        // A function of one operation mostly returns its value next.
        if (ops[pc].m_eKind == KIND_RETURN_VALUE) {
            op = &ops[pc];
            goto KIND_RETURN_VALUE;
        }
        NEXT();
    }
    KIND_COPY_LOC:
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Slot(op->m_uFields & 2, op->m_iB, at2) || !r.Room(2))
            goto handler;
        w[top + 1] = r.SlotAddr(op->m_uFields & 1, op->m_iA);
        w[top + 2] = w[at2];
        w[at] = w[top + 2];
        pc += 3;
        NEXT();
    KIND_SET_ARITH_I:
    KIND_SET_ARITH_F:
    KIND_SET_ARITH_CONST_I:
    KIND_SET_ARITH_CONST_F: {
        // The words go above the top in the instructions' own order, each
        // read after the one before it is written, as they would.
        const bool constant = op->m_eKind == KIND_SET_ARITH_CONST_I || op->m_eKind == KIND_SET_ARITH_CONST_F;
        int32_t right = 0;
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Slot(op->m_uFields & 2, op->m_iB, at2) ||
            (!constant && !r.Slot(op->m_uFields & 4, op->m_iC, right)) || !r.Room(3))
            goto handler;
        w[top + 1] = r.SlotAddr(op->m_uFields & 1, op->m_iA);
        w[top + 2] = w[at2];
        w[top + 3] = constant ? op->m_iC : w[right];
        w[top + 2] = op->m_eKind == KIND_SET_ARITH_I || op->m_eKind == KIND_SET_ARITH_CONST_I
                         ? IntOp(*this, op->m_eSub, w[top + 2], w[top + 3])
                         : FloatOp(op->m_eSub, w[top + 2], w[top + 3]);
        w[at] = w[top + 2];
        pc += 5;
        NEXT();
    }
    KIND_CALL_THIS: {
        // Every check of the five instructions first; anything amiss runs
        // them one by one. The enter's height is the top before the arguments.
        // The object lies in the stack, its table word too: read as a word of it.
        const int32_t args = op->m_eSub & 3;
        cVMStack* calls = r.Calls(5, 0);
        int32_t object = 0, frame = 0;
        if (!calls || !r.Room(args) || !r.Placed(r.m_pState->m_pThis, object) || object + 1 >= r.m_iCapacity ||
            !r.PlacedFrame(frame))
            goto KIND_PUSH_THIS_ENTER;
        int32_t words[2];
        if (!r.Argument(*op, 0, op->m_iB, words[0], at) || !r.Argument(*op, 1, op->m_iC, words[1], at))
            goto KIND_PUSH_THIS_ENTER;
        // The call reads the table word after the pushes: one they would
        // write runs the instructions one by one. The call stack's words are
        // a block of their own, apart from the data stack's.
        const int32_t tableIndex = object + 1;
        if (tableIndex > top && tableIndex <= top + args)
            goto KIND_PUSH_THIS_ENTER;
        const tScrAddr table = static_cast<tScrAddr>(w[tableIndex]);
        const tSlotRec* target = SiteSlot(m_Sites[static_cast<size_t>(pc)], table, op->m_iA);
        const int32_t b = top;
        if (!target || b < r.m_pState->m_iRestTop || int64_t(b) + target->m_iFrameSize >= r.m_iCapacity)
            goto KIND_PUSH_THIS_ENTER;
        // The top is set before the words go in: a store to a word could be
        // the stack's own count as far as the compiler knows, read again.
        const int32_t callTop = calls->GetTop();
        const int32_t back = pc + 2 + args;
        pc = target->m_iCode;
        top = b + target->m_iFrameSize;
        // The callee's own scope mostly comes first: its two words go in now.
        const bool block = ops[pc].m_eKind == KIND_BLOCK && callTop + 7 < calls->GetCapacity();
        calls->SetTop(callTop + (block ? 7 : 5));
        int32_t* word = calls->GetData() + callTop;
        const int32_t managed = static_cast<int32_t>(r.m_pState->GetManaged().size());
        word[1] = object;
        word[2] = frame;
        word[3] = managed;
        word[4] = b;
        word[5] = back;
        if (block) {
            word[6] = managed;
            word[7] = top;
            r.m_iRecordTop = callTop + 7;
            pc++;
        }
        // Two plain stores: a copy loop here becomes a string move, which costs more than the call.
        if (args > 0)
            w[b + 1] = words[0];
        if (args > 1)
            w[b + 2] = words[1];
        r.SetFrameAt(b + 1);
        // A callee of one operation on a word and a constant, whose value goes back
        // at once to a caller that leaves next: its entry, the value return on the
        // record just written and the leave run here, word for word as they would.
        const tFastOp& leaf = ops[pc];
        if (block && ops[back + 1].m_eKind == KIND_LEAVE_POP_THIS && LeafOperation(ops, pc) &&
            r.Slot(leaf.m_uFields & 1, leaf.m_iA, at) && r.Room(2)) {
            const int32_t value = w[at];
            w[top + 2] = leaf.m_iB;
            w[top + 1] = leaf.m_eKind == KIND_ARITH_LOC_CONST_I ? IntOp(*this, leaf.m_eSub, value, leaf.m_iB)
                                                                : FloatOp(leaf.m_eSub, value, leaf.m_iB);
            w[b + 1] = w[top + 1];
            word[4] = b + 1;
            calls->SetTop(callTop);
            r.m_iRecordTop = -2;
            top = b + 1;
            r.SetFrameAt(frame);
            pc = back + 3;
            STORE_NEXT();
        }
        NEXT();
    }
    KIND_LOOP_LOC: {
        // Every check of the three entries is the same on each pass, so they
        // are made once; the counter and the stored local live in registers.
        // Each pass ends with the test, whose two words are all a pass leaves
        // above the top. Words above the top, or a counter the body stores
        // to, run entry by entry.
        const tFastOp& body = ops[pc + 4];
        const bool locs = body.m_eKind == KIND_COMPOUND_LOCS_I || body.m_eKind == KIND_COMPOUND_LOCS_F;
        const bool floats = body.m_eKind == KIND_COMPOUND_LOCS_F || body.m_eKind == KIND_COMPOUND_LOC_F;
        int32_t counter = 0, stored = 0, read = 0;
        if (!r.Slot(op->m_uFields & 1, op->m_iA, counter) || !r.Slot(body.m_uFields & 1, body.m_iA, stored) ||
            (locs && !r.Slot(body.m_uFields & 2, body.m_iB, read)) ||
            !r.Room(2) || counter > top || stored > top || read > top || counter == stored)
            goto KIND_TEST_LOC;
        const uint8_t cmp = op->m_eSub, sub = body.m_eSub;
        const int32_t bound = op->m_iB;
        const uint32_t step = static_cast<uint32_t>(ops[pc + 7].m_iB);
        const bool readsCounter = locs && read == counter, readsStored = locs && read == stored;
        const int32_t operand = locs ? w[read] : body.m_iB;
        int32_t i = w[counter], value = w[stored];
        if (!floats && sub == ScrArith::OP_ADD && !readsStored) {
            for (; Holds(cmp, i, bound); i = static_cast<int32_t>(static_cast<uint32_t>(i) + step))
                value = static_cast<int32_t>(static_cast<uint32_t>(value) +
                                             static_cast<uint32_t>(readsCounter ? i : operand));
        } else {
            for (; Holds(cmp, i, bound); i = static_cast<int32_t>(static_cast<uint32_t>(i) + step)) {
                const int32_t right = readsCounter ? i : readsStored ? value : operand;
                value = floats ? FloatOp(sub, value, right) : IntOp(*this, sub, value, right);
            }
        }
        w[stored] = value;
        w[counter] = i;
        w[top + 1] = 0;
        w[top + 2] = bound;
        pc = op->m_iC;
        NEXT();
    }

    KIND_LOOP_BACK: {
        // Each part as its own entry would run it; the first check that fails
        // leaves the rest to the entries, from the instruction it stands for.
        cVMStack* calls = r.Calls(0, 2);
        int32_t height = 0;
        if (!calls || !r.PlainScope(*calls, height))
            goto handler;
        const int32_t below = calls->GetTop() - 2;
        calls->SetTop(below);
        r.Reached(below + 1);
        top = height;
        op = &ops[++pc];
        if (!r.Slot(op->m_uFields & 1, op->m_iA, at) || !r.Room(1))
            goto handler;
        w[top + 1] = r.SlotAddr(op->m_uFields & 1, op->m_iA);
        w[at] = static_cast<int32_t>(static_cast<uint32_t>(w[at]) + static_cast<uint32_t>(op->m_iB));
        const int32_t loop = pc = op->m_iC;
        if (!r.Test(ops[pc], pc, at) || pc != loop + 4)
            NEXT();
        // The block's two words go where the end took two off: room is sure.
        int32_t* word = calls->GetData() + below;
        word[1] = static_cast<int32_t>(r.m_pState->GetManaged().size());
        word[2] = top;
        calls->SetTop(below + 2);
        pc++;
        NEXT();
    }

    KIND_NATIVE_THIS:
        // Straight to the thunk when the record, the object and the arguments
        // are all there; the handler's own call makes the rest, and the
        // function may run script code, so everything is read anew after it.
        r.Store();
        m_pCurrent->m_iPC = pc;
        m_Instr = m_Code[pc];
        if (!NativeThis(op->m_iA, m_Sites[static_cast<size_t>(pc)]))
            goto handler;
        pc = ++m_pCurrent->m_iPC;
        goto resume;
    KIND_RETURN: {
        cVMStack* calls = r.Calls(0, 1);
        if (!calls)
            goto handler;
        const int32_t address = tRegs::Below(*calls, 0);
        if (static_cast<uint32_t>(address) > count || !ops[address].m_bReturnSite)
            goto handler;
        calls->SetTop(calls->GetTop() - 1);
        r.Reached(calls->GetTop() + 1);
        pc = address + 1;
        if (static_cast<uint32_t>(pc) >= count)
            goto end;
        NEXT();
    }
    KIND_STATE_END: {
        // Every update ends here: the handler's work and the return after it,
        // in place. No state to go back to fails the run through the handler.
        cStateStack* const states = m_pStateStack;
        cState* const caller = states ? states->GetAt(states->GetTop()) : nullptr;
        if (!caller)
            goto handler;
        r.Store();
        m_pCurrent->m_iPC = pc;
        m_Instr = m_Code[pc];
        states->Pop();
        m_pCurrent = caller;
        m_iResume = static_cast<int32_t>(static_cast<uint32_t>(caller->m_iPC) + 1u);
        caller->m_iPC = static_cast<int32_t>(count) + 2;
        m_bStop = 1;
        return 0;
    }

handler:
    // Through the instruction's own handler, which may switch states, fail
    // the run or change the code: everything is read anew afterwards.
    r.Store();
    m_pCurrent->m_iPC = pc;
    m_Instr = m_Code[pc];
    if (op->m_eKind == KIND_NATIVE) {
        if (NativeCall()) {
            m_pCurrent->m_iPC += 1;
            return 1;
        }
    } else if (m_Instr.m_cGroup < GROUP_NAT) {
        (this->*m_pDispatch->m_aGroups[m_Instr.m_cGroup][m_Instr.m_cOpcode])();
    }
    pc = ++m_pCurrent->m_iPC;

resume:
    // Mostly the same state goes on in the same code: only its top and frame
    // are read again. A nested run may have decoded the code anew. A run the
    // handler ended (the end of a state's run) ends here, with nothing to store:
    // the registers were stored before it.
    if (static_cast<uint32_t>(pc) >= count && m_Code.size() == count) {
        if (m_pCurrent)
            m_pCurrent->m_iPC = pc;
        return 0;
    }
    if (m_pCurrent != r.m_pState || m_bFastStale || m_Fast.data() != ops || m_Code.size() != count ||
        static_cast<uint32_t>(pc) >= count)
        goto reload;
    top = r.m_pData->GetTop();
    r.m_iRecordTop = -2;
    if (m_pCurrent->m_pFrame != r.m_uFrame)
        r.PlaceFrame(m_pCurrent->m_pFrame);
    NEXT();

end:
    r.Store();
    if (m_pCurrent)
        m_pCurrent->m_iPC = pc;
    return 0;

    // Past the loop's end: code placed among the entries moves the others' time.
    KIND_LOOP_FLOATS: {
        r.Store();
        r.m_pState->m_iPC = pc;
        const eLooped looped = LoopFloats(*r.m_pState, ops);
        if (looped == LOOPED_NOT)
            goto KIND_TEST_LOC;
        pc = r.m_pState->m_iPC;
        top = r.m_pData->GetTop();
        op = &ops[pc];
        if (looped == LOOPED_STOPPED)
            goto handler;
        NEXT();
    }
#undef STORE_NEXT
#undef NEXT
}
