#pragma once
// The definition record of a name defined in script source: a class, state,
// function, parameter, variable or the scope of a statement block.

#include <cstdint>

#include "engine/core/containers/List.h"

class cImpTree;
class cIntCod;
class cTreeNod;

enum eDefKind : uint8_t
{
    DEF_CLASS = 1,
    DEF_STATE = 2,
    DEF_FUNCTION = 3,
    DEF_VARIABLE = 4,
    DEF_PARAM = 5,
    DEF_REF_PARAM = 6,
    DEF_MANAGED = 7,   // managed or instance variable
    DEF_SCOPE = 9,     // scope of a statement block
};

enum eDefBaseKind : uint8_t
{
    BASE_NONE = 1,
    BASE_SCRIPT = 2,
    BASE_IMPORTED = 3,
};

enum eDefFlags : uint32_t
{
    DEFF_BASECLASS = 0x0001,      // derives from cBaseClass
    DEFF_IMPORTED_BASE = 0x0002,  // the base (or a variable's class) is imported
    DEFF_LATENT = 0x0004,
    DEFF_STATE_CHANGING = 0x0008,
    DEFF_MEMBER = 0x0010,         // declared directly in a class or state
    DEFF_OTHER_FILE = 0x0020,     // the base (or a variable's class) is defined in another file
    DEFF_AUTO_DONE = 0x0040,      // automatic-function table built, or managed chain checked
    DEFF_IN_STATE = 0x0200,       // function defined in a state
};

// A function-entry block of code generation: the entry instruction of a
// function (of the constructor in record 0); counted allocation.
struct tFncEntry
{
    cIntCod* m_pCode;
    int32_t m_iWords[2];
};

// One entry of the automatic-function table: a script override {its entry,
// its frame words, -1, the file of its scope}, or the imported function
// {null, its index in the imported class's functions, that class, -1}.
struct tAutoEntry
{
    cIntCod* m_pCode;
    int32_t m_iSecond;
    int32_t m_iThird;
    int32_t m_iFile;
};

class cGlDef
{
public:
    cGlDef() = default;
    // A copy for an inherited state: it shares the lists, the parameter types
    // and the automatic-function table, keeps pointing its self field at the
    // original, and has no entry list of its own yet.
    cGlDef(const cGlDef& other);
    cGlDef& operator=(const cGlDef&) = delete;
    virtual ~cGlDef();

    // Position of the first record of that name in the list, or -1.
    virtual int32_t SearchState(int32_t name) const;
    virtual int32_t SearchState(const char* text) const;
    virtual int32_t SearchVar(int32_t name) const;
    virtual int32_t SearchVar(const char* text) const;
    virtual int32_t SearchFnc(int32_t name) const;
    virtual int32_t SearchFnc(const char* text) const;
    // Looks the name up from this scope outward: variables, functions, states,
    // then the base class, then the owner. localIndex must be given; it
    // receives 2 for a hit in an imported base and 0 for the script base itself.
    virtual int FindLocal(int32_t name, int32_t* localIndex, cGlDef** def, cImpTree** entry);
    virtual int FindState(int32_t name, cGlDef** def);

    // Appends a parameter type (negated for a reference parameter).
    void AddParamType(int32_t type);

    // Raised by the driver while it deletes the copies of inherited states,
    // whose shared parts belong to the records they were copied from.
    static bool m_bBulkRelease;

    int32_t m_iName = 0;
    int32_t m_iBase = -1;            // base index, base state index or array count
    uint8_t m_bKind = 0;             // eDefKind
    int32_t m_iSize = 0;
    uint8_t m_bBaseKind = BASE_NONE; // eDefBaseKind
    uint32_t m_dwFlags = 0;          // eDefFlags
    int32_t m_iType = -1;
    int32_t m_iParCount = 0;
    int32_t* m_pParTypes = nullptr;  // counted allocation
    int32_t m_iFile = -1;
    cList<cGlDef*>* m_pStates = nullptr;
    cList<cGlDef*>* m_pFunctions = nullptr;
    cList<cGlDef*>* m_pVars = nullptr;
    cList<tFncEntry*>* m_pEntries = nullptr;  // owned with its blocks
    tAutoEntry* m_pAutoTable = nullptr;  // counted allocation
    cIntCod** m_ppEntryCode = nullptr;
    cGlDef* m_pOwner = nullptr;
    cGlDef* m_pSelf = nullptr;
    cTreeNod* m_pNode = nullptr;
    int32_t m_iClassIdx = 0;
    int32_t m_iGlIdx = 0;            // global function index or member offset
    int32_t m_iFrameSize = 0;
    int32_t m_iStateIdx = 0;
    int32_t m_iBaseClassIdx = -1;
    // The forward declaration that made this class record, until a class definition claims it.
    cTreeNod* m_pDeclNode = nullptr;
};
