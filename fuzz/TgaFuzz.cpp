// TGA files: the texture's reader on a file of the game directory, as a back end
// loads a texture; the image it gives is then resampled, packed and turned into
// a bump map as the back end uploads it, so that a wrong size reads out of bounds.

#include <vector>

#include "FuzzSupport.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/texture/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::WriteScratch("fuzz.tga", nullptr, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratch("fuzz.tga", data, size);
    // The manager lists its home when it is added: one per input sees the file as written.
    cFileManager files(".zip", 2);
    files.AddHomeDirectory((fuzz::ScratchDir() + "/").c_str(), 0);
    g_pFileManager = &files;
    fuzz::Load([&] {
        int width = 0, height = 0;
        uint32_t* pixels = cTexture::LoadTga("fuzz.tga", &width, &height);
        if (!pixels)
            return;
        const size_t count = size_t(width) * size_t(height);
        uint32_t sum = pixels[0] + pixels[count - 1];
        // Half the size in each direction, and twice a small one.
        const int w = width > 1 ? width / 2 : 2, h = height > 1 ? height / 2 : 2;
        std::vector<uint32_t> resized(size_t(w) * size_t(h));
        cTexture::Resize(pixels, resized.data(), width, height, w, h);
        std::vector<uint8_t> packed(count * 2);
        cTexture::Convert(pixels, packed.data(), width * 2, width, height, 0, 0, 5, 6, 5);
        std::vector<uint32_t> bump(count);
        cTexture::GenLumPerturbanceMap(pixels, bump.data(), width, height);
        sum += resized.back() + packed.back() + bump.back();
        cDebugSystem::SafeFree(pixels);
        fuzz::Keep(sum);
    });
    g_pFileManager = nullptr;
    return 0;
}
