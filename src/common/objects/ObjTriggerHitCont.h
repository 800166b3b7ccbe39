#pragma once
// A hit trigger that keeps the entities that touched it and activates them
// again, at its rate per second, while their boxes and its own overlap.
//
// - A first contact activates at once; later passes come each time the updates
//   with a listed entity add up to 1 / rate seconds. A rate of 0 or below makes
//   no passes.
// - A hit without a scripted activator activates once and lists nothing.

#include "common/objects/ObjTriggerHit.h"
#include "engine/core/containers/SafePtrList.h"

class cObjTriggerHitCont : public cObjTriggerHit
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjTriggerHitCont() = default;
    ~cObjTriggerHitCont() override = default;

    int HandleKey(const char* key, const char* value) override;
    void Update(float frameTime) override;
    void Activate(cObjScriptedEntity* activator) override;
    int GetDebugLines(tDebugLine* lines) override;

    float m_fNext = 0.0f;
    float m_fFreq = 1.0f;
    cSafePtrList<cObjEntity> m_Activators{ 4 };

private:
    bool Overlaps(const cObjEntity* entity) const;
};

cObjEntity* CreatecObjTriggerHitCont();
