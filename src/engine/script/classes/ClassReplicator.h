#pragma once
// The static class record of a native script class, defined beside the class.
// The class manager keeps the registry of these records.

#include <cstdint>
#include <vector>

class cBaseClass;
class cExportInf;

struct cClassReplicator
{
    const char* m_szName;           // class name, the key of every lookup by name
    int32_t m_nSize;                // byte size of the class's native object
    const char* m_szScriptName;
    int32_t m_nIndex;               // registry index; -1 for the root record
    int32_t m_nModule;              // id of the registering module
    cClassReplicator* m_pBase;      // record of the base class; null only for cBaseClass
    cBaseClass* (*m_pfnCreate)();   // factory, "Create" plus the class name
    cExportInf* m_pExport;          // built by the class manager; owned by the registry

    // A new object from the factory, or null when the record has none.
    cBaseClass* CreateObject() const { return m_pfnCreate ? m_pfnCreate() : nullptr; }
};

// The registry of native class records, in registration order: a record's
// index is its position. Stand-in until the class manager lands: it will keep
// this list, fill it before main and build the records' export tables.
std::vector<cClassReplicator*>& GetReplicatorRegistry();
