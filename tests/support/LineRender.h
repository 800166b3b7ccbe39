#pragma once
// A recording renderer that also keeps the direct draws of lines in the line's
// vertex layout: the player's line and the guide's rope.

#include <string>
#include <vector>

#include "engine/shader/ShaderManager.h"
#include "game/play/tackle/Reel.h"
#include "support/RecordingRender.h"

namespace test {

class cLineRender : public cRecordingRender
{
public:
    cLineRender() : cRecordingRender(640, 480) {}
    using cRecordingRender::DrawMesh;
    void DrawMesh(const void* vertices, int vertexCount, int primCount, const float* world, int shader,
                  int vertexType, int primType) override
    {
        const auto* v = static_cast<const tLineVertex*>(vertices);
        m_Draws.push_back({ std::vector<tLineVertex>(v, v + vertexCount), primCount,
                            std::vector<float>(world, world + 16), shader, vertexType, primType });
    }
    struct tDraw
    {
        std::vector<tLineVertex> m_Verts;
        int m_nPrims;
        std::vector<float> m_World;
        int m_nShader, m_nVertexType, m_nPrimType;
    };
    std::vector<tDraw> m_Draws;
};

// Knows the line's shader only, as shader 7.
struct cLineShaders : cShaderManager
{
    static constexpr int LINE_SHADER = 7;
    int LoadShader(const char* name) override { return std::string(name) == "RodLine" ? LINE_SHADER : -1; }
};

} // namespace test
