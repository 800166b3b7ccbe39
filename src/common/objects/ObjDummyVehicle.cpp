/*
 * Poses a vehicle's wheels from heights in the state record. SetModel looks up the wheel tags once
 * and caches them, and Update overwrites the height of each cached tag, leaving its x and z alone.
 */
#include "common/objects/ObjDummyVehicle.h"

#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"

IMPLEMENT_ENTITY_CLASS(cObjDummyVehicle, "dummy_vehicle", &cObjEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjDummyVehicle, cObjEntity, 1, 0x00FF7F7F, "object used to display vehicles on clients", "",
                       tVect3(0.5f, 0.5f, 0.5f), tVect3(-0.5f, -0.5f, -0.5f))

static_assert(sizeof(tEntityState::m_afCustom) / sizeof(float) >= cObjDummyVehicle::MAX_WHEELS,
              "every wheel has its custom float");

void cObjDummyVehicle::SetModel(const char* modelName)
{
    guard(cObjDummyVehicle::SetModel);
    cObjEntity::SetModel(modelName);
    // The cached tags belonged to the model just replaced, so they are dropped before the new
    // lookup.
    for (cBoneStatic*& wheel : m_apWheels)
        wheel = nullptr;
    m_nLastWheel = 0;
    for (int i = 0; m_pModel && i < MAX_WHEELS; ++i) {
        char name[16];
        snprintf(name, sizeof name, "wheel_%d", i);
        cBoneStatic* tag = m_pModel->GetTag(name);
        // Numbering must have no gaps: with wheel_0, wheel_1 and wheel_3, the last wheel is 1 and
        // wheel_3 is never moved.
        if (!tag)
            break;
        m_apWheels[i] = tag;
        m_nLastWheel = i;
    }
    unguard;
}

void cObjDummyVehicle::Update(float frameTime)
{
    guard(cObjDummyVehicle::Update);
    cObjEntity::Update(frameTime);
    for (int i = 0; i <= m_nLastWheel; ++i) {
        cBoneStatic* wheel = m_apWheels[i];
        // Without wheels m_nLastWheel is still 0, so slot 0 is visited and found null.
        if (!wheel)
            continue;
        tVect3 at;
        wheel->GetPosRel(&at);
        at.y = m_State.m_afCustom[i];
        wheel->SetPosRel(&at);
    }
    unguard;
}
