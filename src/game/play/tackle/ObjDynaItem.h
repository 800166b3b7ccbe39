#pragma once
// A carried item whose model changes while the game runs: it owns its model
// outright, so taking the model away destroys the instance and forgets the name,
// and it spawns with a fresh instance of the model named at that moment.

#include "common/objects/ObjItem.h"

class cObjDynaItem : public cObjItem
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // The longest model name that spawning takes, its terminator included.
    static constexpr int MODEL_NAME_SIZE = 260;

    ~cObjDynaItem() override;

    DECLARE_ENTITY_TEARDOWN()
    void Release() override;
    // A model that no name in the buffer can load: the item spawns without one.
    void Spawn() override;
    // Null removes the model first.
    void SetModel(const char* modelName) override;

    // Destroys the instance and frees the name; nothing without a model.
    void RealRemoveModel();
};

cObjEntity* CreatecObjDynaItem();
