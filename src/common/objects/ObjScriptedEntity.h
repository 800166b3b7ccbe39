#pragma once
// The map-placed object whose behaviour lives in a script object of the class
// manager: an instance of an exported class or of a class of the engine's own
// language, loaded from a project file.
//
// - The entity forwards precache, spawn, the tick and state changes to its
//   object, and reports hits, uses and hurts to the object's "OnHit", "OnUse"
//   and "OnHurt". An entity argument reaches a script as the script object id
//   of a scripted entity, any other entity (or none) as -1.
// - Keys are never refused: an unknown key re-runs CreateScriptEntity.
// - The script camera is one for all: any scripted entity's end ends it.
// - A script file name from a level is read only when it stays under the game's
//   directories.

#include "common/objects/ObjBaseEntity.h"

class cFncHandle;
class cScrArgs;
class cJoint;

class cObjScriptedEntity : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // Bits of the entity flag word.
    static constexpr uint16_t FLAG_HIDDEN = RENDER_DEBUG_ONLY;
    static constexpr uint16_t FLAG_PHYS_ANGLES = RENDER_PHYS_ANGLES;
    static constexpr uint16_t FLAG_RAY_HITTABLE = 0x40;
    static constexpr uint16_t FLAG_DEAD = 0x400;
    // Entity flag bit: the AI's senses take the entity in.
    static constexpr int32_t ENTITY_SEEN_BY_AI = 0x10;
    // Hurt types: the amount taken off, or that percentage of the health.
    static constexpr int HURT_ABS = 1;
    static constexpr int HURT_PROC = 2;

    cObjScriptedEntity();
    ~cObjScriptedEntity() override;

    DECLARE_ENTITY_TEARDOWN()
    DECLARE_ENTITY_RECORD()
    DECLARE_ENTITY_LIFE()
    void LinkWithPhysics(cPhysManager* manager) override;
    void UnlinkWithPhysics(int destroy) override;
    void SetModel(const char* modelName) override;
    void Move(const tVect3* position) override;
    void CheckPhysics() override;

    // The debug box of the body, when "rDrawPhysModel" is set; a joint draws nothing yet.
    void Draw() override;
    // The script's "OnHit"; the two vectors are not used.
    void OnHit(cObjEntity* other, const tVect3* point, const tVect3* direction) override;

    // 1 on success, 0 without a script object.
    virtual int GotoState(const char* stateName);
    // Holds a counted reference to the parent; null drops it.
    virtual void SetParent(cObjEntity* parent);
    virtual int IsPlayer() { return 0; }
    virtual void UpdateBodyState() {}

    // Physics of the entity's body and joint.
    virtual void Phys_CreateJoint();
    // Turns the rail that holds the body into a line along the axis through where the body
    // stands, free both ways (a buoy on its anchor line); nothing without a rail or a body.
    void Phys_SetJointAxis(const tVect3& axis);
    virtual void Phys_CreateHinge(const tVect3& first, const tVect3& second);
    virtual void Phys_CreateMover();
    virtual void Phys_CreateBox();
    virtual void Phys_SetMass(float mass);
    virtual void Phys_TestColision(int flag);
    virtual void Phys_TestColisionObj(int flag);
    virtual void Phys_SetPlayer(int flag);
    virtual void Phys_SetDimension(float x, float y, float z);
    virtual void Phys_SetOffset(float x, float y, float z);
    virtual void Phys_ResetOffset();
    virtual void Phys_ResetDimension();
    virtual void Phys_SetSpeedLimit(float limit);
    virtual void Phys_SetFly(int flag);
    virtual void Phys_SetCanSwim(int flag);
    virtual void Phys_SignalCollision(int first, int second);
    virtual void Phys_UseAngles(int flag);
    virtual float Phys_GetSpeed();

    // The health rule: types HURT_ABS and HURT_PROC take health, any type reaches
    // the script; a dead entity takes nothing and tells nothing.
    virtual void OnHurt(cObjEntity* attacker, float amount, int type, const tVect3& point, const tVect3& direction);
    virtual void ScrHurt(cObjEntity* attacker, float amount, int type);
    virtual void OnDie();
    virtual void Use(int useType, cObjEntity* activator);
    // Makes no script object itself.
    virtual void SetScriptClassName(const char* className);
    virtual void SetVisible(int visible);
    virtual void BeginCamera();
    virtual void EndCamera();
    // A new scripted entity of that level name with that script class, precached
    // and spawned; null when the class is unknown or not a scripted entity.
    virtual cObjScriptedEntity* SpawnEntity(const char* levelName, const char* scriptClassName);
    virtual int GetCollisionType() { return 1; }
    virtual void SetAnim(const char* animName);
    // The first part's status; -1 without a model or parts.
    virtual float GetAnimStatus() const;
    // Kills the object's pending latent call first; 0 without an object.
    virtual int SetState(const char* stateName);
    // Empty without an object or a name.
    virtual const char* GetStateName();
    virtual void DumpIdentity() {}

    // Makes the object of m_szScriptClassName, unless the one there is of that class.
    // The entity base's script handle follows m_nScriptObject, for the game's entity helpers.
    void CreateScriptEntity();
    const char* GetScriptClassName() const { return m_szScriptClassName ? m_szScriptClassName : ""; }
    // The script object id of a scripted entity, else -1.
    static int32_t ScriptIdOf(cObjEntity* entity);
    // The collision callback of the body: the owner's OnHit with the other owner.
    static void OnCollision(void* entity, void* other);

    float m_fHealth = 100.0f;
    char* m_szScriptFileName = nullptr;
    char* m_szScriptClassName = nullptr;
    char* m_szLinkTo = nullptr;
    cPhysManager* m_pPhysManager = nullptr;   // not owned
    cJoint* m_pJoint = nullptr;
    int32_t m_nScriptObject = -1;
    cFncHandle* m_hOnHit = nullptr;
    cFncHandle* m_hOnUse = nullptr;
    cFncHandle* m_hOnHurt = nullptr;
    cObjEntity* m_pParent = nullptr;          // counted
    tVect3 m_vPhysOffset;

    // The entity that holds the script camera, counted; null when none.
    static cObjEntity* m_pCameraEntity;

protected:
    // Gives the handle back; the pointer becomes null.
    static void DestroyHandle(cFncHandle*& handle);
    // Points the object at this entity and looks its three event handles up again.
    void BindScriptObject();
    void ReleaseHandles();
    void RemoveScriptObject();
    // Runs one of the object's functions, looked up for the call; skipped when missing.
    void CallScript(const char* function, const cScrArgs& args);
    // The body's collisions reach this entity's OnHit.
    void HookCollision();
    // A new body at the entity's place: on the joint, sized, offset and linked with the physics.
    void SettleNewBody();
};

cObjEntity* CreatecObjScriptedEntity();
