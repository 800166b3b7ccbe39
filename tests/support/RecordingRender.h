#pragma once
// A null renderer that keeps what it was asked to draw, in order:
// - every flushed batch of the queue (its key, vertices, indices, world matrix
//   and fog), copied when it is flushed;
// - the texts handed to it whole, with their places and colours (until the
//   font draws its glyphs);
// - one event text for every call (frame, camera, viewport, target, fog, model
//   flag, 2D and batches alike), into which the other recording stand-ins of a
//   test (meshes among them) may note their own drawing.
// It keeps the viewport a device would: SetViewPort sets the back buffer's while
// no other target is current. A frame start or a present can be made to fail as
// on a lost device.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/front/RenderCamera.h"
#include "engine/render/null/RenderNULL.h"

namespace test {

// A 2D primitive read back from the flushed batches, in pixels of the viewport: a line
// (x0, y0, x1, y1 with a colour per end) or a quad of a bar or sprite (left, top, right,
// bottom and its texture rectangle).
struct tDrawn2D
{
    int m_nShader;
    float m_aRect[4];
    float m_aMapping[4];
    uint32_t m_dwColour;
    uint32_t m_dwColour1;
    float m_fDepth;      // camera-space z
};

// One flush of the queue as the back end saw it.
struct tBatch
{
    int m_nShader;
    int m_nShaderParam;
    int m_nVertexType;
    int m_nPrimType;
    uint32_t m_dwFlags;
    int m_nVertexCount;
    int m_nPrimCount;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    float m_mWorld[16];
    int m_bFog;
    uint32_t m_dwFogColour;
    float m_fFogStart, m_fFogEnd;
};

// A configuration of the given size, windowed, with neutral gamma.
inline tRenderConfig RenderConfigOf(int width, int height)
{
    tRenderConfig config = {};
    config.m_nWidth = width;
    config.m_nHeight = height;
    config.m_bWindowed = 1;
    config.m_nGamma = config.m_nBrightness = config.m_nContrast = 50;
    return config;
}

// Two cameras look the same way through the same projection.
inline bool SameCamera(const cRenderCamera& a, const cRenderCamera& b)
{
    return memcmp(a.m_mCamera, b.m_mCamera, sizeof(a.m_mCamera)) == 0
           && memcmp(a.m_mProj, b.m_mProj, sizeof(a.m_mProj)) == 0 && a.m_fZFar == b.m_fZFar
           && a.m_fCullFar == b.m_fCullFar;
}

class cRecordingRender : public cRenderNULL
{
public:
    cRecordingRender(int width, int height)
    {
        const tRenderConfig config = RenderConfigOf(width, height);
        Init(nullptr, &config);
    }

    void Flush() override
    {
        if (m_nQueueVertices > 0 || m_nQueueIndices > 0) {
            tBatch batch;
            batch.m_nShader = m_nShader;
            batch.m_nShaderParam = m_nShaderParam;
            batch.m_nVertexType = m_nQueueVertexType;
            batch.m_nPrimType = m_nQueuePrimType;
            batch.m_dwFlags = m_dwQueueFlags;
            batch.m_nVertexCount = m_nQueueVertices;
            batch.m_nPrimCount = m_nQueuePrims;
            batch.m_Vertices.assign(m_pVertexStaging, m_pVertexStaging + m_nQueueVertexBytes);
            batch.m_Indices.assign(m_pIndexStaging, m_pIndexStaging + m_nQueueIndices);
            memcpy(batch.m_mWorld, m_mWorld, sizeof(batch.m_mWorld));
            batch.m_bFog = m_bFogEnabled;
            batch.m_dwFogColour = m_dwFogColour;
            batch.m_fFogStart = m_fFogStart;
            batch.m_fFogEnd = m_fFogEnd;
            m_Batches.push_back(batch);
            Note("Batch " + std::to_string(batch.m_nVertexCount));
        }
        cRenderNULL::Flush();
    }

