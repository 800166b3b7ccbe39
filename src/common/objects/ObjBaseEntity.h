#pragma once
// The first class of the common world objects: an entity with a list of targets
// (the entities it activates) and a target name (the key others find it by).
//
// - Both strings are owned counted copies and may be null.
// - The target list separates names by commas; spaces around a name do not count.
// - A name from GetTargetNext lives until the next GetTargetNext call on any base
//   entity, or until any base entity ends: callers copy it at once.

#include "engine/object/ObjEntity.h"

class cObjBaseEntity : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjBaseEntity();
    ~cObjBaseEntity() override;

    DECLARE_ENTITY_TEARDOWN()
    // HandleKey: "target" and "target_name"; other keys go to the entity base.
    DECLARE_ENTITY_RECORD()
    // Gives the model back to the model manager, then drops one reference.
    void Release() override;
    const char* GetTargetName() const override { return m_szTargetName; }

    // Turns the entity (degrees) and keeps its physics body aligned.
    virtual void Rotate(const tVect3& angles);
    // A null name stores null.
    virtual void SetTarget(const char* name);
    virtual void SetTargetName(const char* name);
    // The first entity in table order of the class kind (a level name) or one
    // derived from it whose target name equals name, ignoring case; null for none
    // and for a null or empty name.
    virtual cObjEntity* FindEntity(const char* name, const char* kind);

    // 0 without a list; an empty list holds one empty name.
    int GetTargetCount() const;
    // The name at the 0-based position, or null past the last name.
    const char* GetTargetNext(int index) const;

    char* m_szTarget = nullptr;
    char* m_szTargetName = nullptr;

    // The buffer of the last GetTargetNext result, shared by all base entities.
    static char* s_szTargetNext;

protected:
    // Frees an owned copy; the pointer becomes null.
    static void FreeText(char*& text);
    // Drops the slot's counted reference only (Release would also take the entity's
    // script and model); the slot becomes null.
    static void DropRef(cObjEntity*& slot);
    // The slot takes a counted reference to entity, dropping the one it held; null drops it.
    static void HoldRef(cObjEntity*& slot, cObjEntity* entity);
};

cObjEntity* CreatecObjBaseEntity();
