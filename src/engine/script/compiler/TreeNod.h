#pragma once
// The syntax-tree node of the script compiler. Every construct is the same
// class: its kind number, its check mask and a few result fields tell the
// passes (definitions, inheritance, checks, layout, code) what to do with it.
// The class also keeps the compiler's symbol tables, which live from one
// compilation reset to the next.

#include <cstdint>

#include "engine/core/containers/List.h"

class cExternLink;
class cGlDef;
class cImpTree;
class cIntCod;
class cStrHash;

enum eTreeKind : int32_t
{
    TN_NONE = 0,
    TN_CLASS = 1,
    TN_IF = 2,
    TN_STATE = 3,
    TN_FUNCTION = 4,
    TN_CLASS_INDEX = 5,
    TN_ASSIGN = 7,
    TN_BREAK = 8,
    TN_CONTINUE = 9,
    TN_RETURN = 10,
    TN_DO_WHILE = 11,
    TN_FOR = 12,
    TN_SWITCH = 13,
    TN_SWITCH_STR = 14,
    TN_CASE = 15,
    TN_DEFAULT = 16,
    TN_TRACE = 17,
    TN_EMPTY = 18,
    TN_WHILE = 19,
    TN_CALL = 20,
    TN_IDENT = 21,
    TN_IDENT_INDEX = 22,
    TN_MEMBER = 23,
    TN_MEMBER_INDEX = 24,
    TN_DECREMENT = 25,
    TN_INCREMENT = 26,
    TN_ADD_ASSIGN = 27,
    TN_SUB_ASSIGN = 28,
    TN_MUL_ASSIGN = 29,
    TN_DIV_ASSIGN = 30,
    TN_MOD_ASSIGN = 31,
    TN_AND_ASSIGN = 32,
    TN_XOR_ASSIGN = 33,
    TN_OR_ASSIGN = 34,
    TN_SHL_ASSIGN = 35,
    TN_SHR_ASSIGN = 36,
    TN_EQ = 37,
    TN_STR_EQ = 38,
    TN_NE = 39,
    TN_GE = 40,
    TN_LE = 41,
    TN_BIT_AND = 42,
    TN_BIT_OR = 43,
    TN_SHL = 44,
    TN_SHR = 45,
    TN_ADD = 46,
    TN_MIN = 47,
    TN_NEG = 48,
    TN_MUL = 49,
    TN_DIV = 50,
    TN_MOD = 51,
    TN_LT = 52,
    TN_GT = 53,
    TN_NOT = 54,
    TN_AND = 55,
    TN_OR = 56,
    TN_BIT_XOR = 57,
    TN_BIT_NOT = 58,
    TN_CONDITIONAL = 59,
    TN_INT_CONST = 60,
    TN_FLOAT_CONST = 61,
    TN_VECT2_CONST = 62,
    TN_VECT3_CONST = 63,
    TN_STRING_CONST = 64,
    TN_CHAR_CONST = 65,
    TN_PARAM = 71,
    TN_VAR = 72,
    TN_ARRAY_VAR = 73,
    TN_CLASS_DECL = 74,
    TN_ROOT = 75,
    TN_PRIVATE = 76,
    TN_PUBLIC = 77,
    TN_FUNCTION_ALT = 78,
    TN_INCLUDE = 79,
    TN_INVALIDATE = 80,
    TN_BLOCK = 81,
    TN_REF_PARAM = 82,
    TN_ABS = 83,
    TN_ATAN = 84,
    TN_CAPS = 85,
    TN_CLAMP = 86,
    TN_COS = 87,
    TN_EXP = 88,
    TN_LOG = 89,
    TN_LEN = 90,
    TN_LEFT = 91,
    TN_MID = 92,
    TN_SUB = 93,
    TN_MAX = 94,
    TN_RAND = 95,
    TN_RIGHT = 96,
    TN_SIN = 97,
    TN_SQRT = 98,
    TN_STRIN = 99,
    TN_TAN = 100,
    TN_MANAGED_VAR = 101,
    TN_FLOAT_LOW = 102,
    TN_LATENT_FUNCTION = 103,
    TN_SETSTATE = 104,
    TN_INSTANCE_VAR = 105,
    TN_ISVALID = 106,
    TN_GETIDX = 107,
    TN_SETIDX = 108,
    TN_SPRINTF = 109,
    TN_SSCANF = 110,
    TN_ATOI = 111,
    TN_ATOF = 112,
    TN_ALLOC = 113,
    TN_DISCARD = 114,
    TN_SETTARGET = 115,
    TN_BREAKPOINT = 116,
};

