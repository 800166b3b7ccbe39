// The point-mass manager's record: loaded as a saved game hands it over, then
// saved, loaded again (it must come back byte for byte) and stepped.

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/io/ByteStream.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/pointmass/PhysMan.h"

namespace {

std::string Saved(cPhysMan& man)
{
    cByteStream stream;
    man.MemSave(&stream);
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
        cPhysMan man;
        man.MemLoad(&input);

        // What was accepted must read back as it was written.
        const std::string first = Saved(man);
        cByteStream again;
        again.InternalWrite(static_cast<int>(first.size()), first.data());
        again.Rewind();
        cPhysMan reloaded;
        try {
            reloaded.MemLoad(&again);
        } catch (const cBackTraceException&) {
            abort();
        }
        if (Saved(reloaded) != first)
            abort();

        for (int step = 0; step < 3; step++) {
            reloaded.CountActors();
            reloaded.ComputeForces();
            reloaded.ComputeConstraints();
            reloaded.Integrate(0.02f);
            reloaded.ApplyConstraints();
            reloaded.SolveCollisions();
        }
        fuzz::Keep(Saved(reloaded).size());
    });
    return 0;
}
