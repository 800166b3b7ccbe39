#pragma once
// The 3D lines a piece of debug drawing hands the renderer, counted by colour:
// drawn into a recording null renderer with a line shader set, its camera at the
// origin looking along +z, read back from its flushed line-list batches.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "support/RecordingRender.h"

namespace test {

// Each drawn line's two ends, in world space, to `line`(colour, a, b).
template <typename Draw, typename Line>
void ForEachDrawnLine(Draw draw, Line line)
{
    cRecordingRender render(640, 480);
    cRenderScope scope(&render);
    cRender::SetLineShader(11);
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    render.SetCamera(&camera);
    draw();
    render.Flush();
    for (const tBatch& batch : render.m_Batches) {
        if (batch.m_nPrimType != RENDER_PRIM_LINELIST)
            continue;
        const std::vector<tRenderVertexColor> v = cRecordingRender::ColourVertices(batch);
        for (size_t i = 0; i + 1 < batch.m_Indices.size(); i += 2) {
            const tRenderVertexColor& a = v.at(batch.m_Indices[i]);
            const tRenderVertexColor& b = v.at(batch.m_Indices[i + 1]);
            line(a.m_dwColour, tVect3(a.m_afPos[0], a.m_afPos[1], a.m_afPos[2]),
                 tVect3(b.m_afPos[0], b.m_afPos[1], b.m_afPos[2]));
        }
    }
    cRender::SetLineShader(-1);
}

template <typename Draw>
std::map<uint32_t, int> LinesByColour(Draw draw)
{
    std::map<uint32_t, int> lines;
    ForEachDrawnLine(draw, [&lines](uint32_t colour, const tVect3&, const tVect3&) { ++lines[colour]; });
    return lines;
}

}  // namespace test