// Category codes of the parser, beside the value types.
enum eTreeCategory : int32_t
{
    CAT_CLASS_TYPED = 0x7fffffd6,  // class-typed declaration or reference parameter
    CAT_MEMBER = 0x7fffffd9,
    CAT_IDENT = 0x7fffffda,
    CAT_AS_CHILD2 = 0x7fffffde,
    CAT_AS_CHILD1 = 0x7fffffdf,
    CAT_CALL = 0x7fffffe0,
    CAT_CASE = 0x7fffffe1,
    CAT_STATEMENT = 0x7fffffe2,
    CAT_DECLARATION = 0x7fffffe3,
    CAT_CLASS = 0x7fffffe4,
    CAT_LABEL = 0x7fffffe5,
    CAT_STATE_OR_FUNCTION = 0x7fffffe6,
};

enum eTreeFlags : uint16_t
{
    NF_INHERITED = 0x0002,       // inheritance resolved
    NF_IN_PROGRESS = 0x0004,     // inheritance in progress
    NF_ADDRESS = 0x0008,         // value needed as an address
    NF_MANAGED = 0x0040,
    NF_DEF_NOT_OWNED = 0x0080,
    NF_ALL_FLOAT = 0x0100,       // every call argument is tFloat
    NF_OWNS_FORWARD = 0x8000,    // a forward declaration's record no class definition has claimed
};

// Bits of the second check word.
enum eTreeChecks2 : uint32_t
{
    CH2_FORMAT = 2,
    CH2_CALL_STATEMENT = 4,
    CH2_NEEDS_BASECLASS = 8,
};

// The class-typed declaration bit of the check mask.
inline constexpr uint32_t CHECK_CLASS_TYPED = 0x00100000;

// What an identifier resolved to.
enum eRefKind : uint8_t
{
    REF_UNRESOLVED = 1,
    REF_IMP_CLASS = 2,
    REF_CLASS = 3,
    REF_IMP_MEMBER_VAR = 4,
    REF_VARIABLE = 5,
    REF_IMP_MEMBER_FNC = 6,
    REF_MEMBER_FNC = 7,
    REF_STATE = 8,
    REF_GLOBAL_FNC = 9,
    REF_PARAM = 10,
    REF_REF_PARAM = 11,
    REF_IMP_GLOBAL_FNC = 12,
    REF_IMP_GLOBAL_VAR = 13,
    REF_MANAGED = 14,
    REF_IMP_GLOBAL_CONST = 15,
};

// An include statement compiled into the project: its file name literal and file.
struct tIncludeEntry
{
    int32_t m_iString;
    int32_t m_iFile;
};

class cTreeNod
{
public:
    // The passes over the tree recurse once per level of it, so a tree deeper
    // than this would run them off the machine stack: the parser refuses it.
    static constexpr int32_t kMaxDepth = 4096;

    cTreeNod();
    cTreeNod(uint8_t checkCategory, int32_t kind, int32_t category, int32_t idx, int32_t bix, uint16_t line,
             cTreeNod* child1 = nullptr, cTreeNod* child2 = nullptr, cTreeNod* child3 = nullptr,
             cTreeNod* child4 = nullptr, cTreeNod* child5 = nullptr);
    cTreeNod(const cTreeNod&) = delete;
    cTreeNod& operator=(const cTreeNod&) = delete;
    // Deletes the definition record unless it is not owned; never the children.
    virtual ~cTreeNod();

    // Releases and deletes every child subtree and the following siblings,
    // walking them without recursion.
    virtual void Release();

