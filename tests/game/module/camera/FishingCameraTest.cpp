// The angler's camera: its distance by the angler's mode, the steeper view of a
// near hooked fish, the fish-jump close-up and the cast cinematic.

#include "game/module/camera/FishingCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

#include "engine/core/math/Matrix.h"
#include "engine/core/system/Random.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "game/play/tackle/Reel.h"
#include "support/CameraScope.h"

namespace {

using test::cCameraScope;

// A seed whose first draw is below 8192 (or not).
uint32_t SeedDrawing(bool below)
{
    // The trial draw moves the generator on, so callers pass the returned seed to SetRandomSeed
    // again before the camera makes its own draw.
    for (uint32_t seed = 1;; ++seed) {
        SetRandomSeed(seed);
        if ((RandomInt() < 8192) == below)
            return seed;
    }
}

// The angler with his rod and lure; the fishing camera current.
class FishingCamera : public ::testing::Test
{
protected:
    FishingCamera()
    {
        // The angler's list gets pointers to members of this fixture, so the destructor takes them
        // out again.
        m_Angler.m_Items.Insert(&m_Rod);
        m_Angler.m_Items.Insert(&m_Lure);
        m_pCamera = static_cast<cFishingCamera*>(Manager().SelectCamera(cCameraManager::CAMERA_FISHING, 0));
    }
    ~FishingCamera() override
    {
        // Members are destroyed in reverse order, the angler first, then the fish, then the lure.
        // The lure would outlive the fish it points to, so the link is cut here, and the list is
        // emptied while the rod and lure still exist.
        m_Lure.m_pBiteFish = nullptr;
        m_Angler.m_Items.Empty();
    }
    cCameraManager& Manager() { return m_Scope.m_Manager; }
    // Steps the camera itself rather than the manager, so count times frameTime is the simulated
    // time: 50 frames of 0.02 are one second.
    void Frames(int count, float frameTime)
    {
        for (int i = 0; i < count; ++i)
            m_pCamera->Update(frameTime, &m_Angler);
    }

    // Declared first, so the manager exists before the game objects and outlives them.
    cCameraScope m_Scope;
    cObjFishingRod m_Rod;
    cObjFishingBait m_Lure;
    cObjBaseFish m_Fish;
    cObjPlayer m_Angler;
    cFishingCamera* m_pCamera = nullptr;
};

} // namespace

TEST_F(FishingCamera, TheDistanceFollowsTheAnglersMode)
{
    m_Angler.m_byFishingState = cObjPlayer::AS_CASTING;
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(cCameraScope::Var(g_CamDistanceSlot), 3.0f) << "fishing";
    // The mode does not change between the two frames, so the camera has no reason to put its own
    // distance back over the 5.
    SetCamVar(CAMVAR_DISTANCE, 5.0f);
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(cCameraScope::Var(g_CamDistanceSlot), 5.0f) << "the player's distance stands in the same mode";
    // The first pass starts from the player's 5.0 and so shows that a change of mode overwrites
    // it.
    for (uint8_t mode : { cObjPlayer::AS_SITTING, cObjPlayer::AS_DRIVING }) {
        m_Angler.m_byFishingState = mode;
        Frames(1, 0.02f);
        EXPECT_FLOAT_EQ(cCameraScope::Var(g_CamDistanceSlot), 3.5f) << "mode " << int(mode);
    }
}

TEST_F(FishingCamera, AHookedFishSteepensTheViewAsItComesClose)
{
    m_Lure.m_pBiteFish = &m_Fish;
    // The expected angles fall in a straight line from 20 degrees at 5 units to 0 at 20 units: at
    // 12.5 that is 20 * (20 - 12.5) / 15 = 10. The fish's depth of 2 does not count; with it the
    // distance would be about 12.66 and the angle about 9.8.
    const struct { float distance, angleUp; } cases[] = { { 3.0f, 20.0f }, { 5.0f, 20.0f }, { 12.5f, 10.0f },
                                                          { 20.0f, 0.0f }, { 40.0f, 0.0f } };
    for (const auto& c : cases) {
        m_Fish.m_vPos = tVect3(0.0f, -2.0f, c.distance);
        Frames(1, 0.02f);
        EXPECT_NEAR(cCameraScope::Var(g_CamAngleUpSlot), c.angleUp, 1e-4f) << c.distance;
        // With a fish on the line the request is ignored, so the expected value stays that of the
        // case.
        m_pCamera->SetAngleUp(5.0f);
        EXPECT_NEAR(cCameraScope::Var(g_CamAngleUpSlot), c.angleUp, 1e-4f) << "the camera holds its own angle";
    }
    // One frame has to pass after the release before the camera accepts a vertical angle again.
    m_Lure.m_pBiteFish = nullptr;
    Frames(1, 0.02f);
    m_pCamera->SetAngleUp(5.0f);
    EXPECT_NEAR(cCameraScope::Var(g_CamAngleUpSlot), 5.0f, 1e-4f);
    // SetAngleUp adds to the angle, so without the lock this second 5 would bring it to 10.
    CameraReact2CatchFish(1);
    m_pCamera->SetAngleUp(5.0f);
    EXPECT_NEAR(cCameraScope::Var(g_CamAngleUpSlot), 5.0f, 1e-4f) << "a catch locks the vertical angle";
    CameraReact2CatchFish(0);
    // Adding 50 to the 5 already there would give 55; the limit holds it at 20.
    m_pCamera->SetAngleUp(50.0f);
    EXPECT_NEAR(cCameraScope::Var(g_CamAngleUpSlot), 20.0f, 1e-4f) << "at most 20";
}

