#pragma once
// A physics skeleton: the list of physics bone controls that hand some bones of
// a model from animation to physics and back, and, in its kinds, the physics
// model that moves them. The base ("DynaSkeletonBase") has no physics model.
// - A definition's skeleton is the template: it keeps the saved physics state
//   and owns the controls' texts. Clone makes an instance for a model from that
//   state; the instance owns its physics, its collision model and its controls.
// - PhysActivate hands the bones over at once, from the animated pose; with part
//   mode 0 the parts stop and refuse animations while it is active.
//   PhysDeactivate gives them back in the pose physics left, and asks the
//   model's owner to check its physics.
// - Positions: number i is served by control map[i] >> 1 at end map[i] & 1;
//   an index outside GetPosCount answers the origin and sets nothing.
// - Chunk record: type id, physics type (u32), state length (u16) and state,
//   control count (u16), the controls' records. The state is the physics model's
//   record, the collision model's when there is one, then the connections. A
//   template loaded from a file saves its stored state unchanged.
// - At most 128 controls (a map byte numbers them) and 65535 state bytes:
//   Load, Save and CreateControl refuse more with a MESHMAN line.

#include <cstdint>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/dynamics/collide/CollModel.h"
#include "engine/model/ModelReplicator.h"

class cCollModel;
class cDynaControl;
class cModel;
class cPhysBase;
class cStream;

class cDynaSkeleton : public cReplicatedKind<cDynaSkeleton>
{
public:
    static constexpr uint16_t MAX_CONTROLS = 128;
    static constexpr uint32_t MAX_STATE_BYTES = 0xFFFF;
    static constexpr int STATE_GROW = 1024;
    static constexpr int SAVE_GROW = 8192;

    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cDynaSkeleton();
    cDynaSkeleton(const cDynaSkeleton&) = delete;
    cDynaSkeleton& operator=(const cDynaSkeleton&) = delete;

    // The slots, in order. The destructor destroys the controls still held.
    virtual ~cDynaSkeleton();
    // Load: the record after its type id; false (reported) for a record it refuses.
    DECLARE_MODEL_ROOT_SLOTS()
    // The physics state into the stream; false without a physics model.
    virtual bool GameSave(cStream* stream);
    virtual bool GameLoad(cStream* stream);
    // The first control of exactly that name; null for none.
    virtual cDynaControl* GetControl(const char* name);
    virtual cPhysBase* GetPhysModel() { return nullptr; }
    virtual cCollModel* GetCollModel() { return nullptr; }
    virtual void SetPhysModel(cPhysBase* model) {}
    virtual void SetCollModel(cCollModel* model) {}
    virtual void GetPhysModelPos(tVect3* out) { *out = g_vZero; }
    virtual void SavePhysCollConnections(cStream* stream) {}
    virtual void LoadPhysCollConnections(cStream* stream) {}
    virtual void GetAABB(tAABB* out) {}
    virtual void SetCollisionCall(tCollContactCallback callback, uint32_t context);
    // Builds the instance's physics from a saved state.
    virtual void Create(cStream* stream) {}
    virtual void Rescale() {}
    virtual void Update(float elapsed) {}
    virtual void Draw();
    // The instance for the model; null when the class makes none.
    virtual cDynaSkeleton* Clone(cModel* model);
    virtual void PhysActivate(int addToWorld, int partMode);
    virtual void PhysDeactivate(int removeFromWorld);
    virtual void Impulse(const tVect3* point, const tVect3* vector, float radius) {}
    virtual int GetPosCount() { return -1; }
    virtual void GetPos(tVect3* out, int index);
    virtual void SetPos(int index, const tVect3* pos);
    virtual bool CreatePhysModel(uint32_t type) { return false; }
    // A new control of the named kind, appended; null for a kind of no class or past 128.
    virtual cDynaControl* CreateControl(const char* typeName);

    cDynaControl* GetControlAt(int index) const
    {
        return index >= 0 && index < m_wControlCount ? m_ppControls[index] : nullptr;
    }
    const std::vector<uint8_t>& GetStateBytes() const { return m_StateBuffer; }
    const std::vector<uint8_t>& GetPosMap() const { return m_PosMap; }

    cDynaSkeleton* m_pTemplate = nullptr;  // null for a template
    cModel* m_pModel = nullptr;            // the owning instance; null for a template
    uint32_t m_dwPhysType = 0;
    cByteStream m_StateStream;             // reads m_StateBuffer in place
    uint32_t m_bPhysActive = 0;
    cDynaControl** m_ppControls = nullptr; // the controls in m_Controls, in file order; owned
    uint16_t m_wControlCount = 0;
    uint16_t m_wPosCount = 0;

protected:
    // The physics model's record, the collision model's and the connections; false
    // without a physics model.
    virtual bool WriteState(cStream* stream);
    // Takes the control as the next one; false (reported) past 128 controls.
    bool AddControl(cDynaControl* control);
    // Destroys every control (each hands its bone back) and empties the position map.
    void DestroyControls();
    // A position per distinct particle reached by the controls' link ends, in control order.
    void BuildPosMap();
    // The control and end of a position; null for an index outside the map.
    cDynaControl* PosControl(int index, int* end);

    std::vector<uint8_t> m_StateBuffer;
    std::vector<cDynaControl*> m_Controls;
    std::vector<uint8_t> m_PosMap;

private:
    void SyncControls();
};
