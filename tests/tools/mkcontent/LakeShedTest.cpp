// The lake's drawn shed against the solid box it stands over: its walls hide the box's
// faces and reach into the bank all round, its roof's eaves overhang them, and the
// entity that places it stands at the box's floor middle.

#include "tools/mkcontent/LakeShed.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "tools/mkcontent/Maps.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace {

TEST(LakeShed, HidesItsSolidBoxAndStandsOnTheBank)
{
    const mkcontent::tShedMesh mesh = mkcontent::ShedMesh();
    for (const auto& vertices : mesh.m_Vertices)
        ASSERT_FALSE(vertices.empty());
    // The model's space: metres from the box's floor middle.
    const tAABB& box = mkcontent::kLakeShed;
    const float hx = (box.max.x - box.min.x) / 200.0f, hz = (box.max.z - box.min.z) / 200.0f;
    const float top = (box.max.y - box.min.y) / 100.0f;
    const tAABB walls = tools::VerticesBound(mesh.m_Vertices[0]);
    EXPECT_GT(walls.max.x, hx + 0.01f);
    EXPECT_LT(walls.min.x, -hx - 0.01f);
    EXPECT_GT(walls.max.z, hz + 0.01f);
    EXPECT_LT(walls.min.z, -hz - 0.01f);
    EXPECT_GT(walls.max.y, top) << "the gables rise over the box's top";
    // No gap under the walls where the bank falls away.
    for (const float x : { -hx, 0.0f, hx })
        for (const float z : { -hz, hz }) {
            const float ground = (mkcontent::LakeGround(box.min.x + 100.0f * (x + hx), box.min.z + 100.0f * (z + hz)) - box.min.y) / 100.0f;
            EXPECT_LT(walls.min.y, ground) << "at " << x << ", " << z;
        }
    // The eaves overhang the long walls, the roof's top over the box's.
    const tAABB roof = tools::VerticesBound(mesh.m_Vertices[1]);
    EXPECT_GT(roof.max.z, walls.max.z + 0.2f);
    EXPECT_LT(roof.min.z, walls.min.z - 0.2f);
    EXPECT_GT(roof.max.y, walls.max.y);

    char position[80];
    snprintf(position, sizeof position, "property(\"position\",\"%g %g %g\")", double((box.min.x + box.max.x) / 2),
             double(box.min.y), double((box.min.z + box.max.z) / 2));
    EXPECT_NE(mkcontent::LakeShedEntity().find(position), std::string::npos) << mkcontent::LakeShedEntity();
    EXPECT_NE(mkcontent::LakeShedEntity().find(mkcontent::kLakeShedSkinName), std::string::npos);
}

} // namespace
