/*
 * Turns one list per instruction group into enumerators and lookup data by passing different
 * macros as X. The enums here take the name and number of each entry; Opcodes.cpp takes the name
 * and operand kind for the tables that ScrOpcodes reads. A caller hands ScrOpcodes the group and
 * opcode bytes of a tInstruction and learns what its operand word means, which decides how that
 * word has to be checked or translated. The highest number of each group is not derived from its
 * list but named by hand as its LAST_OP.
 */
#pragma once
// The opcodes of the seven instruction groups, with what each operand means,
// so that the loader, the verifier and the writers of code agree on them.
// A number of a group that is not named here has no operation.
//
// Each opcode stands once, in its group's list below: X(name, number, operand
// kind). The enums here and the description table behind ScrOpcodes are made
// from the lists. The numbers are those of compiled projects: never renumber.

#include <cstdint>

#include "engine/script/vm/Instruction.h"

// What an operand names; the loader checks the kinds it can check.
enum eOperandKind : uint8_t
{
    // Zero, so a value-initialized tOpcodeInfo reads as having no operand. Opcodes that ignore
    // their operand and numbers without an operation both give this kind; only the result of Find
    // tells them apart.
    OPERAND_NONE = 0,      // not read
    // Covers uses with different limits, so the kind alone gives no range to test at load time.
    // The intermediate-code markers are listed with it too.
    OPERAND_WORD,          // an immediate, a local or member word, an offset: checked when it is used
    // Counts instructions, not bytes: address 10 is the eleventh instruction, 80 bytes from the
    // start of the array. Code that moves instructions has to adjust the operands of this kind,
    // which the jumps, SYS_GOTO, SYS_BREAK and SYS_CONTINUE carry.
    OPERAND_CODE,          // a code address
    // The meaning changes at linking, so a comparison with the number of classes makes sense only
    // afterwards.
    OPERAND_CLASS,         // a script class index, or a link key until linked
    // Used by SYS_JMPFN alone. Once linked it follows the rules of OPERAND_CODE; before that, a
    // comparison with the code length means nothing.
    OPERAND_GLOBAL,        // a link key of a global function, its code address once linked
    // Used by SYS_PUSHSTR alone; the SYS_INITSTR and SYS_INITSTRA opcodes carry OPERAND_WORD
    // instead.
    OPERAND_STRING,        // a string-constant index
    // Goes through cImportMaps::s_pClassMap to a registry index. An entry of -1 there means
    // cBaseClass, but a map fresh from Replace holds -1 throughout, so -1 alone does not show that
    // an import wrote the entry.
    OPERAND_NATIVE_CLASS,  // a compiled native-class number (class import map)
    // Has a meaning only together with a class: the same number can name different functions in
    // two classes, so it cannot be checked without knowing the class of the object.
    OPERAND_NATIVE_FNC,    // a native member function number of the class on the data stack
    // Goes through cImportMaps::s_pStaticFncMap, and the two numberings need not agree: operand 3
    // with a map entry of 12 means entry 12 of the export list.
    OPERAND_STATIC_FNC,    // a compiled static-function number
    // Goes through cImportMaps::s_pStaticVarMap in the same way. SLT_ADDR_GLB and the SLT_LD_GLB
    // loads carry it.
    OPERAND_STATIC_VAR,    // a compiled static-variable number
    // Depends on the table in force when the call runs, so one and the same SYS_CALL can reach
    // different functions.
    OPERAND_SLOT,          // a slot of the function table in force
    // Used by SYS_SETSTATE alone. Which states exist depends on the running object, so the
    // instruction by itself does not show whether the number is valid.
    OPERAND_STATE,         // a class state of the running object
    // The operand is stored unsigned, so the rule has to be tested on tInstruction::Operand(): a
    // stored 0xFFFFFFFF reads as -1 there. ASS_COPY carries this kind as well, outside the SYS
    // group.
    OPERAND_COUNT,         // a word or byte count, a frame size: never negative
};