    // Type check of this node after its children: its result type, or a
    // negative message code.
    virtual int CheckRec();
    // Code of this node after its children's: 1, or a negative message code.
    virtual int CompileRec();
    // Frame layout of this node and its children, with the running frame size.
    virtual int OffsetsRec(int32_t& runningSize);
    // Definition pass: builds and enters this node's definition record, then
    // the children's. A negative message code on failure.
    virtual int GetDefRec();
    // Inheritance pass: wires classes and states to their bases.
    virtual int GetInheritanceRec();
    // Index of a function in this definition's function list that it owns and
    // that has the name, count and compatible parameters of fn; -1 otherwise.
    virtual int32_t FunctionInherited(const cGlDef* fn);
    // Looks a name up from this node outward; 1 when found.
    virtual int FindLocal(int32_t name, int32_t* localIndex, cGlDef** def, cImpTree** entry);
    virtual int FindState(int32_t name, cGlDef** def);
    // Resolves a call on this callee reference. Returns the function's index in
    // the list it was found in, or the negative message code (already reported);
    // on success argTypes hold the conversion code of every argument.
    virtual int32_t SearchFnc(const char* name, int32_t* argTypes, int32_t argCount, cGlDef** def, cImpTree** entry);
    // The script function a call reaches from this node: its index, or -1.
    virtual int32_t SearchScrFnc(const char* name, int32_t* argTypes, int32_t argCount, int32_t* frameSize,
                                 int32_t* impClass, cIntCod*** entryCode, cGlDef** def);
    // 0 when two or more functions of this function's scope share its name,
    // parameter count and parameter types; 1 otherwise. A latent one among
    // them sets latent.
    virtual int OvrCheck(const char* name, const int32_t* paramTypes, int32_t count, int* latent);
    // 1 when this node, a child's subtree or a following sibling's subtree is a return.
    virtual int HasRet();
    // The automatic-function table of this class or state: 1, or 0 when a
    // base function has no counterpart.
    virtual int InitAutoTable();
    // Marks the function that encloses node as one that changes states.
    virtual void SetStateChanging(cTreeNod* node, int* error);
    virtual void ChechForState(int* found, int* error);
    // Text behind idx or bix; null when unused or out of range.
    virtual const char* GetIdxStr();
    virtual const char* GetBixStr();
    // Merges the base's functions into this definition's function list.
    virtual int LocalCompare(cGlDef* base);
    // Replaces an imported class record by its base record (null without one).
    virtual void SearchBaseImport(cImpTree** record);
    // Declarations first, states last, the rest between, each run in order.
    virtual void ReorderDefinitions();
    virtual int32_t Search_Fnc(cList<cImpTree*>* list, int32_t count, const char* name, cImpTree** record,
                               int32_t* argTypes, bool convert);
    virtual int32_t Search_FncIdx(cList<cGlDef*>* list, int32_t count, const char* name, cGlDef** record,
                                  int32_t* argTypes, bool convert);

    // Code generation helpers; each reports what it finds missing into error.
    virtual int ChechCNF(int* error);
    virtual int CheckCH(int child, int* error);
    virtual int CheckCH1(int* error);
    virtual int CheckCH1S(int* error);
    virtual int CheckCH2(int* error);
    virtual int CheckCH12(int* error);
    virtual int CheckCH123(int* error);
    virtual int CheckCH1234(int* error);
    virtual void CreateSingleOP(uint8_t group, uint8_t opcode, int32_t operand);
    virtual void EndAssignSingle(cIntCod* instruction);
    virtual void EndAssign(cIntCod* instruction);
    virtual int CreateOneOP(int* error, uint8_t group, uint8_t opcode, int32_t operand, int mode);
    // The access instruction of a resolved identifier; null for a kind without one.
    virtual cIntCod* CreateVarOp();
    virtual int CallScriptVTable(cIntCod** entry);
    virtual int DefineClassObj(uint8_t impMember, uint8_t impLocal, uint8_t scrMember, uint8_t scrLocal);

    // The result type of using actual where expected is wanted, with its
    // conversion code; -1, or with report the reported "Uncompatibile types".
    int32_t CheckType(int32_t expected, int32_t actual, int32_t line, uint8_t* conversion, bool reverse,
                      bool report);
    int32_t CheckIsIdx(int32_t type);
    // Resolves the backslash escapes of a string literal in place.
    int ReplaceSlashes(int32_t string);
    // The load variant of a value of the type under parent.
    static int GetConvert(int32_t type, const cTreeNod* parent, uint8_t conversion);
    // Bytes a defined variable takes.
    static int32_t GetClSize(const cGlDef* def);
    static int32_t GetBaseSize(int32_t type);
    static int32_t SizeOf(int32_t type);
    // Sizes every script class: 1, or the reported "Unable to calculate class size".
    static int Sizes();
    // Code of a sibling list, chained onto its first node: the smallest result.
    static int Compile(cTreeNod* list);
    // 1 when the type code stands for a script class name.
    static bool IsClassType(int32_t type);

    // Display name of a definition kind.
    static const char* GetDesc(uint8_t kind);
    static void ResetInfTable();
    static void DeleteInfTable();
    static void ResetClassTable();
    static void DeleteClassTable();
    static void DeleteIncludeList();

    // Checks every node of a sibling list, so that every error is reported:
    // the smallest result when one is negative, else the first node's result.
    static int Check(cTreeNod* list);
    // Pass drivers over a sibling list: each node in order, the minimum of the
    // results and 1, stopping at the first negative result.
    static int GetDef(cTreeNod* list, int32_t context = 0);
    static int GetInheritance(cTreeNod* list);
    static int Offsets(cTreeNod* list, int32_t& runningSize);

