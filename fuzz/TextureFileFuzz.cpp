// DDS and JPEG files: the device back end's texture loads the input as a DDS file
// (levels skipped by the scale, cube faces, the scratch copy converted for a board
// without compressed or mip-mapped cube textures) on a recording device, and its
// JPEG reader decodes the same bytes, so that a header that lies about its sizes
// reads past the data or a fatal decoder error ends the process.

#include <memory>

#include "FuzzSupport.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "platform/gfx/RecordingDevice.h"

namespace {

namespace pg = platform::gfx;

// A front end with a board of cube maps without mip-mapped ones or DXT textures.
class cFuzzRender : public cRenderNULL
{
public:
    void Board()
    {
        m_Caps.m_nTextureMaxWidth = m_Caps.m_nTextureMaxHeight = 1024;
        m_Caps.m_bCubeMap = 1;
        m_Caps.m_bMipCubeMap = 0;
        m_Caps.m_bCompressedTextures = 0;
        m_Config.m_nCubeFormat = m_Config.m_nCubeFormatAlpha = PF_A8R8G8B8;
    }
};

cFuzzRender* s_pRender = nullptr;
pg::RecordingDevice* s_pDevice = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::WriteScratch("fuzz.dds", nullptr, 0);
    fuzz::WriteScratch("fuzz.jpg", nullptr, 0);
    s_pRender = new cFuzzRender;
    tRenderConfig config = {};
    config.m_nWidth = 640;
    config.m_nHeight = 480;
    s_pRender->Init(nullptr, &config);
    s_pRender->Board();
    g_pRender = s_pRender;
    pg::tGfxPresentParameters params = {};
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 64;
    params.BackBufferFormat = pg::D3DFMT_A8R8G8B8;
    params.Windowed = 1;
    s_pDevice = new pg::RecordingDevice(params);
    g_pDXDevice = s_pDevice;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratch("fuzz.dds", data, size);
    fuzz::WriteScratch("fuzz.jpg", data, size);
    cFileManager files(".zip", 2);
    files.AddHomeDirectory((fuzz::ScratchDir() + "/").c_str(), 0);
    g_pFileManager = &files;
    fuzz::Load([&] {
        cTextureDX texture;
        texture.SetName("fuzz.dds");
        texture.m_nType = TEXTURE_TYPE_FILE;
        texture.m_dwFlags = TEXTURE_FLAG_MIPMAP;
        texture.m_fScale = 0.5f;
        texture.Load();
        fuzz::Keep(texture.m_nMemorySize);
        int width = 0, height = 0;
        uint32_t* pixels = cTextureDX::JPGLoadTexture("fuzz.jpg", &width, &height);
        if (pixels) {
            fuzz::Keep(pixels[0] + pixels[size_t(width) * size_t(height) - 1]);
            cDebugSystem::SafeFree(pixels);
        }
    });
    s_pDevice->ClearCalls();
    g_pFileManager = nullptr;
    return 0;
}
