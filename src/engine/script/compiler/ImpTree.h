#pragma once
// The imported-entry record: a class, function, variable or constant read from
// the class export file. The imported-class table holds one per exported class
// and per global; an imported class holds one per member function and variable.

#include <cstdint>

#include "engine/core/containers/List.h"

enum eImpKind : uint8_t
{
    IMP_CLASS = 1,
    IMP_FUNCTION = 3,
    IMP_VARIABLE = 4,
    IMP_CONSTANT = 8,
};

class cImpTree
{
public:
    // The type code an imported class record carries.
    static constexpr int32_t kClassType = 0x7fffffd4;

    cImpTree() = default;
    cImpTree(const cImpTree&) = delete;
    cImpTree& operator=(const cImpTree&) = delete;
    // Frees the name and the data and deletes every member record.
    virtual ~cImpTree();

    // Position in the variable list of the first record of exactly that name, or -1.
    virtual int32_t SearchVar(const char* text) const;
    // Position in the function list of the first record of that name whose
    // parameter count equals count (any count for -1), or -1.
    virtual int32_t SearchFnc(const char* text, int32_t count) const;
    // A variable, else a function of any count, of this class and then of its
    // imported bases; the record found goes to entry. The position returned
    // belongs to the list of the class that holds the record.
    virtual int32_t SearchAll(const char* text, cImpTree** entry) const;

    int32_t m_iType = -1;
    int32_t m_iCount = 0;            // parameter count, or a constant's data words
    char* m_pName = nullptr;         // counted allocation
    int32_t* m_pData = nullptr;      // parameter types or constant words; counted allocation
    int32_t m_iOwnerClass = 0;
    int32_t m_iIndex = 0;
    uint8_t m_bKind = 0;             // eImpKind
    int32_t m_iBaseIndex = -1;       // number among the automatic functions of cBaseClass
    int32_t m_iObjSize = 0;
    int32_t m_iBaseNumber = -1;      // base class record in the imported-class table
    int32_t m_iTag = 0;
    int32_t m_iLatent = 0;
    uint32_t m_dwFlags = 0;          // 0x0001: cBaseClass or derived from it
    cImpTree* m_pOwner = nullptr;
    cList<cImpTree*>* m_pFunctions = nullptr;
    cList<cImpTree*>* m_pVars = nullptr;
};