    // Searches of the symbol tables; each gives an index or -1.
    static int32_t SearchImp(int32_t name);
    static int32_t SearchImpGl(int32_t name);
    static int32_t SearchGl(int32_t name);
    static int32_t SearchGlFnc(int32_t name);
    static int32_t SearchAll(int32_t name, cGlDef** def);
    static int32_t SearchGlAll(int32_t name, cGlDef** def);
    // The reference kind of a lookup result.
    static uint8_t GetElt(int32_t localIndex, const cGlDef* def, const cImpTree* entry);

    cTreeNod* GetChild(int i) const { return m_pChild[i]; }

    uint16_t m_wLine = 0xffff;
    // Levels of the subtree this node heads, along its children's lists: 1 for
    // a leaf. Set when the node is made with its children.
    int32_t m_iDepth = 1;
    int32_t m_tip = TN_NONE;
    int32_t m_iCategory = 0;
    int32_t m_iResultType = -1;
    int32_t m_iIdx = -1;
    int32_t m_iBix = -1;
    uint32_t m_dwChecks = 0;
    uint32_t m_dwChecks2 = 0;
    uint16_t m_wFlags = 0;
    uint8_t m_cValue = 0;
    float m_fValue = 0.0f;
    float m_vVect2[2] = { 0.0f, 0.0f };
    float m_vVect3[3] = { 0.0f, 0.0f, 0.0f };
    int32_t m_iChildTypes[5] = { -1, -1, -1, -1, -1 };
    cTreeNod* m_pChild[5] = { nullptr, nullptr, nullptr, nullptr, nullptr };
    cTreeNod* m_pNext = nullptr;
    cTreeNod* m_pPrev = nullptr;
    cTreeNod* m_pParent = nullptr;
    cTreeNod* m_pLast = nullptr;
    uint8_t m_bConversion = 0;
    cIntCod* m_pCodeIn = nullptr;
    cIntCod* m_pCodeOut = nullptr;
    cGlDef* m_pDef = nullptr;
    int32_t m_iFrameOffset = 0;
    int32_t m_iUnwind = 0;
    int32_t m_iFile = -1;
    uint8_t m_bRefKind = REF_UNRESOLVED;
    int32_t m_iLocalIdx = -1;
    cGlDef* m_pResDef = nullptr;
    cImpTree* m_pResEntry = nullptr;
    // Of a loop or switch: where a break (and, of a loop, a continue) inside it goes.
    cIntCod* m_pBreakCode = nullptr;
    cIntCod* m_pContinueCode = nullptr;

    // Symbol tables of one compilation.
    static cList<cGlDef*>* m_pClassList;      // script classes; the position is the class index
    static cList<cGlDef*>* m_pGlFncList;      // functions outside any class
    static cStrHash* m_pGlFncHash;               // function name to global function index
    static cList<cExternLink*>* m_pLinkList;
    static cList<cImpTree*>* m_pImpTable;     // imported classes and globals; entry 0 is cBaseClass
    static cList<tIncludeEntry>* m_pIncludeList;
    // Copies of inherited states made by code generation; the driver deletes them.
    static cList<cGlDef*>* m_pInheritedStates;
    // Functions of cBaseClass that a script class may override.
    static int32_t m_iAutoCount;

private:
    int CheckChildren(int* error);
    int CheckIdentifier(int* error);
    int CheckCall(int* error);
    int CheckFunction(int* error);
    int CheckOperands(int* error);
    int CheckSwitch(int* error);
    int CheckFormat(int* error, int32_t start, cTreeNod* first);
    int CheckManaged(int* error);
    int32_t ResultType();
    int LayoutVariables(cGlDef* def);
    int CompileOwn(int* error);
    int CompileClass(int* error);
    int CompileState(int* error);
    int CompileFunction(int* error);
    int CompileCall(int* error);
    int CompileMember(int* error);
    int CompileDeclaration(int* error);
    int CompileLoop(int* error);
    int CompileBuiltin(int* error);
    cIntCod* LoopTarget(bool isContinue, int* error);
    int DefineClass();
    int DefineClassDecl();
    int DefineState();
    int DefineFunction();
    int DefineVariable();
    int DefineParam();
    int InheritClass();
    int InheritState();
    cTreeNod* EnclosingClass();
    int32_t SearchMemberCall(const char* name, int32_t* argTypes, int32_t argCount, cGlDef** def, cImpTree** entry);
    int32_t SearchPlainCall(const char* name, int32_t* argTypes, int32_t argCount, cGlDef** def, cImpTree** entry);
    int32_t SearchImportChain(cImpTree* record, const char* name, int32_t* argTypes, int32_t argCount,
                              cImpTree** entry, bool matchSelf);
};
