// The collision data store: its limits, and the pointers it keeps into its own
// arrays when they move.

#include "engine/core/math/CollDatas.h"

#include <gtest/gtest.h>

TEST(CollDatas, EachArrayStopsAtItsLimitAndKeepsWhatItHolds)
{
    cCollDatas store;
    int polys = 0, volumes = 0;
    // Each loop ends on the null that a full array returns, so the counts are the limits
    // themselves.
    while (store.AddPoly())
        ++polys;
    while (store.AddVolume())
        ++volumes;
    EXPECT_EQ(polys, 256);
    EXPECT_EQ(volumes, 64);
    // Vertices and plane slots must stay below 512 and 256.
    EXPECT_NE(store.AddVerts(510), nullptr);
    // 510 + 2 would reach 512, so the request is refused whole and the count stays at 510. That
    // leaves room for exactly one more, giving 511.
    EXPECT_EQ(store.AddVerts(2), nullptr);
    EXPECT_NE(store.AddVerts(1), nullptr);
    EXPECT_EQ(store.AddVerts(1), nullptr);
    EXPECT_EQ(store.m_Verts.m_nCount, 511u);
    EXPECT_EQ(store.AddPlanes(256), nullptr);
    EXPECT_NE(store.AddPlanes(255), nullptr);
    EXPECT_EQ(store.m_Planes.m_nCount, 255u);

    // A new gathering keeps the memory.
    const tCollPoly* first = store.m_Polys.m_pData;
    store.Clear();
    EXPECT_EQ(store.m_Polys.m_nCount + store.m_Volumes.m_nCount + store.m_Verts.m_nCount + store.m_Planes.m_nCount, 0u);
    // Getting the first address again shows that Clear resets the counts without releasing the
    // array.
    EXPECT_EQ(store.AddPoly(), first);
}

TEST(CollDatas, PolygonsAndVolumesFollowTheirArraysWhenTheyGrow)
{
    cCollDatas store;
    EXPECT_EQ(store.m_Verts.m_nCapacity, 16u);
    // These addresses are only stored and compared, never dereferenced, so they need not point at
    // real planes.
    static const tBspPlane* const kPlanes[3] = { reinterpret_cast<const tBspPlane*>(0x10),
                                                 reinterpret_cast<const tBspPlane*>(0x20),
                                                 reinterpret_cast<const tBspPlane*>(0x30) };
    for (int i = 0; i < 100; ++i) {
        tVect3* verts = store.AddVerts(3);
        tCollPoly* poly = store.AddPoly();
        // The writes below go through both pointers, so a null must end the test here. 100
        // polygons of 3 vertices stay under both limits.
        ASSERT_TRUE(verts && poly);
        for (int k = 0; k < 3; ++k)
            verts[k] = tVect3(float(i), float(k), 0.0f);
        poly->m_pVerts = verts;
        poly->m_nNumVerts = 3;
        const tBspPlane** slots = store.AddPlanes(2);
        tCollVolume* volume = store.AddVolume();
        // Volumes run out at 64, while the slots go on to 200, still below their limit of 256.
        // Slots from later rounds belong to no volume.
        if (i < 64) {
            ASSERT_TRUE(slots && volume) << i;
            slots[0] = kPlanes[i % 3];
            slots[1] = kPlanes[(i + 1) % 3];
            volume->m_nNumPlanes = 2;
            volume->m_ppPlanes = slots;
        }
    }
    EXPECT_EQ(store.m_Verts.m_nCapacity, 512u) << "16 doubled until it exceeds 300";
    for (uint32_t i = 0; i < store.m_Polys.m_nCount; ++i) {
        const tCollPoly& poly = store.m_Polys.m_pData[i];
        // Every polygon must point into the current vertex array at its own offset, 3 * i. A
        // pointer left over from before a growth would hold an old address and fail here, before
        // it is read through.
        ASSERT_EQ(poly.m_pVerts, store.m_Verts.m_pData + 3 * i);
        EXPECT_EQ(poly.m_pVerts[2].x, float(i));
        EXPECT_EQ(poly.m_pVerts[2].y, 2.0f);
    }
    for (uint32_t i = 0; i < store.m_Volumes.m_nCount; ++i) {
        const tCollVolume& volume = store.m_Volumes.m_pData[i];
        ASSERT_EQ(volume.m_ppPlanes, store.m_Planes.m_pData + 2 * i);
        EXPECT_EQ(volume.m_ppPlanes[1], kPlanes[(i + 1) % 3]);
    }
}
