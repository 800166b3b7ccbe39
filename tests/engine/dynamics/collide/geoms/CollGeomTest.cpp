// The geometries: bounds and their cache, volumes, scaling, the pair-test table,
// the wrapper's placement and the save blocks.

#include "engine/dynamics/collide/geoms/CollGeom.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/world/PhysObject.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Checks what the geometries keep and what they derive: a bound cached behind a flag, a placement
// held by pointer or in storage of their own, and the bytes they save. Position and rotation are
// set before a shape's bound or axis is asked for, because both are computed from them. Saved
// states are compared as whole byte strings, so a saved field that is lost in loading shows up
// without being named.
const float IDENTITY[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };

void ExpectBound(const tAABB& b, const tVect3& lo, const tVect3& hi)
{
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(b.min[k], lo[k], 1e-6f) << k;
        EXPECT_NEAR(b.max[k], hi[k], 1e-6f) << k;
    }
}

std::string Saved(cCollGeom& g)
{
    cByteStream stream;
    g.Save(&stream);
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
}

TEST(CollGeom, BoundsAreCachedUntilMarkedStale)
{
    cCollGeom none;
    ExpectBound(none.GetBound(), { 9999999, 9999999, 9999999 }, { -9999999, -9999999, -9999999 });

    float at[4] = { 1, 2, 3, 0 };
    cCollSphere sphere;
    sphere.m_fRadius = 0.5f;
    sphere.SetPos(at);
    sphere.SetRot(IDENTITY);
    ExpectBound(sphere.GetBound(), { 0.5f, 1.5f, 2.5f }, { 1.5f, 2.5f, 3.5f });
    // Writing through the caller's array tells the geometry nothing, so the old bound still
    // stands. Code that moves a geometry this way has to clear the flag itself, as is done below.
    at[0] = 10;
    EXPECT_EQ(sphere.m_pPos, at) << "the caller's storage is kept";
    ExpectBound(sphere.GetBound(), { 0.5f, 1.5f, 2.5f }, { 1.5f, 2.5f, 3.5f });
    sphere.m_dwFlags &= ~uint32_t(COLL_GEOM_BOUND_VALID);
    ExpectBound(sphere.GetBound(), { 9.5f, 1.5f, 2.5f }, { 10.5f, 2.5f, 3.5f });

    const float origin[4] = {};
    cCollCylinder cyl;
    cyl.m_fRadius = 1;
    cyl.m_fLength = 4;
    cyl.m_nAxis = 1;
    cyl.SetPos(origin);
    cyl.SetRot(IDENTITY);
    // The length covers the straight part only, and the ends are round: half of 4 plus the radius
    // 1 gives 3 along y, and the volume is a sphere and a tube, 4.19 + 12.57.
    ExpectBound(cyl.GetBound(), { -1, -3, -1 }, { 1, 3, 1 });
    EXPECT_NEAR(cyl.GetVolume(), 4.1887903f + 4 * 3.14159265f, 1e-5f);

    // A box turned 90 degrees about z: its x side lies along y.
    const float turned[12] = { 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0 };
    cCollBox box;
    box.m_vSides[0] = 2;
    box.m_vSides[1] = 4;
    box.m_vSides[2] = 6;
    box.SetPos(origin);
    box.SetRot(turned);
    ExpectBound(box.GetBound(), { -2, -1, -3 }, { 2, 1, 3 });
    EXPECT_FLOAT_EQ(box.GetVolume(), 48);
    box.Scale(0.5f);
    EXPECT_FLOAT_EQ(box.GetVolume(), 6);
    EXPECT_EQ(cCollPlane(0, 1, 0, 0).GetVolume(), 0.0f);
}

TEST(CollGeom, CylinderAxisMustBeALocalAxis)
{
    test::cLogCapture log;
    const float origin[4] = {};
    cCollCylinder cyl;
    cyl.SetPos(origin);
    cyl.SetRot(IDENTITY);
    cyl.m_nAxis = 3;
    float axis[3];
    EXPECT_TRUE(test::RaisesError([&] { cyl.GetAxis(axis); }));
    EXPECT_TRUE(log.Has("Invalid cylinder axis id ()")) << log.Get();
    // No bound has been computed for this cylinder yet, so no cached one can answer in place of
    // the failing axis.
    EXPECT_TRUE(test::RaisesError([&] { cyl.GetBound(); })) << "the bound asks for the axis";
    cyl.m_nAxis = 2;
    cyl.GetAxis(axis);
    EXPECT_EQ(axis[2], 1.0f);
}

TEST(CollGeom, PairsFindTheirTests)
{
    cCollBox box;
    cCollPlane plane;
    cCollTxGeom tx;
    EXPECT_EQ(box.GetColliderFn(COLL_GEOM_BOX), &cCollBox::TestBoxBox);
    EXPECT_EQ(box.GetColliderFn(COLL_GEOM_PLANE), &cCollBox::TestBoxPlane);
    // The lookup is one-sided. Box against sphere is a test of the sphere's, and box against plane
    // is found from the box but not from the plane.
    EXPECT_EQ(box.GetColliderFn(COLL_GEOM_SPHERE), nullptr);
    EXPECT_EQ(plane.GetColliderFn(COLL_GEOM_BOX), nullptr);
    EXPECT_EQ(tx.GetColliderFn(COLL_GEOM_BOX), nullptr);
}

