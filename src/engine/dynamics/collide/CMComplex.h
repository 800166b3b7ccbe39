#pragma once
// A collision model that is at the same time a collision manager of sub-models
// (the particles of a chain, each attached to one particle). Its test builds the
// level's hit cache around all its sub-models, runs the manager's test pass and
// always answers 1, so that the bridge visits the sub-models that hit.
// - Load, Save, TestCollisions and the destructor serve both bases;
// - record: its own model record, then its manager block ("CollManager").
// It is both a cCollModel and a cCollManager: convert with static_cast, never through void*.

#include "engine/dynamics/collide/CollManager.h"
#include "engine/dynamics/collide/CollModel.h"

class cCMComplex : public cCollModel, public cCollManager
{
public:
    cCMComplex();
    ~cCMComplex() override = default;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    // The cached box, or the sub-models' boxes joined and widened by 0.05, cached.
    void GetAABB(tAABB* box) override;
    int TestCollisions() override;
    // Ignores the box: the sub-models and the model itself take COLL_STATE_HIT_CACHE.
    void SetAABB(const tAABB& box) override;

    // The number of sub-models, refreshed by RefreshCount.
    int32_t GetSubCount() const { return m_nSubModels; }
    void RefreshCount() { m_nSubModels = m_Models.GetCount(); }

protected:
    int32_t m_nSubModels = 0;
};
