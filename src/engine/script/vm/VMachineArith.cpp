// Arithmetic (group 1) and comparison and logic (group 2) on the data stack.
// A binary instruction pops its right operand first; a vector pops z, y, x.

#include "engine/script/vm/VMachineOps.h"

#include <cmath>

#include "engine/script/vm/Opcodes.h"

using namespace ScrValue;
using Ops = cVMachineOps;

namespace ScrArith {

// A float with an integer: computed with the integer's exact value, rounded
// once to a float. The wide format holds a float times a 32-bit integer exactly.
float Mixed(eOp op, float left, int32_t right)
{
    // The integer must not become a float first: -16777216.0f + 16777217 gives 1 here, but 0 if
    // the integer is first rounded to 16777216.0f.
    const long double l = left, r = right;
    switch (op) {
    case OP_ADD: return static_cast<float>(l + r);
    case OP_SUB: return static_cast<float>(l - r);
    case OP_MUL: return static_cast<float>(l * r);
    case OP_DIV: return static_cast<float>(l / r);
    default: return 0.0f;
    }
}

} // namespace ScrArith

namespace {

using ScrArith::eOp;

// Fills the array from its last element down, because the last component lies on top of the stack.
// Afterwards v[0] is x.
template <int kWords>
void PopVector(cVMachine& vm, float* v)
{
    for (int i = kWords - 1; i >= 0; i--)
        v[i] = Ops::PopFloat(vm);
}

// Pushes x first and so leaves the last component on top, the order PopVector expects.
template <int kWords>
void PushVector(cVMachine& vm, const float* v)
{
    for (int i = 0; i < kWords; i++)
        Ops::PushFloat(vm, v[i]);
}

// Group 1.

template <int kDelta>
void Step(cVMachine& vm)
{
    // The operand is the address of a variable, not its value. The variable changes in place and
    // nothing is pushed.
    const tScrAddr addr = static_cast<tScrAddr>(Ops::Pop(vm));
    int32_t value = 0;
    // The sum is unsigned, so 2147483647 plus 1 wraps to -2147483648 without signed overflow; a
    // delta of -1 works the same way as 0xffffffff. If the load fails the run has ended and the
    // store is skipped.
    if (Ops::LoadWord(vm, addr, value))
        Ops::StoreWord(vm, addr, static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(kDelta)));
}

// The order of the two pops matters for subtraction, division and shifts: for 7 - 2 the script
// pushes 7 and then 2, so 2 comes off first as the right operand.
template <eOp kOp>
void IntOp(cVMachine& vm)
{
    const int32_t right = Ops::Pop(vm);
    const int32_t left = Ops::Pop(vm);
    Ops::Push(vm, ScrArith::Int(vm, kOp, left, right));
}

template <eOp kOp>
void FloatOp(cVMachine& vm)
{
    const float right = Ops::PopFloat(vm);
    const float left = Ops::PopFloat(vm);
    Ops::PushFloat(vm, ScrArith::Float(kOp, left, right));
}

// The result is a float, and Mixed receives the integer unrounded.
template <eOp kOp>
void FloatIntOp(cVMachine& vm)
{
    const int32_t right = Ops::Pop(vm);
    const float left = Ops::PopFloat(vm);
    Ops::PushFloat(vm, ScrArith::Mixed(kOp, left, right));
}

template <eOp kOp>
void IntFloatOp(cVMachine& vm)
{
    const int32_t right = FloatToInt(Ops::PopFloat(vm));
    const int32_t left = Ops::Pop(vm);
    Ops::Push(vm, ScrArith::Int(vm, kOp, left, right));
}

// Works on each component separately, also for multiplication and division: (1, 2) * (3, 4) gives
// (3, 8), not a dot product. Both vectors are popped completely before the result is pushed.
template <eOp kOp, int kWords>
void VectorOp(cVMachine& vm)
{
    float right[kWords], left[kWords];
    PopVector<kWords>(vm, right);
    PopVector<kWords>(vm, left);
    for (int i = 0; i < kWords; i++)
        left[i] = ScrArith::Float(kOp, left[i], right[i]);
    PushVector<kWords>(vm, left);
}