// Entries have to stay in ascending order, since the static_assert in Opcodes.cpp rejects a list
// that does not count up. The numbers 22 to 25 and 28 to 32 have no operation, and Find gives null
// for them. No line comment may stand inside a list: the backslashes join its lines before
// comments are removed, so the rest of the list would vanish into the comment. An entry added at
// the end needs a backslash on the line before it.
#define SCR_SYS_OPCODES(X)                      \
    X(SYS_NOP, 0, NONE)                         \
    X(SYS_JMP, 1, CODE)                         \
    X(SYS_JZ, 2, CODE)                          \
    X(SYS_JNZ, 3, CODE)                         \
    X(SYS_RETV, 4, COUNT)                       \
    X(SYS_RET, 5, COUNT)                        \
    X(SYS_PUSHCLS, 6, CLASS)                    \
    X(SYS_PUSH, 7, WORD)                        \
    X(SYS_POPREG, 8, NONE)                      \
    X(SYS_POP, 9, NONE)                         \
    X(SYS_CTOR_LOC, 10, CLASS)                  \
    X(SYS_NEWNAT_LOC, 11, NATIVE_CLASS)         \
    X(SYS_CTOR_MEM, 12, CLASS)                  \
    X(SYS_NEWNAT_MEM, 13, NATIVE_CLASS)         \
    X(SYS_NEWOBJ_LOC, 14, CLASS)                \
    X(SYS_NEWNOBJ_LOC, 15, NATIVE_CLASS)        \
    X(SYS_NEWOBJ_MEM, 16, CLASS)                \
    X(SYS_NEWNOBJ_MEM, 17, NATIVE_CLASS)        \
    X(SYS_NULLREF_LOC, 18, NONE)                \
    X(SYS_NULLNREF_LOC, 19, NONE)               \
    X(SYS_NULLREF_MEM, 20, NONE)                \
    X(SYS_NULLNREF_MEM, 21, NONE)               \
    X(SYS_INITSTR_LOC, 26, WORD)                \
    X(SYS_INITSTR_MEM, 27, WORD)                \
    X(SYS_GOTO, 33, CODE)                       \
    X(SYS_JMPFN, 34, GLOBAL)                    \
    X(SYS_CALL, 35, SLOT)                       \
    X(SYS_CALLV, 36, SLOT)                      \
    X(SYS_RETOBJ, 37, COUNT)                    \
    X(SYS_CALLOBJ, 38, SLOT)                    \
    X(SYS_CALLCTOR, 39, CLASS)                  \
    X(SYS_NCALL_REF, 40, NATIVE_FNC)            \
    X(SYS_NCALLF_REF, 41, NATIVE_FNC)           \
    X(SYS_NCALL, 42, NATIVE_FNC)                \
    X(SYS_NCALLF, 43, NATIVE_FNC)               \
    X(SYS_NCALL_LAT, 44, NATIVE_FNC)            \
    X(SYS_NCALLF_LAT, 45, NATIVE_FNC)           \
    X(SYS_NCALL_THIS, 46, NATIVE_FNC)           \
    X(SYS_NCALLF_THIS, 47, NATIVE_FNC)          \
    X(SYS_SCALL, 48, STATIC_FNC)                \
    X(SYS_SCALLF, 49, STATIC_FNC)               \
    X(SYS_FILL, 50, NONE)                       \
    X(SYS_ENTER, 51, NONE)                      \
    X(SYS_LEAVE, 52, NONE)                      \
    X(SYS_BLOCK, 53, NONE)                      \
    X(SYS_UNBLOCK, 54, NONE)                    \
    X(SYS_PUSHFP, 55, NONE)                     \
    X(SYS_POPFP, 56, NONE)                      \
    X(SYS_FRAME, 57, COUNT)                     \
    X(SYS_PUSHRET, 58, NONE)                    \
    X(SYS_RETSUB, 59, NONE)                     \
    X(SYS_PUSHTHIS, 60, NONE)                   \
    X(SYS_POPTHIS, 61, NONE)                    \
    X(SYS_THIS_LOC, 62, WORD)                   \
    X(SYS_THIS_MEM, 63, WORD)                   \
    X(SYS_THIS_PTR, 64, WORD)                   \
    X(SYS_BREAK, 65, CODE)                      \
    X(SYS_CONTINUE, 66, CODE)                   \
    X(SYS_TRACE, 67, COUNT)                     \
    X(SYS_SPRINTF, 68, COUNT)                   \
    X(SYS_PUSHSTR, 69, STRING)                  \
    X(SYS_D2C, 70, NONE)                        \
    X(SYS_C2D, 71, NONE)                        \
    X(SYS_CPOP, 72, NONE)                       \
    X(SYS_STATERET, 73, NONE)                   \
    X(SYS_STATEEND, 74, NONE)                   \
    X(SYS_F2D, 75, NONE)                        \
    X(SYS_SETSTATE, 76, STATE)                  \
    X(SYS_CLRREF, 77, NONE)                     \
    X(SYS_GETIDX, 78, NONE)                     \
    X(SYS_SETIDX, 79, NONE)                     \
    X(SYS_SETTARGET, 80, NONE)                  \
    X(SYS_INITSTRA_LOC, 81, WORD)               \
    X(SYS_INITSTRA_MEM, 82, WORD)               \
    X(SYS_BREAKPOINT, 83, NONE)

