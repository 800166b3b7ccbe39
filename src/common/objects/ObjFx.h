#pragma once
// A placed model whose effect bones run its effects: the entity watches them
// and removes itself once more than 3 seconds have passed and none of them is
// still running. The bone list follows every change of model.

#include "engine/core/containers/List.h"
#include "engine/object/ObjEntity.h"

class cBoneFx;
class cFXBase;

// An effect counts as running when it exists, its life flag is set and it is not
// to be removed.
bool IsFxRunning(const cFXBase* fx);

class cObjFx : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr float MIN_LIFE = 3.0f;

    cObjFx();
    ~cObjFx() override = default;

    void Update(float frameTime) override;
    void Precache() override {}
    void Spawn() override {}
    void SetModel(const char* modelName) override;

    float m_fTime = 0.0f;
    cList<cBoneFx*> m_FxBones{ 16, 16 };

private:
    void GetModelInfo();
};

cObjEntity* CreatecObjFx();
