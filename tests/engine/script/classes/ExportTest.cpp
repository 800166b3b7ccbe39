/*
 * Exercises the export records that let script code reach native functions and constants. The
 * usual path is to make a record with ExportFnc, pair it with a ScrNative value through
 * s_ExportFunction or s_ExportStaticFunction, then call its m_pfnCall with an object and an array
 * of 32-bit words. Tables and loose records are destroyed by the test that made them. The static
 * lists are shared between tests, so the fixture releases them after each one.
 */
#include <bit>
#include <gtest/gtest.h>

#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "support/script/ScrStream.h"

using namespace ScrType;

namespace {

class cLure : public cBaseClass
{
public:
    // Keeps speed as well as returning the product, because the product alone would be the same if
    // the two arguments arrived swapped.
    float Reel(float speed, float pull) { m_fSpeed = speed; return speed * pull; }
    // Gives each argument its own decimal digit, so 1, 2, 3 returns 123 and a swap of the first
    // two would return 213.
    int32_t Count(int32_t a, int32_t b, int32_t c) { return a * 100 + b * 10 + c; }
    void Name(const char* text) { m_name = text ? text : "(null)"; }
    // The tens digit tells whether the pointer came through intact and the units digit carries the
    // flag, so 11 means both arrived.
    int32_t Follow(cLure* other, bool flag) { return (other == this ? 10 : 0) + (flag ? 1 : 0); }
    float m_fSpeed = 0;
    std::string m_name;
};

// Three returns nothing, so it leaves its arguments here for the test to read.
int32_t s_iLast[3];
void Three(int32_t a, int32_t b, int32_t c) { s_iLast[0] = a; s_iLast[1] = b; s_iLast[2] = c; }
float Half(float x) { return x / 2; }

struct ExportTables : ::testing::Test
{
    // Runs even when an ASSERT ends a test early, so static entries do not shift the list
    // positions that a later test expects.
    ~ExportTables() override { cExportLists::Release(); }
};

} // namespace

TEST_F(ExportTables, RootClassExportsItsTenBaseFunctionsInIndexOrder)
{
    cBaseClass object;
    cExportInf* table = object.ScrExport();
    EXPECT_EQ(table->m_iSize, int32_t(sizeof(cBaseClass)));
    EXPECT_STREQ(table->m_pParentName, "none");
    ASSERT_EQ(table->m_Variables.size(), 1u);
    EXPECT_STREQ(table->m_Variables[0]->m_pName, "m_lifeTime");
    EXPECT_EQ(table->m_Variables[0]->m_iType, tFloat);
    // For a class variable the index is the member's offset in the object, not its position in the
    // table.
    EXPECT_EQ(table->m_Variables[0]->m_iIndex, SCR_OFFSET(cBaseClass, m_lifeTime));

    // Rows stand in index order. A param of -1 marks a function without parameters, which must
    // then have a count of 0.
    const struct { const char* name; int32_t latent; int32_t param; } expected[] = {
        { "Update", 1, tFloat }, { "Draw", 0, -1 },  { "Begin", 0, -1 },    { "End", 0, -1 },
        { "Pause", 1, tFloat },  { "Init", 0, -1 },  { "Spawn", 0, -1 },    { "Precache", 0, -1 },
        { "WaitForTarget", 1, tInt }, { "PauseFix", 1, tInt },
    };
    // Must stop the test on a mismatch, since the loop below indexes ten entries.
    ASSERT_EQ(table->m_Functions.size(), 10u);
    for (int i = 0; i < 10; i++) {
        const cExportKey* key = table->m_Functions[i];
        EXPECT_STREQ(key->m_pName, expected[i].name);
        EXPECT_EQ(key->m_iBaseIndex, i);
        EXPECT_EQ(key->m_iIndex, i);
        EXPECT_EQ(key->m_bLatent, expected[i].latent) << key->m_pName;
        EXPECT_EQ(key->m_iType, tVoid);
        EXPECT_EQ(key->m_iCount, expected[i].param == -1 ? 0 : 1) << key->m_pName;
        if (expected[i].param != -1) {
            EXPECT_EQ(key->GetParamTypes()[0], expected[i].param);
        }
        EXPECT_NE(key->m_pfnCall, nullptr);
    }
    EXPECT_EQ(cExportLists::s_iHighestBaseIndex, 9);
    EXPECT_EQ(table->SearchFnc("Update"), 0);
    // The search is case-sensitive, and an unknown or null name gives -1.
    EXPECT_EQ(table->SearchFnc("update"), -1);
    EXPECT_EQ(table->SearchFnc(nullptr), -1);
    EXPECT_EQ(table->SearchVar("m_lifeTime"), 0);

    // Another class's functions leave the highest base index alone.
    cBaseClass::s_ExportFunction(table, ScrNative<&Half>(), cExportKey::ExportFnc("Half", 0, tFloat, -1, tFloat, -1));
    EXPECT_EQ(cExportLists::s_iHighestBaseIndex, 9);
    // Half follows the ten base functions at 0 to 9, so it lands at 10 in the table.
    EXPECT_EQ(table->m_Functions.back()->m_iIndex, 10);

    // The base dispatchers reach the object's own virtual operations.
    const uint32_t args[] = { 1500 };
    // A base index can serve as a table position because the root's functions sit in that order.
    // The argument is the plain integer 1500, and the resulting wait time is a thousandth of it,
    // 1.5.
    table->m_Functions[cBaseClass::BASE_PAUSEFIX]->m_pfnCall(&object, args);
    EXPECT_EQ(object.m_bLatent, 1);
    EXPECT_FLOAT_EQ(object.m_fWaitTime, 1.5f);
    table->Destroy();
}

