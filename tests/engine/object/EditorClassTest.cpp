/*
 * Builds a three-class chain with editor data and keys, exports it through
 * cObjManager::DumpClassesKeys and compares the written Lua text with a golden file. The class
 * records and key lists are filled by initialisers at namespace scope, before a test body runs.
 * For the dump, the global class table is swapped for a short one whose order puts derived classes
 * ahead of their bases, so a correct file proves that the export sorts them. Exporting marks the
 * classes for the rest of the run, so the calls in the test depend on their order.
 */
#include "engine/object/EditorClass.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "engine/object/KeyProperty.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

class cKeyTestBase : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
};

class cKeyTestDerived : public cKeyTestBase
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
};

// Without editor data of its own: its base's block stands for it.
class cKeyTestPlain : public cKeyTestDerived
{
    DECLARE_ENTITY_CLASS()
};

} // namespace

// The derived class registers before its base.
IMPLEMENT_ENTITY_CLASS(cKeyTestDerived, "test_key_derived", &cKeyTestBase::s_Replicator)
IMPLEMENT_ENTITY_CLASS(cKeyTestBase, "test_key_base", &cObjEntity::s_Replicator)
IMPLEMENT_ENTITY_CLASS(cKeyTestPlain, "test_key_plain", &cKeyTestDerived::s_Replicator)

IMPLEMENT_EDITOR_CLASS(cKeyTestBase, cObjEntity, 2, 0x00FF8000, "a test base", "count,shape", tVect3(0.5f, 0.5f, 0.5f),
                       tVect3(-0.5f, -0.5f, -0.5f))
IMPLEMENT_EDITOR_CLASS(cKeyTestDerived, cKeyTestBase, 4, 0x000080FF, "a test derived", "facing", tVect3(2, 3, 4),
                       tVect3(-2, -3, -4))

namespace {

cKeyIntProperty s_kCount("count", "how many", 3);
cKeyChoiceProperty s_kShape("shape", "collision shape", 2,
                            NewItemListElement(1, "bound box", NewItemListElement(2, "none", nullptr)));
// The default packs alpha, red, green and blue from the top byte down: 0xFF0A141E is 255, 10, 20,
// 30.
cKeyColorProperty s_kTint("tint", "light colour", 0xFF0A141E);
// The constant exists for its initialiser, which attaches the keys before main; its value is not
// read. The property objects must stay above it, because initialisers within one source file run
// from top to bottom.
[[maybe_unused]] const int s_nBaseKeys = cKeyTestBase::s_KeyList.Add({ &s_kCount, &s_kShape, &s_kTint });

cKeyDirectionProperty s_kFacing("facing", "where it looks", 0, 0, 1);
// The item values 1, 2 and 4 are separate bits, so several options can be set at once. The nested
// calls chain the items in the order written, and nullptr ends the chain.
cKeyFlagsProperty s_kOptions("options", "what it does", 0,
                             NewItemListElement(1, "float", NewItemListElement(2, "sink", NewItemListElement(4, "glow", nullptr))));
cKeyStringProperty s_kLabel("label", "shown name", "fish");
cKeyFileNameProperty s_kSound("sound", "played sound", "snd/a.wav");
[[maybe_unused]] const int s_nDerivedKeys =
    cKeyTestDerived::s_KeyList.Add({ &s_kFacing, &s_kOptions, &s_kLabel, &s_kSound });

// Lets the dump see only the given classes, in that order.
class cClassTableSwap
{
public:
    // A null in the list still takes a slot and raises the count, which is how the test makes a
    // gap in the table.
    explicit cClassTableSwap(std::initializer_list<cEntityReplicator*> records)
    {
        // Saves the whole array and not just the part below the count, so the destructor can put
        // back the exact layout, gaps included.
        std::copy(std::begin(cObjManager::s_apClasses), std::end(cObjManager::s_apClasses), m_apSaved);
        m_nSaved = cObjManager::s_nClassCount;
        std::fill(std::begin(cObjManager::s_apClasses), std::end(cObjManager::s_apClasses), nullptr);
        cObjManager::s_nClassCount = 0;
        for (cEntityReplicator* record : records)
            cObjManager::s_apClasses[cObjManager::s_nClassCount++] = record;
    }
    // Restoring here also covers an ASSERT that leaves the test early; otherwise later tests would
    // run with the short table.
    ~cClassTableSwap()
    {
        std::copy(std::begin(m_apSaved), std::end(m_apSaved), cObjManager::s_apClasses);
        cObjManager::s_nClassCount = m_nSaved;
    }

private:
    cEntityReplicator* m_apSaved[cObjManager::MAX_CLASSES];
    int m_nSaved;
};

} // namespace

// The only test that exports: every class block is written once a run.
TEST(EditorClass, DumpWritesBasesFirstAndEveryClassOnce)
{
    test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    // An empty slot below the count is skipped.
    cClassTableSwap table({ &cKeyTestPlain::s_Replicator, &cKeyTestDerived::s_Replicator, nullptr,
                            &cKeyTestBase::s_Replicator, &cObjEntity::s_Replicator });
    cObjManager manager;

    // The failing dump has to come first. Had it marked classes as exported, the good dump after
    // it would leave their blocks out and miss the golden text.
    manager.DumpClassesKeys("missing_dir/ai.lua");
    EXPECT_FALSE(std::filesystem::exists("missing_dir"));
    EXPECT_FALSE(cObjEntity::s_bKeysExported) << "a file that cannot be made exports nothing";

    manager.DumpClassesKeys("ai.lua");
    std::string text = test::ReadFile(log.Dir() / "ai.lua");
    // The build date changes with the run, so it is matched by shape and replaced with a fixed
    // line. The ASSERT must precede the replacement, since the match position means nothing
    // without a match.
    const std::regex dateLine("-- Build date \\d\\d-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\\d{4} \\d\\d:\\d\\d\n");
    std::smatch date;
    ASSERT_TRUE(std::regex_search(text, date, dateLine)) << text;
    text.replace(date.position(0), date.length(0), "-- Build date (the time of the run)\n");
    const std::string golden =
        test::ReadFile((std::filesystem::path(TOLVAR_SOURCE_DIR) / "tests/engine/object/data/ai.golden.lua").string());
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(text, golden);

    const size_t base = log.Get().find("exporting 'cObjEntity' (BASE CLASS)\n");
    const size_t middle = log.Get().find("exporting 'cKeyTestBase' (extends 'cObjEntity')\n");
    const size_t derived = log.Get().find("exporting 'cKeyTestDerived' (extends 'cKeyTestBase')\n");
    // A missing message gives npos, the largest size_t. If the middle one is missing, middle <
    // derived cannot hold, so the chain needs no separate check for it.
    EXPECT_TRUE(base != std::string::npos && base < middle && middle < derived && derived != std::string::npos)
        << log.Get();
    EXPECT_FALSE(log.Has("'cKeyTestPlain'"));

    // A second dump in the same run writes only the header.
    manager.DumpClassesKeys("again.lua");
    std::string again = test::ReadFile(log.Dir() / "again.lua");
    ASSERT_TRUE(std::regex_search(again, date, dateLine)) << again;
    again.replace(date.position(0), date.length(0), "-- Build date (the time of the run)\n");
    // The cut falls at the first "-- keys" heading, so the second file must hold just the text
    // before it.
    EXPECT_EQ(again, golden.substr(0, golden.find("\n-- keys")));
}
