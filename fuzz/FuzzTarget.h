#pragma once
// The two entry points of a target whose every input is one load: the shared
// set-up (Init, then the target's SetUp) once, then each input through Load.
// Included by the target's one source file, which defines LoadOne.

#include "FuzzSupport.h"

namespace fuzz {

// Reads one input; an error raised through the error scheme ends only this input.
void LoadOne(const uint8_t* data, size_t size);

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Load([&] { fuzz::LoadOne(data, size); });
    return 0;
}
