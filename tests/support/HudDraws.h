#pragma once
// What the HUD's widgets and texts draw, seen through the recording renderer: its
// three atlas shaders by fixed indices, and the sprites and bars of each shader.

#include <string>
#include <vector>

#include "engine/shader/ShaderManager.h"
#include "support/RecordingRender.h"

namespace test {

constexpr int kHudSh1 = 11, kHudSh2 = 12, kMenuSh = 13, kBarShader = 2;

// The three HUD shaders by fixed indices; releases are counted.
class cHudShaders : public cShaderManager
{
public:
    int LoadShader(const char* name) override
    {
        const std::string n = name;
        const int index = n == "HudSh1" ? kHudSh1 : n == "HudSh2" ? kHudSh2 : n == "MenuSh" ? kMenuSh : -1;
        m_nLoads += index != -1;
        return index;
    }
    cShader* GetShader(int index) override { return index >= kHudSh1 && index <= kMenuSh ? m_pAny : nullptr; }
    void DeleteShader(int) override { ++m_nReleases; }

    cShader* m_pAny = reinterpret_cast<cShader*>(&m_nLoads);   // only compared with null
    int m_nLoads = 0;
    int m_nReleases = 0;
};

// The sprites drawn with a shader since the last call, in order: textured sprites are
// two triangles of three vertices (the first the top left, the fifth the bottom right),
// bars of the triangle shader one quad of four.
inline std::vector<tDrawn2D> HudSprites(cRecordingRender& render, int shader)
{
    render.Flush();
    std::vector<tDrawn2D> kept;
    if (shader == kBarShader) {
        for (const tDrawn2D& quad : render.Quads2D())
            if (quad.m_nShader == shader)
                kept.push_back(quad);
    } else {
        for (const tBatch& batch : render.m_Batches) {
            if (batch.m_nShader != shader)
                continue;
            const std::vector<tRenderVertexColor> v = cRecordingRender::ColourVertices(batch);
            for (size_t first = 0; first + 6 <= v.size(); first += 6) {
                tDrawn2D sprite = { shader, {}, {}, v[first].m_dwColour, v[first].m_dwColour, 0.0f };
                render.ToScreen(v[first], &sprite.m_aRect[0]);
                render.ToScreen(v[first + 4], &sprite.m_aRect[2]);
                kept.push_back(sprite);
            }
        }
    }
    render.m_Batches.clear();
    return kept;
}

} // namespace test