// Markers of the compiler's intermediate code; loaded code never holds them.
#define SCR_SYS_MARKERS(X)                      \
    X(SYS_STRCONST, 84, WORD)                   \
    X(SYS_BREAKMARK, 85, WORD)                  \
    X(SYS_CONTMARK, 86, WORD)                   \
    X(SYS_LABEL, 87, WORD)                      \
    X(SYS_LOOPEND, 88, WORD)                    \
    X(SYS_LOOPBEGIN, 89, WORD)

// Typed families are nine numbers wide, one for each conversion code from 0 to 8, and start with
// the _I entry. MAT_SUB_I is 16, so its VARIANT_FI form is 16 + 2 = 18 and its VARIANT_V3 form 16
// + 8 = 24. Codes 5 and 6 leave gaps, and so does VARIANT_S, as this group has no string
// arithmetic: MAT_ADD_I + VARIANT_S = 7 + 4 = 11 has no operation. Code that computes an opcode
// this way has to make sure that the sum exists. Operators without variants, such as MAT_MOD, take
// one number.
#define SCR_MAT_OPCODES(X)                      \
    X(MAT_INC, 0, NONE)                         \
    X(MAT_DEC, 1, NONE)                         \
    X(MAT_AND, 2, NONE)                         \
    X(MAT_OR, 3, NONE)                          \
    X(MAT_SHL, 4, NONE)                         \
    X(MAT_SHR, 5, NONE)                         \
    X(MAT_XOR, 6, NONE)                         \
    X(MAT_ADD_I, 7, NONE)                       \
    X(MAT_ADD_F, 8, NONE)                       \
    X(MAT_ADD_FI, 9, NONE)                      \
    X(MAT_ADD_IF, 10, NONE)                     \
    X(MAT_ADD_V2, 14, NONE)                     \
    X(MAT_ADD_V3, 15, NONE)                     \
    X(MAT_SUB_I, 16, NONE)                      \
    X(MAT_SUB_F, 17, NONE)                      \
    X(MAT_SUB_FI, 18, NONE)                     \
    X(MAT_SUB_IF, 19, NONE)                     \
    X(MAT_SUB_V2, 23, NONE)                     \
    X(MAT_SUB_V3, 24, NONE)                     \
    X(MAT_MUL_I, 25, NONE)                      \
    X(MAT_MUL_F, 26, NONE)                      \
    X(MAT_MUL_FI, 27, NONE)                     \
    X(MAT_MUL_IF, 28, NONE)                     \
    X(MAT_MUL_V2, 32, NONE)                     \
    X(MAT_MUL_V3, 33, NONE)                     \
    X(MAT_DIV_I, 34, NONE)                      \
    X(MAT_DIV_F, 35, NONE)                      \
    X(MAT_DIV_FI, 36, NONE)                     \
    X(MAT_DIV_IF, 37, NONE)                     \
    X(MAT_DIV_V2, 41, NONE)                     \
    X(MAT_DIV_V3, 42, NONE)                     \
    X(MAT_MOD, 43, NONE)                        \
    X(MAT_NEG_I, 44, NONE)                      \
    X(MAT_NEG_F, 45, NONE)                      \
    X(MAT_NEG_FI, 46, NONE)                     \
    X(MAT_NEG_IF, 47, NONE)                     \
    X(MAT_NEG_V2, 51, NONE)                     \
    X(MAT_NEG_V3, 52, NONE)                     \
    X(MAT_NOT, 53, NONE)

