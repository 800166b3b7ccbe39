#pragma once
// The water stream of the tests, built from data items as the converter builds it:
// two meshes on the bone "water", a quad of 4 vertices (2 triangles) and a triangle
// of 3, each with the triangle-list form and, when asked, strips.

#include <memory>
#include <vector>

#include "engine/core/data/DataItem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "support/DataItemBuild.h"

namespace test {

inline cDataItemNode* WaterMesh(const char* bone, const std::vector<std::vector<float>>& positions,
                                const std::vector<std::vector<float>>& triangles, const std::vector<float>& strip)
{
    std::vector<std::vector<float>> normals(positions.size(), { 0.0f, 0.0f, 1.0f });
    std::vector<std::vector<float>> uvs;
    for (const auto& p : positions)
        uvs.push_back({ p[0], p[1] });
    auto* mesh = NodeItem("mesh", { TextItem("bone", bone), ColumnItem("vertex_pos", positions, 3),
                                    ColumnItem("vertex_nor", normals, 3), ColumnItem("vertex_uv", uvs, 2),
                                    ColumnItem("triangle_indexed", triangles, 3) });
    if (!strip.empty()) {
        auto* item = new cDataItemFloat("triangle_strip_indexed");
        for (size_t i = 0; i < strip.size(); i++)
            item->m_Values.Set(strip[i], int(i));
        mesh->Set(item, mesh->GetCount());
    }
    return mesh;
}

inline std::unique_ptr<cDataItemNode> WaterTree(bool striped)
{
    return RootNode({ WaterMesh("water", { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } },
                                { { 0, 1, 2 }, { 0, 2, 3 } }, striped ? std::vector<float>{ 1, 0, 2, 3 }
                                                                      : std::vector<float>{}),
                      WaterMesh("water", { { 2, 0, -1 }, { 3, 0, 0 }, { 2, 1, 0.5f } }, { { 0, 1, 2 } },
                                striped ? std::vector<float>{ 0, 1, 2 } : std::vector<float>{}) });
}

// The stored form of the fixture, as Save writes it.
inline std::vector<uint8_t> WaterBlock(bool striped, int* reported = nullptr)
{
    cRSDPertRRDX stream;
    auto tree = WaterTree(striped);
    if (!stream.Instance(tree.get()))
        return {};
    cByteStream out;
    const int size = stream.Save(&out);
    if (reported)
        *reported = size;
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

} // namespace test
