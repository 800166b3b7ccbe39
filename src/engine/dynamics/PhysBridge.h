#pragma once
// The fixed-step driver of the rigid world and the point-mass layer, and the
// registry that pairs point-mass models with their collision models.
// - Update adds the frame time to two process-wide accumulators and steps the
//   rigid world by 0.03 s and the point-mass layer by 0.02 s while the stepped
//   time is not greater than the accumulated time: one step more than fits, so
//   the accumulators end at zero or below and the next frames pay it back;
// - the point-mass layer steps only while some pair exists; without pairs the
//   frame time is lost, not saved up;
// - a point-mass step: count, forces, constraints, integration, corrections, the
//   collision models follow their models, the collision manager tests, the
//   contacts go back to the models, the models solve them;
// - a frame time that is not finite is ignored (one line on PHYS, once);
// - the body layer's manager makes, steps and deletes the bridge through the
//   driver it registers (engine/physics/PhysDriver.h).

#include <cstdint>
#include <vector>

#include "engine/core/containers/List.h"

class cCollManager;
class cCollMan;
class cCollModel;
class cPhysBase;
class cPhysBaseLink;
class cPhysMan;
class cPhysWorld;

// A point-mass model and the collision model that stands for it; either may be null.
struct tBridgeModel
{
    cPhysBase* m_pPhys = nullptr;
    cCollModel* m_pColl = nullptr;
};

// Lends bodies, joints and geometries to the rigid world while it is active (a rag
// doll): the bridge sends each guest home through LeaveWorld before the world and
// its contact generator go, since both delete or forget what they still hold.
class cPhysWorldGuest
{
public:
    virtual void LeaveWorld() = 0;

protected:
    ~cPhysWorldGuest() = default;
};

class cPhysBridge
{
public:
    static constexpr float WORLD_STEP = 0.03f;
    static constexpr float PHYS_STEP = 0.02f;

    // Makes the rigid world and its contact generator (g_pPhysWorld, g_pCollMan).
    cPhysBridge();
    cPhysBridge(const cPhysBridge&) = delete;
    cPhysBridge& operator=(const cPhysBridge&) = delete;

    virtual void UpdateCollModels();
    virtual void UpdatePhysModels();
    virtual void UpdateCollModel(cCollModel* model);
    // The contacts of the link's collision model go to its second model.
    virtual void UpdatePhysModel(cPhysBaseLink* link);
    virtual void UpdatePhysModel(cPhysBase* model);
    virtual int32_t GetModelIdx(const tBridgeModel* pair);
    // Adds both to their managers and pairs them (a null collision model pairs the model alone); the pair's index.
    virtual int32_t AddModel3(cPhysBase* model, cCollModel* collModel);
    // Makes both by type in their managers and pairs them; the pair (owned by the bridge).
    virtual tBridgeModel* AddModel2(uint32_t physType, uint32_t collType);
    // Sets the back references when both are present; -1 for a null pair.
    virtual int32_t AddModel1(tBridgeModel* pair);
    // Takes the pair's members out of their managers (deleting them with the flag) and frees the pair.
    virtual void RemoveModel(tBridgeModel* pair, int destroy);
    virtual void RemoveModel(cCollModel* collModel, int destroy);
    virtual void RemoveModel(cPhysBase* model, int destroy);
    virtual void Create();
    virtual void Clean();
    virtual void Update(float dt);
    virtual cPhysBase* GetAttachedModel(const cCollModel* collModel);
    virtual cCollModel* GetAttachedModel(const cPhysBase* model);
    virtual ~cPhysBridge();

    cPhysMan* GetPhysMan() const { return m_pPhysMan; }
    cCollManager* GetCollManager() const { return m_pCollManager; }
    int32_t GetPairCount() const { return m_lBridgeModels.GetCount(); }
    tBridgeModel* GetPair(int32_t index) const { return *m_lBridgeModels.GetAt(index); }
    int32_t IsCollInit() const { return m_bCollInit; }
    void AddGuest(cPhysWorldGuest* guest);
    void RemoveGuest(cPhysWorldGuest* guest);

protected:
    // One point-mass step of PHYS_STEP.
    void StepPhys();
    // Reports and clears the collision manager's last error.
    void CheckCollError();

    cPhysMan* m_pPhysMan;
    cCollManager* m_pCollManager;
    cList<tBridgeModel*> m_lBridgeModels;
    int32_t m_bCollInit;
    std::vector<cPhysWorldGuest*> m_Guests;
};

extern cPhysBridge* g_pPhysBridge;
extern cPhysWorld* g_pPhysWorld;
extern cCollMan* g_pCollMan;

// The two accumulators, in seconds.
float GetBridgeWorldTime();
float GetBridgePhysTime();
// Tests only: both accumulators back to 0, and the not-finite line may show again.
void ResetBridgeTimes();
