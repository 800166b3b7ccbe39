#pragma once
// The three maps that turn the native numbers of compiled code into what the
// running program registered: compiled native-class number to replicator
// registry index (-1 for cBaseClass), compiled static-function number to an
// index of the static-function export list, compiled static-variable number to
// an index of the static-variable export list. Process-wide: the first project
// loaded binds them, and every later project must agree with them. The
// machine never frees them; the class manager does when the script system
// shuts down or restarts.

#include <cstdint>
#include <vector>

struct tImportMap
{
    std::vector<int32_t> m_Entries;
    int32_t m_iFill = 0;   // entries written by the import in progress

    int32_t Size() const { return static_cast<int32_t>(m_Entries.size()); }
};

class cImportMaps
{
public:
    // Null until a project binds them; a class map that exists means bound.
    static tImportMap* s_pClassMap;
    static tImportMap* s_pStaticFncMap;
    static tImportMap* s_pStaticVarMap;

    // A map of count entries, all -1, in place of the one there was.
    static void Replace(tImportMap*& map, int32_t count);
    // Frees the three maps.
    static void Release();
};
