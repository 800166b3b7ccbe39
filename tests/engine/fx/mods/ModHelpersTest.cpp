/*
 * Checks two helpers of the effect modifiers: one collects the skeleton bones that an effect's
 * carrying bone names for a purpose, the other builds the matrix that places an effect. The first
 * test needs a carrier inside the same skeleton as the bones it names; the second multiplies
 * points by the matrix and compares them with turns worked out by hand.
 */
#include "engine/fx/mods/ModHelpers.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/anim/bones/BoneFx.h"
#include "engine/fx/FXBase.h"
#include "support/BoneSkeletons.h"

TEST(ModHelpers, TheCarryingBoneNamesBonesOfItsSkeleton)
{
    cBoneSkeleton* skeleton = test::NamedSkeleton({ "root", "b", "c" });
    auto* carrier = static_cast<cBoneFx*>(cBoneFx::CreateModel());
    skeleton->AddBone(carrier);
    carrier->m_pSkeleton = skeleton;
    carrier->SetName("carrier");
    skeleton->BoneAt(0)->AddChild(carrier);
    // Four names give two bones: the unknown and the empty one are skipped, and the order is that
    // of the parameters, c before b, not that of the skeleton.
    for (const char* name : { "c", "missing", "", "b" })
        carrier->SetParam("fxgenerator", name);
    carrier->SetParam("fxcolider", "root");

    cFXBase fx;
    cBoneStatic* bones[kFXMaxCarrierBones] = {};
    EXPECT_EQ(FXCarrierBones(&fx, FXBONES_GENERATOR, bones), 0);
    fx.carrier = carrier;
    ASSERT_EQ(FXCarrierBones(&fx, FXBONES_GENERATOR, bones), 2);
    EXPECT_STREQ(bones[0]->GetName(), "c");
    EXPECT_STREQ(bones[1]->GetName(), "b");
    ASSERT_EQ(FXCarrierBones(&fx, FXBONES_COLIDER, bones), 1);
    EXPECT_EQ(bones[0], skeleton->BoneAt(0));
    EXPECT_EQ(FXCarrierBones(&fx, FXBONES_MAGNETIC, bones), 0);
    // A bone that carries no effects names nothing.
    fx.carrier = skeleton->BoneAt(1);
    EXPECT_EQ(FXCarrierBones(&fx, FXBONES_GENERATOR, bones), 0);
    skeleton->Destroy();
}

TEST(ModHelpers, ThePlacementRollsThenPitchesThenYaws)
{
    const struct { tVect3 rot, point, expected; } cases[] = {
        { tVect3(0, 0, 0), tVect3(1, 2, 3), tVect3(1, 2, 3) },
        { tVect3(0, 90, 0), tVect3(1, 0, 0), tVect3(0, 0, -1) },
        { tVect3(90, 0, 0), tVect3(0, 1, 0), tVect3(0, 0, 1) },
        { tVect3(0, 0, 90), tVect3(1, 0, 0), tVect3(0, 1, 0) },
        // Roll first: X turns to Y, then the pitch turns Y to Z.
        { tVect3(90, 0, 90), tVect3(1, 0, 0), tVect3(0, 0, 1) },
    };
    for (const auto& c : cases) {
        cFXBase fx;
        fx.rot = c.rot;
        fx.pos = tVect3(10, 20, 30);
        float m[16];
        FXPlacementMatrix(&fx, m);
        const tVect3& p = c.point;
        // The point is a row vector, so the translation sits in m[12] to m[14]. In the last case
        // (1, 0, 0) turns to (0, 0, 1), which the position moves to (10, 20, 31).
        const tVect3 out(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                         p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
        EXPECT_NEAR(out.x, c.expected.x + 10.0f, 1e-5f) << c.rot.x << " " << c.rot.y << " " << c.rot.z;
        EXPECT_NEAR(out.y, c.expected.y + 20.0f, 1e-5f) << c.rot.x << " " << c.rot.y << " " << c.rot.z;
        EXPECT_NEAR(out.z, c.expected.z + 30.0f, 1e-5f) << c.rot.x << " " << c.rot.y << " " << c.rot.z;
        EXPECT_FLOAT_EQ(m[15], 1.0f);
    }
}