// Negation as an unsigned subtraction is defined for every value; -2147483648 stays as it is,
// where a signed minus would overflow.
void NegI(cVMachine& vm) { Ops::Push(vm, static_cast<int32_t>(0u - static_cast<uint32_t>(Ops::Pop(vm)))); }
void NegF(cVMachine& vm) { Ops::PushFloat(vm, -Ops::PopFloat(vm)); }
// Takes an integer and leaves a float. Converting before negating gives -2147483648 its true
// opposite, 2147483648.0, which NegI cannot represent.
void NegFI(cVMachine& vm) { Ops::PushFloat(vm, -IntToFloat(Ops::Pop(vm))); }
// The reverse of NegFI: takes a float and leaves an integer, with the same wrapping negation as
// NegI.
void NegIF(cVMachine& vm)
{
    Ops::Push(vm, static_cast<int32_t>(0u - static_cast<uint32_t>(FloatToInt(Ops::PopFloat(vm)))));
}

template <int kWords>
void NegV(cVMachine& vm)
{
    float v[kWords];
    PopVector<kWords>(vm, v);
    for (float& c : v)
        c = -c;
    PushVector<kWords>(vm, v);
}

// Inverts every bit, so 0 becomes -1; LNot is the logical form that gives 0 or 1.
void Not(cVMachine& vm) { Ops::Push(vm, ~Ops::Pop(vm)); }

// Group 2.

enum eCmp { CMP_EQ, CMP_SIM, CMP_NE, CMP_GE, CMP_LE, CMP_LT, CMP_GT };

// Ordering of two values that compare exactly.
template <eCmp kCmp, typename T>
bool Order(T left, T right)
{
    // With a NaN on either side each comparison is false except CMP_NE, which is true.
    switch (kCmp) {
    case CMP_EQ: case CMP_SIM: return left == right;
    case CMP_NE: return left != right;
    case CMP_GE: return left >= right;
    case CMP_LE: return left <= right;
    case CMP_LT: return left < right;
    case CMP_GT: return left > right;
    }
    return false;
}

// The result goes on the stack as the integer 1 or 0, as in all comparisons here.
template <eCmp kCmp>
void CmpI(cVMachine& vm)
{
    const int32_t right = Ops::Pop(vm);
    const int32_t left = Ops::Pop(vm);
    Ops::Push(vm, Order<kCmp>(left, right));
}

template <eCmp kCmp>
void CmpF(cVMachine& vm)
{
    const float right = Ops::PopFloat(vm);
    const float left = Ops::PopFloat(vm);
    // The difference must be strictly below the tolerance, so with a tolerance of 0 even equal
    // values are not similar. Two equal infinities are not similar either, since their difference
    // is NaN.
    const bool result = kCmp == CMP_SIM ? std::fabs(left - right) < Ops::Tolerance(vm) : Order<kCmp>(left, right);
    Ops::Push(vm, result);
}

// A float with an integer compares the exact values, except that equality
// rounds the integer to a float first.
template <eCmp kCmp>
bool Mixed(const cVMachine& vm, float f, int32_t i, bool floatLeft)
{
    // A double holds each float and each 32-bit integer exactly, so 16777217 still counts as
    // greater than 16777216.0f.
    const double exactF = f, exactI = i;
    if (kCmp == CMP_SIM)
        return std::fabs(exactF - exactI) < Ops::Tolerance(vm);
    // The caller passes the float first whichever side it was on; floatLeft puts the operands back
    // in script order, which matters for the four ordering comparisons.
    return floatLeft ? Order<kCmp>(exactF, exactI) : Order<kCmp>(exactI, exactF);
}

template <eCmp kCmp>
void CmpFI(cVMachine& vm)
{
    const int32_t right = Ops::Pop(vm);
    const float left = Ops::PopFloat(vm);
    // After rounding, 16777216.0f equals 16777217, while the exact comparison also finds it
    // smaller. For such a pair both equality and "less than" hold.
    if (kCmp == CMP_EQ || kCmp == CMP_NE)
        Ops::Push(vm, Order<kCmp>(left, IntToFloat(right)));
    else
        Ops::Push(vm, Mixed<kCmp>(vm, left, right, true));
}

// Here every comparison, equality included, goes through Mixed with exact values, so 16777217 on
// the left does not equal 16777216.0f.
template <eCmp kCmp>
void CmpIF(cVMachine& vm)
{
    const float right = Ops::PopFloat(vm);
    const int32_t left = Ops::Pop(vm);
    Ops::Push(vm, Mixed<kCmp>(vm, right, left, false));
}

