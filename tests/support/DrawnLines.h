#pragma once
// The 3D lines a piece of debug drawing hands the renderer, counted by colour:
// drawn into a recording null renderer with a line shader set, its camera at the
// origin looking along +z, read back from its flushed line-list batches.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "support/RecordingRender.h"

namespace test {

template <typename Draw>
std::map<uint32_t, int> LinesByColour(Draw draw)
{
    cRecordingRender render(640, 480);
    cRenderScope scope(&render);
    cRender::SetLineShader(11);
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    render.SetCamera(&camera);
    draw();
    render.Flush();
    std::map<uint32_t, int> lines;
    for (const tBatch& batch : render.m_Batches) {
        if (batch.m_nPrimType != RENDER_PRIM_LINELIST)
            continue;
        const std::vector<tRenderVertexColor> v = cRecordingRender::ColourVertices(batch);
        for (size_t i = 0; i + 1 < batch.m_Indices.size(); i += 2)
            ++lines[v.at(batch.m_Indices[i]).m_dwColour];
    }
    cRender::SetLineShader(-1);
    return lines;
}

}  // namespace test
