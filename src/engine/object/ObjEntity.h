#pragma once
// The base class of every world object: its place in the object manager, its
// replicated state record, placement, model, attachments and physics object,
// reference counting and self-destruction.

#include <cstdint>
#include <cstdio>

#include "engine/core/RootObject.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/object/EditorClass.h"
#include "engine/object/EntityReplicator.h"
#include "engine/object/EntityState.h"
#include "engine/world/bsp/BspEntState.h"

class cStream;
class cModel;
class cObjManager;
class cPhysicsObject;
class cPhysManager;
struct tRayHit;
struct tUserCmd;
template <typename T> class cList;

// The rotation of entity angles (degrees: x pitch, y yaw, z roll) as a 3x3
// matrix with the rows right, up and forward.
void EntityRotMatrix(const tVect3* angles, float* matrix);
// The inverse: the entity angles of a rotation with the rows right, up and forward.
// False, the angles untouched, when the forward row is zero.
bool EntityAnglesFromRot(const float* matrix, tVect3* angles);

class cObjEntity : public cRootObject
{
public:
    static constexpr int MAX_CHILDREN = 16;
    // Bits of the render flags.
    static constexpr uint16_t RENDER_DEBUG_ONLY = 0x1;
    static constexpr uint16_t RENDER_PHYS_ANGLES = 0x8;
    static constexpr uint16_t RENDER_BLEND9 = 0x300;
    // Bits of the attachment flags.
    static constexpr uint8_t ATTACH_ANGLES = 0x1;
    static constexpr uint8_t ATTACH_OFFSET = 0x2;
    // Entity flag bit: the local server removes and releases the entity after its update.
    static constexpr int32_t ENTITY_REMOVE = 0x2;
    // State flag bits: first person (set on the view entity by the local server and
    // copied from parent to child); lit, lights and shadows.
    static constexpr uint16_t STATE_FIRST_PERSON = 0x1;
    static constexpr uint16_t STATE_LIT = 0x8;
    static constexpr uint16_t STATE_SHADOW_PART = 0x10;   // an attached entity drawn into its parent's shadow
    // Link flag bit: the world update never re-links the entity into the level.
    static constexpr uint16_t LINK_FIXED = 0x1000;

    cObjEntity();
    ~cObjEntity() override;
    cObjEntity(const cObjEntity&) = delete;
    cObjEntity& operator=(const cObjEntity&) = delete;

