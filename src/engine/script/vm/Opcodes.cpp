/*
 * Answers lookups on opcodes by number and by name from arrays expanded out of the lists in
 * Opcodes.h. kGroups ties the arrays together, and tOpcodeTable spreads them once into a grid of
 * group by opcode. Find indexes that grid, and OperandOf and Name go through Find, while
 * FindByName scans the arrays. Nothing changes after the grid is built, so a pointer from Find
 * stays valid.
 */
#include "engine/script/vm/Opcodes.h"

#include <array>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"

namespace {

struct tOpcodeEntry
{
    uint8_t m_cOpcode;
    const char* m_pName;
    eOperandKind m_eOperand;
};

// The number column is dropped here, since the value comes from the enumerator: X(SYS_JMP, 1,
// CODE) becomes { SYS_JMP, "SYS_JMP", OPERAND_CODE }.
#define OP(name, number, operand) { name, #name, OPERAND_##operand },

constexpr tOpcodeEntry kSysOps[] = { SCR_SYS_OPCODES(OP) SCR_SYS_MARKERS(OP) };
constexpr tOpcodeEntry kMatOps[] = { SCR_MAT_OPCODES(OP) };
constexpr tOpcodeEntry kBinOps[] = { SCR_BIN_OPCODES(OP) };
constexpr tOpcodeEntry kAssOps[] = { SCR_ASS_OPCODES(OP) };
constexpr tOpcodeEntry kSltOps[] = { SCR_SLT_OPCODES(OP) };
constexpr tOpcodeEntry kFncOps[] = { SCR_FNC_OPCODES(OP) };
constexpr tOpcodeEntry kNatOps[] = { SCR_NAT_OPCODES(OP) };

#undef OP

// Each list counts up, so that no number stands twice in a group.
template <size_t N>
constexpr bool Ascending(const tOpcodeEntry (&entries)[N])
{
    for (size_t i = 1; i < N; i++)
        if (entries[i].m_cOpcode <= entries[i - 1].m_cOpcode)
            return false;
    return true;
}
static_assert(Ascending(kSysOps) && Ascending(kMatOps) && Ascending(kBinOps) && Ascending(kAssOps) &&
              Ascending(kSltOps) && Ascending(kFncOps) && Ascending(kNatOps), "an opcode number stands twice");

struct tGroupList
{
    const tOpcodeEntry* m_pEntries;
    size_t m_uCount;
    int m_iLast;
};

template <size_t N>
constexpr tGroupList List(const tOpcodeEntry (&entries)[N], int last)
{
    return { entries, N, last };
}

// Must keep the order of eInstrGroup, because the group number is the index.
const tGroupList kGroups[GROUP_COUNT] = {
    List(kSysOps, SYS_LAST_OP), List(kMatOps, MAT_LAST_OP), List(kBinOps, BIN_LAST_OP), List(kAssOps, ASS_LAST_OP),
    List(kSltOps, SLT_LAST_OP), List(kFncOps, FNC_LAST_OP), List(kNatOps, NAT_LAST_OP),
};

// Indexed by group and opcode; null where a number has no operation.
struct tOpcodeTable
{
    std::array<std::array<tOpcodeInfo, 256>, GROUP_COUNT> m_aInfo{};

    tOpcodeTable()
    {
        for (int group = 0; group < GROUP_COUNT; group++) {
            for (size_t i = 0; i < kGroups[group].m_uCount; i++) {
                const tOpcodeEntry& entry = kGroups[group].m_pEntries[i];
                m_aInfo[group][entry.m_cOpcode] = { entry.m_pName, entry.m_eOperand };
            }
        }
    }
};

const tOpcodeTable& Table()
{
    static const tOpcodeTable s_table;
    return s_table;
}

} // namespace

namespace ScrOpcodes {

const tOpcodeInfo* Find(int group, int opcode)
{
    if (group < 0 || group >= GROUP_COUNT || opcode < 0 || opcode > 255)
        return nullptr;
    // A gap such as SYS 22 was never filled in and still has the null name of value
    // initialization.
    const tOpcodeInfo& info = Table().m_aInfo[group][opcode];
    return info.m_pName ? &info : nullptr;
}

bool FindByName(const char* name, int* group, int* opcode)
{
    if (!name)
        return false;
    // Names are unscoped enumerators, so none can stand in two groups and the first match is the
    // only one. On failure *group and *opcode keep their old values.
    for (int g = 0; g < GROUP_COUNT; g++) {
        for (size_t i = 0; i < kGroups[g].m_uCount; i++) {
            if (std::strcmp(kGroups[g].m_pEntries[i].m_pName, name) == 0) {
                *group = g;
                *opcode = kGroups[g].m_pEntries[i].m_cOpcode;
                return true;
            }
        }
    }
    return false;
}

eOperandKind OperandOf(int group, int opcode)
{
    const tOpcodeInfo* info = Find(group, opcode);
    return info ? info->m_eOperand : OPERAND_NONE;
}

int LastOpcode(int group)
{
    // For GROUP_SYS this is 83, below the markers 84 to 89 that Find still describes.
    return group >= 0 && group < GROUP_COUNT ? kGroups[group].m_iLast : -1;
}

const char* Name(int group, int opcode)
{
    const tOpcodeInfo* info = Find(group, opcode);
    return info ? info->m_pName : StaticPrintf("group %d opcode %d", group, opcode);
}

} // namespace ScrOpcodes
