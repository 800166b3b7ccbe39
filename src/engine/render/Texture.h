#pragma once
// A texture of the renderer. Stand-in until textures land: it has a name
// and a size but no pixels, so a saved texture is black.

#include <cstdint>
#include <string>

class cTexture
{
public:
    cTexture(const char* name, int width, int height);
    virtual ~cTexture();

    // Writes the texture as an uncompressed 32-bit TGA file; 0 when the file cannot be written.
    virtual int Save(const char* fileName);

    const char* GetName() const { return m_Name.c_str(); }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    std::string m_Name;
    int32_t m_nWidth;
    int32_t m_nHeight;
};
