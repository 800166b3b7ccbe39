#pragma once
// The texture manager. Stand-in until the shader system lands: no texture is
// loaded from files; the textures there are (render targets) are added by the
// code that makes them, and the manager owns them.

#include <cstddef>
#include <cstdint>
#include <vector>

class cTexture;

class cTextureManager
{
public:
    cTextureManager();
    virtual ~cTextureManager();
    cTextureManager(const cTextureManager&) = delete;
    cTextureManager& operator=(const cTextureManager&) = delete;

    // Takes the texture over; its index.
    int AddTexture(cTexture* texture);
    // The index of the texture of that name (ignoring case), -1 when absent.
    int GetTextureIndex(const char* name) const;
    // The texture of a valid index.
    cTexture* GetTexture(int index) const { return m_Textures[size_t(index)]; }
    int GetTextureCount() const { return int(m_Textures.size()); }

    // Logs the texture list.
    void Report() const;
    // Writes every texture as a TGA file into the directory (a path ending in a separator,
    // made when missing), logging "dump '%s'" for each.
    void DumpTexturesFiles(const char* directory) const;
    void ReleaseUnusedTextures() {}

    // The video memory the texture scale is derived against.
    int32_t m_nRefVideoMemory = 33554432;

private:
    std::vector<cTexture*> m_Textures;
};

// The one texture manager; null until the render interface creates it.
extern cTextureManager* g_pTextureManager;
