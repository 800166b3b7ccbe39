#pragma once
// The interpreter's own form of the code array: one entry per instruction,
// with the operands of the instructions the loop runs itself decoded; the
// others run through the handler of their group and opcode. The short
// sequences the compiler emits for every loop, assignment and call (a local's
// address with a constant to store, a loop's test and jump, a step and its
// jump back, a call's scope with the object) are fused into the entry of their
// first instruction. The entries after it keep their own form, so a jump into
// the middle of a sequence runs the plain instructions.
//
// The loop runs an entry itself only when every check its instructions would
// make passes; otherwise the first instruction goes through its handler, which
// reports what is wrong exactly as before. A fused entry leaves the words its
// instructions push and pop above the top, as they would: a frame raised over
// them later sees the same words. A loop run whole in one entry writes its
// registers back when it ends, with the words its last test leaves, which are
// all its passes leave above the top: no script runs inside it.

#include <cstdint>

#include "engine/script/vm/VMachine.h"

namespace ScrFast {

enum eKind : uint8_t
{
    KIND_END,             // past the last instruction
    KIND_HANDLER,         // through the dispatch table
    KIND_NATIVE,          // group 6: a native call on the current object
    KIND_NOP,
    KIND_PUSH,            // A: the word
    KIND_ADDR_LOC,        // A: local word
    KIND_LOAD_LOC,        // A: local word (one word, no conversion)
    KIND_STORE,           // pops a word and the address to store it at
    KIND_ARITH_I,         // Sub: operation on the two top words
    KIND_ARITH_F,
    KIND_CMP_I,           // Sub: comparison of the two top words
    KIND_CMP_F,
    KIND_JUMP,            // A: target
    KIND_JUMP_ZERO,
    KIND_JUMP_NOT_ZERO,
    KIND_STEP,            // A: the step added to the word at the popped address
    KIND_MATH_F,          // Sub: the built-in function of the float on top, by its opcode
    KIND_COMPOUND_I,      // Sub: operation of the popped word into the word at the address below it
    KIND_COMPOUND_F,
    KIND_BLOCK,
    KIND_UNBLOCK,
    KIND_STATIC_CALL,     // A: compiled static-function number
    KIND_PUSH_THIS,       // the object and frame registers to and from the call stack, as positions
    KIND_POP_THIS,
    KIND_ENTER,
    KIND_LEAVE,
    KIND_CALL_VIRTUAL,    // A: slot of the object's function table
    KIND_RETURN_VALUE,    // A: call-stack words to drop
    // Fused sequences.
    KIND_TEST_LOC,        // load local A, push B, compare (Sub), jump to C when false: 4 instructions
    KIND_STORE_LOC,       // address of local A, push B, store: 3
    KIND_COMPOUND_LOC_I,  // address of local A, push B, compound Sub: 3
    KIND_COMPOUND_LOC_F,
    KIND_COMPOUND_LOCS_I, // address of local A, load local B, compound Sub: 3
    KIND_COMPOUND_LOCS_F,
    KIND_STEP_LOC,        // address of local A, step by B: 2
    KIND_STEP_LOC_JUMP,   // address of local A, step by B, jump to C: 3
    KIND_ARITH_CONST_I,   // push B, operation Sub on the two top words: 2
    KIND_ARITH_CONST_F,
    KIND_PUSH_THIS_ENTER, // push this, enter: 2
    KIND_LEAVE_POP_THIS,  // leave, pop this: 2
    KIND_ARITH_LOC_CONST_I, // load local A, push B, operation Sub: 3
    KIND_ARITH_LOC_CONST_F,
    KIND_COPY_LOC,        // address of word A, load word B, set: 3
    KIND_SET_ARITH_I,     // address of word A, load words B and C, operation Sub, set: 5
    KIND_SET_ARITH_F,
    KIND_SET_ARITH_CONST_I, // address of word A, load word B, push C, operation Sub, set: 5
    KIND_SET_ARITH_CONST_F,
    KIND_CALL_THIS,       // push this, enter, up to two arguments, call slot A through the table: 3 to 5;
                          // B and C the arguments' operands, Sub their count and whether each is a constant
    KIND_LOOP_LOC,        // a loop's test as KIND_TEST_LOC, whose body is one compound store
                          // to a local and whose step jumps back to it: the whole loop in registers
    KIND_NATIVE_THIS,     // A: function of the native part's class, whose class-map number is on top
    KIND_RETURN,          // a return to the address on the call stack
    KIND_LOAD_MATH_F,     // load word A, the built-in function of opcode B on it: 2
    KIND_MATH_ARITH_F,    // the built-in function of opcode B on the top word, operation Sub on the two top: 2
    KIND_STATIC_ARGS,     // one or two arguments, each a word of a local, a member or a constant, and a static
                          // call of function C: 2 or 3; A and B the arguments' operands, Sub as for KIND_CALL_THIS
                          // with 16 for the float call
    KIND_LOOP_BACK,       // a loop body's block end, the step and jump of KIND_STEP_LOC_JUMP to a KIND_TEST_LOC,
                          // and the block that opens the body again: 1, 3, 4 and 1 instructions
    KIND_STATE_END,       // the end of a run started from native code, back in the state below it
    KIND_LOOP_FLOATS,     // a KIND_TEST_LOC whose body is a block of float statements (the block's C: their steps,
                          // see FloatRun) and whose step jumps back to it: the whole loop in one entry
    KIND_COUNT,
};

// A comparison is the set of outcomes it holds for: bit 0 less, 1 equal,
// 2 greater, 3 unordered (a NaN), so that it is tested without a branch.
enum eCmp : uint8_t { CMP_EQ = 0x2, CMP_NE = 0xD, CMP_GE = 0x6, CMP_LE = 0x3, CMP_LT = 0x1, CMP_GT = 0x4 };

template <typename T>
inline bool Holds(uint8_t cmp, T left, T right)
{
    const bool unordered = left != left || right != right;
    const int outcome = (left > right) * 2 + (left == right) + unordered * 3;
    return (cmp >> outcome) & 1;
}

} // namespace ScrFast

// The words the entries name ("local A" above) are locals of the frame, or
// with their bit in m_uFields (1 for A, 2 for B, 4 for C) words of the
// current object's data: both are addressed alike.
struct cVMachine::tFastOp
{
    int32_t m_iA = 0;
    int32_t m_iB = 0;
    int32_t m_iC = 0;
    uint8_t m_eKind = ScrFast::KIND_HANDLER;
    uint8_t m_eSub = 0;
    uint8_t m_uFields = 0;
    uint8_t m_bReturnSite = 0;   // a call returns to this instruction, as IsReturnSite says
};
static_assert(sizeof(cVMachine::tFastOp) == 16, "an entry is a quarter of a cache line");
