#include "engine/shader/TextureManager.h"

#include "engine/render/RenderInterface.h"

#include <strings.h>

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/IoPath.h"
#include "engine/render/Texture.h"

cTextureManager* g_pTextureManager = nullptr;

namespace {

// The texture manager lives as long as the render interface.
constexpr tRenderManager kTextureManagerLife = RenderManagerOf<cTextureManager, &g_pTextureManager>(20);
[[maybe_unused]] const bool s_bRegistered = (RegisterRenderManager(&kTextureManagerLife), true);

} // namespace


cTextureManager::cTextureManager() {}

cTextureManager::~cTextureManager()
{
    for (cTexture* texture : m_Textures)
        delete texture;
}

int cTextureManager::AddTexture(cTexture* texture)
{
    m_Textures.push_back(texture);
    return int(m_Textures.size()) - 1;
}

int cTextureManager::GetTextureIndex(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_Textures.size(); ++i)
        if (strcasecmp(m_Textures[i]->GetName(), name) == 0)
            return int(i);
    return -1;
}

void cTextureManager::Report() const
{
    guard(cTextureManager::Report);
    Printf(CH_TEXTUREMAN, "%d textures\n", GetTextureCount());
    for (const cTexture* texture : m_Textures)
        Printf(CH_TEXTUREMAN, "  '%s' %dx%d\n", texture->GetName(), texture->GetWidth(), texture->GetHeight());
    unguard;
}

void cTextureManager::DumpTexturesFiles(const char* directory) const
{
    guard(cTextureManager::DumpTexturesFiles);
    if (!directory)
        return;
    IoToolMakePath(directory);
    for (cTexture* texture : m_Textures) {
        // One file a texture, straight in the directory.
        std::string name = texture->GetName();
        for (char& c : name)
            if (c == '\\' || c == '/' || c == ':')
                c = '_';
        name = std::string(directory) + name + ".tga";
        Printf(CH_TEXTUREMAN, "dump '%s'\n", name.c_str());
        texture->Save(name.c_str());
    }
    unguard;
}
