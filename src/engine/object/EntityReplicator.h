#pragma once
// The static class record of an entity class, and the two macros that give a
// class its record, its factory and its registration before main runs.

#include <cstdint>
#include <new>

#include "engine/core/debug/DebugSystem.h"

class cObjEntity;

// One per entity class. The first three fields are constant data; the last four
// stay zero in the static image until the class's registering initialiser fills them.
struct cEntityReplicator
{
    const char* m_pszClassName;
    int32_t m_nObjectSize;
    const char* m_pszLevelName;   // the name levels, scripts and the editor know the class by
    int32_t m_nClassIndex;        // the slot in the class table; -1 when the table was full
    int32_t m_nModuleId;
    cEntityReplicator* m_pBase;   // null only for the root entity class
    cObjEntity* (*m_pfnCreate)();

    // A new instance from the factory; null without a factory.
    cObjEntity* CreateObject();
    // Enters the record into the class table and links base and factory.
    void Register(cEntityReplicator* base, cObjEntity* (*create)());
};

// In the class body of an entity class.
#define DECLARE_ENTITY_CLASS()                            \
public:                                                   \
    static cEntityReplicator s_Replicator;                \
    cEntityReplicator* GetReplicator() override { return &s_Replicator; }

// At namespace scope in the class's source: the record, the factory "Create" plus
// the class name, and the registration. A null base is given as nullptr.
#define IMPLEMENT_ENTITY_CLASS(cClass, levelName, baseRecord)                            \
    cEntityReplicator cClass::s_Replicator = { #cClass, sizeof(cClass), levelName, 0, 0, \
                                               nullptr, nullptr };                      \
    cObjEntity* Create##cClass()                                                        \
    {                                                                                   \
        return NewCountedEntity<cClass>();                                              \
    }                                                                                   \
    [[maybe_unused]] static const int s_nRegistered##cClass =                           \
        (cClass::s_Replicator.Register(baseRecord, &Create##cClass), 1);

// The counted object allocation of a factory: null, without construction, when
// the allocation fails.
template <typename T>
cObjEntity* NewCountedEntity()
{
    T* entity = new (std::nothrow) T;
    if (!entity)
        return nullptr;
    return entity;
}
