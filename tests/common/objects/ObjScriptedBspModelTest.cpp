// The scripted brush model: the scripted entity under its own level name and record.

#include "common/objects/ObjScriptedBspModel.h"

#include <gtest/gtest.h>

#include "engine/object/ObjManager.h"

TEST(ScriptedBspModel, IsAScriptedEntityUnderItsOwnName)
{
    cObjEntity* entity = cObjManager::CreateEntity("obj_scripted_model", 0);
    // The cast checks the C++ type, not just the name. ASSERT stops the test on null, as the lines
    // below use the pointer.
    auto* model = dynamic_cast<cObjScriptedBspModel*>(entity);
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->GetReplicator()->m_pszLevelName, "obj_scripted_model");
    EXPECT_STREQ(model->GetReplicator()->m_pszClassName, "cObjScriptedBspModel");
    // The base is compared by address, so a copy of the record with the same names would not pass.
    EXPECT_EQ(model->GetReplicator()->m_pBase, &cObjScriptedEntity::s_Replicator);
    EXPECT_EQ(model->GetReplicator()->m_nObjectSize, int32_t(sizeof(cObjScriptedEntity))) << "no fields of its own";
    EXPECT_TRUE(model->IsEntityKindOf("obj_scripted_entity"));
    EXPECT_TRUE(model->IsEntityKindOf("obj_base_entity"));
    EXPECT_EQ(cObjScriptedBspModel::s_EditorClass.m_nKind, 4);

    // Its keys are the scripted entity's, unknown ones taken as well.
    const struct { const char* key; const char* value; } keys[] = {
        { "health", "42" }, { "link_to", "parent" }, { "target_name", "crate" }, { "anything", "x" },
    };
    // HandleKey returns 1 for the made-up key "anything" too, so its result can't tell a known key
    // from an unknown one; the stored values are checked below.
    for (const auto& k : keys)
        EXPECT_EQ(model->HandleKey(k.key, k.value), 1) << k.key;
    EXPECT_EQ(model->m_fHealth, 42.0f);
    EXPECT_STREQ(model->m_szLinkTo, "parent");
    EXPECT_STREQ(model->GetTargetName(), "crate");
    // No manager holds this entity, so the test gives back its reference itself.
    model->InternalRelease();
}
