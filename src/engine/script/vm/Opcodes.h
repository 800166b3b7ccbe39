#pragma once
// The opcodes of the seven instruction groups, with what each operand means,
// so that the loader, the verifier and the writers of code agree on them.
// A number of a group that is not named here has no operation.

#include "engine/script/vm/Instruction.h"

#include <cstdint>

enum eSysOpcode : uint8_t
{
    SYS_NOP = 0, SYS_JMP = 1, SYS_JZ = 2, SYS_JNZ = 3, SYS_RETV = 4, SYS_RET = 5, SYS_PUSHCLS = 6, SYS_PUSH = 7,
    SYS_POPREG = 8, SYS_POP = 9, SYS_CTOR_LOC = 10, SYS_NEWNAT_LOC = 11, SYS_CTOR_MEM = 12, SYS_NEWNAT_MEM = 13,
    SYS_NEWOBJ_LOC = 14, SYS_NEWNOBJ_LOC = 15, SYS_NEWOBJ_MEM = 16, SYS_NEWNOBJ_MEM = 17, SYS_NULLREF_LOC = 18,
    SYS_NULLNREF_LOC = 19, SYS_NULLREF_MEM = 20, SYS_NULLNREF_MEM = 21, SYS_INITSTR_LOC = 26, SYS_INITSTR_MEM = 27,
    SYS_GOTO = 33, SYS_JMPFN = 34, SYS_CALL = 35, SYS_CALLV = 36, SYS_RETOBJ = 37, SYS_CALLOBJ = 38, SYS_CALLCTOR = 39,
    SYS_NCALL_REF = 40, SYS_NCALLF_REF = 41, SYS_NCALL = 42, SYS_NCALLF = 43, SYS_NCALL_LAT = 44, SYS_NCALLF_LAT = 45,
    SYS_NCALL_THIS = 46, SYS_NCALLF_THIS = 47, SYS_SCALL = 48, SYS_SCALLF = 49, SYS_FILL = 50, SYS_ENTER = 51,
    SYS_LEAVE = 52, SYS_BLOCK = 53, SYS_UNBLOCK = 54, SYS_PUSHFP = 55, SYS_POPFP = 56, SYS_FRAME = 57,
    SYS_PUSHRET = 58, SYS_RETSUB = 59, SYS_PUSHTHIS = 60, SYS_POPTHIS = 61, SYS_THIS_LOC = 62, SYS_THIS_MEM = 63,
    SYS_THIS_PTR = 64, SYS_BREAK = 65, SYS_CONTINUE = 66, SYS_TRACE = 67, SYS_SPRINTF = 68, SYS_PUSHSTR = 69,
    SYS_D2C = 70, SYS_C2D = 71, SYS_CPOP = 72, SYS_STATERET = 73, SYS_STATEEND = 74, SYS_F2D = 75, SYS_SETSTATE = 76,
    SYS_CLRREF = 77, SYS_GETIDX = 78, SYS_SETIDX = 79, SYS_SETTARGET = 80, SYS_INITSTRA_LOC = 81,
    SYS_INITSTRA_MEM = 82, SYS_BREAKPOINT = 83,
    // Markers of the compiler's intermediate code; loaded code never holds them.
    SYS_STRCONST = 84, SYS_BREAKMARK = 85, SYS_CONTMARK = 86, SYS_LABEL = 87, SYS_LOOPEND = 88, SYS_LOOPBEGIN = 89,
    SYS_LAST_OP = SYS_BREAKPOINT,
};

enum eMatOpcode : uint8_t
{
    MAT_INC = 0, MAT_DEC = 1, MAT_AND = 2, MAT_OR = 3, MAT_SHL = 4, MAT_SHR = 5, MAT_XOR = 6,
    MAT_ADD_I = 7, MAT_ADD_F = 8, MAT_ADD_FI = 9, MAT_ADD_IF = 10, MAT_ADD_V2 = 14, MAT_ADD_V3 = 15,
    MAT_SUB_I = 16, MAT_SUB_F = 17, MAT_SUB_FI = 18, MAT_SUB_IF = 19, MAT_SUB_V2 = 23, MAT_SUB_V3 = 24,
    MAT_MUL_I = 25, MAT_MUL_F = 26, MAT_MUL_FI = 27, MAT_MUL_IF = 28, MAT_MUL_V2 = 32, MAT_MUL_V3 = 33,
    MAT_DIV_I = 34, MAT_DIV_F = 35, MAT_DIV_FI = 36, MAT_DIV_IF = 37, MAT_DIV_V2 = 41, MAT_DIV_V3 = 42,
    MAT_MOD = 43,
    MAT_NEG_I = 44, MAT_NEG_F = 45, MAT_NEG_FI = 46, MAT_NEG_IF = 47, MAT_NEG_V2 = 51, MAT_NEG_V3 = 52,
    MAT_NOT = 53,
    MAT_LAST_OP = MAT_NOT,
};