    void Clear(int flags, float depth, uint32_t colour, int stencil) override
    {
        char text[48];
        snprintf(text, sizeof(text), "Clear %d %06X", flags, unsigned(colour));
        Note(text);
    }
    int BeginFrame() override
    {
        Note("BeginFrame");
        return m_bBeginFails ? 0 : cRenderNULL::BeginFrame();
    }
    void EndFrame() override
    {
        Note("EndFrame");
        cRenderNULL::EndFrame();
    }
    int Flip() override
    {
        Note("Flip");
        return m_bFlipFails ? 0 : cRenderNULL::Flip();
    }
    using cRenderNULL::SetViewPort;
    void SetViewPort(float left, float top, float right, float bottom, int flags) override
    {
        if (!m_pCurrentTarget) {
            m_DefaultTarget.m_fViewLeft = left;
            m_DefaultTarget.m_fViewTop = top;
            m_DefaultTarget.m_fViewRight = right;
            m_DefaultTarget.m_fViewBottom = bottom;
        }
        Note("ViewPort " + std::to_string(int(left)) + " " + std::to_string(int(top)) + " "
             + std::to_string(int(right - left)) + " " + std::to_string(int(bottom - top)));
    }
    void SetCamera(const cRenderCamera* camera) override
    {
        cRenderNULL::SetCamera(camera);
        Note("Camera");
    }
    void SetTarget(cRenderTarget* target, int flags) override
    {
        m_pCurrentTarget = target;
        Note("Target " + std::to_string(flags));
    }
    void RestoreRenderTarget(int flags) override
    {
        m_pCurrentTarget = nullptr;
        Note("RestoreTarget " + std::to_string(flags));
    }
    void EnableFog(uint32_t colour, float start, float end) override
    {
        cRenderNULL::EnableFog(colour, start, end);
        Note("Fog");
    }
    void SnapShoot() override { Note("SnapShoot"); }
    using cRenderNULL::DrawBuffer;
    void DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, int shader, int primCount,
                    int primType) override
    {
        cRenderNULL::DrawBuffer(vertexBuffer, indexBuffer, world, shader, primCount, primType);
        if (world)
            memcpy(m_mBufferWorld, world, sizeof(m_mBufferWorld));
        Note("DrawBuffer " + std::to_string(vertexBuffer) + " " + std::to_string(shader) + " "
             + std::to_string(primCount));
    }
    void SetModelFlag(int flag) override
    {
        cRenderNULL::SetModelFlag(flag);
        Note("ModelFlag " + std::to_string(flag));
    }

