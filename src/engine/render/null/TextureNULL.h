#pragma once
// The texture of the null back end: it keeps the request it was made with (name,
// flags, requested size) and loads, locks and writes nothing, so a dedicated
// server never reads an image and holds no texture memory.

#include "engine/render/texture/Texture.h"

class cTextureNULL : public cTexture
{
public:
    static cTexture* InstanceTextureNULL();

    void Load() override {}
    void Reload() override {}
    int Loack(const int rect[4], void** bits, int* pitch, int level, int face) override { return 0; }
    int Unlock() override { return 0; }
    void Save(const char* name) override {}
    virtual int ExtraNop(int, int, int) { return 0; }
};
