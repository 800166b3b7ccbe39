#include "engine/physics/PhysDriver.h"

namespace {

// Constructed on first use: the driver registers from a static initialiser of another area.
const tPhysDriver*& Driver()
{
    static const tPhysDriver* s_pDriver = nullptr;
    return s_pDriver;
}

} // namespace

void RegisterPhysDriver(const tPhysDriver* driver)
{
    Driver() = driver;
}

const tPhysDriver* GetPhysDriver()
{
    return Driver();
}

void PhysDriverMake()
{
    if (const tPhysDriver* driver = Driver(); driver && driver->Make)
        driver->Make();
}

void PhysDriverStep(float dt)
{
    if (const tPhysDriver* driver = Driver(); driver && driver->Step)
        driver->Step(dt);
}

void PhysDriverDelete()
{
    if (const tPhysDriver* driver = Driver(); driver && driver->Delete)
        driver->Delete();
}
