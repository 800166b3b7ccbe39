#include "tools/mkcontent/SampleEffects.h"

#include <filesystem>
#include <string>

#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "tools/mkcontent/EngineLog.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

constexpr const char* kPreload = "Tolvar/fx/scripts/fx.ini";

// The error texts the manager collected, as one fault text; empty with none.
std::string CollectedErrors()
{
    std::string all;
    for (int32_t i = 0; i < g_fxErrorCount; ++i)
        all += std::string(all.empty() ? "" : "; ") + g_fxErrors[i];
    return all;
}

// One effect loaded by name, built, played a step, drawn and released.
void TryEffect(cVerify& verify, cFXManager& fx, const std::string& path, const std::string& name)
{
    if (!fx.LoadFX(name.c_str()) || g_fxErrorCount) {
        verify.Fault(path, "the effects manager does not load it: " + CollectedErrors());
        return;
    }
    // An error the instance raises (a model it names is damaged) takes it and its load with it.
    struct tLoaded
    {
        cFXManager& m_Fx;
        const std::string& m_Name;
        cFXBase* m_pInstance = nullptr;
        ~tLoaded()
        {
            m_Fx.DestroyFX(&m_pInstance);
            m_Fx.UnloadFX(m_Name.c_str());
        }
    } loaded{ fx, name };
    loaded.m_pInstance = fx.CreateFX(name.c_str());
    if (!loaded.m_pInstance || g_fxErrorCount) {
        verify.Fault(path, "its definition builds no instance " + CollectedErrors());
        return;
    }
    loaded.m_pInstance->Init();
    loaded.m_pInstance->Update(0.1f);
    loaded.m_pInstance->Draw();
}

// The preload list runs as a map's start runs it; then every effect of the tree.
void ReadEffects(cVerify& verify, const std::string& path)
{
    cFXManager fx;
    fx.Init();
    // What the list's own run raised is the list's, not the next effect's.
    if (g_fxErrorCount) {
        verify.Fault(path, "its run failed: " + CollectedErrors());
        FXClearErrors();
    }
    if (fx.fxCount == 0)
        verify.Fault(path, "the preload list loaded no effect");
    std::error_code ec;
    const fs::path folder = verify.Root() / fs::path(path).parent_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".fx")
            TryEffect(verify, fx, path.substr(0, path.rfind('/') + 1) + entry.path().filename().string(),
                      entry.path().stem().string());
    fx.UnloadAllFX();
    // A refused effect is reported only on the log, in words of its own.
    for (const std::string& line : verify.TakeLog())
        if (line.find("couldn't load FX") != std::string::npos || ReportsFailure(line))
            verify.Fault(path, "logged: " + line);
}

} // namespace

std::vector<tReader> SampleEffectReaders()
{
    return { { kPreload, ReadEffects } };
}

} // namespace mkcontent
