#pragma once
// What the joint tests share: the row arrays as the world prepares them, a body
// turned about z, and the record checks every joint's save block passes.

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "engine/core/math/Vector.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/world/PhysObject.h"

namespace test {

struct tJointRows
{
    static constexpr int ROWS = 6, SKIP = 8;
    float j1l[ROWS * SKIP] = {}, j1a[ROWS * SKIP] = {}, j2l[ROWS * SKIP] = {}, j2a[ROWS * SKIP] = {};
    float rhs[ROWS] = {}, cfm[ROWS], lo[ROWS], hi[ROWS];
    int32_t findex[ROWS];
    tPhysJointExtInfo info;

    explicit tJointRows(float fps = 10.0f, float erp = 0.2f)
        : info{ fps, erp, j1l, j1a, j2l, j2a, SKIP, rhs, cfm, lo, hi, findex }
    {
        for (int r = 0; r < ROWS; r++) {
            cfm[r] = 1e-5f;
            lo[r] = -Infinity;
            hi[r] = Infinity;
            findex[r] = -1;
        }
    }
    const float* J1L(int r) const { return j1l + r * SKIP; }
    const float* J1A(int r) const { return j1a + r * SKIP; }
    const float* J2L(int r) const { return j2l + r * SKIP; }
    const float* J2A(int r) const { return j2a + r * SKIP; }
    bool Body2Untouched() const
    {
        for (int i = 0; i < ROWS * SKIP; i++)
            if (j2l[i] != 0.0f || j2a[i] != 0.0f)
                return false;
        return true;
    }
};

// The body turned by a radians about the world z axis, placed at p.
inline void TurnAboutZ(cPhysObject& body, float a, const tVect3& p = tVect3(0, 0, 0))
{
    const float c = std::cos(a), s = std::sin(a);
    const float m[9] = { c, s, 0, -s, c, 0, 0, 0, 1 };
    body.SetOrientation(m);
    body.SetPosition(&p);
}

inline std::string SavedBytes(cPhysicsBase& record)
{
    cByteStream stream;
    record.Save(&stream);
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.GetSize()));
}

// Save writes `bytes`, a fresh record loads them back to the same bytes, and a
// record cut at any field boundary fails to load and leaves the target as it was.
template <class T>
void ExpectRecordRoundTrips(T& saved, int bytes)
{
    cByteStream stream;
    EXPECT_EQ(saved.Save(&stream), bytes);
    ASSERT_EQ(stream.GetSize(), bytes);
    const std::string whole(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(bytes));
    stream.Rewind();
    T loaded;
    EXPECT_EQ(loaded.Load(&stream), bytes);
    EXPECT_EQ(SavedBytes(loaded), whole);
    for (int cut = 0; cut < bytes; cut += 4) {
        T target;
        const std::string before = SavedBytes(target);
        cByteStream shortened;
        shortened.InternalWrite(cut, whole.data());
        shortened.Rewind();
        EXPECT_EQ(target.Load(&shortened), 0) << "cut at " << cut;
        EXPECT_EQ(SavedBytes(target), before) << "cut at " << cut << " loaded in part";
    }
}

} // namespace test
