#pragma once
// A car made of bodies: a box chassis, four sphere wheels and a spring from the chassis
// to each wheel, which the car steps itself. Its bodies are in no manager.

#include <cstdint>

class cPhysicsObject;
class cSpring;

class cCar
{
public:
    static constexpr int32_t WHEELS = 4;

    cCar();
    virtual void Update();
    virtual ~cCar();
    cCar(const cCar&) = delete;
    cCar& operator=(const cCar&) = delete;

    int32_t m_nWheels = WHEELS;
    cPhysicsObject* m_pChassis = nullptr;         // owned
    cPhysicsObject* m_apWheels[WHEELS] = {};      // owned
    cSpring* m_apSprings[WHEELS] = {};            // owned: chassis to wheel i
};