    void Note(const std::string& event) { m_Events.push_back(event); }
    // The world matrix of the last buffer drawn.
    float m_mBufferWorld[16] = {};
    // The events whose text starts with one of the prefixes, in order.
    std::vector<std::string> Events(const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> kept;
        for (const std::string& event : m_Events)
            for (const std::string& prefix : prefixes)
                if (event.compare(0, prefix.size(), prefix) == 0) {
                    kept.push_back(event);
                    break;
                }
        return kept;
    }
    // The vertices of a batch of the immediate drawing.
    static std::vector<tRenderVertexColor> ColourVertices(const tBatch& batch)
    {
        std::vector<tRenderVertexColor> vertices(batch.m_Vertices.size() / sizeof(tRenderVertexColor));
        if (batch.m_nVertexType == RENDER_VERTEX_COLOR && !vertices.empty())
            memcpy(vertices.data(), batch.m_Vertices.data(), vertices.size() * sizeof(tRenderVertexColor));
        else
            vertices.clear();
        return vertices;
    }
    // Flushes, then the vertices of every batch of the immediate drawing, in order.
    std::vector<tRenderVertexColor> AllColourVertices()
    {
        Flush();
        std::vector<tRenderVertexColor> all;
        for (const tBatch& batch : m_Batches) {
            const std::vector<tRenderVertexColor> v = ColourVertices(batch);
            all.insert(all.end(), v.begin(), v.end());
        }
        return all;
    }
    // Flushes, then reads the 2D lines of every batch back to the viewport, in order.
    std::vector<tDrawn2D> Lines2D()
    {
        Flush();
        std::vector<tDrawn2D> lines;
        for (const tBatch& batch : m_Batches) {
            if (batch.m_dwFlags != 0 || batch.m_nPrimType != RENDER_PRIM_LINELIST)
                continue;
            const std::vector<tRenderVertexColor> v = ColourVertices(batch);
            for (size_t i = 0; i + 1 < batch.m_Indices.size(); i += 2) {
                const tRenderVertexColor& a = v.at(batch.m_Indices[i]);
                const tRenderVertexColor& b = v.at(batch.m_Indices[i + 1]);
                tDrawn2D line = { batch.m_nShader, {}, {}, a.m_dwColour, b.m_dwColour, a.m_afPos[2] };
                ToScreen(a, &line.m_aRect[0]);
                ToScreen(b, &line.m_aRect[2]);
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Flushes, then reads the 2D quads (each two triangles over four vertices, as bars and
    // sprites queue them) of every batch back to the viewport, in order.
    std::vector<tDrawn2D> Quads2D()
    {
        Flush();
        std::vector<tDrawn2D> quads;
        for (const tBatch& batch : m_Batches) {
            if (batch.m_dwFlags != 0 || batch.m_nPrimType != RENDER_PRIM_TRILIST)
                continue;
            const std::vector<tRenderVertexColor> v = ColourVertices(batch);
            for (size_t first = 0; first + 4 <= v.size(); first += 4) {
                // Corners top left, top right, bottom right, bottom left.
                tDrawn2D quad = { batch.m_nShader, {}, {}, v[first].m_dwColour, v[first].m_dwColour,
                                  v[first].m_afPos[2] };
                ToScreen(v[first], &quad.m_aRect[0]);
                ToScreen(v[first + 2], &quad.m_aRect[2]);
                quad.m_aMapping[0] = v[first].m_afUV[0];
                quad.m_aMapping[1] = v[first].m_afUV[1];
                quad.m_aMapping[2] = v[first + 2].m_afUV[0];
                quad.m_aMapping[3] = v[first + 2].m_afUV[1];
                quads.push_back(quad);
            }
        }
        return quads;
    }
    // Primitives of that type in the batches flushed so far.
    int PrimCount(int primType) const
    {
        int count = 0;
        for (const tBatch& batch : m_Batches)
            if (batch.m_nPrimType == primType)
                count += batch.m_nPrimCount;
        return count;
    }
    void ToScreen(const tRenderVertexColor& v, float* xy) const
    {
        CameraToScreen(tVect3(v.m_afPos[0], v.m_afPos[1], v.m_afPos[2]), &xy[0], &xy[1]);
    }

    void Reset()
    {
        m_Events.clear();
        m_Batches.clear();
    }

    std::vector<std::string> m_Events;
    std::vector<tBatch> m_Batches;
    // The target of the last SetTarget, null on the back buffer.
    cRenderTarget* m_pCurrentTarget = nullptr;
    bool m_bBeginFails = false;
    bool m_bFlipFails = false;
};

// Makes a renderer the one renderer for its scope.
class cRenderScope
{
public:
    explicit cRenderScope(cRender* render) : m_pPrevious(g_pRender) { g_pRender = render; }
    ~cRenderScope() { g_pRender = m_pPrevious; }
    cRenderScope(const cRenderScope&) = delete;
    cRenderScope& operator=(const cRenderScope&) = delete;

private:
    cRender* m_pPrevious;
};

// A recording renderer of 640 x 480 as the one renderer, its camera looking down +Z
// from 0.3 to 500: what the effects draw in the world.
class cRecordedDrawTest : public ::testing::Test
{
protected:
    cRecordedDrawTest() : m_Render(640, 480), m_Scope(&m_Render)
    {
        cRenderCamera camera;
        camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
        m_Render.SetCamera(&camera);
    }

    cRecordingRender m_Render;
    cRenderScope m_Scope;
};

} // namespace test
