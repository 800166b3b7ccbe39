// The rod's script class: it hangs the rod on a tag of its owner once and takes it
// off again.

#include "game/play/script/ScrBaseRod.h"

#include <gtest/gtest.h>
#include <memory>

#include "game/play/angler/ObjPlayer.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/PartFixtures.h"
#include "support/angler/AnglerKit.h"

namespace {

// Client 0's angler holding its rod, its model a hand with two tags.
class RodScript : public ::testing::Test
{
protected:
    // The parent list { -1, 0, 1 } chains the bones: root is index 0, hand_r is 1 under it, hrod
    // is 2 under hand_r. The tests read these indices back as m_nParentTag.
    RodScript() : m_Rig({ "root", "hand_r", "hrod" }, { -1, 0, 1 })
    {
        m_Kit.SpawnPlayer();
        m_Rig.AddPart("body", "root");
        m_Rig.Gather();
        EXPECT_TRUE(Angler()->UseRod(7, 0));
        m_pModel = std::make_unique<test::cPartsInstance>(&m_Rig.def);
        m_pLend = std::make_unique<test::tLendModel>(Angler(), m_pModel.get(), true);
        m_Script.m_pEntity = Rod();
        // Every test starts from a rod that hangs on nothing, so whatever attachment it later
        // finds was made by the script.
        Rod()->Detach();
        Rod()->SetAttachTag(nullptr);
    }
    // This body runs before the members are destroyed, so the rod drops its pointer to a bone of
    // m_pModel while model and angler still exist.
    ~RodScript() override
    {
        if (Rod()) {
            Rod()->Detach();
            Rod()->SetAttachTag(nullptr);
        }
        m_Script.m_pEntity = nullptr;
    }
    static cObjPlayer* Angler() { return test::cAnglerKit::Angler(); }
    static cObjFishingRod* Rod() { return Angler()->GetPlayerRod(); }

    // Declaration order is a rule here, as members go in reverse: the loan ends first, then the
    // model, then the rig whose def the model was built from, and the kit with the angler last.
    test::cAnglerKit m_Kit;
    test::tPartRig m_Rig;
    std::unique_ptr<test::cPartsInstance> m_pModel;
    std::unique_ptr<test::tLendModel> m_pLend;  // given back before the model goes
    cScrBaseRod m_Script;
};

} // namespace

TEST_F(RodScript, AttachingHangsTheRodOnTheTagOnceAndDetachingClearsBoth)
{
    cObjFishingRod* rod = Rod();
    ASSERT_NE(rod, nullptr);
    // Having an owner and hanging on it are separate: m_pParent is the angler even after the
    // constructor's Detach().
    ASSERT_EQ(rod->m_pParent, Angler());
    EXPECT_EQ(m_Script.m_bAttached, 0);

    m_Script.AttachToParent("hand_r");
    EXPECT_EQ(m_Script.m_bAttached, 1);
    EXPECT_EQ(rod->m_State.m_nParent, Angler()->GetSlot());
    EXPECT_EQ(rod->m_State.m_nParentTag, 1);
    EXPECT_FLOAT_EQ(rod->m_State.m_vAttachOffset.x, 0.001f);
    EXPECT_FLOAT_EQ(rod->m_State.m_vAttachOffset.y, 0.001f);
    EXPECT_FLOAT_EQ(rod->m_State.m_vAttachOffset.z, 0.001f);
    EXPECT_EQ(rod->m_pAttachBone, m_pModel->FindBone("hand_r")) << "the skeleton grows from the tag's bone";

    // A different tag is asked for, so an attach that took effect would show as index 2 instead of
    // 1.
    m_Script.AttachToParent("hrod");
    EXPECT_EQ(rod->m_State.m_nParentTag, 1) << "a second attach changes nothing";
    EXPECT_EQ(rod->m_pAttachBone, m_pModel->FindBone("hand_r"));

    m_Script.DettachFromParent();
    EXPECT_EQ(m_Script.m_bAttached, 0);
    EXPECT_FALSE(rod->IsAttached());
    EXPECT_EQ(rod->m_pAttachBone, nullptr);
    m_Script.DettachFromParent();
    EXPECT_FALSE(rod->IsAttached()) << "detaching an unattached rod does nothing";

    // Now the other tag takes.
    m_Script.AttachToParent("hrod");
    // hrod is index 2 in the rig. It can only take because the detach set m_bAttached back to 0.
    EXPECT_EQ(rod->m_State.m_nParentTag, 2);
    EXPECT_EQ(rod->m_pAttachBone, m_pModel->FindBone("hrod"));
}

TEST_F(RodScript, ATagTheOwnerLacksOrNoRodLeavesItUnattached)
{
    m_Script.AttachToParent("no_such_tag");
    EXPECT_EQ(m_Script.m_bAttached, 0);
    EXPECT_FALSE(Rod()->IsAttached());
    EXPECT_EQ(Rod()->m_pAttachBone, nullptr);
    m_Script.AttachToParent(nullptr);
    EXPECT_EQ(m_Script.m_bAttached, 0);

    // A script object without its rod, or on another kind of entity.
    cScrBaseRod unbound;
    unbound.AttachToParent("hand_r");
    EXPECT_EQ(unbound.m_bAttached, 0);
    // The angler is a valid entity but no rod, so the script must tell the kinds apart and not
    // just test for null.
    unbound.m_pEntity = Angler();
    unbound.AttachToParent("hand_r");
    EXPECT_EQ(unbound.m_bAttached, 0);
    unbound.m_pEntity = nullptr;
}