// Comparisons use the same families nine wide, here with a string variant: BIN_NE_I + VARIANT_S =
// 18 + 4 = 22. The EQ, SIM and NE families have vector variants too, but GE, LE, LT and GT do not,
// so BIN_GE_I + VARIANT_V2 = 27 + 7 = 34 has no operation. The logic operators have no variants
// and begin at 63, right behind the room kept for BIN_GT (54 + 9).
#define SCR_BIN_OPCODES(X)                      \
    X(BIN_EQ_I, 0, NONE)                        \
    X(BIN_EQ_F, 1, NONE)                        \
    X(BIN_EQ_FI, 2, NONE)                       \
    X(BIN_EQ_IF, 3, NONE)                       \
    X(BIN_EQ_S, 4, NONE)                        \
    X(BIN_EQ_V2, 7, NONE)                       \
    X(BIN_EQ_V3, 8, NONE)                       \
    X(BIN_SIM_I, 9, NONE)                       \
    X(BIN_SIM_F, 10, NONE)                      \
    X(BIN_SIM_FI, 11, NONE)                     \
    X(BIN_SIM_IF, 12, NONE)                     \
    X(BIN_SIM_S, 13, NONE)                      \
    X(BIN_SIM_V2, 16, NONE)                     \
    X(BIN_SIM_V3, 17, NONE)                     \
    X(BIN_NE_I, 18, NONE)                       \
    X(BIN_NE_F, 19, NONE)                       \
    X(BIN_NE_FI, 20, NONE)                      \
    X(BIN_NE_IF, 21, NONE)                      \
    X(BIN_NE_S, 22, NONE)                       \
    X(BIN_NE_V2, 25, NONE)                      \
    X(BIN_NE_V3, 26, NONE)                      \
    X(BIN_GE_I, 27, NONE)                       \
    X(BIN_GE_F, 28, NONE)                       \
    X(BIN_GE_FI, 29, NONE)                      \
    X(BIN_GE_IF, 30, NONE)                      \
    X(BIN_GE_S, 31, NONE)                       \
    X(BIN_LE_I, 36, NONE)                       \
    X(BIN_LE_F, 37, NONE)                       \
    X(BIN_LE_FI, 38, NONE)                      \
    X(BIN_LE_IF, 39, NONE)                      \
    X(BIN_LE_S, 40, NONE)                       \
    X(BIN_LT_I, 45, NONE)                       \
    X(BIN_LT_F, 46, NONE)                       \
    X(BIN_LT_FI, 47, NONE)                      \
    X(BIN_LT_IF, 48, NONE)                      \
    X(BIN_LT_S, 49, NONE)                       \
    X(BIN_GT_I, 54, NONE)                       \
    X(BIN_GT_F, 55, NONE)                       \
    X(BIN_GT_FI, 56, NONE)                      \
    X(BIN_GT_IF, 57, NONE)                      \
    X(BIN_GT_S, 58, NONE)                       \
    X(BIN_LNOT, 63, NONE)                       \
    X(BIN_LOR, 64, NONE)                        \
    X(BIN_LAND, 65, NONE)