// Bytes compare unsigned; a string that ends first sorts first. Null is empty.
int CompareText(const char* left, const char* right, bool ignoreCase)
{
    // Through the unsigned view a byte such as 0xE9 sorts after 'z'; as a signed char it could be
    // negative and sort before every letter.
    const unsigned char* l = reinterpret_cast<const unsigned char*>(left ? left : "");
    const unsigned char* r = reinterpret_cast<const unsigned char*>(right ? right : "");
    for (;; l++, r++) {
        unsigned char a = *l, b = *r;
        // Only the letters A to Z are folded, independent of the locale; other bytes must match
        // exactly.
        if (ignoreCase) {
            a = a >= 'A' && a <= 'Z' ? static_cast<unsigned char>(a + ('a' - 'A')) : a;
            b = b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
        }
        // If the bytes are equal and a is zero, both strings have ended, so the loop never reads
        // past a terminator. For "ab" and "abc" the third step compares 0 with 'c' and gives -1.
        if (a != b || !a)
            return a < b ? -1 : a > b ? 1 : 0;
    }
}

template <eCmp kCmp>
void CmpS(cVMachine& vm)
{
    const tScrAddr right = static_cast<tScrAddr>(Ops::Pop(vm));
    const tScrAddr left = static_cast<tScrAddr>(Ops::Pop(vm));
    const char* r = nullptr;
    const char* l = nullptr;
    // Both operands are popped before either is checked. A failed check has already ended the run,
    // so no result is pushed.
    if (!Ops::Text(vm, right, r) || !Ops::Text(vm, left, l))
        return;
    // CompareText answers with a sign, and comparing that sign with 0 gives any of the seven
    // results. Only CMP_SIM ignores case; CMP_EQ and CMP_NE do not.
    Ops::Push(vm, Order<kCmp>(CompareText(l, r, kCmp == CMP_SIM), 0));
}

// Similarity of vectors: the last component first, every one but x up to and
// including the tolerance, x strictly below it.
template <eCmp kCmp, int kWords>
void CmpV(cVMachine& vm)
{
    float right[kWords], left[kWords];
    PopVector<kWords>(vm, right);
    PopVector<kWords>(vm, left);
    // This is the answer if no component differs; the first one that does decides the opposite and
    // ends the loop. A NaN component always differs.
    bool result = kCmp != CMP_NE;
    for (int i = kWords - 1; i >= 0; i--) {
        bool same = left[i] == right[i];
        if (kCmp == CMP_SIM) {
            const float delta = std::fabs(left[i] - right[i]);
            same = i == 0 ? delta < Ops::Tolerance(vm) : delta <= Ops::Tolerance(vm);
        }
        if (!same) {
            result = kCmp == CMP_NE;
            break;
        }
    }
    Ops::Push(vm, result);
}

void LNot(cVMachine& vm) { Ops::Push(vm, Ops::Pop(vm) == 0); }

// Both operands are already on the stack, so nothing is short-circuited here. Any nonzero value
// counts as true: 4 or 0 gives 1.
void LOr(cVMachine& vm)
{
    const int32_t right = Ops::Pop(vm);
    const int32_t left = Ops::Pop(vm);
    Ops::Push(vm, left != 0 || right != 0);
}

// Tests truth and not bits: 4 and 2 gives 1 here, while the bitwise OP_AND gives 0.
void LAnd(cVMachine& vm)
{
    const int32_t right = Ops::Pop(vm);
    const int32_t left = Ops::Pop(vm);
    Ops::Push(vm, left != 0 && right != 0);
}

// The VARIANT values are offsets from the family's first opcode, so the opcodes of each family
// must be numbered in that same layout. FI means a float on the left and an integer on the right,
// IF the reverse.
template <eOp kOp>
void BindArithFamily(cVMachineOps::tDispatch& dispatch, int first)
{
    Ops::Bind<IntOp<kOp>>(dispatch, GROUP_MAT, first + VARIANT_I);
    Ops::Bind<FloatOp<kOp>>(dispatch, GROUP_MAT, first + VARIANT_F);
    Ops::Bind<FloatIntOp<kOp>>(dispatch, GROUP_MAT, first + VARIANT_FI);
    Ops::Bind<IntFloatOp<kOp>>(dispatch, GROUP_MAT, first + VARIANT_IF);
    Ops::Bind<VectorOp<kOp, 2>>(dispatch, GROUP_MAT, first + VARIANT_V2);
    Ops::Bind<VectorOp<kOp, 3>>(dispatch, GROUP_MAT, first + VARIANT_V3);
}