enum eBinOpcode : uint8_t
{
    BIN_EQ_I = 0, BIN_EQ_F = 1, BIN_EQ_FI = 2, BIN_EQ_IF = 3, BIN_EQ_S = 4, BIN_EQ_V2 = 7, BIN_EQ_V3 = 8,
    BIN_SIM_I = 9, BIN_SIM_F = 10, BIN_SIM_FI = 11, BIN_SIM_IF = 12, BIN_SIM_S = 13, BIN_SIM_V2 = 16, BIN_SIM_V3 = 17,
    BIN_NE_I = 18, BIN_NE_F = 19, BIN_NE_FI = 20, BIN_NE_IF = 21, BIN_NE_S = 22, BIN_NE_V2 = 25, BIN_NE_V3 = 26,
    BIN_GE_I = 27, BIN_GE_F = 28, BIN_GE_FI = 29, BIN_GE_IF = 30, BIN_GE_S = 31,
    BIN_LE_I = 36, BIN_LE_F = 37, BIN_LE_FI = 38, BIN_LE_IF = 39, BIN_LE_S = 40,
    BIN_LT_I = 45, BIN_LT_F = 46, BIN_LT_FI = 47, BIN_LT_IF = 48, BIN_LT_S = 49,
    BIN_GT_I = 54, BIN_GT_F = 55, BIN_GT_FI = 56, BIN_GT_IF = 57, BIN_GT_S = 58,
    BIN_LNOT = 63, BIN_LOR = 64, BIN_LAND = 65,
    BIN_LAST_OP = BIN_LAND,
};

enum eAssOpcode : uint8_t
{
    ASS_SET_I = 0, ASS_SET_F = 1, ASS_SET_FI = 2, ASS_SET_IF = 3, ASS_SET_S = 4, ASS_SET_V2 = 7, ASS_SET_V3 = 8,
    ASS_COPY = 9,
    ASS_ADD_I = 10, ASS_ADD_F = 11, ASS_ADD_FI = 12, ASS_ADD_IF = 13, ASS_ADD_S = 14, ASS_ADD_V2 = 17, ASS_ADD_V3 = 18,
    ASS_SUB_I = 19, ASS_SUB_F = 20, ASS_SUB_FI = 21, ASS_SUB_IF = 22, ASS_SUB_V2 = 26, ASS_SUB_V3 = 27,
    ASS_MUL_I = 28, ASS_MUL_F = 29, ASS_MUL_FI = 30, ASS_MUL_IF = 31, ASS_MUL_V2 = 35, ASS_MUL_V3 = 36,
    ASS_DIV_I = 37, ASS_DIV_F = 38, ASS_DIV_FI = 39, ASS_DIV_IF = 40, ASS_DIV_V2 = 44, ASS_DIV_V3 = 45,
    ASS_MOD = 46, ASS_AND = 55, ASS_XOR = 56, ASS_OR = 57, ASS_SHL = 58, ASS_SHR = 59,
    ASS_LAST_OP = ASS_SHR,
};

enum eSltOpcode : uint8_t
{
    SLT_ADDR_NAT = 0, SLT_ADDR_LOC = 1, SLT_ADDR_MEM = 2, SLT_ADDR_GLB = 7, SLT_LD_LOCW = 8, SLT_LD_MEMW = 9,
    SLT_OBJ_LOC = 10, SLT_OBJ_MEM = 11,
    SLT_LD_NAT_I = 12, SLT_LD_NAT_F = 13, SLT_LD_NAT_FI = 14, SLT_LD_NAT_IF = 15, SLT_LD_NAT_S = 16,
    SLT_LD_NAT_V2 = 19, SLT_LD_NAT_V3 = 20,
    SLT_LD_MEM_I = 21, SLT_LD_MEM_F = 22, SLT_LD_MEM_FI = 23, SLT_LD_MEM_IF = 24, SLT_LD_MEM_S = 25,
    SLT_LD_MEM_V2 = 28, SLT_LD_MEM_V3 = 29,
    SLT_LD_LOC_I = 30, SLT_LD_LOC_F = 31, SLT_LD_LOC_FI = 32, SLT_LD_LOC_IF = 33, SLT_LD_LOC_S = 34,
    SLT_LD_LOC_V2 = 37, SLT_LD_LOC_V3 = 38,
    SLT_LD_PAR_I = 39, SLT_LD_PAR_F = 40, SLT_LD_PAR_FI = 41, SLT_LD_PAR_IF = 42, SLT_LD_PAR_S = 43,
    SLT_LD_PAR_V2 = 46, SLT_LD_PAR_V3 = 47,
    SLT_LD_GLB_I = 48, SLT_LD_GLB_F = 49, SLT_LD_GLB_FI = 50, SLT_LD_GLB_IF = 51, SLT_LD_GLB_S = 52,
    SLT_LD_PLOC_I = 57, SLT_LD_PLOC_F = 58, SLT_LD_PLOC_FI = 59, SLT_LD_PLOC_IF = 60, SLT_LD_PLOC_S = 61,
    SLT_LD_PLOC_V2 = 64, SLT_LD_PLOC_V3 = 65,
    SLT_LD_PMEM_I = 66, SLT_LD_PMEM_F = 67, SLT_LD_PMEM_FI = 68, SLT_LD_PMEM_IF = 69, SLT_LD_PMEM_S = 70,
    SLT_LD_PMEM_V2 = 73, SLT_LD_PMEM_V3 = 74,
    SLT_ADDR_OFS = 75, SLT_ADDR_OFS2 = 76, SLT_ADDR_REF = 79, SLT_ADDR_OBJ = 80,
    SLT_LD_REF_I = 90, SLT_LD_REF_F = 91, SLT_LD_REF_FI = 92, SLT_LD_REF_IF = 93, SLT_LD_REF_S = 94,
    SLT_LD_REF_V2 = 97, SLT_LD_REF_V3 = 98,
    SLT_LD_IND_I = 99, SLT_LD_IND_F = 100, SLT_LD_IND_FI = 101, SLT_LD_IND_IF = 102, SLT_LD_IND_S = 103,
    SLT_LD_IND_V2 = 106, SLT_LD_IND_V3 = 107,
    SLT_LD_IND2_I = 108, SLT_LD_IND2_F = 109, SLT_LD_IND2_FI = 110, SLT_LD_IND2_IF = 111, SLT_LD_IND2_S = 112,
    SLT_LD_IND2_V2 = 115, SLT_LD_IND2_V3 = 116,
    SLT_INDEX = 117, SLT_LDIDX = 118,
    SLT_LAST_OP = SLT_LDIDX,
};