// ASS_SET fills codes 0 to 8 and ASS_COPY takes 9, so the arithmetic families start at 10, not at
// 7 as in the MAT group; a MAT number cannot be reused by changing the group byte. Only SET and
// ADD have a string variant: ASS_ADD_I + VARIANT_S = 10 + 4 = 14 exists, ASS_SUB_I + VARIANT_S =
// 19 + 4 = 23 does not. ASS_MOD is a single number, yet the next one in use is 55, nine further
// on. ASS_COPY is the one entry here whose operand is read.
#define SCR_ASS_OPCODES(X)                      \
    X(ASS_SET_I, 0, NONE)                       \
    X(ASS_SET_F, 1, NONE)                       \
    X(ASS_SET_FI, 2, NONE)                      \
    X(ASS_SET_IF, 3, NONE)                      \
    X(ASS_SET_S, 4, NONE)                       \
    X(ASS_SET_V2, 7, NONE)                      \
    X(ASS_SET_V3, 8, NONE)                      \
    X(ASS_COPY, 9, COUNT)                       \
    X(ASS_ADD_I, 10, NONE)                      \
    X(ASS_ADD_F, 11, NONE)                      \
    X(ASS_ADD_FI, 12, NONE)                     \
    X(ASS_ADD_IF, 13, NONE)                     \
    X(ASS_ADD_S, 14, NONE)                      \
    X(ASS_ADD_V2, 17, NONE)                     \
    X(ASS_ADD_V3, 18, NONE)                     \
    X(ASS_SUB_I, 19, NONE)                      \
    X(ASS_SUB_F, 20, NONE)                      \
    X(ASS_SUB_FI, 21, NONE)                     \
    X(ASS_SUB_IF, 22, NONE)                     \
    X(ASS_SUB_V2, 26, NONE)                     \
    X(ASS_SUB_V3, 27, NONE)                     \
    X(ASS_MUL_I, 28, NONE)                      \
    X(ASS_MUL_F, 29, NONE)                      \
    X(ASS_MUL_FI, 30, NONE)                     \
    X(ASS_MUL_IF, 31, NONE)                     \
    X(ASS_MUL_V2, 35, NONE)                     \
    X(ASS_MUL_V3, 36, NONE)                     \
    X(ASS_DIV_I, 37, NONE)                      \
    X(ASS_DIV_F, 38, NONE)                      \
    X(ASS_DIV_FI, 39, NONE)                     \
    X(ASS_DIV_IF, 40, NONE)                     \
    X(ASS_DIV_V2, 44, NONE)                     \
    X(ASS_DIV_V3, 45, NONE)                     \
    X(ASS_MOD, 46, NONE)                        \
    X(ASS_AND, 55, NONE)                        \
    X(ASS_XOR, 56, NONE)                        \
    X(ASS_OR, 57, NONE)                         \
    X(ASS_SHL, 58, NONE)                        \
    X(ASS_SHR, 59, NONE)

