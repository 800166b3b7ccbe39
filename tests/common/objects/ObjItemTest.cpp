// The generic item: its states from the machine of its model's first part, the
// forced switch-off, its box, the tag it hangs on, and its script class.

#include "common/objects/ObjItem.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "common/objects/ScrItem.h"
#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/object/ObjManager.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "support/script/ClassExport.h"
#include "support/script/ProbeClass.h"

namespace {

// A state that counts its beginnings.
class cCountedState : public cBodyState
{
public:
    explicit cCountedState(const char* name) : cBodyState(name) {}
    // Counting the beginnings tells a state that was entered again from one that was merely kept,
    // which the state's name alone cannot show.
    void Begin() override { m_nBegun++; }
    int m_nBegun = 0;
};

// A model of one part whose machine has the states named.
class cStatedModel : public test::cFakeModel
{
public:
    // States join the machine in the order given. The raw pointers are also kept in m_States, so
    // that a test can read their counters later.
    explicit cStatedModel(const std::vector<const char*>& states)
    {
        SetName("rod.mdl");
        m_pMachine = new cBodyStateMachine;
        for (const char* name : states) {
            auto* state = new cCountedState(name);
            m_States.push_back(state);
            m_pMachine->AddState(state);
        }
        // The item finds its state through the body machine of the model's first part, so the
        // machine has to hang here.
        m_Part.m_pstmBody = m_pMachine;
    }
    int GetPartCount() override { return 1; }
    cModelPart* GetPart(int index) override { return index == 0 ? &m_Part : nullptr; }
    using cModel::GetPart;
    // The comparison is exact, so "Inactive" and "inactive" are two states. When a name was given
    // twice, the first of that name is returned; null means there is none.
    cCountedState* State(const char* name)
    {
        for (cCountedState* state : m_States)
            if (std::string(state->GetName()) == name)
                return state;
        return nullptr;
    }

    cModelPart m_Part;
    cBodyStateMachine* m_pMachine;
    std::vector<cCountedState*> m_States;
};

class Item : public ::testing::Test
{
protected:
    // An item with a model whose machine has these states, in the first of them.
    cStatedModel* Give(cObjItem& item, const std::vector<const char*>& states)
    {
        auto* model = new cStatedModel(states);
        item.m_pModel = model;
        // Entering the first state already counts as one beginning of it. The list must not be
        // empty, since states[0] is read without a check.
        model->m_pMachine->GotoState(states[0]);
        return model;
    }

    test::cFakeModelManager m_Models;
};

} // namespace

TEST_F(Item, StatesByTheMachinesStateName)
{
    cObjItem item;
    EXPECT_STREQ(item.GetCurrentState(), "") << "no model";
    // An item without a model counts as active although its state name is empty.
    EXPECT_EQ(item.GetState(), cObjItem::STATE_ACTIVE);
    cStatedModel* model = Give(item, { "Activate", "", "Deactivate", "Inactive", "inactive" });
    const struct
    {
        const char* name;
        // Only the exact names "Activate", "Deactivate" and "Inactive" have numbers of their own;
        // the empty name and the lower-case "inactive" both fall to 2.
        int state;
    } cases[] = { { "Activate", 1 }, { "", 2 }, { "Deactivate", 3 }, { "Inactive", 4 }, { "inactive", 2 } };
    for (const auto& c : cases) {
        ASSERT_EQ(model->m_pMachine->GotoState(c.name), 1) << c.name;
        EXPECT_STREQ(item.GetCurrentState(), c.name);
        EXPECT_EQ(item.GetState(), c.state) << c.name;
    }
}

