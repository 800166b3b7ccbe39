#pragma once
// The base of the common world objects: an entity with a target name, by which
// scripts and the game find it. Stand-in until the common objects land: the
// target name is all it adds.

#include "engine/object/ObjEntity.h"

class cObjBaseEntity : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
public:
    cObjBaseEntity() = default;
    ~cObjBaseEntity() override;

    // A null or empty name clears it.
    virtual void SetTargetName(const char* name);
    // Empty when none was given.
    const char* GetTargetName() const { return m_pszTargetName ? m_pszTargetName : ""; }

    // The base's block, then the target name.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    char* m_pszTargetName = nullptr; // own counted copy, or null
};
