#pragma once
// The sense base: a sense looks for entities at its own pace and reports each one
// it perceives to its brain. Senses keep nothing in saved games.

#include "engine/model/ModelReplicator.h"

class cAIBrain;
class cStream;

class cAISense : public cReplicatedKind<cAISense>
{
public:
    static cModelReplicator s_Replicator;

    cAISense() = default;
    cAISense(const cAISense&) = delete;
    cAISense& operator=(const cAISense&) = delete;

    virtual ~cAISense() = default;
    virtual void Destroy() { delete this; }
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    virtual int GetSenseType() { return 0; }
    virtual void Update(float dt) {}
    virtual void Draw() {}
    virtual bool GameSave(cStream* stream) { return true; }
    virtual bool GameLoad(cStream* stream) { return true; }


    cAIBrain* m_pBrain = nullptr;   // not counted
};