TEST_F(FishingCamera, AJumpingFishIsClosedInOnAndZoomedTo30)
{
    m_Lure.m_pBiteFish = &m_Fish;
    m_Fish.m_vPos = tVect3(0.0f, 0.0f, 30.0f);
    // One second for the camera to settle, so that the distance measured below comes from the jump
    // alone.
    Frames(50, 0.02f);
    // The flag is a request: the next update takes it up, sets m_bJumpActive and records the
    // starting position in m_vJumpStart.
    m_pCamera->m_dwFlags |= cBaseCamera::FLAG_FISH_JUMP;
    Frames(1, 0.02f);
    ASSERT_EQ(m_pCamera->m_bJumpActive, 1);
    const tVect3 start = m_pCamera->m_vJumpStart;
    float farthest = 0.0f;
    // Counting starts at 2 because the frame above was the first of the jump. Frame 180 is 3.6 s,
    // just past the end at 3.5 s.
    for (int frame = 2; frame <= 180; ++frame) {
        Frames(1, 0.02f);
        const float t = frame * 0.02f;
        const tVect3 moved = VecDiff(m_pCamera->m_vPosition, start);
        farthest = std::max(farthest, VecLength(&moved));
        // The zoom moves in before this span and out after it; in between the field of view must
        // be exactly 30.
        if (t >= 0.7f && t <= 2.9f) {
            EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 30.0f) << "at " << t << " s";
        }
    }
    // The tolerance works both ways: the camera must get to 6 units as well as stay within them,
    // though the fish is 30 away.
    EXPECT_NEAR(farthest, 6.0f, 0.05f) << "never more than 6 units towards the fish";
    EXPECT_EQ(m_pCamera->m_bJumpActive, 0) << "over after 3.5 s";
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 75.0f) << "the natural end gives the field of view back";

    // A fish within 5 units arms the jump but starts nothing until it is farther.
    m_Fish.m_vPos = tVect3(0.0f, 0.0f, 4.0f);
    // The flag is set once here and not again before the fish moves to 8 units, so the request has
    // to outlast the five frames in which nothing starts.
    m_pCamera->m_dwFlags |= cBaseCamera::FLAG_FISH_JUMP;
    Frames(5, 0.02f);
    EXPECT_EQ(m_pCamera->m_bJumpActive, 0);
    m_Fish.m_vPos = tVect3(0.0f, 0.0f, 8.0f);
    Frames(1, 0.02f);
    EXPECT_EQ(m_pCamera->m_bJumpActive, 1);
    Manager().SelectCamera(cCameraManager::CAMERA_BOAT, 0);
    EXPECT_EQ(m_pCamera->m_bJumpActive, 0) << "leaving ends the jump at once";
}

