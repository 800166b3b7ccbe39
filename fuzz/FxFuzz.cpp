// Effect scripts: the input is a preload list (fx\scripts\fx.ini), a zero byte,
// then the effect "fuzz" (fx\scripts\fuzz.fx), beside the generator's effects. A
// map's start runs the list; the effect is then loaded by name, read into its
// property table, built, played a step, drawn and released, as the game and the
// content check do. The seeds are the generator's list and each of its effects.

#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/core/PT.h"
#include "engine/render/interface/RenderInterface.h"

namespace {

constexpr const char* kEffects = "fx/scripts";

// The effect's definition under the name "fuzz": its function and its FXInfo name.
std::string Renamed(std::string text, const std::string& name)
{
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 4))
        text.replace(at, name.size(), "fuzz");
    return text;
}

void WriteSeeds()
{
    const std::string list = fuzz::ContentSource(std::string(kEffects) + "/fx.ini");
    fuzz::WriteSeed("list", list + '\0');
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TOLVAR_CONTENT_SOURCES) + "/" + kEffects, ec))
        if (entry.path().extension() == ".fx") {
            const std::string name = entry.path().stem().string();
            const std::string text = fuzz::ContentSource(std::string(kEffects) + "/" + name + ".fx");
            fuzz::WriteSeed(name, "DefineFX(\"fuzz\")\n" + std::string(1, '\0') + Renamed(text, name));
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    std::filesystem::create_directories(fuzz::ScratchDir() + "/" + kEffects);
    std::filesystem::copy(std::string(TOLVAR_CONTENT_SOURCES) + "/fx", fuzz::ScratchDir() + "/fx",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    fuzz::HomeOnScratch();
    InitRenderInterface();
    WriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t listSize = split ? size_t(split - data) : size;
    fuzz::WriteScratch("fx/scripts/fx.ini", data, listSize);
    fuzz::WriteScratch("fx/scripts/fuzz.fx", split ? split + 1 : data, split ? size - listSize - 1 : 0);
    fuzz::Load([&] {
        cFXManager fx;
        fx.Init();
        if (!fx.LoadFX("fuzz"))
            return;
        cPT table;
        fx.LoadFX2PT("fuzz", &table);
        // An error the instance raises (a model it names is refused) takes it and its load with it.
        struct tLoaded
        {
            cFXManager& m_Fx;
            cFXBase* m_pInstance = nullptr;
            ~tLoaded()
            {
                m_Fx.DestroyFX(&m_pInstance);
                m_Fx.UnloadFX("fuzz");
            }
        } loaded{ fx };
        loaded.m_pInstance = fx.CreateFX("fuzz");
        if (loaded.m_pInstance) {
            loaded.m_pInstance->Init();
            loaded.m_pInstance->Update(0.1f);
            loaded.m_pInstance->Draw();
        }
    });
    FXClearErrors();
    return 0;
}