    virtual cEntityReplicator* GetReplicator();
    // Counted delete of the object.
    virtual void Destroy();
    // Counted delete of the physics object; the member is emptied.
    virtual void DestroyPhysModel();
    // The class's block of the editor class file, after its bases' blocks; once a run.
    virtual void ExportKeys(FILE* file);
    // 1 when the key is one of the class chain's; derived classes test their own
    // keys first and pass the others on to their base. Key names ignore case.
    virtual int HandleKey(const char* key, const char* value);
    // Derived classes call the base first, then load or save their own section.
    virtual int Load(cStream* stream);
    virtual int Save(cStream* stream);
    // Adds the entity and the entities it refers to to the save reference list.
    virtual void EnumEntities(cList<cObjEntity*>* list);
    // Derived classes run their own clean-up first, then call this.
    virtual void Release() { InternalRelease(); }
    // Updates the model, then re-applies the placement.
    virtual void Update(float frameTime);
    virtual void BlockNodeszv(int32_t first, int32_t second) {}
    virtual void Precache() {}
    virtual void Spawn() {}
    // Enters the physics object into the manager and makes this entity its owner.
    virtual void LinkWithPhysics(cPhysManager* manager);
    // Takes the physics object out of its manager; a non-zero flag also deletes it.
    virtual void UnlinkWithPhysics(int destroy);
    // A null or empty name removes the model.
    virtual void SetModel(const char* modelName);
    // The bounding box from the model.
    virtual void UpdateAABB();
    // 0 when the entity blocks the segment, nonzero when it passes; the level asks only once the
    // segment touches the bounds. Without a model nothing blocks; a brush model answers by its
    // hulls; any other model blocks by its bounds.
    virtual int Point2Point(const tVect3* p1, const tVect3* p2);
    // Pushes the body at its centre along the direction (normalised unless zero) times the force.
    virtual void Impulse(int32_t unused, const tVect3* direction, float force);
    // A collision with the other entity; the entity base ignores it.
    virtual void OnHit(cObjEntity* other, const tVect3* point, const tVect3* direction) {}
    // The segment against the model: 1 on a hit. A mesh model fills the first record and
    // reports the fixed distance 0.2; a brush model fills entry and exit and reports the length
    // between them. The word is always 0.
    virtual int RayHit(const tVect3* start, const tVect3* end, tRayHit* first, tRayHit* second, float* distance,
                       int32_t* word);
    // The ray against the model: 1 on a hit, with the point. A mesh model is tested 1000 units
    // out and reports the distance along the direction (its bone boxes give no normal); a brush
    // model 9999 units out, with the face's normal, its hull (part) and face, the face's texture
    // s axis turned with the model as the surface vector, and distance 0.
    virtual int RayHit(const tVect3* origin, const tVect3* direction, tVect3* normal, tVect3* point,
                       float* distance, int32_t* word, tVect3* vector, int32_t* part, int32_t* face);
    // Places the entity and its physics object.
    virtual void Move(const tVect3* position);
    // Ignored while attached: the position then comes from the parent.
    virtual void SetPos(const tVect3* position);
    virtual void SetPosRel(int32_t value) {}
    virtual void SetAngle(const tVect3* angles);
    virtual void GetEyePos(tVect3* out) { *out = m_vPos; }
    // Acts on the client's user command of the tick; the player's entities override it.
    virtual void ClientCommand(const tUserCmd* command) {}
    // Fills the client's data for the HUD, each update of the client's player entity.
    virtual void UpdateClientData() {}
    // Follows the body after a physics step: its position, and its angles with the render flag 8.
    virtual void CheckPhysics();
    // Ladder hooks: characters answer their on-ladder flag and the seconds since they got on.
    virtual int IsOnLadder() { return 0; }
    virtual void SetOnLadder(int onLadder) {}
    virtual float GetLadderTime() { return 0.0f; }
    virtual void CustomDataChanged() {}
    // The drawing the level's flush asks of every visible entity. The precache operations
    // rewrite the shadow id and the dynamic light ids each frame before the drawing reads them.
    // The model lit by the lights that reach the box, then the debug displays.
    virtual void Draw();
    virtual void DrawDebug() {}
    virtual void DrawShadow();
    virtual void DrawChildShadowRec(int shader);
    // Under another caster's shadow map; the arguments pass on unchanged.
    virtual void DrawShadowed(int shader, const float* projection, float strength);
    virtual void DrawChildShadowedRec(int shader, const float* projection, float strength);
    virtual void DrawDynamicLight();
    // Switch a light of the model by its name; the mask holds lights 0 to 7 only.
    virtual void LightsTurnOn(const char* lightName);
    virtual void LightsTurnOff(const char* lightName);
    virtual void LightsToggle(const char* lightName);
    virtual void PrecacheShadow();
    virtual void PrecacheDynamicLight();
    // Grows the box by the children drawn into this entity's shadow.
    virtual void GetChildBoundRec(tAABB* box);
    // The name other entities and scripts find this one by, or null: the base entity
    // carries none, and the classes that carry one answer it.
    virtual const char* GetTargetName() const { return nullptr; }

    void AddRef() { m_nRefCount++; }
    // Destroys the entity when the last reference goes.
    void InternalRelease();
    static void ClearState(tEntityState* state);

    int IsEntityKindOf(const char* levelName);
    int IsClassKindOf(const char* className);

    void UpdatePos();
    void UpdateAngle();
    uint16_t GetModelIndex();
    int GetTagIndex(const char* tagName);
    void GetTagPos(int tag, tVect3* out);
    void GetTagAngle(int tag, tVect3* out);
    // 1 on success. Refused: the own slot, a parent that is not a live entity of
    // this manager, a parent already attached (however far up) to this entity,
    // and a parent with all child slots taken.
    int Attach(int parentSlot, int tag, int angleFlag, tVect3 offset);
    void Detach();
    void DetachAll();

