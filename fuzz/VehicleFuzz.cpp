// The vehicle's record: loaded, saved, loaded again (it must come back byte for byte),
// then driven, braked and stepped for a few steps.

#include "FuzzTarget.h"
#include "Records.h"
#include "engine/dynamics/vehicle/PhysVehicle.h"
#include "engine/physics/WorldConstants.h"

void fuzz::SetUp()
{
    PhysWorldInit();
}

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cPhysVehicle vehicle, again;
    fuzz::Fill(vehicle, data, size);
    fuzz::ReloadSame(vehicle, again);

    again.PressAcceleration(1.0f);
    for (int step = 0; step < 4; step++) {
        if (step == 2)
            again.PressBrake(100.0f);
        again.ComputeForcesAndTorques();
        again.Integrate(0.02f);
        again.TestCollisions();
    }
    float tm[16];
    again.GetWheelTM(tm, 1);
    fuzz::Keep(tm[12] + again.GetBrakingSpace() + float(again.TestStop()));
}