enum eFncOpcode : uint8_t
{
    FNC_ABS_I = 0, FNC_ABS_F = 1, FNC_ABS_FI = 2, FNC_ATAN_I = 3, FNC_ATAN_F = 4, FNC_ATAN_FI = 5,
    FNC_COS_I = 6, FNC_COS_F = 7, FNC_COS_FI = 8, FNC_EXP_I = 9, FNC_EXP_F = 10, FNC_EXP_FI = 11,
    FNC_LOG_I = 12, FNC_LOG_F = 13, FNC_LOG_FI = 14, FNC_LEN = 15, FNC_RAND = 16,
    FNC_SIN_I = 17, FNC_SIN_F = 18, FNC_SIN_FI = 19, FNC_SQRT_I = 20, FNC_SQRT_F = 21, FNC_SQRT_FI = 22,
    FNC_TAN_I = 23, FNC_TAN_F = 24, FNC_TAN_FI = 25,
    FNC_MAX_I = 26, FNC_MAX_F = 27, FNC_MAX_FI = 28, FNC_MAX_IF = 29,
    FNC_MIN_I = 35, FNC_MIN_F = 36, FNC_MIN_FI = 37, FNC_MIN_IF = 38,
    FNC_CLAMP = 44, FNC_CAPS = 45, FNC_LEFT = 46, FNC_MID = 47, FNC_MIDEND = 48, FNC_RIGHT = 49,
    FNC_STRIN = 50, FNC_ATOI = 51, FNC_ATOF = 52, FNC_ALLOC = 53,
    FNC_LAST_OP = FNC_ALLOC,
};

enum eNatOpcode : uint8_t
{
    NAT_CALL = 0, NAT_CALLF = 1,
    NAT_LAST_OP = NAT_CALLF,
};

// What an operand names; the loader checks the kinds it can check.
enum eOperandKind : uint8_t
{
    OPERAND_NONE = 0,      // not read
    OPERAND_WORD,          // an immediate, a local or member word, an offset: checked when it is used
    OPERAND_CODE,          // a code address
    OPERAND_CLASS,         // a script class index, or a link key until linked
    OPERAND_GLOBAL,        // a link key of a global function, its code address once linked
    OPERAND_STRING,        // a string-constant index
    OPERAND_NATIVE_CLASS,  // a compiled native-class number (class import map)
    OPERAND_NATIVE_FNC,    // a native member function number of the class on the data stack
    OPERAND_STATIC_FNC,    // a compiled static-function number
    OPERAND_STATIC_VAR,    // a compiled static-variable number
    OPERAND_SLOT,          // a slot of the function table in force
    OPERAND_STATE,         // a class state of the running object
    OPERAND_COUNT,         // a word or byte count, a frame size: never negative
};

struct tOpcodeInfo
{
    const char* m_pName;
    eOperandKind m_eOperand;
};

namespace ScrOpcodes {

// The description of an opcode, or null for a number without an operation
// (and for any group above 6).
const tOpcodeInfo* Find(int group, int opcode);
// The group and opcode of a name ("SYS_JMP", "MAT_ADD_I"); false for an unknown name.
bool FindByName(const char* name, int* group, int* opcode);
// The highest opcode in use in a group; -1 for a group above 6.
int LastOpcode(int group);
// A printable name: the opcode's own, or "group %d opcode %d" (one shared buffer).
const char* Name(int group, int opcode);

} // namespace ScrOpcodes
