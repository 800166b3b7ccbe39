// The bone rotation controllers: each kind's frame from the two particles of a
// link and the bones around it, the pelvis cases, coincident particles and the
// columns scaled by the bone's relative scale.

#include "engine/anim/DynaRotCtrl.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaControlLink.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "support/PartFixtures.h"

namespace {

using tRows = std::array<float, 9>;

// A link of two particles, its control over two bones of a rig "parent" -> name -> "child" -> "grand" -> "last".
struct tLinkRig
{
    explicit tLinkRig(const char* name)
        : rig({ "parent", name, "child", "grand", "last" }, { -1, 0, 1, 1, 1 })
    {
        link.SetAtoms(&first, &second);
        control.m_pBone = rig.Bone(name);
        control.m_pBone2 = rig.Bone("child");
        control.m_pLink = &link;
    }
    ~tLinkRig()
    {
        // The bones belong to the rig; the test's control hands nothing back.
        control.m_pBone = nullptr;
    }
    void Place(const tVect3& a, const tVect3& b)
    {
        first.SetPosition(a);
        second.SetPosition(b);
    }
    test::tPartRig rig;
    cPhysMov first, second;
    cPhysBaseLink link;
    cDynaControlLink control;
};

tRows RowsOf(const float* m)
{
    tRows rows;
    for (int i = 0; i < 9; i++)
        rows[size_t(i)] = m[i] == 0.0f ? 0.0f : m[i];  // no negative zero
    return rows;
}

} // namespace

TEST(DynaRotCtrl, EachKindBuildsItsFrameFromTheLink)
{
    const struct { const char* why; int type; const char* bone; tVect3 a, b; tRows rows; } cases[] = {
        { "hinge on the parent's z", 1, "bone", { 0, 0, 0 }, { 0, 2, 0 }, { 0, 1, 0, -1, 0, 0, 0, 0, 1 } },
        { "swapped hinge", 2, "bone", { 0, 0, 0 }, { 0, 2, 0 }, { 0, 1, 0, 1, 0, 0, 0, 0, -1 } },
        { "ball and socket on the parent's x", 3, "bone", { 0, 0, 0 }, { 0, 2, 0 }, { 0, 1, 0, -1, 0, 0, 0, 0, 1 } },
        { "swapped ball and socket on the second bone's x", 4, "bone", { 0, 0, 0 }, { 0, 0, 3 },
          { 0, 0, 1, 0, 1, 0, -1, 0, 0 } },
        { "coincident particles give zero rows", 1, "bone", { 1, 1, 1 }, { 1, 1, 1 }, {} },
        { "the swapped hinge keeps the pelvis as it was", 2, "BipPelvis", { 0, 0, 0 }, { 0, 2, 0 },
          { 1, 0, 0, 0, 1, 0, 0, 0, 1 } },
        // The pelvis hinge turns about child 1 - child 2: "grand" at x = 1 and "last" at x = 1
        // give a zero line, so the frame is X alone.
        { "the pelvis hinge reads its children", 1, "BipPelvis", { 0, 0, 0 }, { 0, 2, 0 },
          { 0, 1, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        tLinkRig rig(c.bone);
        rig.Place(c.a, c.b);
        std::unique_ptr<cDynaRotCtrl> ctrl(CreateDynaRotCtrl(c.type, &rig.control));
        ASSERT_NE(ctrl, nullptr) << c.why;
        EXPECT_EQ(RowsOf(ctrl->Update()), c.rows) << c.why;
    }
    for (const int none : { 0, 5, -1 })
        EXPECT_EQ(CreateDynaRotCtrl(none, nullptr), nullptr) << none;
}

TEST(DynaRotCtrl, ThePelvisFrameLiesAcrossItsLegs)
{
    // "NewBase" stands for the pelvis, whose second and third children are the legs.
    test::tPartRig rig({ "root", "NewBase", "BipPelvis", "spine", "leg_l", "leg_r" }, { -1, 0, 0, 2, 2, 2 });
    const tVect3 left(0, 0, 1), right(0, 0, -1);
    rig.Bone("leg_l")->SetPosRel(&left);
    rig.Bone("leg_r")->SetPosRel(&right);
    cPhysMov first, second;
    first.SetPosition(g_vZero);
    second.SetPosition(tVect3(0, 2, 0));
    cPhysBaseLink link;
    link.SetAtoms(&first, &second);
    cDynaControlLink control;
    control.m_pBone = rig.Bone("NewBase");
    control.m_pLink = &link;
    cDynaRotCtrlHinge hinge(&control);
    // e = (0, 0, 1); Z = X x e = (1, 0, 0); Y = Z x X = (0, 0, 1).
    EXPECT_EQ(RowsOf(hinge.Update()), (tRows{ 0, 1, 0, 0, 0, 1, 1, 0, 0 }));
    control.m_pBone = nullptr;
}

TEST(DynaRotCtrl, ColumnsTakeTheBonesRelativeScale)
{
    tLinkRig rig("bone");
    rig.Place(g_vZero, tVect3(0, 2, 0));
    const tVect3 scale(2, 1, 1);
    rig.rig.Bone("bone")->SetScaleRel(&scale);
    cDynaRotCtrlHinge hinge(&rig.control);
    EXPECT_EQ(RowsOf(hinge.Update()), (tRows{ 0, 1, 0, -2, 0, 0, 0, 0, 1 }));
    float copied[9];
    rig.control.m_pRotCtrl = nullptr;
    rig.control.GetRot(copied);
    EXPECT_EQ(RowsOf(copied), (tRows{ 1, 0, 0, 0, 1, 0, 0, 0, 1 })) << "no controller: the identity";
}
