#pragma once
// An entity that runs a script object of the class manager: the class given by
// the level's key "script class name" or by the game, the object made when the
// entity spawns and removed with it, and its parent by entity.
// Stand-in until the scripted objects land: no script events, health or joints.
//
// - The object's id is saved as a script number, so a load takes the id the class
//   manager gives the object anew.
// - Without a class manager, or for a class it does not know, there is no object (-1).

#include "common/objects/ObjBaseEntity.h"

class cObjScriptedEntity : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
public:
    // An animation whose status is past this value has ended.
    static constexpr float ANIM_ENDED = 1.0f;

    cObjScriptedEntity() = default;
    ~cObjScriptedEntity() override;

    // Stores the class the next spawn makes the object of; makes no object itself.
    virtual void SetScriptClassName(const char* className);
    const char* GetScriptClassName() const { return m_pszScriptClassName ? m_pszScriptClassName : ""; }
    // Attaches this entity to the parent, keeping its place; a null parent detaches it.
    virtual void SetParent(cObjEntity* parent);
    // Progress of the current animation; above ANIM_ENDED once it has ended. Without a
    // model nothing plays, so it has always ended.
    virtual float GetAnimStatus() const;

    // "script class name" stores the class and makes the object; other keys go to the base.
    int HandleKey(const char* key, const char* value) override;
    void Spawn() override;
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    // The object of the class, unless one is there already; -1 when none can be made.
    void CreateScriptEntity();

    char* m_pszScriptClassName = nullptr; // own counted copy, or null
    int32_t m_nScriptObject = -1;         // the class manager's object id, -1 none
};
