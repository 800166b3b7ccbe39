#pragma once
// A vehicle shown on a client without being simulated: each update its wheels
// (the model's tags "wheel_0" to "wheel_6") stand at the heights the custom floats
// of the state record give, wheel i at custom float i + 1.

#include "engine/object/ObjEntity.h"

class cBoneStatic;

class cObjDummyVehicle : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr int MAX_WHEELS = 7;

    cObjDummyVehicle() = default;
    ~cObjDummyVehicle() override = default;

    void Update(float frameTime) override;
    // The wheels are the new model's, up to the first number without a tag.
    void SetModel(const char* modelName) override;

    int32_t m_nLastWheel = 0;
    cBoneStatic* m_apWheels[MAX_WHEELS] = {};  // the model's tags, not owned
};

cObjEntity* CreatecObjDummyVehicle();