TEST_F(Item, ActivateSkipsOnlyWhereItAlreadyIs)
{
    const struct
    {
        const char* from;
        int on;
        const char* to;
        // Switching on does nothing from "Idle", and switching off does nothing from "Inactive".
        // The passing states are not skipped: "Activate" switched on again begins once more, and
        // so does "Deactivate" switched off.
        const char* begun;   // the state begun again, or null when nothing happened
    } cases[] = {
        { "Activate", 1, "Activate", "Activate" },
        { "Idle", 1, "Idle", nullptr },
        { "Inactive", 0, "Inactive", nullptr },
        { "Deactivate", 0, "Deactivate", "Deactivate" },
        { "Inactive", 1, "Activate", "Activate" },
        { "Idle", 0, "Deactivate", "Deactivate" },
    };
    for (const auto& c : cases) {
        cObjItem item;
        // The starting state comes first and is named again further on, so the machine holds two
        // states of that name.
        cStatedModel* model = Give(item, { c.from, "Activate", "Deactivate", "Inactive", "Idle" });
        // Give has already begun the starting state once; without the reset a skipped call and a
        // repeated beginning could not be told apart.
        for (cCountedState* state : model->m_States)
            state->m_nBegun = 0;
        // Marks the machine as waiting. Changing state has to clear the mark, while a skipped call
        // must leave it alone.
        model->m_pMachine->m_bLatent = 1;
        item.Activate(c.on);
        const std::string what = std::string(c.from) + " " + std::to_string(c.on);
        EXPECT_STREQ(item.GetCurrentState(), c.to) << what;
        if (c.begun) {
            EXPECT_EQ(model->State(c.begun)->m_nBegun, 1) << what;
            EXPECT_EQ(model->m_pMachine->m_bLatent, 0) << what << ": the wait is ended";
        } else {
            EXPECT_EQ(model->m_pMachine->m_bLatent, 1) << what;
        }
    }
}

TEST_F(Item, ForceDeactivateEndsInactiveAndLogsWhatWentWrong)
{
    test::cLogCapture log;
    cObjItem item;
    item.ForceDeactivate();   // no model: nothing
    // There is no "Deactivate" state here, so the ordinary switch-off has nowhere to go and the
    // warning names the state the item was stuck in.
    cStatedModel* model = Give(item, { "Idle", "Inactive" });
    item.ForceDeactivate();
    EXPECT_STREQ(item.GetCurrentState(), "Inactive");
    EXPECT_TRUE(log.Has("Warning: Item not deactivating (Model: rod.mdl State: Idle)!\n")) << log.Get();
    // The item does end up in "Inactive", so the messages for later failures must stay out of the
    // log.
    EXPECT_FALSE(log.Has("Item not deactivated"));
    EXPECT_FALSE(log.Has("LatenKill"));
    EXPECT_EQ(model->State("Inactive")->m_nBegun, 2) << "the step and the last";

    log.Clear();
    model->State("Inactive")->m_nBegun = 0;
    // The second call finds the item already inactive and must leave at once, beginning no state
    // and logging nothing.
    item.ForceDeactivate();
    EXPECT_EQ(model->State("Inactive")->m_nBegun, 0) << "already inactive";
    EXPECT_EQ(log.Get(), "");

    // Both states present: no warning.
    cObjItem clean;
    Give(clean, { "Idle", "Deactivate", "Inactive" });
    clean.ForceDeactivate();
    EXPECT_STREQ(clean.GetCurrentState(), "Inactive");
    EXPECT_EQ(log.Get(), "");
}

TEST_F(Item, TheBoxIsTwoMetresUntilAModelGivesItsOwn)
{
    cObjItem item;
    // The position has to be set before the model, because the model's box is given in world
    // coordinates and is turned into a local one against it.
    item.m_vPos = tVect3(10, 20, 30);
    item.UpdateAABB();
    // Without a model the box reaches one unit each way from the position: 10 - 1 = 9 at the low
    // end of x and 30 + 1 = 31 at the high end of z.
    EXPECT_EQ(item.m_AABB.min.x, 9.0f);
    EXPECT_EQ(item.m_AABB.max.z, 31.0f);
    m_Models.m_Settings.m_Box = tAABB(9.5f, 18.0f, 27.0f, 10.5f, 22.0f, 33.0f);
    item.SetModel("bait.mdl");
    ASSERT_NE(item.m_pModel, nullptr);
    // The local box is the world box less the position: 18 - 20 = -2 in y and 33 - 30 = 3 in z.
    EXPECT_EQ(item.m_vLocalMin.y, -2.0f);
    EXPECT_EQ(item.m_vLocalMax.z, 3.0f);
    // Moving the item shows that the box is rebuilt from the local one: x from 9.5 - 10 = -0.5, y
    // up to 22 - 20 = 2.
    item.m_vPos = tVect3(0, 0, 0);
    item.UpdateAABB();
    EXPECT_EQ(item.m_AABB.min.x, -0.5f);
    EXPECT_EQ(item.m_AABB.max.y, 2.0f);
}

