/*
 * Builds the chassis, wheels and springs of a car, steps the springs itself and frees them all.
 */
#include "engine/physics/constraint/Car.h"

#include "engine/physics/constraint/Spring.h"
#include "engine/physics/object/PhysicsObject.h"

cCar::cCar()
{
    m_pChassis = new cPhysicsObject(4, 0);
    for (int32_t i = 0; i < m_nWheels; ++i) {
        m_apWheels[i] = new cPhysicsObject(6, 0);
        m_apSprings[i] = new cSpring;
        // The spring's rest length is measured between its bodies: give them first.
        m_apSprings[i]->SetBodies(m_pChassis, m_apWheels[i]);
        m_apSprings[i]->Init(50.0f, 5.0f, g_vZero, g_vZero);
    }
}

void cCar::Update()
{
    // Both phases of a spring run back to back, with no integration between them as there is for a
    // joint stepped by the physics manager.
    for (int32_t i = 0; i < m_nWheels; ++i) {
        m_apSprings[i]->ComputeConstraint();
        m_apSprings[i]->ApplyConstraint();
    }
}

cCar::~cCar()
{
    delete m_pChassis;
    for (int32_t i = 0; i < m_nWheels; ++i) {
        delete m_apWheels[i];
        delete m_apSprings[i];
    }
}