TEST(CollGeom, WrapperPlacesItsGeometryAndFreesItsStorage)
{
    const float at[4] = { 10, 0, 0, 0 };
    // The wrapper turned 90 degrees about z.
    const float turned[12] = { 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0 };
    // Declared outside the block so that it outlives the wrapper and shows what the wrapper's
    // destructor leaves behind.
    cCollSphere sphere;
    sphere.m_fRadius = 1;
    {
        cCollTxGeom tx;
        tx.SetPos(at);
        tx.SetRot(turned);
        tx.SetGeometry(&sphere);
        EXPECT_TRUE(sphere.m_dwFlags & COLL_GEOM_OWNS_PLACEMENT);
        const float local[4] = { 2, 0, 0, 0 };
        sphere.SetPos(local);
        sphere.SetRot(IDENTITY);
        EXPECT_NE(sphere.m_pPos, local) << "copied into the geometry's own storage";
        // The local offset (2, 0, 0) turns to (0, 2, 0), and adding the wrapper's (10, 0, 0) puts
        // the centre at (10, 2, 0), with the radius 1 on either side.
        ExpectBound(tx.GetBound(), { 9, 1, -1 }, { 11, 3, 1 });
        sphere.m_dwFlags &= ~uint32_t(COLL_GEOM_BOUND_VALID);
        // The composed placement replaces the local one in the sphere's storage, so composing
        // again would move the centre on to (8, 10, 0). With the flag cleared the bound is
        // computed afresh and would show that.
        tx.ComputeTransform();
        // Composed once, however often asked.
        ExpectBound(tx.GetBound(), { 9, 1, -1 }, { 11, 3, 1 });
        EXPECT_NEAR(sphere.m_pRot[1], -1.0f, 1e-6f);
    }
    EXPECT_EQ(sphere.m_pPos, nullptr);
    EXPECT_EQ(sphere.m_pRot, nullptr);
    EXPECT_FALSE(sphere.m_dwFlags & COLL_GEOM_OWNS_PLACEMENT);
}

TEST(CollGeom, SaveBlocksRoundTrip)
{
    const float at[4] = { 1, 2, 3, 0 };
    cPhysObject body;
    body.m_nId = 7;
    auto made = [&](cCollGeom* g) {
        g->SetPos(at);
        g->SetRot(IDENTITY);
        g->m_dwCategory = 0x10;
        g->m_dwCollide = 0x10000001;
        g->m_nId = 4;
        g->m_pBody = &body;
        // Fills the cached bound before saving, so that the loaded bound can be read straight from
        // its field further down.
        g->GetBound();
        return std::unique_ptr<cCollGeom>(g);
    };
    auto* box = new cCollBox;
    box->m_vSides[0] = 1;
    box->m_vSides[1] = 2;
    box->m_vSides[2] = 3;
    auto* sphere = new cCollSphere;
    sphere->m_fRadius = 0.25f;
    auto* cyl = new cCollCylinder;
    cyl->m_fRadius = 0.5f;
    cyl->m_fLength = 2;
    cyl->m_nAxis = 2;
    // The shared part takes 52 bytes. A box adds 12 for its sides, a sphere 4 for its radius, a
    // cylinder 12 for radius, length and axis, and a plane 16.
    const struct
    {
        std::unique_ptr<cCollGeom> saved, fresh;
        int bytes;
    } cases[] = {
        { made(box), std::make_unique<cCollBox>(), 64 },
        { made(sphere), std::make_unique<cCollSphere>(), 56 },
        { made(cyl), std::make_unique<cCollCylinder>(), 64 },
        { made(new cCollPlane(0, 1, 0, -2)), std::make_unique<cCollPlane>(), 68 },
        { made(new cCollTxGeom), std::make_unique<cCollTxGeom>(), 52 },
    };
    for (const auto& c : cases) {
        cByteStream stream;
        EXPECT_EQ(c.saved->Save(&stream), c.bytes);
        ASSERT_EQ(stream.GetSize(), c.bytes);
        stream.Rewind();
        EXPECT_EQ(c.fresh->Load(&stream), c.bytes);
        EXPECT_EQ(c.fresh->m_nType, c.saved->m_nType);
        EXPECT_EQ(c.fresh->m_pBody, nullptr) << "bound later, by the owner";
        EXPECT_EQ(c.fresh->m_nBodyId, 7);
        // The fresh copy has no body pointer, so to match it must save the id it loaded, 7, and
        // not the -1 of a geometry that never had a body.
        EXPECT_EQ(Saved(*c.fresh), Saved(*c.saved)) << c.bytes;
    }
    auto* loadedBox = static_cast<cCollBox*>(cases[0].fresh.get());
    EXPECT_EQ(loadedBox->m_vSides[2], 3.0f);
    ExpectBound(loadedBox->m_Bound, { 0.5f, 1, 1.5f }, { 1.5f, 3, 4.5f });

    // A geometry that never had a body saves -1 in its place.
    cCollSphere lone;
    const std::string bytes = Saved(lone);
    int32_t id = 0;
    std::memcpy(&id, bytes.data() + 44, 4);
    EXPECT_EQ(id, -1);
}

TEST(CollGeom, LoadKeepsTheOwnershipOfThePlacement)
{
    // A saved geometry that owned its storage loads into one that does not: the
    // loaded one keeps storing the caller's pointers.
    cCollSphere wrapped;
    // Declared after the sphere, so it is destroyed first and gives up the sphere's storage while
    // the sphere still exists.
    cCollTxGeom tx;
    tx.SetGeometry(&wrapped);
    cByteStream stream;
    wrapped.Save(&stream);
    stream.Rewind();
    cCollSphere loaded;
    loaded.Load(&stream);
    EXPECT_FALSE(loaded.m_dwFlags & COLL_GEOM_OWNS_PLACEMENT);
    const float at[4] = { 1, 2, 3, 0 };
    loaded.SetPos(at);
    EXPECT_EQ(loaded.m_pPos, at);
}

} // namespace