TEST_F(Item, TheConstructorsDefaults)
{
    cObjItem item;
    EXPECT_STREQ(item.GetScriptClassName(), "cScrItem");
    EXPECT_EQ(item.m_wRenderFlags & 0x0848, 0x0848);
    EXPECT_NE(item.m_nEntityFlags & 0x10, 0);
    EXPECT_TRUE(item.IsEntityKindOf("obj_scripted_entity"));
}

namespace {

// The item script class on the test's registry.
class ItemScript : public Item, public test::cScriptClassesAside
{
protected:
    ItemScript()
    {
        // The parent is registered first because its replicator is what ties cScrItem to it. The
        // export comes last, when both classes are on the registry.
        cClassReplicator* entity = AddClass("cScrEntity", static_cast<int32_t>(sizeof(cScrEntity)),
                                            []() -> cBaseClass* { return new cScrEntity; });
        AddClass("cScrItem", static_cast<int32_t>(sizeof(cScrItem)), []() -> cBaseClass* { return new cScrItem; },
                 entity);
        test::ExportClassesInto(m_Home.Path());
    }

    // Members are constructed before the constructor's body runs, so the folder already exists
    // when the classes are exported into it.
    test::cTempDir m_Home;
};

} // namespace

TEST_F(ItemScript, TheTagItHangsOnOrADot)
{
    const test::tClassExport exported = test::ClassExport("cScrItem");
    ASSERT_TRUE(exported.found);
    EXPECT_EQ(exported.parent, "cScrEntity");
    EXPECT_EQ(exported.functions, std::vector<std::string>{ "GetAttachTag" });

    cObjManager manager;
    auto* holder = static_cast<cObjScriptedEntity*>(cObjManager::CreateEntity("obj_scripted_entity", 0));
    auto* item = static_cast<cObjItem*>(cObjManager::CreateEntity("obj_item", 0));
    manager.AddEntity(holder);
    manager.AddEntity(item);
    // Names and tags go by the same index, so tag 1 is "hand_r" in both lists; the item is
    // attached by that index and must answer with the name.
    m_Models.m_Settings.m_TagNames = { "origin", "hand_r" };
    m_Models.m_Settings.m_Tags.resize(2);
    m_Models.m_Settings.m_Tags[1].SetName("hand_r");
    holder->SetModel("angler.mdl");
    ASSERT_NE(holder->m_pModel, nullptr);

    // The script object starts with no entity. The call must then log its name and still return
    // the dot, so the caller gets a usable string.
    cScrItem script;
    test::cLogCapture log;
    EXPECT_STREQ(script.GetAttachTag(), ".") << "no item";
    EXPECT_TRUE(log.Has("GetAttachTag")) << log.Get();
    script.m_pEntity = item;
    EXPECT_STREQ(script.GetAttachTag(), ".") << "hanging on nothing";
    ASSERT_EQ(item->Attach(holder->GetSlot(), 1, 1, g_vZero), 1);
    EXPECT_STREQ(script.GetAttachTag(), "hand_r");
    EXPECT_STREQ(item->GetAttachTag(), "hand_r");
    item->Detach();
    // An index of -1 hangs the item on the parent itself and not on one of its tags. There is a
    // parent but no tag name to give, so the answer is the same dot as for a loose item.
    ASSERT_EQ(item->Attach(holder->GetSlot(), -1, 1, g_vZero), 1);
    EXPECT_STREQ(item->GetAttachTag(), ".") << "on the parent's origin";
    item->Detach();
    EXPECT_STREQ(item->GetAttachTag(), ".");
}