TEST_F(FishingCamera, OneCastInFourWatchesTheLureLandAndEndsASecondAfterItSinks)
{
    g_fWaterLevel = 0.5f;
    // A target cast: the line predicts its landing at the target.
    m_Rod.m_pReel = new cReel(&m_Rod);
    m_Rod.m_pReel->m_bTargetCast = 1;
    // sqrt(12 * 12 + 16 * 16) = 20, well inside the range of 6 to 40 units in which the cinematic
    // may run.
    m_Rod.m_pReel->m_vTarget = tVect3(12.0f, 0.5f, 16.0f);  // 20 units away
    m_Lure.m_vPos = tVect3(0.0f, 2.0f, 1.0f);
    // Two seconds to settle at the angler; the position kept next is what the camera must come
    // back to at the end.
    Frames(8, 0.25f);
    const tVect3 rest = m_pCamera->m_vPosition;

    SetRandomSeed(SeedDrawing(false));
    // The test sets the cinematic going by its fields. The draw comes in the next update, which
    // clears the flag again when the draw fails.
    m_pCamera->m_bCinematicActive = 1;
    m_pCamera->m_fCinematicTime = 0.0f;
    Frames(1, 0.25f);
    EXPECT_EQ(m_pCamera->m_bCinematicActive, 0) << "three casts in four show nothing";

    SetRandomSeed(SeedDrawing(true));
    m_pCamera->m_bCinematicActive = 1;
    Frames(1, 0.25f);
    // The camera stands 0.6 above the landing point, at a height of 1.1.
    const tVect3 point(12.0f, 0.5f + 0.6f, 16.0f);
    test::ExpectNearVec(m_pCamera->m_vPosition, point, 1e-5f, "the camera waits above the landing point");
    // At height 1.0 the lure is still above the water level of 0.5, so the closing second has not
    // begun. The zero tolerance below means that the camera may not move at all.
    m_Lure.m_vPos = tVect3(10.0f, 1.0f, 14.0f);
    Frames(3, 0.25f);
    test::ExpectNearVec(m_pCamera->m_vPosition, point, 0.0f, "and watches the lure fly");
    // A height of 0.4 is under the water level and starts the closing second. The four frames
    // begin at 0, 0.25, 0.5 and 0.75 s and keep the cinematic; the fifth reaches the full second
    // and ends it.
    m_Lure.m_vPos = tVect3(12.0f, 0.4f, 16.0f);
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1, 0.25f);
        EXPECT_EQ(m_pCamera->m_bCinematicActive, 1) << frame * 0.25f << " s after the lure sank";
    }
    Frames(1, 0.25f);
    EXPECT_EQ(m_pCamera->m_bCinematicActive, 0) << "a second after the lure sank";
    // A slow glide back would still be many units away after one frame, so the small limit proves
    // a cut.
    const tVect3 back = VecDiff(m_pCamera->m_vPosition, rest);
    EXPECT_LT(VecLength(&back), 0.3f) << "back at the angler in the same frame";

    // A landing point nearer than 6 or farther than 40 units shows nothing.
    for (const tVect3& landing : { tVect3(3.0f, 0.0f, 4.0f), tVect3(0.0f, 0.0f, 41.0f) }) {
        // The seed passes the draw, so the distance alone can refuse: the first point is 5 units
        // away, the second 41.
        SetRandomSeed(SeedDrawing(true));
        m_Rod.m_pReel->m_vTarget = landing;
        m_pCamera->m_bCinematicActive = 1;
        m_pCamera->m_fCinematicTime = 0.0f;
        Frames(1, 0.25f);
        EXPECT_EQ(m_pCamera->m_bCinematicActive, 0) << landing.z;
    }
}

// A paused demonstration turns the camera all round the angler, past the guide who stands
// beside him: it circles high over a standing man's head and wide of him, looking low on the
// angler, so that his head and feet both stand well inside the view; after it the player's
// own orbit comes back.
TEST_F(FishingCamera, ADemonstrationCirclesOverTheGuideAndShowsTheAnglerWhole)
{
    // The angle in degrees between two directions of any length but zero. Rounding can push the
    // cosine of nearly parallel vectors just past 1, where acos gives NaN, hence the clamp.
    const auto degreesOff = [](const tVect3& axis, const tVect3& way) {
        const float cosine = VecDot(axis, way) / (VecLength(&axis) * VecLength(&way));
        return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.29578f;
    };
    Frames(100, 0.02f);
    const float ownHeight = m_pCamera->m_vPosition.y;
    g_bTutorialDemo = 1;
    // Four seconds for the camera to rise to the demonstration's orbit before the heights are
    // checked.
    Frames(200, 0.02f);
    // SetAngle turns by a step, so 36 steps of 10 degrees make the full circle, with 0.2 s after
    // each for the camera to follow.
    for (int turn = 0; turn < 36; ++turn) {
        m_pCamera->SetAngle(10.0f);
        Frames(10, 0.02f);
        const tVect3 at = m_pCamera->m_vPosition;
        // A standing head is taken as 1.8 high, as in the head vector below, and one more unit
        // makes 2.8.
        EXPECT_GT(at.y - m_Angler.m_vPos.y, 2.8f) << "a metre over the guide's head, at " << turn * 10;
        EXPECT_GT(FlatDistance(at, m_Angler.m_vPos), 4.0f) << turn * 10;
        const tVect3 head = VecDiff(VecSum(m_Angler.m_vPos, tVect3(0.0f, 1.8f, 0.0f)), at);
        const tVect3 feet = VecDiff(m_Angler.m_vPos, at);
        // Head and feet are measured separately from the view axis, so a camera aimed too high or
        // too low fails on one of them.
        EXPECT_LT(degreesOff(m_pCamera->m_vLookAxis, head), 22.0f) << turn * 10;
        EXPECT_LT(degreesOff(m_pCamera->m_vLookAxis, feet), 22.0f) << turn * 10;
    }
    g_bTutorialDemo = 0;
    // The way back is gradual too, so six seconds pass before the orbit is compared.
    Frames(300, 0.02f);
    EXPECT_NEAR(m_pCamera->m_vPosition.y, ownHeight, 0.25f) << "the player's orbit after the demonstration";
    EXPECT_NEAR(FlatDistance(m_pCamera->m_vPosition, m_Angler.m_vPos), 3.5f, 0.25f);
}
