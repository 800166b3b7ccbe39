// Addresses and loads (group 4) and stores (group 3). Variables live in the
// frame (FP words), the current object's data (THIS words), the native object
// THIS word 0 points to, the exported statics, and wherever an address on the
// data stack leads. A store pops its value (one to three words) and then the
// address; a string variable owns its text, so string stores copy.

#include "engine/script/vm/VMachineOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/StateStack.h"

using namespace ScrValue;
using ScrArith::eOp;
using Ops = cVMachineOps;

namespace {

// Words of a variant's value: 1, 2 or 3.
constexpr int WordsOf(int variant)
{
    // It is constexpr because the results size arrays and serve as template arguments. Strings
    // count as one word, the address of their text.
    return variant == VARIANT_V2 ? 2 : variant == VARIANT_V3 ? 3 : 1;
}

// Address computations: false when the run has been ended.
using tAddrFn = bool (*)(cVMachine&, tScrAddr&);

bool LocalAddr(cVMachine& vm, tScrAddr& addr)
{
    // This only computes an address and cannot fail; a failure can come only from the access that
    // follows.
    addr = Ops::Offset(Ops::State(vm).m_pFrame, Ops::Operand(vm));
    return true;
}

bool MemberAddr(cVMachine& vm, tScrAddr& addr)
{
    // The same computation as for locals, but relative to the current object's data instead of the
    // frame.
    addr = Ops::Offset(Ops::State(vm).m_pThis, Ops::Operand(vm));
    return true;
}

// A native member: inside the native object's own block and past its virtual
// table pointer, which is never a script variable.
template <int kWords>
bool NativeAddr(cVMachine& vm, tScrAddr& addr)
{
    int32_t object = 0;
    if (!Ops::LoadWord(vm, Ops::State(vm).m_pThis, object))
        return false;
    const cScrArena& arena = cScrArena::Get();
    // The offset is widened to 64 bits before the multiplication, so a large operand cannot wrap
    // into the block. With 8-byte pointers, word 2 is the first one allowed. A three-word read at
    // word 5 covers bytes 20 to 31 and needs a block of at least 32 bytes.
    const int64_t offset = int64_t(Ops::Operand(vm)) * 4;
    const tScrAddr block = static_cast<tScrAddr>(object);
    if (arena.IsBlock(block, cScrArena::KIND_OBJECT) && offset >= int64_t(sizeof(void*)) &&
        offset + 4 * kWords <= int64_t(arena.BlockSize(block))) {
        addr = block + static_cast<uint32_t>(offset);
        return true;
    }
    Ops::Fail(vm, "Native member word %d of 0x%08x lies outside a native object at IP %i\n", Ops::Operand(vm), block,
               Ops::PC(vm));
    return false;
}

bool StaticAddr(cVMachine& vm, tScrAddr& addr)
{
    const int32_t number = Ops::Operand(vm);
    const tImportMap* map = cImportMaps::s_pStaticVarMap;
    const std::vector<cExportKey*>& statics = cExportLists::GetStaticVars();
    // Two steps lead to the address: the operand picks an entry of the import map, and the entry
    // is an index into the exported statics. If entry 3 holds 17, operand 3 means statics[17]. A
    // missing map, either index out of range, a null record and a zero address all end in the one
    // failure below.
    const int32_t index = map && number >= 0 && number < map->Size() ? map->m_Entries[static_cast<size_t>(number)] : -1;
    const cExportKey* record = index >= 0 && index < static_cast<int32_t>(statics.size()) ? statics[index] : nullptr;
    addr = record ? record->m_uAddress : 0;
    if (addr)
        return true;
    Ops::Fail(vm, "Static variable %d is not bound at IP %i\n", number, Ops::PC(vm));
    return false;
}

// The address held in a local or member word (a variable passed by reference).
template <tAddrFn kHolder>
bool HeldAddr(cVMachine& vm, tScrAddr& addr)
{
    tScrAddr holder = 0;
    int32_t word = 0;
    // Two reads are involved for a by-reference variable: kHolder locates the word, and the word's
    // content is the address handed on. The caller then does the actual access there.
    if (!kHolder(vm, holder) || !Ops::LoadWord(vm, holder, word))
        return false;
    addr = static_cast<tScrAddr>(word);
    return true;
}

// A field of the object a reference variable (its address popped) points to.
bool RefAddr(cVMachine& vm, tScrAddr& addr)
{
    int32_t target = 0;
    // The popped address is read first, and the operand is applied to what it contains.
    // IndirectAddr differs in applying the operand to the popped address itself.
    if (!Ops::LoadWord(vm, static_cast<tScrAddr>(Ops::Pop(vm)), target))
        return false;
    addr = Ops::Offset(static_cast<tScrAddr>(target), Ops::Operand(vm));
    return true;
}

bool IndirectAddr(cVMachine& vm, tScrAddr& addr)
{
    // The popped value is already the base address, so no memory is read here.
    addr = Ops::Offset(static_cast<tScrAddr>(Ops::Pop(vm)), Ops::Operand(vm));
    return true;
}

// Group 4.

template <tAddrFn kAddr>
void PushAddr(cVMachine& vm)
{
    tScrAddr addr = 0;
    // On failure nothing is pushed, as the address function has then ended the run.
    if (kAddr(vm, addr))
        Ops::Push(vm, static_cast<int32_t>(addr));
}

template <tAddrFn kAddr, int kVariant>
void LoadOp(cVMachine& vm)
{
    constexpr int kWords = WordsOf(kVariant);
    tScrAddr addr = 0;
    int32_t words[kWords];
    // The complete value is read before the first push, so a failed load leaves no partial vector
    // on the stack.
    if (!kAddr(vm, addr) || !Ops::Load(vm, addr, words, kWords))
        return;
    // The conversion happens on the way to the stack and the variable is unchanged. For FI a
    // stored integer 3 is pushed as the bits of 3.0; IF goes the other way. Both variants are one
    // word long, so only words[0] is concerned.
    if (kVariant == VARIANT_FI)
        words[0] = Bits(IntToFloat(words[0]));
    else if (kVariant == VARIANT_IF)
        words[0] = FloatToInt(AsFloat(words[0]));
    // Words are pushed in memory order, which leaves the last one on top. PopValue relies on this
    // order.
    for (int32_t word : words)
        Ops::Push(vm, word);
}

// The data address of the script object of the native object held in a word.
template <tAddrFn kHolder>
void ObjectOf(cVMachine& vm)
{
    tScrAddr holder = 0, data = 0;
    int32_t object = 0;
    // Each step needs the result of the one before: locate the word, read the native object from
    // it, find that object's script data. Only a complete chain pushes anything.
    if (kHolder(vm, holder) && Ops::LoadWord(vm, holder, object) &&
        Ops::ObjectData(vm, static_cast<tScrAddr>(object), data))
        Ops::Push(vm, static_cast<int32_t>(data));
}

void ObjectField(cVMachine& vm)
{
    tScrAddr data = 0;
    // Here the native object itself is on the stack, not the address of a variable holding it. The
    // operand then selects a field within its script data.
    if (Ops::ObjectData(vm, static_cast<tScrAddr>(Ops::Pop(vm)), data))
        Ops::Push(vm, static_cast<int32_t>(Ops::Offset(data, Ops::Operand(vm))));
}

void Index(cVMachine& vm)
{
    // The base lies on top and the index below it, so code must push the index first. Swapping the
    // two pops would exchange their roles.
    const tScrAddr base = static_cast<tScrAddr>(Ops::Pop(vm));
    const int32_t index = Ops::Pop(vm);
    Ops::Push(vm, static_cast<int32_t>(Ops::Offset(base, index)));
}

void LoadIndexed(cVMachine& vm)
{
    const tScrAddr base = static_cast<tScrAddr>(Ops::Pop(vm));
    const int32_t index = Ops::Pop(vm);
    int32_t word = 0;
    // Same stack order as Index, but the element's word is pushed instead of its address.
    if (Ops::LoadWord(vm, Ops::Offset(base, index), word))
        Ops::Push(vm, word);
}

// Group 3.

template <int kWords>
void PopValue(cVMachine& vm, int32_t* words)
{
    // The top of the stack is the last word, so the array is filled from the end: for a vector
    // pushed as x, y, z, the first pop is z and goes to words[2].
    for (int i = kWords - 1; i >= 0; i--)
        words[i] = Ops::Pop(vm);
}

template <int kVariant>
void Set(cVMachine& vm)
{
    constexpr int kWords = WordsOf(kVariant);
    int32_t words[kWords];
    PopValue<kWords>(vm, words);
    // The address was pushed before the value, so it can be popped only after all of the value's
    // words are off the stack.
    const tScrAddr addr = static_cast<tScrAddr>(Ops::Pop(vm));
    // The value is converted to the variable's type before it is stored: FI turns an integer from
    // the stack into a float, IF a float into an integer.
    if (kVariant == VARIANT_FI)
        words[0] = Bits(IntToFloat(words[0]));
    else if (kVariant == VARIANT_IF)
        words[0] = FloatToInt(AsFloat(words[0]));
    Ops::Store(vm, addr, words, kWords);
}

// The new string is made before the old one is freed: a string assigned to
// itself keeps its text.
void SetString(cVMachine& vm)
{
    const tScrAddr value = static_cast<tScrAddr>(Ops::Pop(vm));
    const tScrAddr addr = static_cast<tScrAddr>(Ops::Pop(vm));
    int32_t old = 0;
    tScrAddr copy = 0;
    // Both the read and the copy must succeed before the variable is touched; on failure it still
    // holds its old text.
    if (!Ops::LoadWord(vm, addr, old) || !Ops::CopyForVariable(vm, value, copy))
        return;
    Ops::StoreWord(vm, addr, static_cast<int32_t>(copy));
    Ops::FreeVariableString(static_cast<tScrAddr>(old));
}

void AppendString(cVMachine& vm)
{
    const tScrAddr value = static_cast<tScrAddr>(Ops::Pop(vm));
    const tScrAddr addr = static_cast<tScrAddr>(Ops::Pop(vm));
    int32_t old = 0;
    const char* head = nullptr;
    const char* tail = nullptr;
    uint32_t headBytes = 0, tailBytes = 0;
    // Both texts are fetched before anything changes, so a failure leaves the variable as it was.
    if (!Ops::LoadWord(vm, addr, old) || !Ops::Text(vm, static_cast<tScrAddr>(old), head, headBytes) ||
        !Ops::Text(vm, value, tail, tailBytes))
        return;
    // The sum is taken in 64 bits because two 32-bit lengths can wrap: 0x80000000 twice would give
    // 0 and pass the test.
    if (uint64_t(headBytes) + tailBytes >= cScrArena::kMaxReserve) {
        Ops::Fail(vm, "A string of %u bytes and one of %u do not fit together at IP %i\n", headBytes, tailBytes,
                  Ops::PC(vm));
        return;
    }
    // The joined text is built while the old one still exists. head points into the old text, and
    // so does tail when a string is appended to itself, so freeing must come last.
    const tScrAddr joined = cScrArena::Get().AllocString(head, headBytes, tail, tailBytes);
    Ops::StoreWord(vm, addr, static_cast<int32_t>(joined));
    Ops::FreeVariableString(static_cast<tScrAddr>(old));
}

// The words in [first, first + bytes) that string variables own: those a
// managed string record of the running state, or of a state it interrupted,
// points at. Word offsets, in increasing order.
std::vector<uint32_t> StringWords(cVMachine& vm, tScrAddr first, uint32_t bytes)
{
    const cStateStack* interrupted = Ops::Interrupted(vm);
    std::vector<uint32_t> offsets;
    auto collect = [&](const cState* state) {
        if (!state)
            return;
        for (const tManagedRec& record : state->GetManaged()) {
            // The subtraction is unsigned and wraps for a pointer below first, which the m_uPtr >=
            // first test excludes. With first 0x1000 and 12 bytes, a record at 0x1008 has offset 8
            // and its four bytes just fit; one at 0x100C has offset 12 and is left out.
            const uint32_t offset = record.m_uPtr - first;
            if (record.m_iKind == MANAGED_STRING && record.m_uPtr >= first && offset < bytes && offset % 4 == 0 &&
                bytes - offset >= 4)
                offsets.push_back(offset);
        }
    };
    collect(&Ops::State(vm));
    // GetTop is the index of the last entry, not a count, hence the <= in the loop.
    for (int32_t i = 0; interrupted && i <= interrupted->GetTop(); i++)
        collect(interrupted->GetAt(i));
    std::sort(offsets.begin(), offsets.end());
    // Two records may point at the same word. Left in twice, it would make CopyBytes free the same
    // old text twice.
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

// Assignment of a whole object. Its string members are copied by value: a
// copied pointer would leave two variables owning, and freeing, one text.
void CopyBytes(cVMachine& vm)
{
    // The operand counts bytes here, not words.
    const uint32_t bytes = static_cast<uint32_t>(Ops::Operand(vm));
    const tScrAddr source = static_cast<tScrAddr>(Ops::Pop(vm));
    const tScrAddr target = static_cast<tScrAddr>(Ops::Pop(vm));
    // Both ranges are checked before any memory changes. A size of zero does nothing, but the two
    // addresses have been popped all the same.
    if (bytes == 0 || !Ops::Reach(vm, source, bytes) || !Ops::Reach(vm, target, bytes))
        return;
    cScrArena& arena = cScrArena::Get();
    // The words are looked up in the target, since it is the target's string variables that own
    // the texts being replaced.
    const std::vector<uint32_t> strings = StringWords(vm, target, bytes);
    std::vector<tScrAddr> old(strings.size());
    // The old text addresses must be saved now, because the copy below overwrites them.
    for (size_t i = 0; i < strings.size(); i++)
        old[i] = arena.Load32(target + strings[i]);
    // memmove, not memcpy, because source and target may overlap.
    std::memmove(arena.ToPtr(target, bytes), arena.ToPtr(source, bytes), bytes);
    // Every copy is made before anything is freed: with overlapping objects a
    // source text may be one of the old ones.
    for (uint32_t offset : strings) {
        const char* text = nullptr;
        // After the copy the word holds the source's pointer. If that isn't a text, or the text is
        // null, the variable gets a single space, so it still ends up with a string of its own.
        if (!Ops::IsText(arena.Load32(target + offset), text) || !text)
            text = " ";
        arena.Store32(target + offset, arena.AllocString(text));
    }
    for (tScrAddr text : old)
        Ops::FreeVariableString(text);
}

template <eOp kOp, int kVariant>
void Compound(cVMachine& vm)
{
    constexpr int kWords = WordsOf(kVariant);
    int32_t value[kWords], var[kWords];
    PopValue<kWords>(vm, value);
    // The address is popped once and used for both the read and the write back, so the expression
    // that produced it is not evaluated again.
    const tScrAddr addr = static_cast<tScrAddr>(Ops::Pop(vm));
    if (!Ops::Load(vm, addr, var, kWords))
        return;
    switch (kVariant) {
    case VARIANT_I: var[0] = ScrArith::Int(vm, kOp, var[0], value[0]); break;
    case VARIANT_F: var[0] = Bits(ScrArith::Float(kOp, AsFloat(var[0]), AsFloat(value[0]))); break;
    // FI means a float variable with an integer operand, so the result is kept as float bits.
    case VARIANT_FI: var[0] = Bits(ScrArith::Mixed(kOp, AsFloat(var[0]), value[0])); break;
    // The float operand becomes an integer before the operation, not the result after it:
    // multiplying 10 by 0.5 computes 10 * FloatToInt(0.5), not FloatToInt(5.0).
    case VARIANT_IF: var[0] = ScrArith::Int(vm, kOp, var[0], FloatToInt(AsFloat(value[0]))); break;
    default:
        // Vectors are combined component by component; the operand is a vector of the same length,
        // not a single factor.
        for (int i = 0; i < kWords; i++)
            var[i] = Bits(ScrArith::Float(kOp, AsFloat(var[i]), AsFloat(value[i])));
        break;
    }
    Ops::Store(vm, addr, var, kWords);
}

// Binds one address function to a run of opcodes starting at first. The opcodes of such a run must
// follow the order of the VARIANT constants, because each number is computed as first plus the
// variant.
template <tAddrFn kAddr>
void BindLoads(cVMachineOps::tDispatch& dispatch, int first, bool vectors = true)
{
    Ops::Bind<LoadOp<kAddr, VARIANT_I>>(dispatch, GROUP_SLT, first + VARIANT_I);
    Ops::Bind<LoadOp<kAddr, VARIANT_F>>(dispatch, GROUP_SLT, first + VARIANT_F);
    Ops::Bind<LoadOp<kAddr, VARIANT_FI>>(dispatch, GROUP_SLT, first + VARIANT_FI);
    Ops::Bind<LoadOp<kAddr, VARIANT_IF>>(dispatch, GROUP_SLT, first + VARIANT_IF);
    Ops::Bind<LoadOp<kAddr, VARIANT_S>>(dispatch, GROUP_SLT, first + VARIANT_S);
    if (!vectors)
        return;
    Ops::Bind<LoadOp<kAddr, VARIANT_V2>>(dispatch, GROUP_SLT, first + VARIANT_V2);
    Ops::Bind<LoadOp<kAddr, VARIANT_V3>>(dispatch, GROUP_SLT, first + VARIANT_V3);
}

// The native loads check the object's block for the words they read.
template <int kVariant>
void NativeLoad(cVMachine& vm)
{
    // NativeAddr needs the word count as a template argument, so the address function differs
    // between variants. BindLoads takes one function for all of them and cannot be used for native
    // members.
    LoadOp<NativeAddr<WordsOf(kVariant)>, kVariant>(vm);
}

// There is no string variant here: adding to a string is AppendString, bound separately. The
// opcodes must again follow the order of the VARIANT constants.
template <eOp kOp>
void BindCompound(cVMachineOps::tDispatch& dispatch, int first)
{
    Ops::Bind<Compound<kOp, VARIANT_I>>(dispatch, GROUP_ASS, first + VARIANT_I);
    Ops::Bind<Compound<kOp, VARIANT_F>>(dispatch, GROUP_ASS, first + VARIANT_F);
    Ops::Bind<Compound<kOp, VARIANT_FI>>(dispatch, GROUP_ASS, first + VARIANT_FI);
    Ops::Bind<Compound<kOp, VARIANT_IF>>(dispatch, GROUP_ASS, first + VARIANT_IF);
    Ops::Bind<Compound<kOp, VARIANT_V2>>(dispatch, GROUP_ASS, first + VARIANT_V2);
    Ops::Bind<Compound<kOp, VARIANT_V3>>(dispatch, GROUP_ASS, first + VARIANT_V3);
}

} // namespace

// Fills the dispatch table for both groups. Handlers are template arguments, so operation, variant
// and address source are fixed at compile time and not decided while a script runs.
void cVMachineOps::BindLoadStore(tDispatch& dispatch)
{
    using namespace ScrArith;
    Bind<PushAddr<NativeAddr<1>>>(dispatch, GROUP_SLT, SLT_ADDR_NAT);
    Bind<PushAddr<LocalAddr>>(dispatch, GROUP_SLT, SLT_ADDR_LOC);
    Bind<PushAddr<MemberAddr>>(dispatch, GROUP_SLT, SLT_ADDR_MEM);
    Bind<PushAddr<StaticAddr>>(dispatch, GROUP_SLT, SLT_ADDR_GLB);
    // Both offset opcodes behave alike and share one handler, as the two indirect load runs below
    // do.
    Bind<PushAddr<IndirectAddr>>(dispatch, GROUP_SLT, SLT_ADDR_OFS);
    Bind<PushAddr<IndirectAddr>>(dispatch, GROUP_SLT, SLT_ADDR_OFS2);
    Bind<PushAddr<RefAddr>>(dispatch, GROUP_SLT, SLT_ADDR_REF);
    Bind<ObjectField>(dispatch, GROUP_SLT, SLT_ADDR_OBJ);
    Bind<ObjectOf<LocalAddr>>(dispatch, GROUP_SLT, SLT_OBJ_LOC);
    Bind<ObjectOf<MemberAddr>>(dispatch, GROUP_SLT, SLT_OBJ_MEM);
    Bind<Index>(dispatch, GROUP_SLT, SLT_INDEX);
    // The plain word loads use the integer variant because it pushes the word unconverted.
    Bind<LoadOp<LocalAddr, VARIANT_I>>(dispatch, GROUP_SLT, SLT_LD_LOCW);
    Bind<LoadOp<MemberAddr, VARIANT_I>>(dispatch, GROUP_SLT, SLT_LD_MEMW);
    Bind<LoadIndexed>(dispatch, GROUP_SLT, SLT_LDIDX);

    Bind<NativeLoad<VARIANT_I>>(dispatch, GROUP_SLT, SLT_LD_NAT_I);
    Bind<NativeLoad<VARIANT_F>>(dispatch, GROUP_SLT, SLT_LD_NAT_F);
    Bind<NativeLoad<VARIANT_FI>>(dispatch, GROUP_SLT, SLT_LD_NAT_FI);
    Bind<NativeLoad<VARIANT_IF>>(dispatch, GROUP_SLT, SLT_LD_NAT_IF);
    Bind<NativeLoad<VARIANT_S>>(dispatch, GROUP_SLT, SLT_LD_NAT_S);
    Bind<NativeLoad<VARIANT_V2>>(dispatch, GROUP_SLT, SLT_LD_NAT_V2);
    Bind<NativeLoad<VARIANT_V3>>(dispatch, GROUP_SLT, SLT_LD_NAT_V3);
    BindLoads<MemberAddr>(dispatch, SLT_LD_MEM_I);
    BindLoads<LocalAddr>(dispatch, SLT_LD_LOC_I);
    // Parameters are addressed relative to the frame exactly as locals are, so both runs use
    // LocalAddr.
    BindLoads<LocalAddr>(dispatch, SLT_LD_PAR_I);
    // The false leaves out the two vector opcodes, so this run covers only one-word statics.
    BindLoads<StaticAddr>(dispatch, SLT_LD_GLB_I, false);
    BindLoads<HeldAddr<LocalAddr>>(dispatch, SLT_LD_PLOC_I);
    BindLoads<HeldAddr<MemberAddr>>(dispatch, SLT_LD_PMEM_I);
    BindLoads<RefAddr>(dispatch, SLT_LD_REF_I);
    BindLoads<IndirectAddr>(dispatch, SLT_LD_IND_I);
    BindLoads<IndirectAddr>(dispatch, SLT_LD_IND2_I);

    Bind<Set<VARIANT_I>>(dispatch, GROUP_ASS, ASS_SET_I);
    Bind<Set<VARIANT_F>>(dispatch, GROUP_ASS, ASS_SET_F);
    Bind<Set<VARIANT_FI>>(dispatch, GROUP_ASS, ASS_SET_FI);
    Bind<Set<VARIANT_IF>>(dispatch, GROUP_ASS, ASS_SET_IF);
    // Strings must not go through Set: it would store the popped address as it is, leaving the
    // variable without a copy of its own and the old text unfreed.
    Bind<SetString>(dispatch, GROUP_ASS, ASS_SET_S);
    Bind<Set<VARIANT_V2>>(dispatch, GROUP_ASS, ASS_SET_V2);
    Bind<Set<VARIANT_V3>>(dispatch, GROUP_ASS, ASS_SET_V3);
    Bind<CopyBytes>(dispatch, GROUP_ASS, ASS_COPY);
    BindCompound<OP_ADD>(dispatch, ASS_ADD_I);
    Bind<AppendString>(dispatch, GROUP_ASS, ASS_ADD_S);
    BindCompound<OP_SUB>(dispatch, ASS_SUB_I);
    BindCompound<OP_MUL>(dispatch, ASS_MUL_I);
    BindCompound<OP_DIV>(dispatch, ASS_DIV_I);
    // The remainder, bit and shift operations exist only for integers, so each has a single opcode
    // and no run of variants.
    Bind<Compound<OP_MOD, VARIANT_I>>(dispatch, GROUP_ASS, ASS_MOD);
    Bind<Compound<OP_AND, VARIANT_I>>(dispatch, GROUP_ASS, ASS_AND);
    Bind<Compound<OP_XOR, VARIANT_I>>(dispatch, GROUP_ASS, ASS_XOR);
    Bind<Compound<OP_OR, VARIANT_I>>(dispatch, GROUP_ASS, ASS_OR);
    Bind<Compound<OP_SHL, VARIANT_I>>(dispatch, GROUP_ASS, ASS_SHL);
    Bind<Compound<OP_SHR, VARIANT_I>>(dispatch, GROUP_ASS, ASS_SHR);
}