    int16_t GetSlot() const { return m_State.m_nSlot; }
    bool IsAttached() const { return m_State.m_nParent != -1; }

    static cEntityReplicator s_Replicator;
    static tKeyList s_KeyList;
    static const tEditorClass s_EditorClass;
    static bool s_bKeysExported;
    // The mass key's value, shared by all entities; every new entity resets it to 1.
    static float s_fMass;

    tEntityState m_State;
    cObjManager* m_pObjManager = nullptr;
    int32_t m_nRefCount = 1;
    int32_t m_nEntityFlags = 1;
    uint16_t m_wRenderFlags = 0;
    tAABB m_AABB;
    int32_t m_nUserWord = 0;          // for derived classes; saved
    char* m_pszModelName = nullptr;   // own counted copy of the model name last set
    cModel* m_pModel = nullptr;
    tVect3 m_vPos;
    tVect3 m_vAngles;
    tVect3 m_vLastPos;                // what the model was last given
    tVect3 m_vLastAngles;
    cPhysicsObject* m_pPhysObj = nullptr;
    int32_t m_aUserWords[5];          // for derived classes; the first and the last are saved
    // Cleared, so that a save holds no stray bytes.
    uint8_t m_aUserBlocks[2][24] = {};   // for derived classes; saved
    int32_t m_nUserWord2 = 0;         // for derived classes; saved
    int32_t m_nUserWord3 = 0;         // for derived classes; saved
    int16_t m_aChildren[MAX_CHILDREN];
    int32_t m_nChildCount = 0;
    int32_t* m_pDynLightIds = nullptr;   // one light id per light of a mesh model
    int32_t m_nShadowId = -1;
    // The local server's links of the entity: to the physics manager and the level.
    uint16_t m_wLinkFlags = 0;
    int32_t m_bRelinked = 0;     // set by each re-link of the world update
    int32_t m_bPhysSynced = 0;   // set once the world update has it follow its body; the pair pass clears it
    int32_t m_nLevelStamp = -1;  // the level id it is linked into, -1 when none
    int32_t m_bLinked = 0;
    // What the level keeps in the entity: its links, cache, stamps and the kinds its queries read.
    tBspEntState m_BspState;
    // The entity's script object in the script class manager, -1 when it has none.
    int32_t m_nScrObjIdx = -1;

protected:
    // The entity standing in that slot of this entity's manager, or null.
    cObjEntity* GetLiveEntity(int slot) const;
    void FreeDynLightIds();
    // The conditions of the drawing: a model shown outside the debug mode; lit; and
    // with both, not attached and near enough to cast a shadow.
    bool IsDrawn() const;
    bool IsLit() const { return (m_State.m_wFlags & STATE_LIT) != 0; }
    bool CastsShadow() const;
    // The light index of the name on a mesh model, -1 when none.
    int MaskLightIndex(const char* lightName);
    void RemoveModel();
};

cObjEntity* CreatecObjEntity();

// Slot lists that entity classes share, each named once in the class body among
// its public members.
// Taking the entity down: its own parts, then its physics model.
#define DECLARE_ENTITY_TEARDOWN() \
    void Destroy() override;      \
    void DestroyPhysModel() override;
// Its editor keys, its saved fields and the entities those refer to.
#define DECLARE_ENTITY_RECORD()                                 \
    int HandleKey(const char* key, const char* value) override; \
    int Load(cStream* stream) override;                         \
    int Save(cStream* stream) override;                         \
    void EnumEntities(cList<cObjEntity*>* list) override;
// A live entity's release, tick, precache and spawn.
#define DECLARE_ENTITY_LIFE()              \
    void Release() override;               \
    void Update(float frameTime) override; \
    void Precache() override;              \
    void Spawn() override;
// A placed marker: no tick, no bound of its own, no impulse, physics or hurt.
#define DECLARE_ENTITY_MARKER()                                                    \
    void Update(float frameTime) override {}                                       \
    void UpdateAABB() override {}                                                  \
    void Impulse(int32_t unused, const tVect3* direction, float force) override {} \
    void CheckPhysics() override {}                                                \
    void OnHurt(cObjEntity* attacker, float amount, int type, const tVect3& point, const tVect3& direction) override {}