// The LD families pair a source with a variant, again nine numbers wide: SLT_LD_PAR_I + VARIANT_V3
// = 39 + 8 = 47. The SLT_LD_GLB family ends at its string variant, so 48 + VARIANT_V2 = 55 has no
// operation. Its operands, like that of SLT_ADDR_GLB, are compiled static-variable numbers that
// need the import map, while the other loads carry plain words. SLT_LD_LOCW and SLT_LD_MEMW belong
// to no family, so no conversion code may be added to them. SLT_INDEX and SLT_LDIDX read no
// operand.
#define SCR_SLT_OPCODES(X)                      \
    X(SLT_ADDR_NAT, 0, WORD)                    \
    X(SLT_ADDR_LOC, 1, WORD)                    \
    X(SLT_ADDR_MEM, 2, WORD)                    \
    X(SLT_ADDR_GLB, 7, STATIC_VAR)              \
    X(SLT_LD_LOCW, 8, WORD)                     \
    X(SLT_LD_MEMW, 9, WORD)                     \
    X(SLT_OBJ_LOC, 10, WORD)                    \
    X(SLT_OBJ_MEM, 11, WORD)                    \
    X(SLT_LD_NAT_I, 12, WORD)                   \
    X(SLT_LD_NAT_F, 13, WORD)                   \
    X(SLT_LD_NAT_FI, 14, WORD)                  \
    X(SLT_LD_NAT_IF, 15, WORD)                  \
    X(SLT_LD_NAT_S, 16, WORD)                   \
    X(SLT_LD_NAT_V2, 19, WORD)                  \
    X(SLT_LD_NAT_V3, 20, WORD)                  \
    X(SLT_LD_MEM_I, 21, WORD)                   \
    X(SLT_LD_MEM_F, 22, WORD)                   \
    X(SLT_LD_MEM_FI, 23, WORD)                  \
    X(SLT_LD_MEM_IF, 24, WORD)                  \
    X(SLT_LD_MEM_S, 25, WORD)                   \
    X(SLT_LD_MEM_V2, 28, WORD)                  \
    X(SLT_LD_MEM_V3, 29, WORD)                  \
    X(SLT_LD_LOC_I, 30, WORD)                   \
    X(SLT_LD_LOC_F, 31, WORD)                   \
    X(SLT_LD_LOC_FI, 32, WORD)                  \
    X(SLT_LD_LOC_IF, 33, WORD)                  \
    X(SLT_LD_LOC_S, 34, WORD)                   \
    X(SLT_LD_LOC_V2, 37, WORD)                  \
    X(SLT_LD_LOC_V3, 38, WORD)                  \
    X(SLT_LD_PAR_I, 39, WORD)                   \
    X(SLT_LD_PAR_F, 40, WORD)                   \
    X(SLT_LD_PAR_FI, 41, WORD)                  \
    X(SLT_LD_PAR_IF, 42, WORD)                  \
    X(SLT_LD_PAR_S, 43, WORD)                   \
    X(SLT_LD_PAR_V2, 46, WORD)                  \
    X(SLT_LD_PAR_V3, 47, WORD)                  \
    X(SLT_LD_GLB_I, 48, STATIC_VAR)             \
    X(SLT_LD_GLB_F, 49, STATIC_VAR)             \
    X(SLT_LD_GLB_FI, 50, STATIC_VAR)            \
    X(SLT_LD_GLB_IF, 51, STATIC_VAR)            \
    X(SLT_LD_GLB_S, 52, STATIC_VAR)             \
    X(SLT_LD_PLOC_I, 57, WORD)                  \
    X(SLT_LD_PLOC_F, 58, WORD)                  \
    X(SLT_LD_PLOC_FI, 59, WORD)                 \
    X(SLT_LD_PLOC_IF, 60, WORD)                 \
    X(SLT_LD_PLOC_S, 61, WORD)                  \
    X(SLT_LD_PLOC_V2, 64, WORD)                 \
    X(SLT_LD_PLOC_V3, 65, WORD)                 \
    X(SLT_LD_PMEM_I, 66, WORD)                  \
    X(SLT_LD_PMEM_F, 67, WORD)                  \
    X(SLT_LD_PMEM_FI, 68, WORD)                 \
    X(SLT_LD_PMEM_IF, 69, WORD)                 \
    X(SLT_LD_PMEM_S, 70, WORD)                  \
    X(SLT_LD_PMEM_V2, 73, WORD)                 \
    X(SLT_LD_PMEM_V3, 74, WORD)                 \
    X(SLT_ADDR_OFS, 75, WORD)                   \
    X(SLT_ADDR_OFS2, 76, WORD)                  \
    X(SLT_ADDR_REF, 79, WORD)                   \
    X(SLT_ADDR_OBJ, 80, WORD)                   \
    X(SLT_LD_REF_I, 90, WORD)                   \
    X(SLT_LD_REF_F, 91, WORD)                   \
    X(SLT_LD_REF_FI, 92, WORD)                  \
    X(SLT_LD_REF_IF, 93, WORD)                  \
    X(SLT_LD_REF_S, 94, WORD)                   \
    X(SLT_LD_REF_V2, 97, WORD)                  \
    X(SLT_LD_REF_V3, 98, WORD)                  \
    X(SLT_LD_IND_I, 99, WORD)                   \
    X(SLT_LD_IND_F, 100, WORD)                  \
    X(SLT_LD_IND_FI, 101, WORD)                 \
    X(SLT_LD_IND_IF, 102, WORD)                 \
    X(SLT_LD_IND_S, 103, WORD)                  \
    X(SLT_LD_IND_V2, 106, WORD)                 \
    X(SLT_LD_IND_V3, 107, WORD)                 \
    X(SLT_LD_IND2_I, 108, WORD)                 \
    X(SLT_LD_IND2_F, 109, WORD)                 \
    X(SLT_LD_IND2_FI, 110, WORD)                \
    X(SLT_LD_IND2_IF, 111, WORD)                \
    X(SLT_LD_IND2_S, 112, WORD)                 \
    X(SLT_LD_IND2_V2, 115, WORD)                \
    X(SLT_LD_IND2_V3, 116, WORD)                \
    X(SLT_INDEX, 117, NONE)                     \
    X(SLT_LDIDX, 118, NONE)

