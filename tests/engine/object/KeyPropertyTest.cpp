/*
 * Checks key properties in both directions: Save writes the declaration line for the editor, and
 * Read turns a key's text into a typed value. Null or empty text reads as zero, or as a null or
 * empty string for string keys, and never as the property's default. Text that does not parse
 * raises an assertion, which either throws or, when the environment answers it, lets Read go on
 * with zero.
 */
#include "engine/object/KeyProperty.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

// What Save writes for the property.
std::string SavedLine(cKeyProperty& property)
{
    test::cTempDir dir;
    const std::string path = dir / "keys.lua";
    FILE* file = fopen(path.c_str(), "wt");
    property.Save(file);
    // Closing flushes the buffered text, so it must happen before the file is read back.
    fclose(file);
    return test::ReadFile(path);
}

TEST(KeyProperty, DeclarationLines)
{
    cKeyProperty bare("bare", "no type");
    cKeyIntProperty count("count", "how many", -5);
    cKeyFloatProperty mass("mass", "object's mass [Kg]", 1.0f);
    cKeyVectorProperty position("position", "object's position", 0, 1, 2);
    cKeyDirectionProperty facing("facing", "where it looks", 0.25f, -1, 0);
    cKeyStringProperty label("label", "shown name", "fish");
    cKeyFileNameProperty model("model_name", "file used to describe the model", "");
    cKeyChoiceProperty single("single", "one choice", 7, nullptr);
    cKeyChoiceProperty shape("shape", "collision", 2, NewItemListElement(1, "bound box", NewItemListElement(2, "none", nullptr)));
    cKeyFlagsProperty options("options", "what it does", 5, NewItemListElement(1, "float", NewItemListElement(4, "glow", nullptr)));
    cKeyColorProperty tint("tint", "light colour", 0xFF0A141E);
    // The expected lines fix the number formats: a single float has six decimals, vector parts
    // have two, and a colour is split into alpha, red, green and blue. Items follow the default on
    // lines of their own; without a list, as for "single", the parenthesis closes at once.
    const struct { cKeyProperty* property; const char* line; } cases[] = {
        { &bare, "\tNO_PROPERTY_TYPE(id, \"bare\", \"no type\", )\n" },
        { &count, "\tdeclare_property(id, \"count\", \"how many\", -5)\n" },
        { &mass, "\tdeclare_property(id, \"mass\", \"object's mass [Kg]\", 1.000000)\n" },
        { &position, "\tdeclare_vector_property(id, \"position\", \"object's position\", {0.00, 1.00, 2.00})\n" },
        { &facing, "\tdeclare_orientation_property(id, \"facing\", \"where it looks\", {0.25, -1.00, 0.00})\n" },
        { &label, "\tdeclare_property(id, \"label\", \"shown name\", \"fish\")\n" },
        { &model, "\tdeclare_filename_property(id, \"model_name\", \"file used to describe the model\", \"\")\n" },
        { &single, "\tdeclare_choice_property(id, \"single\", \"one choice\", 7)\n" },
        { &shape, "\tdeclare_choice_property(id, \"shape\", \"collision\", 2,\n\t\t\t1, \"bound box\",\n\t\t\t2, \"none\")\n" },
        { &options, "\tdeclare_flags_property(id, \"options\", \"what it does\", 5,\n\t\t\t1, \"float\",\n\t\t\t4, \"glow\")\n" },
        { &tint, "\tdeclare_color_property(id, \"tint\", \"light colour\", {255, 10, 20, 30})\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavedLine(*c.property), c.line) << c.property->m_pszName;
    EXPECT_EQ(bare.m_nSpare, -1);
    // A null file must be accepted without a crash; there is no output to compare.
    bare.Save(nullptr);

    // A default longer than the shared text is cut to it.
    const std::string longText(3000, 'x');
    cKeyStringProperty longer("long", "", longText.c_str());
    // One byte of the buffer is kept for the terminating zero, hence DATA_SIZE - 1.
    EXPECT_EQ(strlen(longer.GetPropertyData()), size_t(cKeyProperty::DATA_SIZE - 1));
}

TEST(KeyProperty, ReadTypedValues)
{
    // The defaults differ from zero, so a zero result for missing text shows that Read does not
    // fall back on them.
    cKeyIntProperty count("count", "", 9);
    cKeyChoiceProperty choice("choice", "", 9, nullptr);
    cKeyFloatProperty mass("mass", "", 9.0f);
    cKeyVectorProperty position("position", "", 9, 9, 9);
    cKeyColorProperty tint("tint", "", 0x12345678);
    // Integers stop at the decimal point, so "-2.5" reads as -2, while floats take "1e2" as 100.
    // Colour parts are cut to a byte: 300 is 0x12C, its low byte 0x2C lands in the red place, and
    // the result is 0x002C0000.
    const struct { const char* text; int number; float real; tVect3 vector; uint32_t colour; } cases[] = {
        { nullptr, 0, 0.0f, tVect3(0, 0, 0), 0 },
        { "", 0, 0.0f, tVect3(0, 0, 0), 0 },
        { "255 10 20 30", 255, 255.0f, tVect3(255, 10, 20), 0xFF0A141E },
        { "0 300 0 0", 0, 0.0f, tVect3(0, 300, 0), 0x002C0000 },
        { "-2.5 1e2 7 1", -2, -2.5f, tVect3(-2.5f, 100, 7), 0 },
    };
    for (const auto& c : cases) {
        const char* what = c.text ? c.text : "(null)";
        EXPECT_EQ(count.Read(c.text), c.number) << what;
        EXPECT_EQ(choice.Read(c.text), c.number) << what;
        EXPECT_EQ(mass.Read(c.text), c.real) << what;
        // Starting from 5 shows that Read writes zeros for null or empty text instead of leaving
        // the output as it was.
        tVect3 v(5, 5, 5);
        position.Read(c.text, &v);
        EXPECT_EQ(v.x, c.vector.x) << what;
        EXPECT_EQ(v.y, c.vector.y) << what;
        EXPECT_EQ(v.z, c.vector.z) << what;
        // A decimal point does not read as four integers.
        if (!c.text || !strchr(c.text, '.')) {
            EXPECT_EQ(tint.Read(c.text), c.colour) << what;
        }
    }
    EXPECT_EQ(count.m_Value, 9) << "reading leaves the default alone";
    EXPECT_EQ(position.m_vValue.x, 9);

    cKeyStringProperty label("label", "", "default");
    // Null stays null, while an empty text gives an empty copy. The copy is a new block that the
    // caller frees with SafeFree.
    EXPECT_EQ(label.Read(nullptr), nullptr);
    for (const char* text : { "", "some text" }) {
        char* copy = label.Read(text);
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy, text);
        EXPECT_NE(copy, text);
        cDebugSystem::SafeFree(copy);
    }
}

TEST(KeyProperty, TextsThatDoNotParseRaiseTheAssertion)
{
    cKeyIntProperty count("count", "", 0);
    cKeyChoiceProperty choice("choice", "", 0, nullptr);
    cKeyFloatProperty mass("mass", "", 0);
    cKeyVectorProperty position("position", "", 0, 0, 0);
    cKeyColorProperty tint("tint", "", 0);
    tVect3 v;
    // The lambdas give calls with different signatures one shape. Each casts the void pointer back
    // to the exact type it was taken from, so a row's property must match its lambda. The
    // expression is the asserted source text as the log shows it; rewording the check in the
    // property code means changing it here too.
    const struct { const char* expression; void (*read)(void*); void* property; } cases[] = {
        { "sscanf(value, \"%d\", &t) == 1", [](void* p) { static_cast<cKeyIntProperty*>(p)->Read("many"); }, &count },
        { "sscanf(value, \"%d\", &t) == 1", [](void* p) { static_cast<cKeyChoiceProperty*>(p)->Read("x"); }, &choice },
        { "sscanf(value, \"%f\", &t) == 1", [](void* p) { static_cast<cKeyFloatProperty*>(p)->Read("heavy"); }, &mass },
        { "sscanf(value, \"%f %f %f\", &t.x, &t.y, &t.z) == 3",
          [](void* p) { tVect3 out; static_cast<cKeyVectorProperty*>(p)->Read("1 2", &out); }, &position },
        { "sscanf(value, \"%d %d %d %d\", &a, &r, &g, &b) == 4",
          [](void* p) { static_cast<cKeyColorProperty*>(p)->Read("1 2 3"); }, &tint },
    };
    test::cLogCapture log;
    // Capturing keeps the assertion output out of the test's own. It must be ended by
    // GetCapturedStderr, as below, before another capture can start.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        // Two rows share the same expression, so without clearing, the first message would satisfy
        // the second check.
        log.Clear();
        EXPECT_THROW(c.read(c.property), cBackTraceException) << c.expression;
        EXPECT_TRUE(log.Has(std::string(c.expression) + "\n\nIn file '")) << log.Get();
    }
    // Continued, the value reads as zero.
    setenv("TOLVAR_ASSERT_ANSWER", "yes", 1);
    EXPECT_EQ(count.Read("many"), 0);
    // sscanf has already stored the 1 and the 2 when it runs out of text, yet the result is zero:
    // a partly read value is dropped as a whole. The colour below behaves alike.
    position.Read("1 2", &v);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(tint.Read("1 2 3"), 0u);
    unsetenv("TOLVAR_ASSERT_ANSWER");
    testing::internal::GetCapturedStderr();
}

} // namespace
