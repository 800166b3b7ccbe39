/*
 * Checks plane geometry, interpolation, model framing and camera placement, then the clock and
 * file-time helpers. The geometry tests feed small inputs whose answers can be worked out by hand,
 * including degenerate ones such as a zero radius or a vertical line. The framing test uses a
 * model with a settable box that logs its calls. The camera test projects the model back through a
 * recording renderer, so a wrong position shows up as a wrong pixel.
 */
#include "game/base/core/GeomFuncs.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/model/Model.h"
#include "game/base/core/SysFuncs.h"
#include "support/Files.h"
#include "support/RecordingRender.h"

TEST(GeomFuncs, LinesAgainstCircles)
{
    const float centre[2] = { 0, 0 };
    // The line counts as endless: in the first row both ends lie left of the circle, but its
    // height of 0.5 is within the radius of 1. A circle of radius 0 is not hit even through its
    // centre.
    const struct { const char* what; float p0[2], p1[2]; float radius; int inside; } cases[] = {
        { "both ends outside on one side, the line through the circle", { -5, 0.5f }, { -3, 0.5f }, 1, 1 },
        { "the line passing by", { -5, 2 }, { 5, 2 }, 1, 0 },
        { "one end inside", { 0.5f, 0 }, { 5, 5 }, 1, 1 },
        { "through the centre", { -5, 0 }, { 5, 0 }, 1, 1 },
        { "through the centre of a circle of radius 0", { -5, 0 }, { 5, 0 }, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineInCircle(c.p0, c.p1, centre, c.radius), c.inside) << c.what;
    const float v[2] = { 3, 4 };
    EXPECT_EQ(Vec2Length(v), 5.0f);
}

TEST(GeomFuncs, TangentPointsFromAPoint)
{
    const float centre[2] = { 1, 1 };
    float a[2] = { 9, 9 }, b[2] = { 9, 9 };
    const float outside[2] = { 3, 1 };
    ASSERT_EQ(GetTangent(outside, centre, 1.0f, a, b), 1);
    // Seen from twice the radius the tangents touch 60 degrees off the line to the point.
    EXPECT_NEAR(a[0], 1.5f, 1e-5f);
    EXPECT_NEAR(b[0], 1.5f, 1e-5f);
    // Either tangent may come first, so only the distance from the centre line is checked here;
    // the sum below shows that the two mirror each other about y = 1.
    EXPECT_NEAR(std::fabs(a[1] - 1), 0.8660254f, 1e-5f);
    EXPECT_NEAR(a[1] + b[1], 2.0f, 1e-5f);

    const float onCircle[2] = { 1, 3 };
    // The point is exactly one radius from the centre, so both tangents fall together on the point
    // itself.
    ASSERT_EQ(GetTangent(onCircle, centre, 2.0f, a, b), 1);
    EXPECT_NEAR(a[0], 1, 1e-5f);
    EXPECT_NEAR(a[1], 3, 1e-5f);
    EXPECT_NEAR(b[1], 3, 1e-5f);

    const float inside[2] = { 1.5f, 1 };
    EXPECT_EQ(GetTangent(inside, centre, 1.0f, a, b), 0);
    // The centre of a circle of radius 0 has no tangents either, and no NaN comes out.
    a[0] = 9;
    EXPECT_EQ(GetTangent(centre, centre, 0.0f, a, b), 0);
    // On failure the output keeps what the caller had in it.
    EXPECT_EQ(a[0], 9.0f);
}

TEST(GeomFuncs, LineIntersections)
{
    // These are endless lines too. In the third row the second line is y = 1 + x / 2, which gives
    // 2.5 at x = 3, past its own end at x = 2.
    const struct { const char* what; float p0[2], p1[2], q0[2], q1[2]; int found; float x, y; } cases[] = {
        { "crossing", { 0, 0 }, { 2, 2 }, { 0, 2 }, { 2, 0 }, 1, 1, 1 },
        { "parallel", { 0, 0 }, { 2, 2 }, { 0, 1 }, { 2, 3 }, 0, 0, 0 },
        { "the first vertical", { 3, -1 }, { 3, 5 }, { 0, 1 }, { 2, 2 }, 1, 3, 2.5f },
        { "the second vertical", { 0, 1 }, { 2, 2 }, { -2, 7 }, { -2, 8 }, 1, -2, 0 },
        { "both vertical", { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        float at[2] = { 0, 0 };
        ASSERT_EQ(GetIntersect(c.p0, c.p1, c.q0, c.q1, at), c.found) << c.what;
        if (!c.found)
            continue;
        EXPECT_NEAR(at[0], c.x, 1e-5f) << c.what;
        EXPECT_NEAR(at[1], c.y, 1e-5f) << c.what;
    }
}

TEST(GeomFuncs, DirectionsTurnEvenlyAndRectanglesLerp)
{
    // The angle is what moves evenly: a third of the 90 degree turn is 30 degrees, giving (cos 30,
    // 0, sin 30). Blending the components and normalising would give about (0.894, 0, 0.447). A
    // negative t stays at the start.
    const struct { float t; tVect3 expected; } cases[] = {
        { 0.5f, { 0.70710677f, 0, 0.70710677f } },
        { 0.0f, { 1, 0, 0 } },
        { -1.0f, { 1, 0, 0 } },
        { 1.0f, { 0, 0, 1 } },
        { 1.0f / 3.0f, { 0.8660254f, 0, 0.5f } },
    };
    const tVect3 to(0, 0, 1);
    for (const auto& c : cases) {
        tVect3 out;
        LerpDirs(tVect3(1, 0, 0), &to, c.t, &out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.t;
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.t;
    }
    const float a[4] = { 0, 10, 20, 30 }, b[4] = { 4, 14, 28, 38 };
    float out[4];
    // The last two arguments make the fraction 1 / 4, so the third value is 20 + (28 - 20) / 4 =
    // 22.
    LerpRet(a, b, out, 1.0f, 4.0f);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{ 1, 11, 22, 32 }));
}

namespace {

// A model whose box the test sets; keeps what it was asked.
class cBoxModel : public cModel
{
public:
    void Update(float) override { m_Calls.push_back("Update"); }
    void SetScaleRel(const tVect3* scale) override { m_Calls.push_back("Scale " + std::to_string(int(scale->x))); }
    void SetRotAngles(const tVect3*) override { m_Calls.push_back("Rotation"); }
    // The box stays as set whatever scale or rotation was asked for, so the expected result
    // depends on m_Box alone.
    void GetAABB(tAABB* box) override { *box = m_Box; }
    tAABB m_Box = tAABB(tVect3(0, 0, -1), tVect3(1, 1, 3));
    std::vector<std::string> m_Calls;
};

} // namespace

TEST(GeomFuncs, ModelsAreFramedByTheirDepth)
{
    cBoxModel model;
    float scale = 9.0f;
    SetModelBound(&model, 2.0f, &scale);
    // The box runs from -1 to 3 in z, a depth of 4, and 2 / 4 = 0.5. Its width and height of 1
    // play no part.
    EXPECT_EQ(scale, 0.5f);
    EXPECT_EQ(model.m_Calls, (std::vector<std::string>{ "Update", "Scale 1", "Rotation" }));
    model.m_Box = tAABB(tVect3(0, 0, 2), tVect3(5, 5, 2));
    // With a depth of 0 there is no ratio to take, so scale must still hold the 0.5 of the call
    // before.
    SetModelBound(&model, 2.0f, &scale);
    EXPECT_EQ(scale, 0.5f) << "flat in z: left alone";
    SetModelBound(nullptr, 2.0f, &scale);
}

TEST(GeomFuncs, TheCameraSeesTheModelAtTheScreenPoint)
{
    test::cRecordingRender render(800, 600);
    // Declared after the renderer, so the scope ends before the renderer it points to is
    // destroyed.
    test::cRenderScope scope(&render);
    const tVect3 model(10, 20, 30), modelAngles(0, 0, 0), viewAngles(20, 45, 10);
    cRenderCamera camera;
    GetCameraForRenderedModel(200, 150, &model, &modelAngles, &viewAngles, 5.0f, &camera);

    // The rotation is the view's, as the camera builds it from the same angles.
    cRenderCamera reference;
    reference.SetRotation(viewAngles);
    // The reference was given a rotation but no position, so the comparison stops after the first
    // 11 elements.
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(camera.m_mCamera[i], reference.m_mCamera[i], 1e-5f) << i;
    // The model's origin is at the depth in front of the camera and at the point on the screen.
    tVect3 seen;
    VecMulMat43(&model, camera.m_mView, &seen);
    EXPECT_NEAR(seen.z, 5.0f, 1e-4f);
    // The projection back to pixels must use the camera under test, so it is set before
    // CameraToScreen is called.
    render.SetCamera(&camera);
    float x, y;
    render.CameraToScreen(seen, &x, &y);
    EXPECT_NEAR(x, 200.0f, 1e-2f);
    EXPECT_NEAR(y, 150.0f, 1e-2f);

    tVect3 centre;
    // The middle of the 800 x 600 screen lies on the view axis, so x and y come out as 0 and the
    // depth passes through.
    const tVect3 middle(400, 300, 7);
    ScreenToRenderCamera(&middle, &centre, &camera);
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    EXPECT_EQ(centre.z, 7.0f);
}

TEST(SysFuncs, CalendarSecondsOfNowAndOfAFile)
{
    const int32_t before = int32_t(time(nullptr));
    const int32_t now = GetSysTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);

    test::cTempDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // time is read. The lookup below spells the name in another case on purpose.
    std::ofstream(dir / "Catch.sav") << "x";
    const int32_t written = GetFileWriteTime((dir / "CATCH.SAV").c_str());
    // Two seconds of slack either way allow for file times coarser than the clock.
    EXPECT_GE(written, before - 2);
    EXPECT_LE(written, GetSysTime() + 2);
    EXPECT_EQ(GetFileWriteTime((dir / "missing.sav").c_str()), 0);
    EXPECT_EQ(GetFileWriteTime(dir.Path().c_str()), 0) << "a directory";
    EXPECT_EQ(GetFileWriteTime(nullptr), 0);
}