// Two family widths are mixed here. The typed functions from FNC_ABS to FNC_TAN have three numbers
// each, for conversion codes 0 to 2: FNC_SIN_FI is 17 + 2 = 19, and adding VARIANT_IF instead
// would land on FNC_SQRT_I at 20, a different function. FNC_MAX and FNC_MIN keep nine numbers but
// use only codes 0 to 3, so FNC_MAX_I + VARIANT_S = 26 + 4 = 30 has no operation. No entry of this
// group reads its operand.
#define SCR_FNC_OPCODES(X)                      \
    X(FNC_ABS_I, 0, NONE)                       \
    X(FNC_ABS_F, 1, NONE)                       \
    X(FNC_ABS_FI, 2, NONE)                      \
    X(FNC_ATAN_I, 3, NONE)                      \
    X(FNC_ATAN_F, 4, NONE)                      \
    X(FNC_ATAN_FI, 5, NONE)                     \
    X(FNC_COS_I, 6, NONE)                       \
    X(FNC_COS_F, 7, NONE)                       \
    X(FNC_COS_FI, 8, NONE)                      \
    X(FNC_EXP_I, 9, NONE)                       \
    X(FNC_EXP_F, 10, NONE)                      \
    X(FNC_EXP_FI, 11, NONE)                     \
    X(FNC_LOG_I, 12, NONE)                      \
    X(FNC_LOG_F, 13, NONE)                      \
    X(FNC_LOG_FI, 14, NONE)                     \
    X(FNC_LEN, 15, NONE)                        \
    X(FNC_RAND, 16, NONE)                       \
    X(FNC_SIN_I, 17, NONE)                      \
    X(FNC_SIN_F, 18, NONE)                      \
    X(FNC_SIN_FI, 19, NONE)                     \
    X(FNC_SQRT_I, 20, NONE)                     \
    X(FNC_SQRT_F, 21, NONE)                     \
    X(FNC_SQRT_FI, 22, NONE)                    \
    X(FNC_TAN_I, 23, NONE)                      \
    X(FNC_TAN_F, 24, NONE)                      \
    X(FNC_TAN_FI, 25, NONE)                     \
    X(FNC_MAX_I, 26, NONE)                      \
    X(FNC_MAX_F, 27, NONE)                      \
    X(FNC_MAX_FI, 28, NONE)                     \
    X(FNC_MAX_IF, 29, NONE)                     \
    X(FNC_MIN_I, 35, NONE)                      \
    X(FNC_MIN_F, 36, NONE)                      \
    X(FNC_MIN_FI, 37, NONE)                     \
    X(FNC_MIN_IF, 38, NONE)                     \
    X(FNC_CLAMP, 44, NONE)                      \
    X(FNC_CAPS, 45, NONE)                       \
    X(FNC_LEFT, 46, NONE)                       \
    X(FNC_MID, 47, NONE)                        \
    X(FNC_MIDEND, 48, NONE)                     \
    X(FNC_RIGHT, 49, NONE)                      \
    X(FNC_STRIN, 50, NONE)                      \
    X(FNC_ATOI, 51, NONE)                       \
    X(FNC_ATOF, 52, NONE)                       \
    X(FNC_ALLOC, 53, NONE)