// Ordering comparisons have no vector variants.
template <eCmp kCmp>
void BindCmpFamily(cVMachineOps::tDispatch& dispatch, int first)
{
    Ops::Bind<CmpI<kCmp>>(dispatch, GROUP_BIN, first + VARIANT_I);
    Ops::Bind<CmpF<kCmp>>(dispatch, GROUP_BIN, first + VARIANT_F);
    Ops::Bind<CmpFI<kCmp>>(dispatch, GROUP_BIN, first + VARIANT_FI);
    Ops::Bind<CmpIF<kCmp>>(dispatch, GROUP_BIN, first + VARIANT_IF);
    Ops::Bind<CmpS<kCmp>>(dispatch, GROUP_BIN, first + VARIANT_S);
    // For the four ordering comparisons CmpV is not even instantiated, and this function leaves
    // their vector opcodes unbound.
    if constexpr (kCmp == CMP_EQ || kCmp == CMP_SIM || kCmp == CMP_NE) {
        Ops::Bind<CmpV<kCmp, 2>>(dispatch, GROUP_BIN, first + VARIANT_V2);
        Ops::Bind<CmpV<kCmp, 3>>(dispatch, GROUP_BIN, first + VARIANT_V3);
    }
}

} // namespace

// Fills the entries of both groups in the dispatch table. The bitwise, shift and modulo operations
// exist for integers only and are bound one by one; the others pass the integer opcode of their
// family as its start.
void cVMachineOps::BindArithmetic(tDispatch& dispatch)
{
    using namespace ScrArith;
    Bind<Step<1>>(dispatch, GROUP_MAT, MAT_INC);
    Bind<Step<-1>>(dispatch, GROUP_MAT, MAT_DEC);
    Bind<IntOp<OP_AND>>(dispatch, GROUP_MAT, MAT_AND);
    Bind<IntOp<OP_OR>>(dispatch, GROUP_MAT, MAT_OR);
    Bind<IntOp<OP_XOR>>(dispatch, GROUP_MAT, MAT_XOR);
    Bind<IntOp<OP_SHL>>(dispatch, GROUP_MAT, MAT_SHL);
    Bind<IntOp<OP_SHR>>(dispatch, GROUP_MAT, MAT_SHR);
    Bind<IntOp<OP_MOD>>(dispatch, GROUP_MAT, MAT_MOD);
    Bind<Not>(dispatch, GROUP_MAT, MAT_NOT);
    BindArithFamily<OP_ADD>(dispatch, MAT_ADD_I);
    BindArithFamily<OP_SUB>(dispatch, MAT_SUB_I);
    BindArithFamily<OP_MUL>(dispatch, MAT_MUL_I);
    BindArithFamily<OP_DIV>(dispatch, MAT_DIV_I);
    Bind<NegI>(dispatch, GROUP_MAT, MAT_NEG_I);
    Bind<NegF>(dispatch, GROUP_MAT, MAT_NEG_F);
    Bind<NegFI>(dispatch, GROUP_MAT, MAT_NEG_FI);
    Bind<NegIF>(dispatch, GROUP_MAT, MAT_NEG_IF);
    Bind<NegV<2>>(dispatch, GROUP_MAT, MAT_NEG_V2);
    Bind<NegV<3>>(dispatch, GROUP_MAT, MAT_NEG_V3);

    BindCmpFamily<CMP_EQ>(dispatch, BIN_EQ_I);
    BindCmpFamily<CMP_SIM>(dispatch, BIN_SIM_I);
    BindCmpFamily<CMP_NE>(dispatch, BIN_NE_I);
    BindCmpFamily<CMP_GE>(dispatch, BIN_GE_I);
    BindCmpFamily<CMP_LE>(dispatch, BIN_LE_I);
    BindCmpFamily<CMP_LT>(dispatch, BIN_LT_I);
    BindCmpFamily<CMP_GT>(dispatch, BIN_GT_I);
    Bind<LNot>(dispatch, GROUP_BIN, BIN_LNOT);
    Bind<LOr>(dispatch, GROUP_BIN, BIN_LOR);
    Bind<LAnd>(dispatch, GROUP_BIN, BIN_LAND);
}
