/*
 * Checks entity lookup by name and kind, and script states set and read by entity index, against a
 * five-slot table built by hand. The fixture points two entries of the global engine table at
 * lambdas that read a file-level vector, and its destructor puts the old table back. The second
 * test also swaps the global class manager for a recorder, so the calls that reach it can be
 * compared as strings.
 */
#include "game/base/core/EntFuncs.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"

namespace {

// An entity with a target name and, for kind "test_kind", a class of its own under the
// base entity.
class cNamedEntity : public cObjEntity
{
public:
    // The name is kept as a pointer, not copied, so it must outlive the entity; the tests pass
    // literals or null.
    cNamedEntity(const char* name, bool ofKind, int scriptObject) : m_pszName(name), m_bOfKind(ofKind)
    {
        m_nScrObjIdx = scriptObject;
    }
    const char* GetTargetName() const override { return m_pszName; }
    cEntityReplicator* GetReplicator() override
    {
        if (!m_bOfKind)
            return cObjEntity::GetReplicator();
        static cEntityReplicator s_Kind = { "cNamedEntity", sizeof(cNamedEntity), "test_kind", -1, 0, nullptr, nullptr };
        // The base link comes from the base class's own replicator, which is reached through an
        // instance, so it is filled in here and not in the initialiser.
        s_Kind.m_pBase = cObjEntity::GetReplicator();
        return &s_Kind;
    }

private:
    const char* m_pszName;
    bool m_bOfKind;
};

// At file level because the lambdas in the engine table capture nothing and cannot reach the
// fixture. The pointers are borrowed from m_Entities.
std::vector<cObjEntity*> s_Table;

// Script states as the class manager keeps them, by object id.
class cStateRecorder : public cClassManager
{
public:
    using cClassManager::SetState;
    int SetState(int32_t id, const char* name) override
    {
        m_Sets.push_back(std::to_string(id) + " " + name);
        return 1;
    }
    // Id 7 is the script object of slot 3, so "Fishing" comes back only if the entity index was
    // turned into the object id.
    const char* GetCurrentStateName(int32_t id) override { return id == 7 ? "Fishing" : "Default State"; }
    std::vector<std::string> m_Sets;
};

// The server's entity table: slot 1 empty, names in several spellings and none.
class EntFuncsTest : public ::testing::Test
{
protected:
    EntFuncsTest()
    {
        m_Entities.push_back(std::make_unique<cNamedEntity>(nullptr, false, 3));
        m_Entities.push_back(nullptr);
        m_Entities.push_back(std::make_unique<cNamedEntity>("", true, -1));
        m_Entities.push_back(std::make_unique<cNamedEntity>("BOAT01", true, 7));
        m_Entities.push_back(std::make_unique<cNamedEntity>("boat01", false, 8));
        s_Table.clear();
        for (const auto& entity : m_Entities)
            s_Table.push_back(entity.get());
        // The whole table is copied, so the destructor also undoes entries a test clears itself.
        m_Previous = g_EngineTable;
        g_EngineTable.EngSvGetEntityCount = [] { return int(s_Table.size()); };
        g_EngineTable.EngSvGet = [](int index) {
            return index >= 0 && size_t(index) < s_Table.size() ? s_Table[size_t(index)] : nullptr;
        };
    }
    ~EntFuncsTest() override
    {
        g_EngineTable = m_Previous;
        s_Table.clear();
    }

    std::vector<std::unique_ptr<cNamedEntity>> m_Entities;
    tEngineExports m_Previous;
};

} // namespace

TEST_F(EntFuncsTest, FindsEntitiesByNameWithoutRegardToCaseAndByKind)
{
    EXPECT_EQ(FindSvEntity("Boat01"), 3);
    EXPECT_EQ(FindSvEntity("boat01"), 3) << "the first in index order";
    EXPECT_EQ(FindSvEntity(""), -1) << "an entity without a target name is never found";
    EXPECT_EQ(FindSvEntity("Boat02"), -1);
    EXPECT_EQ(FindSvEntity(nullptr), -1);

    EXPECT_EQ(FindFirstEntity("test_kind"), m_Entities[2].get());
    EXPECT_EQ(FindFirstEntity("no_such_kind"), nullptr);
    static std::vector<cObjEntity*> s_Seen;
    s_Seen.clear();
    EXPECT_EQ(EnumSvEntities([](cObjEntity* entity) { s_Seen.push_back(entity); }, "test_kind"), 2);
    EXPECT_EQ(s_Seen, (std::vector<cObjEntity*>{ m_Entities[2].get(), m_Entities[3].get() }));
    // Without a callback the matches are still counted.
    EXPECT_EQ(EnumSvEntities(nullptr, "test_kind"), 2);

    g_EngineTable.EngSvGet = nullptr;
    EXPECT_EQ(FindSvEntity("Boat01"), -1) << "no server";
}

TEST_F(EntFuncsTest, ScriptStatesGoThroughTheEntitysScriptObject)
{
    cStateRecorder classes;
    cClassManager* previous = g_pClassManager;
    g_pClassManager = &classes;

    SetEntState(3, "Fishing");
    // Slot 0 holds script object 3, so this is recorded as "3 Idle".
    SetEntState(0, "Idle");
    SetEntState(2, "Idle");   // no script object
    SetEntState(1, "Idle");   // no entity
    SetEntState(-1, "Idle");
    SetEntState(4, "");
    // Takes the object id directly: 5 is recorded though no entity here holds it.
    SetScrObjState(5, "Waiting");
    SetScrObjState(-1, "Waiting");
    EXPECT_EQ(classes.m_Sets, (std::vector<std::string>{ "7 Fishing", "3 Idle", "5 Waiting" }));

    EXPECT_STREQ(GetEntState(3), "Fishing");
    EXPECT_STREQ(GetEntState(4), "Default State");
    EXPECT_EQ(GetEntState(1), nullptr);
    EXPECT_EQ(GetEntState(-1), nullptr);
    EXPECT_EQ(GetEntState(2), nullptr) << "an entity without a script object";
    EXPECT_EQ(GetScrObjState(-1), nullptr);
    // The recorder lives on the stack, so the global must stop pointing at it before the test
    // returns.
    g_pClassManager = previous;
}