TEST_F(ExportTables, FunctionRecordsAndTheMixedFloatWarning)
{
    test::cScrLog log;
    const char kWarning[] = "WARNING Exported Function contains float and other type parameters";

    // The final -1 ends the list of parameter types. Here it comes at once, so the count is 0, and
    // the index stays -1 because no table has taken the record.
    cExportKey* none = cExportKey::ExportFnc("Stop", 0, tVoid, -1, -1);
    EXPECT_EQ(none->m_iCount, 0);
    EXPECT_EQ(none->m_iIndex, -1);
    none->Destroy();

    cExportKey* floats = cExportKey::ExportFnc("Reel", 0, tFloat, -1, tFloat, tFloat, -1);
    EXPECT_EQ(log.Count(kWarning), 0);
    floats->Destroy();

    cExportKey* mixed = cExportKey::ExportFnc("Cast", 1, tVoid, -1, tFloat, tInt, -1);
    // The count is a running total: still 0 after the all-float record, then 1 once a float and an
    // int share a parameter list.
    EXPECT_EQ(log.Count(kWarning), 1);
    ASSERT_EQ(mixed->m_iCount, 2);
    EXPECT_EQ(mixed->GetParamTypes()[0], tFloat);
    EXPECT_EQ(mixed->GetParamTypes()[1], tInt);
    EXPECT_EQ(mixed->m_bLatent, 1);
    mixed->Destroy();

    // A 16th code is not read.
    cExportKey* many = cExportKey::ExportFnc("Many", 0, tVoid, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, -1);
    EXPECT_EQ(many->m_iCount, 15);
    // Sixteen types are passed and fifteen kept, so the last one, at position 14, is 15.
    EXPECT_EQ(many->GetParamTypes()[14], 15);
    many->Destroy();
}

