// Force-feedback scripts (scripts\lure.ff): the input system's script state runs
// the file, then describes each force the game plays by name and samples it over
// its length. The seed is the generator's script.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/input/ForceScript.h"

namespace {

// The forces the game plays, and names a script may hold for other things.
constexpr const char* kNames[] = { "hitwater", "hitveg",  "hitcol",   "slowcloselure", "slowfarlure",
                                   "fishbite", "tension", "fishmove", "NewForce",      "print" };

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::WriteScratch("lure.ff", nullptr, 0);
    fuzz::HomeOnScratch();
    fuzz::WriteSeed("lure", fuzz::ContentSource("scripts/lure.ff"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratch("lure.ff", data, size);
    fuzz::Load([&] {
        cForceScripts scripts;
        scripts.InitScript();
        uint32_t sum = uint32_t(scripts.LoadFile("lure.ff"));
        for (const char* name : kNames)
            if (const cFFEffect* force = scripts.GetNamedForce(name))
                for (float t : { -1.0f, 0.0f, 0.05f, 0.5f, 2.0f, force->m_fLength, 1e30f }) {
                    int out1 = 0, out2 = 0;
                    force->Sample(t, &out1, &out2);
                    sum += uint32_t(out1) + uint32_t(out2);
                }
        scripts.ForgetNamedForces();
        sum += scripts.GetNamedForce("hitwater") != nullptr ? 1u : 0u;
        scripts.Done();
        fuzz::Keep(sum);
    });
    return 0;
}
