// The vehicle's record: loaded, saved, loaded again (it must come back byte for byte),
// then driven, braked and stepped for a few steps.

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/vehicle/PhysVehicle.h"
#include "engine/physics/WorldConstants.h"

namespace {

std::string Saved(cPhysVehicle& vehicle)
{
    cByteStream stream;
    vehicle.Save(&stream);
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.GetSize()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    PhysWorldInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Load([&] {
        cByteStream input;
        input.InternalWrite(static_cast<int>(size), data);
        input.Rewind();
        cPhysVehicle vehicle;
        vehicle.Load(&input);

        const std::string first = Saved(vehicle);
        cByteStream copy;
        copy.InternalWrite(static_cast<int>(first.size()), first.data());
        copy.Rewind();
        cPhysVehicle again;
        try {
            again.Load(&copy);
        } catch (const cBackTraceException&) {
            abort();
        }
        if (Saved(again) != first)
            abort();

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
    });
    return 0;
}
