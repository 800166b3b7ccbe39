// The point-mass manager's record: loaded as a saved game hands it over, then
// saved, loaded again (it must come back byte for byte) and stepped.

#include "FuzzTarget.h"
#include "Records.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/pointmass/PhysMan.h"

void fuzz::SetUp()
{
    PhysWorldInit();
}

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cPhysMan man, reloaded;
    fuzz::Fill<fuzz::MemSaveLoad>(man, data, size);
    fuzz::ReloadSame<fuzz::MemSaveLoad>(man, reloaded);

    for (int step = 0; step < 3; step++) {
        reloaded.CountActors();
        reloaded.ComputeForces();
        reloaded.ComputeConstraints();
        reloaded.Integrate(0.02f);
        reloaded.ApplyConstraints();
        reloaded.SolveCollisions();
    }
    fuzz::Keep(fuzz::Saved<fuzz::MemSaveLoad>(reloaded).size());
}
