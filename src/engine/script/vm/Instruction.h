#pragma once
// One instruction of compiled script code: 8 bytes in the code array and in
// compiled projects alike. A code address is an index into the code array.

#include <cstdint>

// The group byte selects the handler, the opcode byte the operation inside it.
enum eInstrGroup : uint8_t
{
    GROUP_SYS = 0,   // control, frames, calls, objects, strings, native and static calls
    GROUP_MAT = 1,   // arithmetic
    GROUP_BIN = 2,   // comparison and logic
    GROUP_ASS = 3,   // stores
    GROUP_SLT = 4,   // addresses and loads
    GROUP_FNC = 5,   // built-in functions
    GROUP_NAT = 6,   // native call on the current object
    GROUP_COUNT = 7,
};

struct tInstruction
{
    uint32_t m_uOperand;   // read as a signed word by most opcodes
    uint8_t m_cGroup;
    uint8_t m_cOpcode;
    uint8_t m_aReserved[2];

    int32_t Operand() const { return static_cast<int32_t>(m_uOperand); }
    void SetOperand(int32_t value) { m_uOperand = static_cast<uint32_t>(value); }
};
static_assert(sizeof(tInstruction) == 8, "an instruction is 8 bytes on file and in the code array");

// Variants of the typed families: the family's first opcode plus the
// conversion code of the operand pair. Codes 5 and 6 name no variant.
enum eInstrVariant : uint8_t
{
    VARIANT_I = 0,
    VARIANT_F = 1,
    VARIANT_FI = 2,
    VARIANT_IF = 3,
    VARIANT_S = 4,
    VARIANT_V2 = 7,
    VARIANT_V3 = 8,
};

// The fixed start of every code array: return address 0 on a call stack ends
// the run through word 1, return address 2 resumes the calling state through word 3.
inline constexpr int32_t kPrologueLength = 4;
inline constexpr int32_t kReturnEndsRun = 0;
inline constexpr int32_t kReturnResumesCaller = 2;
