#pragma once
// The export table of one native class: its size, parent and the records of
// its member functions and variables, in export order (a function's index is
// its position). Beside the tables, the process-wide lists of exported
// constants and static functions.

#include <cstddef>
#include <cstdint>
#include <vector>

class cExportKey;

class cExportInf
{
public:
    cExportInf();
    virtual ~cExportInf();
    // The index of the first record with exactly that name, or -1.
    virtual int32_t SearchFnc(const char* name) const;
    virtual int32_t SearchVar(const char* name) const;
    virtual void Destroy();
    cExportInf(const cExportInf&) = delete;
    cExportInf& operator=(const cExportInf&) = delete;

    static cExportInf* GetExportInf();
    // A table for a class of that object size under the named parent ("none" for the root).
    static cExportInf* GetExportInf(int32_t size, const char* parentName);
    static void* AllocMem(size_t bytes);

    int32_t m_iSize = 0;
    std::vector<cExportKey*> m_Functions;   // owned
    std::vector<cExportKey*> m_Variables;   // owned
    int32_t m_iTag = 0;
    char* m_pParentName = nullptr;          // owned; "none" for the root class
    int32_t m_iParentIndex = -1;
    int32_t m_iImportTag = 0;
    int32_t m_iReserved = 0;
};

// The exported constants and static variables, and the static functions. A
// record's index is its position, which compiled projects refer to, so a
// class's exports must run only once while the lists exist.
class cExportLists
{
public:
    static std::vector<cExportKey*>& GetStaticVars()
    {
        static std::vector<cExportKey*> s_list;
        return s_list;
    }
    static std::vector<cExportKey*>& GetStaticFncs()
    {
        static std::vector<cExportKey*> s_list;
        return s_list;
    }
    // Destroys every record of both lists and empties them.
    static void Release();

    // The highest base-function index exported so far; -1 before any.
    static int32_t s_iHighestBaseIndex;
};
