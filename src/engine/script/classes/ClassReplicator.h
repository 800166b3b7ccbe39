#pragma once
// The static class record of a native script class, defined beside the class,
// and the two macros that give a class its record, its factory and its
// registration with the class manager before main runs.

#include <cstdint>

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
    // Enters the record into the registry, then links module, base and
    // factory; the export table comes later.
    void Register(cClassReplicator* base, cBaseClass* (*create)());
};

// In the class body of a native script class.
#define DECLARE_SCRIPT_CLASS()                        \
public:                                               \
    static cClassReplicator s_Replicator;             \
    cClassReplicator* GetReplicator() override { return &s_Replicator; }

// At namespace scope in the class's source: the record, the factory "Create"
// plus the class name, and the registration. The base record is given as an
// expression, such as &cScrEntity::s_Replicator or cBaseClass::GetBaseReplicator().
#define IMPLEMENT_SCRIPT_CLASS(cClass, scriptName, baseRecord)                                       \
    cClassReplicator cClass::s_Replicator = { #cClass, sizeof(cClass), scriptName, -1, 0, nullptr,   \
                                              nullptr, nullptr };                                   \
    cBaseClass* Create##cClass()                                                                     \
    {                                                                                                \
        return new cClass;                                                                           \
    }                                                                                                \
    [[maybe_unused]] static const int s_nScriptRegistered##cClass =                                  \
        (cClass::s_Replicator.Register(baseRecord, &Create##cClass), 1);
