// The class manager's block of a saved game: project keys, the saved objects
// with their execution states and native fields, and the id map, loaded into
// the script system as the game makes it, then looked at, saved again and run
// for two updates.

#include "FuzzSupport.h"
#include "ScrWorld.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::MakeScrGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunScrLoad(data, size, &fuzz::LoadScrGame);
    return 0;
}
