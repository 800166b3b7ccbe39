/*
 * Builds projects around export chunks and checks how their names are bound to natives. Each test
 * registers natives through the fixture, describes records with Exports, wraps them with
 * WithExports and hands the result to Load or Read. The outcome is read from the maps in
 * cImportMaps, which outlast a single load, so natives must be registered first and the order of
 * loads within a test matters.
 */
#include "support/script/VMachineFixture.h"

namespace {

using VMachineImport = test::cVMachineTest;

tPrjProject WithExports(const tPrjExport& exports)
{
    return test::Project({ test::Module(test::Prologue()) }, exports);
}

// The root class, the classes given, then variables and functions.
tPrjExport Exports(std::vector<std::string> classes, std::vector<std::string> variables = {},
                   std::vector<std::string> functions = {})
{
    // The root stays record 0 and the classes follow it. Two classes, two variables and one
    // function give classes 1 and 2, variables 3 and 4, function 5; the tests patch records by
    // these positions.
    tPrjExport exports = test::RootExport();
    for (const std::string& name : classes)
        exports.m_Records.push_back(test::ExportRec(name, PRJ_EXPORT_CLASS, 1));
    for (const std::string& name : variables)
        exports.m_Records.push_back(test::ExportRec(name, PRJ_EXPORT_VARIABLE));
    for (const std::string& name : functions)
        exports.m_Records.push_back(test::ExportRec(name, PRJ_EXPORT_FUNCTION));
    exports.m_iStaticVars = static_cast<int32_t>(variables.size());
    exports.m_iStaticFncs = static_cast<int32_t>(functions.size());
    return exports;
}

} // namespace

TEST_F(VMachineImport, BindsClassesAndStaticsByName)
{
    cBaseClass::GetBaseReplicator()->m_pExport = test::ExportTable({});
    cClassReplicator* animal = Replicator("cAnimal");
    // Registered but not exported, and the exports name the other two in reverse, so binding by
    // order instead of by name would show in the map.
    Replicator("cRod");
    cClassReplicator* fish = Replicator("cFishNative", animal);
    const int32_t print = StaticFunction("Print");
    const int32_t gravity = StaticVariable("g_gravity");
    const int32_t pi = StaticVariable("PI");

    tPrjExport exports = Exports({ "cFishNative", "cAnimal" }, { "PI", "g_gravity" }, { "Print" });
    exports.m_Records[0].m_uFlags = 5;
    exports.m_Records[1].m_uFlags = 3;
    // Record 4 is g_gravity; as a constant it must still take its place in the variable map.
    exports.m_Records[4].m_iKind = PRJ_EXPORT_CONSTANT;
    ASSERT_EQ(Load(WithExports(exports)), 1);
    EXPECT_EQ(cImportMaps::s_pClassMap->m_Entries, (std::vector<int32_t>{ -1, fish->m_nIndex, animal->m_nIndex }));
    EXPECT_EQ(cImportMaps::s_pStaticVarMap->m_Entries, (std::vector<int32_t>{ pi, gravity }));
    EXPECT_EQ(cImportMaps::s_pStaticFncMap->m_Entries, (std::vector<int32_t>{ print }));
    EXPECT_EQ(cBaseClass::GetBaseReplicator()->m_pExport->m_iImportTag, 5);
    // The parent is given as a native index and is found although cFishNative is exported before
    // cAnimal.
    EXPECT_EQ(fish->m_pExport->m_iParentIndex, animal->m_nIndex);
    EXPECT_EQ(fish->m_pExport->m_iImportTag, 3);
    EXPECT_EQ(animal->m_pExport->m_iParentIndex, -1);   // its base is not registered
}

TEST_F(VMachineImport, AClassWithoutExportTableIsOnlyWarnedAbout)
{
    Replicator("cBare", nullptr, false);
    ASSERT_EQ(Load(WithExports(Exports({ "cBare" }))), 1);
    EXPECT_EQ(m_Log.Count("Replicator export member not found: cBare\n"), 1);
}

TEST_F(VMachineImport, UnboundRecordsFailTheLoad)
{
    Replicator("cRod");
    StaticFunction("Print");
    StaticVariable("g_gravity");
    tPrjExport kind2 = Exports({ "cRod" });
    kind2.m_Records[1].m_iKind = 2;
    tPrjExport overfull = Exports({ "cRod" }, {}, {});
    // The root is accepted, so cRod is the class record too many and the one the message names.
    overfull.m_iStaticFncs = 1;   // announces one function, holds two classes
    const struct { const char* what; tPrjExport exports; const char* error; } cases[] = {
        { "class", Exports({ "cReel" }), "Loading Error: class invalid cReel!\n" },
        { "function", Exports({}, {}, { "Cast" }), "Loading Error: static function invalid Cast!\n" },
        { "variable", Exports({}, { "g_wind" }), "Loading Error: static variabile invalid g_wind!\n" },
        { "kind 2", kind2, "Loading Error: description invalid cRod!\n" },
        { "overfull kind", overfull, "more records of kind 1 than the export chunk announces: cRod" },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        // A refused read must leave no class map, or the next case would be compared with a
        // leftover binding.
        EXPECT_EQ(Read(test::Bytes(WithExports(c.exports))), 0) << c.what;
        EXPECT_TRUE(m_Log.Has(c.error)) << c.what << ": " << m_Log.Get();
        EXPECT_EQ(cImportMaps::s_pClassMap, nullptr) << c.what;   // nothing half-bound stays
    }
}

// The first project binds; a later one compiled against other exports is refused.
TEST_F(VMachineImport, LaterProjectsMustAgreeWithTheBinding)
{
    Replicator("cRod");
    Replicator("cReel");
    StaticFunction("Print");
    ASSERT_EQ(Load(WithExports(Exports({ "cRod", "cReel" }, {}, { "Print" }))), 1);
    // A copy, so that a change made to the map by a refused project shows.
    const std::vector<int32_t> bound = cImportMaps::s_pClassMap->m_Entries;

    EXPECT_EQ(Load(WithExports(Exports({ "cRod", "cReel" }, {}, { "Print" }))), 1);
    EXPECT_EQ(Load(WithExports(Exports({ "cRod" }))), 1);   // a prefix of the same exports

    // Records are compared by position. Swapped, cReel meets the entry bound to cRod; the third
    // class would be entry 3 of a map that ends at 2; the second Print would be entry 1 of a map
    // with one function.
    const struct { const char* what; tPrjExport exports; const char* error; } cases[] = {
        { "swapped classes", Exports({ "cReel", "cRod" }), "cReel is bound otherwise" },
        { "one class more", Exports({ "cRod", "cReel", "cRod" }), "cRod is not bound by the projects loaded before" },
        { "no function map room", Exports({}, {}, { "Print", "Print" }), "Print is not bound" },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        EXPECT_EQ(Read(test::Bytes(WithExports(c.exports))), 0) << c.what;
        EXPECT_TRUE(m_Log.Has(c.error)) << c.what << ": " << m_Log.Get();
        EXPECT_EQ(cImportMaps::s_pClassMap->m_Entries, bound) << c.what;
    }
}