TEST_F(ExportTables, ThunksPassEveryWordInOrderWithItsType)
{
    cLure* lure = new cLure;
    // Positions follow the order of the registrations below: Reel 0, Count 1, Name 2, Follow 3.
    // The calls further down rely on it.
    cExportInf* table = cExportInf::GetExportInf();
    cBaseClass::s_ExportFunction(table, ScrNative<&cLure::Reel>(), cExportKey::ExportFnc("Reel", 0, tFloat, -1, tFloat, tFloat, -1));
    cBaseClass::s_ExportFunction(table, ScrNative<&cLure::Count>(), cExportKey::ExportFnc("Count", 0, tInt, -1, tInt, tInt, tInt, -1));
    cBaseClass::s_ExportFunction(table, ScrNative<&cLure::Name>(), cExportKey::ExportFnc("Name", 0, tVoid, -1, tString, -1));
    cBaseClass::s_ExportFunction(table, ScrNative<&cLure::Follow>(), cExportKey::ExportFnc("Follow", 0, tInt, -1, tObject, tBool, -1));

    // Floats travel as their bit patterns, so 2.5f goes in as 0x40200000. A numeric conversion
    // would pass 2 instead. The result word is read back the same way.
    const uint32_t reel[] = { std::bit_cast<uint32_t>(2.5f), std::bit_cast<uint32_t>(4.0f) };
    EXPECT_EQ(std::bit_cast<float>(table->m_Functions[0]->m_pfnCall(lure, reel)), 10.0f);
    EXPECT_EQ(lure->m_fSpeed, 2.5f);
    const uint32_t count[] = { 1, 2, 3 };
    EXPECT_EQ(table->m_Functions[1]->m_pfnCall(lure, count), 123u);
    // A string argument is a word from the script arena. The test owns that allocation and frees
    // it after the call.
    const uint32_t name[] = { cScrArena::Get().AllocString("bass") };
    table->m_Functions[2]->m_pfnCall(lure, name);
    EXPECT_EQ(lure->m_name, "bass");
    const uint32_t follow[] = { ScrAddr(lure), 1 };
    EXPECT_EQ(table->m_Functions[3]->m_pfnCall(lure, follow), 11u);
    // A member call without an object calls nothing.
    EXPECT_EQ(table->m_Functions[1]->m_pfnCall(nullptr, count), 0u);

    cBaseClass::s_ExportStaticFunction(ScrNative<&Three>(), cExportKey::ExportFnc("Three", 0, tVoid, -1, tInt, tInt, tInt, -1), 0);
    const uint32_t three[] = { 7, 8, 9 };
    // A static function needs no object, so null is fine here. Position 0 is Three only because
    // the list starts empty.
    cExportLists::GetStaticFncs()[0]->m_pfnCall(nullptr, three);
    EXPECT_EQ(s_iLast[0], 7);
    EXPECT_EQ(s_iLast[2], 9);

    cScrArena::Get().Free(name[0]);
    table->Destroy();
    lure->DestroyClass();
}

TEST_F(ExportTables, ASignatureThatDoesNotMatchItsExportIsRefused)
{
    test::cScrLog log;
    // Each row differs from its native in one respect: a parameter type, the result type or the
    // number of parameters.
    const struct { cExportKey* key; tNativeSig native; } cases[] = {
        { cExportKey::ExportFnc("float as int", 0, tFloat, -1, tInt, -1), ScrNative<&Half>() },
        { cExportKey::ExportFnc("int result as float", 0, tFloat, -1, tInt, tInt, tInt, -1), ScrNative<&cLure::Count>() },
        { cExportKey::ExportFnc("too few native", 0, tFloat, -1, tFloat, tFloat, -1), ScrNative<&Half>() },
        { cExportKey::ExportFnc("void for a result", 0, tInt, -1, tInt, tInt, tInt, -1), ScrNative<&Three>() },
        { cExportKey::ExportFnc("object as string", 0, tVoid, -1, tObject, -1), ScrNative<&cLure::Name>() },
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.key->Bind(c.native), cBackTraceException) << c.key->m_pName;
        // A refused record keeps a null call pointer but still has to be destroyed.
        EXPECT_EQ(c.key->m_pfnCall, nullptr);
        c.key->Destroy();
    }
    // Further native words beyond the exported ones are allowed: the machine passes them after.
    cExportKey* fewer = cExportKey::ExportFnc("fewer", 0, tVoid, -1, tInt, tInt, -1);
    // Three takes three ints and the record exports two, which binds. The reverse, exporting two
    // floats for the one-argument Half, throws above.
    fewer->Bind(ScrNative<&Three>());
    EXPECT_NE(fewer->m_pfnCall, nullptr);
    fewer->Destroy();
}

TEST_F(ExportTables, ConstantsTakeTheirPositionInTheStaticList)
{
    cBaseClass::s_ExportConstantInt("BODYCMD_IDLE", 4, 0);
    cBaseClass::s_ExportConstantInt("BODYCMD_RUN", -7, 0);
    const auto& list = cExportLists::GetStaticVars();
    ASSERT_EQ(list.size(), 2u);
    // A constant's index is its place in the static list, so the second one gets 1.
    EXPECT_EQ(list[1]->m_iIndex, 1);
    EXPECT_EQ(list[1]->m_iType, tInt);
    EXPECT_EQ(list[1]->m_iCount, 1);
    EXPECT_EQ(list[1]->GetConstant(), -7);
}
