#pragma once
// The fixed-step driver of the layers above the bodies (the rigid world and the
// point-mass layer), as the body layer's manager sees it. The driver lives in a
// higher area and registers its three entries here before main; the manager
// makes it when none exists, steps it first in every update and deletes it.
// Without a registered driver the three calls do nothing.

struct tPhysDriver
{
    void (*Make)();          // makes the one driver and creates its managers, unless it exists
    void (*Step)(float dt);  // hands it the frame time in seconds; nothing when there is none
    void (*Delete)();        // deletes it and clears its pointer; nothing when there is none
};

// The table must live as long as the program; null takes the driver away.
void RegisterPhysDriver(const tPhysDriver* driver);
const tPhysDriver* GetPhysDriver();

void PhysDriverMake();
void PhysDriverStep(float dt);
void PhysDriverDelete();
