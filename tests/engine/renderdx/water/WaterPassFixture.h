#pragma once
// What the water passes' tests stand on: a device renderer (a recording device
// under a fake description, else the headless GL device), a texture manager
// with a screen copy, the water pipeline, a water stream of flat quads loaded
// from its stored form, the shader's script values and the bone data a draw hands
// the pipeline.

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/renderdx/water/PertRRDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "engine/shader/stage/ShaderTexture.h"
#include "support/DeviceConfig.h"

namespace test::water {

namespace pg = platform::gfx;

// One mesh of the stream on its bone: vertices and indices counted from the mesh's first vertex.
struct tStreamMesh
{
    int m_nBone = 0;
    std::vector<tPertRRVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

// A quad over x0..x1, y0..y1 at depth z of its bone's space, facing -z, coordinates 0..1
// from the first corner.
inline tStreamMesh Quad(int bone, float x0, float y0, float x1, float y1, float z = 0.0f)
{
    tStreamMesh mesh;
    mesh.m_nBone = bone;
    mesh.m_Vertices = { { { x0, y0, z }, { 0, 0, -1 }, { 0, 0 } },
                        { { x1, y0, z }, { 0, 0, -1 }, { 1, 0 } },
                        { { x0, y1, z }, { 0, 0, -1 }, { 0, 1 } },
                        { { x1, y1, z }, { 0, 0, -1 }, { 1, 1 } } };
    mesh.m_Indices = { 0, 1, 2, 1, 3, 2 };
    return mesh;
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    Put32(out, bits);
}
inline void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// The stored form of a triangle-list stream of the meshes over the bones; each
// bone's box holds its meshes' vertices.
inline std::vector<uint8_t> StreamBytes(int bones, const std::vector<tStreamMesh>& meshes)
{
    std::vector<uint8_t> out;
    Put32(out, 15);
    Put32(out, uint32_t(bones));
    for (int b = 0; b < bones; ++b) {
        const std::string name = "bone" + std::to_string(b);
        out.push_back(uint8_t(name.size() + 1));
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    for (int b = 0; b < bones; ++b) {
        float box[6] = { 1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f };
        for (const tStreamMesh& mesh : meshes)
            for (const tPertRRVertex& v : mesh.m_Vertices)
                if (mesh.m_nBone == b)
                    for (int a = 0; a < 3; ++a) {
                        box[a] = std::min(box[a], v.m_afPos[a]);
                        box[3 + a] = std::max(box[3 + a], v.m_afPos[a]);
                    }
        for (float f : box)
            PutFloat(out, f);
    }
    Put32(out, 0);  // not striped
    size_t vertices = 0, indices = 0;
    for (const tStreamMesh& mesh : meshes) {
        vertices += mesh.m_Vertices.size();
        indices += mesh.m_Indices.size();
    }
    Put32(out, uint32_t(vertices));
    for (const tStreamMesh& mesh : meshes)
        for (const tPertRRVertex& v : mesh.m_Vertices)
            for (int f = 0; f < 8; ++f)
                PutFloat(out, f < 3 ? v.m_afPos[f] : f < 6 ? v.m_afNor[f - 3] : v.m_afUV[f - 6]);
    Put32(out, uint32_t(indices));
    size_t first = 0;
    for (const tStreamMesh& mesh : meshes) {
        for (uint16_t i : mesh.m_Indices)
            Put16(out, uint32_t(first + i));
        first += mesh.m_Vertices.size();
    }
    Put32(out, uint32_t(meshes.size()));
    size_t firstVertex = 0, firstIndex = 0;
    for (const tStreamMesh& mesh : meshes) {
        out.push_back(uint8_t(mesh.m_nBone));
        out.push_back(0);
        Put16(out, uint32_t(firstIndex));
        Put16(out, 0);
        Put16(out, uint32_t(firstVertex));
        Put16(out, uint32_t(mesh.m_Vertices.size()));
        Put16(out, uint32_t(mesh.m_Indices.size()));
        Put16(out, 0);
        Put16(out, uint32_t(mesh.m_Indices.size() / 3));
        Put16(out, 0);
        firstVertex += mesh.m_Vertices.size();
        firstIndex += mesh.m_Indices.size();
    }
    return out;
}

// The shader's script values: 30 functions and 11 states at the pipeline's defaults,
// and 2 or 3 texture slots.
class cWaterScript
{
public:
    explicit cWaterScript(int textures = 3)
    {
        m_Params.AllocTextures(textures);
        m_Params.AllocFunctions(cPipelinePertRR::kFunctions);
        m_Params.AllocStates(cPipelinePertRR::kStates);
        for (int i = 0; i < cPipelinePertRR::kFunctions; ++i) {
            m_Functions[size_t(i)] = std::make_unique<cShaderFunction>();
            m_Functions[size_t(i)]->m_fValue = cPipelinePertRR::kDefaultFunctions[i];
            m_Params.m_ppFunctions[i] = m_Functions[size_t(i)].get();
        }
        for (int i = 0; i < cPipelinePertRR::kStates; ++i)
            m_Params.SetState(i, uint32_t(cPipelinePertRR::kDefaultStates[i]));
    }
    ~cWaterScript()
    {
        for (int i = 0; i < m_Params.m_nFunctions; ++i)
            m_Params.m_ppFunctions[i] = nullptr;
        for (int i = 0; i < m_Params.m_nTextures; ++i) {
            delete m_Params.m_ppTextures[i];
            m_Params.m_ppTextures[i] = nullptr;
        }
    }
    cWaterScript(const cWaterScript&) = delete;
    cWaterScript& operator=(const cWaterScript&) = delete;

    void SetFunction(int index, float value) { m_Functions[size_t(index)]->m_fValue = value; }
    void SetState(int index, uint32_t value) { m_Params.SetState(index, value); }
    // The slot shows the texture of the manager's index; the slot holds a reference of its own.
    void SetTexture(int slot, int index)
    {
        delete m_Params.m_ppTextures[slot];
        auto* texture = new cShaderTexture;
        texture->m_pIndices->Insert(index);
        ++g_pTextureManager->GetTexture(index)->m_nRefCount;
        m_Params.m_ppTextures[slot] = texture;
    }
    cRenderPipelineScriptParam* Params() { return &m_Params; }

private:
    cRenderPipelineScriptParam m_Params;
    std::array<std::unique_ptr<cShaderFunction>, cPipelinePertRR::kFunctions> m_Functions;
};

// The renderer, the screen copy, the pipeline and a stream, made in that order and
// dropped in the reverse one.
class cWaterWorld
{
public:
    static constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

    cWaterWorld()
    {
        m_pPreviousRender = g_pRender;
        m_pPreviousInterface = g_pRenderInterface;
        m_pPreviousTextures = g_pTextureManager;
        g_pRenderInterface = &m_Interface;
        m_Interface.m_Config.m_bPostProcess = 1;
        g_pTextureManager = new cTextureManager;
        m_Reflect = rWaterReflect;
        m_Refract = rWaterRefract;
        for (auto& matrix : m_aBones)
            memcpy(matrix.data(), kIdentity, sizeof(kIdentity));
        // The pipeline's default: a unit direction to 0..1.
        static const float kEnvironment[16] = { 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1 };
        m_Param.Init(64);
        m_Param.SetPipelineMatrixParam(0, kEnvironment);
    }
    ~cWaterWorld()
    {
        m_pWater.reset();
        m_pStream.reset();
        delete g_pTextureManager;
        g_pTextureManager = m_pPreviousTextures;
        if (m_bOpen)
            m_Render.Close();
        g_pRender = m_pPreviousRender;
        g_pRenderInterface = m_pPreviousInterface;
        rWaterReflect = m_Reflect;
        rWaterRefract = m_Refract;
    }
    cWaterWorld(const cWaterWorld&) = delete;
    cWaterWorld& operator=(const cWaterWorld&) = delete;

    // The renderer of a back buffer of that size and the screen copy of the same size;
    // false when the device does not open.
    bool Open(int width, int height)
    {
        g_pRender = &m_Render;
        const tRenderConfig config = test::DeviceConfig(width, height);
        m_bOpen = m_Render.Init(nullptr, &config) == 1;
        if (!m_bOpen)
            return false;
        m_Interface.m_nTargetTexture = AddTexture(width, height, {}, true);
        return true;
    }
    // Makes the pipeline (after Open).
    cPertRRDX& Make()
    {
        m_pWater.reset(new cPertRRDX);
        return *m_pWater;
    }
    // An A8R8G8B8 texture of the texels, row by row (a render target when asked, its
    // texels then undefined); its index in the manager.
    int AddTexture(int width, int height, const std::vector<uint32_t>& texels, bool target = false)
    {
        pg::Texture* texture = nullptr;
        if (pg::Failed(g_pDXDevice->CreateTexture(uint32_t(width), uint32_t(height), 1,
                                                  target ? uint32_t(pg::D3DUSAGE_RENDERTARGET) : 0u, pg::D3DFMT_A8R8G8B8,
                                                  target ? pg::D3DPOOL_DEFAULT : pg::D3DPOOL_MANAGED, &texture)))
            return -1;
        if (!texels.empty()) {
            pg::tGfxLockedRect locked;
            if (!pg::Failed(texture->LockRect(0, &locked, nullptr, 0))) {
                for (int y = 0; y < height; ++y)
                    memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[size_t(y * width)],
                           size_t(width) * 4);
                texture->UnlockRect(0);
            }
        }
        auto* record = new cTextureDX;
        record->m_pDeviceTexture = texture;
        record->m_nWidth = width;
        record->m_nHeight = height;
        if (target) {
            pg::Surface* level = nullptr;
            texture->GetSurfaceLevel(0, &level);
            record->m_pRenderTarget = new cRenderTarget;
            record->m_pRenderTarget->m_pSurface = level;
            record->m_pRenderTarget->m_nWidth = width;
            record->m_pRenderTarget->m_nHeight = height;
            record->m_pRenderTarget->m_nKind = RENDER_TARGET_TEXTURE;
        }
        return g_pTextureManager->AddTexture(record);
    }
    pg::BaseTexture* DeviceTexture(int index)
    {
        auto* record = dynamic_cast<cTextureDX*>(g_pTextureManager->GetTexture(index));
        return record ? record->GetDeviceTexture() : nullptr;
    }
    // Loads the stream of the meshes; false when it does not load.
    bool Load(int bones, const std::vector<tStreamMesh>& meshes)
    {
        m_Bytes = StreamBytes(bones, meshes);
        m_pStream.reset(new cRSDPertRRDX);
        cMemFile file;
        file.Open(reinterpret_cast<const char*>(m_Bytes.data()), int64_t(m_Bytes.size()));
        return m_pStream->Load(&file);
    }
    // The bone data of the draw: the bones' matrices and which of them show.
    void SetVisible(uint32_t bits)
    {
        m_dwVisible[0] = bits;
        for (size_t b = 0; b < m_aBones.size(); ++b)
            m_apBones[b] = m_aBones[b].data();
        tPipelineDrawData& draw = g_pRender->GetPipelineDrawData();
        draw.m_ppBoneMatrices = m_apBones;
        draw.m_pBoneVisible = m_dwVisible;
    }
    void SetBoneTranslation(int bone, float x, float y, float z)
    {
        m_aBones[size_t(bone)][12] = x;
        m_aBones[size_t(bone)][13] = y;
        m_aBones[size_t(bone)][14] = z;
    }
    void SetRefractionRequest(int request) { g_pRender->GetPipelineParam()->SetInt(12, request); }

    cRenderDX m_Render;
    cRenderInterface m_Interface;
    std::unique_ptr<cRSDPertRRDX> m_pStream;
    std::unique_ptr<cPertRRDX> m_pWater;
    cRenderPipelineParam m_Param;  // the shader's block: the environment matrix

private:
    cRender* m_pPreviousRender = nullptr;
    cRenderInterface* m_pPreviousInterface = nullptr;
    cTextureManager* m_pPreviousTextures = nullptr;
    bool m_bOpen = false;
    int32_t m_Reflect = 1, m_Refract = 1;
    std::vector<uint8_t> m_Bytes;
    std::array<std::array<float, 16>, 4> m_aBones;
    const float* m_apBones[4] = {};
    uint32_t m_dwVisible[2] = {};
};

} // namespace test::water
