// Reverb environment scripts (sound\reverb.env): the device driver runs the script
// and each preset function it names, twice, as a new level loads it again into the
// presets it holds; then every preset is looked up by name and released. With
// TOLVAR_FUZZ_SEEDS set, scripts the driver itself saved are written there first.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/sound/SndDrvDS.h"

namespace {

// Saves the driver's presets as its script, in the scratch directory (the driver
// writes only names under the working directory); the script's text.
std::string Saved(cSndDrvDS& driver)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(fuzz::ScratchDir());
    driver.SaveEnvironmentScript("saved.env");
    std::filesystem::current_path(previous);
    std::ifstream in(fuzz::ScratchDir() + "/saved.env", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteSeeds()
{
    tEaxListenerProperties generic, cave;
    cSndDrvDS::InitEnvironment(&generic);
    cSndDrvDS::InitEnvironment(&cave);
    cave.ulEnvironment = 8;
    cave.flEnvironmentSize = 14.6f;
    cave.lRoom = -1000;
    cave.flDecayTime = 2.91f;
    cave.vReverbPan = tVect3(0.25f, -0.5f, 1.0f);
    cSndDrvDS one, two;
    one.LoadEnvironment("Generic", &generic);
    two.LoadEnvironment("Cave", &cave);
    two.LoadEnvironment("Dock", &generic);
    fuzz::WriteSeed("generic", Saved(one));
    fuzz::WriteSeed("cave_dock", Saved(two));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    // No device is opened: the driver's presets need none.
    setenv("TOLVAR_AUDIO", "none", 1);
    fuzz::WriteScratch("reverb.env", nullptr, 0);
    fuzz::HomeOnScratch();
    if (std::getenv("TOLVAR_FUZZ_SEEDS"))
        WriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratch("reverb.env", data, size);
    fuzz::Load([&] {
        cSndDrvDS driver;
        float sum = float(driver.LoadEnvironmentScript("reverb.env"));
        sum += float(driver.LoadEnvironmentScript("reverb.env") + driver.GetPresetCount());
        for (int i = 0; i < 256; ++i)
            if (const cSndDrvDS::cPreset* preset = driver.GetPreset(i)) {
                const int found = driver.LoadEnvironment(preset->m_Name.c_str());
                const tEaxListenerProperties& p = preset->m_Properties;
                sum += p.flEnvironmentSize + p.flDecayTime + float(p.lRoom) + p.vReverbPan.x;
                driver.DeleteEnvironment(found);
            }
        fuzz::Keep(sum);
    });
    return 0;
}