// Both entries carry the same operand kind as the SYS_NCALL opcodes, so a check of native function
// numbers has to cover two groups.
#define SCR_NAT_OPCODES(X)                      \
    X(NAT_CALL, 0, NATIVE_FNC)                  \
    X(NAT_CALLF, 1, NATIVE_FNC)

// Leaves out the operand kind and ends each entry with a comma, so that a second list or a LAST_OP
// line can follow directly: X(SYS_JMP, 1, CODE) turns into SYS_JMP = 1 and a comma. The enums are
// unscoped, which makes a name used in two groups a compile error.
#define SCR_OPCODE_ENUMERATOR(name, number, operand) name = number,

// C++ lets two enumerators share a value, so a repeated number compiles here and is stopped only
// by the static_assert in Opcodes.cpp.
enum eSysOpcode : uint8_t
{
    // SYS_LAST_OP is 83, although the markers run on to 89. A test against ScrOpcodes::LastOpcode
    // therefore refuses the markers, while a test with Find alone accepts them, because the table
    // describes them too.
    SCR_SYS_OPCODES(SCR_OPCODE_ENUMERATOR)
    SCR_SYS_MARKERS(SCR_OPCODE_ENUMERATOR)
    SYS_LAST_OP = SYS_BREAKPOINT,
};

// One byte wide like tInstruction::m_cOpcode, so a number above 255 does not compile. MAT_LAST_OP
// has to be moved by hand when an entry is added behind MAT_NOT.
enum eMatOpcode : uint8_t
{
    SCR_MAT_OPCODES(SCR_OPCODE_ENUMERATOR)
    MAT_LAST_OP = MAT_NOT,
};

// Values repeat from group to group: 7 is BIN_EQ_V2 here and MAT_ADD_I in the MAT group, so an
// opcode says nothing without its group byte.
enum eBinOpcode : uint8_t
{
    SCR_BIN_OPCODES(SCR_OPCODE_ENUMERATOR)
    BIN_LAST_OP = BIN_LAND,
};

enum eAssOpcode : uint8_t
{
    SCR_ASS_OPCODES(SCR_OPCODE_ENUMERATOR)
    ASS_LAST_OP = ASS_SHR,
};

// SLT_LAST_OP, 118, is an upper bound and not a count: numbers below it, such as 3 to 6 and 81 to
// 89, have no operation.
enum eSltOpcode : uint8_t
{
    SCR_SLT_OPCODES(SCR_OPCODE_ENUMERATOR)
    SLT_LAST_OP = SLT_LDIDX,
};

enum eFncOpcode : uint8_t
{
    SCR_FNC_OPCODES(SCR_OPCODE_ENUMERATOR)
    FNC_LAST_OP = FNC_ALLOC,
};

enum eNatOpcode : uint8_t
{
    SCR_NAT_OPCODES(SCR_OPCODE_ENUMERATOR)
    NAT_LAST_OP = NAT_CALLF,
};

#undef SCR_OPCODE_ENUMERATOR

// Handed out by pointer from the table in Opcodes.cpp, so callers share one entry per opcode and
// own nothing.
struct tOpcodeInfo
{
    // A string literal made from the list entry, so it is never freed. Find uses null here to
    // recognise a number without an operation.
    const char* m_pName;
    eOperandKind m_eOperand;
};

namespace ScrOpcodes {

// The description of an opcode, or null for a number without an operation
// (and for any group above 6).
const tOpcodeInfo* Find(int group, int opcode);
// The group and opcode of a name ("SYS_JMP", "MAT_ADD_I"); false for an unknown name.
bool FindByName(const char* name, int* group, int* opcode);
// What the operand of an opcode names; OPERAND_NONE for a number without an operation.
eOperandKind OperandOf(int group, int opcode);
// The highest opcode in use in a group; -1 for a group above 6.
int LastOpcode(int group);
// A printable name: the opcode's own, or "group %d opcode %d" (one shared buffer).
const char* Name(int group, int opcode);

} // namespace ScrOpcodes
