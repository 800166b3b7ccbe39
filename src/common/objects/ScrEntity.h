#pragma once
// The script class through which the scripts of scripted entities act on their entity.
// - The entity binds one object of this class (or of a class derived from it, in C++
//   or in the script language) and stores itself in m_pEntity; every exported method
//   forwards to that entity, so a derived class overrides a method by its slot.
// - Other entities are named by the id of their script object, -1 for none. An id
//   reaches its entity only through one checked lookup: an id of no object, an object
//   of another class or an object without an entity answers no entity.
// - Every method on an object without an entity, and GetDistance, Use and Hurt on an
//   id of no object, log on "AI" and answer 0, false or -1.
// - "WaitForAnim" waits (latent kind 4) until the entity's animation status reaches
//   the value asked, or the status turns negative (nothing to animate).

#include <cstdint>

#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassReplicator.h"

class cObjScriptedEntity;

class cScrEntity : public cBaseClass
{
    DECLARE_SCRIPT_CLASS()
public:
    static constexpr uint8_t LATENT_ANIM = 4;

    // Use types, passed on to the script's "OnUse" unread.
    static constexpr int32_t USE_ON = 1;
    static constexpr int32_t USE_OFF = 2;
    static constexpr int32_t USE_TOGGLE = 3;
    // Hurt types: the amount itself, or a percentage of the current health.
    static constexpr int32_t HURT_ABS = 1;
    static constexpr int32_t HURT_PROC = 2;

    cScrEntity() = default;
    ~cScrEntity() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;
    // Kind 4 ends once the entity's animation status reaches m_fWaitAnimStatus or is
    // negative; other kinds are the base's.
    int LatentCare() override;

    // The engine's text message to every client.
    virtual void SendGameMessage(const char* text);
    virtual void SetModel(const char* name);
    virtual void PrecacheModel(const char* name);
    // Hangs the entity on the parent's tag; a parent id of -1, of no object, or a parent
    // without a model raises an error.
    virtual bool Attach(int32_t parent, const char* tag);
    virtual void Detach();
    // Binds the entity's first model part to the parent's bone of that tag.
    virtual bool LinkPart(int32_t parent, const char* tag);
    // Unbinds the part from the bone of the entity's attachment.
    virtual bool UnlinkPart();
    virtual void SetVisible(bool visible);
    virtual void SetRayHittable(bool hittable);
    virtual int32_t GetScrObjIdx();
    // -1 without a parent.
    virtual int32_t GetScrObjIdxParent();
    // The script object id of the scripted entity of that target name, -1 when none.
    virtual int32_t FindEntity(const char* name);
    virtual void Phys_CreateMover();
    virtual void Phys_CreateBox();
    virtual void Phys_CreateJoint();
    // Lets the body of the entity's rail slide along the axis through where it stands.
    virtual void Phys_SetJointAxis(float x, float y, float z);
    // The hinge's first vector, then its second; the seventh value is not used.
    virtual void Phys_CreateHinge(float x1, float y1, float z1, float x2, float y2, float z2, float unused);
    virtual void Phys_TestColision(bool on);
    virtual void Phys_TestColisionObj(bool on);
    virtual void Phys_SetPlayer(bool on);
    virtual void Phys_SetMass(float mass);
    virtual void Phys_SetDimension(float x, float y, float z);
    virtual void Phys_SetOffset(float x, float y, float z);
    virtual void Phys_ResetOffset();
    virtual void Phys_ResetDimension();
    virtual void Phys_SetSpeedLimit(float limit);
    virtual void Phys_SetFly(bool on);
    virtual void Phys_SetCanSwim(bool on);
    virtual void Phys_SignalCollision(bool first, bool second);
    virtual void Phys_UseAngles(bool on);
    virtual float Phys_GetSpeed();
    virtual void BeginCamera();
    virtual void EndCamera();
    virtual float GetPosX();
    virtual float GetPosY();
    virtual float GetPosZ();
    virtual float GetAngleX();
    virtual float GetAngleY();
    virtual float GetAngleZ();
    // Moves the entity, its physics object following.
    virtual void SetPos(float x, float y, float z);
    // Degrees.
    virtual void Rotate(float x, float y, float z);
    // From the entity to the entity of the other script object.
    virtual float GetDistance(int32_t other);
    // The target list as stored; null when there is none.
    virtual const char* GetTarget();
    // The target name as stored; null when there is none.
    virtual const char* GetTargetName();
    virtual const char* GetTargetNext(int32_t index);
    virtual int32_t GetTargetCount();
    virtual void SetTarget(const char* target);
    virtual void SetTargetName(const char* name);
    // The new entity's script object id, -1 when none was made.
    virtual int32_t SpawnEntity(const char* levelName, const char* scriptClass);
    // The activator -1, or one without an entity, uses as nobody.
    virtual void Use(int32_t useType, int32_t activator);
    // The attacker -1, or one without an entity, hurts as nobody.
    virtual void Hurt(int32_t attacker, int32_t amount, int32_t type);
    virtual float GetHealth();
    virtual bool IsDead();
    virtual bool IsPlayer();
    // Ends the pending wait, then changes the state; true for the current state.
    virtual bool SetState(const char* state);
    virtual void SetAnim(const char* animation);
    // Latent: see LatentCare.
    virtual void WaitForAnim(float status);

    // Console commands: queued, or run at once.
    static void ConsoleExec(const char* command);
    static void ConsoleRealExec(const char* command);
    // The text on "AI".
    static void DebugMessage(const char* text);

    // The scripted entity whose script object has that id; null for -1, for an id of no
    // object and for an object that is no cScrEntity or has no entity. With exists, also
    // whether the class manager holds an object of that id.
    static cObjScriptedEntity* EntityOf(int32_t objectId, bool* exists = nullptr);

    cObjScriptedEntity* m_pEntity = nullptr;  // not owned
    float m_fWaitAnimStatus = 0.0f;

protected:
    // The bound entity; without one the method's name is logged on "AI".
    cObjScriptedEntity* Bound(const char* method);
    // The entity of another id for a method that takes -1 for none: false, logged on
    // "AI", when the id names no object.
    static bool Other(int32_t objectId, const char* method, cObjScriptedEntity** entity);
};

// Fills the three words of a script object reference at that script address
// {instance, class word, id} for the object of that id: 1 when it exists and its class
// matches the key (a positive key the script class id, a negative one the negated
// class index of its instance, 0 any); otherwise 0 and the reference stays.
int SetObjInstance(int32_t objectId, uint32_t reference, int32_t classKey);
